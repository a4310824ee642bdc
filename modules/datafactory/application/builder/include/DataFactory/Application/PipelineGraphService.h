#pragma once

// Reads a pipeline's graph and saves edited graphs whole, one at a time and in the order they were
// asked for. A save waits for the one before it whatever that one's outcome, so a failed save stops
// none after it; the failure is not swallowed: it fails the save's own task and is announced by
// SaveFailed, so the builder can tell the user that the install does not hold the last change.
// A read of a graph waits until every save asked for before it has been answered, so it never sees
// the install's copy from before an edit still on its way.

#include "DataFactory/Application/IPipelineCommands.h"
#include "DataFactory/Application/IPipelineGraphStoreReads.h"
#include "DataFactory/Application/PipelineGraph.h"

#include "vt/cancellation.h"
#include "vt/event.h"
#include "vt/task.h"

#include <memory>
#include <mutex>
#include <optional>
#include <string>

namespace Vantrel::DataFactory::Application {

// A save that did not reach the install or that it refused.
struct GraphSaveFailure {
    std::string PipelineId;
    // The failure's own sentence.
    std::string Message;
};
VT_RECORD(GraphSaveFailure, "Vantrel.DataFactory.Application.Builder.GraphSaveFailure", (PipelineId, Message), ())

class PipelineGraphService {
public:
    static constexpr std::string_view FullName = "Vantrel.DataFactory.Application.Builder.PipelineGraphService";
    // Missing ports: ArgumentNullException.
    PipelineGraphService(std::shared_ptr<IPipelineGraphStoreReads> reads, std::shared_ptr<IPipelineCommands> commands);

    // The pipeline's graph once the saves queued before this call are answered; none when the
    // install has none.
    vt::Task<std::optional<PipelineGraph>> GraphAsync(std::string pipelineId, vt::CancellationToken cancellation = {});
    // Queues a save of the whole graph behind every save asked for before it. The task fails with
    // the save's own failure (raised on a pool thread as SaveFailed too); later saves still run.
    vt::Task<void> SaveAsync(PipelineGraph graph, vt::CancellationToken cancellation = {});

    // Raised on the thread that saw the failure; handlers return to the frame thread themselves.
    vt::Event<GraphSaveFailure> SaveFailed;

private:
    static vt::Task<void> Settled(vt::Task<void> task);
    vt::Task<void> WriteAfterAsync(vt::Task<void> previous, PipelineGraph graph, vt::CancellationToken cancellation);

    std::shared_ptr<IPipelineGraphStoreReads> m_reads;
    std::shared_ptr<IPipelineCommands> m_commands;
    std::mutex m_lock;
    vt::Task<void> m_lastSave = vt::Task<void>::CompletedTask();
};

} // namespace Vantrel::DataFactory::Application
