#pragma once

// An on/off switch: a rounded track with a round knob that slides between the ends, and an optional
// label to its right. A click flips it; writing IsOn from code raises nothing, so a host can show a
// state without hearing its own change back.

#include "Gfx/Color.h"
#include "Toolkit/Core/UiElement.h"

#include "vt/event.h"

#include <optional>
#include <string>

namespace Vantrel {

class ToggleSwitch : public UiElement {
public:
    static constexpr float DefaultTrackWidth = 40;
    static constexpr float DefaultTrackHeight = 22;
    static constexpr float StandardHeight = 28;

    const std::string& Text() const { return m_text; }
    void SetText(std::string value) { m_text = std::move(value); }
    bool IsOn() const { return m_isOn; }
    void SetIsOn(bool value) { m_isOn = value; }
    float FontSize() const { return m_fontSize; }
    void SetFontSize(float value) { m_fontSize = value; }
    // Label colour; unset follows the theme's Text.
    const std::optional<Gfx::Color>& TextColor() const { return m_textColor; }
    void SetTextColor(std::optional<Gfx::Color> value) { m_textColor = value; }
    const std::optional<float>& TrackWidth() const { return m_trackWidth; }
    void SetTrackWidth(std::optional<float> value) { m_trackWidth = value; }
    const std::optional<float>& TrackHeight() const { return m_trackHeight; }
    void SetTrackHeight(std::optional<float> value) { m_trackHeight = value; }
    // The knob's diameter; unset leaves a 3-pixel rim inside the track's shorter side.
    const std::optional<float>& KnobSize() const { return m_knobSize; }
    void SetKnobSize(std::optional<float> value) { m_knobSize = value; }
    // Takes the standard height of 28, its width from the container.
    bool AutoSize() const { return m_autoSize; }
    void SetAutoSize(bool value) { m_autoSize = value; }

    float EffectiveTrackWidth() const { return m_trackWidth.value_or(DefaultTrackWidth); }
    float EffectiveTrackHeight() const { return m_trackHeight.value_or(DefaultTrackHeight); }
    float KnobRadius() const;

    // 0 at the off end, 1 at the on end; below 0 until the first frame places it.
    float KnobPosition() const { return m_knobPosition; }
    float HoverProgress() const { return m_hover; }

    // The new state after a click.
    vt::Event<bool> Toggled;

    void Update(float dt) override;
    void Layout() override;
    void OnDraw(Gfx::Canvas& canvas) override;
    void OnClick() override;

private:
    std::string m_text;
    bool m_isOn = false;
    float m_fontSize = 13;
    std::optional<Gfx::Color> m_textColor;
    std::optional<float> m_trackWidth;
    std::optional<float> m_trackHeight;
    std::optional<float> m_knobSize;
    bool m_autoSize = false;
    // A new switch shows its state at once instead of sliding into it.
    float m_knobPosition = -1;
    float m_hover = 0;
};

} // namespace Vantrel
