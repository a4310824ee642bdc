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
    // A tool call's question, with the tool's name and declared risk, so that whoever settles it
    // automatically decides on what the tool is, not on the question's text (which holds the model's
    // arguments).
    ChatApproval(std::string question, std::string toolName, std::string risk);

    const std::string& Question() const { return m_question; }
    // Empty when the question is not a tool call's.
    const std::string& ToolName() const { return m_toolName; }
    const std::string& Risk() const { return m_risk; }
    bool IsReadOnlyTool() const { return m_risk == "read-only"; }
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
    std::string m_toolName;
    std::string m_risk;
    vt::TaskCompletionSource<bool> m_decision;
    std::atomic<bool> m_answered{false};
    std::atomic<bool> m_approved{false};
};

} // namespace Vantrel::Chat
