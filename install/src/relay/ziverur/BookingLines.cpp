/*
 * Reads the number out of a container line's id, makes new ids from the line sequence, and repairs
 * a store where ids and sequence disagree. LineNumber undoes the form NewLineId builds, so
 * "B-10000:L7" gives 7. MendLineIds first gathers every readable id in use, then raises the
 * sequence, and only then asks NewLineId for replacements; giving ids earlier could hand out one
 * that a later record names.
 */
#include "relay/ziverur/BookingLines.h"

#include "relay/FreshIds.h"

#include "Ziverur/Application/BookingContainer.h"
#include "Ziverur/Application/Charge.h"
#include "Ziverur/Application/Order.h"

#include <map>
#include <set>

namespace Vantrel::Install::Relay {

using Vantrel::Ziverur::Application::BookingContainer;
using Vantrel::Ziverur::Application::Charge;
using Vantrel::Ziverur::Application::Order;

std::optional<int64_t> LineNumber(std::string_view id) { return NumberAfter(id, ":L"); }

std::string NewLineId(Session& session, std::string_view bookingRef,
                      const std::function<bool(const std::string&)>& taken) {
    return FreshId(
        session, LineSequence, [&](int64_t n) { return std::string(bookingRef) + ":L" + std::to_string(n); },
        taken);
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
    // With a stored line ending in ":L7" and an order naming ":L9", the highest is 9, and the ids
    // given below are numbered from beyond it.
    session.Reach(LineSequence, highest);
    std::vector<std::string> ids;
    for (const auto& [key, line] : lines)
        ids.push_back(line.Id());
    // A line of an empty id is one no order can carry: it is given one too.
    for (const auto at : Repeats(ids)) {
        auto& [key, line] = lines[at];
        line.LineId = NewLineId(session, line.BookingRef,
                                [&](const std::string& candidate) { return held.contains(candidate); });
        held.insert(*line.LineId);
        // The line goes back under the key it was read from: its id changes, its place on the
        // booking does not.
        Keep(session, key, line);
    }
}

} // namespace Vantrel::Install::Relay
