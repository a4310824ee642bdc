#pragma once

// Binding C++ values to JSON: records (VT_RECORD), enums (VT_ENUM / VT_FLAGS), ReadOnlyList,
// ReadOnlyMap, std::vector, OrderedMap, std::optional, shared records, text, numbers, Decimal, Guid,
// dates and DOM values, each format choosing its SerializerOptions (vt/json_options.h).
//
//   auto text = vt::json::Serialize(appointment, ZiverurRelayJson());
//   auto back = vt::json::Deserialize<Appointment>(text, ZiverurRelayJson());
//
// Records write their stored members in declared order, then their computed members (or all of them in
// the order VT_RECORD_ORDER gives, vt/record.h); reading matches
// stored members only and starts from `T{}`, so a missing member keeps its declared default. A JSON
// null for a member that cannot hold null is a JsonException, except for text members, which read
// null as empty text. Binding errors name where they happened: "Path: $.orders[3].amount".
//
// Renames:   VT_JSON_NAMES(Appointment, (ContainerNum, "container"), (Ref, "id"))   (record's namespace)
// Own forms: template <> struct vt::json::Converter<Slot> {
//                static void Write(vt::json::Writer&, const Slot&, const vt::json::SerializerOptions&);
//                static Slot Read(const vt::json::Value&, const vt::json::SerializerOptions&);
//            };

#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "vt/collections.h"
#include "vt/exception.h"
#include "vt/json.h"
#include "vt/json_options.h"
#include "vt/json_reader.h"
#include "vt/json_value_bind.h"
#include "vt/json_writer.h"
#include "vt/record.h"

