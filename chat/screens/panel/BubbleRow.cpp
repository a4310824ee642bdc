/*
 * Shows one message as a transcript row: fixed text with picture thumbnails for the user, a
 * vertical stack of segments for the assistant. While a reply streams, text goes into the current
 * markdown segment, and tool lines, tool pictures and approval cards are stacked after it, usually
 * followed by a fresh segment so that later text appears below them. From the third tool call on,
 * one activity block replaces the separate tool lines. A stream ends through CompleteStreaming or
 * ShowError, and Layout sizes the bubble and the row from the parts that exist at that moment.
 */
#include "Chat/Workspace/Presentation/BubbleRow.h"

#include "Chat/Workspace/Presentation/ApprovalView.h"
#include "Chat/Workspace/Presentation/ChatPanel.h"
#include "Chat/Workspace/Presentation/ChatToolLine.h"
#include "Chat/Workspace/Presentation/ElementPlacement.h"

#include "Gfx/Canvas.h"
#include "Gfx/Image.h"
#include "Toolkit/Core/Theme.h"

#include <algorithm>

namespace Vantrel::Chat::Presentation {

using namespace Placement;

namespace {

// Gives null for no bytes as well as for bytes that cannot be decoded, so callers have one case to
// test.
std::shared_ptr<Gfx::Image> Decoded(const vt::ReadOnlyList<uint8_t>& bytes) {
    if (bytes.empty()) return nullptr;
    const auto& data = bytes.Vector();
    try {
        return Gfx::Image::Decode(std::span<const uint8_t>(data.data(), data.size()));
    } catch (const std::exception&) {
        // A picture that does not decode shows as an empty frame (or not at all, for a tool's).
        return nullptr;
    }
}

} // namespace

// The panel is held as a plain pointer, which the event handlers copy, so it must outlive the row
// and its child elements.
BubbleRow::BubbleRow(ChatPanel& pane, ChatMessage message, bool streaming)
    : m_pane(&pane), m_message(std::move(message)), m_isUser(m_message.Role == ChatRole::User),
      m_streaming(streaming), m_density(pane.Density()) {
    m_bubble = std::make_shared<Panel>();
    m_bubble->SetCornerRadius(10);
    Children().Add(m_bubble);
    if (m_isUser) {
        m_userText = std::make_shared<TextBlock>(m_message.Text);
        m_userText->SetFontSize(13 * pane.FontScale());
        m_userText->SetSelectable(true);
        m_bubble->Children().Add(m_userText);
        for (const auto& image : m_message.Images) {
            auto thumbnail = MakeThumbnail(Decoded(image.Data));
            m_thumbnails.push_back(thumbnail);
            Children().Add(thumbnail);
        }
        // A user row stops here with m_segments, m_current and m_progress still null, so code that
        // reaches for them must rule out a user row first.
        return;
    }
    m_segments = std::make_shared<StackPanel>();
    m_segments->SetOrientation(Orientation::Vertical);
    m_segments->SetSpacing(6);
    m_segments->SetStretchCross(true);
    m_segments->SetAutoSize(true);
    m_bubble->Children().Add(m_segments);
    // Even an empty message gets a segment, because ApplyText writes to m_current without testing
    // it.
    NewSegment(m_message.Text);
    if (streaming) {
        m_progress = std::make_shared<ProgressRing>();
        m_progress->SetIsIndeterminate(true);
        m_bubble->Children().Add(m_progress);
        m_showingProgress = true;
    }
}

std::shared_ptr<Thumbnail> BubbleRow::MakeThumbnail(std::shared_ptr<Gfx::Image> picture) {
    auto thumbnail = std::make_shared<Thumbnail>(std::move(picture));
    ChatPanel* pane = m_pane;
    thumbnail->Opened.Add([pane](const std::shared_ptr<Gfx::Image>& image) { pane->ShowInLightbox(image); });
    return thumbnail;
}

void BubbleRow::ApplySpacings(MarkdownView& view) const {
    view.SetLineHeight(m_density.LineHeight);
    view.SetParagraphSpacing(m_density.ParagraphSpacing);
    view.SetListItemSpacing(m_density.ListItemSpacing);
    view.SetHeadingSpacingAbove(m_density.HeadingSpacingAbove());
    view.SetHeadingSpacingBelow(m_density.HeadingSpacingBelow());
    view.SetCodeBlockSpacing(m_density.CodeBlockSpacing());
}

// Opens a new markdown view and makes it the target of later text. m_segmentText restarts with it,
// since it mirrors the current view only; earlier views keep the text they were given.
void BubbleRow::NewSegment(std::string text) {
    m_segmentText = std::move(text);
    auto view = std::make_shared<MarkdownView>();
    view->SetSelectable(true);
    ApplySpacings(*view);
    // These are the panel's settings at this moment. Later changes reach the view through
    // ApplyDensity and ApplyFontScale.
    view->SetFontSize(13 * m_pane->FontScale());
    view->SetCodeWrapDefault(m_pane->CodeWrap());
    view->SetMarkdown(m_segmentText);
    ChatPanel* pane = m_pane;
    view->LinkActivated.Add([pane](const std::string& target) { pane->LinkActivated.Raise(target); });
    // A wrap choice made in one code block goes up to the panel, where segments created later read
    // it as their default.
    view->CodeWrapChanged.Add([pane](bool wrap) { pane->SetCodeWrap(wrap); });
    m_segments->Children().Add(view);
    m_current = std::move(view);
}

void BubbleRow::HideProgress() {
    // Only the flag changes here; the ring itself is hidden by the next Layout.
    m_showingProgress = false;
}

void BubbleRow::ApplyText(std::string_view suffix) {
    // An empty suffix returns before HideProgress, so the ring keeps turning until there is
    // something to read.
    if (m_isUser || suffix.empty()) return;
    m_segmentText.append(suffix);
    // A suffix can close a fence or an emphasis that began earlier, so the view is given the whole
    // segment again and not just the new part.
    m_current->SetMarkdown(m_segmentText);
    HideProgress();
}

// Records the event in m_calls and mirrors the list into the activity block. The block is created
// at the first tool event but joins the stack only in Fold, so for one or two calls it gathers its
// state unseen.
void BubbleRow::TrackActivity(const ChatToolEvent& event) {
    if (m_isUser) return;
    HideProgress();
    if (!m_activity) {
        m_activity = std::make_shared<ChatActivityBlock>();
        // A reply's tools are counted as tool uses; the block does not count tasks here.
        m_activity->SetShowTaskCount(false);
        m_activity->SetTime(m_pane->TimeSource());
        m_activity->SetExpandWhileRunning(m_pane->ExpandActivityWhileRunning());
        m_activity->SetReduceMotion(m_pane->ReduceMotion());
        // The block owns this handler; a strong pointer in it would make the block keep itself
        // alive.
        std::weak_ptr<ChatActivityBlock> weak = m_activity;
        m_activity->ToggleRequested.Add([weak] {
            if (auto block = weak.lock()) block->SetExpanded(!block->Expanded());
        });
        m_activity->BeginRun("Using tools");
    }
    const bool failed = event.Phase == ChatToolPhase::Failed;
    if (event.Phase == ChatToolPhase::Started) {
        m_calls.push_back({event.Name, event.Detail.empty() ? event.Name : event.Name + " \u2014 " + event.Detail});
    } else {
        // A finish is matched by name alone, newest first. With two open calls of the same name,
        // the first finish closes the later call and the second finish the earlier one.
        auto open = std::find_if(m_calls.rbegin(), m_calls.rend(),
                                 [&](const TrackedCall& call) { return call.Name == event.Name && !call.Done; });
        if (open != m_calls.rend()) {
            open->Done = true;
            open->Failed = failed;
        } else {
            // A finish without an open start still counts as a call, so it is entered as already
            // done.
            m_calls.push_back({event.Name,
                               event.Detail.empty() ? event.Name : event.Name + " \u2014 " + event.Detail, true,
                               failed});
        }
    }
    SyncActivity();
    // The third recorded call folds the row. m_folded is not cleared again in these methods, so
    // this happens once per row.
    if (!m_folded && m_calls.size() > 2) Fold();
}

void BubbleRow::SyncActivity() {
    // The task list is rebuilt whole from m_calls each time, which keeps the block from drifting
    // away from it.
    std::vector<ChatActivityTask> tasks;
    tasks.reserve(m_calls.size());
    for (const auto& call : m_calls)
        tasks.push_back({.Name = call.Description, .ToolUses = 0, .Tokens = 0, .Done = call.Done, .Failed = call.Failed});
    m_activity->SetTasks(vt::ReadOnlyList<ChatActivityTask>(std::move(tasks)));
    m_activity->SetToolUses(static_cast<int32_t>(m_calls.size()));
}

void BubbleRow::Fold() {
    // Going backwards, a removal does not shift the indexes still to be visited, and the last
    // index stored is the smallest. With text, line, text, line, text, the lines at 3 and 1 go and
    // the block is inserted at 1, right after the first text.
    int32_t earliest = -1;
    for (int32_t i = m_segments->Children().Count() - 1; i >= 0; --i)
        if (dynamic_cast<ChatToolLine*>(m_segments->Children()[static_cast<size_t>(i)].get())) {
            m_segments->Children().RemoveAt(i);
            earliest = i;
        }
    if (earliest < 0)
        m_segments->Children().Add(m_activity);
    else
        m_segments->Children().Insert(earliest, m_activity);
    m_folded = true;
}

void BubbleRow::ApplyToolLine(const ChatToolEvent& event) {
    if (m_isUser || m_folded) return;
    if (event.Phase == ChatToolPhase::Started) {
        m_segments->Children().Add(std::make_shared<ChatToolLine>(event));
        // Text that follows a start belongs below its line. A finish that updates an existing line
        // opens no segment, so the text carries on where it was.
        NewSegment({});
        return;
    }
    const auto& children = m_segments->Children();
    // The same newest-first match by name as in TrackActivity keeps the lines and the recorded
    // calls in step.
    for (size_t i = children.size(); i-- > 0;)
        if (auto* line = dynamic_cast<ChatToolLine*>(children[i].get());
            line && line->ToolName() == event.Name && line->IsRunning()) {
            line->Update(event);
            return;
        }
    m_segments->Children().Add(std::make_shared<ChatToolLine>(event));
}

void BubbleRow::ShowToolImage(const ChatToolEvent& event) {
    if (m_isUser || event.ImagePng.empty()) return;
    auto picture = Decoded(event.ImagePng);
    if (!picture) return;
    auto thumbnail = MakeThumbnail(std::move(picture));
    // The height is fixed at 130 and the width follows the picture between 70 and 260: a 16:9
    // picture gets about 231, while a 3:1 picture would need 390 and gets 260.
    const float width = std::clamp(thumbnail->AspectRatio() * 130, 70.0f, 260.0f);
    thumbnail->SetBounds(Gfx::Rect::FromXYWH(0, 0, width, 130));
    thumbnail->SetHorizontalAlignment(Alignment::Start);
    m_segments->Children().Add(thumbnail);
    NewSegment({});
}

void BubbleRow::ApplyApproval(std::shared_ptr<ChatApproval> approval) {
    if (m_isUser || !approval) return;
    // A question counts as something to look at, so the ring goes even though the reply has not
    // ended.
    HideProgress();
    m_segments->Children().Add(std::make_shared<ApprovalView>(std::move(approval)));
    NewSegment({});
}

void BubbleRow::DenyUnanswered() {
    if (m_isUser) return;
    // Approvals are reached through their cards in the stack, so one is covered only after
    // ApplyApproval has added it.
    for (const auto& child : m_segments->Children())
        if (auto* view = dynamic_cast<ApprovalView*>(child.get())) view->Approval()->TryDeny();
}

void BubbleRow::EndActivity(bool stopped, bool failed) {
    // A run that has already ended is left alone, so its summary is not overwritten by a later
    // end.
    if (!m_activity || !m_activity->Running()) return;
    auto firstFailed =
        std::find_if(m_calls.begin(), m_calls.end(), [](const TrackedCall& call) { return call.Failed; });
    // One failed call marks the whole run as failed, even if the reply itself completed. The
    // earliest one names it: with read done, build failed and test failed, the summary is "build
    // failed".
    const std::string summary = firstFailed != m_calls.end() ? firstFailed->Name + " failed" : "Used tools";
    m_activity->EndRun(summary, failed || firstFailed != m_calls.end(), stopped);
}

void BubbleRow::CompleteStreaming(bool stopped) {
    HideProgress();
    m_streaming = false;
    EndActivity(stopped, false);
    // The second test keeps a repeated stop from adding another mark.
    if (stopped && !m_stoppedMark) {
        m_stoppedMark = std::make_shared<TextBlock>("\u25cf stopped");
        m_stoppedMark->SetFontSize(10.5f);
        m_bubble->Children().Add(m_stoppedMark);
    }
}

void BubbleRow::ShowError(const std::string& message, std::function<void()> retry) {
    HideProgress();
    m_streaming = false;
    EndActivity(false, true);
    // m_segmentText covers only the current segment and is empty right after a tool or a card, so
    // the other segments are asked too. The notice appears only when the reply has no text at all.
    if (m_segmentText.empty() && TextForTest().empty()) {
        m_segmentText = "**Something went wrong.**";
        m_current->SetMarkdown(m_segmentText);
    }
    m_errorText = std::make_shared<TextBlock>("\u00d7 " + message);
    m_errorText->SetFontSize(11);
    m_bubble->Children().Add(m_errorText);
    m_retry = std::move(retry);
    m_retryButton = std::make_shared<Button>("Retry");
    m_retryButton->SetVariant(ButtonVariant::Secondary);
    m_retryButton->SetFontSize(13);
    ChatPanel* pane = m_pane;
    // The click only posts the retry, which the panel runs from its Update. Run from here, it
    // would remove this row while its own button is still handling the click.
    m_retryButton->Clicked.Add([pane] { pane->PostRetry(); });
    m_bubble->Children().Add(m_retryButton);
}

void BubbleRow::ApplyDensity(const ChatDensity& density) {
    // Stored before the loop and for later use: segments opened after this call take their
    // spacings from m_density.
    m_density = density;
    if (m_isUser) return;
    for (const auto& child : m_segments->Children())
        if (auto* view = dynamic_cast<MarkdownView*>(child.get())) ApplySpacings(*view);
}

// The scale is not kept in the row. NewSegment asks the panel for it, so the panel must set its
// own value before calling this, as SetFontScale does.
void BubbleRow::ApplyFontScale(float scale) {
    if (m_isUser) {
        m_userText->SetFontSize(13 * scale);
        return;
    }
    for (const auto& child : m_segments->Children())
        if (auto* view = dynamic_cast<MarkdownView*>(child.get())) view->SetFontSize(13 * scale);
}

void BubbleRow::ApplyReduceMotion(bool reduce) {
    if (m_activity) m_activity->SetReduceMotion(reduce);
}

std::string BubbleRow::TextForTest() const {
    if (m_isUser) return m_userText->Text();
    std::string text;
    // The segments are joined without a separator, and tool lines, pictures and cards add nothing.
    for (const auto& child : m_segments->Children())
        if (auto* view = dynamic_cast<MarkdownView*>(child.get())) text += view->Markdown();
    return text;
}

// Places the parts from top to bottom while y moves down, then draws the bubble around them. The
// bubble comes last because its height is known only once the optional parts at the end have added
// theirs.
void BubbleRow::Layout() {
    const auto b = Bounds();
    const float inset = m_isUser ? 10.0f : 0.0f;
    const float bubbleWidth = 0.86f * b.Width();
    const float content = std::max(0.0f, bubbleWidth - 2 * inset);
    const float x = b.Left + inset;
    float y = b.Top + inset;
    const auto& colors = Theme().Colors;
    m_thumbnailsBottom = b.Top;
    if (m_isUser) {
        m_userText->SetColor(colors.Text);
        // The text is measured first and then placed again with a height of at least 10, so an
        // empty message does not collapse.
        const float height = std::max(10.0f, Flow(*m_userText, x, y, content, 0));
        m_userText->Place(Gfx::Rect::FromXYWH(x, y, content, height));
        y += height + 4;
        if (!m_thumbnails.empty()) {
            const size_t count = m_thumbnails.size();
            const float rowHeight = count == 1 ? 130.0f : count == 2 ? 110.0f : 92.0f;
            std::vector<float> widths;
            float total = 0;
            for (const auto& thumbnail : m_thumbnails) {
                // Past a very narrow row the minimum width wins.
                const float widest = std::max(70.0f, 0.6f * content);
                widths.push_back(std::clamp(rowHeight * thumbnail->AspectRatio(), 70.0f, widest));
                total += widths.back();
            }
            total += 8.0f * static_cast<float>(count - 1);
            // A row that is too wide shrinks widths, gaps and height by one factor, which fits it
            // exactly and keeps each picture's shape. Three pictures 150 wide need 466 with their
            // gaps; in a content width of 344 the factor is about 0.74 and the height drops from
            // 92 to about 68.
            const float scale = total > content && total > 0 ? content / total : 1.0f;
            float left = x;
            // A user bubble ends at y + inset, so the pictures start 6 below it.
            const float top = y + inset + 6;
            for (size_t i = 0; i < count; ++i) {
                Show(*m_thumbnails[i], Gfx::Rect::FromXYWH(left, top, scale * widths[i], scale * rowHeight));
                left += scale * widths[i] + 8 * scale;
            }
            m_thumbnailsBottom = top + scale * rowHeight;
        }
    } else {
        // The stack sizes its own height to its segments in one layout.
        Show(*m_segments, Gfx::Rect::FromXYWH(x, y, content, m_segments->Bounds().Height()));
        // The height passed in above is only the one from the last pass. It must be read again
        // after this call, or the bubble would lag one layout behind the text.
        m_segments->Layout();
        const float height = std::max(10.0f, m_segments->Bounds().Height());
        y += height + 4;
        if (m_progress) {
            if (m_showingProgress) {
                Show(*m_progress, Gfx::Rect::FromXYWH(x, y, 18, 18));
                y += 18 + 4;
            } else {
                Hide(*m_progress);
            }
        }
    }
    if (m_stoppedMark) {
        m_stoppedMark->SetColor(colors.TextDisabled);
        y += std::max(14.0f, Flow(*m_stoppedMark, x, y, content, 14)) + 2;
    }
    if (m_errorText) {
        m_errorText->SetColor(colors.StatusFail);
        y += std::max(14.0f, Flow(*m_errorText, x, y + 2, content, 14)) + 4;
    }
    if (m_retryButton) {
        Show(*m_retryButton, Gfx::Rect::FromXYWH(x, y + 4, 70, 26));
        m_retryButton->Layout();
        y += 4 + 26 + 4;
    }
    m_bubble->Place(Gfx::Rect::FromLTRB(b.Left, b.Top, b.Left + bubbleWidth, y + inset));
    m_bubble->SetIsArranged(true);
    m_bubble->SetBackground(m_isUser ? colors.Accent.WithAlpha(36) : Gfx::Color(0x00000000));
    for (const auto& thumbnail : m_thumbnails)
        thumbnail->Layout();
    // Thumbnails hang below the bubble, so the row ends at whichever reaches lower, and it is at
    // least 28 high.
    const float bottom = std::max(m_bubble->Bounds().Bottom, m_thumbnailsBottom);
    SelfSize(Gfx::Rect::FromLTRB(b.Left, b.Top, b.Right, b.Top + std::max(28.0f, bottom - b.Top)));
}

Gfx::Color BubbleRow::ResolveBackground(const ColorTokens&) const {
    return Gfx::Color(0x00000000);
}

void BubbleRow::OnDraw(Gfx::Canvas& canvas) {
    if (m_highlighted && Bounds().Width() > 0)
        canvas.DrawRoundRect(Bounds(), 8, 8, Gfx::Paint::MakeStroke(Theme().Colors.Accent, 1.5f));
}

} // namespace Vantrel::Chat::Presentation
