#pragma once

// One conversation pane: the transcript of a conversation, the reply in flight and the find bar over
// it. Send builds the request and runs the host's streamer on a pool thread; the worker appends each
// delta to the pane's stream buffers under their lock and only sets a flag, and the frame thread takes
// the new text and events over once per frame and hands them to the streaming row. Tool calls that ask
// first are settled by the approval policy on what the tool declares, or wait for the user's click on
// their card; a question still waiting when its turn ends or is stopped is denied. A reply ends
// completed, stopped or failed (with Retry); without a streamer the pane answers with its fixed
// no-model reply. The pane stores nothing: the host saves the conversation on MessageCompleted.

#include "Chat/Application/ChatStreamer.h"
#include "Chat/ChatApproval.h"
#include "Chat/ChatDelta.h"
#include "Chat/ChatDensity.h"
#include "Chat/ChatMessage.h"
#include "Chat/Screens/BubbleRow.h"
#include "Chat/Screens/FindBar.h"
#include "Chat/Screens/Lightbox.h"
#include "Chat/Screens/TranscriptList.h"

#include "Toolkit/Controls/ScrollView.h"
#include "Toolkit/Core/Panel.h"

#include "vt/cancellation.h"
#include "vt/clock.h"
#include "vt/event.h"
#include "vt/task.h"

#include <atomic>
#include <cstdint>
#include <exception>
#include <memory>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

namespace Vantrel::Chat::Presentation {

class ChatPanel : public Panel {
public:
    static constexpr std::string_view NoModelReply = "*No model connected \u2014 wire `Streamer` to talk to a server.*";

    // A scroll view that tells the pane when the user moves it.
    class TranscriptScroll : public ScrollView {
    public:
        std::function<void()> UserScrolled;

    protected:
        void OnUserScroll() override {
            if (UserScrolled) UserScrolled();
        }
    };

    ChatPanel();
    ~ChatPanel() override;

    // --- hooks and settings the host sets ---------------------------------------------------------
    const Application::ChatStreamer& Streamer() const { return m_streamer; }
    void SetStreamer(Application::ChatStreamer value) { m_streamer = std::move(value); }
    const std::string& Model() const { return m_model; }
    void SetModel(std::string value) { m_model = std::move(value); }
    const std::string& SystemPrompt() const { return m_systemPrompt; }
    void SetSystemPrompt(std::string value) { m_systemPrompt = std::move(value); }
    ChatInteractionMode Mode() const { return m_mode; }
    void SetMode(ChatInteractionMode value) { m_mode = value; }
    bool AutoApproveReadOnly() const { return m_autoApproveReadOnly; }
    void SetAutoApproveReadOnly(bool value) { m_autoApproveReadOnly = value; }
    bool RememberApprovals() const { return m_rememberApprovals; }
    void SetRememberApprovals(bool value) { m_rememberApprovals = value; }
    const std::vector<ChatCommand>& Commands() const { return m_commands; }
    void SetCommands(std::vector<ChatCommand> value) { m_commands = std::move(value); }
    bool ExpandActivityWhileRunning() const { return m_expandActivity; }
    void SetExpandActivityWhileRunning(bool value) { m_expandActivity = value; }
    // The clock of the reply timer and the activity blocks; the system clock by default.
    const std::shared_ptr<const vt::TimeProvider>& TimeSource() const { return m_time; }
    void SetTimeSource(std::shared_ptr<const vt::TimeProvider> value);

    // --- events (frame thread) --------------------------------------------------------------------
    // A background operation started (a reply streaming), so the host can track its task.
    vt::Event<vt::Task<>> Working;
    // A streamed reply ended, in any way, after its message joined the transcript.
    vt::Event<ChatMessage> MessageCompleted;
    vt::Event<std::string> LinkActivated;

    // --- the conversation -------------------------------------------------------------------------
    const std::vector<ChatMessage>& Messages() const { return m_messages; }
    // Replaces the conversation; ignored while a reply streams.
    void LoadTranscript(const std::vector<ChatMessage>& messages);
    // Sends one user message with the pending attachments; ignored while a reply streams.
    void Send(const std::string& text);
    // Resends the last user message after a failed or unwanted reply.
    void Retry();
    // Runs Retry at the next frame (from a row's own button).
    void PostRetry() { m_retryPosted = true; }
    // Stops the reply in flight; its waiting questions are denied.
    void Stop();
    bool IsStreaming() const { return m_cancel != nullptr; }
    vt::TimeSpan ReplyElapsed() const;
    vt::TimeSpan LastReplyElapsed() const { return vt::TimeSpan(m_lastReplyTicks); }
    int32_t LastReplyCharacters() const { return m_lastReplyCharacters; }

    const std::vector<ChatImage>& PendingImages() const { return m_pendingImages; }
    void AddPendingImage(ChatImage image) { m_pendingImages.push_back(std::move(image)); }
    const std::vector<std::pair<std::string, std::string>>& PendingDocuments() const { return m_pendingDocuments; }
    void AddPendingDocument(std::string name, std::string text) {
        m_pendingDocuments.emplace_back(std::move(name), std::move(text));
    }

