#pragma once

// An axis-aligned rectangle by its edges (left, top, right, bottom), as the toolkit's bounds are.

#include "Gfx/Point.h"
#include "Gfx/Size.h"

#include <algorithm>
#include <string>

namespace Vantrel::Gfx {

struct Rect {
    float Left = 0;
    float Top = 0;
    float Right = 0;
    float Bottom = 0;

    static constexpr Rect FromLTRB(float l, float t, float r, float b) { return {l, t, r, b}; }
    static constexpr Rect FromXYWH(float x, float y, float w, float h) { return {x, y, x + w, y + h}; }

    constexpr float Width() const { return Right - Left; }
    constexpr float Height() const { return Bottom - Top; }
    constexpr float CenterX() const { return (Left + Right) * 0.5f; }
    constexpr float CenterY() const { return (Top + Bottom) * 0.5f; }
    constexpr Gfx::Size Size() const { return {Width(), Height()}; }
    // Empty when it has no area; a NaN edge counts as empty.
    constexpr bool IsEmpty() const { return !(Left < Right) || !(Top < Bottom); }
    constexpr bool Contains(float x, float y) const {
        return x >= Left && x < Right && y >= Top && y < Bottom;
    }
    constexpr bool Contains(const Rect& r) const {
        return !r.IsEmpty() && r.Left >= Left && r.Top >= Top && r.Right <= Right && r.Bottom <= Bottom;
    }
    constexpr bool Intersects(const Rect& r) const {
        return Left < r.Right && r.Left < Right && Top < r.Bottom && r.Top < Bottom;
    }

    constexpr Rect Offset(float dx, float dy) const { return {Left + dx, Top + dy, Right + dx, Bottom + dy}; }
    constexpr Rect Inflate(float dx, float dy) const {
        return {Left - dx, Top - dy, Right + dx, Bottom + dy};
    }
    // The common part; an empty rectangle (all zero) when they do not meet.
    constexpr Rect Intersect(const Rect& r) const {
        Rect out{std::max(Left, r.Left), std::max(Top, r.Top), std::min(Right, r.Right),
                 std::min(Bottom, r.Bottom)};
        return out.IsEmpty() ? Rect{} : out;
    }
    // The smallest rectangle holding both; an empty operand is ignored.
    constexpr Rect Union(const Rect& r) const {
        if (r.IsEmpty()) return *this;
        if (IsEmpty()) return r;
        return {std::min(Left, r.Left), std::min(Top, r.Top), std::max(Right, r.Right),
                std::max(Bottom, r.Bottom)};
    }

    std::string ToString() const;
    friend constexpr bool operator==(const Rect&, const Rect&) = default;
};

} // namespace Vantrel::Gfx
