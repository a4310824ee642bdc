/*
 * Draws grouped vertical bars for one or more series, with value ticks, slot labels, a legend and
 * a readout for the pressed slot. ComputeLayout derives all geometry from the current data and
 * bounds, and OnDraw calls it anew each time, so no layout is kept between frames. A slot is one
 * position along the horizontal axis and holds one bar from each drawn series. OnDraw paints from
 * back to front: highlight, grid lines, bars, labels, legend and finally the readout.
 */
#include "Toolkit/Controls/Charts/BarChart.h"
#include "Toolkit/Core/GlyphFallback.h"
#include "Toolkit/Core/Theme.h"

#include "Gfx/Canvas.h"

#include <algorithm>
#include <cmath>

namespace Vantrel::Charts {

namespace {

constexpr int32_t TargetTicks = 5;
constexpr float BarGap = 2;
constexpr float LabelGap = 12;

float CenteredBaseline(const Gfx::Font& font, float middle) {
    const auto metrics = font.Metrics();
    return middle - (metrics.Ascent + metrics.Descent) / 2;
}

} // namespace

// Low maps to the bottom of the plot and High to the top, so High must be above Low. For a scale
// of -50 to 150 and a plot 200 high that ends at 300, zero is a quarter of the way up, at 250.
float BarChart::PlotLayout::ValueToY(double value) const {
    const double span = Scale.High - Scale.Low;
    return Plot.Bottom - static_cast<float>((value - Scale.Low) / span) * Plot.Height();
}

// The order of the steps matters: the scale gives the tick texts, their width fixes the plot's
// sides, the width between them decides the legend's height, and that fixes the plot's bottom.
// Returns nothing if no series has a point.
std::optional<BarChart::PlotLayout> BarChart::ComputeLayout() const {
    PlotLayout layout;
    const auto& series = Series();
    size_t slots = 0;
    for (size_t i = 0; i < series.size(); ++i) {
        if (!series[i] || series[i]->Points().empty()) continue;
        // The original index is kept, not the series itself, so that a series has the same colour
        // whether or not others before it are empty.
        layout.Drawn.push_back(static_cast<int32_t>(i));
        slots = std::max(slots, series[i]->Points().size());
    }
    if (layout.Drawn.empty() || slots == 0) return std::nullopt;
    // The longest series sets the number of slots; shorter ones leave their last slots empty.
    layout.SlotCount = static_cast<int32_t>(slots);

    // The range always includes zero so that bars grow from a visible base line; values that are not
    // numbers take no part in it and draw no bar.
    double minimum = 0;
    double maximum = 0;
    for (const int32_t index : layout.Drawn)
        for (const auto& point : series[static_cast<size_t>(index)]->Points())
            if (std::isfinite(point.Y)) {
                minimum = std::min(minimum, point.Y);
                maximum = std::max(maximum, point.Y);
            }
    layout.Scale = NiceScale(minimum, maximum, TargetTicks, true);

    const auto& theme = Theme();
    const auto font = theme.Typography.Font(FontSize());
    for (const double tick : Ticks(layout.Scale))
        layout.LabelWidth = std::max(layout.LabelWidth, GlyphFallback::Measure(FormatValue(tick), font));

    const auto& b = Bounds();
    const float plotLeft = b.Left + layout.LabelWidth + 10;
    const float plotRight = b.Right - 10;
    // Measured across the width it is drawn in, so the rows counted are the rows drawn.
    layout.LegendHeight = LegendPass(nullptr, Gfx::Rect::FromLTRB(plotLeft, 0, plotRight, 0));
    // OnDraw repeats this height to centre the labels in the band, so the two must stay equal.
    const float labelBand = FontSize() * theme.Typography.Scale + 8;
    layout.Plot =
        Gfx::Rect::FromLTRB(plotLeft, b.Top + 8, plotRight, b.Bottom - layout.LegendHeight - labelBand);
    layout.Slot = layout.Plot.Width() / static_cast<float>(slots);

    // One series names the slots: the first drawn one that has a label on any point.
    for (const int32_t index : layout.Drawn) {
        const auto& points = series[static_cast<size_t>(index)]->Points();
        if (std::any_of(points.begin(), points.end(),
                        [](const ChartPoint& p) { return p.Label.has_value(); })) {
            layout.LabelSeries = index;
            break;
        }
    }

    const auto& press = PressPoint();
    const auto& plot = layout.Plot;
    if (IsEffectivelyEnabled() && press && press->X >= plot.Left && press->X < plot.Right &&
        press->Y >= plot.Top && press->Y < plot.Bottom && layout.Slot > 0) {
        // With the plot's left at 40 and slots 25 wide, a press at 100 gives 60 / 25 = 2.4 and so
        // slot 2. The clamp catches a press near the right edge that rounding would put one slot
        // too far.
        const auto slot = static_cast<int32_t>((press->X - plot.Left) / layout.Slot);
        layout.HoverSlot = std::clamp(slot, 0, layout.SlotCount - 1);
    }
    return layout;
}

// The drawnIndex argument is a position in Drawn, not a series index. There is no bar for a point
// the series does not have, for zero, or for a value that is not finite.
std::optional<Gfx::Rect> BarChart::BarRect(const PlotLayout& layout, int32_t drawnIndex,
                                           int32_t pointIndex) const {
    const auto& points =
        Series()[static_cast<size_t>(layout.Drawn[static_cast<size_t>(drawnIndex)])]->Points();
    if (pointIndex < 0 || static_cast<size_t>(pointIndex) >= points.size()) return std::nullopt;
    const double value = points[static_cast<size_t>(pointIndex)].Y;
    if (value == 0 || !std::isfinite(value)) return std::nullopt;
    const auto k = static_cast<float>(layout.Drawn.size());
    const float s = layout.Slot;
    // The bars of a slot share its filled part, centred in the slot. A slot of 60 with a fill of
    // 0.8 and three series gives a group of 48 that starts 6 in, and bars of (48 - 4) / 3, about
    // 14.7. The minimum width of 1 keeps bars visible in crowded charts, even where the group then
    // outgrows its share.
    const float group = s * std::clamp(m_slotFill, 0.1f, 1.0f);
    const float bar = std::max(1.0f, (group - (k - 1) * BarGap) / k);
    const float left =
        layout.SlotLeft(pointIndex) + (s - group) / 2 + static_cast<float>(drawnIndex) * (bar + BarGap);
    const float base = layout.ValueToY(0);
    // During the entrance the bar grows from the zero line toward its value; at a progress of 0.5
    // it has half its height. Negative values grow downward, which is why the top and bottom are
    // sorted below.
    const float y = base + (layout.ValueToY(value) - base) * EntranceProgress();
    return Gfx::Rect::FromLTRB(left, std::min(y, base), left + bar, std::max(y, base));
}

void BarChart::OnDraw(Gfx::Canvas& canvas) {
    const auto layout = ComputeLayout();
    if (!layout) {
        DrawNoData(canvas);
        return;
    }
    const auto& plot = layout->Plot;
    // Written as a negation so that a size that is not a number is turned away along with zero and
    // negative ones.
    if (!(plot.Width() > 0) || !(plot.Height() > 0)) return;

    const auto& theme = Theme();
    const auto& colors = theme.Colors;
    const auto font = theme.Typography.Font(FontSize());
    const bool enabled = IsEffectivelyEnabled();
    const Gfx::Color labelColor = enabled ? colors.TextMuted : colors.TextDisabled;
    const auto& series = Series();
    Gfx::Paint paint(colors.Selection, true);

    if (layout->HoverSlot >= 0) {
        const float left = layout->SlotLeft(layout->HoverSlot);
        canvas.DrawRect(Gfx::Rect::FromLTRB(left, plot.Top, left + layout->Slot, plot.Bottom), paint);
    }

    for (const double tick : Ticks(layout->Scale)) {
        const float y = layout->ValueToY(tick);
        // The zero line is drawn at full strength because the bars stand on it; the other lines
        // are faint.
        paint.Color = tick == 0 ? colors.Border : colors.Border.WithAlpha(0x50);
        canvas.DrawRect(Gfx::Rect::FromLTRB(plot.Left, y - 0.5f, plot.Right, y + 0.5f), paint);
        paint.Color = labelColor;
        GlyphFallback::Draw(canvas, FormatValue(tick), plot.Left - 6, CenteredBaseline(font, y),
                            Gfx::TextAlign::Right, font, paint);
    }

    for (size_t j = 0; j < layout->Drawn.size(); ++j) {
        const int32_t index = layout->Drawn[j];
        paint.Color = enabled ? SeriesColor(index) : colors.TextDisabled;
        const auto count = static_cast<int32_t>(series[static_cast<size_t>(index)]->Points().size());
        for (int32_t i = 0; i < count; ++i)
            if (const auto bar = BarRect(*layout, static_cast<int32_t>(j), i))
                canvas.DrawRoundRect(*bar, m_barRadius, m_barRadius, paint);
    }

    if (layout->LabelSeries >= 0) {
        const auto& labelled = series[static_cast<size_t>(layout->LabelSeries)]->Points();
        // The widest label decides how many are skipped. A width of 48 plus the gap of 12, with 20
        // slots across 600, gives 60 * 20 / 600 = 2, so every second slot is labelled.
        float widest = 0;
        for (const auto& point : labelled)
            if (point.Label) widest = std::max(widest, GlyphFallback::Measure(*point.Label, font));
        // Every stride-th label only, so that neighbours keep a gap however many slots there are.
        const auto stride = std::max<int64_t>(
            1, static_cast<int64_t>(
                   std::ceil((widest + LabelGap) * static_cast<float>(layout->SlotCount) / plot.Width())));
        const float band = FontSize() * theme.Typography.Scale + 8;
        const float baseline = CenteredBaseline(font, plot.Bottom + 2 + band / 2);
        paint.Color = labelColor;
        for (int64_t i = 0; i < static_cast<int64_t>(labelled.size()); i += stride) {
            const auto& label = labelled[static_cast<size_t>(i)].Label;
            // A skipped or missing label is not replaced by a neighbour's, so each label stays
            // under its own slot.
            if (!label) continue;
            GlyphFallback::Draw(canvas, *label, layout->SlotLeft(static_cast<int32_t>(i)) + layout->Slot / 2,
                                baseline, Gfx::TextAlign::Center, font, paint);
        }
    }

    const auto& b = Bounds();
    LegendPass(&canvas,
               Gfx::Rect::FromLTRB(plot.Left, b.Bottom - layout->LegendHeight, plot.Right, b.Bottom));

    if (layout->HoverSlot < 0) return;
    const int32_t slot = layout->HoverSlot;
    std::vector<ReadoutRow> rows;
    for (const int32_t index : layout->Drawn) {
        const auto& s = *series[static_cast<size_t>(index)];
        if (static_cast<size_t>(slot) >= s.Points().size()) continue;
        const double value = s.Points()[static_cast<size_t>(slot)].Y;
        // Infinite values are listed here although they have no bar; only values that are not
        // numbers are left out.
        if (std::isnan(value)) continue;
        rows.push_back(
            {(s.Name().empty() ? std::string() : s.Name() + ": ") + FormatValue(value), SeriesColor(index)});
    }
    // The title is the slot's label, and stays empty if that point has none. Where no series has
    // labels, or the labelled one is too short, the slot is numbered from 1, so slot 2 reads #3.
    std::string title;
    const auto* labelled =
        layout->LabelSeries >= 0 ? &series[static_cast<size_t>(layout->LabelSeries)]->Points() : nullptr;
    if (labelled && static_cast<size_t>(slot) < labelled->size())
        title = (*labelled)[static_cast<size_t>(slot)].Label.value_or(std::string());
    else
        title = "#" + std::to_string(slot + 1);
    // The press point can be dereferenced here because ComputeLayout assigns a hover slot only
    // when there is one.
    DrawReadout(canvas, *PressPoint(), title, rows);
}

} // namespace Vantrel::Charts
