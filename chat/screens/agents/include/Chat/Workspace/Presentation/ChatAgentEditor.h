#pragma once

// The body of the agent dialog: an Identity tab (name, model, instructions) and an Access tab (runner,
// projects, toolsets, modules, tool grants, skills). Every grant of the tool catalogue is a row; a row
// the agent may not hold under the ticked projects, modules and default toolset is disabled with its
// reason and never counts as granted. The host fills the editor, reads the draft back on Save and shows
// a refusal with ShowNameError; the editor touches no store. Frame thread only.

#include "Chat/Data/ChatToolPolicy.h"
#include "Chat/Workspace/Presentation/ChatAgentRunnerOption.h"
#include "Chat/Workspace/Presentation/ChatAgentsPage.h"

#include "Toolkit/Controls/Button.h"
#include "Toolkit/Controls/CheckBox.h"
#include "Toolkit/Controls/ComboBox.h"
#include "Toolkit/Controls/HyperlinkButton.h"
#include "Toolkit/Controls/InfoBar.h"
#include "Toolkit/Controls/ScrollView.h"
#include "Toolkit/Controls/TextArea.h"
#include "Toolkit/Controls/TextBox.h"
#include "Toolkit/Controls/ToggleSwitch.h"
#include "Toolkit/Core/IDialogContent.h"
#include "Toolkit/Core/Label.h"
#include "Toolkit/Core/Panel.h"
#include "Toolkit/Core/StackPanel.h"
#include "Toolkit/Core/TextBlock.h"

#include "vt/collections.h"
#include "vt/event.h"
#include "vt/record.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace Vantrel::Chat::Presentation {

struct ChatAgentSkillTick {
    // Also the skill's id in the agent's skill list.
    std::string Name;
    std::string Description;
    // Shown without a tick: on whenever the agent holds the tools it names.
    bool BuiltIn = false;
    bool Ticked = false;
};
VT_RECORD(ChatAgentSkillTick, "Vantrel.Chat.Presentation.ChatAgentSkillTick", (Name, Description, BuiltIn, Ticked), ())

// One grant of the catalogue: its tick, its risk and why it is gated, and the app-wide link.
class AgentGrantRow : public Panel {
public:
    explicit AgentGrantRow(ChatToolGrant grant);
    const ChatToolGrant& Grant() const { return m_grant; }
    const std::shared_ptr<CheckBox>& Box() const { return m_box; }
    const std::shared_ptr<Label>& Detail() const { return m_detail; }
    const std::shared_ptr<HyperlinkButton>& AppWideLink() const { return m_link; }
    bool AppWideOffered() const { return Children().Contains(m_link.get()); }
    // Ticked and not gated: a disabled row keeps its tick mark but holds nothing.
    bool IsChecked() const { return m_box->IsChecked() && m_box->IsEnabled(); }
    void SetTicked(bool ticked) { m_box->SetIsChecked(ticked); }
    void Gate(std::string detail, bool disabled, bool offerAppWide);

    vt::Event<> CheckedChanged;
    vt::Event<> EnableAppWideRequested;

    void Layout() override;

private:
    ChatToolGrant m_grant;
    bool m_disabled = false;
    std::shared_ptr<CheckBox> m_box;
    std::shared_ptr<Label> m_detail;
    std::shared_ptr<HyperlinkButton> m_link;
};

class ChatAgentEditor : public Panel, public IDialogContent {
public:
    ChatAgentEditor();

    // Controls the host reads and writes directly.
    const std::shared_ptr<TextBox>& NameBox() const { return m_nameBox; }
    const std::shared_ptr<TextBox>& ModelBox() const { return m_modelBox; }
    const std::shared_ptr<TextArea>& InstructionsBox() const { return m_instructionsBox; }
    const std::shared_ptr<ToggleSwitch>& SolutionToolsToggle() const { return m_solutionTools; }
    const std::shared_ptr<ToggleSwitch>& FolderToolsToggle() const { return m_folderTools; }
    const std::shared_ptr<ToggleSwitch>& DefaultAgentToggle() const { return m_defaultAgent; }

