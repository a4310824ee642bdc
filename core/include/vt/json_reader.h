#pragma once

// Reading JSON text into the DOM (vt/json.h). The reader is strict by default: RFC 8259 JSON, one value,
// valid UTF-8, at most 64 levels of nesting. Every failure is a vt::JsonException naming the reason,
// the path of the value being read and the 0-based line and byte position in that line where reading
// stopped; no input makes it crash or recurse.

#include "vt/json.h"

#include <cstddef>
#include <cstdint>
#include <string_view>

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

} // namespace vt::json
