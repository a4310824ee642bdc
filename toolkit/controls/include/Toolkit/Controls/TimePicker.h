#pragma once

// A field showing a time of day ("HH:mm") or a placeholder. A click drops a small popup with two
// scrolling lists, hours and minutes: choosing an hour applies at once and keeps the popup open,
// choosing a minute applies and closes it. The popup opens below the field and flips above it when
// it would pass the bottom of the window.

#include "Toolkit/Core/UiElement.h"

#include "vt/date_only.h"
#include "vt/event.h"

#include <cstdint>
#include <optional>
#include <string>

namespace Vantrel {

class TimePicker : public UiElement {
public:
    static constexpr float PopupWidth = 160;
    static constexpr float PopupHeight = 220;

    TimePicker() = default;

    const std::optional<vt::TimeOnly>& SelectedTime() const { return m_selectedTime; }
    void SetSelectedTime(std::optional<vt::TimeOnly> value) { m_selectedTime = value; }
    const std::string& Placeholder() const { return m_placeholder; }
    void SetPlaceholder(std::string value) { m_placeholder = std::move(value); }
    // The step of the minutes list; below 1 counts as 1.
    int32_t MinuteIncrement() const { return m_minuteIncrement; }
    void SetMinuteIncrement(int32_t value) { m_minuteIncrement = value; }

    // Raised on every choice in the popup, also when the time did not change.
    vt::Event<vt::TimeOnly> SelectedTimeChanged;

    bool IsPopupOpen() const { return m_popupOpen; }
    // What the field shows: the time as "HH:mm", or the placeholder.
    std::string DisplayText() const;

    void OnDraw(Gfx::Canvas& canvas) override;
    void OnClick() override;

private:
    class TimePopup;

    void Apply(vt::TimeOnly time);

    std::optional<vt::TimeOnly> m_selectedTime;
    std::string m_placeholder = "Pick a time...";
    int32_t m_minuteIncrement = 5;
    bool m_popupOpen = false;
};

} // namespace Vantrel
