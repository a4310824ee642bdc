#include "vt/value.h"

#include "vt/exception.h"

namespace vt::detail {

namespace {
// Deep enough for any real chain of linked records, shallow enough to stay far from the stack's end.
constexpr int MaxNesting = 256;
thread_local int nestingDepth = 0;
} // namespace

NestingGuard::NestingGuard() {
    if (nestingDepth >= MaxNesting) {
        throw InvalidOperationException(
            fmt::format("The linked records are nested more than {} levels deep.", MaxNesting));
    }
    ++nestingDepth;
}

NestingGuard::~NestingGuard() {
    --nestingDepth;
}

std::string Utf16UnitText(char16_t unit) {
    // A lone surrogate has no UTF-8 form; it shows as the replacement character, as decoders do.
    char32_t code = (unit >= 0xD800 && unit <= 0xDFFF) ? char32_t{0xFFFD} : char32_t{unit};
    std::string text;
    if (code < 0x80) {
        text += static_cast<char>(code);
    } else if (code < 0x800) {
        text += static_cast<char>(0xC0 | (code >> 6));
        text += static_cast<char>(0x80 | (code & 0x3F));
    } else {
        text += static_cast<char>(0xE0 | (code >> 12));
        text += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
        text += static_cast<char>(0x80 | (code & 0x3F));
    }
    return text;
}

} // namespace vt::detail
