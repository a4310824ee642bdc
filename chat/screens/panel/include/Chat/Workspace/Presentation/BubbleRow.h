#pragma once

// One message of a transcript. A user message is a tinted bubble with its images under it; an
// assistant reply is a column of markdown segments interleaved with tool lines, the activity block of
// its tool calls, tool images and approval cards. A streaming row grows as the pane hands it text and
// events, and ends completed, stopped or failed with a Retry button.

#include "Chat/Data/ChatApproval.h"
#include "Chat/Data/ChatDensity.h"
#include "Chat/Data/ChatMessage.h"
#include "Chat/Workspace/Presentation/ChatActivityBlock.h"
#include "Chat/Workspace/Presentation/Thumbnail.h"

#include "Toolkit/Controls/Button.h"
#include "Toolkit/Controls/ProgressRing.h"
#include "Toolkit/Core/Panel.h"
#include "Toolkit/Core/StackPanel.h"
#include "Toolkit/Core/TextBlock.h"
#include "Toolkit/Views/MarkdownView.h"

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace Vantrel::Chat::Presentation {

class ChatPanel;

class BubbleRow : public Panel {
public:
    struct TrackedCall {
        std::string Name;
        std::string Description;
        bool Done = false;
        bool Failed = false;
    };

    BubbleRow(ChatPanel& pane, ChatMessage message, bool streaming);

    const ChatMessage& Message() const { return m_message; }
    bool IsUser() const { return m_isUser; }
    bool IsStreaming() const { return m_streaming; }

    // The pane's flush hands the reply over through these, in arrival order.
    void ApplyText(std::string_view suffix);
    void TrackActivity(const ChatToolEvent& event);
    void ApplyToolLine(const ChatToolEvent& event);
    void ShowToolImage(const ChatToolEvent& event);
    void ApplyApproval(std::shared_ptr<ChatApproval> approval);
    void CompleteStreaming(bool stopped);
    void ShowError(const std::string& message, std::function<void()> retry);
    // Denies every approval of this row that nobody has answered: the turn that asked has ended.
    void DenyUnanswered();

    void ApplyDensity(const ChatDensity& density);
    void ApplyFontScale(float scale);
    void ApplyReduceMotion(bool reduce);

    // What find searches: the user text, or the sources of all markdown segments.
    std::string TextForTest() const;
    bool Highlighted() const { return m_highlighted; }
    void SetHighlighted(bool value) { m_highlighted = value; }

    bool Folded() const { return m_folded; }
    bool ShowingProgress() const { return m_showingProgress; }
    const std::vector<TrackedCall>& TrackedCalls() const { return m_calls; }
    const std::shared_ptr<ChatActivityBlock>& Activity() const { return m_activity; }
    const std::shared_ptr<StackPanel>& Segments() const { return m_segments; }
    const std::shared_ptr<MarkdownView>& CurrentSegment() const { return m_current; }
    const std::shared_ptr<Panel>& Bubble() const { return m_bubble; }
    const std::shared_ptr<TextBlock>& UserText() const { return m_userText; }
    const std::vector<std::shared_ptr<Thumbnail>>& Thumbnails() const { return m_thumbnails; }
    const std::shared_ptr<TextBlock>& StoppedMark() const { return m_stoppedMark; }
    const std::shared_ptr<TextBlock>& ErrorText() const { return m_errorText; }
    const std::shared_ptr<Button>& RetryButton() const { return m_retryButton; }

    void Layout() override;
    void OnDraw(Gfx::Canvas& canvas) override;
    Gfx::Color ResolveBackground(const ColorTokens& colors) const override;

private:
    void NewSegment(std::string text);
    void EndActivity(bool stopped, bool failed);
    void SyncActivity();
    void Fold();
    void HideProgress();
    void ApplySpacings(MarkdownView& view) const;
    std::shared_ptr<Thumbnail> MakeThumbnail(std::shared_ptr<Gfx::Image> picture);

    ChatPanel* m_pane;
    ChatMessage m_message;
    bool m_isUser;
    bool m_streaming;
    ChatDensity m_density;
    std::shared_ptr<Panel> m_bubble;
    std::shared_ptr<TextBlock> m_userText;
    std::vector<std::shared_ptr<Thumbnail>> m_thumbnails;
    float m_thumbnailsBottom = 0;
    std::shared_ptr<StackPanel> m_segments;
    std::shared_ptr<MarkdownView> m_current;
    std::string m_segmentText;
    std::shared_ptr<ProgressRing> m_progress;
    bool m_showingProgress = false;
    std::vector<TrackedCall> m_calls;
    std::shared_ptr<ChatActivityBlock> m_activity;
    bool m_folded = false;
    std::shared_ptr<TextBlock> m_stoppedMark;
    std::shared_ptr<TextBlock> m_errorText;
    std::shared_ptr<Button> m_retryButton;
    std::function<void()> m_retry;
    bool m_highlighted = false;
};

} // namespace Vantrel::Chat::Presentation
