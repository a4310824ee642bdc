#pragma once

// The landing page of the chat workspace: a composer that starts a chat, the chips that choose the new
// chat's project, agent and model, the tool buttons beside them (dictation, attachments, linked
// folders), the background runner's state and, once the user has history, the runs that ran while
// the user was away and three columns: chats to pick up, projects and agents. The page keeps no data
// of its own: the home wiring sets its lists and texts and calls RebuildContent, and every user action
// leaves the page as an event. Frame thread only.

#include "Chat/Workspace/Presentation/ChatPanel.h"
#include "Chat/Workspace/Presentation/ComposerDrawers.h"
#include "Chat/Workspace/Presentation/HoldButton.h"

#include "Toolkit/Controls/Button.h"
#include "Toolkit/Controls/HyperlinkButton.h"
#include "Toolkit/Controls/MenuItem.h"
#include "Toolkit/Controls/TextArea.h"
#include "Toolkit/Core/Label.h"
#include "Toolkit/Core/Panel.h"
#include "Toolkit/Core/StackPanel.h"

#include "vt/event.h"
#include "vt/record.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace Vantrel::Chat::Presentation {

struct ChatHomeSessionRow {
    std::string Id;
    std::string Title;
    std::string Detail;
};
VT_RECORD(ChatHomeSessionRow, "Vantrel.Chat.Presentation.ChatHomeSessionRow", (Id, Title, Detail), ())

struct ChatHomeProjectRow {
    std::string Id;
    std::string Name;
    std::string Detail;
};
VT_RECORD(ChatHomeProjectRow, "Vantrel.Chat.Presentation.ChatHomeProjectRow", (Id, Name, Detail), ())

struct ChatHomeAgentChip {
    std::string Id;
    std::string Name;
};
VT_RECORD(ChatHomeAgentChip, "Vantrel.Chat.Presentation.ChatHomeAgentChip", (Id, Name), ())

// One run under "SINCE YOU WERE AWAY": who ran, its headline, a short detail line and whether it
// still goes (only a running run offers Stop).
struct ChatHomeAwayRun {
    std::string Id;
    std::string AgentName;
    std::string Verb;
    bool Running = false;
    bool Failed = false;
    std::string Detail;
};
VT_RECORD(ChatHomeAwayRun, "Vantrel.Chat.Presentation.ChatHomeAwayRun",
          (Id, AgentName, Verb, Running, Failed, Detail), ())

// One row of the pick-up and projects columns: a title at the left (after an optional glyph) and a
// detail right-aligned; hovered it fills, clicked (or Enter and Space while it has the keyboard) it
// raises Clicked.
class HomeListRow : public Panel {
public:
    static constexpr float Height = 30;

    HomeListRow(std::string title, std::string detail, IconGlyph glyph = IconGlyph::None);

    vt::Event<> Clicked;

    const std::shared_ptr<Label>& Title() const { return m_title; }
    const std::shared_ptr<Label>& Detail() const { return m_detail; }
    IconGlyph Glyph() const { return m_glyph; }

    void Layout() override;
    void OnDraw(Gfx::Canvas& canvas) override;
    void OnPointerUp(const PointerEvent& e) override;
    bool OnKeyDown(const KeyEvent& e) override;
    Gfx::Color ResolveBackground(const ColorTokens& colors) const override;

private:
    std::shared_ptr<Label> m_title;
    std::shared_ptr<Label> m_detail;
    IconGlyph m_glyph;
};

// One run of the away list: a status dot, the headline, the agent and detail, and Stop while it runs.
class HomeAwayRow : public Panel {
public:
    static constexpr float Height = 36;

    explicit HomeAwayRow(ChatHomeAwayRun run);

    vt::Event<> StopRequested;

    const ChatHomeAwayRun& Run() const { return m_run; }
    const std::shared_ptr<Label>& Verb() const { return m_verb; }
    const std::shared_ptr<Label>& Meta() const { return m_meta; }
    const std::shared_ptr<Button>& Stop() const { return m_stop; }

    void Layout() override;
    void OnDraw(Gfx::Canvas& canvas) override;
    Gfx::Color ResolveBackground(const ColorTokens& colors) const override;

private:
    ChatHomeAwayRun m_run;
    std::shared_ptr<Label> m_verb;
    std::shared_ptr<Label> m_meta;
    std::shared_ptr<Button> m_stop;
};

class ChatHomePage : public Panel, public IDictationSurface {
public:
    // An id and the name shown for it.
    using ScopeOption = std::pair<std::string, std::string>;

    static constexpr float Margin = 28;
    static constexpr float MaxColumn = 820;

    // The page as the composition builds it once: every element made, "No runner" with its set-up link,
    // both hints and no columns.
    ChatHomePage();

