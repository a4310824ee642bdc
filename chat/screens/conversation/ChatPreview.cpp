/*
 * Shows a fixed sample conversation, with a user bubble, a Markdown reply and a tool line, so that
 * density and font scale can be seen at work. SetDensity and SetFontScale push their values into
 * the child elements and then call Relayout. Layout stacks the three parts from top to bottom,
 * each placed from the measured bottom of the one before.
 */
#include "Chat/Workspace/Presentation/ChatPreview.h"

#include "Gfx/Canvas.h"
#include "Toolkit/Core/Theme.h"

#include <algorithm>
#include <cmath>

namespace Vantrel::Chat::Presentation {

const std::string& ChatPreview::SampleReply() {
    static const std::string reply = "Two ways, depending on where you are:\n"
                                     "\n"
                                     "1. On the canvas \u2014 click below the last row strip.\n"
                                     "2. In the inspector \u2014 Add row on the track card.\n"
                                     "\n"
                                     "Both call [InsertRow](vantrel://insert-row), which also repairs:\n"
                                     "\n"
                                     "- child GridRow references\n"
                                     "- row spans crossing the insert point";
    return reply;
}

ChatPreview::ChatPreview() : m_density(ChatDensity::Comfortable()) {
    m_bubble = std::make_shared<Panel>();
    m_bubble->SetCornerRadius(10);
    m_user = std::make_shared<TextBlock>(std::string(UserText));
    m_user->SetFontSize(13);
    m_bubble->Children().Add(m_user);
    m_reply = std::make_shared<MarkdownView>();
    m_reply->SetFontSize(13);
    m_reply->SetMarkdown(SampleReply());
    m_tool = std::make_shared<TextBlock>(std::string(ToolText));
    m_tool->SetFontSize(11);
    Children().Add(m_bubble);
    Children().Add(m_reply);
    Children().Add(m_tool);
    // Comes last because SetDensity works on m_reply, which must exist by then; this gives the
    // reply the spacings of the default density.
    SetDensity(m_density);
}

void ChatPreview::SetDensity(const ChatDensity& value) {
    m_density = value;
    auto apply = [](float current, float wanted, auto set) {
        // Differences below 0.01 are skipped, so setting the same density again does not touch the
        // Markdown view's spacings.
        if (std::fabs(current - wanted) >= 0.01f) set(wanted);
    };
    apply(m_reply->LineHeight(), value.LineHeight, [&](float v) { m_reply->SetLineHeight(v); });
    apply(m_reply->ParagraphSpacing(), value.ParagraphSpacing, [&](float v) { m_reply->SetParagraphSpacing(v); });
    apply(m_reply->ListItemSpacing(), value.ListItemSpacing, [&](float v) { m_reply->SetListItemSpacing(v); });
    Relayout();
}

// Sizes are computed from the fixed bases 13 and 11, not from the current sizes, so repeated calls
// do not add up. A value of 1.2 gives 15.6 and 13.2.
void ChatPreview::SetFontScale(float value) {
    m_fontScale = value;
    m_user->SetFontSize(13 * value);
    m_reply->SetFontSize(13 * value);
    m_tool->SetFontSize(11 * value);
    Relayout();
}

float ChatPreview::ContentHeightForTest() const {
    // Reads placed bounds, so it is meaningful only after Layout has run.
    return m_tool->Bounds().Bottom - Bounds().Top + 14;
}

void ChatPreview::Relayout() {
    // Until the preview has a width there is nothing to wrap text to; the setters then just store
    // their values.
    if (Bounds().Width() > 0) Layout();
}

void ChatPreview::Layout() {
    const auto b = Bounds();
    const float available = std::max(0.0f, b.Width() - 32);
    const float spacing = m_density.MessageSpacing;
    const auto font = Theme().Typography.Font(m_user->FontSize());
    // The bubble hugs its text with 14 of padding on each side, up to the available width. With
    // 300 available, text 200 wide gives a bubble of 228, while text 400 wide gives 300 and wraps
    // at 272.
    const float bubbleWidth = std::min(available, font.MeasureText(m_user->Text()) + 28);
    const float textWidth = std::max(0.0f, bubbleWidth - 28);

    const float left = b.Left + 16;
    const float bubbleTop = b.Top + 16;
    // A zero-height pass at the final width makes the text report its wrapped height; the bubble
    // needs that height before it can be placed.
    m_user->Place(Gfx::Rect::FromXYWH(left + 14, bubbleTop + 10, textWidth, 0));
    m_user->Layout();
    const float textHeight = std::max(1.4f * m_user->FontSize(), m_user->Bounds().Height());
    m_user->Place(Gfx::Rect::FromXYWH(left + 14, bubbleTop + 10, textWidth, textHeight));
    m_bubble->Place(Gfx::Rect::FromXYWH(left, bubbleTop, bubbleWidth, textHeight + 20));

    const float replyTop = m_bubble->Bounds().Bottom + spacing;
    m_reply->Place(Gfx::Rect::FromXYWH(left, replyTop, available, 0));
    m_reply->Layout();
    // The reply's height comes from its SizeRequest after layout, unlike the two text blocks,
    // which are read from their bounds.
    const float replyHeight = std::max(20.0f, m_reply->SizeRequest().Height);
    m_reply->Place(Gfx::Rect::FromXYWH(left, replyTop, available, replyHeight));

    const float toolTop = m_reply->Bounds().Bottom + spacing;
    m_tool->Place(Gfx::Rect::FromXYWH(left, toolTop, available, 0));
    m_tool->Layout();
    m_tool->Place(Gfx::Rect::FromXYWH(left, toolTop, available, std::max(14.0f, m_tool->Bounds().Height())));

    m_bubble->SetBackground(Theme().Colors.Accent.WithAlpha(36));
    m_user->SetColor(Theme().Colors.Text);
    m_tool->SetColor(Theme().Colors.TextMuted);
    // Repeats the layout of the text parts now that their final rectangles and colours are set.
    m_user->Layout();
    m_reply->Layout();
    m_tool->Layout();
}

void ChatPreview::OnDraw(Gfx::Canvas& canvas) {
    canvas.DrawRect(Bounds(), Gfx::Paint(Theme().Colors.AppBackground, false));
}

} // namespace Vantrel::Chat::Presentation
