#pragma once

// Turns the JSON value of one markup attribute into a value of the property's type and stores it on
// the element, or on an item of a list property. Owns the markup text forms of the toolkit's values:
// colours ("#AARRGGBB" or "$token:<Name>"), icon names, track sizes, rectangles, enumeration names,
// numbers, booleans, dates and times, and lists of text, of track sizes and of items.

#include <optional>
#include <string>
#include <string_view>

#include "Gfx/Rect.h"
#include "Toolkit/Core/GridLength.h"
#include "Toolkit/Core/InspectableProperty.h"
#include "Markup/ControlRegistry.h"
#include "vt/json.h"
#include "vt/object.h"

namespace Vantrel {
class ThemeData;
}

namespace Vantrel::Markup {

class PropertyValues final {
public:
    PropertyValues() = delete;

    static void ApplyTo(const ElementRef& target, const MarkupProperty& property,
                        const vt::json::Value& value);
    static void ApplyTo(const vt::Object& item, const InspectableProperty& property,
                        const vt::json::Value& value);
    // A JSON value as a value of type; null for JSON null on a type that takes none.
    static vt::Object FromJson(TypeHandle type, const vt::json::Value& value);
    static GridLength ParseGridLength(std::string_view text);
    static Gfx::Rect ParseRect(std::string_view text);
    static std::string CamelCase(std::string_view text);
    static bool IsModelType(TypeHandle type);
    static bool IsModelList(TypeHandle type);
    static vt::Object DeserializeModel(TypeHandle type, const vt::json::Value& value);
    // "$token:<Name>" of one of the theme's colours: that colour in the given theme; none otherwise.
    // Markup is read before any scene reaches its elements, so a colour attribute takes the token from
    // ThemeData::Default(); a component re-tints its token colours to its scene's theme as it lays out.
    static std::optional<Gfx::Color> TokenColor(std::string_view text, const ThemeData& theme);
    static constexpr std::string_view TokenPrefix = "$token:";
};

} // namespace Vantrel::Markup
