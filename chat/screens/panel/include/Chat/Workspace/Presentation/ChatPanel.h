#pragma once

// One conversation pane: the transcript of a conversation, the reply in flight and the find bar over
// it. Send builds the request and runs the host's streamer on a pool thread; the worker appends each
// delta to the pane's stream buffers under their lock and only sets a flag, and the frame thread takes
// the new text and events over once per frame and hands them to the streaming row. Tool calls that ask
// first are settled by the approval policy on what the tool declares, or wait for the user's click on
// their card; a question still waiting when its turn ends or is stopped is denied. A reply ends
// completed, stopped or failed (with Retry); without a streamer the pane answers with its fixed
// no-model reply. The pane stores nothing: the host saves the conversation on MessageCompleted.

#include "Chat/Runtime/Application/ChatStreamer.h"
#include "Chat/Data/ChatApproval.h"
#include "Chat/Data/ChatDelta.h"
#include "Chat/Data/ChatDensity.h"
#include "Chat/Data/ChatMessage.h"
#include "Chat/Workspace/Presentation/BubbleRow.h"
#include "Chat/Workspace/Presentation/ComposerDrawers.h"
#include "Chat/Workspace/Presentation/FileStagedPromptStore.h"
#include "Chat/Workspace/Presentation/FindBar.h"
#include "Chat/Workspace/Presentation/HoldButton.h"
#include "Chat/Workspace/Presentation/Lightbox.h"
#include "Chat/Workspace/Presentation/TranscriptList.h"

#include "Toolkit/Controls/Button.h"
#include "Toolkit/Controls/ComboBox.h"
#include "Toolkit/Controls/HyperlinkButton.h"
#include "Toolkit/Controls/ScrollView.h"
#include "Toolkit/Controls/TextArea.h"
#include "Toolkit/Core/Panel.h"
#include "Toolkit/Core/TextBlock.h"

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

// What dictation reports back to the surface it was started from.
class IDictationSurface {
public:
    virtual ~IDictationSurface() = default;
    virtual void ShowDictationNotice(const std::string& text) = 0;
    virtual void AcceptDictation(const std::string& text, bool sendNow) = 0;
};

// The model server as the pane last saw it.
enum class ServerState : int32_t { Unknown = 0, Offline = 1, Starting = 2, Online = 3 };

class ChatPanel : public Panel, public IDictationSurface {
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

    // Lists the names of the models the server offers.
    using ModelSourceFunction = std::function<vt::Task<std::vector<std::string>>(vt::CancellationToken)>;
    // Starts the local model server for a model, reporting its output lines; ends with its exit code.
    using ServerActionFunction =
        std::function<vt::Task<int32_t>(std::string, std::function<void(std::string)>, vt::CancellationToken)>;
    using LinkedFoldersFunction = std::function<std::vector<std::pair<std::string, bool>>()>;

    static constexpr std::string_view DefaultPlaceholder = "Ask anything\u2026";
    static constexpr std::string_view EmptyHint =
        "Ask anything \u2014 replies render as markdown. Attach an image to ask about it.";
    static constexpr std::string_view NoModelsText = "No model source connected \u2014 no models to pick.";
    static constexpr float StripHeight = 40;
    static constexpr float SideInset = 22;
    static constexpr float RowPadding = 24;
    static constexpr float FadeHeight = 24;
    static constexpr float ComposerReserve = 134;
    // The composer's height with one row of text.
    static constexpr float ComposerHeight = 50;
    static constexpr int32_t ComposerMaxRows = 5;
    static constexpr float MinimumColumn = 280;
    static constexpr int32_t LogLines = 6;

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
    // Which of the slash-command catalogue's commands the drawer lists (a null list: the catalogue's
    // defaults); the others are offered only when typed in full. Commands outside the catalogue are
    // always listed.
    const std::optional<std::vector<std::string>>& VisibleCommands() const { return m_visibleCommands; }
    void SetVisibleCommands(const vt::ReadOnlyList<std::string>& names) {
        m_visibleCommands = names.IsNull() ? std::nullopt : std::optional<std::vector<std::string>>(names.Vector());
    }
    bool ExpandActivityWhileRunning() const { return m_expandActivity; }
    void SetExpandActivityWhileRunning(bool value) { m_expandActivity = value; }
    // The clock of the reply timer and the activity blocks; the system clock by default.
    const std::shared_ptr<const vt::TimeProvider>& TimeSource() const { return m_time; }
    void SetTimeSource(std::shared_ptr<const vt::TimeProvider> value);

