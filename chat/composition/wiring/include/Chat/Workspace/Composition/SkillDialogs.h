#pragma once

#include "Chat/Workspace/Composition/ChatAppComposition.h"

#include "Chat/Runtime/Agents/SkillEntry.h"

#include <exception>
#include <functional>
#include <memory>
#include <string_view>

namespace Vantrel::Chat::Composition {

// The skills section's dialogs: a new skill and the removal of one; and what the user is told when a
// skill's files cannot be read or written.
class SkillDialogs final {
public:
    SkillDialogs() = delete;
    static constexpr std::string_view CreateFailedTitle = "Couldn't create the skill";
    static constexpr std::string_view OpenFailedTitle = "Couldn't open the skill";
    static constexpr std::string_view SaveFailedTitle = "Couldn't save the skill";
    static constexpr std::string_view RemoveFailedTitle = "Couldn't remove the skill";
    static constexpr std::string_view ListFailedTitle = "Couldn't read the skills folder";

    // Runs one file action of the skills section. A failure (a file removed, refused or a full disk) is
    // told in a notice with the title and the failure's sentence, and the answer is false; nothing else
    // changes, so an edited draft stays in the editor.
    static bool Attempt(const ChatAppState& state, std::string_view title, const std::function<void()>& action);
    // The notice of one failure.
    static void Tell(const ChatAppState& state, std::string_view title, const std::exception_ptr& failure);
    static void Attach(const std::shared_ptr<ChatAppState>& state);
    static std::shared_ptr<Dialog> ShowNewSkill(const std::shared_ptr<ChatAppState>& state);
    static std::shared_ptr<Dialog> ShowRemoveSkill(const std::shared_ptr<ChatAppState>& state,
                                                   const SkillEntry& skill);
};

} // namespace Vantrel::Chat::Composition
