/*
 * Turns a quote's kind and container lines into a refusal sentence or nothing. The record-list
 * overload unwraps its list first and then hands over to the span overload, which holds the rules.
 */
#include "Ziverur/Application/QuoteRules.h"

#include "Ziverur/Application/RecordLists.h"

#include <algorithm>

namespace Vantrel::Ziverur::Application {

namespace {

// A size of blanks is still a size: the install decides what sizes it knows.
bool LacksSizeOrQuantity(const QuoteContainerLine& line) {
    return line.Size.empty() || line.Qty <= 0;
}

} // namespace

std::optional<std::string> QuoteRules::ContainersRefusal(QuoteKind kind,
                                                         std::span<const QuoteContainerLine> lines) {
    // An empty list falls through to the end, because any_of finds nothing in it.
    if (!lines.empty() && kind == QuoteKind::PriceSheet) return "A price sheet holds no containers.";
    // A quantity of 0, the default of a new line, is refused here.
    if (std::any_of(lines.begin(), lines.end(), LacksSizeOrQuantity))
        return "Each container line needs a size and a quantity of one or more.";
    return std::nullopt;
}

std::optional<std::string> QuoteRules::ContainersRefusal(QuoteKind kind,
                                                         const vt::ReadOnlyList<QuoteContainerLine>& lines) {
    return ContainersRefusal(kind, RequiredItems(lines, "lines"));
}

} // namespace Vantrel::Ziverur::Application
