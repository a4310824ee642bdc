#pragma once

// A tiny trend line with a soft area under it and a dot on the last value, for dashboard tiles. No
// axes, labels or input. NaN and infinite samples leave a gap in the line.

#include "Toolkit/Core/UiElement.h"

#include "Gfx/Color.h"
#include "Gfx/Point.h"

#include <optional>
#include <ranges>
#include <vector>

namespace Vantrel::Charts {

class Sparkline : public UiElement {
public:
    Sparkline();

    // Oldest first.
    const std::vector<double>& Values() const { return m_values; }
    template <std::ranges::input_range R> void SetValues(R&& values) {
        m_values.clear();
        for (auto&& value : values)
            m_values.push_back(static_cast<double>(value));
    }
    float StrokeWidth() const { return m_strokeWidth; }
    void SetStrokeWidth(float value) { m_strokeWidth = value; }
    bool ShowArea() const { return m_showArea; }
    void SetShowArea(bool value) { m_showArea = value; }
    bool ShowEndDot() const { return m_showEndDot; }
    void SetShowEndDot(bool value) { m_showEndDot = value; }
    // Unset follows the theme's Accent.
    const std::optional<Gfx::Color>& Color() const { return m_color; }
    void SetColor(std::optional<Gfx::Color> value) { m_color = value; }

    // The plotted position of each sample in the current bounds, unset for a sample that is not a
    // number; empty when nothing is drawn.
    std::vector<std::optional<Gfx::Point>> PlotPoints() const;

    void OnDraw(Gfx::Canvas& canvas) override;

private:
    std::vector<double> m_values;
    float m_strokeWidth = 1.5f;
    bool m_showArea = true;
    bool m_showEndDot = true;
    std::optional<Gfx::Color> m_color;
};

} // namespace Vantrel::Charts
