/*
 * Shrinks an over-budget request before the next streamer sees it: what lies between the leading
 * system messages and the last eight is replaced by one quoted user message, holding either a
 * summary or a note. Stream awaits ReduceAsync and then relays the inner deltas one by one.
 * ReduceAsync takes what the session's cache already covers, sends the rest through Chunks and
 * SummariseAsync, and hands the new list to Capped. The cache map carries summaries from turn to
 * turn and is touched under m_gate. Lengths are counted in UTF-16 units.
 */
#include "Chat/Runtime/Application/HistoryReduction.h"

#include "Chat/Runtime/Application/QuotedContext.h"

#include "vt/enum.h"
#include "vt/exception.h"
#include "vt/text.h"

#include <algorithm>
#include <cstdint>

namespace Vantrel::Chat::Application {

using Vantrel::Chat::ChatMessage;
using Vantrel::Chat::ChatRequest;
using Vantrel::Chat::ChatRole;
using Messages = vt::ReadOnlyList<ChatMessage>;

namespace {

constexpr std::string_view SummaryLead = "Earlier conversation summary:";
// Quote adds the angle brackets itself, so this stays a bare name.
constexpr std::string_view SummaryTag = "earlier-conversation";

// The role name keeps the speakers apart once several messages share one excerpt.
std::string LineOf(const ChatMessage& message) {
    return vt::EnumName(message.Role) + ": " + message.Text;
}

// The longest prefix of at most `limit` UTF-16 units, then "…", when the text is longer.
std::string Shortened(const std::string& text, int32_t limit) {
    if (vt::text::Utf16Length(text) <= limit) return text;
    // The ellipsis is one UTF-16 unit, so the result keeps to the limit: with limit 10, a text of
    // 12 becomes 9 units and "…".
    return vt::text::Utf16Left(text, std::max(limit - 1, 0)) + "\u2026";
}

// Excerpt lines cut into runs no longer than the limit; a line longer than the limit alone is split.
std::vector<std::string> Chunks(const std::vector<std::string>& lines, int32_t limit) {
    std::vector<std::string> chunks;
    std::string current;
    int32_t currentLength = 0;
    // Closes the current run if there is one. The clear after the move puts the moved-from string
    // back into a known empty state for the next run.
    auto flush = [&] {
        if (currentLength > 0 || !current.empty()) chunks.push_back(std::move(current));
        current.clear();
        currentLength = 0;
    };
    for (const auto& line : lines) {
        int32_t length = vt::text::Utf16Length(line);
        int32_t start = 0;
        // Needs a limit of at least 1, or start would never advance. A line of 25 with limit 10
        // gives pieces of 10 and 10 and leaves 5, which the following lines may still join.
        while (length - start > limit) {
            flush();
            chunks.push_back(vt::text::Utf16Substring(line, start, limit));
            start += limit;
        }
        const std::string rest = start == 0 ? line : vt::text::Utf16Substring(line, start);
        const int32_t restLength = length - start;
        // The extra 1 is the line break between two lines. With limit 10, lines of 4 and 5 fit
        // exactly (4 + 1 + 5); a third line of 3 would make 14 and starts a new run.
        const int32_t joined = currentLength == 0 ? restLength : currentLength + 1 + restLength;
        if (currentLength > 0 && joined > limit) flush();
        if (currentLength > 0) {
            current += "\n";
            ++currentLength;
        }
        current += rest;
        currentLength += restLength;
        if (currentLength == 0) current.clear();
    }
    if (currentLength > 0) chunks.push_back(std::move(current));
    return chunks;
}

// The budget bounds the excerpt alone; the instruction and the previous summary come on top of it.
std::string PromptFor(const std::optional<std::string>& previous, const std::string& excerpt) {
    std::string prompt(HistoryReduction::Instruction);
    prompt += "\n\n";
    if (previous) prompt += "Summary of everything before this excerpt:\n" + *previous + "\n\nExcerpt:\n";
    prompt += excerpt;
    return prompt;
}

} // namespace

// A budget below 1 is raised to 1, because Chunks uses it as its limit and would loop forever on
// 0. The null check reads the member, as the parameter has already been moved from.
HistoryReduction::HistoryReduction(Summariser summariser, int32_t budget, SessionKey sessionKey)
    : m_summariser(std::move(summariser)), m_budget(std::max(budget, 1)),
      m_sessionKey(std::move(sessionKey)) {
    if (!m_summariser) throw vt::ArgumentNullException("summariser");
}

ChatStreamer HistoryReduction::Wrap(std::shared_ptr<HistoryReduction> reduction, ChatStreamer inner) {
    if (!reduction) throw vt::ArgumentNullException("reduction");
    if (!inner) throw vt::ArgumentNullException("inner");
    // The streamer shares ownership of the reduction, and Stream takes its arguments by value, so
    // a running stream holds what it needs even after this function object is gone.
    return [reduction = std::move(reduction), inner = std::move(inner)](ChatRequest request,
                                                                        vt::CancellationToken cancellation) {
        return Stream(reduction, inner, std::move(request), cancellation);
    };
}

vt::AsyncGenerator<Vantrel::Chat::ChatDelta>
HistoryReduction::Stream(std::shared_ptr<HistoryReduction> reduction, ChatStreamer inner, ChatRequest request,
                         vt::CancellationToken cancellation) {
    auto reduced = co_await reduction->ReduceAsync(std::move(request), cancellation);
    auto deltas = inner(std::move(reduced), cancellation).GetAsyncEnumerator();
    while (co_await deltas.MoveNextAsync())
        co_yield deltas.Current();
}

int64_t HistoryReduction::TotalChars(const Messages& messages) {
    int64_t total = 0;
    for (const auto& message : messages)
        total += vt::text::Utf16Length(message.Text);
    return total;
}

std::string HistoryReduction::Fingerprint(const Messages& messages, int32_t index) {
    if (index < 0 || index >= messages.Count()) return std::string();
    const auto& message = messages[static_cast<size_t>(index)];
    return vt::EnumName(message.Role) + ":" + message.Text;
}

// Folds the chunks into one summary: each prompt carries the answer to the one before, so three
// chunks take three calls in a row and the last answer stands for all of them.
vt::Task<std::optional<std::string>> HistoryReduction::SummariseAsync(std::optional<std::string> previous,
                                                                      std::vector<std::string> lines,
                                                                      vt::CancellationToken cancellation) {
    std::optional<std::string> summary = std::move(previous);
    for (const auto& chunk : Chunks(lines, m_budget)) {
        std::optional<std::string> answer;
        try {
            answer = co_await m_summariser(PromptFor(summary, chunk), cancellation);
        } catch (...) {
            // Whatever the summariser throws, a cancellation included, counts as no answer.
            answer.reset();
        }
        // One failed chunk discards the answers before it too, since they would cover only part of
        // the lines.
        if (!answer) co_return std::nullopt;
        summary = std::move(*answer);
    }
    co_return summary;
}

std::vector<ChatMessage> HistoryReduction::Capped(std::vector<ChatMessage> messages, int32_t head) const {
    int64_t total = 0, headChars = 0;
    for (size_t i = 0; i < messages.size(); ++i) {
        const int64_t length = vt::text::Utf16Length(messages[i].Text);
        total += length;
        if (static_cast<int32_t>(i) < head) headChars += length;
    }
    // From ReduceAsync this is nine: the summary or note, which sits at index head, and the eight
    // last messages.
    const auto capped = static_cast<int64_t>(messages.size()) - head;
    if (total <= m_budget || capped <= 0) return messages;
    // The leading system messages are the workspace's own instructions: the rest shares what they leave,
    // and no message is cut below a length that still says what it was about.
    const auto room = std::max<int64_t>(m_budget - headChars, 0);
    // With budget 40000 and 4000 in the head, 36000 / 9 gives 4000 each. With budget 12000 and
    // 3000 in the head the share would be 1000, so the floor of 2000 applies and the total may
    // stay above the budget.
    const auto cap =
        static_cast<int32_t>(std::min<int64_t>(std::max<int64_t>(room / capped, KeptFloor), INT32_MAX));
    for (size_t i = static_cast<size_t>(head); i < messages.size(); ++i)
        messages[i].Text = Shortened(messages[i].Text, cap);
    return messages;
}

vt::Task<ChatRequest> HistoryReduction::ReduceAsync(ChatRequest request, vt::CancellationToken cancellation) {
    // A reference into the request, so request.Messages may be replaced only after the last read
    // through it.
    const Messages& messages = request.Messages;
    const int32_t count = messages.Count();
    if (TotalChars(messages) <= m_budget) co_return request;
    int32_t head = 0;
    while (head < count && messages[static_cast<size_t>(head)].Role == ChatRole::System)
        ++head;
    // With 20 messages of which 2 lead as system messages, cut is 12: messages 2 to 11 are the
    // middle and 12 to 19 stay.
    const int32_t cut = std::max(head, count - Tail);
    if (head >= cut) co_return request;

    // The first message after the head identifies the conversation, so a session that starts over
    // with another opening doesn't pick up the old summary.
    const std::string fingerprint = Fingerprint(messages, head);
    const std::optional<std::string> key = m_sessionKey ? m_sessionKey() : std::nullopt;
    std::optional<std::string> previous;
    int32_t covered = head;
    if (key) {
        std::lock_guard lock(m_gate);
        const auto found = m_caches.find(*key);
        // An entry that covers more than cut is passed over, because its summary would tell of
        // messages that are also sent in full. One that covers exactly cut is reused without a
        // call to the model.
        if (found != m_caches.end() && found->second.Fingerprint == fingerprint &&
            found->second.Covered <= cut && found->second.Covered >= head) {
            previous = found->second.Summary;
            covered = found->second.Covered;
        }
    }

    std::optional<std::string> summary = previous;
    if (covered < cut) {
        std::vector<std::string> lines;
        // If the cached summary covers up to 12 and cut is now 14, only messages 12 and 13 are
        // summarised, on top of the previous summary.
        for (int32_t i = covered; i < cut; ++i)
            lines.push_back(LineOf(messages[static_cast<size_t>(i)]));
        // The lock is released before this await and taken again after it: the coroutine may
        // resume on another thread, and a std::mutex must be unlocked by the thread that locked
        // it.
        summary = co_await SummariseAsync(previous, std::move(lines), cancellation);
        // A failure leaves the old entry in place, so a later turn can carry on from it.
        if (summary && key) {
            std::lock_guard lock(m_gate);
            m_caches[*key] = Cache{.Summary = *summary, .Fingerprint = fingerprint, .Covered = cut};
        }
    }

    std::vector<ChatMessage> reduced(messages.begin(), messages.begin() + head);
    if (summary) {
        reduced.push_back(QuotedContext::Message(QuotedContext::Quote(SummaryLead, SummaryTag, *summary)));
    } else {
        // The number counts the whole middle, including messages that an earlier summary had
        // covered.
        reduced.push_back(QuotedContext::Message(
            "(" + std::to_string(cut - head) +
            " earlier messages of this conversation were left out: they could not be summarised.)"));
    }
    reduced.insert(reduced.end(), messages.begin() + cut, messages.end());
    request.Messages = Messages(Capped(std::move(reduced), head));
    co_return request;
}

} // namespace Vantrel::Chat::Application
