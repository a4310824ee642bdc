#pragma once

// What the markup documents' readers share: the reader's own sentence for a value of the wrong kind,
// with the path of the value.

#include "vt/exception.h"

#include <optional>
#include <string>
#include <string_view>

namespace Vantrel::Markup::MarkupJson {

[[noreturn]] inline void ThrowWrongKind(std::string_view target, const std::string& path) {
    throw vt::JsonException("The JSON value could not be converted to " + std::string(target) + ".", path,
                            std::nullopt, std::nullopt);
}

} // namespace Vantrel::Markup::MarkupJson
