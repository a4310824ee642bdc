/*
 * Draws the picker's frame and its list of state, city and code rows, and turns clicks on code
 * rows into selections. The list keeps no rows of its own: it reads them from the picker through
 * m_owner, after asking it to rebuild them, whenever it measures, draws or handles a click.
 * Measuring, hit testing and drawing each add up Height from the top, so a row is clicked where it
 * is drawn only while all three use that method. A press stores its position, and the click that
 * follows uses it to find the row and toggle its code.
 */
#include "Toolkit/Controls/PostalCodePickerParts.h"

#include "Toolkit/Core/GlyphFallback.h"
#include "Toolkit/Controls/IconGlyph.h"
#include "Toolkit/Controls/IconRenderer.h"
#include "Toolkit/Core/TextElide.h"
#include "Toolkit/Core/Theme.h"

#include "Gfx/Canvas.h"
#include "Gfx/Paint.h"
#include "Gfx/RoundRect.h"

#include "vt/text.h"

namespace Vantrel {

namespace {

constexpr float BoxLeft = 34;
constexpr float BoxSize = 15;
constexpr float BoxRadius = 4;
constexpr float CheckSize = 11;

// Centres the span from ascent to descent on the given middle. Ascent is negative, as it lies
// above the baseline: -12 and 4 put the baseline 4 below the middle, and the text then reaches
// from 8 above to 8 below it.
float Baseline(const Gfx::Font& font, float middle) {
    const auto metrics = font.Metrics();
    return middle - (metrics.Ascent + metrics.Descent) / 2;
}

void DrawText(Gfx::Canvas& canvas, std::string_view text, float x, float middle, const Gfx::Font& font,
              Gfx::Color color) {
    GlyphFallback::Draw(canvas, text, x, Baseline(font, middle), Gfx::TextAlign::Left, font,
                        Gfx::Paint(color, true));
}

} // namespace

void PostalCodePicker::Frame::OnDraw(Gfx::Canvas& canvas) {
    const auto& theme = Theme();
    const auto& colors = theme.Colors;
    const auto& b = Bounds();
    const float radius = theme.CornerRadius.Medium;
    const Gfx::RoundRect shape(b, radius);
    canvas.DrawRoundRect(shape, Gfx::Paint(colors.Surface, true));
    const int saved = canvas.Save();
    // The header band is a plain rectangle; without the clip its square corners would stick out of
    // the rounded frame.
    canvas.ClipRoundRect(shape, true);
    canvas.DrawRect({b.Left, b.Top, b.Right, b.Top + HeaderHeight}, Gfx::Paint(colors.AppBackground, true));
    canvas.DrawRect({b.Left, b.Top + HeaderHeight, b.Right, b.Top + HeaderHeight + 1},
                    Gfx::Paint(colors.Border, false));
    canvas.RestoreToCount(saved);
    // Inset by half a pixel so the 1-pixel outline lands on whole pixels.
    const Gfx::Rect outline{b.Left + 0.5f, b.Top + 0.5f, b.Right - 0.5f, b.Bottom - 0.5f};
    canvas.DrawRoundRect(outline, radius, radius, Gfx::Paint::MakeStroke(colors.Border, 1));
}

float PostalCodePicker::CodeList::Height(const PostalCodePickerRow& row) {
    switch (row.Kind) {
    case PostalCodePickerRowKind::State:
        return 30;
    case PostalCodePickerRowKind::City:
        return 28;
    case PostalCodePickerRowKind::Code:
        return 32;
    }
    return 32;
}

// One state with one city and two codes measures 30 + 28 + 32 + 32 = 122. With no rows the result
// is MinListHeight, so the list never collapses to nothing.
float PostalCodePicker::CodeList::ContentHeight() const {
    m_owner->Rebuild();
    float sum = 0;
    for (const auto& row : m_owner->DisplayRows())
        sum += Height(row);
    return sum > 0 ? sum : MinListHeight;
}

void PostalCodePicker::CodeList::Layout() {
    if (!IsParked()) {
        const auto b = Bounds();
        // The list takes the full height of its rows, also when the scroll view around it shows
        // only a part of them.
        SelfSize({b.Left, b.Top, b.Right, b.Top + ContentHeight()});
    }
    UiElement::Layout();
}

void PostalCodePicker::CodeList::OnPointerDown(const PointerEvent& e) {
    // OnClick gets no position, so the place of the press is kept for it here.
    m_downAt = {e.X, e.Y};
    UiElement::OnPointerDown(e);
}

void PostalCodePicker::CodeList::OnClick() {
    m_owner->Rebuild();
    const auto& b = Bounds();
    float y = b.Top;
    for (const auto& row : m_owner->DisplayRows()) {
        const float h = Height(row);
        // The lower edge belongs to the next row, so no point hits two rows. With rows of 30, 28
        // and 32, a press 60 below the top falls in the third, which covers 58 up to 90.
        if (m_downAt.Y >= y && m_downAt.Y < y + h) {
            // The note belongs to the row but is only read: a click on it picks nothing.
            if (row.Kind == PostalCodePickerRowKind::Code && row.Code && m_downAt.X < b.Left + NoteOffset)
                m_owner->Toggle(*row.Code);
            // Leaves the loop right after Toggle: it raises CodesChanged, and a rebuild started by
            // a handler would replace the rows being walked here.
            return;
        }
        y += h;
    }
}

void PostalCodePicker::CodeList::OnDraw(Gfx::Canvas& canvas) {
    m_owner->Rebuild();
    const auto& theme = Theme();
    const auto& colors = theme.Colors;
    const auto& type = theme.Typography;
    const auto stateFont = type.SemiBoldFont(11);
    const auto cityFont = type.SemiBoldFont(10.5f);
    const auto metaFont = type.Font(11);
    const auto codeFont = type.MonoFont(12);
    const auto noteFont = type.Font(11.5f);
    const bool readOnly = m_owner->IsReadOnly();

    const auto& b = Bounds();
    // Only rows that reach the visible part are drawn; a long directory scrolls thousands of rows.
    const auto clip = canvas.LocalClipBounds();
    const float visibleTop = std::max(b.Top, clip.Top);
    const float visibleBottom = std::min(b.Bottom, clip.Bottom);
    float y = b.Top;
    for (const auto& row : m_owner->DisplayRows()) {
        const float h = Height(row);
        const float top = y;
        // Moved on before the visibility test, because a skipped row still takes up its height and
        // the rows after it would otherwise be drawn too high.
        y += h;
        if (top + h < visibleTop || top > visibleBottom) continue;
        const float middle = top + h / 2;
        const Gfx::Rect rect{b.Left, top, b.Right, top + h};

        if (row.Kind == PostalCodePickerRowKind::State) {
            canvas.DrawRect(rect, Gfx::Paint(colors.SurfaceHover, false));
        } else if (row.Kind == PostalCodePickerRowKind::City) {
            canvas.DrawRect(rect, Gfx::Paint(colors.AppBackground, false));
        }
        canvas.DrawRect({b.Left, top, b.Right, top + 1}, Gfx::Paint(colors.Border, false));

        switch (row.Kind) {
        case PostalCodePickerRowKind::State:
        case PostalCodePickerRowKind::City: {
            const bool isState = row.Kind == PostalCodePickerRowKind::State;
            const auto& font = isState ? stateFont : cityFont;
            const std::string label = vt::text::ToUpperInvariant(row.Label);
            const float x = b.Left + (isState ? 10 : 22);
            DrawText(canvas, label, x, middle, font, isState ? colors.Text : colors.TextMuted);
            // Placed by the width of the upper-case label, since that is the text drawn; the width
            // of row.Label could differ and let the two overlap.
            DrawText(canvas, row.Meta, x + GlyphFallback::Measure(label, font) + 8, middle, metaFont,
                     isState ? colors.TextMuted : colors.TextDisabled);
            break;
        }
        case PostalCodePickerRowKind::Code: {
            const Gfx::Rect box{b.Left + BoxLeft, middle - BoxSize / 2, b.Left + BoxLeft + BoxSize,
                                middle + BoxSize / 2};
            // The fill shows two things at once: checked or not, and read-only or not. A read-only
            // picker still shows which codes are chosen, in the disabled colours.
            const Gfx::Color fill = row.Checked ? (readOnly ? colors.AccentDisabled : colors.Accent)
                                                : (readOnly ? colors.ControlDisabled : colors.AppBackground);
            canvas.DrawRoundRect(box, BoxRadius, BoxRadius, Gfx::Paint(fill, true));
            if (row.Checked) {
                const Gfx::Rect mark{box.CenterX() - CheckSize / 2, box.CenterY() - CheckSize / 2,
                                     box.CenterX() + CheckSize / 2, box.CenterY() + CheckSize / 2};
                IconRenderer::Draw(canvas, IconGlyph::Check, mark, colors.TextOnAccent, 1.5f);
            } else {
                const Gfx::Rect outline{box.Left + 0.5f, box.Top + 0.5f, box.Right - 0.5f, box.Bottom - 0.5f};
                canvas.DrawRoundRect(
                    outline, BoxRadius, BoxRadius,
                    Gfx::Paint::MakeStroke(readOnly ? colors.BorderDisabled : colors.BorderStrong, 1));
            }
            DrawText(canvas, row.Label, box.Right + 10, middle, codeFont, colors.Text);
            // The same offset that OnClick uses as its limit, so the part of the row that does not
            // toggle begins exactly where the note does.
            const float noteLeft = b.Left + NoteOffset;
            const float noteRight = b.Right - 10;
            // In a list too narrow for the note column the space would be zero or negative, so the
            // note is left out. Otherwise it is shortened to fit, and nothing is drawn if Fit
            // returns no text.
            if (!row.Note.empty() && noteLeft < noteRight) {
                if (const auto note = TextElide::Fit(row.Note, noteFont, noteRight - noteLeft))
                    DrawText(canvas, *note, noteLeft, middle, noteFont, colors.TextMuted);
            }
            break;
        }
        }
    }
}

} // namespace Vantrel
