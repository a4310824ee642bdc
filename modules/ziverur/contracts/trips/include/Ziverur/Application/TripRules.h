#pragma once

// The text key of a trip end ("yard:Y12") and its parsing: the order editor's end pickers hold their
// values as these keys.

#include "Ziverur/Application/Trip.h"

#include <optional>
#include <string>
#include <string_view>

namespace Vantrel::Ziverur::Application {

class TripRules final {
public:
    TripRules() = delete;

    // Exactly "terminal", "port", "site" or "yard" (case-sensitive, untrimmed); anything else is none.
    static std::optional<TripEndKind> KindOf(std::optional<std::string_view> text);
    // The member's name in lower case; a value outside the enum as its number.
    static std::string KindName(TripEndKind kind);
    // KindName of the end's kind, ":" and its id.
    static std::string EndText(const TripEnd& end);
    // The end a key names: kind text before the first ":", the id (which may hold colons) after it.
    // None for a missing colon, an unknown kind or an empty id; nothing is trimmed.
    static std::optional<TripEnd> EndOf(std::optional<std::string_view> text);
};

} // namespace Vantrel::Ziverur::Application
