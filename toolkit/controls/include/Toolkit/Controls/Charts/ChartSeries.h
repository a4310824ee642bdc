#pragma once

// The data model of the small charts: points, named series of points and the fixed palette that
// colours series without a colour of their own.

#include "Gfx/Color.h"

#include "vt/record.h"

#include <cstdint>
#include <optional>
#include <ranges>
#include <string>
#include <vector>

namespace Vantrel::Charts {

// Y is what is plotted; Label is the category caption under a bar slot and the readout title; X is
// the caller's own and not used by the bar chart. NaN equals NaN, so a point is equal to itself.
struct ChartPoint {
    double X = 0;
    double Y = 0;
    std::optional<std::string> Label;
};
VT_RECORD(ChartPoint, "Vantrel.Charts.ChartPoint", (X, Y, Label), ())

class ChartSeries {
public:
    ChartSeries() = default;
    explicit ChartSeries(std::string name, std::vector<ChartPoint> points = {},
                         std::optional<Gfx::Color> color = std::nullopt)
        : m_name(std::move(name)), m_points(std::move(points)), m_color(color) {}

    // An empty name keeps the series out of the legend and off the readout's row prefix.
    const std::string& Name() const { return m_name; }
    void SetName(std::string value) { m_name = std::move(value); }
    // Point i belongs to slot i.
    std::vector<ChartPoint>& Points() { return m_points; }
    const std::vector<ChartPoint>& Points() const { return m_points; }
    // Unset takes the chart's palette colour by the series' position.
    const std::optional<Gfx::Color>& Color() const { return m_color; }
    void SetColor(std::optional<Gfx::Color> value) { m_color = value; }

    // Replaces every point with the sequence, in order.
    template <std::ranges::input_range R> void SetPoints(R&& points) {
        m_points.clear();
        for (auto&& point : points)
            m_points.push_back(point);
    }

private:
    std::string m_name;
    std::vector<ChartPoint> m_points;
    std::optional<Gfx::Color> m_color;
};

class ChartPalette final {
public:
    ChartPalette() = delete;

    static constexpr int32_t Count = 8;
    // Blue, green, amber, rose, violet, teal, pink, olive.
    static constexpr Gfx::Color Colors[Count] = {0xFF4A82F2, 0xFF34B26B, 0xFFE9A13B, 0xFFE05C7A,
                                                 0xFF9B6DF2, 0xFF2FB5C4, 0xFFD9739F, 0xFF8FA04C};

    // Entry i, wrapping both ways.
    static Gfx::Color Color(int32_t index) { return Colors[((index % Count) + Count) % Count]; }
};

} // namespace Vantrel::Charts
