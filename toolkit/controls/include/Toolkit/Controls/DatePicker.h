#pragma once

// A closed box that shows the selected date (or a placeholder) beside a calendar icon, and opens a
// month calendar in a light-dismiss popup to pick one. A date too wide for the box falls back to
// shorter forms before it is cut with an ellipsis.

#include "Toolkit/Core/UiElement.h"

#include "Gfx/Font.h"

#include "vt/date_only.h"
#include "vt/event.h"

#include <memory>
#include <optional>
#include <string>

namespace Vantrel {

class Calendar;

class DatePicker : public UiElement {
public:
    static constexpr float StandardHeight = 28;
    static constexpr float PopupSize = 264;

    // The popup panel holding the calendar (defined in DatePicker.cpp).
    class CalendarPopup;

    // Tab reaches a date picker. Enter or Space open its calendar, Up and Down move the date by a day
    // (Left and Right too while the calendar is open; an empty picker starts from today), and a date can be typed (2026-03-07, 7/3/2026, 7.3.2026, 7 Mar 2026 or 7 Mar): Enter or leaving
    // the picker takes it, Escape drops it.
    DatePicker() { SetIsFocusable(true); }

    bool AutoSize() const { return m_autoSize; }
    void SetAutoSize(bool value) { m_autoSize = value; }
    const std::optional<vt::DateOnly>& SelectedDate() const { return m_selectedDate; }
    void SetSelectedDate(std::optional<vt::DateOnly> value) { m_selectedDate = value; }
    const std::string& Placeholder() const { return m_placeholder; }
    void SetPlaceholder(std::string value) { m_placeholder = std::move(value); }
    // A custom date pattern (d, dd, ddd, dddd, M, MM, MMM, MMMM, yy, yyyy; other characters as such).
    // The long form of a date, in the day-month order of the short forms and of typed dates
    // ("Fri 25 Dec 2026"); the default Format.
    static constexpr const char* LongForm = "ddd d MMM yyyy";
    const std::string& Format() const { return m_format; }
    void SetFormat(std::string value) { m_format = std::move(value); }
    bool IsOpen() const { return m_isOpen; }
    // A refused date draws its border in StatusFail while the calendar is closed.
    bool IsError() const { return m_isError; }
    void SetIsError(bool value) { m_isError = value; }
    // What has been typed and not yet taken; empty when nothing is.
    const std::string& Typed() const { return m_typed; }
    // A typed date in one of the forms above; a date without a year falls in `today`'s year.
    static std::optional<vt::DateOnly> ParseTyped(std::string_view text, vt::DateOnly today);
    // The open popup's calendar; null while closed.
    std::shared_ptr<Calendar> PopupCalendar() const;
    std::shared_ptr<UiElement> Popup() const;

    vt::Event<vt::DateOnly> SelectedDateChanged;

    // The text for a column w wide: the date in Format, else "d MMM yyyy", else "d MMM", else that
    // last form cut with an ellipsis; the placeholder (cut if need be) without a date.
    std::string Fit(const Gfx::Font& font, float w) const;
    // s when it fits; else the longest prefix, trailing white space removed, plus "…" that fits;
    // "" when none does.
    static std::string Ellipsise(const Gfx::Font& font, const std::string& s, float w);

    void Layout() override;
    void OnDraw(Gfx::Canvas& canvas) override;
    void OnClick() override;
    bool OnKeyDown(const KeyEvent& e) override;
    void OnTextInput(char16_t character) override;
    void OnFocusLost() override;

private:
    friend class CalendarPopup;
    void Pick(vt::DateOnly date);
    // Takes the typed text as the date when it reads as one; the text is dropped either way.
    void TakeTyped();

    bool m_autoSize = false;
    std::optional<vt::DateOnly> m_selectedDate;
    std::string m_placeholder = "Pick a date...";
    std::string m_format = LongForm;
    bool m_isOpen = false;
    bool m_isError = false;
    std::string m_typed;
    std::shared_ptr<CalendarPopup> m_popup;
};

} // namespace Vantrel
