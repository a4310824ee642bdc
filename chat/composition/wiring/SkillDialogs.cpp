/*
 * Connects the settings page's skill events to two dialogs, one that creates a skill and one that
 * removes it. Attach subscribes to the events, and the handlers build a dialog whose footer button
 * does the work on the shared chat state. Service calls that may throw go through Attempt, which
 * turns a failure into a message box, and the skill list is refreshed after the change. The
 * handlers hold the state and the dialogs weakly, so a click or event that comes after the state
 * is gone changes no skills.
 */
#include "Chat/Workspace/Composition/SkillDialogs.h"

#include "Chat/Workspace/Composition/ChatRoutes.h"

#include "Chat/Runtime/Agents/AgentSkillFrontmatter.h"
#include "Chat/Runtime/Agents/SkillService.h"
#include "Chat/Workspace/Presentation/ChatSettingsPage.h"
#include "Chat/Workspace/Presentation/ChatSkillsSection.h"
#include "Chat/Workspace/Presentation/SkillNewDialogBody.h"

#include "Toolkit/Controls/MessageBox.h"
#include "Toolkit/Core/FrameGuard.h"
#include "Toolkit/Core/StackPanel.h"
#include "Toolkit/Core/TextBlock.h"

#include "vt/exception.h"


namespace Vantrel::Chat::Composition {

// Runs the action at once, so callers may capture locals by reference. False means that the action
// threw and the failure has been passed to Tell; running out of memory is rethrown to the caller
// instead.
bool SkillDialogs::Attempt(const ChatAppState& state, std::string_view title,
                           const std::function<void()>& action) {
    try {
        action();
        return true;
    } catch (...) {
        if (FrameGuard::IsOutOfMemory(std::current_exception())) throw;
        Tell(state, title, std::current_exception());
        return false;
    }
}

void SkillDialogs::Tell(const ChatAppState& state, std::string_view title, const std::exception_ptr& failure) {
    // Without a scene there is nowhere to show the box, so the failure is dropped silently.
    if (auto scene = ChatRoutes::SceneOf(state))
        MessageBox::Show(scene, std::string(title), vt::MessageOf(failure), {}, {"OK"});
}

void SkillDialogs::Attach(const std::shared_ptr<ChatAppState>& state) {
    auto skills = state->SettingsPage->Skills();
    // The handlers are stored on a section reached through the state itself, so a strong capture
    // could keep the state alive through its own page.
    std::weak_ptr<ChatAppState> weak = state;
    skills->NewSkillRequested.Add([weak] {
        if (auto current = weak.lock()) (void)ShowNewSkill(current);
    });
    skills->DeleteRequested.Add([weak](const SkillEntry& skill) {
        if (auto current = weak.lock()) (void)ShowRemoveSkill(current, skill);
    });
}

std::shared_ptr<Dialog> SkillDialogs::ShowNewSkill(const std::shared_ptr<ChatAppState>& state) {
    auto body = std::make_shared<Presentation::SkillNewDialogBody>();
    body->SetNameError([](const std::string& name) { return AgentSkillFrontmatter::ValidateName(name); });
    auto dialog = ChatRoutes::NewDialog("New skill", 500, body);
    auto create = ChatRoutes::FooterButton("Create skill", ButtonVariant::Primary);
    std::weak_ptr<ChatAppState> weak = state;
    std::weak_ptr<Dialog> weakDialog = dialog;
    std::weak_ptr<Presentation::SkillNewDialogBody> weakBody = body;
    create->Clicked.Add([weak, weakDialog, weakBody] {
        auto current = weak.lock();
        auto shown = weakBody.lock();
        // Validity is checked again at the click, and an invalid form leaves the dialog open with
        // nothing created.
        if (!current || !shown || !shown->IsValid()) return;
        const std::string name = shown->Name();
        const std::string description = shown->DescriptionArea()->Text();
        // The dialog stays open with what was typed in it until the skill is made, so that a failure
        // told over it can be put right and tried again.
        SkillCreation created;
        if (!Attempt(*current, CreateFailedTitle, [&] { created = current->Skills->Create(name, description); }))
            return;
        // Creation can fail in two ways: by throwing, which Attempt has reported, or by returning
        // an Error, which is shown here under the same title.
        if (created.Error) {
            if (auto scene = ChatRoutes::SceneOf(*current))
                MessageBox::Show(scene, std::string(CreateFailedTitle), *created.Error, {}, {"OK"});
            return;
        }
        if (auto open = weakDialog.lock()) open->Close();
        current->RefreshSkills();
        (void)Attempt(*current, OpenFailedTitle, [&] {
            // The new skill is looked up by name after the refresh, and the first match opens in
            // the editor. With no match nothing opens; a throw is told under its own title, and
            // the created skill stays.
            for (const auto& skill : current->Skills->Library().Skills)
                if (skill.Name == name) {
                    current->SettingsPage->Skills()->ShowEditor(skill, current->Skills->Open(skill));
                    break;
                }
        });
    });
    dialog->Buttons().push_back(create);
    if (!ChatRoutes::Show(*state, dialog)) return nullptr;
    return dialog;
}

std::shared_ptr<Dialog> SkillDialogs::ShowRemoveSkill(const std::shared_ptr<ChatAppState>& state,
                                                      const SkillEntry& skill) {
    // A skill without a folder path gets no dialog, and the caller receives null, as it does when
    // the dialog can't be shown.
    if (!skill.FolderPath) return nullptr;
    auto text = std::make_shared<TextBlock>();
    text->SetText(SkillService::RemovalMessage(skill));
    text->SetFontSize(12);
    text->SetLineSpacing(1.5f);
    auto body = std::make_shared<StackPanel>();
    body->SetSpacing(8);
    body->Children().Add(text);
    auto dialog = ChatRoutes::NewDialog("Remove '" + skill.Name + "'?", 460, body);
    auto remove = ChatRoutes::FooterButton("Remove skill", ButtonVariant::Primary);
    std::weak_ptr<ChatAppState> weak = state;
    std::weak_ptr<Dialog> weakDialog = dialog;
    // The skill is captured by value because the click comes after this call has returned, when
    // the caller's reference may no longer be valid.
    remove->Clicked.Add([weak, weakDialog, skill] {
        // Unlike creation, the dialog closes before the work starts, so a failed removal is told
        // without it and has to be begun again from the list.
        if (auto open = weakDialog.lock()) open->Close();
        auto current = weak.lock();
        if (!current) return;
        (void)Attempt(*current, RemoveFailedTitle, [&] { (void)current->Skills->Remove(skill); });
        // Runs whether or not the removal threw, since Attempt's result is ignored.
        current->RefreshSkills();
    });
    dialog->Buttons().push_back(remove);
    if (!ChatRoutes::Show(*state, dialog)) return nullptr;
    return dialog;
}

} // namespace Vantrel::Chat::Composition
