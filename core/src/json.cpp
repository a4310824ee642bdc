/*
 * Implements a JSON value whose kind tag says which of the text, item or member storage is alive.
 * Numbers stay as their source text and are parsed when a getter asks, so no precision is lost
 * before then. Objects keep their members in insertion order and may hold a name more than once;
 * lookups run from the back, so the last one wins. Accessors check the kind first and throw on a
 * mismatch, and the plain number getters build on the Try versions.
 */
#include "vt/json.h"

#include "vt/exception.h"
#include "vt/json_writer.h"

#include <unicode/uchar.h>

#include <charconv>
#include <cmath>
#include <limits>

namespace vt::json {

namespace {

// Decodes one code point for the case-insensitive name comparison; malformed bytes compare as themselves.
char32_t NextCodePoint(std::string_view s, size_t& pos) {
    // pos must be inside the string. It moves on by at least one byte, which is what ends the
    // caller's loop.
    auto byte = static_cast<unsigned char>(s[pos]);
    size_t length = byte < 0x80 ? 1 : byte >= 0xF0 ? 4 : byte >= 0xE0 ? 3 : byte >= 0xC0 ? 2 : 1;
    // A sequence cut off by the end of the string is taken as a single byte, so the loop below
    // stays within bounds.
    if (pos + length > s.size()) length = 1;
    char32_t codePoint = length == 1   ? byte
                         : length == 2 ? byte & 0x1F
                         : length == 3 ? byte & 0x0F
                                       : byte & 0x07;
    // Each continuation byte adds six bits. C3 A9 starts as 3, and (3 << 6) | 0x29 gives U+00E9.
    for (size_t i = 1; i < length; ++i)
        codePoint = (codePoint << 6) | (static_cast<unsigned char>(s[pos + i]) & 0x3F);
    pos += length;
    return codePoint;
}

// The two indexes move separately because equal letters may differ in length: the long s U+017F
// takes two bytes yet has the uppercase form of the one-byte "s". Case mapping is one code point
// to one, so "ß" does not equal "SS".
bool NamesEqualIgnoreCase(std::string_view a, std::string_view b) {
    size_t i = 0;
    size_t j = 0;
    while (i < a.size() && j < b.size()) {
        auto ca = static_cast<unsigned char>(a[i]);
        auto cb = static_cast<unsigned char>(b[j]);
        // ASCII pairs are settled without decoding or a call into ICU.
        if (ca < 0x80 && cb < 0x80) {
            if (ca != cb) {
                auto lowerA = static_cast<unsigned char>(ca >= 'A' && ca <= 'Z' ? ca | 0x20 : ca);
                auto lowerB = static_cast<unsigned char>(cb >= 'A' && cb <= 'Z' ? cb | 0x20 : cb);
                if (lowerA != lowerB) return false;
            }
            ++i;
            ++j;
            continue;
        }
        char32_t pa = NextCodePoint(a, i);
        char32_t pb = NextCodePoint(b, j);
        if (pa != pb && u_toupper(static_cast<UChar32>(pa)) != u_toupper(static_cast<UChar32>(pb)))
            return false;
    }
    // Both names must be used up; otherwise a prefix such as "id" would equal "idx".
    return i == a.size() && j == b.size();
}

[[noreturn]] void ThrowFormat(std::string_view typeName) {
    throw FormatException("Either the JSON value is not in a supported format, or is out of range of the " +
                          std::string(typeName) + " type.");
}

// JSON forbids '+', so an integer's text is an optional '-' and digits; from_chars must take it all.
template <class T> std::optional<T> ParseIntegral(const std::string& text) {
    T result{};
    const char* first = text.data();
    const char* last = first + text.size();
    if constexpr (std::is_unsigned_v<T>) {
        // "-0" is zero; any other negative number is out of range.
        if (first != last && *first == '-') {
            ++first;
            auto [end, error] = std::from_chars(first, last, result);
            // from_chars takes no minus for unsigned types, so the digits are read after it: "-0"
            // gives 0, "-5" gives nullopt.
            if (error != std::errc() || end != last || result != 0) return std::nullopt;
            return T{0};
        }
    }
    auto [end, error] = std::from_chars(first, last, result);
    if (error != std::errc() || end != last) return std::nullopt;
    return result;
}

std::optional<double> ParseDouble(const std::string& text) {
    double result = 0;
    const char* first = text.data();
    const char* last = first + text.size();
    auto [end, error] = std::from_chars(first, last, result);
    if (end != last) return std::nullopt;
    if (error == std::errc::result_out_of_range) {
        // Too small to represent reads as zero, as .NET's parser does; too large has no finite value.
        bool negative = *first == '-';
        // from_chars reports too large and too small with the same error and leaves result alone,
        // so the text has to decide. "1e-400" has a minus after the 'e' and reads as 0, "1e400"
        // gives nullopt. Without an exponent, only a text starting with "0." can be too small.
        size_t exponent = text.find_first_of("eE");
        bool underflow = exponent != std::string::npos ? text[exponent + 1] == '-'
                                                       : text.compare(negative ? 1 : 0, 2, "0.") == 0;
        if (!underflow) return std::nullopt;
        // The sign is kept, so "-1e-400" becomes negative zero.
        return negative ? -0.0 : 0.0;
    }
    if (error != std::errc() || !std::isfinite(result)) return std::nullopt;
    return result;
}

} // namespace

std::string_view KindName(JsonValueKind kind) noexcept {
    switch (kind) {
    case JsonValueKind::Object:
        return "Object";
    case JsonValueKind::Array:
        return "Array";
    case JsonValueKind::String:
        return "String";
    case JsonValueKind::Number:
        return "Number";
    case JsonValueKind::True:
        return "True";
    case JsonValueKind::False:
        return "False";
    case JsonValueKind::Null:
        return "Null";
    default:
        return "Undefined";
    }
}

// Follows the JSON grammar over the whole text, so spaces, "+1", ".5" and "1." are refused.
bool IsNumberText(std::string_view text) noexcept {
    size_t i = 0;
    size_t n = text.size();
    auto digit = [&](size_t k) { return k < n && text[k] >= '0' && text[k] <= '9'; };
    if (i < n && text[i] == '-') ++i;
    if (!digit(i)) return false;
    // A leading zero must stand alone: for "01" the scan stops at index 1 and the final length
    // test fails.
    if (text[i] == '0') {
        ++i;
    } else {
        while (digit(i))
            ++i;
    }
    if (i < n && text[i] == '.') {
        ++i;
        if (!digit(i)) return false;
        while (digit(i))
            ++i;
    }
    if (i < n && (text[i] == 'e' || text[i] == 'E')) {
        ++i;
        if (i < n && (text[i] == '+' || text[i] == '-')) ++i;
        if (!digit(i)) return false;
        while (digit(i))
            ++i;
    }
    return i == n;
}

// ---- Construction ----

void Value::CopyFrom(const Value& other) {
    switch (other.m_kind) {
    case JsonValueKind::String:
    case JsonValueKind::Number:
        new (&m_text) std::string(other.m_text);
        break;
    case JsonValueKind::Array:
        new (&m_items) std::vector<Value>(other.m_items);
        break;
    case JsonValueKind::Object:
        new (&m_members) std::vector<Member>(other.m_members);
        break;
    default:
        break;
    }
    // Set last, so that the tag does not name a member whose construction threw.
    m_kind = other.m_kind;
}

Value::Value(const Value& other) : m_kind(JsonValueKind::Undefined) {
    CopyFrom(other);
}

Value& Value::operator=(const Value& other) {
    // The copy is finished before the old content is released. If it throws, this value is
    // unchanged, and assigning a value from one of its own children works too.
    if (this != &other) {
        Value copy(other);
        *this = std::move(copy);
    }
    return *this;
}

Value Value::Object() {
    return FromMembers({});
}
Value Value::Array() {
    return FromElements({});
}

Value Value::Number(std::string_view text) {
    if (!IsNumberText(text))
        throw ArgumentException("'" + std::string(text) + "' is not a valid JSON number.", "text");
    return FromCheckedNumberText(std::string(text));
}

Value Value::Number(int64_t number) {
    // The longest 64-bit integer text has 20 characters, so to_chars can't run out of room.
    char buffer[24];
    auto result = std::to_chars(buffer, buffer + sizeof buffer, number);
    return FromCheckedNumberText(std::string(buffer, result.ptr));
}

Value Value::Number(uint64_t number) {
    char buffer[24];
    auto result = std::to_chars(buffer, buffer + sizeof buffer, number);
    return FromCheckedNumberText(std::string(buffer, result.ptr));
}

Value Value::Number(double number) {
    return FromCheckedNumberText(json::NumberText(number));
}

// Does not look for an existing name, so adding "a" twice keeps both members.
Value& Value::Add(std::string name, Value value) & {
    if (m_kind != JsonValueKind::Object) ThrowWrongKind("Object");
    m_members.push_back(Member{std::move(name), std::move(value)});
    return *this;
}

Value& Value::Set(std::string_view name, Value value) & {
    if (m_kind != JsonValueKind::Object) ThrowWrongKind("Object");
    // Replaces the member that TryGetProperty would find. With {"a":1,"a":2}, setting "a" to 3
    // changes the second and leaves the first. An absent name is appended at the end.
    for (auto it = m_members.rbegin(); it != m_members.rend(); ++it) {
        if (it->Name == name) {
            it->Value = std::move(value);
            return *this;
        }
    }
    m_members.push_back(Member{std::string(name), std::move(value)});
    return *this;
}

// The parameter is a value of its own, so pushing a copy of an element is not upset when the
// vector reallocates.
Value& Value::Push(Value value) & {
    if (m_kind != JsonValueKind::Array) ThrowWrongKind("Array");
    m_items.push_back(std::move(value));
    return *this;
}

void Value::Reserve(size_t count) {
    if (m_kind == JsonValueKind::Array)
        m_items.reserve(count);
    else if (m_kind == JsonValueKind::Object)
        m_members.reserve(count);
    else
        ThrowWrongKind("Object");
}

// ---- Reading ----

void Value::ThrowWrongKind(std::string_view expected) const {
    throw InvalidOperationException("The requested operation requires an element of type '" +
                                    std::string(expected) + "', but the target element has type '" +
                                    std::string(KindName(m_kind)) + "'.");
}

const std::string& Value::GetString() const {
    if (m_kind != JsonValueKind::String) ThrowWrongKind("String");
    return m_text;
}

bool Value::GetBoolean() const {
    if (m_kind == JsonValueKind::True) return true;
    if (m_kind == JsonValueKind::False) return false;
    ThrowWrongKind("Boolean");
}

const std::string& Value::RequireNumber() const {
    if (m_kind != JsonValueKind::Number) ThrowWrongKind("Number");
    return m_text;
}

// Empty means the text does not fit the type. A value that isn't a number still throws, here and
// in the other Try getters.
std::optional<int32_t> Value::TryGetInt32() const {
    return ParseIntegral<int32_t>(RequireNumber());
}
std::optional<int64_t> Value::TryGetInt64() const {
    return ParseIntegral<int64_t>(RequireNumber());
}
std::optional<uint64_t> Value::TryGetUInt64() const {
    return ParseIntegral<uint64_t>(RequireNumber());
}
std::optional<double> Value::TryGetDouble() const {
    return ParseDouble(RequireNumber());
}

int32_t Value::GetInt32() const {
    if (auto result = TryGetInt32()) return *result;
    ThrowFormat("Int32");
}

int64_t Value::GetInt64() const {
    if (auto result = TryGetInt64()) return *result;
    ThrowFormat("Int64");
}

uint64_t Value::GetUInt64() const {
    if (auto result = TryGetUInt64()) return *result;
    ThrowFormat("UInt64");
}

double Value::GetDouble() const {
    if (auto result = TryGetDouble()) return *result;
    ThrowFormat("Double");
}

std::string Value::GetRawText() const {
    if (m_kind == JsonValueKind::Number) return m_text;
    return Serialize(*this);
}

// The span points into this value's own storage, so adding elements may leave it dangling.
std::span<const Value> Value::EnumerateArray() const {
    if (m_kind != JsonValueKind::Array) ThrowWrongKind("Array");
    return m_items;
}

std::span<Value> Value::EnumerateArray() {
    if (m_kind != JsonValueKind::Array) ThrowWrongKind("Array");
    return m_items;
}

int32_t Value::GetArrayLength() const {
    return static_cast<int32_t>(EnumerateArray().size());
}

const Value& Value::operator[](size_t index) const {
    auto items = EnumerateArray();
    if (index >= items.size())
        throw ArgumentOutOfRangeException("index", std::to_string(index),
                                          "Index was out of range. Must be non-negative and less than the "
                                          "size of the collection.");
    return items[index];
}

std::span<const Member> Value::EnumerateObject() const {
    if (m_kind != JsonValueKind::Object) ThrowWrongKind("Object");
    return m_members;
}

std::span<Member> Value::EnumerateObject() {
    if (m_kind != JsonValueKind::Object) ThrowWrongKind("Object");
    return m_members;
}

// Null means the name is absent, while a member holding JSON null gives a valid pointer. The
// pointer lasts only until the object changes or is destroyed.
const Value* Value::TryGetProperty(std::string_view name) const {
    if (m_kind != JsonValueKind::Object) ThrowWrongKind("Object");
    for (auto it = m_members.rbegin(); it != m_members.rend(); ++it)
        if (it->Name == name) return &it->Value;
    return nullptr;
}

Value* Value::TryGetProperty(std::string_view name) {
    // Casting const away is fine here, since this overload is called on a value that is not const.
    return const_cast<Value*>(static_cast<const Value&>(*this).TryGetProperty(name));
}

const Value* Value::TryGetProperty(std::string_view name, bool ignoreCase) const {
    if (!ignoreCase) return TryGetProperty(name);
    if (m_kind != JsonValueKind::Object) ThrowWrongKind("Object");
    // The last match wins even over an earlier exact one: in {"Id":1,"ID":2}, looking up "Id"
    // without case gives 2.
    for (auto it = m_members.rbegin(); it != m_members.rend(); ++it)
        if (NamesEqualIgnoreCase(it->Name, name)) return &it->Value;
    return nullptr;
}

const Value& Value::GetProperty(std::string_view name) const {
    if (const Value* value = TryGetProperty(name)) return *value;
    throw KeyNotFoundException("The given key '" + std::string(name) +
                               "' was not present in the dictionary.");
}

bool operator==(const Value& a, const Value& b) {
    if (a.m_kind != b.m_kind) return false;
    switch (a.m_kind) {
    case JsonValueKind::String:
    case JsonValueKind::Number:
        // Numbers are equal only if written alike, so 1 and 1.0 differ.
        return a.m_text == b.m_text;
    case JsonValueKind::Array:
        return a.m_items == b.m_items;
    case JsonValueKind::Object:
        // Members are compared in order, so {"a":1,"b":2} and {"b":2,"a":1} are not equal.
        if (a.m_members.size() != b.m_members.size()) return false;
        for (size_t i = 0; i < a.m_members.size(); ++i)
            if (a.m_members[i].Name != b.m_members[i].Name || !(a.m_members[i].Value == b.m_members[i].Value))
                return false;
        return true;
    default:
        return true;
    }
}

} // namespace vt::json
