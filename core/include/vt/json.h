#pragma once

// The JSON document model: a tree of values that keeps what the wire said. Objects keep their members
// in written order, duplicates included (lookups find the last one, so the last member wins); numbers
// keep their source text, so "1.50" stays "1.50" and a 30-digit integer survives a round trip.
//
// Reading text into a Value is vt/json_reader.h; writing one out is vt/json_writer.h.

#include <concepts>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

namespace vt::json {

// The kinds of JSON value, with .NET's names and numbers.
enum class JsonValueKind : uint8_t {
    Undefined = 0,
    Object = 1,
    Array = 2,
    String = 3,
    Number = 4,
    True = 5,
    False = 6,
    Null = 7,
};

// "Object", "Array", ... as .NET names the kinds in its messages.
std::string_view KindName(JsonValueKind kind) noexcept;

struct Member;

class Value {
public:
    // A default value is Undefined, as a default .NET JsonElement is.
    Value() noexcept : m_kind(JsonValueKind::Undefined) {}
    Value(const Value& other);
    Value(Value&& other) noexcept;
    Value& operator=(const Value& other);
    Value& operator=(Value&& other) noexcept;
    ~Value();

    // ---- Builders ----
    static Value Object();
    static Value Array();
    static Value String(std::string text);
    // `text` must be a JSON number ("1.50", "-0", "1e2"); anything else throws ArgumentException.
    static Value Number(std::string_view text);
    static Value Number(int64_t number);
    static Value Number(uint64_t number);
    // Shortest round-trip text; NaN and infinities throw JsonException (JSON cannot hold them).
    static Value Number(double number);
    template <std::integral T>
    requires(!std::same_as<T, bool>) static Value Number(T number) {
        if constexpr (std::is_signed_v<T>)
            return Number(static_cast<int64_t>(number));
        else
            return Number(static_cast<uint64_t>(number));
    }
    static Value Bool(bool value);
    static Value Null();

    // Appends a member (a repeated name is kept as a second member). Object only.
    Value& Add(std::string name, Value value) &;
    Value&& Add(std::string name, Value value) && {
        return std::move(Add(std::move(name), std::move(value)));
    }
    // Replaces the value of the last member with this name, or appends one. Object only.
    Value& Set(std::string_view name, Value value) &;
    Value&& Set(std::string_view name, Value value) && { return std::move(Set(name, std::move(value))); }
    // Appends an element. Array only.
    Value& Push(Value value) &;
    Value&& Push(Value value) && { return std::move(Push(std::move(value))); }
    // Reserves room for `count` elements or members (Array or Object).
    void Reserve(size_t count);

    // ---- Reading ----
    JsonValueKind ValueKind() const noexcept { return m_kind; }
    bool IsNull() const noexcept { return m_kind == JsonValueKind::Null; }

    // Each accessor throws InvalidOperationException "The requested operation requires an element of
    // type 'Object', but the target element has type 'Array'." when used on the wrong kind.

    // The text of a String. Null has no text here (unlike .NET, which returns null): check IsNull().
    const std::string& GetString() const;
    bool GetBoolean() const;

    // Integers only from integral text in range ("12", "-0"; not "1.0", "1e2"); otherwise
    // FormatException "Either the JSON value is not in a supported format, or is out of range of the
    // Int32 type.".
    int32_t GetInt32() const;
    int64_t GetInt64() const;
    uint64_t GetUInt64() const;
    double GetDouble() const;
    // The same conversions without the format error (the wrong-kind error stays).
    std::optional<int32_t> TryGetInt32() const;
    std::optional<int64_t> TryGetInt64() const;
    std::optional<uint64_t> TryGetUInt64() const;
    std::optional<double> TryGetDouble() const;

    // A number's source text exactly; any other value written compactly (strings escaped by the
    // default encoder), since strings and containers do not keep their source bytes.
    std::string GetRawText() const;
    // A number's source text without a copy (for decimals and for writers).
    const std::string& GetNumberText() const { return RequireNumber(); }

