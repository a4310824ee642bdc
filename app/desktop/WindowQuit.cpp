/*
 * Decides whether the window may close at once or the user has to be asked first. Request walks
 * the element trees for record editors with unsaved changes, turns their nouns into one sentence
 * and calls `close` either directly or once the user agrees.
 */
#include "Desktop/WindowQuit.h"

#include "Markup/Entity/RecordEditorPage.h"
#include "Markup/Entity/RecordFormFrame.h"

#include "Toolkit/Controls/MessageBox.h"
#include "Toolkit/Core/KeyEvent.h"
#include "Toolkit/Core/UiScene.h"

#include "vt/text.h"

#include <algorithm>
#include <unordered_set>

namespace Vantrel::Desktop {

namespace {

void CollectUnsaved(const UiElement& element, std::unordered_set<const UiElement*>& seen,
                    std::vector<std::string>& nouns) {
    // The set is shared by all roots, so an element reachable from two of them is looked at once,
    // and a cycle cannot recurse forever.
    if (!seen.insert(&element).second) return;
    if (const auto* editor = dynamic_cast<const Markup::RecordEditorPage*>(&element)) {
        const auto& form = editor->Form();
        const auto frame = form ? form->Frame() : nullptr;
        if (frame && frame->IsDirty()) {
            const std::string noun = vt::text::IsNullOrWhiteSpace(frame->RecordNoun()) ? std::string("record")
                                                                                        : frame->RecordNoun();
            // Two unsaved editors with the same noun give one entry, so the question names each
            // kind once.
            if (std::find(nouns.begin(), nouns.end(), noun) == nouns.end()) nouns.push_back(noun);
        }
    }
    for (const auto& child : element.Children())
        if (child) CollectUnsaved(*child, seen, nouns);
}

} // namespace

// Shift and Alt are ruled out so that other shortcuts on the same key do not quit.
bool WindowQuit::IsQuitKey(const KeyEvent& e) {
    return e.Key == Key::Q && e.IsShortcut() && !e.Shift() && !vt::HasFlag(e.Modifiers, KeyModifiers::Alt);
}

std::vector<std::string> WindowQuit::UnsavedEditors(const std::vector<std::shared_ptr<UiElement>>& roots) {
    std::unordered_set<const UiElement*> seen;
    std::vector<std::string> nouns;
    for (const auto& root : roots)
        if (root) CollectUnsaved(*root, seen, nouns);
    return nouns;
}

std::string WindowQuit::AskText(const std::vector<std::string>& nouns) {
    std::string named;
    for (size_t i = 0; i < nouns.size(); ++i) {
        // The last noun gets "and", the earlier ones commas: {"site", "order", "part"} becomes
        // "The site, the order and the part", followed by "hold"; a single noun takes "holds".
        if (i > 0) named += i + 1 == nouns.size() ? " and " : ", ";
        named += "the " + nouns[i];
    }
    if (!named.empty()) named[0] = 'T';
    const bool one = nouns.size() == 1;
    return (named.empty() ? std::string("An editor") : named) + " you are editing " + (one ? "holds" : "hold") +
           " changes that are not saved. Quitting throws them away; nothing of them has been written.";
}

void WindowQuit::Request(const std::shared_ptr<UiScene>& scene, const std::vector<std::shared_ptr<UiElement>>& roots,
                         const std::function<void()>& close) {
    if (!close) return;
    const auto unsaved = UnsavedEditors(roots);
    if (unsaved.empty()) {
        close();
        return;
    }
    // With unsaved changes and no scene to ask in, the window stays open rather than dropping
    // them.
    if (!scene) return;
    // `close` is captured by value because the answer may arrive after Request has returned and
    // its reference parameter is gone.
    MessageBox::AskBeforeDestroying(scene, AskTitle, AskText(unsaved), QuitText, [close](bool quit) {
        if (quit) close();
    });
}

} // namespace Vantrel::Desktop
