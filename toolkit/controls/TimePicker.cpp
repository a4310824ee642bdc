/*
 * Draws a field with the chosen time as two-digit hours and minutes, or a placeholder, and opens a
 * popup of two lists when clicked. A selection in either list goes through the popup's Apply to
 * the picker's Apply, which stores the time and raises SelectedTimeChanged. Choosing an hour
 * leaves the popup open, while choosing a minute also closes it once both lists have a selection.
 * The picker's m_popupOpen flag spans the popup's life: it blocks a second popup, changes the
 * field's look, and is cleared by the close callback.
 */
#include "PopupPlacement.h"
#include "SurfaceStates.h"

#include "Toolkit/Core/Elevation.h"
#include "Toolkit/Core/GlyphFallback.h"
#include "Toolkit/Views/ListBox.h"
#include "Toolkit/Core/Panel.h"
#include "Toolkit/Controls/TimePicker.h"
#include "Toolkit/Core/UiScene.h"

#include "Gfx/Canvas.h"

#include "vt/event.h"
#include "vt/number_parse.h"

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

namespace Vantrel {

namespace {

constexpr float FieldRadius = 6;
constexpr float FieldOutline = 1.5f;
constexpr float FieldTextInset = 12;
constexpr float FieldFontSize = 14;
constexpr float PopupGap = 4;
constexpr float ListInset = 8;
constexpr float ListWidth = 68;
constexpr float ListHeight = 204;
// Measured from the card's left edge: 8 of inset, the 68 wide hours list and a gap of 8 make 84,
// so a change to ListInset or ListWidth has to be carried over here.
constexpr float MinutesListLeft = 84;
constexpr int32_t HoursPerDay = 24;
constexpr int32_t MinutesPerHour = 60;

// Pads with a zero, so 7 becomes "07". The popup finds the current minute by comparing this text
// and parses it back in Apply, so rows and lookup must share the format.
std::string TwoDigits(int32_t value) {
    char buffer[16];
    std::snprintf(buffer, sizeof buffer, "%02d", value);
    return buffer;
}

std::shared_ptr<ListBox> MakeList(std::vector<std::string> items) {
    auto list = std::make_shared<ListBox>();
    list->Items() = std::move(items);
    return list;
}

// Centres the text for metrics whose ascent is negative: with -13 and 3 the baseline lies 5 below
// the middle, and the text reaches 8 to either side.
float CenteredBaseline(const Gfx::Font& font, float middle) {
    const auto metrics = font.Metrics();
    return middle - (metrics.Ascent + metrics.Descent) / 2;
}

} // namespace

// The hours and minutes lists in a shadowed card under (or over) the picker.
class TimePicker::TimePopup : public Panel {
public:
    explicit TimePopup(std::shared_ptr<TimePicker> picker) : m_picker(std::move(picker)) {
        std::vector<std::string> hours;
        for (int32_t h = 0; h < HoursPerDay; ++h)
            hours.push_back(TwoDigits(h));
        std::vector<std::string> minutes;
        // An increment of zero or less would keep the loop below from ever ending, so it counts as
        // 1. A step of 25 gives 00, 25 and 50.
        const int32_t step = std::max(1, m_picker->m_minuteIncrement);
        for (int32_t m = 0; m < MinutesPerHour; m += step)
            minutes.push_back(TwoDigits(m));
        m_hours = MakeList(std::move(hours));
        m_minutes = MakeList(std::move(minutes));

        // Selected before the lists are wired, so that opening the popup changes nothing.
        if (const auto& time = m_picker->m_selectedTime) {
            // The row index equals the hour because the hours list holds every hour from 0 in
            // order.
            m_hours->SetSelectedIndex(time->Hour());
            const auto minute = TwoDigits(time->Minute());
            const auto& items = m_minutes->Items();
            const auto found = std::find(items.begin(), items.end(), minute);
            // A minute between steps has no row: 09:07 with a step of 15 selects the hour but no
            // minute here.
            if (found != items.end())
                m_minutes->SetSelectedIndex(static_cast<int32_t>(found - items.begin()));
        }
        m_hours->SelectionChanged.Add([this](int32_t) { Apply(false); });
        m_minutes->SelectionChanged.Add([this](int32_t) { Apply(true); });
        Children().Add(m_hours);
        Children().Add(m_minutes);
    }

    Gfx::Color ResolveBackground(const ColorTokens& colors) const override {
        return Background().value_or(colors.Surface);
    }

