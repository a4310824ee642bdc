/*
 * Builds a dialog holding a text body and a row of buttons, then reports which button was pressed,
 * or −1 if the dialog closed without one. The button handlers and the close callback share one
 * flag, so the caller hears one answer per dialog. The yes/no question is a thin layer over the
 * general box that turns the index into a bool.
 */
#include "Toolkit/Controls/MessageBox.h"

#include "Toolkit/Core/TextBlock.h"
#include "Toolkit/Core/UiScene.h"

#include "vt/exception.h"

namespace Vantrel {

std::shared_ptr<Dialog> MessageBox::Show(const std::shared_ptr<UiScene>& scene, std::string title,
                                         std::string text, std::function<void(int32_t)> onResult,
                                         std::vector<std::string> buttons) {
    if (!scene) throw vt::ArgumentNullException("scene");
    if (buttons.empty()) buttons.emplace_back("OK");

    auto dialog = std::make_shared<Dialog>();
    dialog->SetTitle(std::move(title));
    dialog->SetWidth(BoxWidth);
    auto body = std::make_shared<TextBlock>(std::move(text));
    body->SetFontSize(TextSize);
    body->SetIsHitTestVisible(false);
    body->SetBounds({});
    dialog->SetContent(body);
    dialog->SyncChildren();

    // Shared by the buttons and the close callback: a button's answer must not be followed by −1.
    auto answered = std::make_shared<bool>(false);
    // The dialog owns its buttons and the buttons own these handlers, so a shared_ptr here would
    // form a cycle and keep the dialog alive.
    std::weak_ptr<Dialog> weakDialog = dialog;
    for (size_t i = 0; i < buttons.size(); ++i) {
        auto button = std::make_shared<Button>(std::move(buttons[i]));
        button->SetBounds({});
        // The last button keeps the default variant: of three, 0 and 1 become Secondary, while a
        // lone button stays as it is.
        if (i + 1 < buttons.size()) button->SetVariant(ButtonVariant::Secondary);
        const auto index = static_cast<int32_t>(i);
        button->Clicked.Add([answered, weakDialog, onResult, index] {
            if (*answered) return;
            *answered = true;
            // The flag is already set, so a close callback run by Close() stays silent instead of
            // reporting −1.
            if (auto owner = weakDialog.lock()) owner->Close();
            if (onResult) onResult(index);
        });
        dialog->Buttons().push_back(std::move(button));
    }
    scene->ShowDialog(dialog, [answered, onResult] {
        if (*answered) return;
        *answered = true;
        if (onResult) onResult(-1);
    });
    return dialog;
}

std::shared_ptr<Dialog> MessageBox::AskBeforeDestroying(const std::shared_ptr<UiScene>& scene, std::string title,
                                                        std::string text, std::string action,
                                                        std::function<void(bool)> answered) {
    return Show(
        scene, std::move(title), std::move(text),
        [answered = std::move(answered)](int32_t pressed) {
            // Only index 0, the action, counts as yes; Cancel (1) and closing the dialog (−1) both
            // give false.
            if (answered) answered(pressed == 0);
        },
        {std::move(action), "Cancel"});
}

} // namespace Vantrel
