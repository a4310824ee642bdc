#pragma once

// A coloured range of a text by absolute offsets in UTF-16 code units: highlighter output,
// underlines and background highlights are lists of it.

#include "Gfx/Color.h"

#include <cstddef>
#include <cstdint>
#include <ostream>
#include <string>
#include "vt/type_name.h"

namespace Vantrel {

struct TextSpan {
    int32_t Start = 0;
    int32_t Length = 0;
    Gfx::Color Color;

    friend bool operator==(const TextSpan&, const TextSpan&) = default;
    std::size_t GetHashCode() const;
    // "TextSpan { Start = 2, Length = 3, Color = #ff3574f0 }"
    std::string ToString() const;
};

std::ostream& operator<<(std::ostream& stream, const TextSpan& span);

} // namespace Vantrel

VT_TYPE_NAME(Vantrel::TextSpan)
