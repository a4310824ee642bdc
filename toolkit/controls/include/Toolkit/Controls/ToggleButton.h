#pragma once

// A push button that latches: each click flips IsChecked, and while checked the button is drawn in
// the accent-filled Primary role. Writing IsChecked from code raises nothing.

#include "Toolkit/Controls/Button.h"

#include "vt/event.h"

namespace Vantrel {

class ToggleButton : public Button {
public:
    ToggleButton() { SetVariant(ButtonVariant::Secondary); }
    explicit ToggleButton(std::string text) : Button(std::move(text)) {
        SetVariant(ButtonVariant::Secondary);
    }

    bool IsChecked() const { return m_isChecked; }
    void SetIsChecked(bool value) { m_isChecked = value; }

    // The new state after a click, raised before Clicked.
    vt::Event<bool> CheckedChanged;

    void Update(float dt) override;
    void OnClick() override;

private:
    bool m_isChecked = false;
};

} // namespace Vantrel
