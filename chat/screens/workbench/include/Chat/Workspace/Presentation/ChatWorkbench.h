#pragma once

// The Chats page: a sidebar of saved chats (filtered by project, searchable, with rename and delete on
// the active row) beside one conversation pane, or two side by side after a split. It keeps which
// session each pane shows and the unsent draft of every session it has shown; it stores nothing
// itself: the host's callbacks list, load, search, rename and delete.

#include "Chat/Workspace/Presentation/ChatPanel.h"

#include "Toolkit/Controls/Button.h"
#include "Toolkit/Controls/ComboBox.h"
#include "Toolkit/Controls/HyperlinkButton.h"
#include "Toolkit/Controls/ScrollView.h"
#include "Toolkit/Controls/SearchBox.h"
#include "Toolkit/Controls/SplitPane.h"
#include "Toolkit/Controls/TextBox.h"
#include "Toolkit/Core/Panel.h"

#include "vt/event.h"
#include "vt/record.h"

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace Vantrel::Chat::Presentation {

struct ChatSessionSummary {
    std::string Id;
    std::string Title;
    std::optional<std::string> ProjectId;
};
VT_RECORD(ChatSessionSummary, "Vantrel.Chat.Presentation.ChatSessionSummary", (Id, Title, ProjectId), ())

// A title as a row shows it: its first 26 characters and "…" when longer.
std::string SessionRowTitle(const std::string& title);

class SessionRow : public Panel {
public:
    SessionRow(ChatSessionSummary summary, bool active);

    const ChatSessionSummary& Summary() const { return m_summary; }
    bool IsActive() const { return m_active; }
    const std::shared_ptr<KeyLink>& Title() const { return m_title; }
    const std::shared_ptr<Button>& Rename() const { return m_rename; }
    const std::shared_ptr<Button>& Delete() const { return m_delete; }

    void Layout() override;
    Gfx::Color ResolveBackground(const ColorTokens& colors) const override;

private:
    ChatSessionSummary m_summary;
    bool m_active;
    std::shared_ptr<KeyLink> m_title;
    std::shared_ptr<Button> m_rename;
    std::shared_ptr<Button> m_delete;
};

class ChatWorkbench : public Panel {
public:
    using Project = std::pair<std::string, std::string>;

    static constexpr std::string_view NewKey = " new";
    static constexpr std::string_view NoChatsText = "No chats yet \u2014 your conversations save here automatically.";

    ChatWorkbench();

    // --- callbacks the host sets; an unset one does nothing or yields nothing ---------------------
    std::function<std::vector<ChatSessionSummary>()> SessionSource;
    std::function<std::vector<Project>()> ProjectSource;
    std::function<std::optional<std::vector<ChatMessage>>(const std::string&)> TranscriptSource;
    std::function<std::vector<ChatSessionSummary>(const std::string&)> SearchSource;
    std::function<void(const std::string&, const std::string&)> RenameHandler;
    std::function<void(const std::string&)> DeleteHandler;
    // Asked before a chat is deleted from its row; the chat goes only when it calls proceed. Unset: at once.
    std::function<void(const std::string&, std::function<void()> proceed)> ConfirmDelete;
    std::function<std::shared_ptr<ChatPanel>()> PaneFactory;

    vt::Event<std::shared_ptr<ChatPanel>, std::optional<std::string>> PaneSessionChanged;
    vt::Event<std::optional<std::string>> ProjectChanged;
    vt::Event<std::optional<std::string>> ProjectEditRequested;

    const std::shared_ptr<ChatPanel>& FirstPane() const { return m_first; }
    const std::shared_ptr<ChatPanel>& SecondPane() const { return m_second; }
    const std::shared_ptr<ChatPanel>& ActivePane() const { return m_active; }
    const std::vector<ChatSessionSummary>& Sessions() const { return m_sessions; }
    const std::vector<Project>& Projects() const { return m_projects; }
    const std::optional<std::string>& SelectedProjectId() const { return m_selectedProject; }
    const std::map<std::string, std::string>& Drafts() const { return m_drafts; }

    void NewChat();
    void OpenSession(const std::string& id);
    void DeleteSession(const std::string& id);
    // The row's delete: through ConfirmDelete when there is one.
    void RequestDelete(const std::string& id);
    void RenameSession(const std::string& id, const std::string& text);
    void BeginRename(const std::string& id);
    void SetPaneSession(const std::shared_ptr<ChatPanel>& pane, std::optional<std::string> id);
    std::optional<std::string> SessionOf(const std::shared_ptr<ChatPanel>& pane) const;
    void ScopeToProject(const std::optional<std::string>& id);
    void ToggleSplit();
    void RefreshSessions();
    void RebuildRows();
    void RequestRefresh() { m_refreshRequested = true; }
    void FocusSidebar() { m_focusPending = true; }
    // In a narrow workbench the chat list folds away behind the Chats button, which lays it over the
    // pane until a chat is chosen or the button is pressed again.
    bool IsListOpen() const { return m_listOpen; }
    void SetListOpen(bool open);
    // Makes the pane the one New chat and opening a chat act on.
    void Activate(const std::shared_ptr<ChatPanel>& pane);

    // --- parts ------------------------------------------------------------------------------------
    const std::shared_ptr<Panel>& Sidebar() const { return m_sidebar; }
    const std::shared_ptr<ComboBox>& ProjectPicker() const { return m_projectPicker; }
    const std::shared_ptr<Button>& ProjectSettings() const { return m_projectSettings; }
    const std::shared_ptr<SearchBox>& Search() const { return m_search; }
    const std::shared_ptr<Button>& NewChatButton() const { return m_newChat; }
    const std::shared_ptr<Button>& ChatsButton() const { return m_chats; }
    const std::shared_ptr<Panel>& Rows() const { return m_rows; }
    const std::shared_ptr<ScrollView>& List() const { return m_list; }
    const std::shared_ptr<Button>& SplitButton() const { return m_split; }
    const std::shared_ptr<SplitPane>& Split() const { return m_splitPane; }
    // What fills the content area now: the first pane, the active pane alone, or the split pane.
    const std::shared_ptr<UiElement>& Mounted() const { return m_mounted; }

    void Update(float dt) override;
    void Layout() override;

private:
    void ProjectSelected(int32_t index);
    void SearchChanged(const std::string& text);
    void Mount(const std::shared_ptr<UiElement>& content);
    void FollowFocus();
    float SidebarWidth(float width) const;

    std::shared_ptr<ChatPanel> m_first;
    std::shared_ptr<ChatPanel> m_second;
    std::shared_ptr<ChatPanel> m_active;
    std::optional<std::string> m_firstSession;
    std::optional<std::string> m_secondSession;
    std::vector<ChatSessionSummary> m_sessions;
    std::vector<Project> m_projects;
    std::optional<std::string> m_selectedProject;
    std::optional<std::string> m_editing;
    std::map<std::string, std::string> m_drafts;
    bool m_loaded = false;
    bool m_refreshRequested = false;
    bool m_focusPending = false;
    bool m_composerFocusPending = false;
    bool m_listOpen = false;
    bool m_refilling = false;
    const UiElement* m_lastFocused = nullptr;

    std::shared_ptr<Panel> m_sidebar;
    std::shared_ptr<ComboBox> m_projectPicker;
    std::shared_ptr<Button> m_projectSettings;
    std::shared_ptr<SearchBox> m_search;
    std::shared_ptr<Button> m_newChat;
    std::shared_ptr<Button> m_chats;
    std::shared_ptr<ScrollView> m_list;
    std::shared_ptr<Panel> m_rows;
    std::shared_ptr<Button> m_split;
    std::shared_ptr<SplitPane> m_splitPane;
    std::shared_ptr<UiElement> m_mounted;
};

} // namespace Vantrel::Chat::Presentation
