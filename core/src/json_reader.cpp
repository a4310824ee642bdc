#include "vt/json_reader.h"

#include "vt/exception.h"
#include "vt/json_value_bind.h"

#include <boost/json/basic_parser_impl.hpp>

#include <algorithm>
#include <exception>
#include <functional>
#include <iterator>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

namespace vt::json {

namespace {

using boost::json::error_code;
using boost::json::string_view;

// What an object was waiting for when reading stopped, for the error's wording.
enum class Expected { Value, PropertyName, Colon };

// Builds the DOM bottom-up: finished values wait on one stack and are moved into their container, sized
// exactly, when it closes, so no container ever grows by reallocation.
class DomBuilder {
public:
    static constexpr std::size_t max_array_size = static_cast<std::size_t>(-1);
    static constexpr std::size_t max_object_size = static_cast<std::size_t>(-1);
    static constexpr std::size_t max_string_size = static_cast<std::size_t>(-1);
    static constexpr std::size_t max_key_size = static_cast<std::size_t>(-1);

    struct Frame {
        bool isObject;
        size_t valueStart;
        size_t keyStart;
        // An array whose elements go to the sink as they are read, and how many have gone.
        bool streamed = false;
        int64_t handedOver = 0;
        // An element of the streamed array that the sink's binder takes member by member.
        bool record = false;
    };

    DomBuilder() {
        // The stacks of the last parse on this thread, with their room, when it left them; a parse
        // inside a parse (a handler that reads JSON itself) finds none and makes its own.
        Spare& spare = SpareStacks();
        m_values.swap(spare.values);
        m_keys.swap(spare.keys);
        m_frames.swap(spare.frames);
        m_values.reserve(64);
        m_keys.reserve(32);
        m_frames.reserve(16);
    }

    ~DomBuilder() {
        // Kept for the next parse unless a large document made them large.
        m_values.clear();
        m_keys.clear();
        m_frames.clear();
        if (m_values.capacity() > KeptRoom || m_keys.capacity() > KeptRoom || m_frames.capacity() > KeptRoom)
            return;
        Spare& spare = SpareStacks();
        m_values.swap(spare.values);
        m_keys.swap(spare.keys);
        m_frames.swap(spare.frames);
    }

    DomBuilder(const DomBuilder&) = delete;
    DomBuilder& operator=(const DomBuilder&) = delete;

    void Keep(const PartialRead& partial) { m_partial = &partial; }
    // The memory the tree may take (0: no bound).
    void Budget(size_t bytes) { m_budget = bytes; }
    // Whether reading stopped because the tree would take more than its budget.
    bool PastBudget() const { return m_pastBudget; }
    // The text being parsed: a name read whole from it is handed on as it stands there.
    void Reading(std::string_view text) { m_source = text; }
    // What the sink threw, to be thrown again once the parser has stopped.
    std::exception_ptr Failure() const { return m_failure; }

    bool on_document_begin(error_code&) { return true; }
    bool on_document_end(error_code&) { return true; }

    bool on_array_begin(error_code& error) {
        if (!Opening(false)) return true;
        // The value of a name that is none of the record's members is only checked.
        if (InRecord() && m_field < 0) {
            Skip(Value::Null());
            return true;
        }
        const bool streamed = m_partial && m_partial->Sink && m_frames.size() == 1 && m_frames[0].isObject &&
                              m_member == Kind::Streamed;
        m_frames.push_back(Frame{false, m_values.size(), m_keys.size(), streamed});
        if (streamed && !Handing([&] {
                m_partial->Sink->Begin();
                m_records = m_partial->Sink->Records();
                if (m_records) m_names = m_records->Names();
            })) {
            error = boost::json::error::exception;
            return false;
        }
        return true;
    }

    bool on_array_end(std::size_t, error_code& error) {
        if (m_skipping > 0) return Closing(error);
        // The streamed array itself closes: its elements have all gone to the sink.
        if (m_frames.back().streamed) m_records = nullptr;
        Frame frame = m_frames.back();
        m_frames.pop_back();
        auto first = m_values.begin() + static_cast<std::ptrdiff_t>(frame.valueStart);
        std::vector<Value> items(std::make_move_iterator(first), std::make_move_iterator(m_values.end()));
        m_values.erase(first, m_values.end());
        return Push(Value::FromElements(std::move(items)), error);
    }

