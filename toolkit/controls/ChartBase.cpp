/*
 * Shared groundwork for charts: axis scales and ticks, series colours, number labels, the legend,
 * the readout box and the entrance animation. A chart's range goes through NiceScale to get round
 * limits and a step, and Ticks then walks that scale. The legend and the readout each use one set
 * of measurements for layout and drawing, so reserved space matches what is painted. Update
 * advances m_entranceTime in linear time, and EntranceProgress applies the easing when it is read.
 */
#include "Toolkit/Controls/Charts/ChartBase.h"
#include "Toolkit/Core/Animation.h"
#include "Toolkit/Core/GlyphFallback.h"
#include "Toolkit/Core/Theme.h"

#include "Gfx/Canvas.h"

#include "vt/culture.h"
#include "vt/format.h"

#include <algorithm>
#include <cmath>

namespace Vantrel::Charts {

namespace {

float CenteredBaseline(const Gfx::Font& font, float middle) {
    const auto metrics = font.Metrics();
    return middle - (metrics.Ascent + metrics.Descent) / 2;
}

double Finite(double value) {
    return std::isfinite(value) ? value : 0.0;
}

} // namespace

ChartBase::ChartBase() {
    SetCursor(CursorType::Crosshair);
}

float ChartBase::EntranceProgress() const {
    if (!m_animateEntrance) return 1;
    // A page may write any value; outside 0 … 1 the curves would overshoot.
    const float t = std::isnan(m_entranceTime) ? 0.0f : std::clamp(m_entranceTime, 0.0f, 1.0f);
    return Theme().Interaction.EntranceEasing == 1 ? Easing::EmphasizedDecelerate(t) : Easing::CubicOut(t);
}

Gfx::Color ChartBase::SeriesColor(int32_t index) const {
    // The series' own colour comes first, then the custom palette, then the built-in one. An
    // out-of-range index simply moves on to the palettes.
    if (index >= 0 && static_cast<size_t>(index) < m_series.size() && m_series[static_cast<size_t>(index)] &&
        m_series[static_cast<size_t>(index)]->Color())
        return *m_series[static_cast<size_t>(index)]->Color();
    if (m_palette && !m_palette->empty()) {
        const auto n = static_cast<int32_t>(m_palette->size());
        // The second modulo handles negative indexes, since % keeps the sign in C++: with 4
        // colours, -1 gives -1, then 3.
        return (*m_palette)[static_cast<size_t>(((index % n) + n) % n)];
    }
    return ChartPalette::Color(index);
}

double ChartBase::NiceNum(double x) {
    if (!(x > 0) || !std::isfinite(x)) return 1;
    // Splits x into a power of ten and a fraction from 1 up to 10, then rounds the fraction to 1,
    // 2, 5 or 10. For 23 the power is 10 and the fraction 2.3, so the result is 20.
    const double exponent = std::floor(std::log10(x));
    const double power = std::pow(10.0, exponent);
    const double fraction = x / power;
    double nice = 10;
    if (fraction < 1.5)
        nice = 1;
    else if (fraction < 3)
        nice = 2;
    else if (fraction < 7)
        nice = 5;
    return nice * power;
}

AxisScale ChartBase::NiceScale(double minimum, double maximum, int32_t targetTicks, bool includeZero) {
    minimum = Finite(minimum);
    maximum = Finite(maximum);
    if (includeZero) {
        minimum = std::min(0.0, minimum);
        maximum = std::max(0.0, maximum);
    }
    if (minimum >= maximum) {
        // A flat range still needs an axis: open it up around the value.
        const double pad = std::max(1.0, 0.1 * std::abs(minimum));
        minimum -= pad;
        maximum += pad;
    }
    const double step = NiceNum((maximum - minimum) / std::max(1, targetTicks));
    // Rounding outwards to whole steps keeps the data inside the axis. A range of 0 to 97 with 5
    // target ticks gives 19.4, a step of 20 and an axis from 0 to 100, so six ticks: the target is
    // a guide, not a limit.
    return {std::floor(minimum / step) * step, std::ceil(maximum / step) * step, step};
}

std::vector<double> ChartBase::Ticks(const AxisScale& scale) {
    std::vector<double> ticks;
    if (!(scale.Step > 0)) return ticks;
    // Each tick is computed from the bottom rather than summed, so a step too small to change a large
    // value cannot stall the walk; the half step absorbs rounding at the top.
    for (int32_t i = 0; i < MaxTicks; ++i) {
        const double value = scale.Low + i * scale.Step;
        // The negated test also ends the walk if the value is NaN. MaxTicks bounds the list
        // whatever the scale.
        if (!(value <= scale.High + scale.Step / 2)) break;
        ticks.push_back(value);
    }
    return ticks;
}

std::string ChartBase::FormatValue(double value) {
    const auto& culture = vt::CultureInfo::CurrentCulture();
    // The magnitude picks the unit while the signed value is formatted, so -2500000 becomes -2.5M
    // with a point as decimal mark. Values below 10000 are written out in full, with up to two
    // decimals if they are not whole.
    const double magnitude = std::abs(value);
    if (magnitude >= 1'000'000) return vt::ToString(value / 1'000'000, "0.#", culture) + "M";
    if (magnitude >= 10'000) return vt::ToString(value / 1'000, "0.#", culture) + "k";
    if (value == std::floor(value)) return vt::ToString(value, "N0", culture);
    return vt::ToString(value, "0.##", culture);
}

std::vector<LegendEntry> ChartBase::LegendEntries() const {
    std::vector<LegendEntry> entries;
    for (size_t i = 0; i < m_series.size(); ++i) {
        const auto& series = m_series[i];
        // Unnamed series are left out, but the colour still uses the position in m_series, so a
        // skipped entry does not shift the colours of those after it.
        if (series && !series->Name().empty())
            entries.push_back({series->Name(), SeriesColor(static_cast<int32_t>(i))});
    }
    return entries;
}

// With a null canvas this only measures. Both uses run the same wrapping loop, so the returned
// height fits the drawn legend as long as the rectangle is the same.
float ChartBase::LegendPass(Gfx::Canvas* canvas, const Gfx::Rect& rect) const {
    if (!m_showLegend) return 0;
    const auto entries = LegendEntries();
    if (entries.empty()) return 0;
    const auto& theme = Theme();
    const auto font = theme.Typography.Font(m_fontSize);
    const float rowHeight = m_fontSize * theme.Typography.Scale + 8;
    const bool enabled = IsEffectivelyEnabled();
    const Gfx::Color textColor = enabled ? theme.Colors.TextMuted : theme.Colors.TextDisabled;
    float x = rect.Left;
    float y = rect.Top + 6;
    int32_t rows = 1;
    for (const auto& entry : entries) {
        // The 36 is 16 for the swatch and its gap plus 20 before the next item. In a 200 wide
        // rectangle, items of 90 fit two to a row and the third wraps.
        const float itemWidth = GlyphFallback::Measure(entry.Name, font) + 36;
        // The first item of a row stays on it however wide it is.
        if (x > rect.Left && x + itemWidth > rect.Right) {
            x = rect.Left;
            y += rowHeight;
            ++rows;
        }
        if (canvas) {
            const float cy = y + rowHeight / 2;
            canvas->DrawRoundRect(Gfx::Rect::FromLTRB(x, cy - 5, x + 10, cy + 5), 3, 3,
                                  Gfx::Paint(enabled ? entry.Color : theme.Colors.TextDisabled, true));
            GlyphFallback::Draw(*canvas, entry.Name, x + 16, CenteredBaseline(font, cy), Gfx::TextAlign::Left,
                                font, Gfx::Paint(textColor, true));
        }
        x += itemWidth;
    }
    return static_cast<float>(rows) * rowHeight + 6;
}

std::optional<Gfx::Rect> ChartBase::ReadoutBox(Gfx::Point anchor, const std::string& title,
                                               const std::vector<ReadoutRow>& rows) const {
    if (rows.empty() && title.empty()) return std::nullopt;
    const auto& theme = Theme();
    const auto font = theme.Typography.Font(m_fontSize);
    const float lineHeight = m_fontSize * theme.Typography.Scale + 6;
    float content = title.empty() ? 0 : GlyphFallback::Measure(title, font);
    // A coloured row needs 13 more for its dot, the same shift DrawReadout gives the text. The
    // width then adds 10 of padding on each side.
    for (const auto& row : rows)
        content = std::max(content, GlyphFallback::Measure(row.Text, font) + (row.Color ? 13.0f : 0.0f));
    const float width = content + 20;
    const auto lines = static_cast<float>(rows.size() + (title.empty() ? 0 : 1));
    const float height = lines * lineHeight + 10;
    const auto& b = Bounds();
    // To the right of the pointer unless that runs off the element, then to its left; above it,
    // pushed down when that runs off the top.
    float x = anchor.X + 14;
    if (x + width > b.Right - 4) x = anchor.X - 14 - width;
    // std::clamp requires its upper limit not to be below its lower one, so the inner max covers a
    // box wider than the element, which is then pinned to the left margin. With the right edge at
    // 400, an anchor at 350 and a width of 100, the box flips to x = 236.
    x = std::clamp(x, b.Left + 4, std::max(b.Left + 4, b.Right - 4 - width));
    const float y = std::clamp(anchor.Y - height - 10, b.Top + 4, std::max(b.Top + 4, b.Bottom - 4 - height));
    return Gfx::Rect::FromXYWH(x, y, width, height);
}

void ChartBase::DrawReadout(Gfx::Canvas& canvas, Gfx::Point anchor, const std::string& title,
                            const std::vector<ReadoutRow>& rows) const {
    const auto box = ReadoutBox(anchor, title, rows);
    if (!box) return;
    const auto& theme = Theme();
    const auto& colors = theme.Colors;
    const auto font = theme.Typography.Font(m_fontSize);
    const float lineHeight = m_fontSize * theme.Typography.Scale + 6;
    const float radius = theme.CornerRadius.Popup;
    canvas.DrawRoundRect(*box, radius, radius, Gfx::Paint(colors.Surface, true));
    canvas.DrawRoundRect(*box, radius, radius, Gfx::Paint::MakeStroke(colors.Border, 1, true));
    float lineTop = box->Top + 5;
    // Captures lineTop by reference, so each call gives the baseline of the current line as it
    // moves down.
    auto baseline = [&] { return CenteredBaseline(font, lineTop + lineHeight / 2); };
    if (!title.empty()) {
        GlyphFallback::Draw(canvas, title, box->Left + 10, baseline(), Gfx::TextAlign::Left, font,
                            Gfx::Paint(colors.Text, true));
        lineTop += lineHeight;
    }
    for (const auto& row : rows) {
        float x = box->Left + 10;
        if (row.Color) {
            canvas.DrawCircle(box->Left + 14, lineTop + lineHeight / 2, 4, Gfx::Paint(*row.Color, true));
            x += 13;
        }
        GlyphFallback::Draw(canvas, row.Text, x, baseline(), Gfx::TextAlign::Left, font,
                            Gfx::Paint(colors.TextMuted, true));
        lineTop += lineHeight;
    }
}

void ChartBase::DrawNoData(Gfx::Canvas& canvas) const {
    const auto& theme = Theme();
    const auto font = theme.Typography.Font(m_fontSize + 1);
    const auto& b = Bounds();
    GlyphFallback::Draw(canvas, "No data", b.CenterX(), CenteredBaseline(font, b.CenterY()),
                        Gfx::TextAlign::Center, font, Gfx::Paint(theme.Colors.TextMuted, true));
}

void ChartBase::Update(float dt) {
    // Linear in time, eased when drawn: the page can rewind it to replay the entrance.
    const float duration = Theme().Motion.ExtraLongDuration();
    // A zero duration finishes the entrance at once and avoids dividing by zero. Otherwise frames
    // are requested until the time reaches 1, then the requests stop.
    if (duration <= 0)
        m_entranceTime = 1;
    else
        m_entranceTime = std::min(1.0f, m_entranceTime + dt / duration);
    if (m_entranceTime < 1) RequestFrame();
    UiElement::Update(dt);
}

void ChartBase::OnPointerDown(const PointerEvent& e) {
    if (e.Button == 0) m_pressPoint = Gfx::Point{e.X, e.Y};
}

void ChartBase::OnPointerMove(const PointerEvent& e) {
    // A press with another button leaves m_pressPoint empty, so its moves are ignored here. During
    // a primary press the point follows the pointer until release clears it.
    if (IsPressed() && m_pressPoint) m_pressPoint = Gfx::Point{e.X, e.Y};
}

void ChartBase::OnPointerUp(const PointerEvent&) {
    m_pressPoint.reset();
}

} // namespace Vantrel::Charts
