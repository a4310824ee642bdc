#pragma once

// A button that reports the press and the release of the primary pointer button on it, for actions
// that last while the button is held (dictation). Keyboard activation raises neither.

#include "Toolkit/Controls/Button.h"

#include "vt/event.h"

namespace Vantrel::Chat::Presentation {

class HoldButton : public Button {
public:
    using Button::Button;

    // The primary button went down on the button while it is enabled.
    vt::Event<> Pressed;
    // The primary button came up on the button, also while it is disabled (a hold that began before
    // the button was disabled still ends).
    vt::Event<> Released;

    void OnPointerDown(const PointerEvent& e) override;
    void OnPointerUp(const PointerEvent& e) override;
};

} // namespace Vantrel::Chat::Presentation