    bool on_object_begin(error_code& error) {
        if (!Opening(true)) return true;
        if (m_records && m_frames.back().streamed) return BeginRecord(error);
        // The value of a name that is none of the record's members is only checked.
        if (InRecord() && m_field < 0) {
            Skip(Value::Null());
            return true;
        }
        m_frames.push_back(Frame{true, m_values.size(), m_keys.size()});
        return true;
    }

    bool on_object_end(std::size_t count, error_code& error) {
        if (m_skipping > 0) return Closing(error);
        if (m_frames.back().record) {
            m_frames.pop_back();
            ++m_frames.back().handedOver;
            return Binding(error, [&] { m_records->EndRecord(); });
        }
        Frame frame = m_frames.back();
        m_frames.pop_back();
        std::vector<Member> members;
        members.reserve(count);
        for (size_t i = 0; i < count; ++i)
            members.push_back(
                Member{std::move(m_keys[frame.keyStart + i]), std::move(m_values[frame.valueStart + i])});
        m_values.erase(m_values.begin() + static_cast<std::ptrdiff_t>(frame.valueStart), m_values.end());
        m_keys.erase(m_keys.begin() + static_cast<std::ptrdiff_t>(frame.keyStart), m_keys.end());
        return Push(Value::FromMembers(std::move(members)), error);
    }

    bool on_string_part(string_view part, std::size_t, error_code&) {
        m_text.append(part.data(), part.size());
        return true;
    }

    bool on_string(string_view last, std::size_t, error_code& error) {
        if (InRecord()) return FieldText(last, error, JsonValueKind::String);
        auto text = TakeText(last);
        return !Scalar(error) || Push(Value::String(std::move(text)), error);
    }

    bool on_key_part(string_view part, std::size_t, error_code&) {
        m_text.append(part.data(), part.size());
        return true;
    }

    bool on_key(string_view last, std::size_t, error_code& error) {
        if (InRecord()) return FieldName(last, error);
        auto key = TakeText(last);
        if (m_skipping > 0) return true;
        if (m_partial && m_frames.size() == 1) {
            const auto& kept = m_partial->Kept;
            m_member = key == m_partial->Streamed                               ? Kind::Streamed
                       : std::find(kept.begin(), kept.end(), key) != kept.end() ? Kind::Kept
                                                                                : Kind::Dropped;
        }
        if (!Weigh(2 * sizeof(std::string) + OutOfPlace(key), error)) return false;
        m_keys.push_back(std::move(key));
        return true;
    }

    bool on_number_part(string_view part, error_code&) {
        m_text.append(part.data(), part.size());
        return true;
    }

    bool on_int64(int64_t, string_view last, error_code& error) { return PushNumber(last, error); }
    bool on_uint64(uint64_t, string_view last, error_code& error) { return PushNumber(last, error); }
    bool on_double(double, string_view last, error_code& error) { return PushNumber(last, error); }

    bool on_bool(bool value, error_code& error) {
        return !Scalar(error) || Push(Value::Bool(value), error);
    }

    bool on_null(error_code& error) {
        return !Scalar(error) || Push(Value::Null(), error);
    }

    bool on_comment_part(string_view, error_code&) { return true; }
    bool on_comment(string_view, error_code&) { return true; }

    Value TakeResult() { return std::move(m_values.back()); }

    // Where reading is, as .NET writes paths: $.name, $['odd name'], $[3].
    std::string Path() const {
        std::string path = "$";
        for (size_t k = 0; k < m_frames.size(); ++k) {
            const Frame& frame = m_frames[k];
            bool inner = k + 1 < m_frames.size();
            if (frame.record) {
                if (m_fieldNamed) AppendName(path, m_fieldName);
            } else if (frame.isObject) {
                size_t keyEnd = inner ? m_frames[k + 1].keyStart : m_keys.size();
                if (keyEnd > frame.keyStart) AppendName(path, m_keys[keyEnd - 1]);
            } else {
                size_t valueEnd = inner ? m_frames[k + 1].valueStart : m_values.size();
                path += '[';
                path += std::to_string(static_cast<int64_t>(valueEnd - frame.valueStart) + frame.handedOver);
                path += ']';
            }
        }
        return path;
    }

