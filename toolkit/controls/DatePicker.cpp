/*
 * Shows a date in a box and lets it be changed from a popup calendar, by typing or with the arrow
 * keys. Typed characters gather in m_typed and are shown in place of the date until Enter or loss
 * of focus passes them to TakeTyped. Every route stores m_selectedDate before raising
 * SelectedDateChanged, so handlers can read the new value from the picker. The picker owns its
 * popup until the scene's close callback drops it, while the popup refers back only weakly, which
 * avoids an ownership cycle.
 */
#include "Toolkit/Controls/DatePicker.h"

#include "PopupPlacement.h"

#include "SurfaceStates.h"

#include "Toolkit/Controls/Calendar.h"
#include "Toolkit/Controls/FocusRing.h"
#include "Toolkit/Controls/IconRenderer.h"
#include "Toolkit/Core/GlyphFallback.h"
#include "Toolkit/Core/TextElide.h"
#include "Toolkit/Core/Theme.h"
#include "Toolkit/Core/UiScene.h"

#include "Gfx/Canvas.h"

#include "vt/culture.h"
#include "vt/text.h"

#include <algorithm>

namespace Vantrel {

namespace {

constexpr float PopupGap = 4;
constexpr float CalendarLeft = 8;
constexpr float CalendarTop = 4;
constexpr float CalendarWidth = 248;
constexpr float CalendarHeight = 252;
constexpr float BorderStroke = 1.5f;
constexpr float IconStroke = 1.4f;
constexpr float TextLeft = 34;
constexpr float TextReserve = 44;
constexpr float TextSize = 14;
constexpr const char* ShortFormWithYear = "d MMM yyyy";
constexpr const char* ShortForm = "d MMM";

bool Fits(const Gfx::Font& font, const std::string& s, float w) {
    return GlyphFallback::Measure(s, font) <= w;
}

} // namespace

// The popup panel: a themed surface that keeps itself under (or above) its picker and holds the
// calendar at a fixed inset.
class DatePicker::CalendarPopup : public UiElement {
public:
    explicit CalendarPopup(const std::shared_ptr<DatePicker>& owner)
        : m_owner(owner), m_calendar(std::make_shared<Calendar>()) {
        // The date is set before the handler below is added, so filling the calendar cannot come
        // back as a pick.
        m_calendar->SetSelectedDate(owner->SelectedDate());
        if (owner->SelectedDate()) m_calendar->SetDisplayMonth(*owner->SelectedDate());
        std::weak_ptr<DatePicker> weakOwner = owner;
        m_calendar->SelectedDateChanged.Add([weakOwner](const vt::DateOnly& date) {
            if (auto picker = weakOwner.lock()) picker->Pick(date);
        });
        Children().Add(m_calendar);
    }

    const std::shared_ptr<Calendar>& Cal() const { return m_calendar; }

    void Layout() override {
        // Placed afresh at each layout, so the popup follows a picker that moves; once the picker
        // is gone it keeps its last bounds.
        if (auto owner = m_owner.lock()) {
            SelfSize(PlaceByAnchor(*this, owner->Bounds(), PopupSize, PopupSize, PopupGap));
        }
        const auto& b = Bounds();
        m_calendar->Place({b.Left + CalendarLeft, b.Top + CalendarTop, b.Left + CalendarLeft + CalendarWidth,
                           b.Top + CalendarTop + CalendarHeight});
        m_calendar->SetIsArranged(true);
        UiElement::Layout();
    }

