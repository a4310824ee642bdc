#pragma once

// The check the booking, order and quote editors run over their charge lines before they send a save,
// and the unit words a line's quantity may be counted in.

#include "Vantrel/Ziverur/Application/ChargeLineInput.h"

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
};

} // namespace Vantrel::Ziverur::Application
