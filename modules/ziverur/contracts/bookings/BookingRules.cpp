/*
 * Checks a booking before it is saved or deleted and answers with a sentence to show, or with none
 * when nothing stands in the way. ContainersRefusal judges sizes and number format,
 * RepeatedContainer judges duplicates, and neither calls the other. Both see numbers through
 * Normalise, so spacing and letter case make no difference.
 */
#include "Ziverur/Application/BookingRules.h"

#include "Ziverur/Application/Container.h"
#include "Ziverur/Application/ContainerRules.h"
#include "Ziverur/Application/RecordLists.h"

#include <algorithm>
#include <map>

namespace Vantrel::Ziverur::Application {

std::optional<std::string> BookingRules::ContainersRefusal(std::span<const SizeAndNumber> lines) {
    if (std::any_of(lines.begin(), lines.end(), [](const SizeAndNumber& line) { return line.Size.empty(); }))
        return "Each container line needs a size.";
    const bool malformed = std::any_of(lines.begin(), lines.end(), [](const SizeAndNumber& line) {
        // The empty test is needed because IsWellFormedNumber rejects an empty number, and a line
        // may be saved before its container is known.
        return !Normalise(line.Number).empty() && !ContainerRules::IsWellFormedNumber(line.Number);
    });
    if (malformed) return "A container number is four letters and seven digits (ISO 6346).";
    return std::nullopt;
}

std::optional<std::string> BookingRules::ContainersRefusal(const vt::ReadOnlyList<SizeAndNumber>& lines) {
    return ContainersRefusal(RequiredItems(lines, "lines"));
}

std::optional<BookingRules::Repeat> BookingRules::RepeatedContainer(std::span<const SizeAndNumber> lines) {
    std::map<std::string, size_t> first;
    for (size_t i = 0; i < lines.size(); ++i) {
        auto number = Normalise(lines[i].Number);
        if (number.empty()) continue;
        const auto [at, added] = first.emplace(number, i);
        if (!added)
            return Repeat{static_cast<int32_t>(i), "Container " + number + " is on line " +
                                                       std::to_string(at->second + 1) +
                                                       " of this booking already; a booking takes each container once."};
    }
    return std::nullopt;
}

std::optional<std::string> BookingRules::DeleteRefusal(const Booking& booking, bool anyChargeInvoiced,
                                                       int32_t openOrders) {
    if (openOrders > 0) return "Its orders are open. A booking with orders cannot be deleted.";
    // Presence alone decides: a FromQuoteRef that holds an empty string refuses too.
    if (booking.FromQuoteRef)
        return "Raised from " + *booking.FromQuoteRef + ". Delete would strand its quote.";
    if (anyChargeInvoiced)
        return "Its charges are invoiced. A booking with invoiced charges cannot be deleted.";
    return std::nullopt;
}

std::string BookingRules::Normalise(std::optional<std::string_view> number) {
    return Container::Normalise(number);
}

} // namespace Vantrel::Ziverur::Application
