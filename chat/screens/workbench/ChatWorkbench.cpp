/*
 * Runs the chat sidebar and the one or two conversation panes beside it. The host supplies
 * sessions, projects, search results and transcripts through callbacks that may be unset. User
 * actions change the stored state and then call RebuildRows, which recreates the session rows from
 * it; Layout later gives them their places and decides which pane is mounted. SetPaneSession is
 * the path for switching what an existing pane shows, because it also swaps the unsent drafts.
 * Focus requests are kept as flags until Layout finds a scene.
 */
#include "Chat/Workspace/Presentation/ChatWorkbench.h"

#include "Chat/Workspace/Presentation/ElementPlacement.h"

#include "Toolkit/Core/TextBlock.h"
#include "Toolkit/Core/Theme.h"
#include "Toolkit/Core/UiScene.h"

#include "vt/text.h"

#include <algorithm>

namespace Vantrel::Chat::Presentation {

using Placement::Hide;
using Placement::Show;

namespace {

// No glyph is set here: the caller chooses one, and SessionRow does so for the active row only.
std::shared_ptr<Button> GlyphButton(std::string tooltip) {
    auto button = std::make_shared<Button>();
    button->SetVariant(ButtonVariant::Subtle);
    button->SetGlyphSize(13);
    button->SetTooltip(std::move(tooltip));
    return button;
}

// Searches the tree depth first, counting the root as part of itself. The element is compared by
// address and not dereferenced.
bool Holds(const UiElement& root, const UiElement* element) {
    if (&root == element) return true;
    for (const auto& child : root.Children())
        if (Holds(*child, element)) return true;
    return false;
}

// The reading column a pane keeps beside the sidebar: its width less the pane's two side insets.
constexpr float ColumnRoom = ChatPanel::MinimumColumn + 2 * ChatPanel::SideInset;

} // namespace

// Measures in UTF-16 units. A title of 26 units is returned unchanged; one of 30 keeps its first
// 26 and gains an ellipsis, so the result has at most 27.
std::string SessionRowTitle(const std::string& title) {
    if (vt::text::Utf16Length(title) <= 26) return title;
    return vt::text::Utf16Left(title, 26) + "\u2026";
}

// --- session rows ---------------------------------------------------------------------------------------

SessionRow::SessionRow(ChatSessionSummary summary, bool active)
    : m_summary(std::move(summary)), m_active(active),
      m_title(std::make_shared<KeyLink>(SessionRowTitle(m_summary.Title))), m_rename(GlyphButton("Rename")),
      m_delete(GlyphButton("Delete")) {
    SetCornerRadius(6);
    m_title->SetFontSize(11.5f);
    m_title->SetHoverUnderline(false);
    // Layout hides both buttons on an inactive row, so glyphs are needed only here.
    if (m_active) {
        m_rename->SetGlyph(IconGlyph::Edit);
        m_delete->SetGlyph(IconGlyph::Close);
    }
    Children().Add(m_title);
    Children().Add(m_rename);
    Children().Add(m_delete);
}

void SessionRow::Layout() {
    const auto& b = Bounds();
    const auto& colors = Theme().Colors;
    m_title->SetColor(m_active ? colors.AccentText : colors.TextMuted);
    if (!m_active) m_title->SetHoverColor(colors.Text);
    // An active row gives up 66: 6 on the left, 54 for the buttons and a gap of 6. At a width of
    // 200 the title runs from 6 to 140 and Rename starts at 146. The clamp keeps a very narrow row
    // from getting a negative width.
    const float width = std::max(0.0f, b.Width() - (m_active ? 66.0f : 12.0f));
    Show(*m_title, Gfx::Rect::FromXYWH(b.Left + 6, b.Top + 6, width, 16));
    if (m_active) {
        Show(*m_rename, Gfx::Rect::FromXYWH(b.Right - 54, b.Top + 2, 24, 24));
        Show(*m_delete, Gfx::Rect::FromXYWH(b.Right - 28, b.Top + 2, 24, 24));
    } else {
        Hide(*m_rename);
        Hide(*m_delete);
    }
    Panel::Layout();
}

// The active row keeps its own background whether hovered or not. For other rows the children are
// asked as well, so the highlight stays while the pointer is over the title.
Gfx::Color SessionRow::ResolveBackground(const ColorTokens& colors) const {
    if (m_active) return colors.Surface;
    const bool hovered = IsHovered() || m_title->IsHovered() || m_rename->IsHovered() || m_delete->IsHovered();
    return hovered ? colors.ControlDisabled : Gfx::Colors::Transparent;
}

// --- the workbench --------------------------------------------------------------------------------------

ChatWorkbench::ChatWorkbench()
    : m_first(std::make_shared<ChatPanel>()), m_active(m_first), m_sidebar(std::make_shared<Panel>()),
      m_projectPicker(std::make_shared<ComboBox>()), m_projectSettings(std::make_shared<Button>("\u2699")),
      m_search(std::make_shared<SearchBox>()), m_newChat(std::make_shared<Button>("New chat")),
      m_chats(std::make_shared<Button>("")),
      m_list(std::make_shared<ScrollView>()), m_rows(std::make_shared<Panel>()),
      m_split(std::make_shared<Button>("Split")), m_splitPane(std::make_shared<SplitPane>()) {
    m_projectPicker->SelectionChanged.Add([this](int32_t index) { ProjectSelected(index); });
    m_projectSettings->SetVariant(ButtonVariant::Subtle);
    m_projectSettings->SetTooltip("Project settings (memory, linked folders)");
    // Reads the selection at the time of the click; with "All chats" chosen the event carries an
    // empty optional.
    m_projectSettings->Clicked.Add([this] { ProjectEditRequested.Raise(m_selectedProject); });
    m_search->SetPlaceholder("Search chats\u2026");
    m_search->SetFontSize(11.5f);
    m_search->TextChanged.Add([this](const std::string& text) { SearchChanged(text); });
    m_newChat->SetVariant(ButtonVariant::Primary);
    m_newChat->SetGlyph(IconGlyph::Plus);
    m_newChat->SetTooltip("Start a fresh conversation in the active pane");
    m_newChat->Clicked.Add([this] { NewChat(); });
    m_chats->SetVariant(ButtonVariant::Secondary);
    m_chats->SetGlyph(IconGlyph::List);
    m_chats->SetTooltip("Show the chats");
    m_chats->Clicked.Add([this] { SetListOpen(!m_listOpen); });
    m_list->SetScrollSpeed(40);
    m_list->SetContent(m_rows);
    m_split->SetVariant(ButtonVariant::Secondary);
    m_split->SetGlyph(IconGlyph::SplitPanes);
    m_split->SetTooltip("A second conversation beside this one");
    m_split->Clicked.Add([this] { ToggleSplit(); });
    // The element type is spelled out because the controls have different pointer types, from
    // which no common list type could be deduced.
    for (const std::shared_ptr<UiElement>& child : std::initializer_list<std::shared_ptr<UiElement>>{
             m_projectPicker, m_projectSettings, m_search, m_newChat, m_chats, m_list, m_split})
        m_sidebar->Children().Add(child);
    Children().Add(m_sidebar);
    Mount(m_first);
    // No sessions are loaded yet, so this shows the empty-list text until the first Update.
    RebuildRows();
}

// Any pane other than m_first is taken to be the second, so pass one of the two. An empty result
// means a new chat without a session id.
std::optional<std::string> ChatWorkbench::SessionOf(const std::shared_ptr<ChatPanel>& pane) const {
    return pane == m_first ? m_firstSession : m_secondSession;
}

// Null, a pane not held here and the pane already active are ignored. The rows are rebuilt because
// the highlighted one follows the active pane's session.
void ChatWorkbench::Activate(const std::shared_ptr<ChatPanel>& pane) {
    if (pane && (pane == m_first || pane == m_second) && pane != m_active) {
        m_active = pane;
        RebuildRows();
    }
}

// The transcript is emptied before SetPaneSession raises PaneSessionChanged, so handlers find the
// pane already cleared. Composer focus is only requested here; Layout grants it.
void ChatWorkbench::NewChat() {
    m_active->LoadTranscript({});
    SetPaneSession(m_active, std::nullopt);
    // A fresh chat is there to be typed into.
    m_composerFocusPending = true;
    SetListOpen(false);
}

void ChatWorkbench::SetListOpen(bool open) {
    // Returning early avoids removing and re-adding the sidebar when nothing changes.
    if (open == m_listOpen) return;
    m_listOpen = open;
    m_chats->SetTooltip(open ? "Hide the chats" : "Show the chats");
    // Laid over the pane, the sidebar is drawn after it and takes the pointer first.
    Children().Remove(m_sidebar);
    if (open) Children().Add(m_sidebar);
    else Children().Insert(0, m_sidebar);
}

// Without a source, or when the source has no transcript for the id, the pane, its draft and the
// open list stay as they are.
void ChatWorkbench::OpenSession(const std::string& id) {
    if (!TranscriptSource) return;
    auto messages = TranscriptSource(id);
    if (!messages) return;
    m_active->LoadTranscript(*messages);
    SetPaneSession(m_active, id);
    SetListOpen(false);
}

void ChatWorkbench::DeleteSession(const std::string& id) {
    if (DeleteHandler) DeleteHandler(id);
    std::erase_if(m_sessions, [&](const ChatSessionSummary& s) { return s.Id == id; });
    // Both panes may show the same session, so the loop does not stop at the first match. m_second
    // is null while there is no split.
    for (const auto& pane : {m_first, m_second}) {
        if (!pane || SessionOf(pane) != id) continue;
        pane->LoadTranscript({});
        SetPaneSession(pane, std::nullopt);
    }
    // Needed even though SetPaneSession rebuilds too: the deleted session may not have been open
    // in either pane.
    RebuildRows();
}

void ChatWorkbench::RequestDelete(const std::string& id) {
    if (!ConfirmDelete) {
        DeleteSession(id);
        return;
    }
    // The continuation holds its own copy of the id, so it can run after this call has returned.
    // Until it is called, nothing is deleted.
    ConfirmDelete(id, [this, id] { DeleteSession(id); });
}

// m_editing holds a single id, so starting a rename on another row turns the previous box back
// into a normal row.
void ChatWorkbench::BeginRename(const std::string& id) {
    m_editing = id;
    RebuildRows();
}

void ChatWorkbench::RenameSession(const std::string& id, const std::string& text) {
    const auto found = std::ranges::find_if(m_sessions, [&](const ChatSessionSummary& s) { return s.Id == id; });
    if (found == m_sessions.end() || text.empty()) return;
    const std::string title = vt::text::Trim(text);
    found->Title = title;
    if (RenameHandler) RenameHandler(id, title);
    // Must be cleared before the rebuild, or RebuildRows would create the edit box again.
    m_editing.reset();
    RebuildRows();
}

// Stores the composer's text under the session being left, then loads the draft of the one being
// entered. If "a" holds "hi" and the pane moves to "b", "hi" is stored under "a" and the composer
// gets b's draft, or nothing. Blank text erases the stored draft. Chats without an id share
// NewKey, so pressing New chat in a new chat gives its draft back.
void ChatWorkbench::SetPaneSession(const std::shared_ptr<ChatPanel>& pane, std::optional<std::string> id) {
    // Taken before the pane's session is overwritten below, since the draft belongs to the old
    // one.
    const auto current = SessionOf(pane);
    const std::string key = current ? *current : std::string(NewKey);
    const std::string draft = pane->Composer()->Text();
    if (!vt::text::Trim(draft).empty())
        m_drafts[key] = draft;
    else
        m_drafts.erase(key);
    (pane == m_first ? m_firstSession : m_secondSession) = id;
    const auto stored = m_drafts.find(id ? *id : std::string(NewKey));
    pane->Composer()->SetText(stored == m_drafts.end() ? std::string() : stored->second);
    // Raised once the session and the composer are both updated, so handlers see the new state.
    PaneSessionChanged.Raise(pane, id);
    RebuildRows();
}

// An unknown id triggers one refresh, in case the project was added since the last load, and the
// position is then worked out again. If it is still unknown, index 0, "All chats", is chosen. The
// filter itself is changed by ProjectSelected, through the picker's event.
void ChatWorkbench::ScopeToProject(const std::optional<std::string>& id) {
    auto position = [&] {
        for (size_t i = 0; i < m_projects.size(); ++i)
            if (id && m_projects[i].first == *id) return static_cast<int32_t>(i) + 1;
        return 0;
    };
    if (id && position() == 0) RefreshSessions();
    m_projectPicker->SetSelectedIndex(position());
}

void ChatWorkbench::ProjectSelected(int32_t index) {
    if (m_refilling) return;
    std::optional<std::string> id;
    // Index 0 is "All chats", so projects are shifted by one: index 1 is m_projects[0]. Both 0 and
    // -1 give an empty id.
    if (index >= 1 && index <= static_cast<int32_t>(m_projects.size()))
        id = m_projects[static_cast<size_t>(index - 1)].first;
    if (id == m_selectedProject) return;
    m_selectedProject = id;
    ProjectChanged.Raise(id);
    RebuildRows();
}

// Blank text brings back the full list. Search results replace m_sessions, and RebuildRows still
// applies the project filter to them.
void ChatWorkbench::SearchChanged(const std::string& text) {
    if (vt::text::Trim(text).empty()) {
        RefreshSessions();
        return;
    }
    if (!SearchSource) return;
    m_sessions = SearchSource(text);
    RebuildRows();
}

void ChatWorkbench::RefreshSessions() {
    m_sessions = SessionSource ? SessionSource() : std::vector<ChatSessionSummary>();
    m_projects = ProjectSource ? ProjectSource() : std::vector<Project>();
    // Refilling the combo is not the user's choice: the filter is settled below, once.
    m_refilling = true;
    auto& items = m_projectPicker->Items();
    items.clear();
    items.push_back("All chats");
    for (const auto& [id, name] : m_projects)
        items.push_back(name);
    int32_t index = 0;
    for (size_t i = 0; i < m_projects.size(); ++i)
        if (m_selectedProject && m_projects[i].first == *m_selectedProject) index = static_cast<int32_t>(i) + 1;
    if (index == 0) m_selectedProject.reset();
    // Passing through -1 makes the next call a real change even if the index is the same as before
    // the refill. m_refilling keeps ProjectSelected from reacting to either step.
    m_projectPicker->SetSelectedIndex(-1);
    m_projectPicker->SetSelectedIndex(index);
    m_refilling = false;
    RebuildRows();
}

void ChatWorkbench::RebuildRows() {
    m_rows->Children().Clear();
    if (m_sessions.empty()) {
        auto empty = std::make_shared<TextBlock>(std::string(NoChatsText));
        empty->SetFontSize(11.5f);
        m_rows->Children().Add(empty);
        return;
    }
    const auto activeSession = SessionOf(m_active);
    for (const auto& summary : m_sessions) {
        // With no project selected the test is skipped and sessions of any project are listed.
        if (m_selectedProject && summary.ProjectId != m_selectedProject) continue;
        if (m_editing == summary.Id) {
            auto box = std::make_shared<TextBox>();
            box->SetText(summary.Title);
            box->SetFontSize(11.5f);
            // Copied for the handler, because summary refers into m_sessions, which a refresh or
            // search replaces.
            const std::string id = summary.Id;
            box->Submitted.Add([this, id](const std::string& text) { RenameSession(id, text); });
            m_rows->Children().Add(box);
            continue;
        }
        // An active pane without a session id matches no row, so nothing is highlighted for a new
        // chat.
        auto row = std::make_shared<SessionRow>(summary, activeSession == summary.Id);
        const std::string id = summary.Id;
        row->Title()->Clicked.Add([this, id] { OpenSession(id); });
        row->Rename()->Clicked.Add([this, id] { BeginRename(id); });
        row->Delete()->Clicked.Add([this, id] { RequestDelete(id); });
        m_rows->Children().Add(row);
    }
}

void ChatWorkbench::ToggleSplit() {
    if (m_second) {
        m_splitPane->SetSecond(nullptr);
        m_second.reset();
        m_secondSession.reset();
        // The active pane may have been the one just dropped, so the first takes over.
        m_active = m_first;
    } else {
        auto pane = PaneFactory ? PaneFactory() : nullptr;
        // Covers both an unset factory and one that returns null. Layout later puts the pane on
        // screen.
        if (!pane) pane = std::make_shared<ChatPanel>();
        m_second = pane;
        m_secondSession.reset();
        m_active = pane;
        PaneSessionChanged.Raise(pane, std::nullopt);
    }
    m_split->SetText(m_second ? "Unsplit" : "Split");
    RebuildRows();
}

void ChatWorkbench::FollowFocus() {
    auto scene = Scene();
    const UiElement* focused = scene ? scene->Focused().get() : nullptr;
    // Acts only when focus moves. Otherwise focus resting in the first pane would undo, on the
    // next frame, ToggleSplit's choice of the new pane.
    if (focused == m_lastFocused) return;
    m_lastFocused = focused;
    // No focus, or focus in the sidebar, leaves the active pane alone, so New chat and session
    // clicks apply to the pane last used.
    if (!focused) return;
    if (m_second && Holds(*m_second, focused))
        Activate(m_second);
    else if (Holds(*m_first, focused))
        Activate(m_first);
}

void ChatWorkbench::Update(float dt) {
    // The first load waits for a frame, which lets the host assign its sources after construction.
    // The request flag is cleared before the refresh, so a request made during it is kept for the
    // next frame.
    if (!m_loaded || m_refreshRequested) {
        m_loaded = true;
        m_refreshRequested = false;
        RefreshSessions();
    }
    FollowFocus();
    Panel::Update(dt);
}

void ChatWorkbench::Mount(const std::shared_ptr<UiElement>& content) {
    if (content == m_mounted) return;
    // A pane about to be shown alone may still sit in the split pane, so both slots are emptied
    // first. Layout fills them again when the split returns.
    if (content != m_splitPane) {
        m_splitPane->SetFirst(nullptr);
        m_splitPane->SetSecond(nullptr);
    }
    if (m_mounted) Children().Remove(m_mounted);
    m_mounted = content;
    if (content) Children().Add(content);
}

float ChatWorkbench::SidebarWidth(float width) const {
    // 44 is the folded width and 220 the full one. The split rule starts at 900 because below that
    // Layout shows a single pane. At 1000 with a split, each pane would get (1000 - 220) / 2 =
    // 390, and the sidebar folds if that is less than ColumnRoom.
    if (width < 760) return 44;
    // Two panes side by side keep their reading columns: the sidebar folds first.
    if (m_second && width >= 900 && (width - 220) / 2 < ColumnRoom) return 44;
    return 220;
}

void ChatWorkbench::Layout() {
    const auto b = Bounds();
    // The flag stays set until there is a scene, so an early request is not lost. The composer's
    // request comes second and wins if both are pending.
    if (m_focusPending && Scene()) {
        m_focusPending = false;
        Scene()->SetFocus(m_search);
    }
    if (m_composerFocusPending && Scene()) {
        m_composerFocusPending = false;
        Scene()->SetFocus(m_active->Composer());
    }
    const float w = b.Width();
    const float folded = SidebarWidth(w);
    // The list opened over a narrow workbench takes the wide sidebar's width, within the workbench.
    const bool overlay = folded < 220 && m_listOpen && w >= 220;
    // A full-width sidebar needs no overlay, so the flag is reset and the sidebar goes back behind
    // the pane in child order.
    if (folded >= 220 && m_listOpen) SetListOpen(false);
    const float s = overlay ? 220 : folded;
    const float f = s - 16;
    m_sidebar->SetBackground(overlay ? std::optional<Gfx::Color>(Theme().Colors.Surface) : std::nullopt);
    Show(*m_sidebar, Gfx::Rect::FromLTRB(b.Left, b.Top, b.Left + s, b.Bottom));
    // Folded, the sidebar keeps just two buttons, 28 wide (44 - 16), so New chat loses its text
    // and shows its glyph alone.
    if (s < 220) {
        Hide(*m_projectPicker);
        Hide(*m_projectSettings);
        Hide(*m_search);
        m_newChat->SetText("");
        Show(*m_newChat, Gfx::Rect::FromXYWH(b.Left + 8, b.Top + 10, f, 32));
        Show(*m_chats, Gfx::Rect::FromXYWH(b.Left + 8, b.Top + 50, f, 32));
        Hide(*m_list);
        Hide(*m_split);
    } else {
        if (overlay) Show(*m_chats, Gfx::Rect::FromXYWH(b.Left + s - 40, b.Top + 48, 32, 32));
        else Hide(*m_chats);
        // The settings button appears only when someone handles its event; otherwise the picker
        // takes the full width.
        if (ProjectEditRequested.HasHandlers()) {
            Show(*m_projectPicker, Gfx::Rect::FromXYWH(b.Left + 8, b.Top + 10, f - 30, 30));
            Show(*m_projectSettings, Gfx::Rect::FromXYWH(b.Left + s - 34, b.Top + 12, 26, 26));
        } else {
            Show(*m_projectPicker, Gfx::Rect::FromXYWH(b.Left + 8, b.Top + 10, f, 30));
            Hide(*m_projectSettings);
        }
        m_newChat->SetText("New chat");
        Show(*m_newChat, Gfx::Rect::FromXYWH(b.Left + 8, b.Top + 48, overlay ? f - 40 : f, 32));
        Show(*m_search, Gfx::Rect::FromXYWH(b.Left + 8, b.Top + 86, f, 28));
        // 168 is the 120 above the list plus 48 kept below it for the Split button. The clamp
        // covers a workbench shorter than that.
        Show(*m_list, Gfx::Rect::FromXYWH(b.Left, b.Top + 120, s, std::max(0.0f, b.Height() - 168)));
        Show(*m_split, Gfx::Rect::FromXYWH(b.Left + 8, b.Bottom - 40, f, 32));
        // The rows stack 2 apart inside 6 of padding; the list scrolls over their height.
        const auto& list = m_list->Bounds();
        // Uses the list's bounds, so it must come after the list is placed above.
        float y = list.Top + 6;
        for (const auto& row : m_rows->Children()) {
            // A TextBlock here is the empty-list text, which gets more height; session rows and
            // the rename box take 28.
            const float height = dynamic_cast<TextBlock*>(row.get()) ? 48.0f : 28.0f;
            Show(*row, Gfx::Rect::FromXYWH(list.Left + 6, y, std::max(0.0f, list.Width() - 12), height));
            y += height + 2;
        }
        // y already includes the gap of 2 after the last row, so adding 4 leaves 6 below it. With
        // two rows y ends at 66 from the top and the content is 70 high, or as high as the list if
        // that is taller.
        m_rows->Place(Gfx::Rect::FromLTRB(list.Left, list.Top, list.Right, std::max(list.Bottom, y + 4)));
    }
    // Starts at the folded width, not at s, so an open overlay covers the pane instead of pushing
    // it: at a width of 600 the sidebar spans 220 but the content still begins at 44.
    const auto content = Gfx::Rect::FromLTRB(std::min(b.Left + folded, b.Right), b.Top, b.Right, b.Bottom);
    if (!m_second) {
        Mount(m_first);
    } else if (w < 900) {
        // Too narrow for two panes: the active one is mounted alone and the other gets an empty
        // rectangle. It stays alive through its member pointer, and activating it swaps the two.
        auto other = m_active == m_first ? m_second : m_first;
        Mount(m_active);
        other->Place(Gfx::Rect());
    } else {
        // Set only when different, so an ordinary layout does not reattach panes that are already
        // in place.
        if (m_splitPane->First() != m_first) m_splitPane->SetFirst(m_first);
        if (m_splitPane->Second() != m_second) m_splitPane->SetSecond(m_second);
        Mount(m_splitPane);
    }
    Show(*m_mounted, content);
    Panel::Layout();
}

} // namespace Vantrel::Chat::Presentation
