/*
 * Drives a WorkflowRun from a test without a real model or user interface. ScriptedAgents goes in
 * as the agent factory, RecordingSink takes the run's step reports, and ReadRun pulls the stream
 * to its end and hands back a Transcript, so a test can compare what the reader saw with what the
 * sink was told. ReadRun blocks its caller, while approvals are answered from inside the read
 * loop, between one delta and the next. The prompt and mode lists and the sink's call list outlive
 * a single read, so tests look at them afterwards.
 */
#pragma once

// What the workflow run tests share: agents that answer from a script, a sink that writes down every
// call, and a reader that turns a run's stream into one line per delta while answering its approvals.

#include "Chat/Runtime/Agents/IWorkflowRunSink.h"
#include "Chat/Runtime/Agents/WorkflowRun.h"
#include "Chat/Data/Workflows/WorkflowJson.h"

#include "vt/exception.h"

#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace Vantrel::Chat::Agents::Testing {

// Each agent answers every prompt with its scripted deltas, after its text the prompt it was given.
class ScriptedAgents final : public IWorkflowAgentFactory {
public:
    // Keyed by agent id. An id without an entry makes CreateAsync fail with WorkflowBuildException
    // rather than answer with an empty stream.
    std::map<std::string, std::vector<ChatDelta>> Scripts;
    // Held by shared pointer because each streamer takes its own reference, so prompts are still
    // collected in one list whichever stream writes them.
    std::shared_ptr<std::vector<std::string>> Prompts = std::make_shared<std::vector<std::string>>();
    // The interaction mode of each request, in the order of the prompts.
    std::shared_ptr<std::vector<ChatInteractionMode>> Modes = std::make_shared<std::vector<ChatInteractionMode>>();
    bool EchoPrompt = false;

    // The script, both lists and the echo flag are copied before the streamer is built, so the
    // streamer never refers back to this factory. Changing Scripts or EchoPrompt afterwards
    // affects only streamers created later.
    vt::Task<ChatStreamer> CreateAsync(std::string agentId, vt::CancellationToken) override {
        auto found = Scripts.find(agentId);
        if (found == Scripts.end()) throw WorkflowBuildException("no agent '" + agentId + "'");
        auto deltas = found->second;
        auto prompts = Prompts;
        auto modes = Modes;
        const bool echo = EchoPrompt;
        co_return ChatStreamer([deltas, prompts, modes, echo](ChatRequest request, vt::CancellationToken) {
            // The mode is noted here, in the plain lambda, and the prompt inside the generator
            // body, so the two lists are filled at different moments of one request.
            modes->push_back(request.Mode);
            return Stream(deltas, prompts, echo, std::move(request));
        });
    }

private:
    // Static and with every parameter by value: a generator's body runs on after the lambda call
    // has returned, so it must own its data instead of borrowing from the lambda or the factory.
    static vt::AsyncGenerator<ChatDelta> Stream(std::vector<ChatDelta> deltas,
                                                std::shared_ptr<std::vector<std::string>> prompts, bool echo,
                                                ChatRequest request) {
        // Only the first message counts as the prompt. A request without messages still records an
        // empty string, which keeps one entry per request.
        const std::string prompt = request.Messages.empty() ? std::string() : request.Messages[0].Text;
        prompts->push_back(prompt);
        for (auto& delta : deltas) {
            if (delta.Approval) {
                // The approval has to reach the reader before the wait, because the reader is the
                // one who answers it. The decision itself is dropped, so the script goes on the
                // same way after approve and deny, and an approval nobody answers holds the stream
                // here.
                co_yield delta;
                (void)co_await delta.Approval->Decision();
                continue;
            }
            co_yield delta;
        }
        // With the prompt "abc" this adds the text "<abc>" after the scripted deltas and before
        // the closing one.
        if (echo) {
            ChatDelta said;
            said.TextDelta = "<" + prompt + ">";
            co_yield std::move(said);
        }
        ChatDelta closing;
        closing.FinishReason = "stop";
        co_yield std::move(closing);
    }
};

// Turns each sink call into one colon-separated string, so a whole run can be compared with a list
// of literals. Every access to the list takes the lock, which lets a test read it while a run is
// still reporting.
class RecordingSink final : public IWorkflowRunSink {
public:
    // Returns a copy made under the lock. Two calls may therefore return different lists while a
    // run is active.
    std::vector<std::string> Calls() const {
        std::scoped_lock lock(m_lock);
        return m_calls;
    }