    // Inside an object: a name whose value has not been read yet means a ':' or a value is due; no such
    // name means a property name is (after '{' or ',').
    Expected WhatIsExpected(int previous) const {
        if (m_frames.empty() || !m_frames.back().isObject) return Expected::Value;
        const Frame& frame = m_frames.back();
        bool namePending = frame.record ? m_fieldPending
                                        : m_keys.size() - frame.keyStart > m_values.size() - frame.valueStart;
        if (namePending) return previous == ':' ? Expected::Value : Expected::Colon;
        return previous == '{' || previous == ',' ? Expected::PropertyName : Expected::Value;
    }

private:
    struct Spare {
        std::vector<Value> values;
        std::vector<std::string> keys;
        std::vector<Frame> frames;
    };
    static constexpr size_t KeptRoom = 1024;
    static Spare& SpareStacks() {
        thread_local Spare spare;
        return spare;
    }

    bool InSource(string_view text) const {
        const std::less_equal<const char*> notAfter;
        return notAfter(m_source.data(), text.data()) &&
               notAfter(text.data() + text.size(), m_source.data() + m_source.size());
    }

    std::string TakeText(string_view last) {
        if (m_text.empty()) return std::string(last.data(), last.size());
        m_text.append(last.data(), last.size());
        std::string text = std::move(m_text);
        m_text.clear();
        return text;
    }

    bool PushNumber(string_view last, error_code& error) {
        if (InRecord()) return FieldText(last, error, JsonValueKind::Number);
        auto text = TakeText(last);
        return !Scalar(error) || Push(Value::FromCheckedNumberText(std::move(text)), error);
    }

    // Reading the members of a record the sink's binder takes: its object is the innermost open, and
    // no container that is only checked is open inside it.
    bool InRecord() const { return m_records && m_skipping == 0 && m_frames.back().record; }

    bool BeginRecord(error_code& error) {
        const int64_t index = m_frames.back().handedOver;
        m_frames.push_back(Frame{true, m_values.size(), m_keys.size(), false, 0, true});
        m_field = -1;
        m_fieldNamed = false;
        m_fieldPending = false;
        if (m_names.RepeatsMatter) {
            m_seenFew = 0;
            if (m_names.Names.size() > 64) m_seen.assign(m_names.Names.size(), false);
        }
        return Binding(error, [&] { m_record = m_records->BeginRecord(index); });
    }

    // A member's name is matched here: the name after the last one found is compared first, since
    // members mostly come in their declared order. It stays valid until the next name, as the binder is
    // told: one that stands whole in the text is handed on from there; one the parser unescaped into a
    // buffer of its own, or gave in parts, is kept here.
    bool FieldName(string_view last, error_code& error) {
        if (m_text.empty() && InSource(last)) {
            m_fieldName = {last.data(), last.size()};
        } else {
            m_fieldKey = TakeText(last);
            m_fieldName = m_fieldKey;
        }
        m_fieldNamed = true;
        m_fieldPending = true;
        const auto& names = m_names.Names;
        const size_t next = static_cast<size_t>(m_field + 1);
        if (next < names.size() && names[next] == m_fieldName)
            m_field = static_cast<int>(next);
        else
            m_field = detail::FindMember(names, m_fieldName, m_names.IgnoreCase);
        if (m_field < 0) {
            // The next name is looked for from the first member again.
            return Binding(error, [&] { m_records->Unknown(m_fieldName); });
        }
        if (m_names.RepeatsMatter && Seen(static_cast<size_t>(m_field)))
            return Binding(error, [&] { m_records->Repeated(m_field, m_fieldName); });
        return true;
    }

    // A member's string or number goes to the binder as it stands: from the parser's own buffer when it
    // came whole, from the parts gathered here when it came in parts, copied nowhere.
    [[gnu::always_inline]] bool FieldText(string_view last, error_code& error, JsonValueKind kind) {
        m_fieldPending = false;
        if (m_field < 0) {
            m_text.clear();
            return true;
        }
        if (m_text.empty()) return GiveText(error, kind, {last.data(), last.size()});
        m_text.append(last.data(), last.size());
        const bool handed = GiveText(error, kind, m_text);
        m_text.clear();
        return handed;
    }

