#pragma once

// A text box that draws a mask instead of its text, with an eye toggle at the right edge that reveals
// it. While masked the password cannot be copied or cut, and everything the box hands out for display
// (the drawn text, the text given to highlight hooks) is the mask; the real text is reached only
// through Text() and TextChanged, by the owner that asked for it.

#include "Toolkit/Controls/TextBox.h"

namespace Vantrel {

class PasswordBox : public TextBox {
public:
    static constexpr char16_t DefaultMaskCharacter = u'\u25CF';
    // The eye toggle's hit zone, measured from the right edge.
    static constexpr float RevealZoneWidth = 32;

    PasswordBox() = default;

    // Shows the real text while true; a click on the eye toggle flips it.
    bool IsRevealed() const { return m_isRevealed; }
    void SetIsRevealed(bool value) { m_isRevealed = value; }
    // Drawn once per UTF-16 code unit of the text while masked. A surrogate or control unit cannot be
    // drawn on its own and is refused (ArgumentException).
    char16_t MaskCharacter() const { return m_maskCharacter; }
    void SetMaskCharacter(char16_t value);
    // Left edge of the eye toggle's hit zone, in scene coordinates.
    float RevealZoneLeft() const { return Bounds().Right - RevealZoneWidth; }

    float PaddingRight() const override { return 34; }
    std::u16string DisplayText() const override;

    bool OnKeyDown(const KeyEvent& e) override;
    void OnPointerDown(const PointerEvent& e) override;
    void OnPointerMove(const PointerEvent& e) override;
    void OnClick() override;
    void OnDraw(Gfx::Canvas& canvas) override;

private:
    bool m_isRevealed = false;
    char16_t m_maskCharacter = DefaultMaskCharacter;
    // The current press began on the eye toggle.
    bool m_revealPress = false;
};

} // namespace Vantrel
