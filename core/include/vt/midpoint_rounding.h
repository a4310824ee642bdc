#pragma once

#include <cstdint>

namespace vt {

// How rounding treats the part being dropped. Only ToEven and AwayFromZero look at midpoints; the
// other three are directed roundings (the .NET MidpointRounding members and values).
enum class MidpointRounding : int32_t {
    ToEven = 0,
    AwayFromZero = 1,
    ToZero = 2,
    ToNegativeInfinity = 3,
    ToPositiveInfinity = 4,
};

} // namespace vt