    const ModelSourceFunction& ModelSource() const { return m_modelSource; }
    void SetModelSource(ModelSourceFunction value) { m_modelSource = std::move(value); }
    const ServerActionFunction& ServerAction() const { return m_serverAction; }
    void SetServerAction(ServerActionFunction value) { m_serverAction = std::move(value); }
    const std::string& ServerLabel() const { return m_serverLabel; }
    void SetServerLabel(std::string value) { m_serverLabel = std::move(value); }
    const std::optional<float>& ReadingWidth() const { return m_readingWidth; }
    void SetReadingWidth(std::optional<float> value) { m_readingWidth = value; }
    const std::string& Placeholder() const { return m_placeholder; }
    void SetPlaceholder(std::string value) { m_placeholder = std::move(value); }
    bool AcceptsImages() const { return m_acceptsImages; }
    void SetAcceptsImages(bool value) { m_acceptsImages = value; }
    const std::string& AttachRefusal() const { return m_attachRefusal; }
    void SetAttachRefusal(std::string value) { m_attachRefusal = std::move(value); }
    bool HasSavedChat() const { return m_hasSavedChat; }
    void SetHasSavedChat(bool value) { m_hasSavedChat = value; }
    bool ShowDictateButton() const { return m_showDictateButton; }
    void SetShowDictateButton(bool value) { m_showDictateButton = value; }
    const LinkedFoldersFunction& LinkedFolders() const { return m_linkedFolders; }
    void SetLinkedFolders(LinkedFoldersFunction value) { m_linkedFolders = std::move(value); }

    // --- events (frame thread) --------------------------------------------------------------------
    // A background operation started (a reply streaming), so the host can track its task.
    vt::Event<vt::Task<>> Working;
    // A streamed reply ended, in any way, after its message joined the transcript.
    vt::Event<ChatMessage> MessageCompleted;
    // The user's message joined the transcript (without a streamer, after the answer saying so), so
    // the host can keep what was typed before any reply ends.
    vt::Event<ChatMessage> MessageSent;
    vt::Event<std::string> LinkActivated;
    vt::Event<> SettingsRequested;
    vt::Event<> DictationPressed;
    vt::Event<> DictationReleased;
    vt::Event<std::string> UnlinkFolderRequested;

    // --- the composer -----------------------------------------------------------------------------
    // Sends the composer's text and empties it; an empty composer sends nothing.
    void SendFromComposer();
    // Manual, then Auto, then Plan, then Manual again.
    void CycleMode();
    void StageDraft();
    void RestoreStaged(int32_t index);
    void RemoveStaged(int32_t index);
    // Opens the staged drawer when there is something staged (the status line's staged link).
    void OpenStaged();
    // Replaces the staged list with what the store holds; none keeps staging in memory.
    void SetStagedPrompts(std::shared_ptr<IStagedPromptStore> store);
    const std::vector<std::string>& Staged() const { return m_staged; }
    // Why the staged prompts could not be loaded; shown in the empty composer until the next edit.
    const std::string& StagedProblem() const { return m_stagedProblem; }
    std::vector<DrawerItem> MatchingCommands(const std::string& text);
    void ShowModelsCommand();
    void AttachFromDialog();
    void LinkFolders();
    void SyncFolderBadges();
    int32_t DictationState() const { return m_dictationState; }
    void SetDictationState(int32_t value) { m_dictationState = value; }
    const std::optional<std::string>& DictationNotice() const { return m_dictationNotice; }
    void ShowDictationNotice(const std::string& text) override;
    void AcceptDictation(const std::string& text, bool sendNow) override;

    // --- the model strip and the status line ----------------------------------------------------
    void RefreshModels();
    void SyncModelPicker();
    vt::Task<> RunServerActionAsync(std::string model);
    ServerState CurrentServerState() const { return static_cast<ServerState>(m_handover->serverState.load()); }
    std::vector<std::string> ServerLog() const;
    std::string StatisticsText() const;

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

