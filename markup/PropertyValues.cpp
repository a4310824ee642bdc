/*
 * Turns JSON values from markup into typed objects and stores them on elements and model items.
 * Both ApplyTo overloads wrap their getter and setter and hand over to ApplyToList, which sends a
 * settable property through FromJson and otherwise refills the list its getter returns. FromJson
 * picks a converter by the type's full name or kind, and most of those converters work on text.
 * DeserializeModel builds list entries and calls ApplyTo for their members, so the path recurses
 * when a model holds lists of models. Refused input leaves by exception, and numbers and dates are
 * read with the invariant culture, so the machine's locale does not change a result.
 */
#include "Markup/PropertyValues.h"

#include "Toolkit/Core/ColorTokens.h"
#include "Toolkit/Controls/IconGlyphNames.h"
#include "Toolkit/Core/InspectableTypes.h"
#include "Toolkit/Core/Theme.h"
#include "vt/culture.h"
#include "vt/date_only.h"
#include "vt/datetime.h"
#include "vt/exception.h"
#include "vt/number_parse.h"
#include "vt/text.h"

#include <cctype>
#include <limits>

namespace Vantrel::Markup {

namespace {

using vt::json::JsonValueKind;
using vt::json::Value;

const vt::CultureInfo& Invariant() {
    return vt::CultureInfo::InvariantCulture();
}

// Because it never returns, callers such as StringOf and the Boolean branch of FromJson need no
// return value after calling it.
[[noreturn]] void WrongKind(const Value& value, std::string_view target) {
    (void)value;
    throw vt::JsonException("The JSON value could not be converted to " + std::string(target) + ".");
}

// Hands back the text by reference, so the JSON value must stay alive while the result is in use.
// Null is refused here too, as it is not of the String kind.
const std::string& StringOf(const Value& value, TypeHandle type) {
    if (value.ValueKind() != JsonValueKind::String) WrongKind(value, type->FullName);
    return value.GetString();
}

std::string Trim(std::string_view text) {
    return std::string(vt::text::Trim(text));
}

// Shared by track sizes and rects. The style leaves out thousands separators, so "1,000" is
// refused here although FromJson accepts it for a plain float property. Failure comes back as an
// empty optional so that the caller can quote the whole written text in its error.
std::optional<float> ParseTrackFloat(std::string_view text) {
    const auto styles = vt::NumberStyles::Float;
    if (auto value = vt::Double::TryParse(text, styles, Invariant())) return static_cast<float>(*value);
    return std::nullopt;
}

// Gives -1 for a character that is not a hex digit. ParseColor tests for that before it casts the
// result to unsigned, where -1 would turn into all one bits.
int HexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// Accepts a theme token or 3, 4, 6 or 8 hex digits. Tokens are resolved against the default theme,
// not the one in use; TokenColor is the call that takes another theme.
Gfx::Color ParseColor(std::string_view written) {
    if (written.size() >= 7 && written.starts_with(PropertyValues::TokenPrefix)) {
        const auto name = written.substr(PropertyValues::TokenPrefix.size());
        if (auto colour = PropertyValues::TokenColor(written, *ThemeData::Default())) return *colour;
        throw MarkupException(
            "'" + std::string(name) +
            "' is not a theme color token (see ColorTokens: Accent, AccentText, TextMuted, StatusPass, "
            "StatusPassText, StatusFail, \u2026).");
    }
    // Declared to return a colour so that "return refuse()" fits the function, though it always
    // throws. It quotes the text as written, before trimming.
    auto refuse = [&]() -> Gfx::Color {
        throw MarkupException("'" + std::string(written) +
                              "' is not a color (expected #AARRGGBB hex or $token:Name).");
    };
    std::string text = Trim(written);
    size_t start = 0;
    // Leading # marks are optional and may repeat, so "F80", "#F80" and "##F80" read the same.
    while (start < text.size() && text[start] == '#')
        ++start;
    const std::string_view digits(text.data() + start, text.size() - start);
    if (digits.size() != 3 && digits.size() != 4 && digits.size() != 6 && digits.size() != 8) return refuse();
    std::string full;
    for (char c : digits) {
        if (HexDigit(c) < 0) return refuse();
        // The short forms double their digits: "F80" becomes "FF8800", and "8F80" becomes
        // "88FF8800" with its alpha first.
        if (digits.size() <= 4) full.push_back(c);
        full.push_back(c);
    }
    // Six digits carry no alpha, so the colour is made opaque: "FF8800" becomes "FFFF8800".
    if (full.size() == 6) full = "FF" + full;
    // The text is now exactly eight checked digits of four bits, which fill the 32 bits with
    // nothing shifted out.
    uint32_t argb = 0;
    for (char c : full)
        argb = argb << 4 | static_cast<uint32_t>(HexDigit(c));
    return Gfx::Color(argb);
}

// Reads one name or a comma-separated set, ignoring case and the spaces around names. One known
// name gives back the stored member object; several parts, or a bare number, give a plain 32-bit
// integer. An empty part, as in "A,", matches no name and no number, so the whole text is refused.
vt::Object ParseEnum(TypeHandle type, std::string_view text) {
    std::vector<std::pair<std::string, vt::Object>> members;
    // Enums known to MarkupControlTable take their position in the name list as their value, so
    // the order of that list matters: the third name is 2. Other enums use the values of the
    // generated toolkit table.
    if (const auto* own = MarkupControlTable::EnumNames(type)) {
        for (size_t i = 0; i < own->size(); ++i)
            members.emplace_back(std::string((*own)[i]), vt::Object(static_cast<int32_t>(i)));
    } else {
        for (const auto& list : Generated::ToolkitControlTable::EnumValues())
            if (list.EnumType == type)
                for (const auto& value : list.Values)
                    members.emplace_back(value.ToString(), value);
    }
    const auto parts = vt::text::Split(text, ',');
    int32_t result = 0;
    std::optional<vt::Object> single;
    for (const auto& part : parts) {
        const auto name = Trim(part);
        bool found = false;
        for (const auto& [member, value] : members)
            if (vt::text::EqualsIgnoreCase(member, name)) {
                // Parts are combined with a bitwise or, so members worth 1 and 4 together give 5.
                result |= value.EnumValue().value_or(0);
                single = value;
                found = true;
                break;
            }
        if (!found) {
            // Names are tried first; a number is taken as it stands, without a check that some
            // member has that value. It leaves single empty, so the integer result is returned.
            if (auto number = vt::Int32::TryParse(name, vt::NumberStyles::Integer, Invariant())) {
                result |= *number;
                found = true;
            }
        }
        if (!found)
            throw vt::ArgumentException("Requested value '" + std::string(text) + "' was not found in " +
                                        std::string(type->Name) + ".");
    }
    if (parts.size() == 1 && single) return *single;
    return vt::Object(result);
}

bool IsText(TypeHandle type) {
    return type->FullName == "System.String";
}

} // namespace

// Text that is too short or lacks the prefix gives an empty result, not an error, so callers can
// go on to try another reading. The text is not trimmed, so a leading space stops it from counting
// as a token.
std::optional<Gfx::Color> PropertyValues::TokenColor(std::string_view text, const ThemeData& theme) {
    if (text.size() < 7 || !text.starts_with(TokenPrefix)) return std::nullopt;
    return theme.Colors.TryGet(text.substr(TokenPrefix.size()));
}

std::string PropertyValues::CamelCase(std::string_view text) {
    std::string result(text);
    // Lowers the first character alone: "FontSize" becomes "fontSize", but "URL" becomes "uRL".
    // The cast to unsigned char is needed because tolower is undefined for negative values other
    // than EOF.
    if (!result.empty()) result[0] = static_cast<char>(std::tolower(static_cast<unsigned char>(result[0])));
    return result;
}

GridLength PropertyValues::ParseGridLength(std::string_view written) {
    const std::string text = Trim(written);
    const float max = std::numeric_limits<float>::max();
    if (vt::text::EqualsIgnoreCase(text, "auto")) return GridLength{0, GridUnitType::Auto, 0, max};
    // A lone star means a weight of 1. It has to be caught before the general star case, which
    // would cut it down to an empty number and refuse it.
    if (text == "*") return GridLength{1, GridUnitType::Star, 0, max};
    std::optional<float> number;
    bool star = false;
    if (!text.empty() && text.back() == '*') {
        star = true;
        // The star is cut off and the rest read as the weight, so "2*" gives 2 Star while "120"
        // gives 120 Pixel.
        number = ParseTrackFloat(std::string_view(text).substr(0, text.size() - 1));
    } else {
        number = ParseTrackFloat(text);
    }
    if (!number)
        throw MarkupException("'" + std::string(written) +
                              "' is not a track size (expected \"*\", \"2*\", \"auto\", or pixels).");
    return GridLength{*number, star ? GridUnitType::Star : GridUnitType::Pixel, 0, max};
}

Gfx::Rect PropertyValues::ParseRect(std::string_view text) {
    const auto parts = vt::text::Split(text, ',');
    auto refuse = [&]() -> Gfx::Rect {
        throw MarkupException("'" + std::string(text) + "' is not a rect (expected \"x,y,width,height\").");
    };
    if (parts.size() != 4) return refuse();
    float n[4];
    for (int i = 0; i < 4; ++i) {
        auto value = ParseTrackFloat(vt::text::Trim(parts[static_cast<size_t>(i)]));
        if (!value) return refuse();
        n[i] = *value;
    }
    // The text gives a width and height but the rect stores edges: "10,20,30,40" becomes left 10,
    // top 20, right 40, bottom 60.
    return Gfx::Rect{n[0], n[1], n[0] + n[2], n[1] + n[3]};
}

bool PropertyValues::IsModelType(TypeHandle type) {
    return type && type->Kind == TypeKind::Item && InspectableTypes::IsModel(type);
}

bool PropertyValues::IsModelList(TypeHandle type) {
    return type && type->Kind == TypeKind::List && IsModelType(type->ItemType);
}

// Converts one JSON value to the given type or throws; it does not return a partial result. The
// type must not be null. Lists and models are not handled here and end at the final refusal,
// unless the value is null.
vt::Object PropertyValues::FromJson(TypeHandle type, const Value& value) {
    bool nullable = false;
    // An optional type is replaced by the type it wraps, so the name tests below see the inner
    // type. The nullable flag keeps the fact that null was allowed.
    if (type->IsOptional && type->ItemType) {
        type = type->ItemType;
        nullable = true;
    }
    const auto full = type->FullName;
    if (value.IsNull()) {
        // Strings, images and plain objects can carry the Value kind yet still accept null, so
        // they are excluded by name. Null for a number, Boolean or enum is refused unless the type
        // was optional.
        const bool valueType =
            type->Kind == TypeKind::Enum || (type->Kind == TypeKind::Value && full != "System.String" &&
                                             full != "SkiaSharp.SKImage" && full != "System.Object");
        if (nullable || !valueType) return vt::Object();
        throw MarkupException("null is not valid for " + std::string(type->Name) + ".");
    }
    if (full == "System.String") return vt::Object(StringOf(value, type));
    if (full == "System.Boolean") {
        if (value.ValueKind() == JsonValueKind::True) return vt::Object(true);
        if (value.ValueKind() == JsonValueKind::False) return vt::Object(false);
        // Text is read strictly: only "true" and "false" (any case), so "False" never ticks a box.
        if (value.ValueKind() == JsonValueKind::String) {
            const auto text = Trim(value.GetString());
            if (vt::text::EqualsIgnoreCase(text, "true")) return vt::Object(true);
            if (vt::text::EqualsIgnoreCase(text, "false")) return vt::Object(false);
            throw vt::FormatException("String '" + value.GetString() +
                                      "' was not recognized as a valid Boolean.");
        }
        WrongKind(value, full);
    }
    if (full == "System.Int32") {
        if (value.ValueKind() == JsonValueKind::Number) {
            // A number outside the range or with a fraction is refused instead of being cut down:
            // 3000000000 and 2.5 both throw.
            if (auto number = value.TryGetInt32()) return vt::Object(*number);
            throw vt::FormatException("The JSON number " + value.GetRawText() + " is not a 32-bit integer.");
        }
        return vt::Object(vt::Int32::Parse(StringOf(value, type), vt::NumberStyles::Integer, Invariant()));
    }
    // Both widths are read as double and a Single is narrowed at the end. Text may hold thousands
    // separators, so "1,000" gives 1000.
    if (full == "System.Single" || full == "System.Double") {
        double number;
        if (value.ValueKind() == JsonValueKind::Number)
            number = value.GetDouble();
        else
            number =
                vt::Double::Parse(StringOf(value, type),
                                  vt::NumberStyles::Float | vt::NumberStyles::AllowThousands, Invariant());
        if (full == "System.Single") return vt::Object(static_cast<float>(number));
        return vt::Object(number);
    }
    // Tested ahead of the general enum branch so that names go through IconGlyphNames, not
    // ParseEnum. The glyph is passed on as its integer value.
    if (full == "Vantrel.IconGlyph") {
        const auto& text = StringOf(value, type);
        if (auto glyph = IconGlyphNames::TryParse(text)) return vt::Object(static_cast<int32_t>(*glyph));
        throw MarkupException(
            "'" + text +
            "' is not a glyph. Use an IconGlyph member (plus, chevronDown, \u2026) or its Material name "
            "(add, expand_more, \u2026).");
    }
    if (type->Kind == TypeKind::Enum) return ParseEnum(type, StringOf(value, type));
    if (full == "SkiaSharp.SKColor") return vt::Object(ParseColor(StringOf(value, type)));
    if (full == "Vantrel.GridLength") return vt::Object(ParseGridLength(StringOf(value, type)));
    if (full == "SkiaSharp.SKRect") return vt::Object(ParseRect(StringOf(value, type)));
    if (full == "System.DateTime") return vt::Object(vt::DateTime::Parse(StringOf(value, type), Invariant()));
    if (full == "System.DateOnly") return vt::Object(vt::DateOnly::Parse(StringOf(value, type), Invariant()));
    if (full == "System.TimeOnly") return vt::Object(vt::TimeOnly::Parse(StringOf(value, type), Invariant()));
    throw MarkupException("Properties of type " + std::string(type->Name) + " are not supported by markup.");
}

namespace {

// Fills a list the element owns. Every element is converted first and the list is replaced only when
// all converted, so a refusal part-way leaves the list as it was.
template <class Convert>
void FillList(const vt::ILiveList& list, const Value& value, const std::string& refusal, Convert&& convert) {
    // Null is not an array and is refused, while an empty array is accepted and empties the list.
    if (value.ValueKind() != JsonValueKind::Array) throw MarkupException(refusal);
    std::vector<vt::Object> converted;
    converted.reserve(value.EnumerateArray().size());
    for (const auto& element : value.EnumerateArray())
        converted.push_back(convert(element));
    list.Clear();
    for (const auto& item : converted)
        list.Add(item);
}

template <class GetList>
void ApplyToList(TypeHandle type, std::string_view name, const Value& value, GetList&& getList,
                 const std::function<void(const vt::Object&)>& setter) {
    // A setter takes precedence, even for list types. Conversion finishes before the setter runs,
    // so refused input leaves the property untouched.
    if (setter) {
        setter(PropertyValues::FromJson(type, value));
        return;
    }
    const std::string pascal(name);
    if (type->Kind == TypeKind::List && type->ItemType) {
        // The list pointer is obtained from this object, so the object is held in scope until the
        // list has been filled.
        const vt::Object current = getList();
        if (const auto* list = current.AsLiveList()) {
            const auto item = type->ItemType;
            if (IsText(item)) {
                FillList(*list, value, "'" + pascal + "' expects an array of strings.",
                         [&](const Value& element) {
                             // A null entry becomes an empty string, so the list keeps the same
                             // length as the array.
                             if (element.IsNull()) return vt::Object(std::string());
                             return vt::Object(StringOf(element, item));
                         });
                return;
            }
            if (item->FullName == "Vantrel.GridLength") {
                FillList(*list, value,
                         "'" + pascal + "' expects an array of track sizes (\"*\", \"2*\", \"120\").",
                         [&](const Value& element) {
                             // A null entry is passed on as empty text, so it is refused with the
                             // track size message instead of a JSON kind error.
                             return vt::Object(PropertyValues::ParseGridLength(
                                 element.IsNull() ? std::string() : StringOf(element, item)));
                         });
                return;
            }
            if (PropertyValues::IsModelList(type)) {
                FillList(
                    *list, value, "'" + pascal + "' expects an array of objects.",
                    [&](const Value& element) { return PropertyValues::DeserializeModel(item, element); });
                return;
            }
        }
    }
    // Reached when there is no setter and the property is not a live list of text, track sizes or
    // models.
    throw MarkupException("'" + pascal + "' is read-only.");
}

} // namespace

void PropertyValues::ApplyTo(const ElementRef& target, const MarkupProperty& property, const Value& value) {
    std::function<void(const vt::Object&)> setter;
    // An empty function tells ApplyToList that there is no setter. The lambda holds references to
    // the arguments, which is sound because it is called before this method returns.
    if (property.Setter) setter = [&](const vt::Object& converted) { property.Setter(target, converted); };
    ApplyToList(
        property.PropertyType, property.Name, value, [&] { return property.Getter(target); }, setter);
}

void PropertyValues::ApplyTo(const vt::Object& item, const InspectableProperty& property,
                             const Value& value) {
    std::function<void(const vt::Object&)> setter;
    if (property.Setter()) setter = [&](const vt::Object& converted) { property.Setter()(item, converted); };
    ApplyToList(
        property.PropertyType(), property.Name(), value, [&] { return property.Getter()(item); }, setter);
}

// Builds a new item and applies the members in document order, so a repeated member overwrites the
// earlier one. An unknown name or a bad value throws, and the half-filled item is dropped without
// reaching the list.
vt::Object PropertyValues::DeserializeModel(TypeHandle type, const Value& value) {
    if (value.ValueKind() != JsonValueKind::Object)
        throw MarkupException("A " + std::string(type->Name) + " entry must be an object.");
    vt::Object item = InspectableTypes::Create(type);
    for (const auto& member : value.EnumerateObject()) {
        const InspectableProperty* row = nullptr;
        // Searches the type itself first and then its bases, so the most derived declaration of a
        // name wins. The break ends the inner loop alone; the test on row stops the walk up the
        // bases.
        for (TypeHandle walk = type; walk && !row; walk = walk->Base)
            if (const auto* rows = InspectableTypes::DeclaredBy(walk))
                for (const auto* candidate : *rows)
                    if (vt::text::EqualsIgnoreCase(candidate->Name(), member.Name)) {
                        row = candidate;
                        break;
                    }
        if (!row) throw MarkupException(std::string(type->Name) + " has no property '" + member.Name + "'.");
        ApplyTo(item, *row, member.Value);
    }
    return item;
}

} // namespace Vantrel::Markup
