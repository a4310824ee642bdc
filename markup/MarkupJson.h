#pragma once

// What the markup documents' readers share: the reader's own sentence for a value of the wrong kind,
// with the path of the value.

#include "vt/exception.h"
#include "vt/json.h"
#include "vt/json_reader.h"

#include <optional>
#include <string>
#include <string_view>

namespace Vantrel::Markup::MarkupJson {

[[noreturn]] inline void ThrowWrongKind(std::string_view target, const std::string& path) {
    throw vt::JsonException("The JSON value could not be converted to " + std::string(target) + ".", path,
                            std::nullopt, std::nullopt);
}

// A whole document read within its depth and size bounds; the literal null is refused with the
// reader's sentence for that kind of document.
inline vt::json::Value ParseDocument(std::string_view text, int32_t maxDepth, size_t maxBytes,
                                     std::string_view notADocument) {
    vt::json::ReaderOptions options;
    options.MaxDepth = maxDepth;
    options.MaxBytes = maxBytes;
    vt::json::Value root = vt::json::Parse(text, options);
    if (root.IsNull()) throw vt::JsonException(std::string(notADocument));
    return root;
}

} // namespace Vantrel::Markup::MarkupJson
