/*
 * Lays out and draws a bar with two states: at rest it shows a text, and in bulk it shows the tick
 * count with the actions, Clear and, if wanted, Delete. Tick changes in the grid arrive at
 * OnGridTicksChanged, which stores the count and refreshes the enabled state and labels of the
 * buttons. Clicks read the ticks afresh from the grid and leave as events. Layout records the text
 * edges that OnDraw reads, so it has to run before drawing.
 */
#include "Toolkit/Views/FootStrip.h"

#include "ViewChrome.h"

#include "Toolkit/Core/Animation.h"
#include "Toolkit/Views/DataGrid.h"
#include "Toolkit/Core/Theme.h"

#include "Gfx/Canvas.h"

#include "vt/exception.h"

#include <algorithm>

namespace Vantrel {

namespace {

constexpr float ControlHeight = 28;
constexpr float Edge = 16;
constexpr float Gap = 8;

std::shared_ptr<Button> MakeButton(const std::string& text, ButtonVariant variant) {
    auto button = std::make_shared<Button>(text);
    button->SetVariant(variant);
    button->SetFontSize(13);
    return button;
}

// Takes a control out of the row while it stays a child. Hit testing is switched off as well, and
// PlaceAt switches it back on when the control returns.
void Park(UiElement& element) {
    element.Place(Gfx::Rect());
    element.SetIsArranged(true);
    element.SetIsHitTestVisible(false);
}

void PlaceAt(UiElement& element, float x, float y, float width) {
    element.Place(Gfx::Rect::FromXYWH(x, y, width, ControlHeight));
    element.SetIsArranged(true);
    element.SetIsHitTestVisible(true);
}

} // namespace

FootStrip::FootStrip() {
    SetCornerRadius(0);
    m_delete = MakeButton("Delete", ButtonVariant::Subtle);
    m_clear = MakeButton("Clear", ButtonVariant::Subtle);
    // The strip owns its buttons, so their handlers may refer to it without keeping it alive.
    m_delete->Clicked.Add([this] { DeleteClicked(); });
    m_clear->Clicked.Add([this] { Clear(); });
    Children().Add(m_delete);
    Children().Add(m_clear);
}

void FootStrip::SetGrid(std::shared_ptr<DataGrid> value) {
    if (value == m_grid) return;
    // The old grid's subscription is reset before m_grid changes, so that the handler stays tied
    // to the current grid.
    m_gridTicks = {};
    m_grid = std::move(value);
    if (!m_grid) return;
    m_gridTicks = m_grid->TicksChanged.Subscribe([this] { OnGridTicksChanged(); });
    // Run once by hand, because the new grid may already have ticks and would otherwise not be
    // counted until the next change.
    OnGridTicksChanged();
}

std::vector<ViewItem> FootStrip::Ticked() const {
    return m_grid ? m_grid->TickedItems() : std::vector<ViewItem>();
}

// A count of 3, the noun "rows" and a sum of "120" give "3 rows · 120". The number is the stored
// count, while the sum is computed from the ticks read at this moment.
std::string FootStrip::CountText() const {
    std::string text = std::to_string(m_selectedCount) + " " + m_selectedNoun;
    if (m_selectedSum) {
        const auto sum = m_selectedSum(Ticked());
        if (!sum.empty()) text += " \u00B7 " + sum;
    }
    return text;
}

void FootStrip::AddAction(std::shared_ptr<UiElement> element) {
    vt::ArgumentException::ThrowIfNull(element, "element");
    m_actions.push_back(element);
    // Inserting before Delete keeps the child order as actions in the order added, then Delete,
    // then Clear. The pointer can be moved here because m_actions already holds its own copy.
    Children().Insert(Children().IndexOf(m_delete.get()), std::move(element));
}

// The predicate is stored twice: the entry in m_setActions lets Refresh set the label and enabled
// state, and the copy in the handler checks the ticks again at the click.
std::shared_ptr<Button> FootStrip::AddSetAction(const std::string& name, const std::string& label,
                                                ItemPredicate eligible) {
    if (name.empty()) throw vt::ArgumentException("The action needs a name.", "name");
    auto button = MakeButton(label, ButtonVariant::Primary);
    m_setActions.push_back({name, label, button, eligible});
    button->Clicked.Add([this, name, eligible] {
        if (!m_grid) return;
        const auto ticked = m_grid->TickedItems();
        // ApplyEligibility leaves the button enabled when nothing is ticked, so the handler has to
        // stop an empty set itself.
        if (ticked.empty()) return;
        if (eligible && !std::all_of(ticked.begin(), ticked.end(), eligible)) return;
        BulkInvoked.Raise(name, ticked);
    });
    AddAction(button);
    return button;
}

// Holds at most one foot action: a second call removes the earlier button from the children first.
// Unlike a set action, it may fire with nothing ticked, and the predicate sees the whole list
// instead of single items.
std::shared_ptr<Button> FootStrip::SetFootAction(const std::string& label, IconGlyph glyph,
                                                 ButtonVariant variant, ItemsPredicate available) {
    if (label.empty()) throw vt::ArgumentException("The foot action needs a label.", "label");
    if (m_footAction) Children().Remove(m_footAction);
    m_footAction = MakeButton(label, variant);
    m_footAction->SetGlyph(glyph);
    m_footAvailable = std::move(available);
    m_footAction->Clicked.Add([this] {
        const auto ticked = Ticked();
        if (m_footAvailable && !m_footAvailable(ticked)) return;
        FootActionInvoked.Raise(ticked);
    });
    Children().Add(m_footAction);
    RefreshFootAction();
    return m_footAction;
}

void FootStrip::OnGridTicksChanged() {
    m_selectedCount = m_grid ? m_grid->TickedCount() : 0;
    Refresh();
}

// All ticked items must be eligible for the button to be enabled. With 5 ticked and 3 eligible,
// "Archive" is disabled and reads "Archive · 3 of 5 eligible". No predicate means that all
// qualify, and an empty selection keeps the plain label.
void FootStrip::ApplyEligibility(Button& button, const std::string& label, const ItemPredicate& eligible,
                                 const std::vector<ViewItem>& ticked) {
    const auto total = static_cast<int64_t>(ticked.size());
    const auto allowed = eligible ? std::count_if(ticked.begin(), ticked.end(), eligible) : total;
    const bool enabled = total == 0 || allowed == total;
    button.SetIsEnabled(enabled);
    button.SetText(enabled ? label
                           : label + " \u00B7 " + std::to_string(allowed) + " of " + std::to_string(total) +
                                 " eligible");
}

void FootStrip::Refresh() {
    const auto ticked = Ticked();
    for (const auto& action : m_setActions)
        ApplyEligibility(*action.Button, action.Label, action.Eligible, ticked);
    ApplyEligibility(*m_delete, "Delete", m_deleteEligible, ticked);
    RefreshFootAction();
}

void FootStrip::RefreshFootAction() {
    if (!m_footAction) return;
    m_footAction->SetIsEnabled(!m_footAvailable || m_footAvailable(Ticked()));
}

void FootStrip::Clear() {
    // With a grid, the count is left to OnGridTicksChanged; without one, it is reset here.
    if (m_grid)
        m_grid->ClearTicks();
    else
        m_selectedCount = 0;
    Cleared.Raise();
}

void FootStrip::DeleteClicked() {
    // Only the bulk bar shows Delete; at rest there is nothing ticked to delete.
    if (!IsBulk()) return;
    DeleteInvoked.Raise();
    // Without a grid there are no items to pass on, so DeleteInvoked is then the only event.
    if (m_grid) BulkInvoked.Raise("delete", m_grid->TickedItems());
}

void FootStrip::Layout() {
    const auto& b = Bounds();
    m_textLeft = b.Left + Edge;
    // Has to come before any measuring, since eligibility changes the labels and so the button
    // widths.
    if (IsBulk())
        Refresh();
    else
        RefreshFootAction();
    const float y = b.CenterY() - ControlHeight / 2;
    float right = b.Right - Edge;
    // The foot action takes the right end and pushes the limit left for everything else. On a bar
    // from 0 to 800, a width of 120 puts it at 664 and leaves 656 as the new right edge.
    if (m_footAction) {
        const float width = m_footAction->MeasuredWidth();
        PlaceAt(*m_footAction, right - width, y, width);
        right -= width + Gap;
    }
    m_textRight = right;
    if (!IsBulk()) {
        ForEachChild([this](UiElement& child) {
            if (&child != m_footAction.get()) Park(child);
        });
    } else {
        const auto font = Theme().Typography.SemiBoldFont(m_fontSize);
        // Measured with the same semi-bold font that OnDraw uses in bulk, so the first action
        // starts just behind the count.
        float x = m_textLeft + font.MeasureText(CountText()) + Edge;
        for (const auto& element : m_actions) {
            float width = element->Bounds().Width();
            auto* button = dynamic_cast<Button*>(element.get());
            const bool setAction = std::any_of(m_setActions.begin(), m_setActions.end(),
                                               [&](const SetAction& a) { return a.Button == element; });
            // Set actions are measured on each pass because their labels change. Other elements
            // keep their present width; one without a width, as after parking, gets its measured
            // width if it is a button, or else 100.
            if (setAction || width <= 0) width = button ? button->MeasuredWidth() : 100;
            PlaceAt(*element, x, y, width);
            x += width + Gap;
        }
        const float clearWidth = m_clear->MeasuredWidth();
        PlaceAt(*m_clear, right - clearWidth, y, clearWidth);
        if (m_showDelete) {
            const float deleteWidth = m_delete->MeasuredWidth();
            PlaceAt(*m_delete, right - clearWidth - Gap - deleteWidth, y, deleteWidth);
        } else {
            Park(*m_delete);
        }
    }
    Panel::Layout();
}

Gfx::Color FootStrip::ResolveBackground(const ColorTokens& colors) const {
    // An explicit background wins in both states. In bulk, the selection colour is made opaque and
    // its alpha goes into the blend instead: an alpha of 128 gives 0.4 * 128 / 255, about 0.2 of
    // the way from the surface colour.
    if (Background()) return *Background();
    if (!IsBulk()) return colors.Surface;
    return Animation::Lerp(colors.Surface, colors.Selection.WithAlpha(0xFF),
                           0.4f * static_cast<float>(colors.Selection.Alpha()) / 255.0f);
}

void FootStrip::OnDraw(Gfx::Canvas& canvas) {
    const auto& theme = Theme();
    const auto& c = theme.Colors;
    const auto& b = Bounds();
    canvas.DrawRect(b, Gfx::Paint(ResolveBackground(c), false));
    // The half-pixel offset centres the one-unit line within the top row instead of on its edge.
    if (IsBulk())
        canvas.DrawLine(b.Left, b.Top + 0.5f, b.Right, b.Top + 0.5f, Gfx::Paint::MakeStroke(c.Accent, 1));
    const auto font =
        IsBulk() ? theme.Typography.SemiBoldFont(m_fontSize) : theme.Typography.Font(m_fontSize);
    // The conditional yields a temporary string in both cases, and the reference keeps it alive
    // until the function ends.
    const auto& text = IsBulk() ? CountText() : m_text;
    if (text.empty()) return;
    const int saved = canvas.Save();
    // Stops a long text from running under the foot action; m_textRight lies one gap to its left.
    if (m_footAction) canvas.ClipRect(Gfx::Rect{b.Left, b.Top, m_textRight, b.Bottom});
    canvas.DrawSimpleText(text, m_textLeft, ViewChrome::Baseline(font, b.CenterY()), font,
                          Gfx::Paint(IsBulk() ? c.AccentText : c.TextMuted, true));
    canvas.RestoreToCount(saved);
}

} // namespace Vantrel