    void Layout() override {
        SetCornerRadius(Theme().CornerRadius.Popup);
        const auto placed = PlaceByAnchor(*this, m_picker->Bounds(), PopupWidth, PopupHeight, PopupGap);
        SelfSize(placed);
        const float left = placed.Left;
        const float top = placed.Top;
        // Both lists are offset from the placed card, so they follow it to either side of the
        // picker. With left at 100 the hours span 108 to 176 and the minutes 184 to 252.
        m_hours->Place(Gfx::Rect::FromXYWH(left + ListInset, top + ListInset, ListWidth, ListHeight));
        m_hours->SetIsArranged(true);
        m_minutes->Place(Gfx::Rect::FromXYWH(left + MinutesListLeft, top + ListInset, ListWidth, ListHeight));
        m_minutes->SetIsArranged(true);
        Panel::Layout();
    }

    void OnDraw(Gfx::Canvas& canvas) override {
        const auto& theme = Theme();
        const auto& b = Bounds();
        const float radius = CornerRadius();
        // The shadow goes first and the border last, so that the panel's background covers
        // neither.
        Elevation::DrawShadow(canvas, b, radius, theme.Shadows.Level3);
        Panel::OnDraw(canvas);
        canvas.DrawRoundRect(b, radius, radius, Gfx::Paint::MakeStroke(theme.Colors.Border, 1));
    }

private:
    void Apply(bool close) {
        const auto* hour = m_hours->SelectedItem();
        const auto* minute = m_minutes->SelectedItem();
        // Until both lists have a selection there is no time to report, so a minute picked before
        // any hour neither changes the picker nor closes the popup.
        if (!hour || !minute) return;
        m_picker->Apply(vt::TimeOnly(vt::Int32::Parse(*hour), vt::Int32::Parse(*minute)));
        if (!close) return;
        if (auto scene = Scene()) scene->ClosePopup(shared_from_this());
    }

    // Owning, so the picker outlives the popup that reads its bounds and writes to it.
    std::shared_ptr<TimePicker> m_picker;
    std::shared_ptr<ListBox> m_hours;
    std::shared_ptr<ListBox> m_minutes;
};

std::string TimePicker::DisplayText() const {
    if (!m_selectedTime) return m_placeholder;
    return TwoDigits(m_selectedTime->Hour()) + ":" + TwoDigits(m_selectedTime->Minute());
}

void TimePicker::Apply(vt::TimeOnly time) {
    // Stored before the event, so a handler that reads the picker sees the new time. Equal times
    // are not filtered out.
    m_selectedTime = time;
    SelectedTimeChanged.Raise(time);
}

void TimePicker::OnClick() {
    if (m_popupOpen) return;
    auto scene = Scene();
    if (!scene) return;
    auto self = std::static_pointer_cast<TimePicker>(shared_from_this());
    // Set only once a scene is known; set earlier, a click without a scene would leave the flag on
    // and block later clicks.
    m_popupOpen = true;
    std::weak_ptr<TimePicker> weak = self;
    scene->OpenPopup(
        std::make_shared<TimePopup>(self),
        [weak] {
            if (auto picker = weak.lock()) picker->m_popupOpen = false;
        },
        true);
}

void TimePicker::OnDraw(Gfx::Canvas& canvas) {
    const auto& theme = Theme();
    const auto& c = theme.Colors;
    const auto& b = Bounds();
    const bool enabled = IsEffectivelyEnabled();

    Gfx::Color fill = c.Surface;
    // Disabled wins over hover, and an open popup suppresses the hover fill; the outline below
    // ranks its states in the same order.
    if (!enabled) {
        fill = c.ControlDisabled;
    } else if (IsHovered() && !m_popupOpen) {
        fill = SurfaceStates::HoverOf(theme, c.Surface, c.Text, c.SurfaceHover);
    }
    canvas.DrawRoundRect(b, FieldRadius, FieldRadius, Gfx::Paint(fill, true));
    const auto outline = !enabled      ? c.BorderDisabled
                         : m_popupOpen ? c.Accent
                         : IsHovered() ? c.TextDisabled
                                       : c.BorderStrong;
    canvas.DrawRoundRect(b, FieldRadius, FieldRadius, Gfx::Paint::MakeStroke(outline, FieldOutline));

    const auto font = theme.Typography.Font(FieldFontSize);
    const auto ink = !enabled ? c.TextDisabled : m_selectedTime ? c.Text : c.TextMuted;
    GlyphFallback::Draw(canvas, DisplayText(), b.Left + FieldTextInset, CenteredBaseline(font, b.CenterY()),
                        Gfx::TextAlign::Left, font, Gfx::Paint(ink, true));
}

} // namespace Vantrel
