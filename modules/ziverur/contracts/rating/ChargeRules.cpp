/*
 * Checks charge lines before a save and turns a chosen rating candidate into a rated line. The
 * Refusal overloads all end in Fault, which alone holds the order of the checks, so the sentence
 * shown and the line marked cannot disagree. Describe writes a candidate as pick-list text, and
 * Picked accepts a candidate only if the line carries an equal one. Inputs are left unchanged.
 */
#include "Ziverur/Application/ChargeRules.h"

#include "Ziverur/Application/RecordLists.h"

#include "vt/culture.h"
#include "vt/date_only.h"
#include "vt/exception.h"
#include "vt/format.h"
#include "vt/text.h"

#include <algorithm>

namespace Vantrel::Ziverur::Application {

namespace {

// The first of code, quantity and rate a line lacks.
std::optional<ChargeRules::LinePart> LackedPart(const ChargeLineInput& line) {
    // The order decides what is reported: a line lacking all three is marked for its code. A
    // quantity of 0 is refused, while a rate of 0 passes.
    if (vt::text::IsNullOrWhiteSpace(line.ChargeCodeId)) return ChargeRules::LinePart::Code;
    if (line.Qty <= vt::Decimal::Zero) return ChargeRules::LinePart::Quantity;
    if (line.Rate < vt::Decimal::Zero) return ChargeRules::LinePart::Rate;
    return std::nullopt;
}

bool HasUnknownUnit(const ChargeLineInput& line) {
    const auto unit = vt::text::Trim(line.Unit);
    // A blank unit passes; only a filled-in word is held to the list. Case counts after trimming:
    // " move " passes, "Move" is refused.
    if (unit.empty()) return false;
    const auto& words = ChargeRules::UnitWords();
    return std::find(words.begin(), words.end(), unit) == words.end();
}

bool IsExpenseWithoutPayee(const ChargeLineInput& line) {
    return line.Direction == ChargeDirection::Expense && vt::text::IsNullOrWhiteSpace(line.PayeeId);
}

// "—" for a missing end; a city is shown with its state so that two Springfields stay apart.
std::string EndText(const std::optional<RateEndpoint>& end) {
    if (!end) return "\u2014";
    if (end->Type == RateEndpointType::City && !end->State.empty()) return end->Ref + ", " + end->State;
    return end->Ref;
}

std::string DayText(const std::optional<vt::DateOnly>& day, std::string_view missing) {
    if (!day) return std::string(missing);
    return vt::ToString(*day, "yyyy-MM-dd", vt::CultureInfo::InvariantCulture());
}

} // namespace

const vt::ReadOnlyList<std::string>& ChargeRules::UnitWords() {
    static const vt::ReadOnlyList<std::string> words{"container", "move", "day", "mile", "hour", "each"};
    return words;
}

std::optional<std::string> ChargeRules::Refusal(std::span<const ChargeLineInput> lines) {
    auto fault = Fault(lines);
    if (!fault) return std::nullopt;
    return std::move(fault->Sentence);
}

std::optional<ChargeRules::LineFault> ChargeRules::Fault(std::span<const ChargeLineInput> lines) {
    for (size_t i = 0; i < lines.size(); ++i)
        if (auto part = LackedPart(lines[i]))
            return LineFault{i, *part,
                             "Each charge needs a code, a quantity above zero, and a rate of zero or more."};
    for (size_t i = 0; i < lines.size(); ++i)
        if (HasUnknownUnit(lines[i]))
            return LineFault{i, LinePart::Unit,
                             "A charge's unit is one of container, move, day, mile, hour or each."};
    for (size_t i = 0; i < lines.size(); ++i)
        if (IsExpenseWithoutPayee(lines[i]))
            return LineFault{i, LinePart::Payee,
                             "An expense line needs its payee \u2014 the driver or subcontractor it pays."};
    return std::nullopt;
}

std::optional<std::string> ChargeRules::Refusal(const vt::ReadOnlyList<ChargeLineInput>& lines) {
    // The null check throws before any line is read; an empty list gives no refusal.
    return Refusal(RequiredItems(lines, "lines"));
}

std::string ChargeRules::Describe(const RateResolution& candidate) {
    const auto& invariant = vt::CultureInfo::InvariantCulture();
    // The invariant culture keeps dates and amounts the same under every user locale.
    return candidate.TariffId + " \u00B7 " + EndText(candidate.Origin) + " \u2192 " +
           EndText(candidate.Destination) + " \u00B7 " + DayText(candidate.From, "start") + " \u2013 " +
           DayText(candidate.To, "open") + " \u00B7 " + vt::ToString(candidate.Amount, "N2", invariant);
}

RatedLine ChargeRules::Picked(const RatedLine& line, const RateResolution& candidate) {
    const auto& candidates = line.Candidates;
    if (std::find(candidates.begin(), candidates.end(), candidate) == candidates.end())
        throw vt::ArgumentException(candidate.RateId + " is not one of this line's candidates.", "candidate");
    // A set rate and an emptied candidate list both make NeedsPick false, so the line stops
    // asking.
    return RatedLine{.Key = line.Key,
                     .Rate = candidate.Amount,
                     .Provenance = "Rated by " + candidate.RateId,
                     .Refusal = std::nullopt,
                     .Candidates = {}};
}

} // namespace Vantrel::Ziverur::Application