    // --- inputs the wiring sets (lists take effect on RebuildContent) -----------------------------
    std::vector<ChatHomeSessionRow> PickUpRows;
    std::vector<ChatHomeProjectRow> ProjectRows;
    std::vector<ChatHomeAgentChip> AgentChips;
    std::vector<ChatHomeAwayRun> AwayRuns;
    std::string AwaySummary;
    // Asked each time the model chip is clicked; unset lists nothing.
    std::function<std::vector<std::string>()> ModelOptions;
    std::string RunnerName;
    bool RunnerOnline = false;
    // How many runners the workspace lists. With none up the label counts them rather than saying
    // there is none, and there is nothing to set up.
    int32_t RunnersListed = 0;

    bool DictateVisible() const { return m_dictateVisible; }
    void SetDictateVisible(bool value) { m_dictateVisible = value; }
    // The composer's send key, as the chat settings name it: "enter" (Enter sends, Shift+Enter breaks
    // the line) or "cmdEnter" (Control or Super with Enter sends, Enter breaks the line); any other
    // text is "enter".
    const std::string& SendKey() const { return m_sendKey; }
    void SetSendKey(std::string key) { m_sendKey = key == "cmdEnter" ? std::move(key) : std::string("enter"); }
    // 0 idle, 1 listening, 2 transcribing.
    int32_t DictationState() const { return m_dictationState; }
    void SetDictationState(int32_t value) { m_dictationState = value; }
    const std::optional<std::string>& DictationNotice() const { return m_dictationNotice; }
    void SetDictationNotice(std::optional<std::string> value) { m_dictationNotice = std::move(value); }

    // --- events -----------------------------------------------------------------------------------
    vt::Event<std::string> Submitted;
    vt::Event<> SetUpRunnerRequested;
    vt::Event<> AllRunsRequested;
    vt::Event<std::string> StopRequested;
    vt::Event<> AllChatsRequested;
    vt::Event<std::string> SessionRequested;
    vt::Event<> ManageProjectsRequested;
    vt::Event<std::string> ProjectRequested;
    vt::Event<> AgentsLibraryRequested;
    vt::Event<std::string> AgentChipSelected;
    vt::Event<> NewAgentRequested;
    vt::Event<> AttachRequested;
    vt::Event<> DictationPressed;
    vt::Event<> DictationReleased;
    vt::Event<> LinkFoldersRequested;
    vt::Event<> ProbeRequested;
    vt::Event<> SettingsRequested;

    // --- operations -------------------------------------------------------------------------------
    void ShowScopeOptions(std::vector<ScopeOption> projects, std::vector<ScopeOption> agents);
    void ScopeToProject(std::optional<std::string> id);
    void ScopeToAgent(std::optional<std::string> id);
    void RebuildContent();
    void ShowAttachments(int32_t count);
    void ApplyRunner();
    void ApplyContentChrome();
    // The composer's text trimmed; an empty one raises nothing and keeps the composer as it is.
    void Send();
    void ShowDictationNotice(const std::string& text) override;
    void AcceptDictation(const std::string& text, bool sendNow) override;

    // Whether the page shows history: away runs, or any row or chip.
    bool HasContent() const;
    // Whether the element is one of the page's children now.
    bool IsOnPage(const UiElement& element) const { return Children().Contains(&element); }

    const std::vector<ScopeOption>& ProjectOptions() const { return m_projectOptions; }
    const std::vector<ScopeOption>& AgentOptions() const { return m_agentOptions; }
    const std::optional<std::string>& SelectedProjectId() const { return m_selectedProjectId; }
    const std::optional<std::string>& SelectedAgentId() const { return m_selectedAgentId; }

    // The menu a scope button opens: the none entry first when given, then one item per option.
    static std::vector<std::shared_ptr<MenuItem>> ScopeMenu(const std::vector<ScopeOption>& options,
                                                            const std::optional<std::string>& noneEntry,
                                                            std::function<void(std::optional<std::string>)> pick);