namespace vt::json {

namespace detail {

template <class T> void WriteValue(Writer& writer, const T& value, const SerializerOptions& options);
template <class T> T ReadValue(const Value& json, const SerializerOptions& options, const Path& path);

// The wire names of a record's stored then computed members under a naming policy.
template <class R> const std::vector<std::string>& WireNames(NamingPolicy policy) {
    static const auto build = [](NamingPolicy naming) {
        std::span<const JsonRename> renames;
        if constexpr (HasRenames<R>) renames = VtJsonNames(vt::detail::TypeTag<R>{});
        std::vector<std::string> names;
        auto add = [&](std::string_view member) {
            for (const auto& rename : renames) {
                if (rename.Member == member) {
                    names.emplace_back(rename.Wire);
                    return;
                }
            }
            names.push_back(naming == NamingPolicy::CamelCase ? ToCamelCase(member) : std::string(member));
        };
        boost::mp11::mp_for_each<StoredMembers<R>>([&](auto member) { add(member.name); });
        boost::mp11::mp_for_each<ComputedMembers<R>>([&](auto member) { add(member.name); });
        return names;
    };
    static const std::vector<std::string> declared = build(NamingPolicy::AsDeclared);
    static const std::vector<std::string> camel = build(NamingPolicy::CamelCase);
    return policy == NamingPolicy::CamelCase ? camel : declared;
}

template <DescribedRecord R>
void WriteRecord(Writer& writer, const R& record, const SerializerOptions& options) {
    const auto& names = WireNames<R>(options.Naming);
    size_t index = 0;
    writer.WriteStartObject();
    auto writeMember = [&](const auto& value) {
        if (options.WriteNulls || !IsNullValue(value)) {
            writer.WritePropertyName(names[index]);
            WriteValue(writer, value, options);
        }
        ++index;
    };
    if constexpr (HasRecordOrder<R>) {
        // Computed members at their declared place among the stored ones.
        constexpr size_t storedCount = boost::mp11::mp_size<StoredMembers<R>>::value;
        for (auto slot : RecordMemberOrder<R>()) {
            index = slot.Computed ? storedCount + slot.Index : slot.Index;
            VisitRecordMember(record, slot, [&](const char*, const auto& value) { writeMember(value); });
        }
    } else {
        boost::mp11::mp_for_each<StoredMembers<R>>([&](auto member) { writeMember(record.*member.pointer); });
        boost::mp11::mp_for_each<ComputedMembers<R>>(
            [&](auto member) { writeMember((record.*member.pointer)()); });
    }
    writer.WriteEndObject();
}

template <DescribedRecord R>
R ReadRecord(const Value& json, const SerializerOptions& options, const Path& path) {
    using Stored = StoredMembers<R>;
    constexpr size_t storedCount = boost::mp11::mp_size<Stored>::value;
    if (json.ValueKind() != JsonValueKind::Object) ThrowCannotConvert(TypeName<R>(), path);
    CheckDepth(options, path);
    const auto& names = WireNames<R>(options.Naming);
    std::span<const std::string> storedNames(names.data(), storedCount);
    std::vector<bool> seen(options.DuplicateNames == DuplicateNameHandling::Error ? storedCount : 0);
    R record{};
    // Members mostly come in their declared order: each name is looked for first where the last one
    // was found, one on.
    int expected = 0;
    for (const auto& member : json.EnumerateObject()) {
        int index = FindMember(storedNames, member.Name, options.CaseInsensitiveNames, expected);
        expected = index + 1;
        if (index < 0) {
            if (!options.SkipUnknownMembers) ThrowUnknownMember(member.Name, TypeName<R>(), path);
            continue;
        }
        if (!seen.empty()) {
            if (seen[static_cast<size_t>(index)]) ThrowDuplicateMember(member.Name, TypeName<R>(), path);
            seen[static_cast<size_t>(index)] = true;
        }
        Path child{&path, member.Name, -1, path.Depth + 1};
        if constexpr (storedCount > 0) {
            boost::mp11::mp_with_index<storedCount>(static_cast<size_t>(index), [&](auto position) {
                auto pointer = boost::mp11::mp_at_c<Stored, decltype(position)::value>::pointer;
                using MemberType = std::remove_cvref_t<decltype(record.*pointer)>;
                record.*pointer = ReadValue<MemberType>(member.Value, options, child);
            });
        }
    }
    return record;
}

template <class T>
void WriteList(Writer& writer, const std::vector<T>& items, const SerializerOptions& options) {
    writer.WriteStartArray();
    for (const auto& item : items)
        WriteValue(writer, item, options);
    writer.WriteEndArray();
}

template <class T>
std::vector<T> ReadList(const Value& json, const SerializerOptions& options, const Path& path) {
    CheckDepth(options, path);
    std::vector<T> items;
    auto elements = json.EnumerateArray();
    items.reserve(elements.size());
    for (size_t i = 0; i < elements.size(); ++i) {
        Path child{&path, {}, static_cast<int64_t>(i), path.Depth + 1};
        items.push_back(ReadValue<T>(elements[i], options, child));
    }
    return items;
}

template <class K> std::string KeyText(const K& key) {
    if constexpr (std::is_convertible_v<const K&, std::string_view>) {
        return std::string(std::string_view(key));
    } else if constexpr (DescribedEnum<K>) {
        return EnumName(key);
    } else {
        static_assert(std::is_integral_v<K>, "map keys are text, enums or integers");
        return fmt::format("{}", key);
    }
}

template <class K> K ReadKey(const std::string& text, const SerializerOptions& options, const Path& path) {
    if constexpr (std::is_same_v<K, std::string>) {
        return text;
    } else if constexpr (DescribedEnum<K>) {
        if (auto value = EnumTryParse<K>(text, true)) return *value;
        ThrowCannotConvert(TypeName<K>(), path);
    } else {
        static_assert(std::is_integral_v<K>, "map keys are text, enums or integers");
        return ReadValue<K>(
            Value::String(text),
            [&] {
                auto o = options;
                o.NumbersFromStrings = true;
                return o;
            }(),
            path);
    }
}

template <class K, class V, class H, class E>
void WriteMap(Writer& writer, const OrderedMap<K, V, H, E>& map, const SerializerOptions& options) {
    writer.WriteStartObject();
    for (const auto& [key, value] : map) {
        writer.WritePropertyName(KeyText(key));
        WriteValue(writer, value, options);
    }
    writer.WriteEndObject();
}

// A repeated key takes its last value.
template <class K, class V, class H, class E>
OrderedMap<K, V, H, E> ReadMap(const Value& json, const SerializerOptions& options, const Path& path) {
    CheckDepth(options, path);
    OrderedMap<K, V, H, E> map;
    for (const auto& member : json.EnumerateObject()) {
        Path child{&path, member.Name, -1, path.Depth + 1};
        map.Set(ReadKey<K>(member.Name, options, child), ReadValue<V>(member.Value, options, child));
    }
    return map;
}

template <class T> void WriteValue(Writer& writer, const T& value, const SerializerOptions& options) {
    if constexpr (HasConverter<T>) {
        Converter<T>::Write(writer, value, options);
    } else if constexpr (vt::detail::ValueIsOptional<T>::value || vt::detail::ValueIsSharedPtr<T>::value) {
        if (value) {
            WriteValue(writer, *value, options);
        } else {
            writer.WriteNull();
        }
    } else if constexpr (DescribedRecord<T>) {
        WriteRecord(writer, value, options);
    } else if constexpr (IsTemplate<T, ReadOnlyList>::value) {
        if (value.IsNull()) {
            writer.WriteNull();
        } else {
            WriteList(writer, value.Vector(), options);
        }
    } else if constexpr (IsStdVector<T>::value) {
        WriteList(writer, value, options);
    } else if constexpr (IsReadOnlyMap<T>::value) {
        if (value.IsNull()) {
            writer.WriteNull();
        } else {
            WriteMap(writer, value.Entries(), options);
        }
    } else if constexpr (IsOrderedMap<T>::value) {
        WriteMap(writer, value, options);
    } else {
        WriteScalar(writer, value, options);
    }
}

template <class T> T ReadValue(const Value& json, const SerializerOptions& options, const Path& path) {
    if constexpr (HasConverter<T>) {
        try {
            return Converter<T>::Read(json, options);
        } catch (...) {
            RethrowWithPath(path, TypeName<T>());
        }
    } else if constexpr (vt::detail::ValueIsOptional<T>::value) {
        if (json.IsNull()) return std::nullopt;
        return ReadValue<typename T::value_type>(json, options, path);
    } else if constexpr (vt::detail::ValueIsSharedPtr<T>::value) {
        if (json.IsNull()) return nullptr;
        using Pointee = std::remove_cv_t<typename T::element_type>;
        return std::make_shared<Pointee>(ReadValue<Pointee>(json, options, path));
    } else if constexpr (DescribedRecord<T>) {
        return ReadRecord<T>(json, options, path);
    } else if constexpr (IsTemplate<T, ReadOnlyList>::value) {
        if (json.IsNull()) return T();
        if (json.ValueKind() != JsonValueKind::Array) ThrowCannotConvert(TypeName<T>(), path);
        return T(ReadList<typename T::value_type>(json, options, path));
    } else if constexpr (IsStdVector<T>::value) {
        if (json.IsNull()) return T();
        if (json.ValueKind() != JsonValueKind::Array) ThrowCannotConvert(TypeName<T>(), path);
        return ReadList<typename T::value_type>(json, options, path);
    } else if constexpr (IsReadOnlyMap<T>::value || IsOrderedMap<T>::value) {
        if (json.IsNull()) return T();
        if (json.ValueKind() != JsonValueKind::Object) ThrowCannotConvert(TypeName<T>(), path);
        using Map = typename MapOf<T>::type;
        return T(ReadMap<typename Map::key_type, typename Map::mapped_type, typename MapOf<T>::hash,
                         typename MapOf<T>::equal>(json, options, path));
    } else {
        return ReadScalar<T>(json, options, path);
    }
}

// A string's or a number's text (`kind` says which) read into `into` where T reads it as ReadValue reads
// the Value of the same token, for a reader that binds tokens as the parser gives them, without a Value
// made of each first. False where T does not (a converter's type, a DOM value, a text that does not fit
// T, a number in a string), and `into` may then have changed: the caller reads the token's Value into
// it instead, with ReadValue's errors.
template <class T>
bool ReadScalarText(T& into, JsonValueKind kind, std::string_view text, const SerializerOptions& options) {
    const auto take = [&into](auto&& read) {
        if (!read) return false;
        into = std::move(*read);
        return true;
    };
    if constexpr (HasConverter<T>) {
        return false;
    } else if constexpr (vt::detail::ValueIsOptional<T>::value) {
        if (!into) into.emplace();
        return ReadScalarText(*into, kind, text, options);
    } else if constexpr (std::is_same_v<T, std::string>) {
        if (kind != JsonValueKind::String) return false;
        // Cleared and appended: a short text then goes into the string's own room with no general
        // replacement's checks.
        into.clear();
        into.append(text.data(), text.size());
        return true;
    } else if constexpr (std::is_same_v<T, bool>) {
        return false;
    } else if constexpr (std::is_integral_v<T>) {
        if (kind != JsonValueKind::Number) return false;
        if constexpr (std::is_signed_v<T>) {
            auto number = ParseInt64(text);
            if (!number || *number < std::numeric_limits<T>::min() || *number > std::numeric_limits<T>::max())
                return false;
            into = static_cast<T>(*number);
        } else {
            auto number = ParseUInt64(text);
            if (!number || *number > std::numeric_limits<T>::max()) return false;
            into = static_cast<T>(*number);
        }
        return true;
    } else if constexpr (std::is_floating_point_v<T>) {
        if (kind != JsonValueKind::Number) return false;
        auto number = ParseDouble(text);
        if (!number || !(std::abs(*number) <= std::numeric_limits<T>::max())) return false;
        into = static_cast<T>(*number);
        return true;
    } else if constexpr (std::is_same_v<T, Decimal>) {
        return kind == JsonValueKind::Number && take(Decimal::TryParseInvariant(text));
    } else if constexpr (DescribedEnum<T>) {
        // By name only, as ReadEnum reads a string; a number and a refused name go the Value's way.
        if (kind != JsonValueKind::String || options.Enums == EnumFormat::Number) return false;
        const bool numeric =
            !text.empty() && (text[0] == '-' || text[0] == '+' || (text[0] >= '0' && text[0] <= '9'));
        return !(numeric && options.StrictEnums) && take(EnumTryParse<T>(text, true));
    } else if constexpr (IsJsonDate<T>) {
        return kind == JsonValueKind::String && take(TryParseJsonText<T>(text));
    } else if constexpr (std::is_same_v<T, Guid>) {
        return kind == JsonValueKind::String && take(Guid::TryParse(text));
    } else {
        return false;
    }
}

} // namespace detail

// A converter for a value that carries no members on the wire: it is written as the empty object {} and
// any object reads as the default value (what the value held is lost, as the format intends).
//   template <> struct vt::json::Converter<LineAmount> : vt::json::EmptyObjectConverter<LineAmount> {};
template <class T> struct EmptyObjectConverter {
    static void Write(Writer& writer, const T&, const SerializerOptions&) {
        writer.WriteStartObject();
        writer.WriteEndObject();
    }
    static T Read(const Value& json, const SerializerOptions&) {
        if (json.ValueKind() != JsonValueKind::Object)
            throw JsonException("The JSON value could not be converted to " + std::string(TypeName<T>()) +
                                ".");
        return T{};
    }
};

// Writes a value at the writer's current position.
template <class T> void Write(Writer& writer, const T& value, const SerializerOptions& options) {
    detail::WriteValue(writer, value, options);
}

// The value as JSON text in the options' layout.
template <class T> std::string Serialize(const T& value, const SerializerOptions& options) {
    Writer writer(options.ToWriterOptions());
    detail::WriteValue(writer, value, options);
    return writer.TakeOutput();
}

// Binds a DOM value; errors are JsonException with the path of the failing value.
template <class T> T Read(const Value& json, const SerializerOptions& options) {
    detail::Path root;
    return detail::ReadValue<T>(json, options, root);
}

// Reads JSON text (with the options' reader settings) and binds it.
template <class T> T Deserialize(std::string_view text, const SerializerOptions& options) {
    return Read<T>(Parse(text, options.ToReaderOptions()), options);
}

} // namespace vt::json

#define VT_DETAIL_JSON_UNPAREN(...) __VA_ARGS__
#define VT_DETAIL_JSON_CALL(macro, ...) macro(__VA_ARGS__)
#define VT_DETAIL_JSON_NAME_PAIR(Type, Member, Wire)                                                         \
    ::vt::json::JsonRename{(static_cast<void>(&Type::Member), #Member), Wire},
#define VT_DETAIL_JSON_NAME_ENTRY(Type, Pair)                                                                \
    VT_DETAIL_JSON_CALL(VT_DETAIL_JSON_NAME_PAIR, Type, VT_DETAIL_JSON_UNPAREN Pair)

// Gives members of a record wire names of their own; the naming policy never changes these.
#define VT_JSON_NAMES(Type, ...)                                                                             \
    [[maybe_unused]] inline std::span<const ::vt::json::JsonRename> VtJsonNames(                             \
        ::vt::detail::TypeTag<Type>) {                                                                       \
        static constexpr ::vt::json::JsonRename names[] = {                                                  \
            BOOST_DESCRIBE_PP_FOR_EACH(VT_DETAIL_JSON_NAME_ENTRY, Type, __VA_ARGS__)};                       \
        return names;                                                                                        \
    }
