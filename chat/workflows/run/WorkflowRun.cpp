/*
 * Runs a workflow document as a step graph and turns its events into a stream of chat deltas plus
 * progress calls on an optional sink. StreamAsync checks the document, builds and starts the
 * graph, and launches DrainAsync as a second task; the two share one Pump. DrainAsync takes graph
 * events in order, HandleAsync turns them into deltas in a bounded queue, and StreamAsync yields
 * from that queue. Cancelling the caller's source also cancels the run's, while the time limit and
 * an early stop cancel only the run's. The sink's end call comes before the queue is completed,
 * which is what lets the reader finish.
 */
#include "Chat/Runtime/Agents/WorkflowRun.h"

#include "Chat/Runtime/Agents/RunSupport.h"
#include "Chat/Runtime/Agents/StepGraphRun.h"
#include "Chat/Runtime/Agents/WorkflowInterpreter.h"

#include "vt/async_lock.h"
#include "vt/channel.h"
#include "vt/exception.h"
#include "vt/task_combinators.h"

#include <atomic>
#include <mutex>
#include <unordered_map>

namespace Vantrel::Chat::Agents {
namespace {

using Vantrel::Workflows::WorkflowDocument;
using Vantrel::Workflows::WorkflowNode;

using RunSupport::MessageOf;
using RunSupport::Observe;

// The type behind an exception_ptr can only be learned by throwing it again. The pointer must not
// be null, so callers test it first.
bool IsCancellation(const std::exception_ptr& failure) {
    try {
        std::rethrow_exception(failure);
    } catch (const vt::OperationCanceledException&) {
        return true;
    } catch (...) {
        return false;
    }
}

// The run's deltas between the pump and the reader. Writers wait once DeltaCapacity deltas are unread,
// so a reader that falls behind holds the run back instead of letting it fill memory.
class DeltaQueue {
public:
    DeltaQueue() : m_slots(WorkflowRun::DeltaCapacity) {}

    vt::Task<> WriteAsync(ChatDelta delta, vt::CancellationToken cancellation) {
        co_await m_slots.WaitAsync(cancellation);
        // The channel is unbounded, so a write is refused only once it is completed. No reader
        // will then call Taken for this delta, so the slot is given back here.
        if (!m_channel.Writer().TryWrite(std::move(delta))) m_slots.Release();
    }
    // For the last few words of a run that is already stopping: never waits.
    void WriteNow(ChatDelta delta) { m_channel.Writer().TryWrite(std::move(delta)); }
    void Complete() { m_channel.Writer().TryComplete(); }
    // The reader calls this once for each delta it takes out; without it, writers would stop for
    // good after DeltaCapacity deltas.
    void Taken() { m_slots.Release(); }
    vt::AsyncGenerator<ChatDelta> ReadAllAsync(vt::CancellationToken cancellation) {
        return m_channel.Reader().ReadAllAsync(cancellation);
    }

private:
    vt::AsyncSemaphore m_slots;
    vt::Channel<ChatDelta> m_channel = vt::Channel<ChatDelta>::CreateUnbounded();
};

// Where narration goes once the graph run exists.
class NarrationTarget {
public:
    void Set(const std::shared_ptr<StepGraphRun>& run) {
        std::scoped_lock lock(m_lock);
        m_run = run;
    }
    std::shared_ptr<StepGraphRun> Get() {
        std::scoped_lock lock(m_lock);
        return m_run.lock();
    }

private:
    std::mutex m_lock;
    // Held weakly, so the narration callback does not keep the graph run alive. Get returns null
    // before Set and after the graph run is gone.
    std::weak_ptr<StepGraphRun> m_run;
};

// Counts the agent turns of one run and refuses past the limit.
class CountedAgents final : public IWorkflowAgentFactory {
public:
    CountedAgents(std::shared_ptr<IWorkflowAgentFactory> inner, int32_t limit)
        : m_inner(std::move(inner)), m_limit(limit) {}

