#include "SurfaceStates.h"

#include <Vantrel/Elevation.h>
#include <Vantrel/GlyphFallback.h>
#include <Vantrel/Panel.h>
#include <Vantrel/ScrollView.h>
#include <Vantrel/StackPanel.h>
#include <Vantrel/TimePicker.h>

#include "PopupPlacement.h"
#include <Vantrel/UiScene.h>

#include <Vantrel/Gfx/Canvas.h>

#include <vt/event.h>
#include <vt/number_parse.h>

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
constexpr float MinutesListLeft = 84;
constexpr int32_t HoursPerDay = 24;
constexpr int32_t MinutesPerHour = 60;

std::string TwoDigits(int32_t value) {
    char buffer[16];
    std::snprintf(buffer, sizeof buffer, "%02d", value);
    return buffer;
}

float CenteredBaseline(const Gfx::Font& font, float middle) {
    const auto metrics = font.Metrics();
    return middle - (metrics.Ascent + metrics.Descent) / 2;
}

// A scrolling list of short texts with one selected entry, chosen by click or by Up, Down, Home and
// End. The toolkit's general list box is not available to this control yet; this one keeps the same
// look and the same rules for the selection.
class TextList : public Panel {
public:
    static constexpr float RowHeight = 28;
    static constexpr float ListRadius = 8;
    static constexpr float StackPadding = 4;

    explicit TextList(std::vector<std::string> items) : m_items(std::move(items)) {
        SetCornerRadius(ListRadius);
        SetIsFocusable(true);
        m_stack = std::make_shared<StackPanel>();
        m_stack->SetSpacing(0);
        m_stack->SetPadding(StackPadding);
        m_stack->SetStretchCross(true);
        m_stack->SetAutoSize(true);
        m_scroll = std::make_shared<ScrollView>();
        m_scroll->SetCornerRadius(ListRadius);
        m_scroll->SetContent(m_stack);
        Children().Add(m_scroll);
    }

    vt::Event<int32_t> SelectionChanged;

    const std::vector<std::string>& Items() const { return m_items; }
    int32_t SelectedIndex() const { return m_selected; }
    const std::string* SelectedItem() const {
        return m_selected >= 0 && m_selected < static_cast<int32_t>(m_items.size())
                   ? &m_items[static_cast<size_t>(m_selected)]
                   : nullptr;
    }
    void SetSelectedIndex(int32_t value) {
        value = std::clamp(value, -1, static_cast<int32_t>(m_items.size()) - 1);
        if (value == m_selected) return;
        m_selected = value;
        SelectionChanged.Raise(value);
        EnsureSelectedVisible();
    }
    void EnsureSelectedVisible() {
        if (m_selected >= 0 && m_selected < m_stack->Children().Count())
            m_scroll->ScrollIntoView(m_stack->Children()[static_cast<size_t>(m_selected)]->Bounds());
    }

    void Layout() override;
    void OnDraw(Gfx::Canvas& canvas) override {
        const auto& c = CurrentTheme().Colors;
        const bool enabled = IsEffectivelyEnabled();
        const auto& b = Bounds();
        canvas.DrawRoundRect(b, ListRadius, ListRadius, Gfx::Paint(enabled ? c.Surface : c.ControlDisabled));
        const auto border = !enabled ? c.BorderDisabled : IsFocused() ? c.Accent : c.Border;
        canvas.DrawRoundRect(b, ListRadius, ListRadius,
                             Gfx::Paint::MakeStroke(border, IsFocused() ? 2 : 1.5f));
    }
    bool OnKeyDown(const KeyEvent& e) override {
        const auto count = static_cast<int32_t>(m_items.size());
        if (count == 0) return false;
        switch (e.Key) {
        case Key::Up:
            SetSelectedIndex(m_selected < 0 ? count - 1 : std::max(0, m_selected - 1));
            return true;
        case Key::Down:
            SetSelectedIndex(m_selected + 1);
            return true;
        case Key::Home:
            SetSelectedIndex(0);
            return true;
        case Key::End:
            SetSelectedIndex(count - 1);
            return true;
        default:
            return false;
        }
    }

private:
    std::vector<std::string> m_items;
    int32_t m_selected = -1;
    std::shared_ptr<StackPanel> m_stack;
    std::shared_ptr<ScrollView> m_scroll;
};

class TextListRow : public UiElement {
public:
    TextListRow(TextList& owner, int32_t index) : m_owner(&owner), m_index(index) {}

    void OnDraw(Gfx::Canvas& canvas) override {
        const auto& theme = CurrentTheme();
        const auto& c = theme.Colors;
        const auto& b = Bounds();
        const bool enabled = IsEffectivelyEnabled();
        const bool selected = m_owner->SelectedIndex() == m_index;
        constexpr float radius = 5;
        if (selected) {
            canvas.DrawRoundRect(b, radius, radius, Gfx::Paint(enabled ? c.Accent : c.AccentDisabled));
        } else if (IsHovered() && enabled) {
            canvas.DrawRoundRect(
                b, radius, radius,
                Gfx::Paint(SurfaceStates::HoverOf(theme, c.Surface, c.Text, c.SurfaceHover)));
        }
        const auto& items = m_owner->Items();
        if (m_index >= static_cast<int32_t>(items.size())) return;
        const auto font = theme.Typography.Font(13);
        const auto ink = !enabled ? c.TextDisabled : selected ? c.TextOnAccent : c.Text;
        GlyphFallback::Draw(canvas, items[static_cast<size_t>(m_index)], b.Left + 10,
                            CenteredBaseline(font, b.CenterY()), Gfx::TextAlign::Left, font, Gfx::Paint(ink));
    }
    void OnClick() override { m_owner->SetSelectedIndex(m_index); }

private:
    TextList* m_owner;
    int32_t m_index;
};

