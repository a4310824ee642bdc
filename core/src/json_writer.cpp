#include "vt/json_writer.h"

#include "vt/culture.h"
#include "vt/encoding.h"
#include "vt/exception.h"
#include "vt/format.h"
#include "vt/json_reader.h"

#include <algorithm>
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

// A window of writable bytes at the end of a string: room is reserved up front, bytes are written
// through a plain pointer, and the string is cut back to what was written when the window closes (also
// when writing throws). One bounds check covers a whole piece instead of one per byte.
class OutputWindow {
public:
    // `generous` lets the window grow into the string's whole capacity and double it, for long runs of
    // writes; otherwise each reservation adds exactly what it asks for.
    OutputWindow(std::string& output, bool generous) noexcept
        : m_output(output), m_generous(generous), m_cursor(output.data() + output.size()), m_end(m_cursor) {}
    OutputWindow(const OutputWindow&) = delete;
    OutputWindow& operator=(const OutputWindow&) = delete;
    ~OutputWindow() { m_output.resize(static_cast<size_t>(m_cursor - m_output.data())); }

    // A pointer with room for `count` bytes; hand it back through Advance.
    [[gnu::always_inline]] char* Reserve(size_t count) {
        if (static_cast<size_t>(m_end - m_cursor) < count) Grow(count);
        return m_cursor;
    }
    void Advance(char* to) noexcept { m_cursor = to; }

    [[gnu::always_inline]] void Put(char c) {
        *Reserve(1) = c;
        ++m_cursor;
    }
    [[gnu::always_inline]] void Put(const char* text, size_t size) {
        std::memcpy(Reserve(size), text, size);
        m_cursor += size;
    }
    [[gnu::always_inline]] void Put(std::string_view text) { Put(text.data(), text.size()); }

private:
    void Grow(size_t count) {
        const size_t used = static_cast<size_t>(m_cursor - m_output.data());
        size_t size = used + count;
        if (m_generous) size = std::max({size, m_output.capacity(), 2 * m_output.size(), size_t{256}});
        m_output.resize(size);
        m_cursor = m_output.data() + used;
        m_end = m_output.data() + m_output.size();
    }

    std::string& m_output;
    bool m_generous;
    char* m_cursor;
    char* m_end;
};

char* PutUnicodeEscape(char* out, uint32_t unit) noexcept {
    out[0] = '\\';
    out[1] = 'u';
    out[2] = HexDigits[(unit >> 12) & 0xF];
    out[3] = HexDigits[(unit >> 8) & 0xF];
    out[4] = HexDigits[(unit >> 4) & 0xF];
    out[5] = HexDigits[unit & 0xF];
    return out + 6;
}

char* PutAsciiEscape(char* out, unsigned char c, bool relaxed) noexcept {
    char shortForm = 0;
    switch (c) {
    case '\\':
        shortForm = '\\';
        break;
    case '\b':
        shortForm = 'b';
        break;
    case '\f':
        shortForm = 'f';
        break;
    case '\n':
        shortForm = 'n';
        break;
    case '\r':
        shortForm = 'r';
        break;
    case '\t':
        shortForm = 't';
        break;
    case '"':
        if (relaxed) shortForm = '"';
        break;
    default:
        break;
    }
    if (shortForm == 0) return PutUnicodeEscape(out, c);
    out[0] = '\\';
    out[1] = shortForm;
    return out + 2;
}

// Input is escaped in pieces of this many bytes, each with room reserved for its worst case: six bytes
// out per byte in, and twelve more for a four-byte sequence that starts at the piece's last byte.
constexpr size_t EscapePiece = 4096;

void PutEscaped(OutputWindow& out, std::string_view text, bool relaxed) {
    const auto& table = relaxed ? RelaxedTable : DefaultTable;
    const auto* bytes = reinterpret_cast<const unsigned char*>(text.data());
    const size_t size = text.size();
    size_t i = 0;
    while (i < size) {
        const size_t stop = std::min(size, i + EscapePiece);
        char* cursor = out.Reserve((stop - i) * 6 + 12);
        while (i < stop) {
            const size_t runStart = i;
            while (i + 4 <= stop && (table[bytes[i]] | table[bytes[i + 1]] | table[bytes[i + 2]] |
                                     table[bytes[i + 3]]) == 0)
                i += 4;
            while (i < stop && table[bytes[i]] == 0)
                ++i;
            std::memcpy(cursor, bytes + runStart, i - runStart);
            cursor += i - runStart;
            if (i == stop) break;
            if (table[bytes[i]] == 1) {
                cursor = PutAsciiEscape(cursor, bytes[i], relaxed);
                ++i;
                continue;
            }
            size_t next = i;
            const char32_t codePoint = encoding::DecodeUtf8(text, next);
            // A malformed sequence decodes as U+FFFD without being the three bytes that spell it.
            if (codePoint == ReplacementCharacter && text.substr(i, next - i) != "\xEF\xBF\xBD")
                throw ArgumentException("Cannot write invalid UTF-8 text.");
            if (relaxed && codePoint >= 0xA0) {
                // The relaxed encoder keeps non-ASCII text except the C1 controls.
                std::memcpy(cursor, bytes + i, next - i);
                cursor += next - i;
            } else if (codePoint >= 0x10000) {
                const uint32_t offset = codePoint - 0x10000;
                cursor = PutUnicodeEscape(cursor, 0xD800 + (offset >> 10));
                cursor = PutUnicodeEscape(cursor, 0xDC00 + (offset & 0x3FF));
            } else {
                cursor = PutUnicodeEscape(cursor, codePoint);
            }
            i = next;
        }
        out.Advance(cursor);
    }
}

