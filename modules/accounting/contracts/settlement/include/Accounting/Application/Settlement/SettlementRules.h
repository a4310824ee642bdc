#pragma once

// The settlement arithmetic the client does itself: what is open on a line and on a document, an
// amount spread down open lines in order, and whether an offset balances. Pure functions.

#include "Accounting/Application/Settlement/DocumentLine.h"
#include "Accounting/Application/Settlement/SettlementRecords.h"

#include "vt/collections.h"
#include "vt/decimal.h"

#include <optional>
#include <span>
#include <string>
#include <vector>

namespace Vantrel::Accounting::Application::Settlement {

class Outstanding final {
public:
    Outstanding() = delete;

    // The line's amount less the allocations made against that line (matched by id, exactly);
    // negative when the line is allocated beyond its amount.
    static vt::Decimal OfLine(const DocumentLine& line, std::span<const Allocation> allocations);
    // The open amounts of the lines, less the document-level allocations, never below 0: an
    // over-allocated line reduces what the others leave open before the floor applies.
    static vt::Decimal OfDocument(std::span<const DocumentLine> lines,
                                  std::span<const Allocation> allocations);
    // The sum of the lines' amounts.
    static vt::Decimal Face(std::span<const DocumentLine> lines);
    // Every line with its OfLine amount, in line order, reading the allocations once (not once a line).
    static std::vector<LineAmount> OfLines(std::span<const DocumentLine> lines,
                                           std::span<const Allocation> allocations);
};

class Spread final {
public:
    Spread() = delete;

    // Gives each line in order the smaller of its open amount and what is left of `amount`, skipping
    // lines with nothing open and stopping as soon as nothing is left. What cannot be spread is not
    // reported: the caller sums the result.
    static vt::ReadOnlyList<LineAmount> Down(std::span<const LineAmount> pairs, const vt::Decimal& amount);
};

class OffsetPool final {
public:
    OffsetPool() = delete;

    // The sentence that refuses the offset, or none when it balances and may be posted. Amounts are
    // written "N2" in the current culture.
    static std::optional<std::string> Refuse(const Offset& offset);
    // How much a cost line may take: the smaller of what it wants and the room left, and 0 below that.
    static vt::Decimal Take(const vt::Decimal& wanted, const vt::Decimal& room);
};

} // namespace Vantrel::Accounting::Application::Settlement
