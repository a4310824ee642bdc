#pragma once

// One run of a step graph, in super-steps: every delivery queued by the last super-step is handled
// (deliveries to one node one after another, different nodes side by side), what they send is queued
// for the next, and the end of each super-step is reported. The run reports every executor's start,
// completion and failure, each output of an output node, and each request a port raises; it waits for
// answers while requests are pending and nothing else is left to do, and ends when nothing is queued
// and nothing is pending, when cancelled, or after the given number of super-steps.

#include "Chat/Runtime/Agents/StepGraph.h"
#include "Chat/Data/ChatDelta.h"

#include "vt/async_generator.h"
#include "vt/cancellation.h"
#include "vt/channel.h"
#include "vt/task.h"

#include <cstdint>
#include <exception>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

namespace Vantrel::Chat::Agents {

struct StepEvent {
    enum class Kind {
        ExecutorInvoked,
        ExecutorCompleted,
        ExecutorFailed,
        RequestInfo,
        WorkflowOutput,
        SuperStepCompleted,
        // A step's own activity (a tool event, an approval), in the order it happened among the others.
        Narration,
    };
    Kind Type = Kind::SuperStepCompleted;
    // The executor or port the event is about.
    std::string ExecutorId;
    // A failure's exception.
    std::exception_ptr Error;
    // A request's id (to answer it with) and its data; an output's data.
    std::string RequestId;
    std::optional<StepPayload> Data;
    std::optional<ChatDelta> Narrated;
};

class StepGraphRun : public std::enable_shared_from_this<StepGraphRun> {
public:
    // At most maxSuperSteps super-steps run (clamped to at least 1).
    static std::shared_ptr<StepGraphRun> Create(std::shared_ptr<const StepGraph> graph, int64_t maxSuperSteps,
                                                vt::CancellationToken cancellation);
    // Starts the run on the pool, once.
    void Start(StepPayload input);
    // Puts a step's own activity into the event stream.
    void Narrate(ChatDelta delta);
    ~StepGraphRun();

    // The events in the order they happened; ends when the run has ended.
    vt::AsyncGenerator<StepEvent> WatchStreamAsync(vt::CancellationToken cancellation = {});
    // Answers a pending request; false when no request has that id.
    bool SendResponse(const std::string& requestId, StepPayload response);
    void Cancel();

    class Context;
    struct Barrier;

private:
    StepGraphRun(std::shared_ptr<const StepGraph> graph, int64_t maxSuperSteps,
                 vt::CancellationToken cancellation);

    struct Delivery {
        std::string Target;
        StepPayload Payload;
    };

    vt::Task<> LoopAsync(StepPayload input);
    vt::Task<> DeliverAllAsync(std::vector<Delivery> deliveries);
    vt::Task<> DeliverGroupAsync(std::string target, std::vector<StepPayload> payloads);
    vt::Task<> InvokeAsync(const StepBinding& binding, StepPayload payload);
    void Route(const std::string& source, const StepPayload& payload);
    void Emit(StepEvent event);

    std::shared_ptr<const StepGraph> m_graph;
    int64_t m_maxSuperSteps;
    vt::CancellationTokenSource m_cancel;
    vt::Channel<StepEvent> m_events = vt::Channel<StepEvent>::CreateUnbounded();

    std::mutex m_lock;
    std::vector<Delivery> m_next;
    std::unordered_map<std::string, std::string> m_pending; // request id → port id
    std::vector<std::pair<std::string, StepPayload>> m_responses;
    std::optional<vt::TaskCompletionSource<bool>> m_answered;
    std::unordered_map<size_t, std::shared_ptr<Barrier>> m_barriers;
    std::unordered_map<std::string, std::unordered_map<std::string, std::any>> m_state;
    uint64_t m_requestCounter = 0;
    vt::Task<> m_loop;
};

} // namespace Vantrel::Chat::Agents
