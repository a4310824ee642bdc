/*
 * Shows a list of agent cards and, beside or below it, the checkboxes that assign projects to the
 * selected agent. The host supplies rows, ticks and the selected id; the page rebuilds its cards
 * and tick rows from them instead of updating them in place, then Layout positions everything in
 * absolute coordinates. Input travels the other way: a card or tick row raises its own event, and
 * the page raises a page event with the agent and project ids added. The selected id is the shared
 * state that decides the accented card, the panel's header and whether the panel is mounted.
 * Selecting an agent discards the existing cards, so code running inside a card's event has to
 * allow for that card being replaced.
 */
#include "Chat/Workspace/Presentation/ChatAgentsPage.h"

#include "Chat/Workspace/Presentation/ElementPlacement.h"
#include "Chat/Workspace/Presentation/SettingsBlocks.h"

#include "Gfx/Canvas.h"
#include "Toolkit/Controls/FocusRing.h"
#include "Toolkit/Controls/MenuItem.h"
#include "Toolkit/Core/LabelOf.h"
#include "Toolkit/Core/Theme.h"
#include "Toolkit/Core/UiScene.h"

#include "vt/text.h"

#include <algorithm>

namespace Vantrel::Chat::Presentation {

namespace {

using Gfx::Rect;

void Put(UiElement& element, const Rect& rect) { Placement::Show(element, rect); }

// Stretching across the list leaves the width of the children to the list, which is why
// RebuildCards gives a card only a height.
std::shared_ptr<StackPanel> VerticalList(float spacing) {
    auto list = std::make_shared<StackPanel>();
    list->SetOrientation(Orientation::Vertical);
    list->SetSpacing(spacing);
    list->SetStretchCross(true);
    return list;
}

// The size must be the one the label was made with (12.5 for an agent's name, 10.5 for a chat
// count), or the rectangle built from the result will not fit the text.
float TextWidth(const ThemeData& theme, float size, const std::string& text) {
    return theme.Typography.Font(size).MeasureText(text);
}

// A flat allowance per card for sizing the folded card area. The list itself steps by each card's
// own height, 54 or 72, plus a gap of 8.
constexpr float CardStep = 74;
constexpr float TickHeight = 30;

} // namespace

// --- bordered surface --------------------------------------------------------------------------------

BorderedSurface::BorderedSurface() {
    SetCornerRadius(8);
    SetShowBorder(true);
    SetBorderWidth(1);
    SetElevated(false);
    // No padding, because the owner places the contents at absolute positions measured from the
    // card's edge.
    SetPadding(0);
}

Gfx::Color BorderedSurface::ResolveBackground(const ColorTokens& colors) const { return colors.ControlDisabled; }

// The owner places the contents; the card only lays out what it was given.
void BorderedSurface::Layout() { UiElement::Layout(); }

// --- scope chip --------------------------------------------------------------------------------------

ScopeChip::ScopeChip(std::string text, bool filled, bool squared)
    : m_text(std::move(text)), m_filled(filled), m_squared(squared) {}

// The 14 leaves 7 on either side of the text, which OnDraw centres. Both methods must use the same
// font size, 9.5.
float ScopeChip::MeasuredWidth() const { return TextWidth(Theme(), 9.5f, m_text) + 14; }

void ScopeChip::OnDraw(Gfx::Canvas& canvas) {
    const auto& colors = Theme().Colors;
    const auto b = Bounds();
    // Half the height gives fully round ends: the 15 px high chip on an agent card gets a radius
    // of 7.5.
    const float radius = m_squared ? 3 : b.Height() / 2;
    if (m_filled) canvas.DrawRoundRect(b, radius, radius, Gfx::Paint(colors.ControlDisabled));
    // A stroke straddles its path, so moving the path in by half a pixel keeps the whole 1 px
    // border inside the bounds.
    canvas.DrawRoundRect(b.Inflate(-0.5f, -0.5f), radius, radius, Gfx::Paint::MakeStroke(colors.Border, 1));
    const auto font = Theme().Typography.Font(9.5f);
    const float width = font.MeasureText(m_text);
    // The vertical position is 0.36 of the font size, about 3.4 px, below the middle, so that text
    // standing on that baseline looks centred.
    canvas.DrawSimpleText(m_text, b.Left + (b.Width() - width) / 2, b.CenterY() + 0.36f * 9.5f, font,
                          Gfx::Paint(colors.TextMuted));
}

void ScopeChip::OnClick() { Clicked.Raise(); }

// --- agent card --------------------------------------------------------------------------------------

AgentCard::AgentCard(ChatAgentRow row, bool selected) : m_row(std::move(row)), m_selected(selected) {
    SetCornerRadius(8);
    // Tab reaches every card; Enter or Space selects it as a press does.
    SetIsFocusable(true);
    m_icon = std::make_shared<Icon>();
    m_icon->SetGlyph(IconGlyph::Agent);
    m_icon->SetStrokeWidth(1.6f);
    // With the icon out of hit testing, a press on it counts as a press on the card.
    m_icon->SetIsHitTestVisible(false);
    Children().Add(m_icon);
    m_name = LabelOf(m_row.Name, 12.5f);
    m_name->SetColorToken(m_row.Enabled ? &ColorTokens::Text : &ColorTokens::TextMuted);
    Children().Add(m_name);
    // An enabled agent gets no chip at all, and an agent without a summary no summary label. Those
    // pointers then stay null, so Layout and Press test them before use.
    if (!m_row.Enabled) {
        m_off = std::make_shared<ScopeChip>("off", true, true);
        m_off->Clicked.Add([this] { ActionRequested.Raise(ChatAgentAction::ToggleEnabled); });
        Children().Add(m_off);
    }
    m_scope = std::make_shared<ScopeChip>(m_row.Scope, false, false);
    Children().Add(m_scope);
    if (!m_row.Summary.empty()) {
        m_summary = LabelOf(m_row.Summary, 10.5f);
        Children().Add(m_summary);
    }
    m_meta = LabelOf(m_row.Meta, 10.5f);
    m_meta->SetColorToken(&ColorTokens::TextDisabled);
    Children().Add(m_meta);
    m_more = std::make_shared<Button>();
    m_more->SetVariant(ButtonVariant::Subtle);
    m_more->SetGlyph(IconGlyph::More);
    m_more->SetTooltip("More actions");
    m_more->SetBounds(Rect::FromXYWH(0, 0, 20, 20));
    m_more->Clicked.Add([this] { ShowOverflow(); });
    Children().Add(m_more);
}

// These heights belong to the offsets in Layout: the meta line ends at 63 under a summary and at
// 44 without one, which leaves 9 or 10 below it. Change both places together.
float AgentCard::RequestedHeight() const { return m_row.Summary.empty() ? 54 : 72; }

Gfx::Color AgentCard::ResolveBackground(const ColorTokens& colors) const { return colors.Surface; }

void AgentCard::Layout() {
    const auto& theme = Theme();
    const auto b = Bounds();
    const float L = b.Left, T = b.Top, R = b.Right;
    Put(*m_icon, Rect::FromLTRB(L + 12, T + 10, L + 32, T + 30));
    Put(*m_more, Rect::FromLTRB(R - 32, T + 10, R - 12, T + 30));
    // The chips follow the measured name. With a name 60 wide and an "off" chip 30 wide, the name
    // ends at L + 100, the "off" chip starts at L + 108 and the scope chip at L + 144.
    const float nameRight = L + 40 + TextWidth(theme, 12.5f, m_row.Name);
    Put(*m_name, Rect::FromLTRB(L + 40, T + 10, nameRight, T + 27));
    float x = nameRight + 8;
    if (m_off) {
        const float w = m_off->MeasuredWidth();
        Put(*m_off, Rect::FromLTRB(x, T + 11, x + w, T + 26));
        x += w + 6;
    }
    Put(*m_scope, Rect::FromLTRB(x, T + 11, x + m_scope->MeasuredWidth(), T + 26));
    // The lower lines stop 8 px short of the more button's left edge. The max keeps the rectangle
    // from turning inside out on a very narrow card.
    const float rr = std::max(L + 40, R - 40);
    if (m_summary) {
        m_summary->SetColor(theme.Colors.TextMuted);
        Put(*m_summary, Rect::FromLTRB(L + 40, T + 30, rr, T + 46));
        Put(*m_meta, Rect::FromLTRB(L + 40, T + 49, rr, T + 63));
    } else {
        Put(*m_meta, Rect::FromLTRB(L + 40, T + 30, rr, T + 44));
    }
    UiElement::Layout();
}

void AgentCard::OnDraw(Gfx::Canvas& canvas) {
    Panel::OnDraw(canvas);
    const auto& colors = Theme().Colors;
    canvas.DrawRoundRect(Bounds().Inflate(-0.5f, -0.5f), 8, 8,
                         Gfx::Paint::MakeStroke(m_selected ? colors.Accent : colors.Border, 1));
    FocusRing::Draw(canvas, *this, Bounds(), 8);
}

void AgentCard::RaiseClicked() {
    // Selecting rebuilds the page's cards, this one among them: keep it alive until the raise is over.
    const auto self = shared_from_this();
    Clicked.Raise();
}

// Both pointer handlers end here, so a press on the card's own surface and one on a label inside
// it select alike. Selection happens on the press, not on the later click, which is why the parts
// with a click of their own are left out below.
void AgentCard::Press(const PointerEvent& e) {
    if (e.Button != 0) return;
    // Selecting here would rebuild the cards and take this button away before its click could open
    // the menu.
    if (m_more->Bounds().Contains(e.X, e.Y)) return;
    // The "off" chip turns the agent on: a press on it must not rebuild the card before its click lands.
    if (m_off && m_off->Bounds().Contains(e.X, e.Y)) return;
    RaiseClicked();
}

void AgentCard::OnPointerDown(const PointerEvent& e) {
    Panel::OnPointerDown(e);
    Press(e);
}

void AgentCard::OnDescendantPointerDown(const PointerEvent& e) {
    Panel::OnDescendantPointerDown(e);
    Press(e);
}

bool AgentCard::OnKeyDown(const KeyEvent& e) {
    // Key combinations that count as shortcuts are left to the base class, as is every key other
    // than Enter and Space.
    if (!e.IsShortcut() && (e.Key == Key::Enter || e.Key == Key::Space)) {
        RaiseClicked();
        return true;
    }
    return Panel::OnKeyDown(e);
}

std::vector<std::shared_ptr<MenuItem>> AgentCard::OverflowItems() {
    std::vector<std::shared_ptr<MenuItem>> items;
    // The menu can outlive the card, since a rebuild may drop the card while the menu is open. A
    // weak pointer makes a late choice do nothing, and locking it keeps the card alive while the
    // event is raised.
    const std::weak_ptr<UiElement> weak = weak_from_this();
    auto add = [&](std::string text, ChatAgentAction action) {
        auto item = std::make_shared<MenuItem>(std::move(text));
        item->Clicked.Add([weak, action] {
            if (auto card = std::static_pointer_cast<AgentCard>(weak.lock())) card->ActionRequested.Raise(action);
        });
        items.push_back(std::move(item));
    };
    add("Edit", ChatAgentAction::Edit);
    add("Duplicate", ChatAgentAction::Duplicate);
    // Only the wording depends on the state. Both entries send the same toggle, and the card does
    // not change its own row.
    add(m_row.Enabled ? "Turn off" : "Turn on", ChatAgentAction::ToggleEnabled);
    add("Delete", ChatAgentAction::Delete);
    return items;
}

void AgentCard::ShowOverflow() {
    const auto scene = Scene();
    if (!scene) return;
    const auto anchor = m_more->Bounds();
    scene->OpenContextMenu(vt::ReadOnlyList<std::shared_ptr<MenuItem>>(OverflowItems()),
                           Gfx::Point{anchor.Left, anchor.Bottom + 4});
}

// --- project tick row --------------------------------------------------------------------------------

ProjectTickRow::ProjectTickRow(ChatAgentProjectTick tick) : m_tick(std::move(tick)) {
    m_box = std::make_shared<CheckBox>();
    m_box->SetText(m_tick.Name);
    m_box->SetIsChecked(m_tick.Ticked);
    m_box->SetFontSize(11.5f);
    // Subscribed after the initial tick is set, so filling the row is not reported as a change by
    // the user.
    m_box->CheckedChanged.Add([this](bool ticked) { CheckedChanged.Raise(ticked); });
    m_count = LabelOf(CountText(m_tick.ChatCount), 10.5f);
    m_count->SetColorToken(&ColorTokens::TextDisabled);
    Children().Add(m_box);
    Children().Add(m_count);
}

std::string ProjectTickRow::CountText(int32_t chats) {
    return std::to_string(chats) + (chats == 1 ? " chat" : " chats");
}

void ProjectTickRow::Layout() {
    const auto b = Bounds();
    const float cw = TextWidth(Theme(), 10.5f, m_count->Text()) + 4;
    const float m = b.Top + b.Height() / 2;
    // The box takes what the count leaves. In a row 340 wide with cw at 50, the box runs from 12
    // to 278 and the count from 278 to 328. A row too narrow for both gives the box zero width.
    Put(*m_box, Rect::FromLTRB(b.Left + 12, m - 9, b.Left + 12 + std::max(0.0f, b.Width() - 24 - cw), m + 9));
    Put(*m_count, Rect::FromLTRB(b.Right - 12 - cw, m - 8, b.Right - 12, m + 8));
    UiElement::Layout();
}

// --- the page ----------------------------------------------------------------------------------------

ChatAgentsPage::ChatAgentsPage() {
    m_title = LabelOf("Agents", 18);
    m_title->SetColorToken(&ColorTokens::Text);
    m_count = LabelOf("0", 12);
    m_count->SetColorToken(&ColorTokens::TextMuted);
    m_newAgent = std::make_shared<Button>();
    m_newAgent->SetText("New agent");
    m_newAgent->SetVariant(ButtonVariant::Primary);
    m_newAgent->SetGlyph(IconGlyph::Plus);
    m_newAgent->SetBounds(Rect::FromXYWH(0, 0, 126, 26));
    m_newAgent->Clicked.Add([this] { NewAgentRequested.Raise(); });
    m_cards = VerticalList(8);
    // The list takes its height from its cards, which gives the scroll view content that can be
    // taller than itself.
    m_cards->SetAutoSize(true);
    m_scroll = std::make_shared<ScrollView>();
    m_scroll->SetScrollSpeed(40);
    m_scroll->SetContent(m_cards);
    m_empty = SettingsBlocks::Wrapping(
        TextRole::Large, "No agents yet. An agent is instructions + access you reuse across chats "
                         "\u2014 New agent creates one, and Identity alone is enough to save.");
    m_empty->SetTextAlignment(Alignment::Center);
    m_emptyNote = SettingsBlocks::Wrapping(
        TextRole::Detail, "Everything here will be yours \u2014 there is no catalog to browse.");
    m_emptyNote->SetTextAlignment(Alignment::Center);
    for (const std::shared_ptr<UiElement>& element : std::initializer_list<std::shared_ptr<UiElement>>{
             m_title, m_count, m_newAgent, m_scroll, m_empty, m_emptyNote})
        Children().Add(element);

    // The scope panel's parts are created once here but not added to the page. MountScopePanel
    // adds and removes them, and these members keep them alive in between.
    m_scopeHeader = LabelOf(TextRole::SectionLabel, "PROJECTS");
    m_tickList = VerticalList(0);
    m_noProjects = SettingsBlocks::Wrapping(TextRole::Small,
                                            "No projects yet. Until there is one, every agent is global.");
    m_noProjects->SetLineSpacing(1.0f);
    m_tickCard = std::make_shared<BorderedSurface>();
    m_tickCard->Children().Add(m_tickList);
    m_tickCard->Children().Add(m_noProjects);
    m_manyToMany = SettingsBlocks::Wrapping(
        TextRole::Fine, "Many-to-many: one agent serves several projects, one project offers several agents. "
                        "Ticking a box is a single write to the AGENT record, so the assignment travels with "
                        "the agent when it syncs.");
    m_globalIcon = std::make_shared<Icon>();
    m_globalIcon->SetGlyph(IconGlyph::Lock);
    m_globalIcon->SetStrokeWidth(1.6f);
    m_globalIcon->SetIsHitTestVisible(false);
    m_globalText = SettingsBlocks::Wrapping(
        TextRole::Fine,
        "No projects ticked means global \u2014 offered everywhere, including standalone chats. "
        "A global agent may hold read-only grants only: with no named project its write blast "
        "radius is every folder you ever open.");
    m_globalCard = std::make_shared<BorderedSurface>();
    m_globalCard->Children().Add(m_globalIcon);
    m_globalCard->Children().Add(m_globalText);
}

void ChatAgentsPage::SetRows(vt::ReadOnlyList<ChatAgentRow> rows) {
    // The new rows must be in place before the selection is checked, because SelectedRow searches
    // m_rows. A null list counts as an empty one.
    m_rows = rows.IsNull() ? vt::ReadOnlyList<ChatAgentRow>::Empty() : std::move(rows);
    m_count->SetText(std::to_string(m_rows.size()));
    // With "b" selected and new rows "a" and "c", the selection moves to "a". AgentSelected is not
    // raised for this, so a host that needs the new id reads SelectedAgentId afterwards.
    if (!SelectedRow()) {
        if (m_rows.empty())
            m_selected.reset();
        else
            m_selected = m_rows[0].Id;
    }
    RebuildCards();
    RebuildTicks();
    Layout();
}

void ChatAgentsPage::SetSelectedAgentId(std::optional<std::string> id) {
    // Selecting the same agent again rebuilds nothing, so its card, and any focus on it, stays as
    // it is.
    if (id == m_selected) return;
    m_selected = std::move(id);
    RebuildCards();
    // The rows made here still show the ticks the host gave last. They fit the new agent only
    // after SetProjectTicks and another RebuildTicks.
    RebuildTicks();
    Layout();
}

// The pointer leads into m_rows, so use it at once and do not keep it across SetRows. Null means
// that nothing is selected or that the selected id has no row.
const ChatAgentRow* ChatAgentsPage::SelectedRow() const {
    if (!m_selected) return nullptr;
    for (const auto& row : m_rows)
        if (row.Id == *m_selected) return &row;
    return nullptr;
}

void ChatAgentsPage::RebuildCards() {
    m_cards->Children().Clear();
    for (const auto& row : m_rows) {
        auto card = std::make_shared<AgentCard>(row, m_selected && row.Id == *m_selected);
        // The height must be set before the card joins the list, which stacks its children by
        // their heights.
        card->SetBounds(Rect::FromXYWH(0, 0, 0, card->RequestedHeight()));
        const std::string id = row.Id;
        // A shared pointer here would make the card own itself through its own event and never be
        // freed.
        const std::weak_ptr<AgentCard> weak = card;
        card->Clicked.Add([this, id, weak] {
            const auto pressed = weak.lock();
            // Read before the selection changes, because the rebuild takes this card out of the
            // page. The lock succeeds during a press since RaiseClicked holds the card.
            const bool focused = pressed && pressed->IsFocused();
            SetSelectedAgentId(id);
            // The rebuild replaced the focused card: the keyboard stays on the card of the same agent.
            if (const auto scene = Scene(); focused && scene)
                for (const auto& fresh : Cards())
                    if (fresh->Row().Id == id && fresh != pressed) {
                        // Carries over whether the focus ring was showing, so keyboard users keep
                        // it and a mouse press does not make it appear. When the agent was already
                        // selected the card was not replaced, and the loop finds nothing to do.
                        if (scene->IsFocusVisible())
                            scene->SetFocusVisibly(fresh);
                        else
                            scene->SetFocus(fresh);
                    }
            // Raised last, when the page already shows the new selection, and also when the
            // pressed card was the selected one. The host may therefore replace rows or ticks from
            // its handler.
            AgentSelected.Raise(id);
        });
        card->ActionRequested.Add([this, id](ChatAgentAction action) { AgentActionRequested.Raise(id, action); });
        m_cards->Children().Add(card);
    }
}

void ChatAgentsPage::RebuildTicks() {
    // Mounting depends on there being a selected id, not on that id having a row. An id without a
    // row still shows the panel, with no name in the header.
    MountScopePanel(m_selected.has_value());
    m_tickList->Children().Clear();
    if (!m_selected) {
        m_scopeHeader->SetText("PROJECTS");
    } else {
        const ChatAgentRow* row = SelectedRow();
        // An agent named "Writer" gives "PROJECTS · WRITER".
        m_scopeHeader->SetText("PROJECTS \u00b7 " + (row ? vt::text::ToUpperInvariant(row->Name) : std::string()));
    }
    for (const auto& tick : m_ticks) {
        auto row = std::make_shared<ProjectTickRow>(tick);
        const std::string projectId = tick.Id;
        row->CheckedChanged.Add([this, projectId](bool ticked) {
            // The agent is read when the box changes, not when the row is built. The page leaves
            // m_ticks untouched, so unless the host supplies updated ticks, the next rebuild puts
            // the old mark back.
            if (m_selected) ProjectAssignmentChanged.Raise(*m_selected, projectId, ticked);
        });
        m_tickList->Children().Add(row);
    }
}

void ChatAgentsPage::MountScopePanel(bool show) {
    for (const std::shared_ptr<UiElement>& element :
         std::initializer_list<std::shared_ptr<UiElement>>{m_scopeHeader, m_tickCard, m_manyToMany, m_globalCard}) {
        // Testing for presence first makes repeated calls harmless: no part is added twice, and
        // removing an absent one is skipped.
        const bool present = Children().Contains(element.get());
        if (show && !present) Children().Add(element);
        if (!show && present) Children().Remove(element);
    }
    m_scopeMounted = show;
}

std::vector<std::shared_ptr<AgentCard>> ChatAgentsPage::Cards() const {
    // The result is a separate list that holds the cards, so a caller can walk it while the page
    // rebuilds its own.
    std::vector<std::shared_ptr<AgentCard>> cards;
    for (const auto& child : m_cards->Children())
        if (auto card = std::dynamic_pointer_cast<AgentCard>(child)) cards.push_back(std::move(card));
    return cards;
}

std::vector<std::shared_ptr<ProjectTickRow>> ChatAgentsPage::TickRows() const {
    std::vector<std::shared_ptr<ProjectTickRow>> rows;
    for (const auto& child : m_tickList->Children())
        if (auto row = std::dynamic_pointer_cast<ProjectTickRow>(child)) rows.push_back(std::move(row));
    return rows;
}

void ChatAgentsPage::Layout() {
    const auto& theme = Theme();
    const auto& colors = theme.Colors;
    m_empty->SetColor(colors.TextMuted);
    m_emptyNote->SetColor(colors.TextDisabled);
    for (const auto& block : {m_noProjects, m_manyToMany, m_globalText})
        block->SetColor(colors.TextDisabled);

    const auto b = Bounds();
    const float L = b.Left, T = b.Top, R = b.Right, B = b.Bottom;
    const float x0 = L + 28, x1 = R - 28, W = x1 - x0, y = T + 20;
    const float titleRight = x0 + TextWidth(theme, 18, m_title->Text());
    Put(*m_title, Rect::FromLTRB(x0, y, titleRight, y + 26));
    const float tx = titleRight + 8;
    Put(*m_count, Rect::FromLTRB(tx, y + 4, tx + TextWidth(theme, 12, m_count->Text()) + 4, y + 22));
    Put(*m_newAgent, Rect::FromLTRB(x1 - 126, y, x1, y + 26));

    const float yc = T + 60, yb = B - 20;
    // W leaves out the two margins of 28, so adding 56 gives back the full page width, and this
    // agrees with ScopeFolded.
    const bool folded = W + 56 < FoldWidth;
    float scopeTop = yc;
    if (!m_rows.empty()) {
        Placement::Hide(*m_empty);
        Placement::Hide(*m_emptyNote);
        // Unfolded, a page 1000 wide has W = 944: the cards get 584, then come a gap of 20 and the
        // panel's 340.
        const float column = folded ? W : W - (ScopeWidth + 20);
        float bottom = yb;
        if (folded) {
            // The project ticks below keep their room; the cards that do not fit above them scroll.
            const auto ticks = static_cast<float>(m_tickList->Children().size());
            // This sum must equal the height LayoutScope uses: header, tick card, gap, explanation
            // and global note. Three ticks give 24 + 90 + 12 + 8 + 56 + 88 = 278.
            const float scope = m_scopeMounted ? 24 + std::max(TickHeight, TickHeight * ticks) + 12 + 8 + 56 + 88 : 0;
            const float cards = yc + CardStep * static_cast<float>(m_rows.size());
            // The cards end at the page bottom, at their estimated need or where the panel needs
            // its room, whichever comes first, but keep at least one step. In a page 700 high at
            // top 0, with eight agents and three ticks, the limits are 680, 652 and 388. The cards
            // end at 388, and the panel runs from 402 to exactly 680. In a very short page that
            // minimum wins and the panel runs past the bottom.
            bottom = std::min({yb, cards, std::max(yc + CardStep, yb - scope - 14)});
            scopeTop = bottom + 14;
        }
        // The clamps keep width and height from going negative in a tiny window.
        Put(*m_scroll, Rect::FromLTRB(x0, yc, x0 + std::max(0.0f, column), std::max(yc, bottom)));
    } else {
        Placement::Hide(*m_scroll);
        LayoutEmpty(x0, W, yc, yb);
    }
    if (m_scopeMounted) {
        if (folded)
            LayoutScope(x0, scopeTop, std::min(W, ScopeWidth));
        else
            LayoutScope(x1 - ScopeWidth, yc, ScopeWidth);
    }
    UiElement::Layout();
}

void ChatAgentsPage::LayoutEmpty(float x0, float W, float yc, float yb) {
    const float E = std::max(0.0f, std::min(440.0f, W));
    const float x = x0 + (W - E) / 2;
    // The heights are needed before the texts can be centred, so both are flowed at the top first
    // and placed again below.
    const float first = Placement::Flow(*m_empty, x, yc, E, 44);
    const float second = Placement::Flow(*m_emptyNote, x, yc, E, 20);
    const float free = yb - yc;
    // With heights of 44 and 20 and 400 free, the pair takes 72 and starts 164 below yc.
    if (first + 8 + second <= free) {
        const float top = std::max(yc, yc + (free - (first + 8 + second)) / 2);
        Put(*m_empty, Rect::FromXYWH(x, top, E, first));
        Put(*m_emptyNote, Rect::FromXYWH(x, top + first + 8, E, second));
    } else {
        // When both do not fit, the note is dropped and the main text centred alone. It never
        // starts above yc, so in a very short page it overruns the bottom instead of covering the
        // title.
        const float top = std::max(yc, yc + (free - first) / 2);
        Put(*m_empty, Rect::FromXYWH(x, top, E, first));
        Placement::Hide(*m_emptyNote);
    }
}

void ChatAgentsPage::LayoutScope(float x, float y, float P) {
    Put(*m_scopeHeader, Rect::FromLTRB(x, y, x + P, y + 16));
    y += 24;
    const auto ticks = static_cast<float>(m_tickList->Children().size());
    // At least one row's height is kept, so the "no projects" text has room: 42 without ticks, 102
    // with three. The 12 is a margin of 6 above and below the rows.
    const float H = std::max(TickHeight, TickHeight * ticks) + 12;
    Put(*m_tickCard, Rect::FromLTRB(x, y, x + P, y + H));
    Put(*m_tickList, Rect::FromLTRB(x, y + 6, x + P, y + H - 6));
    float rowTop = y + 6;
    for (const auto& row : m_tickList->Children()) {
        row->SetBounds(Rect::FromXYWH(0, 0, P, TickHeight));
        Put(*row, Rect::FromXYWH(x, rowTop, P, TickHeight));
        // Rows touch, which matches the list's spacing of 0.
        rowTop += TickHeight;
    }
    if (m_tickList->Children().empty())
        Put(*m_noProjects, Rect::FromLTRB(x + 12, y + 8, x + P - 12, y + 24));
    else
        Placement::Hide(*m_noProjects);
    y += H + 8;
    Put(*m_manyToMany, Rect::FromLTRB(x, y, x + P, y + 48));
    // The text's 48 plus a gap of 8. This step and the 88 below are also counted in Layout's
    // folded height, so change them there too.
    y += 56;
    Put(*m_globalCard, Rect::FromLTRB(x, y, x + P, y + 88));
    Put(*m_globalIcon, Rect::FromLTRB(x + 12, y + 12, x + 32, y + 32));
    Put(*m_globalText, Rect::FromLTRB(x + 38, y + 10, x + P - 12, y + 78));
}

} // namespace Vantrel::Chat::Presentation
