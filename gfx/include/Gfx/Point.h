#pragma once

namespace Vantrel::Gfx {

// A position in canvas coordinates (logical pixels unless a transform says otherwise).
struct Point {
    float X = 0;
    float Y = 0;

    friend constexpr Point operator+(Point a, Point b) { return {a.X + b.X, a.Y + b.Y}; }
    friend constexpr Point operator-(Point a, Point b) { return {a.X - b.X, a.Y - b.Y}; }
    friend constexpr Point operator*(Point a, float s) { return {a.X * s, a.Y * s}; }
    friend constexpr bool operator==(Point, Point) = default;
};

} // namespace Vantrel::Gfx
