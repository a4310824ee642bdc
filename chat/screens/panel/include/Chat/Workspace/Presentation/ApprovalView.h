#pragma once

// The card of one approval in a reply: the question, Approve and Deny while it waits, the decision once
// it is taken. A tool call's card also lets the user open the call's whole arguments (a path, a file's
// content, a recipient) before deciding, since the question carries only a short summary of them.

#include "Chat/Data/ChatApproval.h"

#include "Toolkit/Controls/Button.h"
#include "Toolkit/Core/Panel.h"
#include "Toolkit/Core/TextBlock.h"

#include <memory>

namespace Vantrel::Chat::Presentation {

class ApprovalView : public Panel {
public:
    explicit ApprovalView(std::shared_ptr<ChatApproval> approval);

    const std::shared_ptr<ChatApproval>& Approval() const { return m_approval; }
    const std::shared_ptr<TextBlock>& QuestionText() const { return m_question; }
    const std::shared_ptr<Button>& ApproveButton() const { return m_approve; }
    const std::shared_ptr<Button>& DenyButton() const { return m_deny; }
    const std::shared_ptr<Button>& ArgumentsButton() const { return m_argumentsButton; }
    const std::shared_ptr<TextBlock>& ArgumentsText() const { return m_arguments; }
    const std::shared_ptr<TextBlock>& StatusText() const { return m_status; }
    bool ShowingArguments() const { return m_showArguments; }
    void SetShowingArguments(bool value);

    void Layout() override;
    Gfx::Color ResolveBackground(const ColorTokens& colors) const override;

private:
    std::shared_ptr<ChatApproval> m_approval;
    std::shared_ptr<TextBlock> m_question;
    std::shared_ptr<Button> m_approve;
    std::shared_ptr<Button> m_deny;
    std::shared_ptr<Button> m_argumentsButton;
    std::shared_ptr<TextBlock> m_arguments;
    std::shared_ptr<TextBlock> m_status;
    bool m_showArguments = false;
};

} // namespace Vantrel::Chat::Presentation
