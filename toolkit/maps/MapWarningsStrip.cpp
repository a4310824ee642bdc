/*
 * Shows a source's map warnings as a strip: a head with title, summary, provenance and a count
 * pill, one row per warning, and an optional note below. The list is read afresh from m_source
 * wherever it is needed, so Layout's height, the drawing and the hit tests follow its current
 * contents. RowBounds places the rows for both DrawRow and RowAt, which keeps the painted row and
 * the clickable row the same. A release on a row goes through RowAt to Activate, which focuses the
 * map and then raises WarningActivated. An empty list gives zero height and draws nothing.
 */
#include "Toolkit/Maps/MapWarningsStrip.h"

#include "Toolkit/Maps/MapTone.h"
#include "Toolkit/Maps/MapView.h"

#include "Toolkit/Core/GlyphFallback.h"
#include "Toolkit/Core/TextElide.h"
#include "Toolkit/Core/Theme.h"

#include "Gfx/Canvas.h"
#include "Gfx/Path.h"

#include "vt/format.h"

#include <algorithm>

namespace Vantrel::Maps {

namespace {

constexpr float Edge = 12;
constexpr float HeadGap = 12;
constexpr float PillHeight = 22;
constexpr float PillPadding = 30;
constexpr float GlyphSize = 8;
constexpr float TextLeft = 30;

// The list is static because Warnings() hands out a reference, which would dangle if it named a
// local vector.
const std::vector<MapWarning>& NoWarnings() {
    static const std::vector<MapWarning> none;
    return none;
}

// Centres the font's ink band in a line of the given height.
float Baseline(const Gfx::Font& font, float top, float height) {
    const auto m = font.Metrics();
    // Ascent is signed and negative above the baseline, so the sum is the band's offset from it.
    // With ascent -9, descent 3, top 0 and height 22 the baseline is 11 + 3 = 14, and the band
    // from 5 to 17 is centred on 11.
    return top + height / 2 - (m.Ascent + m.Descent) / 2;
}

// Absent and empty texts both measure 0, which DrawHead takes as "do not show".
float WidthOf(const std::optional<std::string>& text, const Gfx::Font& font) {
    return text && !text->empty() ? GlyphFallback::Measure(*text, font) : 0;
}

} // namespace

MapWarningsStrip::MapWarningsStrip() {
    SetBounds(Gfx::Rect::FromXYWH(0, 0, 600, 0));
}

const std::vector<MapWarning>& MapWarningsStrip::Warnings() const {
    return m_source ? m_source->Warnings() : NoWarnings();
}

// Exactly one warning takes m_one; every other count, zero included, takes m_many.
std::string MapWarningsStrip::CountText() const {
    const auto n = Warnings().size();
    return vt::ToString(int64_t(n)) + " " + (n == 1 ? m_one : m_many);
}

// std::max compares the enumerators, so MapWarningSeverity must keep Info lowest and rise with
// gravity. An empty list yields Info.
MapWarningSeverity MapWarningsStrip::WorstSeverity() const {
    auto worst = MapWarningSeverity::Info;
    for (const auto& w : Warnings())
        worst = std::max(worst, w.Severity);
    return worst;
}

float MapWarningsStrip::StripHeight() const {
    const auto n = Warnings().size();
    if (n == 0) return 0;
    // OnDraw finds the note's top from the same head-plus-rows sum, so a change to the stacking
    // must be made in both places and in RowBounds.
    return HeadHeight + RowHeight * float(n) + (m_note && !m_note->empty() ? NoteHeight : 0);
}

Gfx::Rect MapWarningsStrip::HeadBounds() const {
    const auto& b = Bounds();
    return Gfx::Rect::FromLTRB(b.Left, b.Top, b.Right, b.Top + (IsShown() ? HeadHeight : 0));
}

// The index is not checked against the list; callers pass one below the current count. Rows start
// right under the head, whatever height the strip itself has.
Gfx::Rect MapWarningsStrip::RowBounds(int32_t index) const {
    const auto& b = Bounds();
    const float top = b.Top + HeadHeight + RowHeight * float(index);
    return Gfx::Rect::FromLTRB(b.Left, top, b.Right, top + RowHeight);
}

int32_t MapWarningsStrip::RowAt(Gfx::Point point) const {
    const auto& b = Bounds();
    const auto count = int32_t(Warnings().size());
    // Testing the strip's own bounds first keeps rows that overflow a shorter strip from being
    // hit, matching the clip in OnDraw. The negated form also turns NaN coordinates into -1.
    if (count == 0 || !(point.X >= b.Left && point.X < b.Right && point.Y >= b.Top && point.Y < b.Bottom)) return -1;
    for (int32_t i = 0; i < count; ++i) {
        const auto r = RowBounds(i);
        // Half-open edges give a point on the border of two rows to the lower one, never to both.
        if (point.X >= r.Left && point.X < r.Right && point.Y >= r.Top && point.Y < r.Bottom) return i;
    }
    return -1;
}

void MapWarningsStrip::Activate(const MapWarning& warning) {
    // The source may replace its list while the map reacts, so the handlers get a copy.
    const MapWarning activated = warning;
    // The map moves before the event is raised, so handlers find it already told to focus. Without
    // a map the event alone is raised.
    if (m_map) m_map->FocusFeature(activated.FeatureId, activated.At, activated.Zoom, activated.FeatureKind);
    WarningActivated.Raise(activated);
}

void MapWarningsStrip::Layout() {
    // A parked strip keeps the bounds it has; otherwise position and width stay and the height
    // follows the list.
    if (!IsParked()) {
        const auto& b = Bounds();
        SelfSize(Gfx::Rect::FromXYWH(b.Left, b.Top, b.Width(), StripHeight()));
    }
    SetIsHitTestVisible(IsShown());
    UiElement::Layout();
}

void MapWarningsStrip::OnPointerMove(const PointerEvent& e) {
    // DrawRow reads this stored position to pick the row to highlight.
    m_pointer = Gfx::Point{e.X, e.Y};
    const int32_t row = RowAt(*m_pointer);
    SetCursor(row >= 0 ? CursorType::Hand : CursorType::Arrow);
    // Off the rows, over the head or the note, the tooltip is cleared so that the last row's text
    // does not linger.
    if (row >= 0) SetTooltip(Warnings()[size_t(row)].Text);
    else SetTooltip(std::nullopt);
}

void MapWarningsStrip::OnPointerLeave() {
    m_pointer.reset();
    SetTooltip(std::nullopt);
}

void MapWarningsStrip::OnPointerUp(const PointerEvent& e) {
    if (e.Button != 0) return;
    const int32_t row = RowAt({e.X, e.Y});
    if (row >= 0) Activate(Warnings()[size_t(row)]);
}

void MapWarningsStrip::DrawGlyph(Gfx::Canvas& canvas, MapLegendGlyph glyph, Gfx::Color color,
                                 const Gfx::Rect& square) {
    const Gfx::Paint fill(color, true);
    auto stroke = Gfx::Paint::MakeStroke(color, 1.5f);
    const float r = square.Width() / 2;
    const float cx = square.CenterX(), cy = square.CenterY();
    switch (glyph) {
    case MapLegendGlyph::Swatch:
    case MapLegendGlyph::Square:
        canvas.DrawRoundRect(square, 2, 2, fill);
        break;
    case MapLegendGlyph::Line:
    case MapLegendGlyph::DottedLine:
        stroke.StrokeWidth = 3;
        stroke.StrokeCap = Gfx::StrokeCap::Round;
        canvas.DrawLine(square.Left, cy, square.Right, cy, stroke);
        break;
    case MapLegendGlyph::HollowDot:
    case MapLegendGlyph::DashedDot:
        // The radius is cut by half the 1.5 stroke so that the ring's outer edge meets the square:
        // with r = 4 the stroke is centred on 3.25 and ends at 4.
        canvas.DrawCircle(cx, cy, r - 0.75f, stroke);
        break;
    case MapLegendGlyph::Diamond: {
        Gfx::Path path;
        // Each tip reaches one pixel past the square, so an 8-pixel glyph gives a diamond 10
        // pixels across.
        path.MoveTo(cx, cy - r - 1).LineTo(cx + r + 1, cy).LineTo(cx, cy + r + 1).LineTo(cx - r - 1, cy).Close();
        canvas.DrawPath(path, fill);
        break;
    }
    default:
        canvas.DrawCircle(cx, cy, r, fill);
        break;
    }
}

// The count pill is placed first, from the right edge, and the texts share what is left of it.
// Provenance gives way first, then the summary; the title is shortened last.
void MapWarningsStrip::DrawHead(Gfx::Canvas& canvas) const {
    const auto& theme = Theme();
    const auto& colors = theme.Colors;
    const auto head = HeadBounds();
    const auto divider = Gfx::Paint::MakeStroke(colors.Border, 1, false);
    canvas.DrawLine(head.Left, head.Bottom - 0.5f, head.Right, head.Bottom - 0.5f, divider);

    const auto regular = theme.Typography.Font(12);
    const auto semibold = theme.Typography.SemiBoldFont(12);
    const auto mono = theme.Typography.MonoFont(12);
    const auto small = theme.Typography.Font(11);
    const Gfx::Paint text(colors.Text, true), muted(colors.TextMuted, true);

    const auto count = CountText();
    const float w = GlyphFallback::Measure(count, small);
    const float pillRight = head.Right - Edge;
    // PillPadding holds the 22 pixels before the text, where the dot sits, and 8 after it: a
    // 50-pixel count makes an 80-pixel pill.
    const float pillLeft = pillRight - (w + PillPadding);
    const float pillTop = head.CenterY() - PillHeight / 2;
    const auto pill = Gfx::Rect::FromLTRB(pillLeft, pillTop, pillRight, pillTop + PillHeight);
    // Half a pixel inwards keeps the one-pixel outline inside the pill's rectangle.
    canvas.DrawRoundRect(pill.Inflate(-0.5f, -0.5f), 11, 11, Gfx::Paint::MakeStroke(colors.Border, 1));
    canvas.DrawCircle(pillLeft + 12, pill.CenterY(), 4,
                      Gfx::Paint(MapTones::Resolve(MapWarning::ToneOf(WorstSeverity()), theme, 1), true));
    GlyphFallback::Draw(canvas, count, pillLeft + 22, Baseline(small, pill.Top, PillHeight), Gfx::TextAlign::Left,
                        small, text);

    float x = head.Left + Edge;
    const float avail = pillLeft - Edge - x;
    const float titleWidth = WidthOf(m_title, semibold);
    const float summaryWidth = WidthOf(m_summary, mono);
    const float provenanceWidth = WidthOf(m_provenance, regular);
    bool showSummary = summaryWidth > 0, showProvenance = provenanceWidth > 0;
    const auto total = [&] {
        return titleWidth + (showSummary ? summaryWidth + HeadGap : 0) +
               (showProvenance ? provenanceWidth + HeadGap : 0);
    };
    // total() reads the flags by reference, so the second test sees the first one's result. Title
    // 100, summary 80 and provenance 120 need 324; with 250 available provenance goes and the
    // remaining 192 fits. A title wider than avail drops both, so a shortened title stands alone.
    if (total() > avail) showProvenance = false;
    if (total() > avail) showSummary = false;

    const float baseline = Baseline(regular, head.Top, HeadHeight);
    if (m_title && !m_title->empty()) {
        // On a narrow strip avail can be negative, hence the floor at zero.
        const auto fitted = TextElide::Fit(*m_title, semibold, std::max(0.0f, avail));
        if (fitted) {
            GlyphFallback::Draw(canvas, *fitted, x, baseline, Gfx::TextAlign::Left, semibold, text);
            x += GlyphFallback::Measure(*fitted, semibold) + HeadGap;
        } else {
            x += HeadGap;
        }
    }
    if (showSummary) {
        GlyphFallback::Draw(canvas, *m_summary, x, baseline, Gfx::TextAlign::Left, mono, text);
        x += summaryWidth + HeadGap;
    }
    if (showProvenance) GlyphFallback::Draw(canvas, *m_provenance, x, baseline, Gfx::TextAlign::Left, regular, muted);
}

void MapWarningsStrip::DrawRow(Gfx::Canvas& canvas, const MapWarning& warning, int32_t index) const {
    const auto& theme = Theme();
    const auto& colors = theme.Colors;
    const auto row = RowBounds(index);
    // IsHovered alone does not say which row, so the pointer's last position is tested against
    // this row with the same half-open edges as RowAt.
    if (IsHovered() && m_pointer && m_pointer->X >= row.Left && m_pointer->X < row.Right &&
        m_pointer->Y >= row.Top && m_pointer->Y < row.Bottom)
        canvas.DrawRect(row, Gfx::Paint(colors.SurfaceHover, false));
    canvas.DrawLine(row.Left, row.Bottom - 0.5f, row.Right, row.Bottom - 0.5f,
                    Gfx::Paint::MakeStroke(colors.Border, 1, false));

    const auto tone = MapTones::Resolve(MapWarning::ToneOf(warning.Severity), theme, 1);
    DrawGlyph(canvas, warning.Glyph, tone,
              Gfx::Rect::FromXYWH(row.Left + Edge, row.CenterY() - GlyphSize / 2, GlyphSize, GlyphSize));

    const auto small = theme.Typography.Font(11);
    const auto regular = theme.Typography.Font(12);
    const std::string chevron =
        warning.Action && !warning.Action->empty() ? *warning.Action + " \u203a" : std::string("\u203a");
    const float chevronWidth = GlyphFallback::Measure(chevron, small);
    GlyphFallback::Draw(canvas, chevron, row.Right - Edge, Baseline(small, row.Top, RowHeight),
                        Gfx::TextAlign::Right, small, Gfx::Paint(colors.TextMuted, true));
    const float chevronLeft = row.Right - Edge - chevronWidth;
    const float left = row.Left + TextLeft;
    // The text ends 10 pixels short of the action label; if nothing fits, the row keeps its glyph
    // and chevron alone.
    if (const auto text = TextElide::Fit(warning.Text, regular, std::max(0.0f, chevronLeft - 10 - left)))
        GlyphFallback::Draw(canvas, *text, left, Baseline(regular, row.Top, RowHeight), Gfx::TextAlign::Left, regular,
                            Gfx::Paint(colors.Text, true));
}

void MapWarningsStrip::OnDraw(Gfx::Canvas& canvas) {
    const auto& warnings = Warnings();
    const auto& b = Bounds();
    // Returning before Save keeps Save and Restore paired.
    if (warnings.empty() || b.Height() <= 0) return;
    const auto& colors = Theme().Colors;
    canvas.Save();
    // The clip cuts off rows that do not fit when the bounds are shorter than StripHeight, as a
    // parked strip's may be.
    canvas.ClipRect(b, false);
    canvas.DrawRect(b, Gfx::Paint(colors.Surface, false));
    canvas.DrawLine(b.Left, b.Top + 0.5f, b.Right, b.Top + 0.5f, Gfx::Paint::MakeStroke(colors.Border, 1, false));
    DrawHead(canvas);
    for (size_t i = 0; i < warnings.size(); ++i)
        DrawRow(canvas, warnings[i], int32_t(i));
    if (m_note && !m_note->empty()) {
        const auto small = Theme().Typography.Font(11);
        const float top = b.Top + HeadHeight + RowHeight * float(warnings.size());
        // The 24 is Edge on both sides.
        if (const auto note = TextElide::Fit(*m_note, small, std::max(0.0f, b.Width() - 24)))
            GlyphFallback::Draw(canvas, *note, b.Left + Edge, Baseline(small, top, NoteHeight), Gfx::TextAlign::Left,
                                small, Gfx::Paint(colors.TextMuted, true));
    }
    canvas.Restore();
}

} // namespace Vantrel::Maps
