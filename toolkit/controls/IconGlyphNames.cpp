#include "Toolkit/Controls/IconGlyphNames.h"

#include "Toolkit/Controls/IconFont.h"

#include "vt/text.h"

#include <string>
#include <unordered_map>

namespace Vantrel {

namespace {

using NameMap = std::unordered_map<std::string, IconGlyph, vt::text::OrdinalIgnoreCaseHash,
                                   vt::text::OrdinalIgnoreCaseEqual>;

const NameMap& Names() {
    // Member names go in first so that a Material name equal to a member name ("circle", the
    // Material name of Ellipse) cannot take it over: emplace keeps the first entry of a key.
    static const NameMap names = [] {
        NameMap map;
        const auto members = IconGlyphMemberNames();
        for (std::size_t value = 0; value < members.size(); ++value)
            map.emplace(std::string(members[value]), static_cast<IconGlyph>(value));
        for (const auto& entry : IconFont::GlyphTable())
            map.emplace(std::string(entry.MaterialName), entry.Glyph);
        return map;
    }();
    return names;
}

} // namespace

std::optional<IconGlyph> IconGlyphNames::TryParse(std::optional<std::string_view> text) {
    if (!text) return std::nullopt;
    auto trimmed = vt::text::Trim(*text);
    if (trimmed.empty()) return std::nullopt;
    const auto& names = Names();
    auto found = names.find(trimmed);
    if (found == names.end()) return std::nullopt;
    return found->second;
}

} // namespace Vantrel
