/*
 * Checks charge lines and answers with the sentence of the first broken rule, or with nothing when
 * all pass. File-local predicates each judge a single line, and Refusal runs them in a fixed order
 * over the whole list. The list overload rejects null, then forwards to the span overload.
 */
#include "Vantrel/Ziverur/Application/ChargeRules.h"

#include "vt/exception.h"
#include "vt/text.h"

#include <algorithm>

namespace Vantrel::Ziverur::Application {

namespace {

bool LacksCodeQuantityOrRate(const ChargeLineInput& line) {
    // Zero is refused as a quantity but accepted as a rate, so a free line passes.
    return vt::text::IsNullOrWhiteSpace(line.ChargeCodeId) || line.Qty <= vt::Decimal::Zero ||
           line.Rate < vt::Decimal::Zero;
}

bool HasUnknownUnit(const ChargeLineInput& line) {
    const auto unit = vt::text::Trim(line.Unit);
    // A blank unit passes as not given. Otherwise the trimmed text must match exactly: " day "
    // passes, "Day" does not.
    if (unit.empty()) return false;
    const auto& words = ChargeRules::UnitWords();
    return std::find(words.begin(), words.end(), unit) == words.end();
}

bool IsExpenseWithoutPayee(const ChargeLineInput& line) {
    return line.Direction == ChargeDirection::Expense && vt::text::IsNullOrWhiteSpace(line.PayeeId);
}

} // namespace

const vt::ReadOnlyList<std::string>& ChargeRules::UnitWords() {
    static const vt::ReadOnlyList<std::string> words{"container", "move", "day", "mile", "hour", "each"};
    return words;
}

std::optional<std::string> ChargeRules::Refusal(std::span<const ChargeLineInput> lines) {
    // Each rule scans every line before the next rule starts, so a missing code on the last line
    // is reported ahead of an unknown unit on the first.
    if (std::any_of(lines.begin(), lines.end(), LacksCodeQuantityOrRate))
        return "Each charge needs a code, a quantity above zero, and a rate of zero or more.";
    if (std::any_of(lines.begin(), lines.end(), HasUnknownUnit))
        return "A charge's unit is one of container, move, day, mile, hour or each.";
    if (std::any_of(lines.begin(), lines.end(), IsExpenseWithoutPayee))
        return "An expense line needs its payee \u2014 the driver or subcontractor it pays.";
    return std::nullopt;
}

std::optional<std::string> ChargeRules::Refusal(const vt::ReadOnlyList<ChargeLineInput>& lines) {
    if (lines.IsNull()) throw vt::ArgumentNullException("lines");
    return Refusal(std::span<const ChargeLineInput>(lines.Vector()));
}

} // namespace Vantrel::Ziverur::Application
