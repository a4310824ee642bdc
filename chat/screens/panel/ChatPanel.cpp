/*
 * Runs a conversation: it keeps the messages and their transcript rows, sends requests and shows
 * replies as they stream. Send starts StreamWorker, which writes only to a StreamBuffers guarded
 * by a lock. Update calls Flush, which takes over what is new and feeds it to the streaming row in
 * order, and once the worker is done EndReply turns the result into a stored message. Approvals
 * met on the way go through Decide, which may settle them before the user is asked. Find works on
 * the texts of the same transcript.
 */
#include "Chat/Workspace/Presentation/ChatPanel.h"

#include "Chat/Runtime/Agents/ApprovalPolicy.h"

#include "Toolkit/Core/Theme.h"

#include "vt/exception.h"
#include "vt/task_combinators.h"
#include "vt/text.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <initializer_list>
#include <limits>

namespace Vantrel::Chat::Presentation {

namespace {

// The error must not be null, since rethrowing a null exception_ptr is undefined; EndReply tests
// for that before it calls.
std::string MessageOf(const std::exception_ptr& error) {
    try {
        std::rethrow_exception(error);
    } catch (const vt::Exception& e) {
        return e.Message();
    } catch (const std::exception& e) {
        return e.what();
    } catch (...) {
        return "Unknown error.";
    }
}

bool IsAscii(std::string_view text) {
    // Where char is signed, bytes from 0x80 up are negative and would pass as ASCII without the
    // cast.
    return std::all_of(text.begin(), text.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; });
}

char Lower(char c) {
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

// An ASCII query in an ASCII text, ignoring case: the first letter is found with memchr in both cases.
bool ContainsAsciiIgnoreCase(std::string_view text, std::string_view lowered) {
    // The query must already be in lower case, because the comparison below folds only the letters
    // of the text.
    if (lowered.empty()) return true;
    if (text.size() < lowered.size()) return false;
    const char first = lowered[0];
    const char upper = first >= 'a' && first <= 'z' ? static_cast<char>(first - 'a' + 'A') : first;
    const char* data = text.data();
    // This is the last start at which the query still fits. For 10 characters and a query of 3 it
    // is 7, so the comparison reads no further than index 9.
    const size_t last = text.size() - lowered.size();
    size_t at = 0;
    while (at <= last) {
        const void* a = std::memchr(data + at, first, last - at + 1);
        const void* b = upper == first ? nullptr : std::memchr(data + at, upper, last - at + 1);
        // When both cases of the letter are found, the earlier hit is taken; the later one would
        // skip a possible match.
        const char* hit = static_cast<const char*>(!a ? b : !b ? a : std::min(a, b));
        if (!hit) return false;
        const size_t start = static_cast<size_t>(hit - data);
        size_t i = 1;
        while (i < lowered.size() && Lower(data[start + i]) == lowered[i])
            ++i;
        if (i == lowered.size()) return true;
        // The search resumes one past the failed start and not past the compared part, since
        // matches can overlap it: "aab" in "aaab" fails at 0 and is found at 1.
        at = start + 1;
    }
    return false;
}

} // namespace

ChatPanel::ChatPanel() : m_remembered(std::make_shared<RememberedApprovals>()), m_density(ChatDensity::Comfortable()) {
    // The process-wide clock is not the pane's to own.
    m_time = std::shared_ptr<const vt::TimeProvider>(std::shared_ptr<void>(), &vt::TimeProvider::System());
    m_scroll = std::make_shared<TranscriptScroll>();
    // Rows the transcript makes through this callback are finished messages. The one row that
    // streams is built by Send and handed over ready-made.
    m_transcript = std::make_shared<TranscriptList>(
        [this](const ChatMessage& message) { return MakeRow(message, false); });
    m_transcript->SetSpacing(m_density.MessageSpacing);
    m_transcript->SetViewport(m_scroll);
    m_scroll->SetContent(m_transcript);
    // Scrolling by hand lets go of the bottom; Send and LoadTranscript take hold of it again.
    m_scroll->UserScrolled = [this] { m_stickToBottom = false; };
    m_findBar = std::make_shared<FindBar>();
    m_findBar->QueryChanged.Add([this](const std::string& query) { RunFind(query); });
    m_findBar->Next.Add([this] { StepFind(+1); });
    m_findBar->Previous.Add([this] { StepFind(-1); });
    m_findBar->Closed.Add([this] { ClearHighlights(); });
    m_lightbox = std::make_shared<Lightbox>();
    BuildComposer();
    BuildStrip();
    // Tab follows this order: the strip, the transcript, the composer and its buttons, the status
    // line, then the overlays.
    for (const std::shared_ptr<UiElement>& child : std::initializer_list<std::shared_ptr<UiElement>>{
             m_picker, m_noModels, m_startButton, m_logText, m_scroll, m_fades, m_hint, m_stageButton, m_addButton,
             m_linkButton, m_dictateButton, m_badges, m_composer, m_sendButton, m_statusLink, m_stagedLink,
             m_settingsLink, m_modeLink, m_findLink, m_statistics, m_stagedDrawer, m_findBar, m_commandDrawer,
             m_lightbox})
        Children().Add(child);
}

ChatPanel::~ChatPanel() {
    // A reply still in flight has nobody to show it to.
    if (m_cancel) m_cancel->Cancel();
}

void ChatPanel::SetTimeSource(std::shared_ptr<const vt::TimeProvider> value) {
    // A null clock is ignored, so the one set in the constructor stays and m_time can be used
    // without a test.
    if (value) m_time = std::move(value);
}

std::shared_ptr<BubbleRow> ChatPanel::MakeRow(const ChatMessage& message, bool streaming) {
    return std::make_shared<BubbleRow>(*this, message, streaming);
}

void ChatPanel::AppendRow(ChatMessage message) {
    m_transcript->Append(std::move(message));
}

void ChatPanel::LoadTranscript(const std::vector<ChatMessage>& messages) {
    // EndReply writes its result to the last row, so the transcript must not be exchanged while a
    // reply is on its way.
    if (IsStreaming()) return;
    m_messages.clear();
    m_transcript->Clear();
    m_streamingRow.reset();
    {
        // Remembered approvals do not carry over to another conversation. The lock is needed
        // because RememberWhenApproved adds to the same set after waiting for an answer, possibly
        // on another thread.
        std::scoped_lock lock(m_remembered->lock);
        m_remembered->calls.clear();
    }
    m_codeWrap = false;
    m_messages.reserve(messages.size());
    for (const auto& message : messages) {
        m_messages.push_back(message);
        AppendRow(message);
    }
    // The matches are row indexes of the old transcript and would point at unrelated messages.
    m_matches.clear();
    m_matchIndex = -1;
    m_stickToBottom = true;
}

void ChatPanel::Send(const std::string& text) {
    if (IsStreaming() || text.empty()) return;
    vt::ReadOnlyList<ChatImage> images;
    if (!m_pendingImages.empty()) images = vt::ReadOnlyList<ChatImage>(std::move(m_pendingImages));
    // The standard promises no particular content for a vector that was moved from, so it is
    // emptied explicitly.
    m_pendingImages.clear();
    m_pendingImageNames.clear();
    std::string body = vt::text::Trim(text);
    // Documents become part of the message text, each as its name followed by a fenced block. They
    // are therefore stored with the message, and Retry sends them again without having to attach
    // them.
    for (const auto& [name, content] : m_pendingDocuments)
        body += "\n\n`" + name + "`:\n```\n" + content + "\n```";
    m_pendingDocuments.clear();
    ChatMessage user{.Role = ChatRole::User, .Text = std::move(body), .Images = std::move(images)};
    m_messages.push_back(user);
    AppendRow(user);
    // Without a streamer the fixed reply is stored as a finished message, and no worker, buffers
    // or cancellation source are set up.
    if (!m_streamer) {
        ChatMessage reply{.Role = ChatRole::Assistant, .Text = std::string(NoModelReply)};
        m_messages.push_back(reply);
        AppendRow(std::move(reply));
        m_stickToBottom = true;
        MessageSent.Raise(user);
        return;
    }
    MessageSent.Raise(user);
    std::vector<ChatMessage> sent;
    sent.reserve(m_messages.size() + 1);
    // The system prompt goes into the request only. Kept out of m_messages, it gets no row and is
    // added afresh, with its current text, at each send.
    if (!m_systemPrompt.empty()) sent.push_back({.Role = ChatRole::System, .Text = m_systemPrompt});
    sent.insert(sent.end(), m_messages.begin(), m_messages.end());
    ChatRequest request{
        .Model = m_model, .Messages = vt::ReadOnlyList<ChatMessage>(std::move(sent)), .Mode = m_mode};

    m_replyStarted = m_time->GetTimestamp();
    // The placeholder goes into the transcript but not into m_messages. Until EndReply stores the
    // reply, the transcript is one entry ahead of the list.
    ChatMessage placeholder{.Role = ChatRole::Assistant};
    m_streamingRow = MakeRow(placeholder, true);
    m_transcript->Append(placeholder, m_streamingRow);
    m_stickToBottom = true;
    // Buffers, taken text and applied count start over together. Flush compares their sizes, so
    // text left from the last reply would swallow the beginning of this one.
    m_buffers = std::make_shared<StreamBuffers>();
    m_replyText.clear();
    m_applied = 0;
    m_cancel = std::make_shared<vt::CancellationTokenSource>();
    // The worker gets shared copies of what it needs and no pointer to the panel, so it can still
    // finish after the panel is gone.
    auto buffers = m_buffers;
    auto streamer = m_streamer;
    auto token = m_cancel->Token();
    vt::Task<> worker = vt::Run([buffers, streamer, request = std::move(request), token]() mutable {
        return StreamWorker(buffers, streamer, std::move(request), token);
    });
    Working.Raise(worker);
}

vt::Task<> ChatPanel::StreamWorker(std::shared_ptr<StreamBuffers> buffers, Application::ChatStreamer streamer,
                                   ChatRequest request, vt::CancellationToken token) {
    std::exception_ptr error;
    try {
        auto stream = streamer(std::move(request), token);
        auto it = stream.GetAsyncEnumerator();
        while (co_await it.MoveNextAsync()) {
            const ChatDelta& delta = it.Current();
            {
                std::scoped_lock lock(buffers->lock);
                if (delta.TextDelta && !delta.TextDelta->empty()) buffers->text += *delta.TextDelta;
                // An event notes how much text came before it: after "Hello" it is placed at 5.
                // Text in the same delta was appended just above and so comes before the event.
                if (delta.Tool) buffers->events.push_back({buffers->text.size(), *delta.Tool});
                if (delta.Approval) buffers->events.push_back({buffers->text.size(), delta.Approval});
            }
            // Raised only after the data is in. Should Flush take the data before this line, the
            // flag merely costs one more pass that finds nothing new.
            buffers->dirty.store(true);
        }
    } catch (const vt::OperationCanceledException&) {
        // Whether the reply was stopped is the pane's to tell, from its own cancellation source.
    } catch (...) {
        error = std::current_exception();
    }
    {
        std::scoped_lock lock(buffers->lock);
        // The error and the done flag are set under one lock after the last text, so a Flush that
        // sees done has the complete reply and its outcome.
        buffers->error = error;
        buffers->done = true;
    }
    buffers->dirty.store(true);
}

void ChatPanel::Update(float dt) {
    if (m_retryPosted) {
        // Cleared before the call, so that a retry posted meanwhile is kept for the next update.
        m_retryPosted = false;
        Retry();
    }
    Flush();
    FlushComposer();
    FlushStrip();
    SyncFolderBadges();
    // Finished tasks are dropped here; otherwise the lists would grow with each one added.
    std::erase_if(m_remembering, [](const vt::Task<>& task) { return task.IsCompleted(); });
    std::erase_if(m_background, [](const vt::Task<>& task) { return task.IsCompleted(); });
    Panel::Update(dt);
}

void ChatPanel::Flush() {
    // The exchange reads and clears the flag in one step. A delta that arrives during this pass
    // raises it again, so it is picked up by the next one.
    if (!m_buffers || !m_buffers->dirty.exchange(false)) return;
    bool done = false;
    std::exception_ptr error;
    m_taken.clear();
    {
        std::scoped_lock lock(m_buffers->lock);
        // Only the new suffix crosses over: the text taken so far stays on this side.
        if (m_buffers->text.size() > m_replyText.size())
            m_replyText.append(m_buffers->text, m_replyText.size(), std::string::npos);
        done = m_buffers->done;
        error = m_buffers->error;
        // m_taken was emptied above, so the swap hands over the events and leaves the worker an
        // empty list, without copying while the lock is held.
        if (!m_buffers->events.empty()) std::swap(m_taken, m_buffers->events);
    }
    if (!m_streamingRow) return;
    // Text and events go to the row in the order they streamed in: each event after the text that
    // came before it, the rest of the text after the last event. How the deltas fell into frames
    // changes nothing of what the row ends up showing.
    auto applyTextTo = [this](size_t end) {
        if (end <= m_applied) return;
        m_streamingRow->ApplyText(std::string_view(m_replyText).substr(m_applied, end - m_applied));
        m_applied = end;
    };
    for (auto& [textAt, event] : m_taken) {
        // With "Hello world" and a tool at 5, the row gets "Hello", then the tool, then " world"
        // from the call after the loop. Two events at the same place have no text between them.
        applyTextTo(std::min(textAt, m_replyText.size()));
        if (auto* tool = std::get_if<ChatToolEvent>(&event)) {
            // This must come first: it may fold the row on this very call, and the test below then
            // keeps the row from getting a separate line.
            m_streamingRow->TrackActivity(*tool);
            if (!m_streamingRow->Folded()) m_streamingRow->ApplyToolLine(*tool);
            m_streamingRow->ShowToolImage(*tool);
        } else {
            auto& approval = std::get<std::shared_ptr<ChatApproval>>(event);
            // Deciding before the card exists lets an approval settled by policy or memory appear
            // as answered at once, without buttons.
            Decide(approval);
            m_streamingRow->ApplyApproval(approval);
        }
    }
    applyTextTo(m_replyText.size());
    m_taken.clear();
    // The reply ends only after its last text and events have reached the row, because EndReply
    // gives the row up.
    if (done) EndReply(error);
}

void ChatPanel::EndReply(const std::exception_ptr& error) {
    // Read before m_cancel is dropped below. The worker swallows a cancellation without reporting
    // it, so this is the only sign that the reply was stopped.
    const bool cancelled = m_cancel && m_cancel->IsCancellationRequested();
    // The local pointer keeps the row for the steps below while the members are cleared, so a
    // handler of MessageCompleted does not meet the state of the old turn.
    auto row = std::move(m_streamingRow);
    m_streamingRow.reset();
    m_cancel.reset();
    m_buffers.reset();
    // Nobody can answer a question of a turn that has ended.
    row->DenyUnanswered();
    const std::string failure = error ? MessageOf(error) : std::string();
    if (error)
        row->ShowError(failure, [this] { Retry(); });
    else
        row->CompleteStreaming(cancelled);
    if (m_replyStarted) {
        m_lastReplyTicks = m_time->GetElapsedTime(*m_replyStarted).Ticks();
        // The length is counted in UTF-16 units and not in the bytes of the string; "é" counts as
        // one.
        m_lastReplyCharacters = static_cast<int32_t>(vt::text::Utf16Length(m_replyText));
        m_replyStarted.reset();
    }
    // The stored text also records how the reply ended, and so goes out with later requests: "Hi"
    // becomes "Hi (stopped)". An error takes precedence over a stop. The row shows the same
    // outcome through its own elements.
    std::string text = m_replyText;
    if (error)
        text += (m_replyText.empty() ? "" : "\n\n") + std::string("(error: ") + failure + ")";
    else if (cancelled)
        text += " (stopped)";
    ChatMessage reply{.Role = ChatRole::Assistant, .Text = std::move(text)};
    m_messages.push_back(reply);
    // The last row is still the placeholder from Send, since neither Send nor LoadTranscript runs
    // during a reply.
    if (m_transcript->Count() > 0) m_transcript->SetMessage(m_transcript->Count() - 1, reply);
    MessageCompleted.Raise(reply);
}

// Settles an approval without the user where it can: first by policy, then by an earlier yes to
// the same call. An approval left open here waits for its card, and a yes is then remembered if
// remembering is on.
void ChatPanel::Decide(const std::shared_ptr<ChatApproval>& approval) {
    if (approval->IsAnswered()) return;
    switch (ApprovalPolicy::Settle(*approval, m_mode, false, m_autoApproveReadOnly)) {
    case ApprovalSettlement::Deny: approval->TryDeny(); return;
    case ApprovalSettlement::Approve:
        if (!approval->IsAnswered()) approval->Approve();
        return;
    case ApprovalSettlement::Ask: break;
    }
    // Only a tool call is remembered, by its tool and whole arguments: the question's text shows the
    // arguments cut short, so two different calls can read alike.
    if (!m_rememberApprovals || approval->CallKey().empty()) return;
    bool remembered = false;
    {
        // The lock covers the lookup alone. Approve below may resume code that waits for the
        // answer, and that should not run while the lock is held.
        std::scoped_lock lock(m_remembered->lock);
        remembered = m_remembered->calls.contains(approval->CallKey());
    }
    if (remembered) {
        approval->Approve();
        return;
    }
    if (!approval->IsAnswered()) m_remembering.push_back(RememberWhenApproved(m_remembered, approval));
}

vt::Task<> ChatPanel::RememberWhenApproved(std::shared_ptr<RememberedApprovals> remembered,
                                           std::shared_ptr<ChatApproval> approval) {
    // Both pointers are parameters by value, so they live in the coroutine through the wait, even
    // if the panel goes first. A denial is not remembered, and the same call asks again.
    const bool approved = co_await approval->Decision();
    if (!approved) co_return;
    std::scoped_lock lock(remembered->lock);
    remembered->calls.insert(approval->CallKey());
}

void ChatPanel::Stop() {
    if (!m_cancel) return;
    // This only requests the end; the row is completed later, when Flush sees that the worker is
    // done. Open questions are denied right away, because a streamer waiting for an answer might
    // not notice the cancellation.
    m_cancel->Cancel();
    if (m_streamingRow) m_streamingRow->DenyUnanswered();
}

vt::TimeSpan ChatPanel::ReplyElapsed() const {
    return m_replyStarted ? m_time->GetElapsedTime(*m_replyStarted) : vt::TimeSpan::Zero();
}

void ChatPanel::Retry() {
    if (m_messages.size() < 2 || IsStreaming()) return;
    const auto& last = m_messages.back();
    const auto& before = m_messages[m_messages.size() - 2];
    // Only a user message followed directly by a reply can be retried; with anything else at the
    // end, nothing is removed.
    if (last.Role != ChatRole::Assistant || before.Role != ChatRole::User) return;
    // The text is copied because both references point into m_messages and are no longer valid
    // after the pops.
    std::string text = before.Text;
    m_messages.pop_back();
    m_messages.pop_back();
    // The rows go along with the two messages, since Send appends a new pair for them.
    if (m_transcript->Count() > 1) {
        m_transcript->RemoveLast();
        m_transcript->RemoveLast();
    }
    Send(text);
}

void ChatPanel::SetDensity(const ChatDensity& value) {
    m_density = value;
    m_transcript->SetSpacing(value.MessageSpacing);
    for (const auto& row : m_transcript->MadeRows())
        row->ApplyDensity(value);
    // The spacings change how tall the rows are, so heights measured before no longer hold.
    m_transcript->InvalidateHeights();
}

void ChatPanel::SetFontScale(float value) {
    const float clamped = std::clamp(value, 0.8f, 1.6f);
    // The clamped value is compared, so going from 1.7 to 2.0 does nothing: both mean 1.6. The new
    // scale is stored before the rows are told, and rows made later read it when they are built.
    if (std::fabs(clamped - m_fontScale) < 0.001f) return;
    m_fontScale = clamped;
    for (const auto& row : m_transcript->MadeRows())
        row->ApplyFontScale(clamped);
    m_transcript->InvalidateHeights();
}

void ChatPanel::SetReduceMotion(bool value) {
    m_reduceMotion = value;
    for (const auto& row : m_transcript->MadeRows())
        row->ApplyReduceMotion(value);
}

void ChatPanel::ShowInLightbox(std::shared_ptr<Gfx::Image> picture) {
    m_lightbox->SetPicture(std::move(picture));
}

// --- find ------------------------------------------------------------------------------------------

std::vector<int32_t> ChatPanel::FindIn(const std::vector<std::shared_ptr<const std::string>>& texts,
                                       const std::string& query) {
    std::vector<int32_t> found;
    const bool ascii = IsAscii(query);
    std::string lowered = query;
    std::transform(lowered.begin(), lowered.end(), lowered.begin(), Lower);
    for (size_t i = 0; i < texts.size(); ++i) {
        const std::string& text = *texts[i];
        // The fast search needs both sides to be ASCII. Otherwise the library search gets the
        // original query, because the lowered copy has only A to Z folded.
        const bool hit = ascii && IsAscii(text) ? ContainsAsciiIgnoreCase(text, lowered)
                                                : vt::text::ContainsIgnoreCase(text, query);
        if (hit) found.push_back(static_cast<int32_t>(i));
    }
    return found;
}

void ChatPanel::ClearHighlights() {
    for (const auto& row : m_transcript->MadeRows())
        row->SetHighlighted(false);
}

void ChatPanel::RunFind(const std::string& query) {
    m_matches.clear();
    m_matchIndex = -1;
    ClearHighlights();
    // A query of blanks counts as none, but the blanks in other queries are searched for as typed.
    if (vt::text::Trim(query).empty()) {
        m_findBar->SetCount(0, 0);
        return;
    }
    // The matches show with the keystroke that asked for them.
    std::vector<std::shared_ptr<const std::string>> texts;
    texts.reserve(m_transcript->Count());
    for (size_t i = 0; i < m_transcript->Count(); ++i)
        texts.push_back(m_transcript->SharedSearchText(i));
    m_matches = FindIn(texts, query);
    m_matchIndex = m_matches.empty() ? -1 : 0;
    // The bar counts from 1 while m_matchIndex counts from 0; without matches it shows 0 of 0.
    m_findBar->SetCount(m_matches.empty() ? 0 : 1, static_cast<int32_t>(m_matches.size()));
    if (!m_matches.empty()) FocusMatch();
}

void ChatPanel::StepFind(int32_t delta) {
    if (m_matches.empty()) return;
    const auto count = static_cast<int32_t>(m_matches.size());
    // The remainder keeps the sign of the dividend, so count is added before it is taken again.
    // From the first of 5 matches, a step of -1 gives (-1 + 5) % 5 = 4, the last one.
    m_matchIndex = ((m_matchIndex + delta) % count + count) % count;
    m_findBar->SetCount(m_matchIndex + 1, count);
    FocusMatch();
}

void ChatPanel::FocusMatch() {
    const int32_t position =
        m_matchIndex >= 0 && m_matchIndex < static_cast<int32_t>(m_matches.size()) ? m_matches[m_matchIndex] : -1;
    // This pass also takes the highlight off the previous match and skips messages that have no
    // row yet. The match itself is then fetched through RowAt, so it is marked even if it had
    // none.
    for (size_t i = 0; i < m_transcript->Count(); ++i)
        if (auto row = m_transcript->MadeRow(i)) row->SetHighlighted(static_cast<int32_t>(i) == position);
    if (position >= 0) m_transcript->RowAt(static_cast<size_t>(position))->SetHighlighted(true);
    // Holding on to the bottom would pull the view away from the match again.
    m_stickToBottom = false;
    if (position < 0) return;
    const auto bounds = m_transcript->ItemBounds(static_cast<size_t>(position));
    // Without a height the match has no place to scroll to yet.
    if (bounds.Height() > 0) m_scroll->ScrollIntoView(bounds);
}

Gfx::Color ChatPanel::ResolveBackground(const ColorTokens& colors) const {
    return Background().value_or(colors.AppBackground);
}

} // namespace Vantrel::Chat::Presentation
