#pragma once

// Small pieces the run's parts share: the sentence of a caught failure, marking a side task's outcome
// as seen, and the text a run or a command starts from (the last user message).

#include "Chat/Data/ChatMessage.h"

#include "vt/task.h"

#include <exception>
#include <string>

namespace Vantrel::Chat::Agents::RunSupport {

inline std::string MessageOf(const std::exception_ptr& failure) {
    try {
        std::rethrow_exception(failure);
    } catch (const std::exception& known) {
        return known.what();
    } catch (...) {
        return "failed";
    }
}

// A finished side task's failure counts as seen, so nothing reports it as unobserved.
inline void Observe(const vt::Task<>& task) {
    if (task.IsCompleted()) (void)task.Exception();
}

// The text of the last user message; empty when there is none.
inline std::string LastUserText(const ChatRequest& request) {
    std::string text;
    for (const auto& message : request.Messages)
        if (message.Role == ChatRole::User) text = message.Text;
    return text;
}

} // namespace Vantrel::Chat::Agents::RunSupport