    // Read by the member's own reader where it has one that takes the text, else given to Text.
    bool GiveText(error_code& error, JsonValueKind kind, std::string_view text) {
        const auto member = static_cast<size_t>(m_field);
        if (m_record && member < m_names.Readers.size() && m_names.Readers[member] &&
            Handing([&] { return m_names.Readers[member](m_record, kind, text, m_names.Context); }))
            return true;
        if (m_failure) {
            error = boost::json::error::exception;
            return false;
        }
        return Binding(error, [&] { m_records->Text(m_field, m_fieldName, kind, text); });
    }

    // Whether the record's member was named before; it is now.
    bool Seen(size_t member) {
        if (m_names.Names.size() <= 64) {
            const uint64_t bit = uint64_t{1} << member;
            const bool seen = (m_seenFew & bit) != 0;
            m_seenFew |= bit;
            return seen;
        }
        const bool seen = m_seen[member];
        m_seen[member] = true;
        return seen;
    }

    template <class Work> bool Binding(error_code& error, Work&& work) {
        if (Handing(work)) return true;
        error = boost::json::error::exception;
        return false;
    }

    enum class Kind { Kept, Streamed, Dropped };

    // Whether a container opening now is kept; one that is not is only counted until it closes.
    bool Opening(bool isObject) {
        if (m_skipping > 0) {
            ++m_skipping;
            return false;
        }
        if (!m_partial) return true;
        const size_t level = m_frames.size();
        if (level == 0) {
            if (isObject) return true;
            return Skip(Value::Array());
        }
        if (m_member == Kind::Dropped && level == 1) return Skip(Value::Null());
        if (m_member == Kind::Kept && level > static_cast<size_t>(std::max(m_partial->KeptDepth, 0)))
            return Skip(isObject ? Value::Object() : Value::Array());
        return true;
    }

    bool Skip(Value placeholder) {
        m_skipping = 1;
        m_placeholder = std::move(placeholder);
        return false;
    }

    // A container that was not kept closes; the outermost one reads as its placeholder.
    bool Closing(error_code& error) {
        if (--m_skipping > 0) return true;
        return Push(std::move(m_placeholder), error);
    }

    // Whether a scalar read now is kept as it is (false: it is dropped, or read as null in its place).
    bool Scalar(error_code& error) {
        if (m_skipping > 0) return false;
        if (m_partial && m_frames.size() == 1 && m_frames[0].isObject && m_member == Kind::Dropped) {
            Push(Value::Null(), error);
            return false;
        }
        return true;
    }

    // A value read whole goes into its container, or to the sink when its array is streamed.
    bool Push(Value value, error_code& error) {
        if (m_records && m_frames.back().record) {
            // A member's value other than a string or a number, or the placeholder of one let go.
            m_fieldPending = false;
            if (m_field < 0) return true;
            return Binding(error, [&] { m_records->Whole(m_field, m_fieldName, std::move(value)); });
        }
        if (!m_frames.empty() && m_frames.back().streamed) {
            Frame& frame = m_frames.back();
            if (!Handing([&] { m_partial->Sink->Element(std::move(value), frame.handedOver); })) {
                error = boost::json::error::exception;
                return false;
            }
            ++frame.handedOver;
            return true;
        }
        const auto kind = value.ValueKind();
        const size_t text =
            kind == JsonValueKind::String ? OutOfPlace(value.GetString())
            : kind == JsonValueKind::Number ? OutOfPlace(value.GetNumberText())
                                            : 0;
        // Held on the stack until its container closes, then in the container.
        if (!Weigh(2 * sizeof(Value) + text, error)) return false;
        m_values.push_back(std::move(value));
        return true;
    }

    // The bytes a text takes beside the string that holds it (none while it fits in place).
    static size_t OutOfPlace(const std::string& text) {
        return text.size() < 16 ? 0 : text.size() + 1;
    }

    // Counts what one more piece of the tree takes; false (and reading stops) past the budget.
    bool Weigh(size_t bytes, error_code& error) {
        m_weight += bytes;
        if (m_budget == 0 || m_weight <= m_budget) return true;
        m_pastBudget = true;
        error = boost::json::error::exception;
        return false;
    }

