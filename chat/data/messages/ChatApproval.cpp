#include "Chat/ChatApproval.h"

#include "vt/exception.h"

namespace Vantrel::Chat {

ChatApproval::ChatApproval(std::string question)
    : m_question(std::move(question)), m_decision(vt::TaskCreationOptions::RunContinuationsAsynchronously) {}

ChatApproval::ChatApproval(std::string question, std::string toolName, std::string risk)
    : m_question(std::move(question)), m_toolName(std::move(toolName)), m_risk(std::move(risk)),
      m_decision(vt::TaskCreationOptions::RunContinuationsAsynchronously) {}

void ChatApproval::Approve() {
    Answer(true);
}

void ChatApproval::Deny() {
    Answer(false);
}

void ChatApproval::Answer(bool approved) {
    // The flags follow the first answer only, so a late second click cannot turn a denial into approval.
    bool expected = false;
    if (!m_answered.compare_exchange_strong(expected, true))
        throw vt::InvalidOperationException(
            "An attempt was made to transition a task to a final state when it "
            "had already completed.");
    m_approved.store(approved);
    m_decision.SetResult(approved);
}

} // namespace Vantrel::Chat
