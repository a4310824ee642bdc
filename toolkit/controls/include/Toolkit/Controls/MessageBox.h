#pragma once

// The one-call dialog: a title, a paragraph of text and a row of buttons, answering with the index of
// the button pressed, or −1 when the box was closed another way (Escape, the close button).

#include "Toolkit/Controls/Dialog.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace Vantrel {

class UiScene;

class MessageBox final {
public:
    MessageBox() = delete;

    static constexpr float BoxWidth = 400;
    static constexpr float TextSize = 13;

    // No buttons means one "OK". The buttons read left to right in the given order; the last one is
    // the primary action at the right edge. Refuses a null scene (ArgumentNullException).
    static std::shared_ptr<Dialog> Show(const std::shared_ptr<UiScene>& scene, std::string title,
                                        std::string text, std::function<void(int32_t)> onResult,
                                        std::vector<std::string> buttons = {});

    // The question before something is destroyed or thrown away: the action's button first and "Cancel"
    // last, as the primary button, so that Cancel is the default (the first focus and Enter) and a hasty
    // Enter keeps everything as it is. `answered` learns whether the action was pressed; closing the box
    // another way answers false.
    static std::shared_ptr<Dialog> AskBeforeDestroying(const std::shared_ptr<UiScene>& scene, std::string title,
                                                       std::string text, std::string action,
                                                       std::function<void(bool)> answered);
};

} // namespace Vantrel
