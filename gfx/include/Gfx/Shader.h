#pragma once

// Gradients as paint sources. A shader is immutable once made and may be shared by many paints.

#include "Gfx/Color.h"
#include "Gfx/Matrix.h"
#include "Gfx/Point.h"

#include <memory>
#include <span>
#include <vector>

namespace Vantrel::Gfx {

// What a gradient does outside its 0..1 range: Clamp repeats the end colours, Repeat starts again,
// Mirror runs back and forth, Decal is transparent.
enum class TileMode { Clamp, Repeat, Mirror, Decal };

struct GradientStop {
    float Position = 0;
    Gfx::Color Color;
};

class Shader {
public:
    enum class Kind { LinearGradient, RadialGradient };

    // colors holds at least one colour; positions is empty (evenly spaced) or one per colour, each
    // in 0..1 and not decreasing. Anything else is an ArgumentException.
    static std::shared_ptr<Shader> MakeLinearGradient(Point start, Point end, std::span<const Color> colors,
                                                      std::span<const float> positions = {},
                                                      TileMode mode = TileMode::Clamp,
                                                      const Matrix& localMatrix = Matrix::Identity());
    static std::shared_ptr<Shader> MakeRadialGradient(Point center, float radius,
                                                      std::span<const Color> colors,
                                                      std::span<const float> positions = {},
                                                      TileMode mode = TileMode::Clamp,
                                                      const Matrix& localMatrix = Matrix::Identity());

    ~Shader();
    Shader(const Shader&) = delete;
    Shader& operator=(const Shader&) = delete;

    Kind GetKind() const { return m_kind; }
    const std::vector<GradientStop>& Stops() const { return m_stops; }
    TileMode Mode() const { return m_mode; }
    // Linear: start and end; radial: centre and (radius, 0).
    Point First() const { return m_first; }
    Point Second() const { return m_second; }
    const Matrix& LocalMatrix() const { return m_localMatrix; }
    // The gradient's colour at one point of local space, as drawn (for tests and hit checks).
    Gfx::Color ColorAt(Point p) const;

    struct Impl;
    Impl& GetImpl() const { return *m_impl; }

private:
    Shader(Kind kind, Point first, Point second, std::vector<GradientStop> stops, TileMode mode,
           const Matrix& local);

    Kind m_kind;
    Point m_first;
    Point m_second;
    std::vector<GradientStop> m_stops;
    TileMode m_mode;
    Matrix m_localMatrix;
    std::unique_ptr<Impl> m_impl;
};

} // namespace Vantrel::Gfx
