#pragma once

// SVG path data ("M3 10C3 9.7 ... Z") read into a Path.

#include "Gfx/Path.h"

#include <cstddef>
#include <string_view>

namespace Vantrel::Gfx {

class PathData {
public:
    // Longer data is refused before it is read.
    static constexpr std::size_t MaxLength = 1u << 20;

    // Reads the commands M L H V C S Q T A Z in either case (lower case is relative), with repeated
    // coordinate groups and the implicit line-to after a move. Bad data is a vt::FormatException
    // whose message names the problem and its offset in the text.
    static Path Parse(std::string_view data);
};

} // namespace Vantrel::Gfx
