#pragma once

// Writing JSON text: a streaming writer that checks the document's shape as it goes, and Serialize for
// a whole DOM value. The output matches .NET's writer byte for byte: its escaping, its indentation and
// its text for doubles, because our JSON is compared, hashed and stored by peers that expect it.

#include "vt/json.h"

#include <concepts>
#include <cstdint>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

namespace vt::json {

// Which characters a string gets escaped for.
enum class JsonEncoder : uint8_t {
    // The web-safe default: " & ' + < > ` , every control character, DEL and every non-ASCII character
    // become \uXXXX with upper-case hex (two surrogate escapes above U+FFFF); \\ \b \f \n \r \t stay short.
    Default,
    // Only " (as \"), \ and the control characters (C0, DEL, C1) are escaped; other text is written as is.
    Relaxed,
};

struct WriterOptions {
    // Two spaces per level, "name": value, one member or element per line; empty containers stay [] / {}.
    bool Indented = false;
    // The line break between indented lines (never written after the last bracket).
    std::string NewLine = "\n";
    JsonEncoder Encoder = JsonEncoder::Default;
    // Opening a container at this depth throws InvalidOperationException.
    int32_t MaxDepth = 1000;
};

// The text written for a double: the shortest text that reads back to the same value, laid out as
// .NET does (plain for decimal exponents -5 < e < 15, otherwise "1E+15", "1.5E-07"). NaN and the
// infinities have no JSON text: JsonException.
std::string NumberText(double number);

// A streaming writer into a string. Misuse (a value where a property name is expected, a name inside
// an array, an end without a start, a second top-level value) throws InvalidOperationException; text
// that is not valid UTF-8 throws ArgumentException "Cannot write invalid UTF-8 text.".
class Writer {
public:
    explicit Writer(WriterOptions options = {});
    // A writer that writes into `buffer`'s memory (emptied first), as TakeOutput hands it back.
    Writer(WriterOptions options, std::string buffer);

    void WriteStartObject();
    void WriteStartObject(std::string_view propertyName);
    void WriteEndObject();
    void WriteStartArray();
    void WriteStartArray(std::string_view propertyName);
    void WriteEndArray();

    void WritePropertyName(std::string_view name);

    void WriteString(std::string_view value);
    void WriteString(std::string_view propertyName, std::string_view value);

    void WriteNumber(int64_t number);
    void WriteNumber(uint64_t number);
    void WriteNumber(double number);
    // A number given as its text (a decimal's "1234.50", a number read from a DOM); it must be a JSON
    // number, otherwise ArgumentException.
    void WriteNumber(std::string_view numberText);
    template <std::integral T>
    requires(!std::same_as<T, bool> && !std::same_as<T, int64_t> &&
             !std::same_as<T, uint64_t>) void WriteNumber(T number) {
        if constexpr (std::is_signed_v<T>)
            WriteNumber(static_cast<int64_t>(number));
        else
            WriteNumber(static_cast<uint64_t>(number));
    }
    template <class T> void WriteNumber(std::string_view propertyName, T number) {
        WritePropertyName(propertyName);
        WriteNumber(number);
    }

    void WriteBoolean(bool value);
    void WriteBoolean(std::string_view propertyName, bool value);
    void WriteNull();
    void WriteNull(std::string_view propertyName);

    // Writes `json` as given (no re-indentation). Unless told to skip it, the text is checked to be
    // exactly one JSON value (JsonException otherwise).
    void WriteRawValue(std::string_view json, bool skipInputValidation = false);

    // Writes a whole DOM value at the current position. Undefined values cannot be written
    // (InvalidOperationException).
    void WriteValue(const Value& value);

    // Open containers.
    int32_t CurrentDepth() const noexcept { return static_cast<int32_t>(m_containers.size()); }
    const WriterOptions& Options() const noexcept { return m_options; }
    const std::string& Output() const noexcept { return m_output; }
    // Hands over the text written so far and starts afresh.
    std::string TakeOutput();
    void Reset();

private:
    enum class Token : uint8_t { None, StartObject, StartArray, PropertyName, Value, EndObject, EndArray };

    void BeforeValue();
    void BeforeStart();
    void WriteEnd(bool object);
    void NewLineAndIndent(size_t depth);
    void AppendEscaped(std::string_view text);
    void WriteDomValue(const Value& value);
    [[noreturn]] void ThrowInvalid(std::string message) const;

    WriterOptions m_options;
    std::string m_output;
    std::vector<bool> m_containers; // true for an object
    bool m_hasItems = false;        // whether the innermost container holds anything yet
    Token m_lastToken = Token::None;
};

// A DOM value as JSON text.
std::string Serialize(const Value& value, const WriterOptions& options = {});
// The same written into `output`, which is emptied first and keeps its memory: a caller that writes one
// document after another into the same string has its pages made once, not on every call.
void Serialize(const Value& value, std::string& output, const WriterOptions& options = {});

} // namespace vt::json
