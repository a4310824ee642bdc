#pragma once

// The check the booking, order and quote editors run over their charge lines before they send a save,
// the unit words a line's quantity may be counted in, and the two steps of picking a rate for a line
// that rating left to the user.

#include "Ziverur/Application/ChargeLineInput.h"
#include "Ziverur/Application/RatedLine.h"

#include "vt/collections.h"

#include <optional>
#include <span>
#include <string>
#include <vector>

namespace Vantrel::Ziverur::Application {

class ChargeRules final {
public:
    ChargeRules() = delete;

    // "container", "move", "day", "mile", "hour", "each": built once, never changed.
    static const vt::ReadOnlyList<std::string>& UnitWords();

    // The first refusal sentence for the lines, or none when they may be saved. Each check runs over
    // every line before the next check starts, so an earlier check always wins.
    static std::optional<std::string> Refusal(std::span<const ChargeLineInput> lines);
    // The same over a record's list; a null list is refused with an argument-null error ("lines").
    static std::optional<std::string> Refusal(const vt::ReadOnlyList<ChargeLineInput>& lines);
    static std::optional<std::string> Refusal(const std::vector<ChargeLineInput>& lines) {
        return Refusal(std::span<const ChargeLineInput>(lines));
    }

    // Where the refusal lies: the first line (by position) that the winning check refuses, and the
    // part of it that is wrong, with the sentence Refusal gives.
    enum class LinePart { Code, Quantity, Rate, Unit, Payee };
    struct LineFault {
        size_t Line = 0;
        LinePart Part = LinePart::Code;
        std::string Sentence;
    };
    static std::optional<LineFault> Fault(std::span<const ChargeLineInput> lines);

    // The one-line text of a rating candidate in the pick list:
    // "TR-1 · USLAX → Long Beach, CA · 2025-01-01 – open · 1,234.50".
    static std::string Describe(const RateResolution& candidate);
    // The rated line that picking the candidate gives: the candidate's amount as the rate, provenance
    // "Rated by <rate id>", no refusal and no candidates. A candidate that is not one of the line's
    // (compared by value) is refused with an argument error naming "candidate".
    static RatedLine Picked(const RatedLine& line, const RateResolution& candidate);
};

} // namespace Vantrel::Ziverur::Application