    const vt::ReadOnlyList<ChatAgentProjectTick>& Projects() const { return m_projects; }
    void SetProjects(vt::ReadOnlyList<ChatAgentProjectTick> projects);
    const vt::ReadOnlyList<ChatAgentSkillTick>& Skills() const { return m_skills; }
    void SetSkills(vt::ReadOnlyList<ChatAgentSkillTick> skills);
    // Ticks the rows the list names; a null list ticks every row.
    void SetGrants(const Names& grants);
    void SetToolCatalog(const Grants& contributed, const vt::ReadOnlyList<ChatToolModule>& offered,
                        const Names& tickedModuleIds);
    void SetRunners(const vt::ReadOnlyList<ChatAgentRunnerOption>& options, const std::optional<std::string>& runnerId);
    const Names& EnabledDefaults() const { return m_enabledDefaults; }
    // The host runs ApplyGrantGating afterwards.
    void SetEnabledDefaults(Names names) { m_enabledDefaults = names.IsNull() ? Names::Empty() : std::move(names); }
    void ApplyGrantGating();
    // Shows the refusal under the name box, in the error style, and brings the Identity tab back.
    void ShowNameError(const std::string& message);
    int32_t SelectedTab() const { return m_tab; }
    void SetSelectedTab(int32_t tab);
    bool RunnerRefused() const { return m_runnerRefused; }
    // 370 on the Identity tab; the Access body's height plus 50 on the Access tab.
    float PreferredHeight() const override;

    // The draft.
    Names TickedGrants() const;
    Names TickedProjectIds() const;
    Names TickedSkillIds() const;
    Grants ContributedGrants() const;
    Names OfferedModuleIds() const;
    // Null when no module is offered.
    Names TickedModuleIds() const;
    std::optional<std::string> SelectedRunnerId() const;
    // The ticked grants that Save drops because no project is ticked.
    Names GrantsRevokedOnSave() const;

    vt::Event<> ScopeChanged;
    vt::Event<std::string> EnableAppWideRequested;

    const std::shared_ptr<Button>& IdentityTab() const { return m_identityTab; }
    const std::shared_ptr<Button>& AccessTab() const { return m_accessTab; }
    const std::shared_ptr<Label>& HeaderChip() const { return m_headerChip; }
    const std::shared_ptr<Label>& NameError() const { return m_nameError; }
    const std::shared_ptr<ComboBox>& RunnerBox() const { return m_runnerBox; }
    const std::shared_ptr<TextBlock>& ReachNote() const { return m_reachNote; }
    const std::shared_ptr<InfoBar>& RunnerWarning() const { return m_runnerWarning; }
    const std::shared_ptr<BorderedSurface>& ProjectsCard() const { return m_projectsCard; }
    const std::shared_ptr<Label>& ProjectWrites() const { return m_projectWrites; }
    const std::shared_ptr<TextBlock>& DefaultAgentCaption() const { return m_defaultCaption; }
    const std::shared_ptr<Label>& ModulesLabel() const { return m_modulesLabel; }
    const std::shared_ptr<BorderedSurface>& ModulesCard() const { return m_modulesCard; }
    const std::shared_ptr<BorderedSurface>& GrantsCard() const { return m_grantsCard; }
    const std::shared_ptr<TextBlock>& GrantsCaption() const { return m_grantsCaption; }
    const std::shared_ptr<BorderedSurface>& SkillsCard() const { return m_skillsCard; }
    const std::shared_ptr<TextBlock>& SkillsCaption() const { return m_skillsCaption; }
    const std::shared_ptr<ScrollView>& AccessScroll() const { return m_accessScroll; }
    const std::vector<std::shared_ptr<AgentGrantRow>>& GrantRows() const { return m_grantRows; }
    const std::vector<std::shared_ptr<CheckBox>>& ProjectBoxes() const { return m_projectBoxes; }
    const std::vector<std::shared_ptr<CheckBox>>& ModuleBoxes() const { return m_moduleBoxes; }
    const std::vector<std::shared_ptr<UiElement>>& SkillEntries() const { return m_skillEntries; }

