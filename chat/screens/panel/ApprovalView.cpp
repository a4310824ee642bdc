/*
 * Shows one approval question as a card with its answer buttons. The constructor builds the child
 * elements once, and each Layout pass decides which of them show by asking the shared approval
 * whether it is answered. The Approve and Deny handlers only answer the approval and touch no
 * element, so a denial that comes from elsewhere, such as at the end of a turn, shows just as a
 * click would.
 */
#include "Chat/Workspace/Presentation/ApprovalView.h"

#include "Chat/Workspace/Presentation/ElementPlacement.h"

#include "Toolkit/Core/Theme.h"

#include <algorithm>

namespace Vantrel::Chat::Presentation {

using namespace Placement;

ApprovalView::ApprovalView(std::shared_ptr<ChatApproval> approval) : m_approval(std::move(approval)) {
    SetCornerRadius(8);
    m_question = std::make_shared<TextBlock>(m_approval->Question());
    m_question->SetFontSize(12);
    m_approve = std::make_shared<Button>("Approve");
    m_approve->SetVariant(ButtonVariant::Primary);
    m_deny = std::make_shared<Button>("Deny");
    m_deny->SetVariant(ButtonVariant::Secondary);
    m_argumentsButton = std::make_shared<Button>("Show arguments");
    m_argumentsButton->SetVariant(ButtonVariant::Subtle);
    m_argumentsButton->SetFontSize(12);
    m_arguments = std::make_shared<TextBlock>(m_approval->Arguments());
    m_arguments->SetFontSize(11);
    m_arguments->SetSelectable(true);
    m_status = std::make_shared<TextBlock>();
    m_status->SetFontSize(11);
    // The card holds the approval, never the other way round: the handlers hold it weakly.
    std::weak_ptr<ChatApproval> weak = m_approval;
    m_approve->Clicked.Add([weak] {
        // A click can arrive after the approval was settled elsewhere, so Approve is called only
        // while it is still unanswered.
        if (auto approval = weak.lock(); approval && !approval->IsAnswered()) approval->Approve();
    });
    m_deny->Clicked.Add([weak] {
        if (auto approval = weak.lock()) approval->TryDeny();
    });
    m_argumentsButton->Clicked.Add([this] { SetShowingArguments(!m_showArguments); });
    Children().Add(m_question);
    Children().Add(m_arguments);
    Children().Add(m_approve);
    Children().Add(m_deny);
    Children().Add(m_argumentsButton);
    Children().Add(m_status);
}

void ApprovalView::SetShowingArguments(bool value) {
    // Empty arguments keep the flag false whatever was asked for, so the button text and Layout
    // agree that there is nothing to show.
    m_showArguments = value && !m_approval->Arguments().empty();
    m_argumentsButton->SetText(m_showArguments ? "Hide arguments" : "Show arguments");
}

void ApprovalView::Layout() {
    const auto b = Bounds();
    const float x = b.Left + 10;
    const float width = std::max(0.0f, b.Width() - 20);
    float y = b.Top + 10;
    y += Flow(*m_question, x, y, width, 16) + 6;
    if (m_showArguments) {
        m_arguments->SetColor(Theme().Colors.TextMuted);
        y += Flow(*m_arguments, x, y, width, 14) + 6;
    } else {
        Hide(*m_arguments);
    }
    if (m_approval->IsAnswered()) {
        Hide(*m_approve);
        Hide(*m_deny);
        Hide(*m_argumentsButton);
        const bool approved = m_approval->IsApproved();
        m_status->SetText(approved ? "\u25cf approved" : "\u00d7 denied");
        m_status->SetColor(approved ? Theme().Colors.StatusPassText : Theme().Colors.StatusFail);
        Show(*m_status, Gfx::Rect::FromXYWH(x, y, width, 14));
        y += 14;
    } else {
        Hide(*m_status);
        // The buttons share one row with gaps of 8: Approve spans 10 to 94, Deny 102 to 172, and
        // the arguments button starts at 180. It comes last because its width varies with its
        // text.
        Show(*m_approve, Gfx::Rect::FromXYWH(b.Left + 10, y, 84, 26));
        Show(*m_deny, Gfx::Rect::FromXYWH(b.Left + 102, y, 70, 26));
        if (!m_approval->Arguments().empty())
            Show(*m_argumentsButton,
                 Gfx::Rect::FromXYWH(b.Left + 180, y, std::max(0.0f, m_argumentsButton->MeasuredWidth()), 26));
        else
            Hide(*m_argumentsButton);
        y += 26;
    }
    // The height follows from the content. With the arguments closed and a question 16 high, an
    // answered card is 10 + 16 + 6 + 14 + 10 = 56 high and an open one 68.
    SelfSize(Gfx::Rect::FromLTRB(b.Left, b.Top, b.Right, y + 10));
    UiElement::Layout();
}

Gfx::Color ApprovalView::ResolveBackground(const ColorTokens& colors) const {
    return Background().value_or(colors.Accent.WithAlpha(20));
}

} // namespace Vantrel::Chat::Presentation