void TextList::Layout() {
    if (m_stack->Children().Count() != static_cast<int32_t>(m_items.size())) {
        m_stack->Children().Clear();
        for (size_t i = 0; i < m_items.size(); ++i) {
            auto row = std::make_shared<TextListRow>(*this, static_cast<int32_t>(i));
            row->SetBounds(Gfx::Rect::FromXYWH(0, 0, 0, RowHeight));
            m_stack->Children().Add(std::move(row));
        }
    }
    m_scroll->Place(Bounds());
    m_scroll->SetIsArranged(true);
    Panel::Layout();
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
        const int32_t step = std::max(1, m_picker->m_minuteIncrement);
        for (int32_t m = 0; m < MinutesPerHour; m += step)
            minutes.push_back(TwoDigits(m));
        m_hours = std::make_shared<TextList>(std::move(hours));
        m_minutes = std::make_shared<TextList>(std::move(minutes));

        // Selected before the lists are wired, so that opening the popup changes nothing.
        if (const auto& time = m_picker->m_selectedTime) {
            m_hours->SetSelectedIndex(time->Hour());
            const auto minute = TwoDigits(time->Minute());
            const auto& items = m_minutes->Items();
            const auto found = std::find(items.begin(), items.end(), minute);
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
        const auto& theme = CurrentTheme();
        SetCornerRadius(theme.CornerRadius.Popup);
        const auto placed = PlaceByAnchor(*this, m_picker->Bounds(), PopupWidth, PopupHeight, PopupGap);
        SelfSize(placed);
        const float left = placed.Left;
        const float top = placed.Top;
        m_hours->Place(Gfx::Rect::FromXYWH(left + ListInset, top + ListInset, ListWidth, ListHeight));
        m_hours->SetIsArranged(true);
        m_minutes->Place(Gfx::Rect::FromXYWH(left + MinutesListLeft, top + ListInset, ListWidth, ListHeight));
        m_minutes->SetIsArranged(true);
        Panel::Layout();
    }

    void OnDraw(Gfx::Canvas& canvas) override {
        const auto& theme = CurrentTheme();
        const auto& b = Bounds();
        const float radius = CornerRadius();
        Elevation::DrawShadow(canvas, b, radius, theme.Shadows.Level3);
        Panel::OnDraw(canvas);
        canvas.DrawRoundRect(b, radius, radius, Gfx::Paint::MakeStroke(theme.Colors.Border, 1));
    }

private:
    void Apply(bool close) {
        const auto* hour = m_hours->SelectedItem();
        const auto* minute = m_minutes->SelectedItem();
        if (!hour || !minute) return;
        m_picker->Apply(vt::TimeOnly(vt::Int32::Parse(*hour), vt::Int32::Parse(*minute)));
        if (!close) return;
        if (auto scene = Scene()) scene->ClosePopup(shared_from_this());
    }

    std::shared_ptr<TimePicker> m_picker;
    std::shared_ptr<TextList> m_hours;
    std::shared_ptr<TextList> m_minutes;
};

std::string TimePicker::DisplayText() const {
    if (!m_selectedTime) return m_placeholder;
    return TwoDigits(m_selectedTime->Hour()) + ":" + TwoDigits(m_selectedTime->Minute());
}

void TimePicker::Apply(vt::TimeOnly time) {
    m_selectedTime = time;
    SelectedTimeChanged.Raise(time);
}

void TimePicker::OnClick() {
    if (m_popupOpen) return;
    auto scene = Scene();
    if (!scene) return;
    auto self = std::static_pointer_cast<TimePicker>(shared_from_this());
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
    const auto& theme = CurrentTheme();
    const auto& c = theme.Colors;
    const auto& b = Bounds();
    const bool enabled = IsEffectivelyEnabled();

    Gfx::Color fill = c.Surface;
    if (!enabled) {
        fill = c.ControlDisabled;
    } else if (IsHovered() && !m_popupOpen) {
        fill = SurfaceStates::HoverOf(theme, c.Surface, c.Text, c.SurfaceHover);
    }
    canvas.DrawRoundRect(b, FieldRadius, FieldRadius, Gfx::Paint(fill, true));
    const auto outline = !enabled      ? c.BorderDisabled
                         : m_popupOpen ? c.Accent
                         : IsHovered() ? c.AccentHover
                                       : c.Border;
    canvas.DrawRoundRect(b, FieldRadius, FieldRadius, Gfx::Paint::MakeStroke(outline, FieldOutline));

    const auto font = theme.Typography.Font(FieldFontSize);
    const auto ink = !enabled ? c.TextDisabled : m_selectedTime ? c.Text : c.TextMuted;
    GlyphFallback::Draw(canvas, DisplayText(), b.Left + FieldTextInset, CenteredBaseline(font, b.CenterY()),
                        Gfx::TextAlign::Left, font, Gfx::Paint(ink, true));
}

} // namespace Vantrel
