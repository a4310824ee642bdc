#pragma once

// Animation durations in seconds. Each named duration reads its override when one is set, else its
// base duration; a duration of 0 or less makes animated values jump to their targets.

#include <optional>

namespace Vantrel {

class MotionTokens {
public:
    MotionTokens() = default;

    // Every base duration 0 and no override: nothing animates.
    static MotionTokens None();

    // Hover and press fades of controls.
    float StateChange() const { return m_stateChangeOverride.value_or(m_short); }
    // Popup entrance.
    float Menu() const { return m_menuOverride.value_or(m_medium); }
    // Panes, rails and expanders.
    float Pane() const { return m_paneOverride.value_or(m_medium); }
    // Dialog entrance.
    float Dialog() const { return m_dialogOverride.value_or(m_long); }
    bool IsReduced() const;

    // The base durations: 0.1, 0.18, 0.25 and 0.6 seconds.
    float ShortDuration() const { return m_short; }
    float MediumDuration() const { return m_medium; }
    float LongDuration() const { return m_long; }
    float ExtraLongDuration() const { return m_extraLong; }

    const std::optional<float>& StateChangeOverride() const { return m_stateChangeOverride; }
    void SetStateChangeOverride(std::optional<float> value) { m_stateChangeOverride = value; }
    const std::optional<float>& MenuOverride() const { return m_menuOverride; }
    void SetMenuOverride(std::optional<float> value) { m_menuOverride = value; }
    const std::optional<float>& PaneOverride() const { return m_paneOverride; }
    void SetPaneOverride(std::optional<float> value) { m_paneOverride = value; }
    const std::optional<float>& DialogOverride() const { return m_dialogOverride; }
    void SetDialogOverride(std::optional<float> value) { m_dialogOverride = value; }

private:
    float m_short = 0.1f;
    float m_medium = 0.18f;
    float m_long = 0.25f;
    float m_extraLong = 0.6f;
    std::optional<float> m_stateChangeOverride;
    std::optional<float> m_menuOverride;
    std::optional<float> m_paneOverride;
    std::optional<float> m_dialogOverride;
};

} // namespace Vantrel
