#pragma once

// A 2-D affine transform. Points map as
//   x' = ScaleX·x + SkewX·y + TransX,   y' = SkewY·x + ScaleY·y + TransY.

#include "Gfx/Point.h"
#include "Gfx/Rect.h"

#include <optional>

namespace Vantrel::Gfx {

struct Matrix {
    float ScaleX = 1;
    float SkewX = 0;
    float TransX = 0;
    float SkewY = 0;
    float ScaleY = 1;
    float TransY = 0;

    static constexpr Matrix Identity() { return {}; }
    static constexpr Matrix MakeTranslate(float dx, float dy) { return {1, 0, dx, 0, 1, dy}; }
    static constexpr Matrix MakeScale(float sx, float sy) { return {sx, 0, 0, 0, sy, 0}; }
    // Degrees, clockwise on screen (y points down), about the origin or about (px, py).
    static Matrix MakeRotate(float degrees);
    static Matrix MakeRotate(float degrees, float px, float py);

    // a × b: applies b first, then a.
    static Matrix Concat(const Matrix& a, const Matrix& b);
    Matrix PreConcat(const Matrix& other) const { return Concat(*this, other); }
    Matrix PostConcat(const Matrix& other) const { return Concat(other, *this); }

    std::optional<Matrix> Invert() const;
    bool IsIdentity() const { return *this == Matrix{}; }
    bool IsTranslate() const { return ScaleX == 1 && SkewX == 0 && SkewY == 0 && ScaleY == 1; }

    Point MapPoint(Point p) const {
        return {ScaleX * p.X + SkewX * p.Y + TransX, SkewY * p.X + ScaleY * p.Y + TransY};
    }
    Point MapVector(Point v) const { return {ScaleX * v.X + SkewX * v.Y, SkewY * v.X + ScaleY * v.Y}; }
    // The bounds of the mapped corners.
    Rect MapRect(const Rect& r) const;

    friend bool operator==(const Matrix&, const Matrix&) = default;
};

} // namespace Vantrel::Gfx
