#pragma once

// One pending question that a tool call or a workflow step puts to the user before it goes on. The
// first answer settles it; a second one is a fault of the caller (the decision is already given).

#include "vt/task.h"

#include <atomic>
#include <string>

namespace Vantrel::Chat {

class ChatApproval {
public:
    explicit ChatApproval(std::string question);

    const std::string& Question() const { return m_question; }
    // Completes with the answer: true for approve. Continuations never run inline on the answering thread.
    vt::Task<bool> Decision() const { return m_decision.Task(); }
    bool IsAnswered() const { return m_answered.load(); }
    bool IsApproved() const { return m_approved.load(); }

    // Throws InvalidOperationException when the question was answered before.
    void Approve();
    void Deny();

private:
    void Answer(bool approved);

    std::string m_question;
    vt::TaskCompletionSource<bool> m_decision;
    std::atomic<bool> m_answered{false};
    std::atomic<bool> m_approved{false};
};

} // namespace Vantrel::Chat