    // --- presentation -----------------------------------------------------------------------------
    const ChatDensity& Density() const { return m_density; }
    void SetDensity(const ChatDensity& value);
    float FontScale() const { return m_fontScale; }
    // Held between 0.8 and 1.6; a change below 0.001 is ignored.
    void SetFontScale(float value);
    bool ReduceMotion() const { return m_reduceMotion; }
    void SetReduceMotion(bool value);
    bool CodeWrap() const { return m_codeWrap; }
    void SetCodeWrap(bool value) { m_codeWrap = value; }
    bool StickToBottom() const { return m_stickToBottom; }
    void ShowInLightbox(std::shared_ptr<Gfx::Image> picture);

    // --- find -------------------------------------------------------------------------------------
    // Starts a search of the transcript off the frame thread; its matches show at the frame after it ends.
    void RunFind(const std::string& query);
    void StepFind(int32_t delta);
    void FocusMatch();
    // Blocks until the search started last has ended, then takes its matches over (tests, benchmarks).
    void WaitForFind();
    const std::vector<int32_t>& Matches() const { return m_matches; }
    int32_t MatchIndex() const { return m_matchIndex; }
    // Positions of the rows whose search text holds the query, ignoring case.
    static std::vector<int32_t> FindIn(const std::vector<std::shared_ptr<const std::string>>& texts,
                                       const std::string& query);

    // --- parts ------------------------------------------------------------------------------------
    const std::shared_ptr<TranscriptList>& Transcript() const { return m_transcript; }
    const std::shared_ptr<TranscriptScroll>& Scroll() const { return m_scroll; }
    const std::shared_ptr<FindBar>& Find() const { return m_findBar; }
    const std::shared_ptr<Lightbox>& LightboxView() const { return m_lightbox; }
    const std::shared_ptr<BubbleRow>& StreamingRow() const { return m_streamingRow; }
    // The worker handed something over that the next frame takes (benchmarks pace a stream with it).
    bool HasStreamNews() const { return m_buffers && m_buffers->dirty.load(); }

    void Update(float dt) override;
    void Layout() override;
    Gfx::Color ResolveBackground(const ColorTokens& colors) const override;

private:
    using PendingEvent = std::variant<ChatToolEvent, std::shared_ptr<ChatApproval>>;
    // What the worker of one reply writes and the frame thread reads, under the lock.
    struct StreamBuffers {
        std::mutex lock;
        std::string text;
        std::vector<PendingEvent> events;
        bool done = false;
        std::exception_ptr error;
        std::atomic<bool> dirty{false};
    };
    // The questions approved in this conversation, with their own lock.
    struct RememberedApprovals {
        std::mutex lock;
        std::set<std::string> questions;
    };

    static vt::Task<> StreamWorker(std::shared_ptr<StreamBuffers> buffers, Application::ChatStreamer streamer,
                                   ChatRequest request, vt::CancellationToken token);
    static vt::Task<> RememberWhenApproved(std::shared_ptr<RememberedApprovals> remembered,
                                           std::shared_ptr<ChatApproval> approval);
    void Flush();
    void Decide(const std::shared_ptr<ChatApproval>& approval);
    void EndReply(const std::exception_ptr& error);
    void AppendRow(ChatMessage message);
    void TakeFindResult();
    void ClearHighlights();
    std::shared_ptr<BubbleRow> MakeRow(const ChatMessage& message, bool streaming);

    Application::ChatStreamer m_streamer;
    std::string m_model;
    std::string m_systemPrompt;
    ChatInteractionMode m_mode = ChatInteractionMode::Manual;
    bool m_autoApproveReadOnly = true;
    bool m_rememberApprovals = false;
    std::vector<ChatCommand> m_commands;
    bool m_expandActivity = true;
    std::shared_ptr<const vt::TimeProvider> m_time;

    std::vector<ChatMessage> m_messages;
    std::vector<ChatImage> m_pendingImages;
    std::vector<std::pair<std::string, std::string>> m_pendingDocuments;
    std::shared_ptr<BubbleRow> m_streamingRow;
    std::shared_ptr<vt::CancellationTokenSource> m_cancel;
    std::shared_ptr<StreamBuffers> m_buffers;
    // The reply text taken over so far (grows by each frame's new suffix) and the events taken.
    std::string m_replyText;
    std::vector<PendingEvent> m_taken;
    int32_t m_applied = 0;
    std::shared_ptr<RememberedApprovals> m_remembered;
    std::vector<vt::Task<>> m_remembering;
    bool m_stickToBottom = true;
    std::optional<int64_t> m_replyStarted;
    int64_t m_lastReplyTicks = 0;
    int32_t m_lastReplyCharacters = 0;
    bool m_codeWrap = false;
    bool m_retryPosted = false;

    ChatDensity m_density;
    float m_fontScale = 1;
    bool m_reduceMotion = false;

    std::shared_ptr<TranscriptScroll> m_scroll;
    std::shared_ptr<TranscriptList> m_transcript;
    std::shared_ptr<FindBar> m_findBar;
    std::shared_ptr<Lightbox> m_lightbox;

    std::vector<int32_t> m_matches;
    int32_t m_matchIndex = -1;
    std::optional<vt::Task<std::vector<int32_t>>> m_findTask;
};

} // namespace Vantrel::Chat::Presentation
