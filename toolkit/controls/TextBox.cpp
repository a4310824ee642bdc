#include <Vantrel/TextBox.h>

#include "TextUnits.h"

#include <Vantrel/GlyphFallback.h>
#include <Vantrel/Theme.h>
#include <Vantrel/UiScene.h>

#include <Vantrel/Gfx/Canvas.h>
#include <Vantrel/Gfx/Paint.h>

#include <vt/encoding.h>

#include <cmath>

namespace Vantrel {

namespace {

using TextUnits::ClusterBoundaries;
using TextUnits::LengthOf;

// Tab, line breaks and every other control character have no place in a one-line field.
constexpr bool IsTypeable(char16_t c) {
    return c >= 0x20 && c != 0x7F;
}

int32_t BoundaryAtOrBefore(std::u16string_view text, int32_t index) {
    int32_t found = 0;
    for (int32_t boundary : ClusterBoundaries(text)) {
        if (boundary > index) break;
        found = boundary;
    }
    return found;
}

int32_t BoundaryAtOrAfter(std::u16string_view text, int32_t index) {
    for (int32_t boundary : ClusterBoundaries(text))
        if (boundary >= index) return boundary;
    return LengthOf(text);
}

int32_t PreviousBoundary(std::u16string_view text, int32_t index) {
    return index <= 0 ? 0 : BoundaryAtOrBefore(text, index - 1);
}

int32_t NextBoundary(std::u16string_view text, int32_t index) {
    return index >= LengthOf(text) ? LengthOf(text) : BoundaryAtOrAfter(text, index + 1);
}

// Pasted text keeps exactly the units a user could have typed.
std::u16string Sanitize(std::u16string_view s) {
    std::u16string out;
    out.reserve(s.size());
    for (char16_t c : s)
        if (IsTypeable(c)) out += c;
    return out;
}

std::u16string Without(std::u16string_view text, int32_t start, int32_t end) {
    std::u16string out(text.substr(0, static_cast<size_t>(start)));
    out.append(text.substr(static_cast<size_t>(end)));
    return out;
}

std::u16string_view Prefix(std::u16string_view text, int32_t units) {
    return text.substr(0, static_cast<size_t>(std::clamp(units, 0, LengthOf(text))));
}

} // namespace

TextBox::TextBox() {
    SetIsFocusable(true);
    SetCursor(CursorType::IBeam);
}

std::string TextBox::Text() const {
    return vt::encoding::Utf16ToUtf8(m_text);
}

void TextBox::SetText(std::string_view value) {
    auto units = vt::encoding::Utf8ToUtf16(value);
    if (units == m_text) return;
    m_text = std::move(units);
    m_caret = BoundaryAtOrBefore(m_text, std::min(m_caret, LengthOf(m_text)));
    m_anchor = m_caret;
    m_pendingHighSurrogate = 0;
    TextChanged.Raise(Text());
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
    return CurrentTheme().Typography.Font(m_fontSize);
}

// --- edit primitives ---------------------------------------------------------------------------------

void TextBox::SetCaret(int32_t index, bool extend) {
    m_caret = BoundaryAtOrBefore(m_text, std::clamp(index, 0, LengthOf(m_text)));
    if (!extend) m_anchor = m_caret;
    m_blink = 0;
}

void TextBox::SetText(std::u16string text, int32_t caret) {
    m_text = std::move(text);
    m_caret = BoundaryAtOrBefore(m_text, std::clamp(caret, 0, LengthOf(m_text)));
    m_anchor = m_caret;
    m_blink = 0;
    TextChanged.Raise(Text());
}

void TextBox::MoveCaret(int direction, const KeyEvent& e) {
    if (e.IsShortcut()) {
        // There are no word-wise moves: a shortcut arrow goes to the end.
        SetCaret(direction < 0 ? 0 : LengthOf(m_text), e.Shift());
        return;
    }
    int32_t target;
    if (m_caret != m_anchor && !e.Shift())
        target = direction < 0 ? SelectionStart() : SelectionStart() + SelectionLength();
    else
        target = direction < 0 ? PreviousBoundary(m_text, m_caret) : NextBoundary(m_text, m_caret);
    SetCaret(target, e.Shift());
}

void TextBox::Backspace() {
    if (m_caret != m_anchor) {
        DeleteSelection();
        return;
    }
    if (m_caret == 0) return;
    const int32_t start = PreviousBoundary(m_text, m_caret);
    SetText(Without(m_text, start, m_caret), start);
}

void TextBox::DeleteForward() {
    if (m_caret != m_anchor) {
        DeleteSelection();
        return;
    }
    if (m_caret >= LengthOf(m_text)) return;
    const int32_t end = NextBoundary(m_text, m_caret);
    SetText(Without(m_text, m_caret, end), m_caret);
}

void TextBox::DeleteSelection() {
    if (m_caret == m_anchor) return;
    const int32_t start = SelectionStart();
    SetText(Without(m_text, start, start + SelectionLength()), start);
}

void TextBox::Insert(std::u16string_view s) {
    if (s.empty()) return;
    const int32_t start = SelectionStart();
    std::u16string result = Without(m_text, start, start + SelectionLength());
    result.insert(static_cast<size_t>(start), s);
    // A combining mark or a joiner may merge with what was there; the caret then goes after the
    // whole cluster rather than into it.
    const int32_t caret = BoundaryAtOrAfter(result, start + LengthOf(s));
    SetText(std::move(result), caret);
}

bool TextBox::CopySelection() {
    if (m_caret == m_anchor) return false;
    const auto selected = std::u16string_view(m_text).substr(static_cast<size_t>(SelectionStart()),
                                                             static_cast<size_t>(SelectionLength()));
    return CopyToClipboard(vt::encoding::Utf16ToUtf8(selected));
}

void TextBox::Paste() {
    auto scene = Scene();
    if (!scene || !scene->Clipboard()) return;
    Insert(Sanitize(vt::encoding::Utf8ToUtf16(scene->Clipboard()->Text())));
}

int32_t TextBox::CaretFromX(float x) const {
    const auto display = DisplayText();
    const auto font = MakeFont();
    const float local = x - (Bounds().Left + PaddingLeft()) + m_scroll;
    int32_t best = 0;
    float bestDistance = std::fabs(local);
    // Only cluster boundaries of the real text are candidates, so a click never lands inside a
    // character, also when the display is a mask.
    for (int32_t boundary : ClusterBoundaries(m_text)) {
        if (boundary == 0) continue;
        if (boundary > LengthOf(display)) break;
        const float distance = std::fabs(local - MeasureUnits(font, Prefix(display, boundary)));
        // Ties keep the earlier boundary.
        if (distance < bestDistance) {
            bestDistance = distance;
            best = boundary;
        }
    }
    return best;
}

float TextBox::EnsureCaretVisible(const Gfx::Font& font, float width, std::u16string_view display) {
    const float cx = MeasureUnits(font, Prefix(display, m_caret));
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
        SetCaret(0, e.Shift());
        return true;
    case Key::Down:
    case Key::End:
        SetCaret(LengthOf(m_text), e.Shift());
        return true;
    case Key::Backspace:
        Backspace();
        return true;
    case Key::Delete:
        DeleteForward();
        return true;
    case Key::Enter:
        Submitted.Raise(Text());
        return true;
    default:
        break;
    }
    if (!e.IsShortcut()) return false;
    switch (e.Key) {
    case Key::A:
        m_anchor = 0;
        m_caret = LengthOf(m_text);
        return true;
    case Key::C:
        CopySelection();
        return true;
    case Key::V:
        Paste();
        return true;
    case Key::X:
        // Only what reached the clipboard is removed: without one, a cut would just lose the text.
        if (CopySelection()) DeleteSelection();
        return true;
    default:
        return false;
    }
}

