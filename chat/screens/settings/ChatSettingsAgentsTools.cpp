// The agents-and-tools section of the chat settings page: the default interaction mode, approvals with
// the narration that is always on, run limits, and the default toolset of new sessions.

#include "Chat/Workspace/Presentation/ChatSettingsPage.h"

#include "Chat/Workspace/Presentation/SettingsBlocks.h"

#include "Gfx/Canvas.h"

#include <algorithm>

namespace Vantrel::Chat::Presentation {

namespace {

using Gfx::Rect;
using namespace SettingsBlocks;

// Builds the mode chips, approval toggles, limit boxes and grant rows, and reports user changes
// through AgentDefaultsChanged. The Modes table drives the chips, with chip i standing for entry
// i. Grant rows form one list with the catalogue's rows first and contributed rows after them;
// m_catalogueRows marks the border, so the contributed part can be replaced alone. A row passes
// its check box's change on to the page, and the page reads or sets grants by name through the
// rows. BuildAgentsTools must run before the other page methods here.
struct ModeText {
    const char* Label;
    ChatInteractionMode Mode;
};
constexpr ModeText Modes[] = {{"manual", ChatInteractionMode::Manual},
                              {"auto", ChatInteractionMode::Auto},
                              {"plan", ChatInteractionMode::Plan}};

} // namespace

// --- grant rows -------------------------------------------------------------------------------------------

GrantRow::GrantRow(ChatToolGrant grant) : m_grant(std::move(grant)) {
    m_check = std::make_shared<CheckBox>();
    m_check->SetIsChecked(m_grant.DefaultEnabled);
    m_check->CheckedChanged.Add([this](bool on) { CheckedChanged.Raise(on); });
    Children().Add(m_check);
    SetTooltip(m_grant.ApprovalQuestion);
    // Only the height matters here; GrantsCard gives the row its real position and width.
    SetBounds(Rect::FromXYWH(0, 0, 0, 30));
}

// A grant with risk "write" and an approval question reads "write · asks first"; without a
// question the risk stands alone.
std::string GrantRow::TagText() const {
    return m_grant.Risk + (m_grant.ApprovalQuestion ? " \u00b7 asks first" : "");
}

// Only the check box is a child element to be placed; the name and the tag are painted in OnDraw.
// Subtracting 11 centres the box of 22 in the row.
void GrantRow::Layout() {
    SetBackground(Gfx::Colors::Transparent);
    const auto b = Bounds();
    Put(*m_check, Rect::FromXYWH(b.Left + 8, b.CenterY() - 11, 22, 22));
    UiElement::Layout();
}

// Paints the name from 40 in, which leaves 10 after the check box that ends at 30. The text is
// shifted down by 0.35 of its font size, because DrawSimpleText takes a baseline and not a centre.
void GrantRow::OnDraw(Gfx::Canvas& canvas) {
    const auto b = Bounds();
    const auto& theme = Theme();
    canvas.DrawSimpleText(m_grant.Name, b.Left + 40, b.CenterY() + 0.35f * 13, theme.Typography.Font(13),
                          Gfx::Paint(theme.Colors.Text));
    const auto tagFont = theme.Typography.Font(11.5f);
    const std::string tag = TagText();
    // The tag is measured with the same font it is drawn in, so that it ends 10 before the right
    // edge. The name is not clipped against it, so a long name in a narrow row can run into the
    // tag.
    canvas.DrawSimpleText(tag, b.Right - 10 - tagFont.MeasureText(tag), b.CenterY() + 0.35f * 11.5f, tagFont,
                          Gfx::Paint(m_grant.Scoped ? theme.Colors.StatusPassText : theme.Colors.TextMuted));
}

// Stacks its children from the top in rows of 30 with a margin of 6. Whoever sizes the card must
// use rows * 30 + 12 to match, so two rows need 72. The callback handles any child element, which
// lets the composer section use the card for its slash commands.
GrantsCard::GrantsCard() {
    SetCornerRadius(8);
    SetLayoutCallback([this](const Rect&) {
        const auto b = Bounds();
        float y = b.Top + 6;
        for (const auto& child : Children()) {
            child->Place(Rect::FromLTRB(b.Left + 6, y, b.Right - 6, y + 30));
            y += 30;
        }
    });
}

// --- the section ------------------------------------------------------------------------------------------

void ChatSettingsPage::BuildAgentsTools() {
    m_modeHeading = SectionLabel("DEFAULT INTERACTION MODE");
    for (const auto& mode : Modes) {
        auto chip = std::make_shared<Button>();
        chip->SetText(mode.Label);
        chip->SetFontSize(12);
        // The mode is copied into the handler, so the click does not depend on the loop variable.
        // Clicking the chip that is already active returns early and raises nothing.
        const ChatInteractionMode value = mode.Mode;
        chip->Clicked.Add([this, value] {
            if (value == m_defaultMode) return;
            SetDefaultMode(value);
            AgentDefaultsChanged.Raise();
        });
        m_modeChips.push_back(chip);
    }
    m_modeCaption = Caption("manual asks per tool call \u00b7 auto approves everything \u00b7 plan proposes the run "
                            "first. New sessions start here; the footer mode chip changes it per session.");
    m_approvalsHeading = SectionLabel("APPROVALS");
    m_autoApprove = Toggle("Auto-approve read-only tools in manual mode", true);
    m_rememberApprovals = Toggle("Remember approvals for the session (per tool)", false);
    m_narration = Toggle("Narrate every tool call", true);
    // The toggle shows as on but is disabled, so the user can't switch it, and it gets no change
    // handler below.
    m_narration->SetIsEnabled(false);
    m_alwaysOn = std::make_shared<OutlineChip>();
    m_alwaysOn->SetText("always on");
    m_alwaysOn->SetFontSize(10.5f);
    // The chip lies on top of the narration toggle's row, and leaving it out of hit testing keeps
    // it from taking the pointer.
    m_alwaysOn->SetIsHitTestVisible(false);
    m_narrationCaption = Caption("Narration is the visibility guarantee (NarratedFunction) \u2014 it cannot be "
                                 "disabled, only shown here so the contract is discoverable.");
    m_limitsHeading = SectionLabel("RUN LIMITS");
    m_maxToolCallsLabel = FieldLabel("Max tool calls per run");
    m_toolTimeoutLabel = FieldLabel("Tool timeout (seconds)");
    m_maxToolCalls = LimitBox("50");
    m_toolTimeout = LimitBox("120");
    m_grantsHeading = SectionLabel("TOOL GRANTS \u2014 DEFAULT TOOLSET");
    m_grantsCard = std::make_shared<GrantsCard>();
    for (const auto& grant : ChatToolPolicy::Catalog())
        AddGrantRow(grant);
    // Recorded right after the catalogue rows are added and before any contributed ones.
    // SetContributedGrants treats every row from this index on as replaceable.
    m_catalogueRows = m_grantRows.size();
    m_grantsCaption = Caption("The default toolset for new sessions. Agents narrow it further via their grants \u2014 "
                              "an agent can never widen past this list. Agent mode itself is LOCAL-ONLY (loopback "
                              "\u00b7 private range \u00b7 *.local); enforced in AgentChat.Create, so no toggle exists "
                              "here.");
    for (const auto& toggle : {m_autoApprove, m_rememberApprovals})
        toggle->Toggled.Add([this](bool) { AgentDefaultsChanged.Raise(); });
    for (const auto& box : {m_maxToolCalls, m_toolTimeout})
        box->TextChanged.Add([this](const std::string&) { AgentDefaultsChanged.Raise(); });
    m_agentsElements = {m_modeHeading};
    m_agentsElements.insert(m_agentsElements.end(), m_modeChips.begin(), m_modeChips.end());
    // The list names its element type because the controls have different types, and a plain
    // braced list could not deduce a common one. The grant rows are left out, being children of
    // m_grantsCard.
    for (const std::shared_ptr<UiElement>& element : std::initializer_list<std::shared_ptr<UiElement>>{
             m_modeCaption, m_approvalsHeading, m_autoApprove, m_rememberApprovals, m_narration, m_alwaysOn,
             m_narrationCaption, m_limitsHeading, m_maxToolCallsLabel, m_toolTimeoutLabel, m_maxToolCalls,
             m_toolTimeout, m_grantsHeading, m_grantsCard, m_grantsCaption})
        m_agentsElements.push_back(element);
    // Comes last because it colours the chips, which must exist by then. It raises no event.
    SetDefaultMode(ChatInteractionMode::Manual);
}

// Adds the row to both m_grantRows and the card. The two must hold the same rows, since the layout
// sizes the card from the first while the card stacks its own children.
std::shared_ptr<GrantRow> ChatSettingsPage::AddGrantRow(const ChatToolGrant& grant) {
    auto row = std::make_shared<GrantRow>(grant);
    row->CheckedChanged.Add([this](bool) { AgentDefaultsChanged.Raise(); });
    m_grantRows.push_back(row);
    m_grantsCard->Children().Add(row);
    return row;
}

// Stores the mode and marks its chip as primary. It does not raise AgentDefaultsChanged; the
// chip's click handler does that, so code can load a stored mode without reporting an edit.
void ChatSettingsPage::SetDefaultMode(ChatInteractionMode mode) {
    m_defaultMode = mode;
    for (size_t i = 0; i < m_modeChips.size(); ++i)
        m_modeChips[i]->SetVariant(Modes[i].Mode == mode ? ButtonVariant::Primary : ButtonVariant::Secondary);
}

vt::ReadOnlyList<std::string> ChatSettingsPage::OfferedGrants() const {
    std::vector<std::string> names;
    for (const auto& row : m_grantRows)
        names.push_back(row->Grant().Name);
    return vt::ReadOnlyList<std::string>(std::move(names));
}

vt::ReadOnlyList<std::string> ChatSettingsPage::EnabledGrants() const {
    std::vector<std::string> names;
    for (const auto& row : m_grantRows)
        if (row->Check()->IsChecked()) names.push_back(row->Grant().Name);
    return vt::ReadOnlyList<std::string>(std::move(names));
}

// Sets every row, so a grant missing from names is unchecked and an empty list clears them all. A
// name without a row is ignored, so contributed grants have to be added before their names are
// applied.
void ChatSettingsPage::SetEnabledGrants(const vt::ReadOnlyList<std::string>& names) {
    for (const auto& row : m_grantRows)
        row->Check()->SetIsChecked(std::find(names.begin(), names.end(), row->Grant().Name) != names.end());
}

// Replaces the rows after the catalogue's and leaves those untouched. With 10 catalogue rows and
// 13 in total, rows 10 to 12 go. They are taken off the card first, while the list still holds
// them. New rows start from DefaultEnabled, even for a grant that was listed before, and an empty
// list just removes the old ones.
void ChatSettingsPage::SetContributedGrants(const std::vector<ChatToolGrant>& grants) {
    for (size_t i = m_catalogueRows; i < m_grantRows.size(); ++i)
        m_grantsCard->Children().Remove(m_grantRows[i]);
    m_grantRows.resize(m_catalogueRows);
    for (const auto& grant : grants)
        AddGrantRow(grant);
    // The card's height and the caption below it depend on the number of rows, so the page has to
    // be laid out again.
    Layout();
}

void ChatSettingsPage::LayoutAgentsTools(float x, float t, float w) {
    const auto& theme = Theme();
    for (const auto& label : {m_modeHeading, m_approvalsHeading, m_limitsHeading, m_grantsHeading,
                              m_maxToolCallsLabel, m_toolTimeoutLabel})
        label->SetColor(theme.Colors.TextMuted);
    for (const auto& caption : {m_modeCaption, m_narrationCaption, m_grantsCaption})
        caption->SetColor(theme.Colors.TextDisabled);
    m_alwaysOn->SetColor(theme.Colors.TextMuted);
    const bool wide = w >= 700;
    // The right column is 400 wide with a gap of 24, hence 424. At w = 1000 the left column is 576
    // wide and the grants start at x + 600.
    const float d = wide ? std::max(0.0f, w - 424) : w;
    Put(*m_modeHeading, Rect::FromXYWH(x, t, d, 16));
    PutInRow(m_modeChips, x, t + 22, 26, 6, theme);
    const float g = ArrangeCaption(*m_modeCaption, x, t + 54, d);
    Put(*m_approvalsHeading, Rect::FromXYWH(x, g + 14, d, 16));
    Put(*m_autoApprove, Rect::FromXYWH(x, g + 36, d, 26));
    Put(*m_rememberApprovals, Rect::FromXYWH(x, g + 68, d, 26));
    Put(*m_narration, Rect::FromXYWH(x, g + 100, d, 26));
    const float chipWidth = m_alwaysOn->MeasuredWidth();
    // The chip follows the toggle's text but is held back so that it ends within the column. With
    // d = 276 and a chip 60 wide it starts at x + 216 at the latest, and there it may cover the
    // end of a long text.
    const float chipLeft = std::min(x + 48 + theme.Typography.Font(13).MeasureText(m_narration->Text()) + 10,
                                    x + std::max(0.0f, d - chipWidth));
    Put(*m_alwaysOn, Rect::FromXYWH(chipLeft, g + 103, chipWidth, 20));
    const float h = ArrangeCaption(*m_narrationCaption, x, g + 132, d);
    Put(*m_limitsHeading, Rect::FromXYWH(x, h + 14, d, 16));
    const float column = std::min(180.0f, std::max(0.0f, (d - 10) / 2));
    Put(*m_maxToolCallsLabel, Rect::FromXYWH(x, h + 36, column, 14));
    Put(*m_toolTimeoutLabel, Rect::FromXYWH(x + column + 10, h + 36, column, 14));
    Put(*m_maxToolCalls, Rect::FromXYWH(x, h + 54, column, 30));
    Put(*m_toolTimeout, Rect::FromXYWH(x + column + 10, h + 54, column, 30));
    const float bx = wide ? x + d + 24 : x;
    const float bw = wide ? 400 : w;
    const float y = wide ? t : h + 54 + 30 + 18;
    Put(*m_grantsHeading, Rect::FromXYWH(bx, y, bw, 16));
    // The 12 matches the margins of 6 that GrantsCard keeps above and below its rows.
    const float cardHeight = static_cast<float>(m_grantRows.size()) * 30 + 12;
    Put(*m_grantsCard, Rect::FromXYWH(bx, y + 22, bw, cardHeight));
    ArrangeCaption(*m_grantsCaption, bx, y + 22 + cardHeight + 10, bw);
}

} // namespace Vantrel::Chat::Presentation
