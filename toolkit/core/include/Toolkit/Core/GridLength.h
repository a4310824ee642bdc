#pragma once

// One row height or column width of a grid: fixed pixels, a share of the remaining room (star), or
// the largest request among the track's children (auto), each kept between a minimum and a maximum.

#include "vt/enum.h"
#include "vt/record.h"

#include <cstdint>
#include <limits>

namespace Vantrel {

VT_DEFINE_ENUM(GridUnitType, int32_t, "Vantrel.GridUnitType", (Pixel, Star, Auto))

struct GridLength {
    float Value = 0;
    GridUnitType Type = GridUnitType::Pixel;
    float Min = 0;
    float Max = std::numeric_limits<float>::max();

    static GridLength Pixel(float value) { return {value, GridUnitType::Pixel}; }
    static GridLength Star(float weight = 1) { return {weight, GridUnitType::Star}; }
    static GridLength Auto() { return {0, GridUnitType::Auto}; }

    GridLength WithMin(float min) const {
        auto copy = *this;
        copy.Min = min;
        return copy;
    }
    GridLength WithMax(float max) const {
        auto copy = *this;
        copy.Max = max;
        return copy;
    }
};
VT_RECORD(GridLength, "Vantrel.GridLength", (Value, Type, Min, Max), ())

} // namespace Vantrel
