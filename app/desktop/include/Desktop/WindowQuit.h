#pragma once

// Control+Q (or Super+Q) quits the program, as a desktop program's users expect. Where a record
// editor holds changes that are not saved, the window asks first and names those editors; "Quit"
// closes it and throws the changes away, "Cancel" (the default) keeps everything as it is. With
// nothing unsaved the window closes at once.

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace Vantrel {
class UiElement;
class UiScene;
struct KeyEvent;
} // namespace Vantrel

namespace Vantrel::Desktop {

class WindowQuit final {
public:
    WindowQuit() = delete;

    static constexpr const char* AskTitle = "Quit with unsaved changes?";
    static constexpr const char* QuitText = "Quit";

    // Q with Control or Super, and neither Shift nor Alt.
    static bool IsQuitKey(const KeyEvent& e);
    // The record nouns of the editors under the roots (shown or not) that hold unsaved changes, each
    // once, in the order the roots hold them.
    static std::vector<std::string> UnsavedEditors(const std::vector<std::shared_ptr<UiElement>>& roots);
    // The question's sentence for those nouns ("The invoice you are editing holds ...").
    static std::string AskText(const std::vector<std::string>& nouns);
    // Closes at once when nothing under the roots is unsaved; otherwise asks over the scene and closes
    // only when Quit is pressed. Without a scene to ask over, unsaved work keeps the window open.
    static void Request(const std::shared_ptr<UiScene>& scene, const std::vector<std::shared_ptr<UiElement>>& roots,
                        const std::function<void()>& close);
};

} // namespace Vantrel::Desktop
