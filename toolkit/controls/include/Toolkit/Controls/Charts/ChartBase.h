#pragma once

// What the small charts share: the series and their colours, axes on round numbers, compact value
// labels, the wrapping legend, the value readout shown while the chart is pressed, the "No data"
// state and the entrance animation that grows the marks in.

#include "Toolkit/Controls/Charts/ChartSeries.h"
#include "Toolkit/Core/UiElement.h"

#include "Gfx/Color.h"
#include "Gfx/Point.h"
#include "Gfx/Rect.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace Vantrel::Charts {

// An axis range on round numbers.
struct AxisScale {
    double Low = 0;
    double High = 0;
    double Step = 0;
};
VT_RECORD(AxisScale, "Vantrel.Charts.AxisScale", (Low, High, Step), ())

// One line of the readout: a coloured dot when the colour is set, then the text.
struct ReadoutRow {
    std::string Text;
    std::optional<Gfx::Color> Color;
};

struct LegendEntry {
    std::string Name;
    Gfx::Color Color;
};

class ChartBase : public UiElement {
public:
    // More ticks than any axis needs: a range too large for its own step (a step below the spacing of
    // doubles) would otherwise never reach its top.
    static constexpr int32_t MaxTicks = 1000;

    ChartBase();

    // Legend and colour order. A null entry counts as a series without points.
    std::vector<std::shared_ptr<ChartSeries>>& Series() { return m_series; }
    const std::vector<std::shared_ptr<ChartSeries>>& Series() const { return m_series; }
    // Replaces the fixed palette when set and not empty.
    const std::optional<std::vector<Gfx::Color>>& Palette() const { return m_palette; }
    void SetPalette(std::optional<std::vector<Gfx::Color>> value) { m_palette = std::move(value); }
    // Every chart text, before the theme's font scale.
    float FontSize() const { return m_fontSize; }
    void SetFontSize(float value) { m_fontSize = value; }
    bool ShowLegend() const { return m_showLegend; }
    void SetShowLegend(bool value) { m_showLegend = value; }
    bool AnimateEntrance() const { return m_animateEntrance; }
    void SetAnimateEntrance(bool value) { m_animateEntrance = value; }
    // Raw progress 0 … 1; set back to 0 after replacing the series to replay the entrance.
    float EntranceTime() const { return m_entranceTime; }
    void SetEntranceTime(float value) { m_entranceTime = value; }
    // The eased progress the marks are drawn at.
    float EntranceProgress() const;
    // Where the primary button went down, or was last dragged to; unset when not pressed.
    const std::optional<Gfx::Point>& PressPoint() const { return m_pressPoint; }

    // The series' own colour, else the palette's (or the fixed palette's) entry by position.
    Gfx::Color SeriesColor(int32_t index) const;
    // An axis from at most minimum to at least maximum on a round step giving about targetTicks
    // intervals. Non-finite bounds count as 0.
    static AxisScale NiceScale(double minimum, double maximum, int32_t targetTicks, bool includeZero);
    // 1, 2, 5 or 10 times a power of ten near x.
    static double NiceNum(double x);
    // The tick values of a scale, from Low up to High.
    static std::vector<double> Ticks(const AxisScale& scale);
    // Compact text in the current culture: "12.3k", "1.5M", "4,500", "0.13".
    static std::string FormatValue(double value);
    // Draws the legend from the rectangle's left, top and right when a canvas is given; always
    // returns the height it takes (0 when hidden or empty).
    float LegendPass(Gfx::Canvas* canvas, const Gfx::Rect& rect) const;
    // Named series in order with their colours.
    std::vector<LegendEntry> LegendEntries() const;
    // The value box near the anchor, kept inside the element; nothing without rows and title.
    void DrawReadout(Gfx::Canvas& canvas, Gfx::Point anchor, const std::string& title,
                     const std::vector<ReadoutRow>& rows) const;
    // The readout box DrawReadout would draw; unset when it draws nothing.
    std::optional<Gfx::Rect> ReadoutBox(Gfx::Point anchor, const std::string& title,
                                        const std::vector<ReadoutRow>& rows) const;
    void DrawNoData(Gfx::Canvas& canvas) const;

    void Update(float dt) override;
    void OnPointerDown(const PointerEvent& e) override;
    void OnPointerMove(const PointerEvent& e) override;
    void OnPointerUp(const PointerEvent& e) override;

private:
    std::vector<std::shared_ptr<ChartSeries>> m_series;
    std::optional<std::vector<Gfx::Color>> m_palette;
    float m_fontSize = 12;
    bool m_showLegend = true;
    bool m_animateEntrance = true;
    float m_entranceTime = 0;
    std::optional<Gfx::Point> m_pressPoint;
};

} // namespace Vantrel::Charts
