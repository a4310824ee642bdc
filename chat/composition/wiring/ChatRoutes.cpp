/*
 * Moves between pages by the label on the rail, reads the visible page again from the store, and
 * creates and shows dialogs. Go changes the rail's selection, whose event reaches the handler
 * added by AttachRefreshes, so arriving on a page also refreshes it. RefreshShown does the same
 * refresh without navigating.
 */
#include "Chat/Workspace/Composition/ChatRoutes.h"

#include "Chat/Workspace/Composition/AgentsWiring.h"
#include "Chat/Workspace/Composition/HomeWiring.h"
#include "Chat/Workspace/Composition/ProjectsWiring.h"
#include "Chat/Workspace/Composition/RunsWiring.h"
#include "Chat/Workspace/Composition/SettingsPageWiring.h"
#include "Chat/Workspace/Composition/WorkflowDesigner.h"

#include "Chat/Workspace/Presentation/ChatAppShell.h"
#include "Chat/Workspace/Presentation/ChatWorkbench.h"

#include "Toolkit/Core/UiScene.h"

namespace Vantrel::Chat::Composition {

// An unknown label gives a negative index and is ignored.
void ChatRoutes::Go(ChatAppState& state, std::string_view label) {
    const int32_t index = ChatAppComposition::RailIndex(*state.Rail, label);
    if (index < 0) return;
    if (state.Rail->SelectedIndex() != index) {
        state.Rail->SetSelectedIndex(index);
        return;
    }
    // Already selected: the rail raises nothing, so its answer runs here.
    state.Rail->SelectionChanged.Raise(index);
}

namespace {

// The page of the rail's entry at the index read again from the store. The settings page is left as it
// stands when asked after a synchronisation, so that nothing the user is typing there is replaced.
void RefreshPageAt(ChatAppState& state, int32_t index, bool settingsToo) {
    // Pages are matched by the rail's label text, so renaming an entry there without changing it
    // here stops its refresh. An index of -1, or a page whose wiring is not set, does nothing.
    const auto& items = state.Rail->Items();
    if (index < 0 || index >= static_cast<int32_t>(items.size())) return;
    const std::string& label = items[static_cast<size_t>(index)]->Text;
    if (label == "Home" && state.HomeWire) state.HomeWire->Refresh();
    else if (label == "Agents") AgentsWiring::RefreshAgentsPage(state);
    else if (label == "Runs") RunsWiring::RefreshRunsPage(state);
    else if (label == "Projects" && state.ProjectWiring) state.ProjectWiring->RefreshProjectsPage();
    else if (label == "Workflows" && state.Designer) state.Designer->RefreshLibrary();
    else if (label == "Settings" && settingsToo && state.SettingsWiring) state.SettingsWiring->RefreshSettingsPage();
}

} // namespace

// Needs a state owned by a shared_ptr, because of shared_from_this.
void ChatRoutes::AttachRefreshes(ChatAppState& state) {
    std::weak_ptr<ChatAppState> weak = state.shared_from_this();
    state.Rail->SelectionChanged.Add([weak](int32_t index) {
        if (auto current = weak.lock()) RefreshPageAt(*current, index, true);
    });
}

void ChatRoutes::RefreshShown(ChatAppState& state) {
    if (state.Workbench) state.Workbench->RequestRefresh();
    if (state.Rail) RefreshPageAt(state, state.Rail->SelectedIndex(), false);
}

// The shell's own scene comes first, with the state's as fallback. Null means no dialog can be
// shown, and callers must check for it.
std::shared_ptr<UiScene> ChatRoutes::SceneOf(const ChatAppState& state) {
    if (!state.Shell) return nullptr;
    if (auto scene = state.Shell->Scene()) return scene;
    return state.Scene;
}

// Cancel is added first, so buttons that callers append come after it.
std::shared_ptr<Dialog> ChatRoutes::NewDialog(std::string title, float width, std::shared_ptr<UiElement> body) {
    auto dialog = std::make_shared<Dialog>();
    dialog->SetTitle(std::move(title));
    dialog->SetWidth(width);
    dialog->SetContent(std::move(body));
    dialog->Buttons().push_back(ChatAppComposition::Dismiss(dialog, FooterButton("Cancel", ButtonVariant::Secondary)));
    return dialog;
}

std::shared_ptr<Button> ChatRoutes::FooterButton(const std::string& text, ButtonVariant variant) {
    auto button = std::make_shared<Button>(text);
    button->SetVariant(variant);
    return button;
}

bool ChatRoutes::Show(const ChatAppState& state, const std::shared_ptr<Dialog>& dialog) {
    auto scene = SceneOf(state);
    if (!scene) return false;
    // Callers add buttons to the dialog's lists after creating it, so its children are brought up
    // to date just before it is shown.
    dialog->SyncChildren();
    scene->ShowDialog(dialog);
    return true;
}

} // namespace Vantrel::Chat::Composition
