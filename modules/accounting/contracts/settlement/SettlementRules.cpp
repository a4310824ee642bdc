/*
 * Works out what is open on lines and documents, spreads an amount over open lines and checks that
 * an offset balances. OfDocument builds on OfLines, whose pairs are also the shape Spread::Down
 * takes. No state is kept; only the wording of amounts depends on the current culture.
 */
#include "Accounting/Application/Settlement/SettlementRules.h"

#include "vt/culture.h"
#include "vt/format.h"

#include <string_view>
#include <unordered_map>
#include <vector>

namespace Vantrel::Accounting::Application::Settlement {

namespace {

std::string Money(const vt::Decimal& amount) {
    return vt::ToString(amount, "N2", vt::CultureInfo::CurrentCulture());
}

} // namespace

vt::Decimal Outstanding::OfLine(const DocumentLine& line, std::span<const Allocation> allocations) {
    vt::Decimal open = line.Amount();
    for (const auto& allocation : allocations) {
        if (allocation.LineId && *allocation.LineId == line.Id) open -= allocation.Amount;
    }
    return open;
}

std::vector<LineAmount> Outstanding::OfLines(std::span<const DocumentLine> lines,
                                             std::span<const Allocation> allocations) {
    // What the allocations set against each line id, each sum in list order; a line takes its amount
    // less the sum for its id, which is what OfLine gives.
    std::unordered_map<std::string_view, vt::Decimal> allocated;
    allocated.reserve(lines.size());
    // Every line id gets an entry up front, at zero, so the find in the last loop cannot miss and
    // is dereferenced unchecked. The keys are views into the lines' own ids, which must stay in
    // place while the map is used.
    for (const auto& line : lines)
        allocated.try_emplace(line.Id);
    for (const auto& allocation : allocations) {
        if (!allocation.LineId) continue;
        auto found = allocated.find(*allocation.LineId);
        // An allocation naming an id that none of these lines has is passed over, so it reduces
        // nothing in OfDocument either.
        if (found != allocated.end()) found->second += allocation.Amount;
    }
    std::vector<LineAmount> open;
    open.reserve(lines.size());
    for (const auto& line : lines)
        open.push_back({line, line.Amount() - allocated.find(line.Id)->second});
    return open;
}

vt::Decimal Outstanding::OfDocument(std::span<const DocumentLine> lines,
                                    std::span<const Allocation> allocations) {
    vt::Decimal open;
    for (const auto& line : OfLines(lines, allocations))
        open += line.Amount;
    for (const auto& allocation : allocations) {
        if (!allocation.LineId) open -= allocation.Amount;
    }
    // Lines of 100 and 50 with 120 set against the first leave -20 + 50 = 30; a further 40 against
    // the whole document makes -10, answered as 0.
    return open > vt::Decimal() ? open : vt::Decimal();
}

vt::Decimal Outstanding::Face(std::span<const DocumentLine> lines) {
    vt::Decimal face;
    for (const auto& line : lines)
        face += line.Amount();
    return face;
}

vt::ReadOnlyList<LineAmount> Spread::Down(std::span<const LineAmount> pairs, const vt::Decimal& amount) {
    const vt::Decimal zero;
    std::vector<LineAmount> given;
    vt::Decimal remaining = amount;
    for (const auto& [line, open] : pairs) {
        if (remaining <= zero) break;
        // Spreading 100 over open amounts of 60, 0 and 70 gives 60 to the first, skips the second
        // and gives 40 to the third.
        vt::Decimal take = open < remaining ? open : remaining;
        // This also passes over an over-allocated line, whose negative amount would otherwise
        // increase what remains to be given.
        if (take <= zero) continue;
        given.push_back({line, take});
        remaining -= take;
    }
    return vt::ReadOnlyList<LineAmount>(std::move(given));
}

std::optional<std::string> OffsetPool::Refuse(const Offset& offset) {
    if (offset.Funding.empty())
        return "Nothing funds this offset \u2014 tick the invoice lines that pay for it.";
    const auto available = offset.Available();
    const auto spent = offset.Spent();
    // Overspending is ruled out first, so the unapplied amount below cannot be negative and its
    // sentence speaks only of money left over.
    if (spent > available) {
        return "The cost side takes " + Money(spent) + " but only " + Money(available) +
               " is funded. A cost line can never take more than the invoices provide.";
    }
    const auto unapplied = available - spent;
    // The test is exact, with no rounding tolerance.
    if (!unapplied.IsZero()) {
        return Money(unapplied) + " is funded and unapplied. An offset posts at nil unapplied \u2014 either "
                                  "apply it or fund less.";
    }
    return std::nullopt;
}

vt::Decimal OffsetPool::Take(const vt::Decimal& wanted, const vt::Decimal& room) {
    vt::Decimal take = wanted < room ? wanted : room;
    // Wanting 80 with room for 50 takes 50; with room of -10 it takes 0.
    return take < vt::Decimal() ? vt::Decimal() : take;
}

} // namespace Vantrel::Accounting::Application::Settlement
