/*
 * Runs a step graph in rounds, called super steps, and reports progress as a stream of events. The
 * loop delivers everything queued for the current round, nodes send their results through Route,
 * and Route collects the deliveries for the next round in m_next. A port node runs no executor: it
 * records a pending request, and SendResponse later wakes the loop with the answer. Nodes of one
 * round work side by side, so the state, the barriers, the pending requests and m_next are guarded
 * by m_lock.
 */
#include "Chat/Runtime/Agents/StepGraphRun.h"

#include "Chat/Runtime/Agents/RunSupport.h"

#include "vt/exception.h"
#include "vt/task_combinators.h"

#include <deque>

namespace Vantrel::Chat::Agents {

// Per source, what has arrived and not yet been released.
struct StepGraphRun::Barrier {
    // One queue per source, in the order of the edge's Sources.
    std::vector<std::deque<StepPayload>> waiting;
};

class StepGraphRun::Context final : public IStepContext {
public:
    Context(std::shared_ptr<StepGraphRun> run, std::string source)
        : m_run(std::move(run)), m_source(std::move(source)) {}

    // Takes the same edges as the node's returned result, but at once, while the node is still
    // working. The targets run in the next super step at the earliest.
    void Send(StepPayload payload) override { m_run->Route(m_source, payload); }

    // Gives an empty value when the scope or the key is unknown. Looking up with find keeps a read
    // from creating entries.
    std::any ReadState(const std::string& scope, const std::string& key) override {
        std::scoped_lock lock(m_run->m_lock);
        auto inScope = m_run->m_state.find(scope);
        if (inScope == m_run->m_state.end()) return {};
        auto found = inScope->second.find(key);
        return found == inScope->second.end() ? std::any() : found->second;
    }