    vt::Task<ChatStreamer> CreateAsync(std::string agentId, vt::CancellationToken cancellation) override {
        // fetch_add returns the count before this call: with a limit of 100, calls 1 to 100 see 0
        // to 99 and pass, and call 101 sees 100 and is refused. The count is atomic, so concurrent
        // steps cannot share a turn. It never goes down, so a creation that fails still uses one
        // up.
        if (m_used.fetch_add(1) >= m_limit)
            throw WorkflowBuildException("This workflow has already asked its agents " +
                                         std::to_string(m_limit) +
                                         " times, the most one run may, so this step did not run.");
        if (!m_inner) throw WorkflowBuildException(std::string(NoWorkflowAgents::Refusal));
        return m_inner->CreateAsync(std::move(agentId), cancellation);
    }

private:
    std::shared_ptr<IWorkflowAgentFactory> m_inner;
    int32_t m_limit;
    std::atomic<int32_t> m_used{0};
};

ChatDelta ToolDelta(std::string name, std::string detail, ChatToolPhase phase) {
    return ChatDelta{.Tool = ChatToolEvent{std::move(name), std::move(detail), phase}};
}

// "30 minutes", "1 minute", "45 seconds".
std::string DurationText(vt::TimeSpan span) {
    // Fractions of a second are dropped. Only whole minutes are shown as minutes: 1800 gives "30
    // minutes", 90 gives "90 seconds".
    const auto seconds = static_cast<int64_t>(span.TotalSeconds());
    if (seconds >= 60 && seconds % 60 == 0)
        return std::to_string(seconds / 60) + (seconds == 60 ? " minute" : " minutes");
    return std::to_string(seconds) + (seconds == 1 ? " second" : " seconds");
}

// The last delta of a stream, with a sentence when the run was refused. (Deltas are made as locals
// before they are yielded: g++ 12 mishandles aggregate temporaries inside co_yield and co_await.)
ChatDelta Closing(std::optional<std::string> text) {
    ChatDelta delta;
    delta.TextDelta = std::move(text);
    delta.FinishReason = "stop";
    return delta;
}

ChatDelta TextDelta(std::string text) {
    return ChatDelta{.TextDelta = std::move(text)};
}

} // namespace

// The state of one read of the stream, shared by the reader and the pump task. The reader fills it
// in before the task starts. From then on the plain fields from echoes down belong to the pump
// task alone and need no lock, while abandoned is atomic because the reader's side sets it.
struct WorkflowRun::Pump {
    std::shared_ptr<const WorkflowDocument> document;
    std::shared_ptr<IWorkflowRunSink> sink;
    std::shared_ptr<DeltaQueue> deltas = std::make_shared<DeltaQueue>();
    std::string sessionId;
    int32_t maxSteps = DefaultMaxSteps;
    vt::TimeSpan maxDuration;
    // The caller's cancellation; and the run's, which the time limit and an early stop also cancel.
    vt::CancellationTokenSource caller;
    vt::CancellationTokenSource run;
    std::shared_ptr<StepGraphRun> graph;
    // The reader stopped early: the run is stopped and writes nothing more.
    std::atomic<bool> abandoned{false};

    // How many coming start or completion events of an executor to swallow, by executor id.
    // HandleAsync sets it to 2 when the executor asks for an approval, so that answering does not
    // show the same step starting and completing again.
    std::unordered_map<std::string, int32_t> echoes;
    int64_t superSteps = 0;
    // The title of the last step that failed, or a "stopped after" text. Once set, the run counts
    // as failed even if the event stream ends normally.
    std::optional<std::string> failurePoint;
    // The step whose approval was last refused. A refusal is not a failure: it only becomes the
    // summary of a successful run.
    std::optional<std::string> deniedAt;
    std::optional<std::string> outputStep;

    struct Step {
        std::string id;
        std::string title;
        const WorkflowNode* node;
    };

