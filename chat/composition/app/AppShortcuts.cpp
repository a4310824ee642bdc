#include "Chat/Workspace/Composition/AppShortcuts.h"

#include "Chat/Workspace/Composition/ChatAppComposition.h"
#include "Chat/Workspace/Composition/WorkflowDesigner.h"

#include "Chat/Workspace/Presentation/ChatAppShell.h"
#include "Chat/Workspace/Presentation/ChatPanel.h"
#include "Chat/Workspace/Presentation/ChatWorkbench.h"
#include "Chat/Workspace/Presentation/FindBar.h"

#include "Toolkit/Core/UiScene.h"

namespace Vantrel::Chat::Composition {

void AppShortcuts::Install(ChatAppState& state) {
    std::weak_ptr<ChatAppState> weak = state.weak_from_this();
    state.Scene->SetAcceleratorHandler([weak](const KeyEvent& e) {
        auto current = weak.lock();
        return current && Handle(*current, e);
    });
}

bool AppShortcuts::Handle(ChatAppState& state, const KeyEvent& e) {
    if (!e.IsShortcut()) return false;
    if (e.Key == Key::F) {
        if (const auto& pane = state.Workbench->ActivePane()) pane->Find()->Open();
        return true;
    }
    if (e.Key == Key::Z && state.Designer && state.Shell->CurrentPage() == state.Shell->WorkflowsHost()) {
        // Handled with or without a step to take, so the key never reaches a text box behind.
        if (e.Shift()) (void)state.Designer->Redo();
        else (void)state.Designer->Undo();
        return true;
    }
    return false;
}

} // namespace Vantrel::Chat::Composition