    std::span<const Value> EnumerateArray() const;
    std::span<Value> EnumerateArray();
    int32_t GetArrayLength() const;
    const Value& operator[](size_t index) const;

    std::span<const Member> EnumerateObject() const;
    std::span<Member> EnumerateObject();
    // The last member with this name; KeyNotFoundException when there is none.
    const Value& GetProperty(std::string_view name) const;
    // The last member with this name, or null. `ignoreCase` compares names after the simple upper-case
    // mapping of each code point (.NET's OrdinalIgnoreCase).
    const Value* TryGetProperty(std::string_view name) const;
    const Value* TryGetProperty(std::string_view name, bool ignoreCase) const;
    Value* TryGetProperty(std::string_view name);

    // A deep copy (the copy constructor does the same).
    Value Clone() const { return *this; }

    // Same kind and same content: texts and number texts byte for byte, members in the same order.
    friend bool operator==(const Value& a, const Value& b);

    // For the reader, which has already checked the number text.
    static Value FromCheckedNumberText(std::string text) noexcept;
    static Value FromElements(std::vector<Value> items) noexcept;
    static Value FromMembers(std::vector<Member> members) noexcept;

private:
    explicit Value(JsonValueKind kind) noexcept : m_kind(kind) {}
    void Destroy() noexcept;
    void MoveFrom(Value& other) noexcept;
    void CopyFrom(const Value& other);
    [[noreturn]] void ThrowWrongKind(std::string_view expected) const;
    const std::string& RequireNumber() const;

    JsonValueKind m_kind;
    union {
        std::string m_text;            // String, Number
        std::vector<Value> m_items;    // Array
        std::vector<Member> m_members; // Object
    };
};

struct Member {
    std::string Name;
    json::Value Value;
};

// True when `text` is exactly one JSON number ("-0", "1.50", "1e2"; not "01", "+1", ".5", "1.").
bool IsNumberText(std::string_view text) noexcept;

// ---- Inline pieces of Value that the reader's hot path needs ----

inline void Value::MoveFrom(Value& other) noexcept {
    switch (m_kind) {
    case JsonValueKind::String:
    case JsonValueKind::Number:
        new (&m_text) std::string(std::move(other.m_text));
        break;
    case JsonValueKind::Array:
        new (&m_items) std::vector<Value>(std::move(other.m_items));
        break;
    case JsonValueKind::Object:
        new (&m_members) std::vector<Member>(std::move(other.m_members));
        break;
    default:
        break;
    }
}

inline void Value::Destroy() noexcept {
    switch (m_kind) {
    case JsonValueKind::String:
    case JsonValueKind::Number:
        m_text.~basic_string();
        break;
    case JsonValueKind::Array:
        m_items.~vector();
        break;
    case JsonValueKind::Object:
        m_members.~vector();
        break;
    default:
        break;
    }
}

inline Value::Value(Value&& other) noexcept : m_kind(other.m_kind) {
    MoveFrom(other);
}

inline Value& Value::operator=(Value&& other) noexcept {
    if (this != &other) {
        Destroy();
        m_kind = other.m_kind;
        MoveFrom(other);
    }
    return *this;
}

inline Value::~Value() {
    Destroy();
}

inline Value Value::FromCheckedNumberText(std::string text) noexcept {
    Value value(JsonValueKind::Number);
    new (&value.m_text) std::string(std::move(text));
    return value;
}

inline Value Value::String(std::string text) {
    Value value(JsonValueKind::String);
    new (&value.m_text) std::string(std::move(text));
    return value;
}

inline Value Value::FromElements(std::vector<Value> items) noexcept {
    Value value(JsonValueKind::Array);
    new (&value.m_items) std::vector<Value>(std::move(items));
    return value;
}

inline Value Value::FromMembers(std::vector<Member> members) noexcept {
    Value value(JsonValueKind::Object);
    new (&value.m_members) std::vector<Member>(std::move(members));
    return value;
}

inline Value Value::Bool(bool value) {
    return Value(value ? JsonValueKind::True : JsonValueKind::False);
}
inline Value Value::Null() {
    return Value(JsonValueKind::Null);
}

} // namespace vt::json
