#pragma once

// Keeps a long conversation within a character budget before it reaches the model: the leading system
// messages and the last eight messages pass as they are, and the middle becomes a summary that the
// model writes, extended turn by turn so each turn summarises only what newly left the window.
//
// The summary is the model's rewording of earlier messages, so it goes in as quoted material in a user
// message, never as a system message. Summaries are kept per session (the key function names the
// pane's session), so two conversations that open alike never share one; without a session id nothing
// is kept. The summariser sees excerpts no larger than the budget, several in a row when the middle is
// long. When summarising fails the middle is left out with a note instead of sending everything, and
// when the kept messages alone are still over budget each one is shortened to its share
// of it (never below KeptFloor characters).

#include "Chat/Runtime/Application/ChatStreamer.h"

#include "vt/task.h"

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>

namespace Vantrel::Chat::Application {

class HistoryReduction : public std::enable_shared_from_this<HistoryReduction> {
public:
    using Summariser = std::function<vt::Task<std::string>(std::string prompt, vt::CancellationToken)>;
    using SessionKey = std::function<std::optional<std::string>()>;

    static constexpr int32_t Tail = 8;
    static constexpr int32_t MinimumBudget = 4000;
    // A kept message over the budget is cut to its share of it, but never below this many characters.
    static constexpr int32_t KeptFloor = 2000;
    static constexpr std::string_view Instruction =
        "Summarize this conversation excerpt in under 300 words. Preserve every fact, decision, name, file, "
        "and "
        "number that later turns might rely on. Output only the summary.";

    HistoryReduction(Summariser summariser, int32_t budget, SessionKey sessionKey = {});

    int32_t Budget() const { return m_budget; }

    static ChatStreamer Wrap(std::shared_ptr<HistoryReduction> reduction, ChatStreamer inner);
    static vt::AsyncGenerator<Vantrel::Chat::ChatDelta> Stream(std::shared_ptr<HistoryReduction> reduction,
                                                               ChatStreamer inner,
                                                               Vantrel::Chat::ChatRequest request,
                                                               vt::CancellationToken cancellation);
    // The request itself when nothing is to be reduced. Never fails: a failing summariser leaves the
    // middle out.
    vt::Task<Vantrel::Chat::ChatRequest> ReduceAsync(Vantrel::Chat::ChatRequest request,
                                                     vt::CancellationToken cancellation = {});

    // UTF-16 code units of the messages' texts.
    static int64_t TotalChars(const vt::ReadOnlyList<Vantrel::Chat::ChatMessage>& messages);
    // Role name, ":" and text of the message at the index; empty past the end.
    static std::string Fingerprint(const vt::ReadOnlyList<Vantrel::Chat::ChatMessage>& messages,
                                   int32_t index);

private:
    struct Cache {
        std::string Summary;
        std::string Fingerprint;
        int32_t Covered = 0;
    };

    vt::Task<std::optional<std::string>> SummariseAsync(std::optional<std::string> previous,
                                                        std::vector<std::string> lines,
                                                        vt::CancellationToken cancellation);
    // Past the leading system messages, each message shortened to its share of what the budget leaves.
    std::vector<Vantrel::Chat::ChatMessage> Capped(std::vector<Vantrel::Chat::ChatMessage> messages,
                                                   int32_t head) const;

    Summariser m_summariser;
    int32_t m_budget;
    SessionKey m_sessionKey;
    std::mutex m_gate;
    std::map<std::string, Cache> m_caches;
};

} // namespace Vantrel::Chat::Application
