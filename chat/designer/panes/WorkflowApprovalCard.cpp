/*
 * Shows one pending approval with its title, text and two buttons, and separately draws a single
 * monospaced line. Ask stores the approval and lays the card out; both buttons go through Decide,
 * which answers the approval, empties the card and then raises Decided. The pending pointer is
 * what switches the card: while it is null, Layout gives the children empty rectangles and OnDraw
 * leaves out the border.
 */
#include "Chat/Workspace/Workflows/Ui/WorkflowApprovalCard.h"

#include "Toolkit/Core/TextElide.h"
#include "Toolkit/Core/Theme.h"

#include "Gfx/Canvas.h"

#include <algorithm>

namespace Vantrel::Workflows::Ui {
namespace {

constexpr float CardRadius = 6;
constexpr float Inset = 12;

} // namespace

WorkflowApprovalCard::WorkflowApprovalCard() {
    SetCornerRadius(CardRadius);
    m_icon = std::make_shared<Icon>();
    m_icon->SetGlyph(IconGlyph::Check);
    m_icon->SetStrokeWidth(1.6f);
    m_icon->SetIsHitTestVisible(false);
    m_title = std::make_shared<Label>();
    m_title->SetFontSize(12.5f);
    m_title->SetBold(true);
    m_text = std::make_shared<TextBlock>();
    m_text->SetFontSize(11.5f);
    m_approve = std::make_shared<Button>("Approve");
    m_approve->SetVariant(ButtonVariant::Primary);
    m_deny = std::make_shared<Button>("Deny");
    m_deny->SetVariant(ButtonVariant::Secondary);
    m_approve->Clicked.Add([this] { Decide(true); });
    m_deny->Clicked.Add([this] { Decide(false); });
    for (const std::shared_ptr<UiElement>& child :
         std::initializer_list<std::shared_ptr<UiElement>>{m_icon, m_title, m_text, m_approve, m_deny})
        Children().Add(child);
}

// The card holds one question at a time: a second call replaces the first, whose approval is
// neither approved nor denied here.
void WorkflowApprovalCard::Ask(std::string title, std::shared_ptr<Chat::ChatApproval> approval, std::string text) {
    m_pending = std::move(approval);
    m_title->SetText(std::move(title));
    m_text->SetText(std::move(text));
    Layout();
}

void WorkflowApprovalCard::Clear() {
    m_pending.reset();
    m_title->SetText({});
    m_text->SetText({});
    Layout();
}

void WorkflowApprovalCard::Decide(bool approved) {
    if (!m_pending) return;
    // This reference of its own keeps the approval alive through the call below, even if answering
    // it leads back into Clear or Ask.
    const auto approval = m_pending;
    // A question settled elsewhere meanwhile (the run was stopped) is only let go.
    if (!approval->IsAnswered()) {
        if (approved)
            approval->Approve();
        else
            approval->Deny();
    }
    // Clearing comes before the event, so that a listener which asks the next question at once
    // does not have it wiped.
    Clear();
    Decided.Raise(approved);
}

void WorkflowApprovalCard::Layout() {
    const auto& b = Bounds();
    if (!m_pending) {
        for (const auto& child : Children()) child->Place({});
        return;
    }
    // The rows add up to a fixed height: 12 of inset, buttons starting 64 further down, 28 of
    // button and 12 of inset make 116.
    const float x = b.Left + Inset, y = b.Top + Inset;
    const float w = std::max(0.0f, b.Width() - 2 * Inset);
    m_icon->Place(Gfx::Rect::FromXYWH(x, y + 1, 14, 14));
    m_title->Place(Gfx::Rect::FromXYWH(x + 20, y, std::max(0.0f, w - 20), 18));
    m_text->Place(Gfx::Rect::FromXYWH(x, y + 24, w, 34));
    m_approve->Place(Gfx::Rect::FromXYWH(x, y + 64, 84, 28));
    m_deny->Place(Gfx::Rect::FromXYWH(x + 92, y + 64, 66, 28));
    Panel::Layout();
}

void WorkflowApprovalCard::OnDraw(Gfx::Canvas& canvas) {
    canvas.DrawRoundRect(Bounds(), CardRadius, CardRadius, Gfx::Paint(Theme().Colors.Surface));
    if (m_pending)
        canvas.DrawRoundRect(Bounds(), CardRadius, CardRadius, Gfx::Paint::MakeStroke(Theme().Colors.StatusNew, 1));
}

void MonoLine::OnDraw(Gfx::Canvas& canvas) {
    if (m_text.empty()) return;
    const auto& b = Bounds();
    const auto font = Theme().Typography.MonoFont(m_fontSize);
    const auto metrics = font.Metrics();
    // Ascent is negative, measured upwards from the baseline. With a height of 20, an ascent of
    // -10 and a descent of 3, the text is 13 tall, 3.5 is left above it and the baseline lies at
    // 13.5.
    const float baseline = b.Top + (b.Height() - (metrics.Descent - metrics.Ascent)) / 2 - metrics.Ascent;
    // A line longer than its room (a deep file path in a narrow pane) ends in an ellipsis at its edge.
    const auto shown = font.MeasureText(m_text) <= b.Width() ? std::optional<std::string>(m_text)
                                                             : TextElide::Fit(m_text, font, b.Width());
    if (!shown) return;
    canvas.DrawSimpleText(*shown, b.Left, baseline, font, Gfx::Paint(m_color.value_or(Theme().Colors.Text)));
}

} // namespace Vantrel::Workflows::Ui
