#pragma once

// A box with a tick and a label to its right. A click anywhere on it flips the state; it has no key
// handling of its own.

#include "Toolkit/Core/UiElement.h"

#include "Gfx/Color.h"

#include "vt/event.h"

#include <optional>
#include <string>

namespace Vantrel {

class CheckBox : public UiElement {
public:
    static constexpr float DefaultBoxSize = 18;
    static constexpr float StandardHeight = 28;

    // Tab reaches a check box and Space ticks it.
    CheckBox() { SetIsFocusable(true); }

    const std::string& Text() const { return m_text; }
    void SetText(std::string value) { m_text = std::move(value); }
    float FontSize() const { return m_fontSize; }
    void SetFontSize(float value) { m_fontSize = value; }
    // Takes the standard height, its width from the container.
    bool AutoSize() const { return m_autoSize; }
    void SetAutoSize(bool value) { m_autoSize = value; }
    bool IsChecked() const { return m_isChecked; }
    void SetIsChecked(bool value) { m_isChecked = value; }
    // The box edge; the tick scales with it. Unset is 18.
    const std::optional<float>& BoxSize() const { return m_boxSize; }
    void SetBoxSize(std::optional<float> value) { m_boxSize = value; }
    // Label colour; unset follows the theme's Text.
    const std::optional<Gfx::Color>& TextColor() const { return m_textColor; }
    void SetTextColor(std::optional<Gfx::Color> value) { m_textColor = value; }

    // Raised with the new state after a click.
    vt::Event<bool> CheckedChanged;

    float HoverProgress() const { return m_hover; }
    // The box as drawn: at the left edge, vertically centred.
    Gfx::Rect BoxBounds() const;

    void Update(float dt) override;
    void Layout() override;
    void OnDraw(Gfx::Canvas& canvas) override;
    void OnClick() override;
    bool OnKeyDown(const KeyEvent& e) override;

private:
    std::string m_text;
    float m_hover = 0;
    float m_fontSize = 15;
    bool m_autoSize = false;
    bool m_isChecked = false;
    std::optional<float> m_boxSize;
    std::optional<Gfx::Color> m_textColor;
};

} // namespace Vantrel