constexpr std::string_view UndefinedMessage = "An Undefined JSON value cannot be written; it holds no value.";

std::string DepthMessage(size_t depth, int32_t maxDepth) {
    return "CurrentDepth (" + std::to_string(depth) + ") is equal to or larger than the maximum allowed depth of " +
           std::to_string(maxDepth) + ". Cannot write the next JSON object or array.";
}

// Writes a whole DOM value in one pass. A DOM is well formed by construction, so none of the streaming
// writer's per-token checks are needed, only the depth limit and the refusal of Undefined; the bytes
// are the ones the streaming writer produces token by token.
class DomWriter {
public:
    DomWriter(std::string& output, const WriterOptions& options)
        : m_out(output, true), m_options(options), m_relaxed(options.Encoder == JsonEncoder::Relaxed) {}

    // `depth` is the number of containers open around the value.
    void Write(const Value& value, size_t depth) {
        switch (value.ValueKind()) {
        case JsonValueKind::Object: {
            Open(depth);
            m_out.Put('{');
            const auto members = value.EnumerateObject();
            for (size_t index = 0; index < members.size(); ++index) {
                // Most of the time goes on waiting for each member's first read; ask for the next ones early.
                if (index + 2 < members.size()) {
                    __builtin_prefetch(&members[index + 2]);
                    __builtin_prefetch(reinterpret_cast<const char*>(&members[index + 2]) + 64);
                }
                if (index > 0) m_out.Put(',');
                if (m_options.Indented) NewLine(depth + 1);
                m_out.Put('"');
                PutEscaped(m_out, members[index].Name, m_relaxed);
                if (m_options.Indented)
                    m_out.Put("\": ", 3);
                else
                    m_out.Put("\":", 2);
                Write(members[index].Value, depth + 1);
            }
            if (!members.empty() && m_options.Indented) NewLine(depth);
            m_out.Put('}');
            break;
        }
        case JsonValueKind::Array: {
            Open(depth);
            m_out.Put('[');
            const auto items = value.EnumerateArray();
            for (size_t index = 0; index < items.size(); ++index) {
                if (index > 0) m_out.Put(',');
                if (m_options.Indented) NewLine(depth + 1);
                Write(items[index], depth + 1);
            }
            if (!items.empty() && m_options.Indented) NewLine(depth);
            m_out.Put(']');
            break;
        }
        case JsonValueKind::String:
            m_out.Put('"');
            PutEscaped(m_out, value.GetString(), m_relaxed);
            m_out.Put('"');
            break;
        case JsonValueKind::Number:
            // The DOM only ever holds checked number text.
            m_out.Put(value.GetNumberText());
            break;
        case JsonValueKind::True:
            m_out.Put("true", 4);
            break;
        case JsonValueKind::False:
            m_out.Put("false", 5);
            break;
        case JsonValueKind::Null:
            m_out.Put("null", 4);
            break;
        default:
            throw InvalidOperationException(std::string(UndefinedMessage));
        }
    }

private:
    void Open(size_t depth) const {
        if (static_cast<int64_t>(depth) >= m_options.MaxDepth)
            throw InvalidOperationException(DepthMessage(depth, m_options.MaxDepth));
    }
    void NewLine(size_t depth) {
        m_out.Put(m_options.NewLine);
        char* spaces = m_out.Reserve(depth * 2);
        std::memset(spaces, ' ', depth * 2);
        m_out.Advance(spaces + depth * 2);
    }

    OutputWindow m_out;
    const WriterOptions& m_options;
    bool m_relaxed;
};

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

Writer::Writer(WriterOptions options, std::string buffer) : m_options(std::move(options)), m_output(std::move(buffer)) {
    m_output.clear();
}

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
        ThrowInvalid(DepthMessage(m_containers.size(), m_options.MaxDepth));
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
    OutputWindow out(m_output, false);
    PutEscaped(out, text, m_options.Encoder == JsonEncoder::Relaxed);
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
    if (value.ValueKind() == JsonValueKind::Undefined) ThrowInvalid(std::string(UndefinedMessage));
    WriteDomValue(value);
}

void Writer::WriteDomValue(const Value& value) {
    const JsonValueKind kind = value.ValueKind();
    if (kind == JsonValueKind::Object || kind == JsonValueKind::Array)
        BeforeStart();
    else
        BeforeValue();
    {
        DomWriter dom(m_output, m_options);
        dom.Write(value, m_containers.size());
    }
    m_hasItems = true;
    m_lastToken = kind == JsonValueKind::Object  ? Token::EndObject
                  : kind == JsonValueKind::Array ? Token::EndArray
                                                 : Token::Value;
}

void Serialize(const Value& value, std::string& output, const WriterOptions& options) {
    Writer writer(options, std::move(output));
    try {
        writer.WriteValue(value);
    } catch (...) {
        output = writer.TakeOutput();
        output.clear();
        throw;
    }
    output = writer.TakeOutput();
}

namespace {

// The most memory a thread keeps for writing between calls (a reply of about a mebibyte, grown by
// doubling); a larger document's is given back.
constexpr size_t KeptOutputBytes = 2 * 1024 * 1024;

} // namespace

std::string Serialize(const Value& value, const WriterOptions& options) {
    // Written into memory this thread wrote into before, whose pages are made already and warm, then
    // copied once into a string of the text's own size: growing a fresh string by doubling made and
    // copied each page several times.
    thread_local std::string kept;
    Serialize(value, kept, options);
    std::string text(kept);
    if (kept.capacity() > KeptOutputBytes) kept = std::string();
    return text;
}

} // namespace vt::json