    // The attachments of the next message, each shown as a chip on the composer's strip until it is
    // sent or taken off. A file of the same name attached again replaces the first rather than going
    // twice.
    const std::vector<ChatImage>& PendingImages() const { return m_pendingImages; }
    // An image without a name (pasted, not picked) is never taken for another.
    void AddPendingImage(ChatImage image, std::string name = {});
    const std::vector<std::pair<std::string, std::string>>& PendingDocuments() const { return m_pendingDocuments; }
    void AddPendingDocument(std::string name, std::string text);
    // Takes the attachment of that name off the next message.
    void RemovePending(const std::string& name);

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
    const std::shared_ptr<TextArea>& Composer() const { return m_composer; }
    const std::shared_ptr<Button>& SendButton() const { return m_sendButton; }
    const std::shared_ptr<Button>& StageButton() const { return m_stageButton; }
    const std::shared_ptr<Button>& AddButton() const { return m_addButton; }
    const std::shared_ptr<Button>& LinkButton() const { return m_linkButton; }
    const std::shared_ptr<HoldButton>& DictateButton() const { return m_dictateButton; }
    const std::shared_ptr<StagedDrawer>& StagedView() const { return m_stagedDrawer; }
    const std::shared_ptr<CommandDrawer>& CommandView() const { return m_commandDrawer; }
    const std::shared_ptr<Panel>& FolderBadges() const { return m_badges; }
    const std::shared_ptr<ComboBox>& ModelPicker() const { return m_picker; }
    const std::shared_ptr<TextBlock>& NoModelsNote() const { return m_noModels; }
    const std::shared_ptr<Button>& StartButton() const { return m_startButton; }
    const std::shared_ptr<TextBlock>& LogText() const { return m_logText; }
    const std::shared_ptr<KeyLink>& StatusLink() const { return m_statusLink; }
    const std::shared_ptr<KeyLink>& StagedLink() const { return m_stagedLink; }
    const std::shared_ptr<KeyLink>& SettingsLink() const { return m_settingsLink; }
    const std::shared_ptr<KeyLink>& ModeLink() const { return m_modeLink; }
    const std::shared_ptr<KeyLink>& FindLink() const { return m_findLink; }
    const std::shared_ptr<TextBlock>& Statistics() const { return m_statistics; }
    const std::shared_ptr<TextBlock>& Hint() const { return m_hint; }
    Gfx::Point StatusDotCentre() const { return m_dotCentre; }
    float EffectiveColumnWidth(float available) const;
    bool RowsMisstacked() const;
    // The worker handed something over that the next frame takes (benchmarks pace a stream with it).
    bool HasStreamNews() const { return m_buffers && m_buffers->dirty.load(); }

    void Update(float dt) override;
    void Layout() override;
    void Draw(Gfx::Canvas& canvas) override;
    void OnDraw(Gfx::Canvas& canvas) override;
    Gfx::Color ResolveBackground(const ColorTokens& colors) const override;

private:
    // What the pool workers of the strip and of the models command hand to the frame thread; shared
    // with them, since a pane may close while one still runs.
    struct Handover {
        // A models listing for the drawer: the names, or a failure.
        struct DrawerModels {
            std::vector<std::string> Names;
            bool Failed = false;
        };
        // Each slot is replaced whole under the lock and taken whole by the frame thread.
        std::mutex slotLock;
        std::shared_ptr<std::vector<std::string>> models;
        std::shared_ptr<DrawerModels> drawerModels;
        template <class T> static void Put(Handover& h, std::shared_ptr<T> Handover::*slot, std::shared_ptr<T> value) {
            std::scoped_lock lock(h.slotLock);
            h.*slot = std::move(value);
        }
        template <class T> static std::shared_ptr<T> Take(Handover& h, std::shared_ptr<T> Handover::*slot) {
            std::scoped_lock lock(h.slotLock);
            return std::exchange(h.*slot, nullptr);
        }
        std::atomic<int32_t> serverState{0};
        std::atomic<bool> dirty{false};
        mutable std::mutex logLock;
        std::vector<std::string> log;
        bool logChanged = false;
    };
    using PendingEvent = std::variant<ChatToolEvent, std::shared_ptr<ChatApproval>>;
    // An event with the length the reply's text had when it arrived: the text before that length goes
    // above it in the row, the rest below, however the deltas fell into frames.
    struct QueuedEvent {
        size_t textAt = 0;
        PendingEvent event;
    };
    // What the worker of one reply writes and the frame thread reads, under the lock.
    struct StreamBuffers {
        std::mutex lock;
        std::string text;
        std::vector<QueuedEvent> events;
        bool done = false;
        std::exception_ptr error;
        std::atomic<bool> dirty{false};
    };
    // The questions approved in this conversation, with their own lock.
    // The keys of the calls the user approved: a tool with exactly these arguments, never a look-alike.
    struct RememberedApprovals {
        std::mutex lock;
        std::set<std::string> calls;
    };