    // Whether the work was done (and, where it answers, what it answered); what it throws is kept.
    template <class Work> bool Handing(Work&& work) {
        try {
            if constexpr (std::is_same_v<decltype(work()), bool>)
                return work();
            else
                work();
            return true;
        } catch (...) {
            m_failure = std::current_exception();
            return false;
        }
    }

    static void AppendName(std::string& path, std::string_view name) {
        if (name.find_first_of(".' /\"[]()\t\n\r\f\b\\") == std::string::npos &&
            name.find("\xC2\x85") == std::string::npos && name.find("\xE2\x80\xA8") == std::string::npos &&
            name.find("\xE2\x80\xA9") == std::string::npos) {
            path += '.';
            path += name;
            return;
        }
        path += "['";
        for (char c : name) {
            if (c == '\'') path += '\\';
            path += c;
        }
        path += "']";
    }

    std::vector<Value> m_values;
    std::vector<std::string> m_keys;
    std::vector<Frame> m_frames;
    std::string m_text;
    // The text being parsed.
    std::string_view m_source;
    const PartialRead* m_partial = nullptr;
    size_t m_budget = 0;
    size_t m_weight = 0;
    bool m_pastBudget = false;
    Kind m_member = Kind::Kept;
    // How many containers deep reading is in one that is not kept, and what that one reads as.
    int m_skipping = 0;
    Value m_placeholder;
    std::exception_ptr m_failure;
    // While the streamed array's sink binds records: its binder and their members' names; in a record,
    // the member being read (-1: none of them), its name as the text spells it (kept in m_fieldKey
    // when it does not stand whole there), whether a name has been read and its value is still due,
    // and the members named so far when a repeat matters.
    RecordBinder* m_records = nullptr;
    RecordBinder::Members m_names;
    void* m_record = nullptr;
    int m_field = -1;
    std::string_view m_fieldName;
    std::string m_fieldKey;
    bool m_fieldNamed = false;
    bool m_fieldPending = false;
    uint64_t m_seenFew = 0;
    std::vector<bool> m_seen;
};

struct Position {
    int64_t line = 0;
    int64_t byteInLine = 0;
};

Position PositionOf(std::string_view text, size_t offset) {
    Position position;
    size_t lineStart = 0;
    for (size_t i = 0; i < offset && i < text.size(); ++i) {
        if (text[i] == '\n') {
            ++position.line;
            lineStart = i + 1;
        }
    }
    position.byteInLine = static_cast<int64_t>(offset - lineStart);
    return position;
}

std::string Quoted(unsigned char c) {
    if (c >= 0x20 && c < 0x7F) return std::string("'") + static_cast<char>(c) + "'";
    static constexpr char hex[] = "0123456789ABCDEF";
    return std::string("'0x") + hex[c >> 4] + hex[c & 0xF] + "'";
}

// The byte before `offset` that is not white space (comments are not skipped; good enough for the
// trailing comma diagnosis, which only needs to see the comma itself).
int PreviousSignificant(std::string_view text, size_t offset) {
    while (offset > 0) {
        char c = text[--offset];
        if (c != ' ' && c != '\t' && c != '\r' && c != '\n') return static_cast<unsigned char>(c);
    }
    return -1;
}

std::string ReasonFor(const error_code& error, std::string_view text, size_t offset,
                      const ReaderOptions& options, int32_t maxDepth, Expected expected) {
    namespace bj = boost::json;
    bool atEnd = offset >= text.size();
    unsigned char c = atEnd ? 0 : static_cast<unsigned char>(text[offset]);
    if (error == bj::error::too_deep)
        return "The maximum configured depth of " + std::to_string(maxDepth) + " has been exceeded.";
    if (error == bj::error::extra_data)
        return Quoted(c) + " is invalid after a single JSON value. Expected end of data.";
    if (error == bj::error::incomplete) {
        if (text.find_first_not_of(" \t\r\n") == std::string_view::npos)
            return "The input does not contain any JSON tokens. Expected the input to start with a valid "
                   "JSON "
                   "token.";
        return "Expected depth to be zero at the end of the JSON payload, or a value to be complete. The "
               "input "
               "ends too early.";
    }
    if (error == bj::error::exponent_overflow) return "The number's exponent is too large to be read.";
    if (error == bj::error::illegal_leading_surrogate || error == bj::error::illegal_trailing_surrogate ||
        error == bj::error::expected_utf16_escape)
        return "The JSON string contains a \\u escape of an unpaired surrogate, which is not valid text.";
    if (error == bj::error::expected_hex_digit)
        return Quoted(c) + " is not a hex digit following '\\u' within a JSON string.";
    if (c >= 0x80) return "The JSON text contains invalid UTF-8 at this position.";
    if (c < 0x20 && !atEnd)
        return Quoted(c) + " is invalid within a JSON string. The string should be correctly escaped.";
    if ((c == ']' || c == '}') && PreviousSignificant(text, offset) == ',' && !options.AllowTrailingCommas)
        return std::string("The JSON ") + (c == ']' ? "array" : "object") +
               " contains a trailing comma at the end which is not supported in this mode. Change the reader "
               "options.";
    if (c == '/' && !options.AllowComments)
        return "'/' is invalid here: comments are not allowed in this mode. Change the reader options.";
    int previous = PreviousSignificant(text, offset);
    switch (expected) {
    case Expected::Colon:
        return Quoted(c) + " is invalid after a property name. Expected a ':'.";
    case Expected::PropertyName:
        return Quoted(c) + " is an invalid start of a property name. Expected a '\"'.";
    case Expected::Value:
        break;
    }
    if (previous == -1 || previous == ':' || previous == '[' || previous == ',')
        return Quoted(c) + " is an invalid start of a value.";
    return Quoted(c) + " is invalid after a value. Expected either ',', '}', or ']'.";
}

} // namespace

namespace {

Value ParseWith(std::string_view text, const ReaderOptions& options, const PartialRead* partial) {
    if (options.MaxDepth < 0 || options.MaxDepth > ReaderOptions::MaxDepthLimit)
        throw ArgumentOutOfRangeException("MaxDepth", std::to_string(options.MaxDepth),
                                          "The maximum depth must be between 0 and " +
                                              std::to_string(ReaderOptions::MaxDepthLimit) + ".");
    int32_t maxDepth = options.MaxDepth == 0 ? ReaderOptions::DefaultMaxDepth : options.MaxDepth;
    if (options.MaxBytes != 0 && text.size() > options.MaxBytes)
        throw JsonException(
            "The input exceeds the maximum of " + std::to_string(options.MaxBytes) + " bytes.", "$", 0, 0);
    if (text.size() >= 3 && text.compare(0, 3, "\xEF\xBB\xBF") == 0) text.remove_prefix(3);

    boost::json::parse_options parseOptions;
    parseOptions.max_depth = static_cast<std::size_t>(maxDepth);
    parseOptions.allow_comments = options.AllowComments;
    parseOptions.allow_trailing_commas = options.AllowTrailingCommas;
    parseOptions.allow_invalid_utf8 = false;

    boost::json::basic_parser<DomBuilder> parser(parseOptions);
    if (partial) parser.handler().Keep(*partial);
    parser.handler().Budget(options.MaxValueBytes);
    parser.handler().Reading(text);
    error_code error;
    size_t consumed = parser.write_some(false, text.data(), text.size(), error);
    if (auto failure = parser.handler().Failure()) std::rethrow_exception(failure);
    if (parser.handler().PastBudget()) {
        const Position position = PositionOf(text, std::min(consumed, text.size()));
        throw ValuesPastBudget("The JSON text holds more values than the " + std::to_string(options.MaxValueBytes >> 20) +
                                   " MiB the reader builds of it.",
                               parser.handler().Path(), position.line, position.byteInLine);
    }
    // The parser stops after the value; anything it left unread is not white space or a comment.
    if (!error && consumed < text.size()) error = boost::json::error::extra_data;
    if (error) {
        size_t offset = consumed < text.size() ? consumed : text.size();
        Position position = PositionOf(text, offset);
        Expected expected = parser.handler().WhatIsExpected(PreviousSignificant(text, offset));
        throw JsonException(ReasonFor(error, text, offset, options, maxDepth, expected),
                            parser.handler().Path(), position.line, position.byteInLine);
    }
    return parser.handler().TakeResult();
}

} // namespace

Value Parse(std::string_view text, const ReaderOptions& options) {
    return ParseWith(text, options, nullptr);
}

Value Parse(std::string_view text, const ReaderOptions& options, const PartialRead& partial) {
    return ParseWith(text, options, &partial);
}

} // namespace vt::json
