/*
 * Holds one yes-or-no question that can be answered once, from any thread. Every answer goes
 * through TryAnswer, where an atomic flag picks the winner before the decision task completes. A
 * late Approve or Deny throws, while a late TryDeny just returns false.
 */
#include "Chat/Data/ChatApproval.h"

#include "vt/exception.h"

namespace Vantrel::Chat {

// Asynchronous continuations keep code awaiting the decision from running inside the call that
// answers.
ChatApproval::ChatApproval(std::string question)
    : m_question(std::move(question)), m_decision(vt::TaskCreationOptions::RunContinuationsAsynchronously) {}

ChatApproval::ChatApproval(std::string question, std::string toolName, std::string risk, bool destructive,
                           std::string arguments, std::string callKey)
    : m_question(std::move(question)), m_toolName(std::move(toolName)), m_risk(std::move(risk)),
      m_destructive(destructive), m_arguments(std::move(arguments)), m_callKey(std::move(callKey)),
      m_decision(vt::TaskCreationOptions::RunContinuationsAsynchronously) {}

void ChatApproval::Approve() {
    Answer(true);
}

void ChatApproval::Deny() {
    Answer(false);
}

bool ChatApproval::TryDeny() {
    return TryAnswer(false);
}

void ChatApproval::Answer(bool approved) {
    if (!TryAnswer(approved))
        throw vt::InvalidOperationException(
            "An attempt was made to transition a task to a final state when it "
            "had already completed.");
}

bool ChatApproval::TryAnswer(bool approved) {
    // The flags follow the first answer only, so a late second click cannot turn a denial into approval.
    bool expected = false;
    // Of several simultaneous callers, only one changes false to true.
    if (!m_answered.compare_exchange_strong(expected, true)) return false;
    // Stored before the task completes, so a resumed waiter already finds the flag set.
    m_approved.store(approved);
    m_decision.SetResult(approved);
    return true;
}

} // namespace Vantrel::Chat