    void OnDraw(Gfx::Canvas& canvas) override {
        const auto& theme = Theme();
        const float r = theme.CornerRadius.Popup;
        canvas.DrawRoundRect(Bounds(), r, r, Gfx::Paint(theme.Colors.Surface, true));
        canvas.DrawRoundRect(Bounds(), r, r, Gfx::Paint::MakeStroke(theme.Colors.Border, 1));
    }

private:
    std::weak_ptr<DatePicker> m_owner;
    std::shared_ptr<Calendar> m_calendar;
};

std::shared_ptr<Calendar> DatePicker::PopupCalendar() const {
    return m_popup ? m_popup->Cal() : nullptr;
}

std::shared_ptr<UiElement> DatePicker::Popup() const {
    return m_popup;
}

// Shortens from the end one UTF-16 unit at a time until the text and the ellipsis fit. Spaces
// before the cut are trimmed, so "12 March" cut after "12 " becomes "12" and the ellipsis. The
// result is empty when not even one character fits beside it.
std::string DatePicker::Ellipsise(const Gfx::Font& font, const std::string& s, float w) {
    if (s.empty() || Fits(font, s, w)) return s;
    for (int32_t n = vt::text::Utf16Length(s) - 1; n >= 1; --n) {
        auto candidate = vt::text::TrimEnd(vt::text::Utf16Left(s, n), " \t\n\r");
        candidate += TextElide::Ellipsis;
        if (Fits(font, candidate, w)) return candidate;
    }
    return {};
}

// Gives up detail before cutting text: first the picker's own format, then for example "5 Mar
// 2024", then "5 Mar", and only then an ellipsis on that shortest form. Month names follow the
// current culture.
std::string DatePicker::Fit(const Gfx::Font& font, float w) const {
    if (!m_selectedDate) return Ellipsise(font, m_placeholder, w);
    const auto& culture = vt::CultureInfo::CurrentCulture();
    auto s = vt::ToString(*m_selectedDate, m_format, culture);
    if (Fits(font, s, w)) return s;
    for (const char* pattern : {ShortFormWithYear, ShortForm}) {
        s = vt::ToString(*m_selectedDate, pattern, culture);
        if (Fits(font, s, w)) return s;
    }
    return Ellipsise(font, s, w);
}

void DatePicker::Layout() {
    // Only the height is set; the width stays as it was placed.
    if (m_autoSize && !IsParked()) {
        const auto& b = Bounds();
        SelfSize({b.Left, b.Top, b.Right, b.Top + StandardHeight});
    }
    UiElement::Layout();
}

void DatePicker::OnDraw(Gfx::Canvas& canvas) {
    const auto& theme = Theme();
    const auto& c = theme.Colors;
    const auto& b = Bounds();
    const bool enabled = IsEffectivelyEnabled();
    const bool hovered = IsHovered();
    const float r = theme.CornerRadius.Popup;

    Gfx::Color fill = c.Surface;
    if (!enabled) {
        fill = c.ControlDisabled;
    } else if (hovered && !m_isOpen) {
        fill = SurfaceStates::HoverOf(theme, c.Surface, c.Text, c.SurfaceHover);
    }
    canvas.DrawRoundRect(b, r, r, Gfx::Paint(fill, true));
    FocusRing::Draw(canvas, *this, b, r);
    // The first match wins, so an open picker shows the accent even when it is in error, and the
    // error colour returns once it closes.
    const Gfx::Color border = !enabled   ? c.BorderDisabled
                              : m_isOpen ? c.Accent
                              : m_isError ? c.StatusFail
                              : hovered  ? c.TextDisabled
                                         : c.BorderStrong;
    canvas.DrawRoundRect(b, r, r, Gfx::Paint::MakeStroke(border, BorderStroke));

    const float m = b.CenterY();
    IconRenderer::Draw(canvas, IconGlyph::Calendar, {b.Left + 10, m - 8, b.Left + 26, m + 8},
                       enabled ? c.TextMuted : c.TextDisabled, IconStroke);

    const auto font = theme.Typography.Font(TextSize);
    // The text starts at 34 and the reserve is 44, which leaves 10 free on the right: a box 150
    // wide has 106 for text. A box narrower than the reserve gets 0, not a negative width.
    const float w = std::max(0.0f, b.Width() - TextReserve);
    const auto s = m_typed.empty() ? Fit(font, w) : Ellipsise(font, m_typed, w);
    const Gfx::Color color = !enabled                             ? c.TextDisabled
                             : m_selectedDate || !m_typed.empty() ? c.Text
                                                                  : c.TextMuted;
    const auto metrics = font.Metrics();
    // Saved and restored so that the clip ends with this text and does not cut what is drawn next.
    const int saved = canvas.Save();
    canvas.ClipRect({b.Left + TextLeft, b.Top, b.Left + TextLeft + w, b.Bottom});
    GlyphFallback::Draw(canvas, s, b.Left + TextLeft, m - (metrics.Ascent + metrics.Descent) / 2,
                        Gfx::TextAlign::Left, font, Gfx::Paint(color, true));
    canvas.RestoreToCount(saved);
}

void DatePicker::OnClick() {
    if (m_isOpen) return;
    auto scene = Scene();
    if (!scene) return;
    auto self = std::static_pointer_cast<DatePicker>(shared_from_this());
    // Popup and flag are both set before OpenPopup, since its close callback resets both. In the
    // other order, a close during that call would leave the picker marked open.
    m_popup = std::make_shared<CalendarPopup>(self);
    m_isOpen = true;
    std::weak_ptr<DatePicker> weakSelf = self;
    scene->OpenPopup(m_popup, [weakSelf] {
        if (auto picker = weakSelf.lock()) {
            picker->m_isOpen = false;
            picker->m_popup.reset();
        }
    });
}

// Unlike TakeTyped, this raises the event even when the day picked is the one already held.
void DatePicker::Pick(vt::DateOnly date) {
    m_selectedDate = date;
    SelectedDateChanged.Raise(date);
    // The popup may already be gone if a handler closed it.
    if (auto popup = m_popup) {
        // The local copy keeps the popup alive while closing it runs the callback that resets
        // m_popup.
        if (auto scene = Scene()) scene->ClosePopup(popup);
    }
}

// The day comes before the month, so "3/4/2024" is 3 April, and month names are those of the
// invariant culture whatever the box displays. Blank or unmatched text gives no date.
std::optional<vt::DateOnly> DatePicker::ParseTyped(std::string_view text, vt::DateOnly today) {
    const auto& invariant = vt::CultureInfo::InvariantCulture();
    const std::string trimmed = vt::text::Trim(std::string(text));
    if (trimmed.empty()) return std::nullopt;
    for (const char* format : {"yyyy-MM-dd", "d/M/yyyy", "d.M.yyyy", "d MMM yyyy", "d MMMM yyyy"})
        if (auto date = vt::DateOnly::TryParseExact(trimmed, format, invariant)) return date;
    // A date without a year takes today's: "5 Mar" in 2024 is parsed as "5 Mar 2024". Adding the
    // year before parsing also means "29 Feb" is refused in a year that lacks that day.
    for (const char* format : {"d MMM", "d MMMM", "d/M", "d.M"})
        if (auto date = vt::DateOnly::TryParseExact(trimmed + " " + std::to_string(today.Year()),
                                                    std::string(format) + " yyyy", invariant))
            return date;
    return std::nullopt;
}

void DatePicker::TakeTyped() {
    if (m_typed.empty()) return;
    const auto date = ParseTyped(m_typed, vt::DateOnly::FromDateTime(vt::DateTime::Now()));
    // Cleared before the event is raised, so if a handler moves the focus, the call from
    // OnFocusLost finds nothing left to take. Text that is not a date is dropped here too, and the
    // box shows its former date again.
    m_typed.clear();
    if (!date) return;
    // Typing the date already held raises no event, but still closes the calendar below.
    if (date != m_selectedDate) {
        m_selectedDate = date;
        SelectedDateChanged.Raise(*date);
    }
    // A typed date is a pick: the calendar that was open for it has done its work.
    if (auto popup = m_popup)
        if (auto scene = Scene()) scene->ClosePopup(popup);
}

bool DatePicker::OnKeyDown(const KeyEvent& e) {
    if (!IsEffectivelyEnabled() || e.IsShortcut()) return UiElement::OnKeyDown(e);
    switch (e.Key) {
    case Key::Enter:
        // Enter first commits typed text; only with nothing typed does it open the calendar.
        if (!m_typed.empty()) {
            TakeTyped();
            return true;
        }
        OnClick();
        return true;
    case Key::Space:
        if (!m_typed.empty()) return false; // the space goes into the typed text
        OnClick();
        return true;
    case Key::Escape:
        // The first Escape discards the typed text, and only one pressed with nothing typed goes
        // on to the base class.
        if (m_typed.empty()) return UiElement::OnKeyDown(e);
        m_typed.clear();
        return true;
    case Key::Backspace:
        // Removing one byte removes one character, because OnTextInput admits only ASCII.
        if (!m_typed.empty()) m_typed.pop_back();
        return true;
    case Key::Up:
    case Key::Down:
    case Key::Left:
    case Key::Right: {
        // Swallowed while text is being typed, so the date underneath does not change unseen.
        if (!m_typed.empty()) return true;
        // Up and Down step the day; Left and Right do too while the calendar is open (closed, they are
        // the form's).
        const bool sideways = e.Key == Key::Left || e.Key == Key::Right;
        if (sideways && !m_popup) return UiElement::OnKeyDown(e);
        // Down and Right go to the next day, Up and Left to the previous one; AddDays crosses
        // month ends, so Up from 1 March 2024 gives 29 February.
        const int forward = e.Key == Key::Down || e.Key == Key::Right ? 1 : -1;
        // A box without a date starts from today.
        m_selectedDate = m_selectedDate ? m_selectedDate->AddDays(forward)
                                        : vt::DateOnly::FromDateTime(vt::DateTime::Now());
        // An open calendar follows, so the day it marks is the day the box holds.
        if (m_popup) {
            m_popup->Cal()->SetSelectedDate(m_selectedDate);
            m_popup->Cal()->SetDisplayMonth(*m_selectedDate);
        }
        SelectedDateChanged.Raise(*m_selectedDate);
        return true;
    }
    default:
        return UiElement::OnKeyDown(e);
    }
}

void DatePicker::OnTextInput(char16_t character) {
    // Characters from 0x80 up are refused before the narrowing cast, which keeps m_typed at one
    // byte per character and at most 24 long.
    if (!IsEffectivelyEnabled() || character >= 0x80 || m_typed.size() >= 24) return;
    const char c = static_cast<char>(character);
    const bool fits = (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') ||
                      c == '-' || c == '/' || c == '.' || c == ' ';
    // A leading space is refused, since Space on an empty box opens the calendar.
    if (!fits || (c == ' ' && m_typed.empty())) return;
    m_typed.push_back(c);
}

// Leaving the box commits typed text just as Enter does.
void DatePicker::OnFocusLost() {
    TakeTyped();
    UiElement::OnFocusLost();
}

} // namespace Vantrel
