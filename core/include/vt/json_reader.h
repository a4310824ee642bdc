#pragma once

// Reading JSON text into the DOM (vt/json.h). The reader is strict by default: RFC 8259 JSON, one value,
// valid UTF-8, at most 64 levels of nesting. Every failure is a vt::JsonException naming the reason,
// the path of the value being read and the 0-based line and byte position in that line where reading
// stopped; no input makes it crash or recurse.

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
    // Skip // and /* */ comments wherever white space may go.
    bool AllowComments = false;
    // Accept one comma after the last element of an array or the last member of an object.
    bool AllowTrailingCommas = false;

    static constexpr int32_t DefaultMaxDepth = 64;
    static constexpr int32_t MaxDepthLimit = 1000;
};

// Reads one JSON value; a leading UTF-8 byte order mark is skipped, anything after the value other
// than white space (or comments, when allowed) is an error.
Value Parse(std::string_view text, const ReaderOptions& options = {});

// The tokens of values as the parser reads them, for a caller that binds them to its own records
// without a tree between: a container's start and end, a member's name before its value, and each
// scalar whole (true, false or null as a Value of its kind; a string's text unescaped and a number's
// text as String and Number give them). A member's name stays valid until the next name is given, and
// a string's or a number's text for the call only; a handler that needs one longer keeps a copy.
class TokenHandler {
public:
    virtual ~TokenHandler() = default;
    virtual void StartObject() = 0;
    virtual void EndObject() = 0;
    virtual void StartArray() = 0;
    virtual void EndArray() = 0;
    virtual void Key(std::string_view name) = 0;
    virtual void Scalar(Value value) = 0;
    // A handler that binds texts straight to its own values takes them here, without a Value made of
    // each first; by default each is given to Scalar as a Value of its kind.
    virtual void String(std::string_view text) { Scalar(Value::String(std::string(text))); }
    virtual void Number(std::string_view text) { Scalar(Value::FromCheckedNumberText(std::string(text))); }
};

// Builds the tree of one value from its tokens: for the parts of a value a token handler does not bind
// itself. Empty (Undefined) until a whole value has been given.
class TokenTree final : public TokenHandler {
public:
    void StartObject() override;
    void EndObject() override;
    void StartArray() override;
    void EndArray() override;
    void Key(std::string_view name) override;
    void Scalar(Value value) override;
    // Whether a value has begun and not yet ended.
    bool Open() const noexcept { return !m_open.empty(); }
    // The finished value; the tree is empty again after.
    Value Take();

private:
    void Place(Value value);
    std::vector<Value> m_open;
    std::vector<std::string> m_keys;
    Value m_done;
};

// Takes the elements of one array of a document as they are read, so that the caller binds each one and
// lets it go rather than holding the tree of the whole array beside its results.
class ElementSink {
public:
    virtual ~ElementSink() = default;
    // The array begins (again, when its member is repeated).
    virtual void Begin() = 0;
    virtual void Element(Value element, int64_t index) = 0;
    // A sink that binds tokens itself answers its handler: the elements then reach it as tokens, one
    // element after the other, instead of through Element. An error of the text inside an element then
    // names the element ("$.value[3]") rather than the member in it.
    virtual TokenHandler* Tokens() { return nullptr; }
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
