#include "Ziverur/Application/BookingRules.h"

#include "Ziverur/Application/Container.h"

#include "vt/exception.h"

#include <algorithm>

namespace Vantrel::Ziverur::Application {

namespace {

// ISO 6346 as far as the office checks it: four capital letters A-Z, then seven digits 0-9, nothing
// else. Only ASCII counts, so accented capitals and other scripts' digits are refused. The check digit
// is left to the install.
bool IsIso6346Number(std::string_view number) {
    if (number.size() != 11) return false;
    const auto letter = [](char c) { return c >= 'A' && c <= 'Z'; };
    const auto digit = [](char c) { return c >= '0' && c <= '9'; };
    return std::all_of(number.begin(), number.begin() + 4, letter) &&
           std::all_of(number.begin() + 4, number.end(), digit);
}

} // namespace

std::optional<std::string> BookingRules::ContainersRefusal(std::span<const SizeAndNumber> lines) {
    if (std::any_of(lines.begin(), lines.end(), [](const SizeAndNumber& line) { return line.Size.empty(); }))
        return "Each container line needs a size.";
    const bool malformed = std::any_of(lines.begin(), lines.end(), [](const SizeAndNumber& line) {
        const std::string number = Normalise(line.Number);
        return !number.empty() && !IsIso6346Number(number);
    });
    if (malformed) return "A container number is four letters and seven digits (ISO 6346).";
    return std::nullopt;
}

std::optional<std::string> BookingRules::ContainersRefusal(const vt::ReadOnlyList<SizeAndNumber>& lines) {
    if (lines.IsNull()) throw vt::ArgumentNullException("lines");
    return ContainersRefusal(std::span<const SizeAndNumber>(lines.Vector()));
}

std::optional<std::string> BookingRules::DeleteRefusal(const Booking& booking, bool anyChargeInvoiced,
                                                       int32_t openOrders) {
    if (openOrders > 0) return "Its orders are open. A booking with orders cannot be deleted.";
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
