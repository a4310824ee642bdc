#pragma once

// Reading JSON text into the DOM (vt/json.h). The reader is strict by default: RFC 8259 JSON, one value,
// valid UTF-8, at most 64 levels of nesting. Every failure is a vt::JsonException naming the reason,
// the path of the value being read and the 0-based line and byte position in that line where reading
// stopped; no input makes it crash or recurse.

#include "vt/exception.h"
#include "vt/json.h"

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace vt::json {

struct ReaderOptions {
    // The highest depth that opens are allowed to reach: 64 nested arrays read, 65 fail. Zero means the
    // default. Above MaxDepthLimit the options are refused (ArgumentOutOfRangeException): a tree that
    // deep could not be copied, compared or destroyed without exhausting the stack.
    int32_t MaxDepth = 64;
    // Input longer than this many bytes is refused before reading; 0 means no limit.
    size_t MaxBytes = 0;
    // The memory the tree read may take, weighed as it is built (each value and member name with its
    // room on the reader's stacks, and the text of each string, number and name beyond what a value
    // holds in place); past it reading stops with ValuesPastBudget. 0 means no limit. A value costs
    // some forty bytes however short its text, so a text of many small values ("[0,0,0,...]") builds a
    // tree many times its own size.
    size_t MaxValueBytes = 0;
    // Skip // and /* */ comments wherever white space may go.
    bool AllowComments = false;
    // Accept one comma after the last element of an array or the last member of an object.
    bool AllowTrailingCommas = false;

    static constexpr int32_t DefaultMaxDepth = 64;
    static constexpr int32_t MaxDepthLimit = 1000;
};

// What reading throws when the tree would take more than ReaderOptions::MaxValueBytes.
class ValuesPastBudget : public JsonException {
public:
    using JsonException::JsonException;
};

// Reads one JSON value; a leading UTF-8 byte order mark is skipped, anything after the value other
// than white space (or comments, when allowed) is an error.
Value Parse(std::string_view text, const ReaderOptions& options = {});

// Binds the elements of a streamed array that are objects member by member as the parser reads them,
// with no tree of the element between: the parser matches each member's name against the binder's
// names itself and hands over each named member's value, a string's or a number's text as it stands
// (unescaped, valid for the call only), any other value as the tree it reads into. An element that is
// not an object still goes to the sink's Element whole, in its place.
class RecordBinder {
public:
    struct Members {
        // The members' names on the wire; a name is compared exactly first, then without regard to
        // case when `IgnoreCase` is set.
        std::span<const std::string> Names;
        bool IgnoreCase = false;
        // A member named twice in one element goes to Repeated (else its last value is bound over).
        bool RepeatsMatter = false;
        // Optional, one for each name: reads a string's or a number's text straight into the member of
        // the record BeginRecord gave, with `Context`, and says whether it did; where it did not (or
        // there is none), the text goes to Text.
        using TextReader = bool (*)(void* record, JsonValueKind kind, std::string_view text, const void* context);
        std::span<const TextReader> Readers;
        const void* Context = nullptr;
    };
    virtual ~RecordBinder() = default;
    // Asked once each time the array begins; the names must stay valid until it ends.
    virtual Members Names() = 0;
    // The element at `index` is an object: a record begins, and ends with its object. The record the
    // readers bind into, or null where they are not to (Text then takes every text).
    virtual void* BeginRecord(int64_t index) = 0;
    virtual void EndRecord() = 0;
    // A name that is none of the members (its value is checked and let go), or a member named again.
    virtual void Unknown(std::string_view name) = 0;
    virtual void Repeated(int member, std::string_view name) = 0;
    // The value of member `member` (an index into Names), `name` as the text spells it: a string's
    // (`kind` String) or a number's text, or any other value whole (true, false, null, a container).
    virtual void Text(int member, std::string_view name, JsonValueKind kind, std::string_view text) = 0;
    virtual void Whole(int member, std::string_view name, Value value) = 0;
};

// Takes the elements of one array of a document as they are read, so that the caller binds each one and
// lets it go rather than holding the tree of the whole array beside its results.
class ElementSink {
public:
    virtual ~ElementSink() = default;
    // The array begins (again, when its member is repeated).
    virtual void Begin() = 0;
    virtual void Element(Value element, int64_t index) = 0;
    // A sink that binds records member by member answers its binder: the elements that are objects
    // then reach the binder instead of Element.
    virtual RecordBinder* Records() { return nullptr; }
};

// What to keep of a large document of which the caller wants only a part (a reply whose list runs to
// many megabytes, or whose unwanted parts do): the tree of every value costs some forty bytes a value,
// many times the text of small ones.
struct PartialRead {
    // The top-level object's members to keep; the others are checked and read as null. A top-level
    // value that is not an object is checked and read empty (of its kind).
    std::span<const std::string_view> Kept;
    // Under a kept member other than `Streamed`, arrays and objects more than this many levels below the
    // member's value (itself at level 1) are checked and read empty (of their kind).
    int32_t KeptDepth = 1;
    // A kept member whose value is kept whole; when it is an array and `Sink` is set, its elements go to
    // the sink one by one as they are read, and it reads as an empty array.
    std::string_view Streamed;
    ElementSink* Sink = nullptr;
};

// As Parse, keeping only what `partial` asks for. What the sink throws stops reading and propagates.
Value Parse(std::string_view text, const ReaderOptions& options, const PartialRead& partial);

} // namespace vt::json
