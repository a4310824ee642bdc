#include "Toolkit/Controls/ToggleButton.h"

namespace Vantrel {

void ToggleButton::Update(float dt) {
    // The role follows the state before the button's own update, so a checked button is drawn
    // accent-filled by the ordinary button drawing.
    SetVariant(m_isChecked ? ButtonVariant::Primary : ButtonVariant::Secondary);
    Button::Update(dt);
}

void ToggleButton::OnClick() {
    m_isChecked = !m_isChecked;
    CheckedChanged.Raise(m_isChecked);
    Button::OnClick();
}

} // namespace Vantrel