    // Maps an executor to the document's step, or to nothing for internal executors and ids the
    // document lacks, whose starts and completions are then not reported. A missing or empty title
    // falls back to the id. The node pointer points into document, which the Pump keeps alive.
    std::optional<Step> StepOf(const std::string& executorId) const {
        if (WorkflowExecutorIds::IsInternal(executorId)) return std::nullopt;
        const WorkflowNode* node = document->Node(std::string_view(executorId));
        if (!node) return std::nullopt;
        return Step{executorId, node->Title && !node->Title->empty() ? *node->Title : executorId, node};
    }

    // Uses up one pending echo. After a request the count goes 2, 1, 0, so two events are
    // swallowed and the third is reported again.
    bool Echoed(const std::string& executorId) {
        auto found = echoes.find(executorId);
        if (found == echoes.end() || found->second <= 0) return false;
        --found->second;
        return true;
    }

    // Waits on the run's token, so a full queue cannot hold up a run that has been cancelled.
    vt::Task<> WriteAsync(ChatDelta delta) { co_await deltas->WriteAsync(std::move(delta), run.Token()); }

    static vt::Task<> DrainAsync(std::shared_ptr<Pump> pump);
    vt::Task<> HandleAsync(StepEvent event);
    vt::Task<bool> AnswerAsync(StepEvent event, std::string& label);
};

// The document goes behind a shared pointer so that each read's Pump can share it without a copy
// and keep it after this object is gone.
WorkflowRun::WorkflowRun(WorkflowDocument document, WorkflowBuildContext context,
                         std::shared_ptr<IWorkflowRunSink> sink,
                         std::shared_ptr<const WorkflowRegistry> registry)
    : m_document(std::make_shared<WorkflowDocument>(std::move(document))), m_context(std::move(context)),
      m_sink(std::move(sink)), m_registry(std::move(registry)) {}

// Out-of-range values are pulled in, not refused: 0 becomes 1 and 5000 becomes 1000.
void WorkflowRun::SetMaxSteps(int32_t value) {
    m_maxSteps = std::clamp(value, 1, MaxStepsLimit);
}

// Looks at every node, not only those the run would reach, so one approval step anywhere is enough
// to refuse in plan mode.
std::optional<std::string> WorkflowRun::PlanRefusal(const WorkflowDocument& document,
                                                    ChatInteractionMode mode) {
    if (mode != ChatInteractionMode::Plan) return std::nullopt;
    for (const auto& node : document.Nodes)
        if (node.Kind == "approval")
            return std::string(
                "This workflow asks for approval, and plan mode answers no to everything — so it would "
                "take every deny branch without asking you. Switch to manual or auto mode (Shift+Tab) "
                "and run it again.");
    return std::nullopt;
}

std::optional<std::string> WorkflowRun::CapabilityRefusal(const WorkflowDocument& document) {
    for (const auto& node : document.Nodes)
        if (node.Kind == "subWorkflow")
            return "'" + (node.Title ? *node.Title : node.Id) +
                   "' runs another workflow as a step, which this build cannot do yet. Remove that step to "
                   "run the "
                   "rest, or run the other workflow on its own.";
    return std::nullopt;
}

// Puts an approval question to the reader, waits for the decision or the end of the run, and sends
// the answer back to the graph. The pump handles no other event meanwhile. label is a reference
// into the caller's frame, so the caller must await this task before label goes out of scope.
vt::Task<bool> WorkflowRun::Pump::AnswerAsync(StepEvent event, std::string& label) {
    std::string question = "Approve this step?";
    std::optional<Step> step;
    if (event.Data)
        if (const auto* request = std::get_if<WorkflowApprovalRequest>(&*event.Data)) {
            step = StepOf(request->NodeId);
            question = (step ? step->title : request->NodeId) + ": " + request->Question;
        }
    if (sink && step) co_await sink->WaitingAsync(step->id, step->title, run.Token());
    auto approval = std::make_shared<ChatApproval>(question);
    ChatDelta asking;
    asking.Approval = approval;
    co_await WriteAsync(std::move(asking));
    auto decision = approval->Decision();
    {
        // The decision itself knows nothing of the run's token. Racing it against an endless delay
        // that the token cancels lets a time limit or a stopped reader end the wait.
        vt::CancellationTokenSource waiting =
            vt::CancellationTokenSource::CreateLinkedTokenSource({run.Token()});
        auto sleep = vt::Delay(vt::TimeSpan::InfiniteTimeSpan(), waiting.Token());
        vt::Task<> decided(decision);
        auto first = co_await vt::WhenAny(decided, sleep);
        (void)first;
        // Once the decision has won, this ends the delay, which would otherwise stay pending until
        // the run is cancelled.
        waiting.Cancel();
        Observe(sleep);
    }
    // If the delay won, the decision may never come, so the next await could hang without this
    // check.
    run.Token().ThrowIfCancellationRequested();
    const bool approved = co_await decision;
    graph->SendResponse(event.RequestId, WorkflowApprovalResponse{approved});
    label = step ? step->title : "the approval";
    co_return approved;
}

// Turns one graph event into deltas and sink calls. Each write and sink call is awaited before the
// next event is taken, so both see events in graph order, and a slow reader or sink slows the
// pump. An exception from either ends the run through DrainAsync.
vt::Task<> WorkflowRun::Pump::HandleAsync(StepEvent event) {
    const vt::CancellationToken token = run.Token();
    switch (event.Type) {
    case StepEvent::Kind::ExecutorInvoked: {
        auto step = StepOf(event.ExecutorId);
        if (!step || Echoed(event.ExecutorId)) co_return;
        co_await WriteAsync(ToolDelta(step->title, "", ChatToolPhase::Started));
        if (sink) co_await sink->StartStepAsync(step->id, step->title, token);
        co_return;
    }
    case StepEvent::Kind::ExecutorCompleted: {
        auto step = StepOf(event.ExecutorId);
        if (!step || Echoed(event.ExecutorId)) co_return;
        co_await WriteAsync(ToolDelta(step->title, "", ChatToolPhase::Completed));
        // The last output step to complete wins; its title becomes the run's summary unless an
        // approval was denied.
        if (step->node->Kind == "output") outputStep = step->title;
        if (sink) co_await sink->CompleteStepAsync(step->id, step->title, token);
        co_return;
    }
    case StepEvent::Kind::ExecutorFailed: {
        auto step = StepOf(event.ExecutorId);
        // Unlike starts and completions, a failure is reported even for an executor that is no
        // step of the document, under its raw id.
        const std::string id = step ? step->id : event.ExecutorId;
        const std::string title = step ? step->title : event.ExecutorId;
        // Set before the awaits below, so the final report can still name the step if one of them
        // throws.
        failurePoint = title;
        const std::string error = event.Error ? MessageOf(event.Error) : "failed";
        co_await WriteAsync(ToolDelta(title, error, ChatToolPhase::Failed));
        if (sink) co_await sink->FailStepAsync(id, title, error, token);
        co_return;
    }
    case StepEvent::Kind::RequestInfo: {
        // Must come before the event is moved into AnswerAsync, since the key is read from it.
        echoes[event.ExecutorId] = 2;
        std::string label;
        const bool approved = co_await AnswerAsync(std::move(event), label);
        if (!approved) deniedAt = label;
        co_return;
    }
    case StepEvent::Kind::WorkflowOutput: {
        std::string text;
        if (event.Data) {
            if (const auto* message = std::get_if<WorkflowMessage>(&*event.Data)) text = message->Text;
        }
        co_await WriteAsync(TextDelta(std::move(text)));
        co_return;
    }
    case StepEvent::Kind::SuperStepCompleted:
        ++superSteps;
        co_return;
    case StepEvent::Kind::Narration:
        if (event.Narrated) co_await WriteAsync(std::move(*event.Narrated));
        co_return;
    }
}

// Pumps events until the stream ends, the step limit is reached or something throws, then reports
// how the run ended. It takes the shared pointer by value so that the coroutine frame keeps the
// Pump alive even when the reader has gone.
vt::Task<> WorkflowRun::Pump::DrainAsync(std::shared_ptr<Pump> pump) {
    std::exception_ptr failure;
    bool limitReached = false;
    try {
        const vt::CancellationToken token = pump->run.Token();
        if (pump->sink) co_await pump->sink->StartAsync(pump->sessionId, pump->document->Name, token);
        auto events = pump->graph->WatchStreamAsync(token).GetAsyncEnumerator();
        while (co_await events.MoveNextAsync()) {
            StepEvent event = std::move(events.Current());
            co_await pump->HandleAsync(std::move(event));
            // With maxSteps 200, the event for the 200th completed super-step ends the loop.
            if (pump->superSteps >= pump->maxSteps) {
                limitReached = true;
                break;
            }
        }
    } catch (...) {
        // Kept rather than handled here, because co_await is not allowed inside a catch block and
        // the sink still has to be told.
        failure = std::current_exception();
    }
    pump->graph->Cancel();
    const bool callerCancelled = pump->caller.IsCancellationRequested();
    // The run's token is also cancelled by the caller and by an early stop, so both are ruled out
    // before the time limit is blamed. The failure must be a cancellation too: a step that broke
    // just before the limit is reported as its own error.
    const bool timedOut = !callerCancelled && !pump->abandoned && pump->run.IsCancellationRequested() &&
                          failure && IsCancellation(failure);
    try {
        if (limitReached) {
            pump->failurePoint = "stopped after " + std::to_string(pump->maxSteps) + " steps";
            pump->deltas->WriteNow(
                TextDelta("This workflow was still going after " + std::to_string(pump->maxSteps) +
                          " steps, so it was stopped. A step that routes back to an earlier one "
                          "needs a condition that eventually sends the message out."));
        } else if (timedOut) {
            const std::string span = DurationText(pump->maxDuration);
            pump->failurePoint = "stopped after " + span;
            pump->deltas->WriteNow(
                TextDelta("This workflow was still going after " + span +
                          ", so it was stopped. Runs are limited in time so that a step that "
                          "never ends cannot hold them forever."));
        } else if (failure && !IsCancellation(failure)) {
            const std::string message = MessageOf(failure);
            pump->deltas->WriteNow(
                ToolDelta(pump->failurePoint.value_or(pump->document->Name), message, ChatToolPhase::Failed));
            pump->deltas->WriteNow(TextDelta("The workflow stopped: " + message));
        }
        if (pump->sink) {
            const bool stopped = limitReached || failure;
            const bool succeeded = !stopped && !pump->failurePoint;
            std::optional<std::string> summary;
            if (succeeded)
                summary = pump->deniedAt ? std::optional<std::string>("denied at " + *pump->deniedAt)
                                         : pump->outputStep;
            // Passes a fresh token because the run's may already be cancelled, and the end should
            // still reach the sink.
            co_await pump->sink->EndAsync(succeeded, pump->failurePoint, summary, vt::CancellationToken());
        }
    } catch (...) {
        // A sink that fails at the end has nothing left to report to.
    }
    // Reached on every path above, since both try blocks catch everything. Without it the reader
    // would wait for more deltas forever.
    pump->deltas->Complete();
}

vt::AsyncGenerator<ChatDelta> WorkflowRun::StreamAsync(ChatRequest request,
                                                       vt::CancellationToken cancellation) {
    // CapabilityRefusal runs only when plan mode raised no objection. A refused run never reaches
    // the sink.
    if (auto refusal = PlanRefusal(*m_document, Mode);
        refusal || (refusal = CapabilityRefusal(*m_document))) {
        ChatDelta only = Closing(*refusal);
        co_yield std::move(only);
        co_return;
    }
    auto pump = std::make_shared<Pump>();
    pump->document = m_document;
    pump->sink = m_sink;
    pump->sessionId = SessionId;
    pump->maxSteps = m_maxSteps;
    pump->maxDuration = MaxDuration;
    pump->caller = vt::CancellationTokenSource::CreateLinkedTokenSource({cancellation});
    pump->run = vt::CancellationTokenSource::CreateLinkedTokenSource({pump->caller.Token()});
    // A MaxDuration of zero or less means no time limit. The clock starts here, before the graph
    // is built.
    if (MaxDuration > vt::TimeSpan::Zero()) pump->run.CancelAfter(MaxDuration);

    WorkflowBuildContext context = m_context;
    // Set on a copy of the context, so each read of the stream counts its agent turns from zero.
    context.Agents = std::make_shared<CountedAgents>(m_context.Agents, MaxAgentTurns);
    context.Mode = Mode;
    // Steps narrate through the graph's own event stream, so their activity keeps its place among the
    // steps' starts and completions. The graph run exists only once the document is built.
    auto narration = std::make_shared<NarrationTarget>();
    // Deltas narrated while there is no graph run are dropped.
    context.Narrate = [narration](ChatDelta delta) -> vt::Task<> {
        if (auto graph = narration->Get()) graph->Narrate(std::move(delta));
        return vt::CompletedTask();
    };
    const vt::CancellationToken runToken = pump->run.Token();

    std::optional<std::string> refusal;
    std::shared_ptr<const StepGraph> graph;
    try {
        graph = WorkflowInterpreter::Build(*m_document, context, m_registry, nullptr);
    } catch (const WorkflowBuildException& failure) {
        // Only build errors become text for the reader; any other exception leaves the generator
        // as it is.
        refusal = failure.what();
    }
    if (refusal || !graph) {
        ChatDelta only = Closing(refusal.value_or("This workflow cannot run."));
        co_yield std::move(only);
        co_return;
    }

    WorkflowMessage startMessage{RunSupport::LastUserText(request)};
    WorkflowVars::Map vars;
    for (const auto& [name, value] : Inputs)
        vars.Set(name, value);
    startMessage.Vars = WorkflowVars(std::move(vars));
    pump->graph = StepGraphRun::Create(graph, pump->maxSteps, runToken);
    // The target is set before Start so that the first step's narration is not lost, and
    // pump->graph is assigned before the pump task, which uses it at once.
    narration->Set(pump->graph);
    pump->graph->Start(StepPayload(std::move(startMessage)));
    vt::Task<> pumping = vt::Run([pump] { return Pump::DrainAsync(pump); });

    // A reader that stops early leaves nobody to read the output or answer an approval: the run stops.
    struct EarlyStop {
        std::shared_ptr<Pump> pump;
        bool finished = false;
        ~EarlyStop() {
            if (finished) return;
            // Set before the cancel, so that a pump woken by the cancellation already sees it and
            // does not take the stop for the time limit.
            pump->abandoned = true;
            pump->run.Cancel();
        }
    } earlyStop{pump};

    std::exception_ptr readFailure;
    try {
        // Reads with the caller's token, not the run's: after a time limit the run's is cancelled,
        // yet the message explaining the stop is still to be read.
        auto it = pump->deltas->ReadAllAsync(pump->caller.Token()).GetAsyncEnumerator();
        while (co_await it.MoveNextAsync()) {
            pump->deltas->Taken();
            co_yield std::move(it.Current());
        }
    } catch (...) {
        // Held until the pump task has been awaited below, so the stream does not end with an
        // error while the pump is still working.
        readFailure = std::current_exception();
    }
    earlyStop.finished = true;
    co_await pumping;
    if (readFailure) std::rethrow_exception(readFailure);
    // A run the caller cancelled ends in the caller's cancellation, even when its last deltas were read.
    pump->caller.Token().ThrowIfCancellationRequested();
    ChatDelta closing = Closing(std::nullopt);
    co_yield std::move(closing);
}

} // namespace Vantrel::Chat::Agents