    static vt::Task<> StreamWorker(std::shared_ptr<StreamBuffers> buffers, Application::ChatStreamer streamer,
                                   ChatRequest request, vt::CancellationToken token);
    static vt::Task<> RememberWhenApproved(std::shared_ptr<RememberedApprovals> remembered,
                                           std::shared_ptr<ChatApproval> approval);
    void Flush();
    void Decide(const std::shared_ptr<ChatApproval>& approval);
    void EndReply(const std::exception_ptr& error);
    void AppendRow(ChatMessage message);
    void ClearHighlights();
    std::shared_ptr<BubbleRow> MakeRow(const ChatMessage& message, bool streaming);
    void BuildComposer();
    void BuildStrip();
    bool ComposerKey(const KeyEvent& e);
    void ComposerTextChanged(const std::string& text);
    void SaveStaged();
    void FlushComposer();
    void FlushStrip();
    void RefreshComposerControls();
    void RefreshStatusTexts();
    void ChooseModel(const std::string& name);
    void LayoutStrip(const Gfx::Rect& b, float& logHeight);
    void LayoutComposerRow(const Gfx::Rect& b, float g, float columnLeft, float columnRight, float growth);
    // How much taller than ComposerHeight the composer is for its text: it holds each of its rows whole,
    // up to ComposerMaxRows; past that it scrolls a whole row at a time, so its top row is never cut.
    float ComposerGrowth();
    void LayoutStatusLine(float top, float columnLeft, float columnRight, float right);
    void PlaceOverlays(const Gfx::Rect& b, float g, float columnLeft);
    void PlaceHint(const Gfx::Rect& b, float y0, float m, float g);
    static void AppendLog(Handover& handover, std::string line);
    static vt::Task<> ListModels(std::shared_ptr<Handover> handover, ModelSourceFunction source, bool forDrawer);

    Application::ChatStreamer m_streamer;
    std::string m_model;
    std::string m_systemPrompt;
    ChatInteractionMode m_mode = ChatInteractionMode::Manual;
    bool m_autoApproveReadOnly = true;
    bool m_rememberApprovals = false;
    std::vector<ChatCommand> m_commands;
    std::optional<std::vector<std::string>> m_visibleCommands;
    bool m_expandActivity = true;
    std::shared_ptr<const vt::TimeProvider> m_time;

    std::vector<ChatMessage> m_messages;
    std::vector<ChatImage> m_pendingImages;
    std::vector<std::string> m_pendingImageNames;
    std::vector<std::pair<std::string, std::string>> m_pendingDocuments;
    std::shared_ptr<BubbleRow> m_streamingRow;
    std::shared_ptr<vt::CancellationTokenSource> m_cancel;
    std::shared_ptr<StreamBuffers> m_buffers;
    // The reply text taken over so far (grows by each frame's new suffix) and the events taken.
    std::string m_replyText;
    std::vector<QueuedEvent> m_taken;
    size_t m_applied = 0;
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

    // The composer.
    ModelSourceFunction m_modelSource;
    ServerActionFunction m_serverAction;
    std::string m_serverLabel;
    std::optional<float> m_readingWidth;
    std::string m_placeholder{DefaultPlaceholder};
    bool m_acceptsImages = true;
    std::string m_attachRefusal;
    bool m_hasSavedChat = false;
    bool m_showDictateButton = true;
    LinkedFoldersFunction m_linkedFolders;
    std::shared_ptr<TextArea> m_composer;
    float m_composerGrowth = 0;
    std::shared_ptr<Button> m_sendButton;
    std::shared_ptr<Button> m_stageButton;
    std::shared_ptr<Button> m_addButton;
    std::shared_ptr<Button> m_linkButton;
    std::shared_ptr<HoldButton> m_dictateButton;
    std::shared_ptr<StagedDrawer> m_stagedDrawer;
    std::shared_ptr<CommandDrawer> m_commandDrawer;
    std::shared_ptr<Panel> m_badges;
    std::string m_folderKey;
    std::vector<std::string> m_staged;
    std::shared_ptr<IStagedPromptStore> m_stagedStore;
    std::string m_stagedProblem;
    int32_t m_dictationState = 0;
    std::optional<std::string> m_dictationNotice;

    // The model strip and the status line.
    std::shared_ptr<ComboBox> m_picker;
    std::shared_ptr<TextBlock> m_noModels;
    std::shared_ptr<Button> m_startButton;
    std::shared_ptr<TextBlock> m_logText;
    std::shared_ptr<KeyLink> m_statusLink;
    std::shared_ptr<KeyLink> m_stagedLink;
    std::shared_ptr<KeyLink> m_settingsLink;
    std::shared_ptr<KeyLink> m_modeLink;
    std::shared_ptr<KeyLink> m_findLink;
    std::shared_ptr<TextBlock> m_statistics;
    std::shared_ptr<TextBlock> m_hint;
    std::shared_ptr<TranscriptFades> m_fades = std::make_shared<TranscriptFades>();
    std::shared_ptr<Handover> m_handover = std::make_shared<Handover>();
    std::vector<vt::Task<>> m_background;
    Gfx::Point m_dotCentre{0, 0};
    float m_gutter = 0;

    std::vector<int32_t> m_matches;
    int32_t m_matchIndex = -1;
};

} // namespace Vantrel::Chat::Presentation
