#include "Toolkit/Controls/PasswordBox.h"

#include "Toolkit/Controls/IconRenderer.h"
#include "Toolkit/Core/Theme.h"

#include "Gfx/Canvas.h"

#include "vt/exception.h"

#include <fmt/format.h>

namespace Vantrel {

void PasswordBox::SetMaskCharacter(char16_t value) {
    if (value < 0x20 || value == 0x7F || (value >= 0xD800 && value <= 0xDFFF))
        throw vt::ArgumentException(
            fmt::format("The mask character of a password box must be a printable character that is one "
                        "UTF-16 code unit long; U+{:04X} is a control character or half of a surrogate "
                        "pair.",
                        static_cast<unsigned>(value)),
            "value");
    m_maskCharacter = value;
}

std::u16string PasswordBox::DisplayText() const {
    if (m_isRevealed) return TextUnits();
    return std::u16string(TextUnits().size(), m_maskCharacter);
}

bool PasswordBox::OnKeyDown(const KeyEvent& e) {
    // A hidden password never reaches the clipboard; the keys still count as handled so that nothing
    // behind the box acts on them. Paste stays allowed.
    if (!m_isRevealed && e.IsShortcut() && (e.Key == Key::C || e.Key == Key::X)) return true;
    return TextBox::OnKeyDown(e);
}

void PasswordBox::OnPointerDown(const PointerEvent& e) {
    m_revealPress = e.X >= RevealZoneLeft();
    if (!m_revealPress) TextBox::OnPointerDown(e);
}

void PasswordBox::OnPointerMove(const PointerEvent& e) {
    // A press that began on the eye toggle is a click on it, never a selection drag.
    if (m_revealPress && IsPressed()) return;
    TextBox::OnPointerMove(e);
}

void PasswordBox::OnClick() {
    if (!m_revealPress) return;
    m_isRevealed = !m_isRevealed;
    m_revealPress = false;
}

void PasswordBox::OnDraw(Gfx::Canvas& canvas) {
    TextBox::OnDraw(canvas);
    const auto& colors = Theme().Colors;
    const auto& b = Bounds();
    const float mid = b.CenterY();
    // Drawn also while disabled, so the box reads as a password field in every state.
    IconRenderer::Draw(canvas, IconGlyph::Eye, {b.Right - 28, mid - 8, b.Right - 12, mid + 8},
                       m_isRevealed ? colors.Accent : colors.TextMuted, 1.5f);
}

} // namespace Vantrel
