/*
 * Builds a two-tab agent editor: one tab edits identity, the other picks runner, projects,
 * toolsets, modules, tool grants and skills. Setters turn incoming lists into boxes and rows, and
 * the getters read the answer back from those controls, matching most of them to their source
 * lists by position. Ticking a project or module re-runs ApplyGrantGating, which decides which
 * grant rows are enabled and why. The access tab sits in a scrolling pane whose height
 * AccessHeight works out in advance, so its sums have to agree with the positions LayoutAccess
 * hands out. SetToolCatalog rebuilds the grant rows as ticked, so SetGrants belongs after it.
 */
#include "Chat/Workspace/Presentation/ChatAgentEditor.h"

#include "Chat/Workspace/Presentation/ElementPlacement.h"
#include "Chat/Workspace/Presentation/SettingsBlocks.h"

#include "Gfx/Canvas.h"
#include "Toolkit/Controls/Dialog.h"
#include "Toolkit/Controls/FocusRing.h"
#include "Toolkit/Core/LabelOf.h"
#include "Toolkit/Core/Theme.h"
#include "Toolkit/Core/UiScene.h"

#include "vt/text.h"

#include <algorithm>
#include <functional>

namespace Vantrel::Chat::Presentation {

namespace {

using Gfx::Rect;

void Put(UiElement& element, const Rect& rect) { Placement::Show(element, rect); }
void Hide(UiElement& element) { Placement::Hide(element); }

// A toggle or a link that Tab reaches and a key presses as a click does (the toolkit's own take no keys).
template <class Control> class Keyed final : public Control {
public:
    // The base is a template parameter, so its members are reached through this->; without that
    // the names would not be looked up in Control.
    explicit Keyed(std::initializer_list<Key> keys) : m_keys(keys) { this->SetIsFocusable(true); }
    bool OnKeyDown(const KeyEvent& e) override {
        // Shortcut combinations are passed over even when their key is in the list, so they still
        // reach the base handler.
        if (!e.IsShortcut() && std::find(m_keys.begin(), m_keys.end(), e.Key) != m_keys.end()) {
            this->OnClick();
            return true;
        }
        return Control::OnKeyDown(e);
    }
    void OnDraw(Gfx::Canvas& canvas) override {
        // The control paints first so that the focus ring lands on top of it.
        Control::OnDraw(canvas);
        FocusRing::Draw(canvas, *this, this->Bounds(), 4);
    }

private:
    std::vector<Key> m_keys;
};

std::shared_ptr<ToggleSwitch> Toggle(std::string text) {
    // Only Space is taken here; Enter falls through to the base class, whereas the link in a grant
    // row takes both.
    auto toggle = std::make_shared<Keyed<ToggleSwitch>>(std::initializer_list<Key>{Key::Space});
    toggle->SetText(std::move(text));
    toggle->SetFontSize(11.5f);
    return toggle;
}

std::shared_ptr<CheckBox> Tick(std::string text, bool ticked) {
    auto box = std::make_shared<CheckBox>();
    box->SetText(std::move(text));
    box->SetIsChecked(ticked);
    box->SetFontSize(11.5f);
    return box;
}

std::shared_ptr<StackPanel> VerticalList() {
    auto list = std::make_shared<StackPanel>();
    list->SetOrientation(Orientation::Vertical);
    list->SetSpacing(0);
    list->SetStretchCross(true);
    return list;
}

std::shared_ptr<Button> TabButton(std::string text) {
    auto button = std::make_shared<Button>();
    button->SetText(std::move(text));
    button->SetVariant(ButtonVariant::Subtle);
    button->SetFontSize(13);
    return button;
}

// A null list holds nothing. Callers for which null means something else, as in SetGrants, must
// test for it before asking.
bool Holds(const Names& names, const std::string& name) {
    return !names.IsNull() && std::find(names.begin(), names.end(), name) != names.end();
}

// The size has to equal the font size set on the control being measured, such as 11.5 for tick
// boxes and 10.5 for the grant link, or the text will not fit its rectangle.
float TextWidth(const ThemeData& theme, float size, const std::string& text) {
    return theme.Typography.Font(size).MeasureText(text);
}

// Lays a list's entries from top, each requested width wide and height high.
void PlaceEntries(const std::vector<std::shared_ptr<UiElement>>& entries, float x, float top, float width,
                  float height) {
    // Each entry first gets its size at the origin and is then put in place. With top 100 and
    // height 26 the entries start at 100, 126 and 152.
    for (const auto& entry : entries) {
        entry->SetBounds(Rect::FromXYWH(0, 0, width, height));
        Put(*entry, Rect::FromXYWH(x, top, width, height));
        top += height;
    }
}

// A vector of derived pointers does not convert to a vector of base pointers, so this copies the
// pointers one by one. The copy shares ownership of the same elements.
template <class T> std::vector<std::shared_ptr<UiElement>> AsElements(const std::vector<std::shared_ptr<T>>& items) {
    return {items.begin(), items.end()};
}

// Why a grant row is gated, in the order the reasons are told.
struct GrantGate {
    bool ModuleOff = false;
    bool NotDefault = false;
    bool NeedsProject = false;
    bool Any() const { return ModuleOff || NotDefault || NeedsProject; }
};

// The three reasons are worked out independently and in field order, so several can hold at once.
// A grant without a module, in the defaults and not read-only, gives {false, false, true} while no
// project is ticked.
GrantGate GateOf(const ChatToolGrant& grant, bool projectTicked, const Names& tickedModules, const Names& defaults,
                 const Grants& contributed) {
    return {grant.ModuleId && !Holds(tickedModules, *grant.ModuleId), !Holds(defaults, grant.Name),
            !projectTicked && !ChatToolPolicy::IsReadOnly(grant.Name, contributed)};
}

// These heights are used both when placing rows and when totalling the pane's height, so a change
// here moves the two together.
constexpr float GrantRowHeight = 25;
constexpr float ListEntryHeight = 26;
constexpr float ProjectRowHeight = 30;

} // namespace

// --- grant row ---------------------------------------------------------------------------------------

AgentGrantRow::AgentGrantRow(ChatToolGrant grant) : m_grant(std::move(grant)) {
    // The tick is set before the handler is attached, so building a row raises nothing. Every new
    // row starts ticked until SetTicked says otherwise.
    m_box = Tick(m_grant.Name, true);
    m_box->CheckedChanged.Add([this](bool) { CheckedChanged.Raise(); });
    m_detail = std::make_shared<Label>(m_grant.Risk);
    m_detail->SetFontSize(10.5f);
    // The link is created here but not added as a child; Gate adds it when there is something to
    // offer.
    m_link = std::make_shared<Keyed<HyperlinkButton>>(std::initializer_list<Key>{Key::Enter, Key::Space});
    m_link->SetText("Enable app-wide");
    m_link->SetFontSize(10.5f);
    m_link->Clicked.Add([this] { EnableAppWideRequested.Raise(); });
    if (m_grant.ApprovalQuestion) SetTooltip(*m_grant.ApprovalQuestion);
    Children().Add(m_box);
    Children().Add(m_detail);
}

// Gating changes whether the box is enabled, not whether it is ticked, so the user's choice is
// still there once the gate lifts.
void AgentGrantRow::Gate(std::string detail, bool disabled, bool offerAppWide) {
    m_disabled = disabled;
    m_box->SetIsEnabled(!disabled);
    m_detail->SetText(std::move(detail));
    // Membership in the children records whether the link is on offer. Checking it first keeps
    // repeated calls from adding the link twice or removing it when absent.
    const bool present = Children().Contains(m_link.get());
    if (offerAppWide && !present) Children().Add(m_link);
    if (!offerAppWide && present) Children().Remove(m_link);
}

void AgentGrantRow::Layout() {
    const auto& theme = Theme();
    const auto& colors = theme.Colors;
    // The colour is chosen from the start of the detail text. That works because ApplyGrantGating
    // puts the grant's risk first and appends its notes behind it.
    if (m_disabled)
        m_detail->SetColor(colors.TextDisabled);
    else
        m_detail->SetColor(m_detail->Text().starts_with("read-only") ? colors.TextMuted : colors.StatusPassText);
    const auto b = Bounds();
    const float m = b.Top + b.Height() / 2;
    // Space is handed out from the right edge inwards: the link takes its width and a gap of 12,
    // and the box and detail share what remains.
    float right = b.Right;
    if (AppWideOffered()) {
        const float w = TextWidth(theme, 10.5f, m_link->Text()) + 4;
        Put(*m_link, Rect::FromLTRB(right - w, m - 8, right, m + 8));
        right -= w + 12;
    }
    // The box is only as wide as its mark and name need, capped at the free edge so that a long
    // name does not run under the link.
    const float boxRight = std::min(right, b.Left + CheckBox::DefaultBoxSize + 8 + TextWidth(theme, 11.5f, m_grant.Name) + 8);
    Put(*m_box, Rect::FromLTRB(b.Left, m - 9, boxRight, m + 9));
    // The maximum keeps the width from going negative. If the name uses all the room and both
    // edges are 190, the detail runs from 198 to 198 and is simply empty.
    Put(*m_detail, Rect::FromLTRB(boxRight + 8, m - 8, std::max(boxRight + 8, right), m + 8));
    UiElement::Layout();
}

// --- the editor --------------------------------------------------------------------------------------

ChatAgentEditor::ChatAgentEditor() : m_enabledDefaults(ChatToolPolicy::DefaultEnabled()) {
    m_identityTab = TabButton("Identity");
    m_identityTab->Clicked.Add([this] { SetSelectedTab(0); });
    m_accessTab = TabButton("Access");
    m_accessTab->Clicked.Add([this] { SetSelectedTab(1); });
    // The chip has no text until UpdateHeaderChip first runs, which happens from the setters or
    // from a tick.
    m_headerChip = LabelOf(TextRole::Fine, "", &ColorTokens::TextMuted);

    m_nameLabel = LabelOf(TextRole::Meta, "Name");
    m_nameBox = std::make_shared<TextBox>();
    m_nameBox->SetPlaceholder("Agent name");
    m_nameError = LabelOf(TextRole::Small, "", &ColorTokens::StatusFail);
    m_modelLabel = LabelOf(TextRole::Meta, "Model");
    m_modelBox = std::make_shared<TextBox>();
    m_modelBox->SetPlaceholder("blank = the session's model");
    m_instructionsLabel = LabelOf(TextRole::Meta, "Instructions");
    m_instructionsBox = std::make_shared<TextArea>();
    m_instructionsBox->SetWordWrap(true);
    m_instructionsCaption = SettingsBlocks::Caption(
        "Appended to the settings prompt and the project MEMORY, never replacing them \u2014 \"always speak "
        "Vantrel markup\" and \"you are a baseline triager\" are both true at once.");

    m_runnerLabel = LabelOf(TextRole::SectionLabel, "RUNNER");
    m_runnerBox = std::make_shared<ComboBox>();
    m_reachNote = SettingsBlocks::Caption("");
    m_runnerWarning = std::make_shared<InfoBar>();
    m_runnerWarning->SetSeverity(InfoBarSeverity::Warning);
    m_runnerWarning->SetMessage("");

    m_projectsLabel = LabelOf(TextRole::SectionLabel, "PROJECTS");
    m_projectList = VerticalList();
    m_projectsCard = std::make_shared<BorderedSurface>();
    // The list is a child of the card, yet LayoutAccess gives card, list and entries their
    // rectangles separately.
    m_projectsCard->Children().Add(m_projectList);
    m_projectWrites = LabelOf(TextRole::Meta, "");
    m_defaultAgent = Toggle("Default agent in a project");
    m_defaultCaption = SettingsBlocks::Caption("");

    m_toolsetsLabel = LabelOf(TextRole::SectionLabel, "TOOLSETS");
    m_solutionTools = Toggle("Solution tools");
    m_folderTools = Toggle("Folders & documents");
    m_toolsetsCaption = SettingsBlocks::Caption(
        "Families, not tools: most of the solution family \u2014 18 of vantrel-mcp's tools "
        "\u2014 has no catalog row, so nothing in the grant list can gate it.");

    m_modulesLabel = LabelOf(TextRole::SectionLabel, "MODULES");
    m_moduleList = VerticalList();
    m_modulesCard = std::make_shared<BorderedSurface>();
    m_modulesCard->Children().Add(m_moduleList);
    m_modulesCaption = SettingsBlocks::Caption(
        "A module's tools mount only for an agent ticked into it. Its write tools still need a "
        "project, and a tool marked \"asks first\" stops on the module's question before "
        "every call.");

    m_grantsLabel = LabelOf(TextRole::SectionLabel, "TOOL GRANTS");
    // Unlike the other cards this one has no list inside; the grant rows are its direct children
    // and LayoutAccess places them by index.
    m_grantsCard = std::make_shared<BorderedSurface>();
    m_grantsCaption = SettingsBlocks::Caption("");

    m_skillsLabel = LabelOf(TextRole::SectionLabel, "SKILLS");
    m_skillList = VerticalList();
    m_skillsCard = std::make_shared<BorderedSurface>();
    m_skillsCard->Children().Add(m_skillList);
    m_skillsCaption = SettingsBlocks::Caption(
        "A ticked skill is ADVERTISED to this agent \u2014 name and description only, ~100 "
        "tokens each; the body loads on demand. Built-ins have no tick: they are on whenever "
        "the agent holds the tools they name. Skills never execute their scripts.");

    for (const std::shared_ptr<UiElement>& element : std::initializer_list<std::shared_ptr<UiElement>>{
             m_identityTab, m_accessTab, m_headerChip, m_nameLabel, m_nameBox, m_nameError, m_modelLabel,
             m_modelBox, m_instructionsLabel, m_instructionsBox, m_instructionsCaption})
        Children().Add(element);
    // The pane calls back with its own rectangle, so the contents follow it wherever it is placed.
    // The tab test matters because placing an element also shows it, which would bring access
    // controls back over the identity tab.
    m_accessPane = std::make_shared<PlacedPane>([this](const Rect& pane) {
        if (m_tab == 1) LayoutAccess(pane.Left, pane.Right, pane.Top);
    });
    // These belong to the pane and not to the editor, so that they scroll as one body.
    for (const std::shared_ptr<UiElement>& element : std::initializer_list<std::shared_ptr<UiElement>>{
             m_runnerLabel, m_runnerBox, m_reachNote, m_runnerWarning, m_projectsLabel, m_projectsCard,
             m_projectWrites, m_defaultAgent, m_defaultCaption, m_toolsetsLabel, m_solutionTools, m_folderTools,
             m_toolsetsCaption, m_modulesLabel, m_modulesCard, m_modulesCaption, m_grantsLabel, m_grantsCard,
             m_grantsCaption, m_skillsLabel, m_skillsCard, m_skillsCaption})
        m_accessPane->Children().Add(element);
    m_accessScroll = std::make_shared<ScrollView>();
    m_accessScroll->SetContent(m_accessPane);
    Children().Add(m_accessScroll);

    // Built-in grants come first and their count is kept as a boundary. SetToolCatalog cuts back
    // to it, and ContributedGrants returns whatever lies beyond it.
    for (const auto& grant : ChatToolPolicy::Catalog())
        m_catalog.push_back(grant);
    m_builtIns = m_catalog.size();
    // The rows must exist before the gating runs, since ApplyGrantGating walks the catalog and the
    // rows side by side.
    RebuildGrantRows();
    ApplyTabColors();
    ApplyGrantGating();
}

// Creates one row per catalog entry in catalog order; the rest of the class relies on row i
// belonging to m_catalog[i]. Earlier ticks are lost, as the new rows start ticked.
void ChatAgentEditor::RebuildGrantRows() {
    m_grantsCard->Children().Clear();
    m_grantRows.clear();
    for (const auto& grant : m_catalog) {
        auto row = std::make_shared<AgentGrantRow>(grant);
        // A grant's own tick changes only the count in the header, because no gate depends on
        // which grants are ticked.
        row->CheckedChanged.Add([this] { UpdateHeaderChip(); });
        // The handler outlives this loop and the catalog may be resized later, so it keeps its own
        // copy of the name instead of a reference.
        const std::string name = grant.Name;
        row->EnableAppWideRequested.Add([this, name] { EnableAppWideRequested.Raise(name); });
        m_grantsCard->Children().Add(row);
        m_grantRows.push_back(std::move(row));
    }
}

// Replaces the whole project list; null is treated as empty. The boxes take their ticks before
// their handlers are attached, so filling the list does not raise ScopeChanged.
void ChatAgentEditor::SetProjects(vt::ReadOnlyList<ChatAgentProjectTick> projects) {
    m_projects = projects.IsNull() ? vt::ReadOnlyList<ChatAgentProjectTick>::Empty() : std::move(projects);
    m_projectList->Children().Clear();
    m_projectBoxes.clear();
    for (const auto& project : m_projects) {
        auto box = Tick(project.Name, project.Ticked);
        // The event is raised after gating and header are up to date, so a listener that queries
        // the editor gets answers for the new scope. Layout comes last because the header chip's
        // width and the rows' colours depend on what has just changed.
        box->CheckedChanged.Add([this](bool) {
            ApplyGrantGating();
            UpdateHeaderChip();
            ScopeChanged.Raise();
            Layout();
        });
        m_projectList->Children().Add(box);
        // The pointer is moved from here, so the box has to be added to the list before this line.
        m_projectBoxes.push_back(std::move(box));
    }
    ApplyGrantGating();
    UpdateHeaderChip();
    Layout();
}

// A built-in skill becomes a plain label and any other a tick box. TickedSkillIds tells them apart
// by control type and returns the box's text, so that text must stay the bare skill name.
void ChatAgentEditor::SetSkills(vt::ReadOnlyList<ChatAgentSkillTick> skills) {
    m_skills = skills.IsNull() ? vt::ReadOnlyList<ChatAgentSkillTick>::Empty() : std::move(skills);
    m_skillList->Children().Clear();
    m_skillEntries.clear();
    for (const auto& skill : m_skills) {
        std::shared_ptr<UiElement> entry;
        if (skill.BuiltIn)
            entry = LabelOf(TextRole::Detail, skill.Name + " \u2014 built in, always on with its tools",
                            &ColorTokens::TextDisabled);
        else
            entry = Tick(skill.Name, skill.Ticked);
        // Only the height matters at this point; the real width is not known until LayoutAccess
        // places the entries.
        entry->SetBounds(Rect::FromXYWH(0, 0, 0, ListEntryHeight));
        m_skillList->Children().Add(entry);
        m_skillEntries.push_back(std::move(entry));
    }
    Layout();
}

// Null ticks every row, while an empty list unticks every row. Names that match no catalog entry
// have no effect.
void ChatAgentEditor::SetGrants(const Names& grants) {
    for (size_t i = 0; i < m_grantRows.size(); ++i)
        m_grantRows[i]->SetTicked(grants.IsNull() || Holds(grants, m_catalog[i].Name));
    ApplyGrantGating();
    UpdateHeaderChip();
}

void ChatAgentEditor::SetToolCatalog(const Grants& contributed, const vt::ReadOnlyList<ChatToolModule>& offered,
                                     const Names& tickedModuleIds) {
    // Dropping the previously contributed grants keeps repeated calls from piling up. With 6
    // built-in and 2 contributed entries, a second call bringing 1 leaves 7.
    m_catalog.resize(m_builtIns);
    if (!contributed.IsNull())
        for (const auto& grant : contributed)
            m_catalog.push_back(grant);
    // This must follow the catalog change and precede the gating below, or the rows would describe
    // the old catalog.
    RebuildGrantRows();
    m_modules = offered.IsNull() ? vt::ReadOnlyList<ChatToolModule>::Empty() : offered;
    m_moduleList->Children().Clear();
    m_moduleBoxes.clear();
    for (const auto& module : m_modules) {
        // The text joins id and scope, so the id cannot be read back from the box; TickedModuleIds
        // finds it by position in m_modules.
        auto box = Tick(module.ModuleId + " \u2014 " + module.Scope, Holds(tickedModuleIds, module.ModuleId));
        box->SetBounds(Rect::FromXYWH(0, 0, 0, ListEntryHeight));
        // A module tick can add or remove the app-wide link on its grants, so the rows need laying
        // out again. Unlike a project tick it does not raise ScopeChanged.
        box->CheckedChanged.Add([this](bool) {
            ApplyGrantGating();
            UpdateHeaderChip();
            Layout();
        });
        m_moduleList->Children().Add(box);
        m_moduleBoxes.push_back(std::move(box));
    }
    ApplyGrantGating();
    UpdateHeaderChip();
    Layout();
}

void ChatAgentEditor::SetRunners(const vt::ReadOnlyList<ChatAgentRunnerOption>& options,
                                 const std::optional<std::string>& runnerId) {
    m_runners = options.IsNull() ? vt::ReadOnlyList<ChatAgentRunnerOption>::Empty() : options;
    auto& items = m_runnerBox->Items();
    items.clear();
    for (const auto& option : m_runners)
        items.push_back(option.Name);
    // The first option is the fallback when no runner is given or its id is not offered. Among ids
    // a, b and c, asking for b selects 1 and asking for z selects 0.
    int32_t index = 0;
    if (runnerId)
        for (size_t i = 0; i < m_runners.size(); ++i)
            if (m_runners[i].Id == *runnerId) {
                index = static_cast<int32_t>(i);
                break;
            }
    m_runnerBox->SetSelectedIndex(index);
    // With no options there is nothing at index 0, so the pointer stays null and both the note and
    // the warning come out blank.
    const ChatAgentRunnerOption* shown = m_runners.empty() ? nullptr : &m_runners[static_cast<size_t>(index)];
    m_reachNote->SetText(shown && shown->ReachNote ? *shown->ReachNote : std::string());
    const std::string refusal = shown && shown->Refusal ? *shown->Refusal : std::string();
    m_runnerWarning->SetMessage(refusal);
    // An empty refusal counts as none. This flag decides whether the warning is shown and whether
    // both height calculations reserve 80 for it.
    m_runnerRefused = !refusal.empty();
    Layout();
}

// With no projects at all this is false, which the gating treats as global scope: grants that are
// not read-only are then disabled.
bool ChatAgentEditor::AnyProjectTicked() const {
    return std::any_of(m_projectBoxes.begin(), m_projectBoxes.end(), [](const auto& box) { return box->IsChecked(); });
}

// Recomputes each row's gate from the boxes as they stand now. Ticks are left alone, so unticking
// a project and ticking it again brings the same grants back.
void ChatAgentEditor::ApplyGrantGating() {
    const bool projectTicked = AnyProjectTicked();
    const Names tickedModules = m_modules.empty() ? Names::Empty() : TickedModuleIds();
    const Grants contributed = ContributedGrants();
    for (size_t i = 0; i < m_catalog.size() && i < m_grantRows.size(); ++i) {
        const auto& grant = m_catalog[i];
        const GrantGate gate = GateOf(grant, projectTicked, tickedModules, m_enabledDefaults, contributed);
        std::string detail = grant.Risk;
        if (grant.ApprovalQuestion) detail += " \u00b7 asks first";
        // Only the first reason that applies is told, even if more hold. A grant with risk "write"
        // that asks first and lacks only a project reads "write · asks first · needs a project".
        if (gate.ModuleOff)
            detail += " \u00b7 module not ticked";
        else if (gate.NotDefault)
            detail += " \u00b7 not in your defaults";
        else if (gate.NeedsProject)
            detail += " \u00b7 needs a project";
        // The link is held back while the module is unticked, because enabling the tool app-wide
        // would not lift that gate. It does appear when a project is missing as well, and in that
        // case the row stays disabled until one is ticked.
        m_grantRows[i]->Gate(std::move(detail), gate.Any(), gate.NotDefault && !gate.ModuleOff);
    }

    const auto ticked = std::count_if(m_projectBoxes.begin(), m_projectBoxes.end(),
                                      [](const auto& box) { return box->IsChecked(); });
    // A count is needed here, not just a yes or no: zero projects and two projects both leave the
    // default agent without a single project to name.
    m_defaultAgent->SetIsEnabled(ticked == 1);
    m_defaultCaption->SetText(ticked == 1 ? "New chats in that project start with this agent."
                                          : "Needs exactly one ticked project to name, so it sits disabled with its "
                                            "reason.");
    // The box text is the project name given by SetProjects, so no lookup in m_projects is needed.
    std::vector<std::string> names;
    for (const auto& box : m_projectBoxes)
        if (box->IsChecked()) names.push_back(box->Text());
    m_projectWrites->SetText(names.empty() ? std::string("Read-only \u2014 writes need a project.")
                                           : "Writes into: " + vt::text::Join(", ", names) +
                                                 " \u2014 their writable folders only.");
    m_grantsCaption->SetText(
        projectTicked
            ? "The catalog is closed at six \u2014 a tool with no row cannot be granted at all \u2014 and grants only "
              "ever NARROW your default toolset. Untick every project and the write grants are revoked on Save."
            : "GLOBAL \u2014 offered everywhere, including standalone chats. Write grants are disabled because "
              "permissions resolve against whatever project is active, so one would reach every folder you ever "
              "open.");
}

// Shows ticked grants against the size of the whole catalog, contributed grants included, followed
// by a scope text made from the number of ticked projects.
void ChatAgentEditor::UpdateHeaderChip() {
    const auto ticked = std::count_if(m_projectBoxes.begin(), m_projectBoxes.end(),
                                      [](const auto& box) { return box->IsChecked(); });
    m_headerChip->SetText(std::to_string(TickedGrants().size()) + " of " + std::to_string(m_catalog.size()) +
                          " \u00b7 " + AgentCardText::Scope(static_cast<int32_t>(ticked)));
}

void ChatAgentEditor::ShowNameError(const std::string& message) {
    m_nameError->SetText(message);
    // The tab is switched directly and not through SetSelectedTab, which would lay out by itself
    // and do nothing if the tab were already right. The one Layout below covers both cases and
    // shows the name box before it is given the focus.
    if (m_tab == 1) {
        m_tab = 0;
        ApplyTabColors();
    }
    Layout();
    // The keyboard goes to the box the refusal is about, so that the name typed there saves with Enter.
    if (const auto scene = Scene()) scene->SetFocus(m_nameBox);
}

// Takes 0 for identity and 1 for access. Selecting the current tab again does nothing, so it costs
// no layout.
void ChatAgentEditor::SetSelectedTab(int32_t tab) {
    if (tab == m_tab) return;
    m_tab = tab;
    ApplyTabColors();
    Layout();
}

// Layout calls this too, so the tab colours are read afresh from the theme on each pass.
void ChatAgentEditor::ApplyTabColors() {
    const auto& colors = Theme().Colors;
    m_identityTab->SetTextColor(m_tab == 0 ? colors.Text : colors.TextMuted);
    m_accessTab->SetTextColor(m_tab == 1 ? colors.Text : colors.TextMuted);
}

Names ChatAgentEditor::TickedGrants() const {
    std::vector<std::string> names;
    for (size_t i = 0; i < m_catalog.size() && i < m_grantRows.size(); ++i)
        if (m_grantRows[i]->IsChecked()) names.push_back(m_catalog[i].Name);
    return Names(std::move(names));
}

// Lists the ticked grants for which the missing project is the only obstacle. A ticked write grant
// in the defaults is listed when no project is ticked, but not if its module is off or it is
// outside the defaults. It only reports names and changes no tick.
Names ChatAgentEditor::GrantsRevokedOnSave() const {
    const bool projectTicked = AnyProjectTicked();
    const Names tickedModules = m_modules.empty() ? Names::Empty() : TickedModuleIds();
    const Grants contributed = ContributedGrants();
    std::vector<std::string> names;
    for (size_t i = 0; i < m_catalog.size() && i < m_grantRows.size(); ++i) {
        const GrantGate gate = GateOf(m_catalog[i], projectTicked, tickedModules, m_enabledDefaults, contributed);
        // The tick is read from the box itself, not through the row's IsChecked as TickedGrants
        // does.
        if (m_grantRows[i]->Box()->IsChecked() && gate.NeedsProject && !gate.ModuleOff && !gate.NotDefault)
            names.push_back(m_catalog[i].Name);
    }
    return Names(std::move(names));
}

Names ChatAgentEditor::TickedProjectIds() const {
    std::vector<std::string> ids;
    // A project box carries only the name, so the id comes from the entry at the same index in
    // m_projects.
    for (size_t i = 0; i < m_projectBoxes.size() && i < m_projects.size(); ++i)
        if (m_projectBoxes[i]->IsChecked()) ids.push_back(m_projects[i].Id);
    return Names(std::move(ids));
}

Names ChatAgentEditor::TickedSkillIds() const {
    std::vector<std::string> ids;
    // Labels of built-in skills fail the cast and are skipped, so they do not appear in the
    // result.
    for (const auto& entry : m_skillEntries)
        if (const auto* box = dynamic_cast<const CheckBox*>(entry.get()); box && box->IsChecked())
            ids.push_back(box->Text());
    return Names(std::move(ids));
}

Grants ChatAgentEditor::ContributedGrants() const {
    return Grants(std::vector<ChatToolGrant>(m_catalog.begin() + static_cast<std::ptrdiff_t>(m_builtIns), m_catalog.end()));
}

Names ChatAgentEditor::OfferedModuleIds() const {
    std::vector<std::string> ids;
    for (const auto& module : m_modules)
        ids.push_back(module.ModuleId);
    return Names(std::move(ids));
}

Names ChatAgentEditor::TickedModuleIds() const {
    // With no modules offered the result is a default-built Names, while offered modules with none
    // ticked give a list made from zero ids. The gating code replaces the first case with
    // Names::Empty() before using it.
    if (m_modules.empty()) return Names();
    std::vector<std::string> ids;
    for (size_t i = 0; i < m_moduleBoxes.size() && i < m_modules.size(); ++i)
        if (m_moduleBoxes[i]->IsChecked()) ids.push_back(m_modules[i].ModuleId);
    return Names(std::move(ids));
}

std::optional<std::string> ChatAgentEditor::SelectedRunnerId() const {
    const int32_t index = m_runnerBox->SelectedIndex();
    // Covers both a combo box with no selection and an index beyond the options, so the lookup
    // below stays in range.
    if (index < 0 || static_cast<size_t>(index) >= m_runners.size()) return std::nullopt;
    return m_runners[static_cast<size_t>(index)].Id;
}

float ChatAgentEditor::PreferredHeight() const {
    // This is where LayoutIdentity ends: 50 for the tab strip, then 20, 62 and 20 down to the
    // instructions box, and 218 to the bottom of its caption.
    if (m_tab == 0) return 370;
    // As tall as the access tab, or as the window leaves room for inside the dialog's frame.
    float height = AccessHeight() + 50;
    if (auto scene = Scene(); scene && scene->Root()) {
        const float frame = Dialog::DefaultTitleHeight + Dialog::DefaultPadding + Dialog::DefaultFooterHeight + 48;
        // The window limits the height, but never to less than the identity tab's 370. A wanted
        // height of 950 becomes 700 if the window leaves 700, and 370 if it leaves 300.
        height = std::min(height, std::max(370.0f, scene->Root()->Bounds().Height() - frame));
    }
    return height;
}

// --- layout ------------------------------------------------------------------------------------------

void ChatAgentEditor::Layout() {
    const auto& theme = Theme();
    ApplyTabColors();
    // Caption colours are set again on each layout so that they follow the current theme.
    for (const auto& caption : {m_instructionsCaption, m_reachNote, m_defaultCaption, m_toolsetsCaption,
                                m_modulesCaption, m_grantsCaption, m_skillsCaption})
        caption->SetColor(theme.Colors.TextDisabled);
    const auto b = Bounds();
    const float L = b.Left, T = b.Top, R = b.Right;
    const float identityRight = L + TextWidth(theme, 13, "Identity") + 20;
    Put(*m_identityTab, Rect::FromLTRB(L, T, identityRight, T + 30));
    const float accessLeft = identityRight + 6;
    const float accessRight = accessLeft + TextWidth(theme, 13, "Access") + 20;
    Put(*m_accessTab, Rect::FromLTRB(accessLeft, T, accessRight, T + 30));
    const float chipLeft = accessRight + 18;
    // The chip is as wide as its current text, so a new text needs a layout to get a matching
    // rectangle.
    Put(*m_headerChip,
        Rect::FromLTRB(chipLeft, T + 6, chipLeft + TextWidth(theme, 10.5f, m_headerChip->Text()) + 14, T + 24));

    // The same 50 is added in PreferredHeight; the two must change together.
    const float y = T + 50;
    if (m_tab == 0) {
        LayoutIdentity(L, R, y);
        HideAccess();
        Hide(*m_accessScroll);
    } else {
        for (UiElement* element : std::initializer_list<UiElement*>{
                 m_nameLabel.get(), m_nameBox.get(), m_nameError.get(), m_modelLabel.get(), m_modelBox.get(),
                 m_instructionsLabel.get(), m_instructionsBox.get(), m_instructionsCaption.get()})
            Hide(*element);
        const float room = std::max(0.0f, b.Bottom - y);
        const float full = AccessHeight();
        // The half unit absorbs rounding. Contents of 476 in a room of 475.6 do not scroll, while
        // a room of 470 does.
        const bool scrolls = full > room + 0.5f;
        // A scrolling pane gives its right edge to the scroll bar.
        const float inset = scrolls ? ScrollView::BarWidth + 4 : 0;
        m_accessScroll->SetContentInsetRight(inset);
        // The pane gets its full height even when less is visible; the scroll view around it is
        // limited to the room.
        m_accessPane->SetBounds(Rect::FromXYWH(L, y, std::max(0.0f, R - L - inset), full));
        Placement::Show(*m_accessScroll, Rect::FromLTRB(L, y, R, y + room));
        // A part reached by the keyboard is brought into view.
        auto scene = Scene();
        const UiElement* focused = scene ? scene->Focused().get() : nullptr;
        // Scrolling happens only when the focus has moved since the last layout. Without that test
        // each layout would pull the view back to the focused control and undo the user's own
        // scrolling.
        if (scrolls && focused && focused != m_accessFocus && Placement::Holds(*m_accessPane, focused))
            m_accessScroll->ScrollIntoView(focused->Bounds().Inflate(0, 8));
        // Remembered even if nothing was scrolled. The pointer is kept for comparison only and is
        // not followed on a later pass.
        m_accessFocus = focused;
    }
    UiElement::Layout();
}

void ChatAgentEditor::LayoutIdentity(float L, float R, float y) {
    // Two equal columns with a gap of 12. From 0 to 412 the name takes 0 to 200 and the model 212
    // to 412.
    const float half = (R - L - 12) / 2;
    const float m = L + half;
    Put(*m_nameLabel, Rect::FromLTRB(L, y, m, y + 16));
    Put(*m_modelLabel, Rect::FromLTRB(m + 12, y, R, y + 16));
    y += 20;
    Put(*m_nameBox, Rect::FromLTRB(L, y, m, y + 34));
    Put(*m_modelBox, Rect::FromLTRB(m + 12, y, R, y + 34));
    Put(*m_nameError, Rect::FromLTRB(L, y + 36, m, y + 50));
    y += 62;
    Put(*m_instructionsLabel, Rect::FromLTRB(L, y, R, y + 16));
    y += 20;
    Put(*m_instructionsBox, Rect::FromLTRB(L, y, R, y + 166));
    Put(*m_instructionsCaption, Rect::FromLTRB(L, y + 174, R, y + 218));
}

float ChatAgentEditor::ProjectCardHeight() const {
    // Room for at least one row is kept, so zero and one project both give 42, and three give 102.
    // The extra 12 is the 6 above and 6 below the list.
    return std::max(ProjectRowHeight, ProjectRowHeight * static_cast<float>(m_projectBoxes.size())) + 12;
}

// Repeats LayoutAccess's vertical steps without placing anything, so any spacing changed there
// must be changed here or the pane is cut short or scrolls too far. With no projects, modules,
// grants or skills and no refusal, the right column ends at 154, the toolsets at 258, the grants
// caption starts at 304 and the total is 476.
float ChatAgentEditor::AccessHeight() const {
    const float leftEnd = 98 + (m_runnerRefused ? 80 : 0);
    const float rightEnd = 22 + ProjectCardHeight() + 8 + 20 + 26 + 36;
    float next = std::max(leftEnd, rightEnd) + 12 + 24 + 68;
    if (!m_modules.empty()) next += 22 + ListEntryHeight * static_cast<float>(m_moduleBoxes.size()) + 16 + 8 + 42;
    const float grantsCaptionTop = next + 22 + GrantRowHeight * static_cast<float>(m_grantRows.size()) + 16 + 8;
    const float K = std::max(ListEntryHeight, ListEntryHeight * static_cast<float>(m_skillEntries.size())) + 16;
    return grantsCaptionTop + 54 + 22 + K + 8 + 46;
}

void ChatAgentEditor::HideAccess() {
    // Lists and entries are named as well as their cards, because LayoutAccess shows each of them
    // separately.
    for (UiElement* element : std::initializer_list<UiElement*>{
             m_runnerLabel.get(), m_runnerBox.get(), m_reachNote.get(), m_runnerWarning.get(), m_projectsLabel.get(),
             m_projectsCard.get(), m_projectList.get(), m_projectWrites.get(), m_defaultAgent.get(),
             m_defaultCaption.get(), m_toolsetsLabel.get(), m_solutionTools.get(), m_folderTools.get(),
             m_toolsetsCaption.get(), m_modulesLabel.get(), m_modulesCard.get(), m_moduleList.get(),
             m_modulesCaption.get(), m_grantsLabel.get(), m_grantsCard.get(), m_grantsCaption.get(),
             m_skillsLabel.get(), m_skillsCard.get(), m_skillList.get(), m_skillsCaption.get()})
        Hide(*element);
    for (const auto& row : m_grantRows)
        Hide(*row);
    for (const auto& box : m_projectBoxes)
        Hide(*box);
    for (const auto& box : m_moduleBoxes)
        Hide(*box);
    for (const auto& entry : m_skillEntries)
        Hide(*entry);
}

float ChatAgentEditor::LayoutAccess(float L, float R, float y) {
    // The 24 is the gutter between the columns and equally the 12 of padding on each side of a
    // full-width card, so e also serves as the entry width for modules and skills. From 0 to 624,
    // e is 600, the left column ends at 300 and the right one starts at 324.
    const float e = R - L - 24;
    const float f = e / 2;
    const float g = L + f;
    const float v = g + 24;

    Put(*m_runnerLabel, Rect::FromLTRB(L, y, g, y + 16));
    Put(*m_runnerBox, Rect::FromLTRB(L, y + 22, g, y + 56));
    Put(*m_reachNote, Rect::FromLTRB(L, y + 62, g, y + 94));
    if (m_runnerRefused)
        Put(*m_runnerWarning, Rect::FromLTRB(L, y + 98, g, y + 174));
    else
        Hide(*m_runnerWarning);
    // The warning is 76 high and leaves a gap of 4, which makes up the 80 reserved for it.
    const float leftEnd = y + 98 + (m_runnerRefused ? 80 : 0);

    Put(*m_projectsLabel, Rect::FromLTRB(v, y, R, y + 16));
    const float projectCard = ProjectCardHeight();
    Put(*m_projectsCard, Rect::FromLTRB(v, y + 22, R, y + 22 + projectCard));
    Put(*m_projectList, Rect::FromLTRB(v + 12, y + 28, R - 12, y + 16 + projectCard));
    // The column is f wide, less 12 of padding on each side of its card.
    PlaceEntries(AsElements(m_projectBoxes), v + 12, y + 28, f - 24, ProjectRowHeight);
    const float writesTop = y + 22 + projectCard + 8;
    Put(*m_projectWrites, Rect::FromLTRB(v, writesTop, R, writesTop + 16));
    const float toggleTop = writesTop + 20;
    Put(*m_defaultAgent, Rect::FromLTRB(v, toggleTop, R, toggleTop + 22));
    const float defaultCaptionTop = toggleTop + 26;
    Put(*m_defaultCaption, Rect::FromLTRB(v, defaultCaptionTop, R, defaultCaptionTop + 32));
    const float rightEnd = defaultCaptionTop + 36;

    // Full-width sections start below whichever column is longer, so a refusal or a long project
    // list pushes them down without overlap.
    const float toolsetsTop = std::max(leftEnd, rightEnd) + 12;
    Put(*m_toolsetsLabel, Rect::FromLTRB(L, toolsetsTop, R, toolsetsTop + 16));
    const float togglesTop = toolsetsTop + 24;
    Put(*m_solutionTools, Rect::FromLTRB(L, togglesTop, g, togglesTop + 22));
    Put(*m_folderTools, Rect::FromLTRB(g + 12, togglesTop, g + 12 + f, togglesTop + 22));
    Put(*m_toolsetsCaption, Rect::FromLTRB(L, togglesTop + 26, R, togglesTop + 60));
    float next = togglesTop + 68;

    // Without modules the section is hidden and next stays put, so the grants move up into its
    // place.
    if (!m_modules.empty()) {
        Put(*m_modulesLabel, Rect::FromLTRB(L, next, R, next + 16));
        const float cardTop = next + 22;
        const float S = ListEntryHeight * static_cast<float>(m_moduleBoxes.size()) + 16;
        Put(*m_modulesCard, Rect::FromLTRB(L, cardTop, R, cardTop + S));
        Put(*m_moduleList, Rect::FromLTRB(L + 12, cardTop + 8, R - 12, cardTop + S - 8));
        PlaceEntries(AsElements(m_moduleBoxes), L + 12, cardTop + 8, e, ListEntryHeight);
        const float captionTop = cardTop + S + 8;
        Put(*m_modulesCaption, Rect::FromLTRB(L, captionTop, R, captionTop + 34));
        next = captionTop + 42;
    } else {
        for (UiElement* element : std::initializer_list<UiElement*>{m_modulesLabel.get(), m_modulesCard.get(),
                                                                    m_moduleList.get(), m_modulesCaption.get()})
            Hide(*element);
    }

    Put(*m_grantsLabel, Rect::FromLTRB(L, next, R, next + 16));
    const float grantsTop = next + 22;
    const float G = GrantRowHeight * static_cast<float>(m_grantRows.size()) + 16;
    Put(*m_grantsCard, Rect::FromLTRB(L, grantsTop, R, grantsTop + G));
    for (size_t i = 0; i < m_grantRows.size(); ++i) {
        // The 8 is the card's top padding. With the card at 280, the third row starts at 280 + 8 +
        // 50 = 338.
        const float top = grantsTop + 8 + GrantRowHeight * static_cast<float>(i);
        Put(*m_grantRows[i], Rect::FromLTRB(L + 12, top, R - 12, top + GrantRowHeight));
    }
    const float grantsCaptionTop = grantsTop + G + 8;
    Put(*m_grantsCaption, Rect::FromLTRB(L, grantsCaptionTop, R, grantsCaptionTop + 46));

    const float skillsTop = grantsCaptionTop + 54;
    Put(*m_skillsLabel, Rect::FromLTRB(L, skillsTop, R, skillsTop + 16));
    const float skillsCardTop = skillsTop + 22;
    // An empty skill list still keeps the height of one entry. AccessHeight has the same
    // expression.
    const float K = std::max(ListEntryHeight, ListEntryHeight * static_cast<float>(m_skillEntries.size())) + 16;
    Put(*m_skillsCard, Rect::FromLTRB(L, skillsCardTop, R, skillsCardTop + K));
    Put(*m_skillList, Rect::FromLTRB(L + 12, skillsCardTop + 8, R - 12, skillsCardTop + K - 8));
    PlaceEntries(m_skillEntries, L + 12, skillsCardTop + 8, e, ListEntryHeight);
    const float skillsCaptionTop = skillsCardTop + K + 8;
    Put(*m_skillsCaption, Rect::FromLTRB(L, skillsCaptionTop, R, skillsCaptionTop + 46));
    // Returns the bottom edge, which equals y plus AccessHeight(). The pane's callback does not
    // use it.
    return skillsCaptionTop + 46;
}

void ChatAgentEditor::OnDraw(Gfx::Canvas& canvas) {
    Panel::OnDraw(canvas);
    // The accent line, 2 high, is drawn along the bottom of the selected tab from the bounds
    // Layout gave it, after the panel has painted so that it is not covered.
    const auto& tab = m_tab == 0 ? *m_identityTab : *m_accessTab;
    const auto b = tab.Bounds();
    canvas.DrawRect(Rect::FromLTRB(b.Left, b.Bottom - 2, b.Right, b.Bottom), Gfx::Paint(Theme().Colors.Accent));
}

} // namespace Vantrel::Chat::Presentation
