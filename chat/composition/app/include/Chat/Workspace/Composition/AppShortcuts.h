#pragma once

// The chat app's keyboard shortcuts on its scene: Control or Super with F opens the find bar of the
// active chat pane on any page; with Z on the Workflows page it undoes, with Shift also held it redoes.

#include "Toolkit/Core/KeyEvent.h"

namespace Vantrel::Chat::Composition {

class ChatAppState;

class AppShortcuts final {
public:
    AppShortcuts() = delete;

    // Installs the scene's accelerator handler; the state must have its scene and designer.
    static void Install(ChatAppState& state);
    // Whether the key was one of the shortcuts (then it was acted on).
    static bool Handle(ChatAppState& state, const KeyEvent& e);
};

} // namespace Vantrel::Chat::Composition
