#pragma once

// The scalar half of JSON binding (text, numbers, Decimal, Guid, dates, enums, DOM values) and the
// pieces the record and collection binding shares: paths, errors, the Converter hook. Included by
// vt/json_bind.h, which is the header to use.

#include <cstdint>
#include <limits>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "vt/collections.h"
#include "vt/date_json.h"
#include "vt/date_only.h"
#include "vt/decimal.h"
#include "vt/enum.h"
#include "vt/guid.h"
#include "vt/json.h"
#include "vt/json_options.h"
#include "vt/json_writer.h"
#include "vt/timespan.h"

namespace vt::json {

// One VT_JSON_NAMES entry.
struct JsonRename {
    std::string_view Member;
    std::string_view Wire;
};

// Specialise for a type whose JSON form is written by hand (see vt/json_bind.h). Exceptions thrown by
// Read become JsonException with the path of the value.
template <class T> struct Converter;

namespace detail {

// Where a value sits in the document being bound, kept on the stack and rendered only for errors.
struct Path {
    const Path* Parent = nullptr;
    std::string_view Name; // a member name, or empty for an array element
    int64_t Index = -1;    // an array index, or -1
    int32_t Depth = 0;
};
std::string RenderPath(const Path& path);

[[noreturn]] void ThrowCannotConvert(std::string_view typeName, const Path& path);
[[noreturn]] void ThrowUnknownMember(std::string_view name, std::string_view typeName, const Path& path);
[[noreturn]] void ThrowDuplicateMember(std::string_view name, std::string_view typeName, const Path& path);
// Inside a catch block: the exception being handled as a JsonException with this path.
[[noreturn]] void RethrowWithPath(const Path& path, std::string_view typeName);
void CheckDepth(const SerializerOptions& options, const Path& path);
// The stored member with this wire name (exact first, then without regard to case when allowed), or -1.
// `expected`, the member the name most likely is, is compared first.
int FindMember(std::span<const std::string> names, std::string_view name, bool ignoreCase, int expected = -1);
// A number's text, from a number or (when allowed) a string holding number text.
std::optional<std::string_view> NumberTextOf(const Value& json, const SerializerOptions& options);
std::optional<int64_t> ParseInt64(std::string_view text);
std::optional<uint64_t> ParseUInt64(std::string_view text);
std::optional<double> ParseDouble(std::string_view text);
std::string CamelCaseEnumText(std::string_view text);

template <class T>
concept HasConverter = requires(Writer& writer, const T& value, const SerializerOptions& options,
                                const Value& json) {
    Converter<T>::Write(writer, value, options);
    { Converter<T>::Read(json, options) } -> std::convertible_to<T>;
};
template <class T>
concept HasRenames = requires {
    { VtJsonNames(vt::detail::TypeTag<T>{}) } -> std::convertible_to<std::span<const JsonRename>>;
};

template <class T, template <class...> class Template> struct IsTemplate : std::false_type {};
template <template <class...> class Template, class... A>
struct IsTemplate<Template<A...>, Template> : std::true_type {};
template <class T> struct IsStdVector : std::false_type {};
template <class T> struct IsStdVector<std::vector<T>> : std::true_type {};
template <class T> struct IsReadOnlyMap : std::false_type {};
template <class K, class V, class H, class E>
struct IsReadOnlyMap<ReadOnlyMap<K, V, H, E>> : std::true_type {};
template <class T> struct IsOrderedMap : std::false_type {};
template <class K, class V, class H, class E> struct IsOrderedMap<OrderedMap<K, V, H, E>> : std::true_type {};
template <class T> struct MapOf;
template <class K, class V, class H, class E> struct MapOf<ReadOnlyMap<K, V, H, E>> {
    using type = OrderedMap<K, V, H, E>;
    using hash = H;
    using equal = E;
};
template <class K, class V, class H, class E> struct MapOf<OrderedMap<K, V, H, E>> {
    using type = OrderedMap<K, V, H, E>;
    using hash = H;
    using equal = E;
};

// Values that WriteNulls=false leaves out.
template <class T> bool IsNullValue(const T& value) {
    if constexpr (vt::detail::ValueIsOptional<T>::value || vt::detail::ValueIsSharedPtr<T>::value) {
        return !value;
    } else if constexpr (IsTemplate<T, ReadOnlyList>::value || IsReadOnlyMap<T>::value) {
        return value.IsNull();
    } else {
        return false;
    }
}

template <class T>
constexpr bool IsJsonDate =
    std::is_same_v<T, DateTimeOffset> || std::is_same_v<T, DateTime> || std::is_same_v<T, DateOnly> ||
    std::is_same_v<T, TimeOnly> || std::is_same_v<T, TimeSpan>;

// Whether the value's text is names rather than a number (undefined values are written as numbers).
template <DescribedEnum E> bool IsNamedEnumValue(E value) {
    auto text = EnumName(value);
    return !text.empty() && !(text[0] == '-' || (text[0] >= '0' && text[0] <= '9'));
}

template <DescribedEnum E> void WriteEnum(Writer& writer, E value, const SerializerOptions& options) {
    if (options.Enums != EnumFormat::Number && IsNamedEnumValue(value)) {
        auto text = EnumName(value);
        writer.WriteString(options.Enums == EnumFormat::CamelCaseName ? CamelCaseEnumText(text) : text);
        return;
    }
    auto bits = vt::detail::EnumBits(value);
    if (std::is_signed_v<std::underlying_type_t<E>>) {
        writer.WriteNumber(static_cast<int64_t>(bits));
    } else {
        writer.WriteNumber(bits);
    }
}

template <DescribedEnum E> E ReadEnum(const Value& json, const SerializerOptions& options, const Path& path) {
    using U = std::underlying_type_t<E>;
    const bool byName = options.Enums != EnumFormat::Number;
    if (json.ValueKind() == JsonValueKind::Number && !(byName && options.StrictEnums)) {
        const auto& text = json.GetNumberText();
        if constexpr (std::is_signed_v<U>) {
            auto number = ParseInt64(text);
            if (number && *number >= std::numeric_limits<U>::min() &&
                *number <= std::numeric_limits<U>::max()) {
                const auto value = static_cast<E>(static_cast<U>(*number));
                if (!options.DefinedEnumsOnly || IsFlagsEnum<E>() || IsNamedEnumValue(value)) return value;
            }
        } else {
            auto number = ParseUInt64(text);
            if (number && *number <= std::numeric_limits<U>::max()) {
                const auto value = static_cast<E>(static_cast<U>(*number));
                if (!options.DefinedEnumsOnly || IsFlagsEnum<E>() || IsNamedEnumValue(value)) return value;
            }
        }
    } else if (json.ValueKind() == JsonValueKind::String && byName) {
        const auto& text = json.GetString();
        bool numeric =
            !text.empty() && (text[0] == '-' || text[0] == '+' || (text[0] >= '0' && text[0] <= '9'));
        if (!(numeric && options.StrictEnums)) {
            if (auto value = EnumTryParse<E>(text, true)) return *value;
        }
    }
    ThrowCannotConvert(TypeName<E>(), path);
}

// A float as the double its own shortest text reads as, so 1.55f is written "1.55" (as .NET writes a
// float), not as the double's seventeen digits of the same bits.
double ShortestFloat(float value);

template <class T> void WriteScalar(Writer& writer, const T& value, const SerializerOptions& options) {
    if constexpr (std::is_convertible_v<const T&, std::string_view>) {
        writer.WriteString(std::string_view(value));
    } else if constexpr (std::is_same_v<T, bool>) {
        writer.WriteBoolean(value);
    } else if constexpr (std::is_integral_v<T>) {
        writer.WriteNumber(value);
    } else if constexpr (std::is_same_v<T, float>) {
        writer.WriteNumber(ShortestFloat(value));
    } else if constexpr (std::is_floating_point_v<T>) {
        writer.WriteNumber(static_cast<double>(value));
    } else if constexpr (std::is_same_v<T, Decimal>) {
        writer.WriteNumber(std::string_view(value.ToString()));
    } else if constexpr (DescribedEnum<T>) {
        WriteEnum(writer, value, options);
    } else if constexpr (IsJsonDate<T>) {
        // Date texts hold only digits, '-', ':', '.', 'T', 'Z' and '+', and are written as they are:
        // escaping the offset's '+' would not be the text the install expects.
        writer.WriteRawValue("\"" + ToJsonText(value) + "\"", true);
    } else if constexpr (std::is_same_v<T, Guid>) {
        writer.WriteString(value.ToString());
    } else if constexpr (std::is_same_v<T, Value>) {
        writer.WriteValue(value);
    } else {
        static_assert(vt::detail::ValueAlwaysFalse<T>,
                      "this type has no JSON form: describe it with VT_RECORD or VT_ENUM, or specialise "
                      "vt::json::Converter for it");
    }
}

template <class T> T ReadScalar(const Value& json, const SerializerOptions& options, const Path& path) {
    if constexpr (std::is_same_v<T, std::string>) {
        // Text members are never null: a JSON null reads as empty text.
        if (json.IsNull()) return std::string();
        if (json.ValueKind() == JsonValueKind::String) return json.GetString();
    } else if constexpr (std::is_same_v<T, bool>) {
        if (json.ValueKind() == JsonValueKind::True) return true;
        if (json.ValueKind() == JsonValueKind::False) return false;
    } else if constexpr (std::is_integral_v<T>) {
        if (auto text = NumberTextOf(json, options)) {
            if constexpr (std::is_signed_v<T>) {
                auto number = ParseInt64(*text);
                if (number && *number >= std::numeric_limits<T>::min() &&
                    *number <= std::numeric_limits<T>::max()) {
                    return static_cast<T>(*number);
                }
            } else {
                auto number = ParseUInt64(*text);
                if (number && *number <= std::numeric_limits<T>::max()) return static_cast<T>(*number);
            }
        }
    } else if constexpr (std::is_floating_point_v<T>) {
        if (auto text = NumberTextOf(json, options)) {
            auto number = ParseDouble(*text);
            if (number && std::abs(*number) <= std::numeric_limits<T>::max()) return static_cast<T>(*number);
        }
    } else if constexpr (std::is_same_v<T, Decimal>) {
        if (auto text = NumberTextOf(json, options)) {
            if (auto number = Decimal::TryParseInvariant(*text)) return *number;
        }
    } else if constexpr (DescribedEnum<T>) {
        return ReadEnum<T>(json, options, path);
    } else if constexpr (IsJsonDate<T>) {
        if (json.ValueKind() == JsonValueKind::String) {
            if (auto date = TryParseJsonText<T>(json.GetString())) return *date;
        }
    } else if constexpr (std::is_same_v<T, Guid>) {
        if (json.ValueKind() == JsonValueKind::String) {
            if (auto guid = Guid::TryParse(json.GetString())) return *guid;
        }
    } else if constexpr (std::is_same_v<T, Value>) {
        return json;
    } else {
        static_assert(vt::detail::ValueAlwaysFalse<T>,
                      "this type has no JSON form: describe it with VT_RECORD or VT_ENUM, or specialise "
                      "vt::json::Converter for it");
    }
    ThrowCannotConvert(TypeName<T>(), path);
}

} // namespace detail
} // namespace vt::json

// A DOM value bound as a member is .NET's JsonElement.
template <> struct vt::TypeNameOf<vt::json::Value> {
    static std::string Get() { return "System.Text.Json.JsonElement"; }
};
