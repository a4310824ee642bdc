/*
 * A width and height pair, empty by default.
 */
#pragma once

namespace Vantrel::Gfx {

struct Size {
    float Width = 0;
    float Height = 0;

    // Negated so that a NaN side counts as empty.
    constexpr bool IsEmpty() const { return !(Width > 0) || !(Height > 0); }
    friend constexpr bool operator==(Size, Size) = default;
};

} // namespace Vantrel::Gfx