    void Layout() override;
    void OnDraw(Gfx::Canvas& canvas) override;

private:
    void RebuildGrantRows();
    void UpdateHeaderChip();
    void ApplyTabColors();
    void LayoutIdentity(float L, float R, float y);
    // Places the Access tab from y; returns the body's bottom.
    float LayoutAccess(float L, float R, float y);
    void HideAccess();
    // The Access body's height, which only the counts of its lists and the runner's refusal decide.
    float AccessHeight() const;
    float ProjectCardHeight() const;
    bool AnyProjectTicked() const;

    int32_t m_tab = 0;
    vt::ReadOnlyList<ChatAgentProjectTick> m_projects = vt::ReadOnlyList<ChatAgentProjectTick>::Empty();
    vt::ReadOnlyList<ChatAgentSkillTick> m_skills = vt::ReadOnlyList<ChatAgentSkillTick>::Empty();
    std::vector<ChatToolGrant> m_catalog;
    size_t m_builtIns = 0;
    vt::ReadOnlyList<ChatToolModule> m_modules = vt::ReadOnlyList<ChatToolModule>::Empty();
    Names m_enabledDefaults;
    vt::ReadOnlyList<ChatAgentRunnerOption> m_runners = vt::ReadOnlyList<ChatAgentRunnerOption>::Empty();
    bool m_runnerRefused = false;

    std::shared_ptr<Button> m_identityTab;
    std::shared_ptr<Button> m_accessTab;
    std::shared_ptr<Label> m_headerChip;

    std::shared_ptr<Label> m_nameLabel;
    std::shared_ptr<TextBox> m_nameBox;
    std::shared_ptr<Label> m_nameError;
    std::shared_ptr<Label> m_modelLabel;
    std::shared_ptr<TextBox> m_modelBox;
    std::shared_ptr<Label> m_instructionsLabel;
    std::shared_ptr<TextArea> m_instructionsBox;
    std::shared_ptr<TextBlock> m_instructionsCaption;

    std::shared_ptr<Label> m_runnerLabel;
    std::shared_ptr<ComboBox> m_runnerBox;
    std::shared_ptr<TextBlock> m_reachNote;
    std::shared_ptr<InfoBar> m_runnerWarning;

    std::shared_ptr<Label> m_projectsLabel;
    std::shared_ptr<BorderedSurface> m_projectsCard;
    std::shared_ptr<StackPanel> m_projectList;
    std::shared_ptr<Label> m_projectWrites;
    std::shared_ptr<ToggleSwitch> m_defaultAgent;
    std::shared_ptr<TextBlock> m_defaultCaption;

    std::shared_ptr<Label> m_toolsetsLabel;
    std::shared_ptr<ToggleSwitch> m_solutionTools;
    std::shared_ptr<ToggleSwitch> m_folderTools;
    std::shared_ptr<TextBlock> m_toolsetsCaption;

    std::shared_ptr<Label> m_modulesLabel;
    std::shared_ptr<BorderedSurface> m_modulesCard;
    std::shared_ptr<StackPanel> m_moduleList;
    std::shared_ptr<TextBlock> m_modulesCaption;

    std::shared_ptr<Label> m_grantsLabel;
    std::shared_ptr<BorderedSurface> m_grantsCard;
    std::shared_ptr<TextBlock> m_grantsCaption;

    std::shared_ptr<Label> m_skillsLabel;
    std::shared_ptr<BorderedSurface> m_skillsCard;
    std::shared_ptr<StackPanel> m_skillList;
    std::shared_ptr<TextBlock> m_skillsCaption;
    // The access tab's parts, in a pane that scrolls under the tabs when the window is too short for it.
    std::shared_ptr<ScrollView> m_accessScroll;
    std::shared_ptr<Panel> m_accessPane;
    // The focused element the access scroll last brought into view.
    const UiElement* m_accessFocus = nullptr;

    std::vector<std::shared_ptr<AgentGrantRow>> m_grantRows;
    std::vector<std::shared_ptr<CheckBox>> m_projectBoxes;
    std::vector<std::shared_ptr<CheckBox>> m_moduleBoxes;
    std::vector<std::shared_ptr<UiElement>> m_skillEntries;
};

} // namespace Vantrel::Chat::Presentation
