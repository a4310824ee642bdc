#pragma once

// How one chat page reaches another: a route refreshes the target page, shows it in the shell and
// selects the rail entry of the same name. Refreshes of the pages this folder fills follow every rail
// choice as well, so a page always shows the store as it is when it comes up. Frame thread only.

#include "Chat/Workspace/Composition/ChatAppComposition.h"

#include <memory>
#include <string>
#include <string_view>

namespace Vantrel::Chat::Composition {

class ChatRoutes final {
public:
    ChatRoutes() = delete;

    // Selects the rail entry with exactly that label; when it is already selected, the rail's
    // navigation runs again (refresh and show). A label the rail does not hold does nothing.
    static void Go(ChatAppState& state, std::string_view label);
    // Refreshes the page of the rail's entry (home, projects, agents, workflows, runs, settings) before the
    // rail shows it.
    static void AttachRefreshes(ChatAppState& state);
    // Refreshes the page the rail shows now and the workbench's chat list (after a synchronisation).
    static void RefreshShown(ChatAppState& state);
    // The shell's current scene, or none while the shell is in no scene.
    static std::shared_ptr<UiScene> SceneOf(const ChatAppState& state);
    // A dialog with its body and, first in its footer, "Cancel" that only closes it.
    static std::shared_ptr<Dialog> NewDialog(std::string title, float width, std::shared_ptr<UiElement> body);
    static std::shared_ptr<Button> FooterButton(const std::string& text, ButtonVariant variant);
    // Shows the dialog on the shell's scene; false (and nothing shown) while the shell is in none.
    static bool Show(const ChatAppState& state, const std::shared_ptr<Dialog>& dialog);
};

} // namespace Vantrel::Chat::Composition
