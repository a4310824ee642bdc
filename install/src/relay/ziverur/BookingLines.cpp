#include "relay/ziverur/BookingLines.h"

#include "Ziverur/Application/BookingContainer.h"
#include "Ziverur/Application/Charge.h"
#include "Ziverur/Application/Order.h"

#include <map>
#include <set>

namespace Vantrel::Install::Relay {

using Vantrel::Ziverur::Application::BookingContainer;
using Vantrel::Ziverur::Application::Charge;
using Vantrel::Ziverur::Application::Order;

std::optional<int64_t> LineNumber(std::string_view id) {
    const auto at = id.rfind(":L");
    if (at == std::string_view::npos) return std::nullopt;
    const auto digits = id.substr(at + 2);
    // Up to 18 digits, so the number always fits.
    if (digits.empty() || digits.size() > 18 || digits.front() == '0') return std::nullopt;
    int64_t number = 0;
    for (const char c : digits) {
        if (c < '0' || c > '9') return std::nullopt;
        number = number * 10 + (c - '0');
    }
    return number;
}

std::string NewLineId(Session& session, std::string_view bookingRef,
                      const std::function<bool(const std::string&)>& taken) {
    for (;;) {
        auto id = std::string(bookingRef) + ":L" + std::to_string(session.Next(LineSequence));
        if (!taken(id)) return id;
    }
}

void MendLineIds(Session& session) {
    std::vector<std::pair<std::string, BookingContainer>> lines;
    for (const auto& [key, json] : session.List(StoreKind<BookingContainer>))
        if (auto line = Readable<BookingContainer>(key, json)) lines.emplace_back(key, std::move(*line));
    // Every id a line holds or an order or charge names, even one whose line is gone: none is given again.
    int64_t highest = 0;
    std::set<std::string> held;
    const auto hold = [&](const std::string& id) {
        if (id.empty()) return;
        held.insert(id);
        if (const auto number = LineNumber(id)) highest = std::max(highest, *number);
    };
    for (const auto& [key, line] : lines)
        hold(line.Id());
    for (const auto& order : All<Order>(session))
        for (const auto& id : order.LineIds())
            hold(id);
    for (const auto& charge : All<Charge>(session))
        hold(charge.ContainerLineId);
    session.Reach(LineSequence, highest);
    std::set<std::string> seen;
    for (auto& [key, line] : lines) {
        const auto id = line.Id();
        // A line of an empty id is one no order can carry: it is given one too.
        if (!id.empty() && seen.insert(id).second) continue;
        line.LineId = NewLineId(session, line.BookingRef,
                                [&](const std::string& candidate) { return held.contains(candidate); });
        held.insert(*line.LineId);
        Keep(session, key, line);
    }
}

} // namespace Vantrel::Install::Relay
