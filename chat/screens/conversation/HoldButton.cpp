/*
 * Raises Pressed when button 0 goes down on an enabled button, and Released when it comes up, even
 * if the button was disabled meanwhile.
 */
#include "Chat/Workspace/Presentation/HoldButton.h"

namespace Vantrel::Chat::Presentation {

void HoldButton::OnPointerDown(const PointerEvent& e) {
    Button::OnPointerDown(e);
    if (e.Button == 0 && IsEffectivelyEnabled() && IsEnabled()) Pressed.Raise();
}

void HoldButton::OnPointerUp(const PointerEvent& e) {
    Button::OnPointerUp(e);
    if (e.Button == 0) Released.Raise();
}

} // namespace Vantrel::Chat::Presentation