    // The value is stored at once and replaces an earlier one, so nodes working in the same super
    // step can already read it.
    void QueueStateUpdate(const std::string& scope, const std::string& key, std::any value) override {
        std::scoped_lock lock(m_run->m_lock);
        m_run->m_state[scope][key] = std::move(value);
    }

private:
    std::shared_ptr<StepGraphRun> m_run;
    std::string m_source;
};

namespace {

// Null for a payload of another kind, so edge conditions must cope with a null message.
const WorkflowMessage* MessageOf(const StepPayload& payload) {
    return std::get_if<WorkflowMessage>(&payload);
}

} // namespace

// A limit below 1 is raised to 1, so the entry node gets its turn. The linked source stops the run
// on the caller's token as well as on Cancel.
StepGraphRun::StepGraphRun(std::shared_ptr<const StepGraph> graph, int64_t maxSuperSteps,
                           vt::CancellationToken cancellation)
    : m_graph(std::move(graph)), m_maxSuperSteps(std::max<int64_t>(1, maxSuperSteps)),
      m_cancel(vt::CancellationTokenSource::CreateLinkedTokenSource({cancellation})) {}

StepGraphRun::~StepGraphRun() = default;

std::shared_ptr<StepGraphRun> StepGraphRun::Create(std::shared_ptr<const StepGraph> graph,
                                                   int64_t maxSuperSteps,
                                                   vt::CancellationToken cancellation) {
    return std::shared_ptr<StepGraphRun>(new StepGraphRun(std::move(graph), maxSuperSteps, cancellation));
}

// The task holds a reference to the run, so the run lives until its loop ends even when the caller
// lets go of it.
void StepGraphRun::Start(StepPayload input) {
    auto run = shared_from_this();
    m_loop = vt::Run([run, input = std::move(input)]() mutable { return run->LoopAsync(std::move(input)); });
}

void StepGraphRun::Narrate(ChatDelta delta) {
    StepEvent event{StepEvent::Kind::Narration};
    event.Narrated = std::move(delta);
    Emit(std::move(event));
}

vt::AsyncGenerator<StepEvent> StepGraphRun::WatchStreamAsync(vt::CancellationToken cancellation) {
    auto self = shared_from_this();
    auto it = m_events.Reader().ReadAllAsync(cancellation).GetAsyncEnumerator();
    while (co_await it.MoveNextAsync())
        co_yield std::move(it.Current());
}

// Returns false for an unknown id and for one already answered, since the first answer removes the
// request.
bool StepGraphRun::SendResponse(const std::string& requestId, StepPayload response) {
    std::optional<vt::TaskCompletionSource<bool>> wake;
    {
        std::scoped_lock lock(m_lock);
        auto found = m_pending.find(requestId);
        if (found == m_pending.end()) return false;
        m_responses.emplace_back(found->second, std::move(response));
        m_pending.erase(found);
        // The waiting signal is taken out under the lock and completed after it is released, so
        // the woken loop does not meet a held lock.
        wake.swap(m_answered);
    }
    if (wake) wake->TrySetResult(true);
    return true;
}

void StepGraphRun::Cancel() {
    m_cancel.Cancel();
}

void StepGraphRun::Emit(StepEvent event) {
    m_events.Writer().TryWrite(std::move(event));
}

vt::Task<> StepGraphRun::LoopAsync(StepPayload input) {
    auto self = shared_from_this();
    const vt::CancellationToken token = m_cancel.Token();
    try {
        std::vector<Delivery> queue{{m_graph->Entry, std::move(input)}};
        int64_t superSteps = 0;
        while (!token.IsCancellationRequested()) {
            if (queue.empty()) {
                std::vector<std::pair<std::string, StepPayload>> responses;
                std::optional<vt::Task<bool>> wait;
                {
                    std::scoped_lock lock(m_lock);
                    responses.swap(m_responses);
                    if (responses.empty()) {
                        // Nothing to deliver, no answers and no open requests: the run is
                        // finished.
                        if (m_pending.empty()) break;
                        // Created under the same lock that found no answers, so a response
                        // arriving just afterwards finds the signal and cannot be missed.
                        m_answered.emplace(vt::TaskCreationOptions::RunContinuationsAsynchronously);
                        wait = m_answered->Task();
                    }
                }
                if (wait) {
                    vt::CancellationTokenSource waiting =
                        vt::CancellationTokenSource::CreateLinkedTokenSource({token});
                    // A sleep without end that only cancellation can finish. It lets a cancelled
                    // run leave the wait even though no answer comes.
                    auto sleep = vt::Delay(vt::TimeSpan::InfiniteTimeSpan(), waiting.Token());
                    vt::Task<> answered(*wait);
                    auto first = co_await vt::WhenAny(answered, sleep);
                    (void)first;
                    waiting.Cancel();
                    RunSupport::Observe(sleep);
                    continue;
                }
                // A port reports the answer it passes on as one more start and completion of its own.
                for (auto& [port, response] : responses) {
                    Emit({StepEvent::Kind::ExecutorInvoked, port});
                    Emit({StepEvent::Kind::ExecutorCompleted, port});
                    // Handing on an answer does not count as a super step. What it routes becomes
                    // the next queue below.
                    Route(port, response);
                }
                std::scoped_lock lock(m_lock);
                queue.swap(m_next);
                continue;
            }
            co_await DeliverAllAsync(std::move(queue));
            {
                std::scoped_lock lock(m_lock);
                // The queue was moved from, so it is emptied explicitly; otherwise leftovers could
                // be swapped into m_next.
                queue.clear();
                queue.swap(m_next);
            }
            Emit({StepEvent::Kind::SuperStepCompleted});
            // With a limit of 1 only the entry's delivery runs, and whatever it routed stays
            // undelivered.
            if (++superSteps >= m_maxSuperSteps) break;
        }
    } catch (...) {
        // Whoever reads the events receives the exception at the end of the stream.
        m_events.Writer().TryComplete(std::current_exception());
        co_return;
    }
    m_events.Writer().TryComplete();
}

vt::Task<> StepGraphRun::DeliverAllAsync(std::vector<Delivery> deliveries) {
    // Deliveries to one node stay in order; different nodes go side by side.
    std::vector<std::string> order;
    // The map has no order of its own, so `order` keeps the targets by first arrival. Deliveries
    // A1, B1, A2 start A with A1 and A2, then B with B1.
    std::unordered_map<std::string, std::vector<StepPayload>> groups;
    for (auto& delivery : deliveries) {
        auto [found, added] = groups.try_emplace(delivery.Target);
        if (added) order.push_back(delivery.Target);
        found->second.push_back(std::move(delivery.Payload));
    }
    std::vector<vt::Task<>> running;
    for (const auto& target : order)
        running.push_back(DeliverGroupAsync(target, std::move(groups[target])));
    co_await vt::WhenAll(std::move(running));
}

vt::Task<> StepGraphRun::DeliverGroupAsync(std::string target, std::vector<StepPayload> payloads) {
    auto found = m_graph->Nodes.find(target);
    if (found == m_graph->Nodes.end()) co_return;
    const StepBinding binding = found->second;
    for (auto& payload : payloads) {
        if (m_cancel.IsCancellationRequested()) co_return;
        if (binding.IsPort()) {
            std::string requestId;
            {
                std::scoped_lock lock(m_lock);
                // The counter is shared by the whole run, so a port named "ask" that is reached
                // twice gets different ids, such as "ask#1" and "ask#2".
                requestId = binding.Id + "#" + std::to_string(++m_requestCounter);
                // Must be recorded before the RequestInfo event goes out, because a reader may
                // answer as soon as it sees the id.
                m_pending.emplace(requestId, binding.Id);
            }
            Emit({StepEvent::Kind::ExecutorInvoked, binding.Id});
            Emit({StepEvent::Kind::RequestInfo, binding.Id, {}, requestId, std::move(payload)});
            Emit({StepEvent::Kind::ExecutorCompleted, binding.Id});
            continue;
        }
        co_await InvokeAsync(binding, std::move(payload));
    }
}

vt::Task<> StepGraphRun::InvokeAsync(const StepBinding& binding, StepPayload payload) {
    Emit({StepEvent::Kind::ExecutorInvoked, binding.Id});
    std::optional<StepPayload> result;
    std::exception_ptr failure;
    try {
        auto context = std::make_shared<Context>(shared_from_this(), binding.Id);
        result = co_await binding.Executor->InvokeAsync(std::move(payload), context, m_cancel.Token());
    } catch (...) {
        failure = std::current_exception();
    }
    // A failing node does not end the run: it is reported, its result is not routed, and the other
    // nodes carry on.
    if (failure) {
        Emit({StepEvent::Kind::ExecutorFailed, binding.Id, failure});
        co_return;
    }
    if (result && m_graph->IsOutput(binding.Id))
        Emit({StepEvent::Kind::WorkflowOutput, binding.Id, {}, {}, *result});
    Emit({StepEvent::Kind::ExecutorCompleted, binding.Id});
    // This stands outside the try, so an edge condition that throws here ends the whole run
    // through the loop's catch.
    if (result) Route(binding.Id, *result);
}

void StepGraphRun::Route(const std::string& source, const StepPayload& payload) {
    const WorkflowMessage* message = MessageOf(payload);
    std::vector<Delivery> routed;
    for (size_t index = 0; index < m_graph->Edges.size(); ++index) {
        const StepEdge& edge = m_graph->Edges[index];
        if (edge.Type == StepEdge::Kind::FanIn) {
            auto at = std::find(edge.Sources.begin(), edge.Sources.end(), source);
            if (at == edge.Sources.end()) continue;
            std::scoped_lock lock(m_lock);
            // Barriers are kept by the edge's index and outlast a super step, so sources may
            // report in different rounds.
            auto& barrier = m_barriers[index];
            if (!barrier) {
                barrier = std::make_shared<Barrier>();
                barrier->waiting.resize(edge.Sources.size());
            }
            barrier->waiting[static_cast<size_t>(at - edge.Sources.begin())].push_back(payload);
            bool ready = true;
            for (const auto& queue : barrier->waiting)
                if (queue.empty()) ready = false;
            if (!ready) continue;
            // Releases one payload per source, in source order. If a sent twice and b once, the
            // first from a and the one from b go out, and the second from a waits for b's next.
            for (auto& queue : barrier->waiting) {
                m_next.push_back({edge.Targets[0], std::move(queue.front())});
                queue.pop_front();
            }
            continue;
        }
        if (edge.Sources[0] != source) continue;
        switch (edge.Type) {
        case StepEdge::Kind::Direct:
            if (edge.Conditions.empty() || edge.Conditions[0](message))
                routed.push_back({edge.Targets[0], payload});
            break;
        case StepEdge::Kind::FanOut:
            if (edge.Conditions.empty() || edge.Conditions[0](message))
                for (const auto& target : edge.Targets)
                    routed.push_back({target, payload});
            break;
        case StepEdge::Kind::Switch: {
            // Starts at the default's index, which stays when no case matches; the first matching
            // case wins.
            size_t chosen = edge.Conditions.size();
            for (size_t i = 0; i < edge.Conditions.size(); ++i)
                if (edge.Conditions[i](message)) {
                    chosen = i;
                    break;
                }
            routed.push_back({edge.Targets[chosen], payload});
            break;
        }
        default:
            break;
        }
    }
    // Conditions have run without the lock by now. Adding the deliveries in one go keeps those of
    // this call together.
    std::scoped_lock lock(m_lock);
    for (auto& delivery : routed)
        m_next.push_back(std::move(delivery));
}

} // namespace Vantrel::Chat::Agents
