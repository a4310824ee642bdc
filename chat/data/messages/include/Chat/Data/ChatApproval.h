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
    // A tool call's question, with the tool's name, declared risk and destructive flag, so that whoever
    // settles it automatically decides on what the tool is, not on the question's text (which holds the
    // model's arguments); the call's full arguments, one "name: value" a line, for the person asked; and
    // the call's key (the tool and a digest of its whole arguments), under which an approval is remembered.
    ChatApproval(std::string question, std::string toolName, std::string risk, bool destructive = false,
                 std::string arguments = {}, std::string callKey = {});

    const std::string& Question() const { return m_question; }
    // Empty when the question is not a tool call's.
    const std::string& ToolName() const { return m_toolName; }
    const std::string& Risk() const { return m_risk; }
    bool IsReadOnlyTool() const { return m_risk == "read-only"; }
    // The tool declares that a call cannot be undone or reaches outside.
    bool IsDestructive() const { return m_destructive; }
    // The call's whole arguments (the question carries only a trimmed summary); empty when not a tool's.
    const std::string& Arguments() const { return m_arguments; }
    // What identifies the call for a remembered approval: equal keys mean the same tool with the same
    // arguments. Empty when the question is not a tool call's (such a question is never remembered).
    const std::string& CallKey() const { return m_callKey; }
    // Completes with the answer: true for approve. Continuations never run inline on the answering thread.
    vt::Task<bool> Decision() const { return m_decision.Task(); }
    bool IsAnswered() const { return m_answered.load(); }
    bool IsApproved() const { return m_approved.load(); }

    // Throws InvalidOperationException when the question was answered before.
    void Approve();
    void Deny();
    // Denies the question unless it was answered before; false when it was.
    bool TryDeny();

private:
    void Answer(bool approved);
    bool TryAnswer(bool approved);

    std::string m_question;
    std::string m_toolName;
    std::string m_risk;
    bool m_destructive = false;
    std::string m_arguments;
    std::string m_callKey;
    vt::TaskCompletionSource<bool> m_decision;
    std::atomic<bool> m_answered{false};
    std::atomic<bool> m_approved{false};
};

} // namespace Vantrel::Chat
