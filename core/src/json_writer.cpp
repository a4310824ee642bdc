#include "vt/json_writer.h"

#include "vt/culture.h"
#include "vt/encoding.h"
#include "vt/exception.h"
#include "vt/format.h"
#include "vt/json_reader.h"

#include <array>
#include <charconv>
#include <cmath>
#include <cstring>

namespace vt::json {

namespace {

constexpr char HexDigits[] = "0123456789ABCDEF";
constexpr char32_t ReplacementCharacter = 0xFFFD;

// 0: written as is; 1: needs escaping; 2: first byte of a multi-byte sequence (checked, then decided
// by the encoder).
constexpr std::array<uint8_t, 256> MakeClassTable(bool relaxed) {
    std::array<uint8_t, 256> table{};
    for (int c = 0; c < 0x20; ++c)
        table[c] = 1;
    table['"'] = 1;
    table['\\'] = 1;
    table[0x7F] = 1;
    if (!relaxed) {
        for (char c : {'&', '\'', '+', '<', '>', '`'})
            table[static_cast<unsigned char>(c)] = 1;
    }
    for (int c = 0x80; c < 0x100; ++c)
        table[c] = 2;
    return table;
}

constexpr auto DefaultTable = MakeClassTable(false);
constexpr auto RelaxedTable = MakeClassTable(true);

void AppendUnicodeEscape(std::string& out, uint32_t unit) {
    char escape[6] = {'\\',
                      'u',
                      HexDigits[(unit >> 12) & 0xF],
                      HexDigits[(unit >> 8) & 0xF],
                      HexDigits[(unit >> 4) & 0xF],
                      HexDigits[unit & 0xF]};
    out.append(escape, 6);
}

void AppendAsciiEscape(std::string& out, unsigned char c, bool relaxed) {
    switch (c) {
    case '\\':
        out.append("\\\\", 2);
        return;
    case '\b':
        out.append("\\b", 2);
        return;
    case '\f':
        out.append("\\f", 2);
        return;
    case '\n':
        out.append("\\n", 2);
        return;
    case '\r':
        out.append("\\r", 2);
        return;
    case '\t':
        out.append("\\t", 2);
        return;
    case '"':
        if (relaxed) {
            out.append("\\\"", 2);
            return;
        }
        break;
    default:
        break;
    }
    AppendUnicodeEscape(out, c);
}

} // namespace

std::string NumberText(double number) {
    if (!std::isfinite(number))
        throw JsonException(std::string(std::isnan(number) ? "NaN"
                                        : number > 0       ? "Infinity"
                                                           : "-Infinity") +
                            " cannot be written as a JSON number; JSON numbers are finite.");
    return vt::ToString(number, "R", vt::CultureInfo::InvariantCulture());
}

Writer::Writer(WriterOptions options) : m_options(std::move(options)) {}

std::string Writer::TakeOutput() {
    std::string output = std::move(m_output);
    Reset();
    return output;
}

void Writer::Reset() {
    m_output.clear();
    m_containers.clear();
    m_hasItems = false;
    m_lastToken = Token::None;
}

void Writer::ThrowInvalid(std::string message) const {
    throw InvalidOperationException(std::move(message));
}

void Writer::NewLineAndIndent(size_t depth) {
    m_output += m_options.NewLine;
    m_output.append(depth * 2, ' ');
}

// Places the separator and line break that precede a value, after checking a value may go here.
void Writer::BeforeValue() {
    if (m_containers.empty()) {
        if (m_lastToken != Token::None)
            ThrowInvalid(
                "Cannot write a JSON value after a single JSON value or outside of an existing closed "
                "object or array.");
        return;
    }
    if (m_containers.back()) {
        if (m_lastToken != Token::PropertyName)
            ThrowInvalid("Cannot write a JSON value within an object without a property name; write the "
                         "property name first.");
        return;
    }
    if (m_hasItems) m_output += ',';
    if (m_options.Indented) NewLineAndIndent(m_containers.size());
}

void Writer::BeforeStart() {
    if (static_cast<int64_t>(m_containers.size()) >= m_options.MaxDepth)
        ThrowInvalid("CurrentDepth (" + std::to_string(m_containers.size()) +
                     ") is equal to or larger than the maximum allowed depth of " +
                     std::to_string(m_options.MaxDepth) + ". Cannot write the next JSON object or array.");
    BeforeValue();
}

void Writer::WriteStartObject() {
    BeforeStart();
    m_output += '{';
    m_containers.push_back(true);
    m_hasItems = false;
    m_lastToken = Token::StartObject;
}

void Writer::WriteStartArray() {
    BeforeStart();
    m_output += '[';
    m_containers.push_back(false);
    m_hasItems = false;
    m_lastToken = Token::StartArray;
}

void Writer::WriteStartObject(std::string_view propertyName) {
    WritePropertyName(propertyName);
    WriteStartObject();
}

void Writer::WriteStartArray(std::string_view propertyName) {
    WritePropertyName(propertyName);
    WriteStartArray();
}

void Writer::WriteEnd(bool object) {
    char bracket = object ? '}' : ']';
    if (m_containers.empty() || m_containers.back() != object)
        ThrowInvalid(std::string("'") + bracket + "' is invalid without a matching open.");
    if (m_lastToken == Token::PropertyName)
        ThrowInvalid(
            "Cannot write the end of an object after a property name; the property's value is missing.");
    m_containers.pop_back();
    if (m_hasItems && m_options.Indented) NewLineAndIndent(m_containers.size());
    m_output += bracket;
    m_hasItems = true;
    m_lastToken = object ? Token::EndObject : Token::EndArray;
}

void Writer::WriteEndObject() {
    WriteEnd(true);
}
void Writer::WriteEndArray() {
    WriteEnd(false);
}

void Writer::WritePropertyName(std::string_view name) {
    if (m_containers.empty() || !m_containers.back())
        ThrowInvalid("Cannot write a JSON property name within an array or as the first JSON token.");
    if (m_lastToken == Token::PropertyName)
        ThrowInvalid("Cannot write a JSON property name following another property name; a JSON value is "
                     "missing.");
    if (m_hasItems) m_output += ',';
    if (m_options.Indented) NewLineAndIndent(m_containers.size());
    m_output += '"';
    AppendEscaped(name);
    m_output += m_options.Indented ? "\": " : "\":";
    m_hasItems = true;
    m_lastToken = Token::PropertyName;
}

void Writer::AppendEscaped(std::string_view text) {
    bool relaxed = m_options.Encoder == JsonEncoder::Relaxed;
    const auto& table = relaxed ? RelaxedTable : DefaultTable;
    size_t runStart = 0;
    size_t i = 0;
    size_t size = text.size();
    while (i < size) {
        auto byte = static_cast<unsigned char>(text[i]);
        uint8_t cls = table[byte];
        if (cls == 0) {
            ++i;
            continue;
        }
        if (cls == 2) {
            size_t next = i;
            const char32_t codePoint = encoding::DecodeUtf8(text, next);
            // A malformed sequence decodes as U+FFFD without being the three bytes that spell it.
            if (codePoint == ReplacementCharacter && text.substr(i, next - i) != "\xEF\xBF\xBD")
                throw ArgumentException("Cannot write invalid UTF-8 text.");
            // The relaxed encoder keeps non-ASCII text except the C1 controls.
            if (relaxed && codePoint >= 0xA0) {
                i = next;
                continue;
            }
            m_output.append(text.data() + runStart, i - runStart);
            if (codePoint >= 0x10000) {
                uint32_t offset = codePoint - 0x10000;
                AppendUnicodeEscape(m_output, 0xD800 + (offset >> 10));
                AppendUnicodeEscape(m_output, 0xDC00 + (offset & 0x3FF));
            } else {
                AppendUnicodeEscape(m_output, codePoint);
            }
            i = next;
            runStart = i;
            continue;
        }
        m_output.append(text.data() + runStart, i - runStart);
        AppendAsciiEscape(m_output, byte, relaxed);
        ++i;
        runStart = i;
    }
    m_output.append(text.data() + runStart, size - runStart);
}

void Writer::WriteString(std::string_view value) {
    BeforeValue();
    m_output += '"';
    AppendEscaped(value);
    m_output += '"';
    m_hasItems = true;
    m_lastToken = Token::Value;
}

void Writer::WriteString(std::string_view propertyName, std::string_view value) {
    WritePropertyName(propertyName);
    WriteString(value);
}

void Writer::WriteNumber(int64_t number) {
    BeforeValue();
    char buffer[24];
    auto result = std::to_chars(buffer, buffer + sizeof buffer, number);
    m_output.append(buffer, result.ptr);
    m_hasItems = true;
    m_lastToken = Token::Value;
}

void Writer::WriteNumber(uint64_t number) {
    BeforeValue();
    char buffer[24];
    auto result = std::to_chars(buffer, buffer + sizeof buffer, number);
    m_output.append(buffer, result.ptr);
    m_hasItems = true;
    m_lastToken = Token::Value;
}

void Writer::WriteNumber(double number) {
    std::string text = NumberText(number);
    BeforeValue();
    m_output += text;
    m_hasItems = true;
    m_lastToken = Token::Value;
}

void Writer::WriteNumber(std::string_view numberText) {
    if (!IsNumberText(numberText))
        throw ArgumentException("'" + std::string(numberText) + "' is not a valid JSON number.",
                                "numberText");
    BeforeValue();
    m_output += numberText;
    m_hasItems = true;
    m_lastToken = Token::Value;
}

void Writer::WriteBoolean(bool value) {
    BeforeValue();
    m_output += value ? "true" : "false";
    m_hasItems = true;
    m_lastToken = Token::Value;
}

void Writer::WriteBoolean(std::string_view propertyName, bool value) {
    WritePropertyName(propertyName);
    WriteBoolean(value);
}

void Writer::WriteNull() {
    BeforeValue();
    m_output += "null";
    m_hasItems = true;
    m_lastToken = Token::Value;
}

void Writer::WriteNull(std::string_view propertyName) {
    WritePropertyName(propertyName);
    WriteNull();
}

void Writer::WriteRawValue(std::string_view json, bool skipInputValidation) {
    if (!skipInputValidation) {
        ReaderOptions options;
        options.MaxDepth = ReaderOptions::MaxDepthLimit;
        (void)Parse(json, options);
    }
    BeforeValue();
    m_output += json;
    m_hasItems = true;
    m_lastToken = Token::Value;
}

void Writer::WriteValue(const Value& value) {
    if (value.ValueKind() == JsonValueKind::Undefined)
        ThrowInvalid("An Undefined JSON value cannot be written; it holds no value.");
    WriteDomValue(value);
}

void Writer::WriteDomValue(const Value& value) {
    switch (value.ValueKind()) {
    case JsonValueKind::Object:
        WriteStartObject();
        for (const Member& member : value.EnumerateObject()) {
            WritePropertyName(member.Name);
            WriteValue(member.Value);
        }
        WriteEndObject();
        break;
    case JsonValueKind::Array:
        WriteStartArray();
        for (const Value& item : value.EnumerateArray())
            WriteValue(item);
        WriteEndArray();
        break;
    case JsonValueKind::String:
        WriteString(value.GetString());
        break;
    case JsonValueKind::Number:
        // The DOM only ever holds checked number text.
        BeforeValue();
        m_output += value.GetNumberText();
        m_hasItems = true;
        m_lastToken = Token::Value;
        break;
    case JsonValueKind::True:
    case JsonValueKind::False:
        WriteBoolean(value.ValueKind() == JsonValueKind::True);
        break;
    default:
        WriteNull();
        break;
    }
}

std::string Serialize(const Value& value, const WriterOptions& options) {
    Writer writer(options);
    writer.WriteValue(value);
    return writer.TakeOutput();
}

} // namespace vt::json
