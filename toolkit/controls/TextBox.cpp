#include "Toolkit/Controls/TextBox.h"

#include "Toolkit/Core/GlyphFallback.h"
#include "Toolkit/Core/TextElide.h"
#include "Toolkit/Core/Theme.h"
#include "Toolkit/Core/UiScene.h"

#include "Gfx/Canvas.h"
#include "Gfx/Paint.h"

#include "vt/encoding.h"

#include <cmath>

namespace Vantrel {

namespace {

using TextUnits::LengthOf;

// Tab, line breaks and every other control character have no place in a one-line field.
constexpr bool IsTypeable(char16_t c) {
    return c >= 0x20 && c != 0x7F;
}

// Pasted text keeps exactly the units a user could have typed.
std::u16string Sanitize(std::u16string_view s) {
    std::u16string out;
    out.reserve(s.size());
    for (char16_t c : s)
        if (IsTypeable(c)) out += c;
    return out;
}

std::u16string_view Prefix(std::u16string_view text, int32_t units) {
    return text.substr(0, static_cast<size_t>(std::clamp(units, 0, LengthOf(text))));
}

} // namespace

TextBox::TextBox() {
    SetIsFocusable(true);
    SetCursor(CursorType::IBeam);
    // The whole text is converted only for someone who listens.
    m_core.Changed = [this](const TextEditCore::Change&) {
        if (TextChanged.HasHandlers()) TextChanged.Raise(Text());
    };
}

std::string TextBox::Text() const {
    return vt::encoding::Utf16ToUtf8(m_core.Text());
}

void TextBox::SetText(std::string_view value) {
    m_core.Assign(vt::encoding::Utf8ToUtf16(value));
}

std::string TextBox::PlaceholderToDraw(const Gfx::Font&, float) const {
    return m_placeholder;
}

float TextBox::MeasureUnits(const Gfx::Font& font, std::u16string_view text) {
    // Measured (and drawn) with per-character fallback: the UI font lacks the mask dot and most
    // symbols, and the caret must sit where the drawn glyphs end.
    if (text.empty()) return 0;
    return GlyphFallback::Measure(vt::encoding::Utf16ToUtf8(text), font);
}

Gfx::Font TextBox::MakeFont() const {
    return Theme().Typography.Font(m_fontSize);
}

// --- edit primitives ---------------------------------------------------------------------------------

void TextBox::MoveCaret(int direction, const KeyEvent& e) {
    if (e.IsShortcut()) {
        // There are no word-wise moves: a shortcut arrow goes to the end.
        m_core.SetCaret(direction < 0 ? 0 : m_core.Length(), e.Shift());
        return;
    }
    m_core.SetCaret(m_core.StepTarget(direction, e.Shift()), e.Shift());
}

void TextBox::Paste() {
    if (auto text = TextEditCore::ClipboardText(*this)) m_core.Insert(Sanitize(*text));
}

int32_t TextBox::CaretFromX(float x) {
    const auto display = DisplayText();
    const auto font = MakeFont();
    const float local = x - (Bounds().Left + PaddingLeft()) + m_scroll;
    // Only cluster boundaries of the real text are candidates, so a click never lands inside a
    // character, also when the display is a mask; ties keep the earlier boundary.
    return m_core.NearestBoundary(0, LengthOf(display), m_prefixes.Widths(font, display), local);
}

float TextBox::EnsureCaretVisible(const Gfx::Font& font, float width, std::u16string_view display) {
    const float cx = MeasureUnits(font, Prefix(display, m_core.Caret()));
    if (cx - m_scroll < 0)
        m_scroll = cx;
    else if (cx - m_scroll > width)
        m_scroll = cx - width;
    const float most = std::max(0.0f, MeasureUnits(font, display) - width + 2);
    m_scroll = std::clamp(m_scroll, 0.0f, most);
    return cx;
}

// --- keyboard and pointer ----------------------------------------------------------------------------

bool TextBox::OnKeyDown(const KeyEvent& e) {
    if (m_keyFilter && m_keyFilter(e)) return true;
    switch (e.Key) {
    case Key::Left:
        MoveCaret(-1, e);
        return true;
    case Key::Right:
        MoveCaret(+1, e);
        return true;
    case Key::Up:
    case Key::Home:
        m_core.SetCaret(0, e.Shift());
        return true;
    case Key::Down:
    case Key::End:
        m_core.SetCaret(m_core.Length(), e.Shift());
        return true;
    case Key::Backspace:
        m_core.Backspace();
        return true;
    case Key::Delete:
        m_core.DeleteForward();
        return true;
    case Key::Enter:
        // Nobody listening for a submit: the Enter goes on, to the dialog the box sits in.
        if (!Submitted.HasHandlers()) return false;
        Submitted.Raise(Text());
        return true;
    default:
        break;
    }
    if (!e.IsShortcut()) return false;
    switch (e.Key) {
    case Key::A:
        m_core.SelectAll();
        return true;
    case Key::C:
        m_core.CopySelection(*this);
        return true;
    case Key::V:
        Paste();
        return true;
    case Key::X:
        // Only what reached the clipboard is removed: without one, a cut would just lose the text.
        if (m_core.CopySelection(*this)) m_core.DeleteSelection();
        return true;
    default:
        return false;
    }
}

void TextBox::OnTextInput(char16_t character) {
    char16_t units[2];
    const auto typed = m_core.JoinTyped(character, units);
    if (typed.empty() || (typed.size() == 1 && !IsTypeable(typed[0]))) return;
    m_core.Insert(typed);
}

void TextBox::OnPointerDown(const PointerEvent& e) {
    m_core.SetCaret(CaretFromX(e.X), false);
}

void TextBox::OnPointerMove(const PointerEvent& e) {
    if (!IsPressed()) return;
    m_core.SetCaret(CaretFromX(e.X), true);
}

void TextBox::OnFocusGained() {
    m_core.FocusGained();
    // Arriving by Tab selects the text, so what is typed replaces the old value instead of going in
    // front of it; a click keeps the caret where it lands.
    if (auto scene = Scene(); scene && scene->IsFocusVisible()) m_core.SelectAll();
}

void TextBox::OnFocusLost() {
    m_core.FocusLost();
}

// --- frame -------------------------------------------------------------------------------------------

void TextBox::Update(float dt) {
    m_core.Tick(dt);
    if (IsFocused()) RequestFrameIn(m_core.UntilBlinkChange());
    UiElement::Update(dt);
}

void TextBox::Layout() {
    if (m_autoSize) TextEditCore::AutoSize(*this, StandardHeight);
    const auto& b = Bounds();
    m_textCut = false;
    bool masked = false;
    if (b.Width() > 0 && !m_core.Text().empty()) {
        const auto display = DisplayText();
        const auto widths = m_prefixes.Widths(MakeFont(), display);
        m_textCut = !widths.empty() && widths.back() > b.Width() - PaddingLeft() - PaddingRight();
        masked = display != m_core.Text();
    }
    // What is typed shows whole on hover; a box that masks its text keeps it to itself.
    const bool tooltip = m_textCut && !masked;
    if (tooltip) SetTooltip(Text());
    else if (m_cutTooltip) SetTooltip(std::nullopt);
    m_cutTooltip = tooltip;
    UiElement::Layout();
}

void TextBox::DrawCaret(Gfx::Canvas& canvas, float x) const {
    const auto& b = Bounds();
    canvas.DrawLine(x, b.Top + 6, x, b.Bottom - 6, Gfx::Paint::MakeStroke(Theme().Colors.Text, 1.5f, true));
}

void TextBox::OnDraw(Gfx::Canvas& canvas) {
    const auto& theme = Theme();
    const auto& colors = theme.Colors;
    const auto& b = Bounds();
    const bool enabled = IsEffectivelyEnabled();
    const bool focused = IsFocused();

    if (DrawChrome()) {
        const float radius = m_cornerRadius.value_or(theme.CornerRadius.Popup);
        const auto fill = enabled ? m_background.value_or(colors.AppBackground) : colors.ControlDisabled;
        canvas.DrawRoundRect(b, radius, radius, Gfx::Paint(fill, false));
        const auto border = !enabled      ? colors.BorderDisabled
                            : m_isError   ? colors.StatusFail
                            : focused     ? colors.Accent
                            : IsHovered() ? colors.TextDisabled
                                          : colors.BorderStrong;
        canvas.DrawRoundRect(b, radius, radius, Gfx::Paint::MakeStroke(border, focused ? 2.0f : 1.5f, true));
    }

    const auto font = MakeFont();
    const auto metrics = font.Metrics();
    const float x0 = b.Left + PaddingLeft();
    const float columnRight = b.Right - PaddingRight();
    const float width = columnRight - x0;
    const float baseline = b.Top + b.Height() * 0.5f - (metrics.Ascent + metrics.Descent) * 0.5f;
    const Gfx::Rect column{x0, b.Top, columnRight, b.Bottom};
    const bool caretShows = m_core.CaretBlinkOn();
    const auto ink = enabled ? m_textColor.value_or(colors.Text) : colors.TextDisabled;

    if (!m_core.Text().empty() && m_textCut && !focused && !m_highlightSpans) {
        // Not being edited, a text too long for the box shows its start and ends in an ellipsis.
        canvas.Save();
        canvas.ClipRect(column);
        if (const auto shown = TextElide::Fit(vt::encoding::Utf16ToUtf8(DisplayText()), font, width))
            GlyphFallback::Draw(canvas, *shown, x0, baseline, Gfx::TextAlign::Left, font, Gfx::Paint(ink, true));
        canvas.Restore();
    } else if (!m_core.Text().empty()) {
        const auto display = DisplayText();
        const float caretX = EnsureCaretVisible(font, width, display);
        canvas.Save();
        canvas.ClipRect(column);
        if (m_scroll != 0) canvas.Translate(-m_scroll, 0);
        if (focused && m_core.HasSelection()) {
            const float left = x0 + MeasureUnits(font, Prefix(display, SelectionStart()));
            const float right =
                x0 + MeasureUnits(font, Prefix(display, SelectionStart() + SelectionLength()));
            canvas.DrawRect({left, b.Top + 5, right, b.Bottom - 5}, Gfx::Paint(colors.Selection, false));
        }
        if (m_highlightSpans) {
            const auto spanColor = m_highlightColor.value_or(colors.Accent.WithAlpha(0x38));
            const int32_t length = LengthOf(display);
            for (const auto& span : m_highlightSpans(vt::encoding::Utf16ToUtf8(display))) {
                if (span.Length < 1 || span.Start < 0 || span.Start >= length) continue;
                const int32_t end = static_cast<int32_t>(
                    std::min<int64_t>(int64_t(span.Start) + int64_t(span.Length), int64_t(length)));
                const float left = x0 + MeasureUnits(font, Prefix(display, span.Start)) - 2;
                const float right = x0 + MeasureUnits(font, Prefix(display, end)) + 2;
                canvas.DrawRoundRect({left, b.Top + 4, right, b.Bottom - 4}, 4, 4,
                                     Gfx::Paint(spanColor, true));
            }
        }
        GlyphFallback::Draw(canvas, vt::encoding::Utf16ToUtf8(display), x0, baseline, Gfx::TextAlign::Left,
                            font, Gfx::Paint(ink, true));
        if (focused && !m_core.HasSelection() && caretShows) DrawCaret(canvas, x0 + caretX);
        canvas.Restore();
    } else if (focused) {
        // No placeholder while focused: the blinking caret alone says where typing goes.
        if (caretShows) DrawCaret(canvas, x0);
    } else if (!m_placeholder.empty()) {
        canvas.Save();
        canvas.ClipRect(column);
        const auto shown = PlaceholderToDraw(font, width);
        if (!shown.empty())
            GlyphFallback::Draw(canvas, shown, x0, baseline, Gfx::TextAlign::Left, font,
                                Gfx::Paint(colors.TextMuted, true));
        canvas.Restore();
    }
}

} // namespace Vantrel
