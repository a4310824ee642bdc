#pragma once

// Grouped vertical bars over categorical slots, with a value axis on round numbers, grid lines,
// category labels, a legend and a readout of the pressed slot. Series without points take no group
// position; NaN and infinite values draw no bar.

#include "Toolkit/Controls/Charts/ChartBase.h"

namespace Vantrel::Charts {

class BarChart : public ChartBase {
public:
    // Share of a slot the group of bars fills; drawn clamped to 0.1 … 1.
    float SlotFill() const { return m_slotFill; }
    void SetSlotFill(float value) { m_slotFill = value; }
    float BarRadius() const { return m_barRadius; }
    void SetBarRadius(float value) { m_barRadius = value; }

    // Where the bars go in the current bounds; computed every frame from the series.
    struct PlotLayout {
        Gfx::Rect Plot;
        AxisScale Scale;
        // Slot width and count.
        float Slot = 0;
        int32_t SlotCount = 0;
        float LabelWidth = 0;
        float LegendHeight = 0;
        // Indexes into Series of the series drawn, in order.
        std::vector<int32_t> Drawn;
        // The series whose labels caption the slots; -1 when none has a label.
        int32_t LabelSeries = -1;
        // The slot under the press point; -1 when none.
        int32_t HoverSlot = -1;
        float ValueToY(double value) const;
        float SlotLeft(int32_t index) const { return Plot.Left + static_cast<float>(index) * Slot; }
    };
    // Unset when there is nothing to plot ("No data").
    std::optional<PlotLayout> ComputeLayout() const;
    // The rectangle of bar i of drawn series j at the current entrance progress; unset when no bar.
    std::optional<Gfx::Rect> BarRect(const PlotLayout& layout, int32_t drawnIndex, int32_t pointIndex) const;

    void OnDraw(Gfx::Canvas& canvas) override;

private:
    float m_slotFill = 0.72f;
    float m_barRadius = 2;
};

} // namespace Vantrel::Charts