    // --- parts ------------------------------------------------------------------------------------
    const std::shared_ptr<Label>& TitleLabel() const { return m_title; }
    const std::shared_ptr<Label>& RunnerLabel() const { return m_runnerLabel; }
    const std::shared_ptr<KeyLink>& SetUpLink() const { return m_setUpLink; }
    const std::shared_ptr<Label>& AwayHeader() const { return m_awayHeader; }
    const std::shared_ptr<Label>& AwayCaption() const { return m_awayCaption; }
    const std::shared_ptr<KeyLink>& AllRunsLink() const { return m_allRunsLink; }
    const std::shared_ptr<StackPanel>& AwayList() const { return m_awayList; }
    const std::shared_ptr<Label>& PickUpHeader() const { return m_pickUpHeader; }
    const std::shared_ptr<KeyLink>& AllChatsLink() const { return m_allChatsLink; }
    const std::shared_ptr<StackPanel>& PickUpList() const { return m_pickUpList; }
    const std::shared_ptr<Label>& ProjectsHeader() const { return m_projectsHeader; }
    const std::shared_ptr<KeyLink>& ManageLink() const { return m_manageLink; }
    const std::shared_ptr<StackPanel>& ProjectsList() const { return m_projectsList; }
    const std::shared_ptr<Label>& AgentsHeader() const { return m_agentsHeader; }
    const std::shared_ptr<KeyLink>& LibraryLink() const { return m_libraryLink; }
    const std::shared_ptr<Panel>& ChipsPanel() const { return m_chipsPanel; }
    const std::shared_ptr<Button>& NewAgentButton() const { return m_newAgent; }
    // "+N more" after the last agent chip that fits above the footer; it opens the agents' library.
    const std::shared_ptr<KeyLink>& MoreAgentsLink() const { return m_moreAgents; }
    const std::shared_ptr<Button>& ProjectScope() const { return m_projectScope; }
    const std::shared_ptr<Button>& AgentScope() const { return m_agentScope; }
    const std::shared_ptr<Button>& ModelChip() const { return m_modelChip; }
    const std::shared_ptr<Button>& LinkFoldersButton() const { return m_linkFolders; }
    const std::shared_ptr<Button>& AttachButton() const { return m_attach; }
    const std::shared_ptr<HoldButton>& DictateButton() const { return m_dictate; }
    const std::shared_ptr<TextArea>& Composer() const { return m_composer; }
    const std::shared_ptr<Button>& SendButton() const { return m_send; }
    const std::shared_ptr<Label>& ComposerHint() const { return m_composerHint; }
    const std::shared_ptr<Label>& EmptyHint() const { return m_emptyHint; }
    const std::shared_ptr<KeyLink>& ProbeLink() const { return m_probeLink; }
    const std::shared_ptr<KeyLink>& SettingsLink() const { return m_settingsLink; }
    const std::shared_ptr<HyperlinkButton>& ModeLink() const { return m_modeLink; }
    const std::shared_ptr<Label>& ProbeText() const { return m_probeText; }

    void Layout() override;
    void OnDraw(Gfx::Canvas& canvas) override;

private:
    void BuildPickUp();
    void BuildProjects();
    void BuildAgentChips();
    void BuildAwayRuns();
    void OpenScopeMenu(const Button& button, const std::vector<ScopeOption>& options,
                       const std::optional<std::string>& noneEntry,
                       std::function<void(std::optional<std::string>)> pick);
    // Puts the element on the page in its place in the page's order (so Tab keeps that order), or
    // takes it off; either does nothing when the element is already so.
    void SetOnPage(const std::shared_ptr<UiElement>& element, bool on);
    float LayoutRunnerLine(float left, float right, float top);
    float LayoutToolsAndComposer(float x, float width, float top, float bottom);
    float LayoutAway(float x, float width, float y, float footer);
    void LayoutColumns(float x, float width, float y, float footer);
    void LayoutHints(float x, float composerWidth, float y, float composerBottom, float footer);
    void LayoutFooter(float left, float right, float composerBottom, float footer);

    std::vector<ScopeOption> m_projectOptions;
    std::vector<ScopeOption> m_agentOptions;
    std::optional<std::string> m_selectedProjectId;
    std::optional<std::string> m_selectedAgentId;
    bool m_dictateVisible = true;
    std::string m_sendKey = "enter";
    bool ComposerKey(const KeyEvent& e);
    int32_t m_dictationState = 0;
    std::optional<std::string> m_dictationNotice;

    std::shared_ptr<Label> m_title;
    std::shared_ptr<Label> m_runnerLabel;
    std::shared_ptr<KeyLink> m_setUpLink;
    std::shared_ptr<Button> m_projectScope;
    std::shared_ptr<Button> m_agentScope;
    std::shared_ptr<Button> m_modelChip;
    std::shared_ptr<HoldButton> m_dictate;
    std::shared_ptr<Button> m_attach;
    std::shared_ptr<Button> m_linkFolders;
    std::shared_ptr<TextArea> m_composer;
    std::shared_ptr<Button> m_send;
    std::shared_ptr<Label> m_awayHeader;
    std::shared_ptr<Label> m_awayCaption;
    std::shared_ptr<KeyLink> m_allRunsLink;
    std::shared_ptr<StackPanel> m_awayList;
    std::shared_ptr<Label> m_pickUpHeader;
    std::shared_ptr<KeyLink> m_allChatsLink;
    std::shared_ptr<StackPanel> m_pickUpList;
    std::shared_ptr<Label> m_projectsHeader;
    std::shared_ptr<KeyLink> m_manageLink;
    std::shared_ptr<StackPanel> m_projectsList;
    std::shared_ptr<Label> m_agentsHeader;
    std::shared_ptr<KeyLink> m_libraryLink;
    std::shared_ptr<Panel> m_chipsPanel;
    std::shared_ptr<Button> m_newAgent;
    std::shared_ptr<KeyLink> m_moreAgents;
    std::shared_ptr<Label> m_composerHint;
    std::shared_ptr<Label> m_emptyHint;
    std::shared_ptr<KeyLink> m_probeLink;
    std::shared_ptr<KeyLink> m_settingsLink;
    std::shared_ptr<HyperlinkButton> m_modeLink;
    std::shared_ptr<Label> m_probeText;
    // Every element the page may hold, in the page's order.
    std::vector<std::shared_ptr<UiElement>> m_order;
};

} // namespace Vantrel::Chat::Presentation