void TextBox::OnTextInput(char16_t character) {
    char16_t units[2];
    const auto typed = TextUnits::JoinTyped(character, m_pendingHighSurrogate, units);
    if (typed.empty() || (typed.size() == 1 && !IsTypeable(typed[0]))) return;
    Insert(typed);
}

void TextBox::OnPointerDown(const PointerEvent& e) {
    SetCaret(CaretFromX(e.X), false);
}

void TextBox::OnPointerMove(const PointerEvent& e) {
    if (!IsPressed()) return;
    SetCaret(CaretFromX(e.X), true);
}

void TextBox::OnFocusGained() {
    m_blink = 0;
}

void TextBox::OnFocusLost() {
    m_anchor = m_caret;
    m_pendingHighSurrogate = 0;
}

// --- frame -------------------------------------------------------------------------------------------

void TextBox::Update(float dt) {
    m_blink += dt;
    UiElement::Update(dt);
}

void TextBox::Layout() {
    if (m_autoSize && !IsParked()) {
        const auto& b = Bounds();
        SelfSize({b.Left, b.Top, b.Right, b.Top + StandardHeight});
    }
    UiElement::Layout();
}

void TextBox::DrawCaret(Gfx::Canvas& canvas, float x) const {
    const auto& b = Bounds();
    canvas.DrawLine(x, b.Top + 6, x, b.Bottom - 6,
                    Gfx::Paint::MakeStroke(CurrentTheme().Colors.Text, 1.5f, true));
}

void TextBox::OnDraw(Gfx::Canvas& canvas) {
    const auto* theme = &CurrentTheme();
    const auto& colors = theme->Colors;
    const auto& b = Bounds();
    const bool enabled = IsEffectivelyEnabled();
    const bool focused = IsFocused();

    if (DrawChrome()) {
        const float radius = m_cornerRadius.value_or(theme->CornerRadius.Popup);
        const auto fill = enabled ? m_background.value_or(colors.AppBackground) : colors.ControlDisabled;
        canvas.DrawRoundRect(b, radius, radius, Gfx::Paint(fill, false));
        const auto border = !enabled      ? colors.BorderDisabled
                            : focused     ? colors.Accent
                            : IsHovered() ? colors.AccentHover
                                          : colors.Border;
        canvas.DrawRoundRect(b, radius, radius, Gfx::Paint::MakeStroke(border, focused ? 2.0f : 1.5f, true));
    }

    const auto font = MakeFont();
    const auto metrics = font.Metrics();
    const float x0 = b.Left + PaddingLeft();
    const float columnRight = b.Right - PaddingRight();
    const float width = columnRight - x0;
    const float baseline = b.Top + b.Height() * 0.5f - (metrics.Ascent + metrics.Descent) * 0.5f;
    const Gfx::Rect column{x0, b.Top, columnRight, b.Bottom};
    const bool caretShows = std::fmod(m_blink, 1.0f) < 0.5f;

    if (!m_text.empty()) {
        const auto display = DisplayText();
        const float caretX = EnsureCaretVisible(font, width, display);
        canvas.Save();
        canvas.ClipRect(column);
        if (m_scroll != 0) canvas.Translate(-m_scroll, 0);
        if (focused && m_caret != m_anchor) {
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
        const auto ink = enabled ? m_textColor.value_or(colors.Text) : colors.TextDisabled;
        GlyphFallback::Draw(canvas, vt::encoding::Utf16ToUtf8(display), x0, baseline, Gfx::TextAlign::Left,
                            font, Gfx::Paint(ink, true));
        if (focused && m_caret == m_anchor && caretShows) DrawCaret(canvas, x0 + caretX);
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
