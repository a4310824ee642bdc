#pragma once

#include "Chat/Composition/ChatAppComposition.h"

#include "Chat/Agent/SkillEntry.h"

#include <memory>

namespace Vantrel::Chat::Composition {

// The skills section's dialogs: a new skill and the removal of one.
class SkillDialogs final {
public:
    SkillDialogs() = delete;
    static void Attach(const std::shared_ptr<ChatAppState>& state);
    static std::shared_ptr<Dialog> ShowNewSkill(const std::shared_ptr<ChatAppState>& state);
    static std::shared_ptr<Dialog> ShowRemoveSkill(const std::shared_ptr<ChatAppState>& state,
                                                   const SkillEntry& skill);
};

} // namespace Vantrel::Chat::Composition
