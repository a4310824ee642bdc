/*
 * Converts trip ends to and from text keys. EndText writes the kind name, a colon and the id;
 * EndOf splits at the first colon and has KindOf read the kind, so the names KindName produces
 * must stay equal to the words KindOf accepts.
 */
#include "Ziverur/Application/TripRules.h"

#include "vt/text.h"

namespace Vantrel::Ziverur::Application {

std::optional<TripEndKind> TripRules::KindOf(std::optional<std::string_view> text) {
    if (!text.has_value()) return std::nullopt;
    if (*text == "terminal") return TripEndKind::Terminal;
    if (*text == "port") return TripEndKind::Port;
    if (*text == "site") return TripEndKind::Site;
    if (*text == "yard") return TripEndKind::Yard;
    return std::nullopt;
}

std::string TripRules::KindName(TripEndKind kind) {
    // The enum's name gives the number for a value outside it, which lower-casing leaves alone.
    return vt::text::ToLowerInvariant(vt::EnumName(kind));
}

std::string TripRules::EndText(const TripEnd& end) {
    return KindName(end.Kind) + ":" + end.Id;
}

std::optional<TripEnd> TripRules::EndOf(std::optional<std::string_view> text) {
    if (!text.has_value()) return std::nullopt;
    const auto colon = text->find(':');
    // A colon at position 0 leaves no kind text, so ":Y12" is refused here.
    if (colon == std::string_view::npos || colon == 0) return std::nullopt;
    const auto kind = KindOf(text->substr(0, colon));
    // With "site:A:7" the id is "A:7"; "yard:" gives an empty id, refused below.
    const auto id = text->substr(colon + 1);
    if (!kind.has_value() || id.empty()) return std::nullopt;
    return TripEnd{.Kind = *kind, .Id = std::string(id)};
}

} // namespace Vantrel::Ziverur::Application