    vt::Task<> StartAsync(std::string sessionId, std::string name, vt::CancellationToken) override {
        return Note("start:" + sessionId + ":" + name);
    }
    vt::Task<> StartStepAsync(std::string id, std::string title, vt::CancellationToken) override {
        return Note("step:" + id + ":" + title);
    }
    vt::Task<> CompleteStepAsync(std::string id, std::string title, vt::CancellationToken) override {
        return Note("done:" + id + ":" + title);
    }
    vt::Task<> FailStepAsync(std::string id, std::string title, std::string error,
                             vt::CancellationToken) override {
        return Note("fail:" + id + ":" + title + ":" + error);
    }
    vt::Task<> WaitingAsync(std::string id, std::string title, vt::CancellationToken) override {
        return Note("wait:" + id + ":" + title);
    }
    // A missing failure point or summary is written as "-", so a run that succeeds with the
    // summary "Done" becomes "end:ok:-:Done".
    vt::Task<> EndAsync(bool succeeded, std::optional<std::string> failurePoint,
                        std::optional<std::string> summary, vt::CancellationToken) override {
        return Note(std::string("end:") + (succeeded ? "ok" : "failed") + ":" + failurePoint.value_or("-") +
                    ":" + summary.value_or("-"));
    }

private:
    // An ordinary function, not a coroutine: the entry is in the list before the task is returned,
    // whether or not the caller awaits it.
    vt::Task<> Note(std::string call) {
        std::scoped_lock lock(m_lock);
        m_calls.push_back(std::move(call));
        return vt::CompletedTask();
    }

    mutable std::mutex m_lock;
    std::vector<std::string> m_calls;
};

// Failure stays empty unless a vt::Exception ended the read, and the lines gathered before that
// exception are kept beside it.
struct Transcript {
    std::vector<std::string> Lines;
    std::string Failure;
};

// Each delta as one line: "text:…", "tool:<phase>:<name>:<detail>", "ask:<question>", "finish:<reason>".
// An approval is answered by `answer` (approve when it returns true) unless it is null.
inline vt::Task<Transcript> ReadRunAsync(std::shared_ptr<WorkflowRun> run, ChatRequest request,
                                         std::function<std::optional<bool>(const ChatApproval&)> answer,
                                         vt::CancellationToken cancellation,
                                         std::function<bool(const ChatDelta&)> keepReading) {
    Transcript transcript;
    try {
        auto it = run->StreamAsync(std::move(request), cancellation).GetAsyncEnumerator();
        while (co_await it.MoveNextAsync()) {
            // One delta may fill several fields and so add several lines, in the fixed order text,
            // tool, approval, finish.
            const ChatDelta& delta = it.Current();
            if (delta.TextDelta) transcript.Lines.push_back("text:" + *delta.TextDelta);
            if (delta.Tool)
                transcript.Lines.push_back("tool:" + std::string(vt::EnumName(delta.Tool->Phase)) + ":" +
                                           delta.Tool->Name + ":" + delta.Tool->Detail);
            if (delta.Approval) {
                transcript.Lines.push_back("ask:" + delta.Approval->Question());
                if (answer) {
                    // An empty optional leaves the approval pending, which is how a test keeps a
                    // run waiting.
                    auto decision = answer(*delta.Approval);
                    if (decision) *decision ? delta.Approval->Approve() : delta.Approval->Deny();
                }
            }
            if (delta.FinishReason) transcript.Lines.push_back("finish:" + *delta.FinishReason);
            // Asked after the delta has been written down, so the delta that stops the reading is
            // still in the transcript.
            if (keepReading && !keepReading(delta)) break;
        }
    } catch (const vt::Exception& failure) {
        transcript.Failure = std::string(failure.TypeName()) + ": " + failure.what();
    }
    co_return transcript;
}

inline ChatRequest UserSays(std::string text) {
    return ChatRequest{"m", vt::ReadOnlyList<ChatMessage>(
                                std::vector<ChatMessage>{{ChatRole::User, std::move(text), nullptr}})};
}

inline Transcript ReadRun(std::shared_ptr<WorkflowRun> run, std::string input = "go",
                          std::function<std::optional<bool>(const ChatApproval&)> answer = {},
                          vt::CancellationToken cancellation = {},
                          std::function<bool(const ChatDelta&)> keepReading = {}) {
    return ReadRunAsync(std::move(run), UserSays(std::move(input)), std::move(answer), cancellation,
                        std::move(keepReading))
        .GetResult();
}

} // namespace Vantrel::Chat::Agents::Testing
