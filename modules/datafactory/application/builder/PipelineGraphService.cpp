/*
 * Loads and saves pipeline graphs so that saves run one after another and a load waits for the
 * latest save requested before it. Each save is chained onto m_lastSave, which the lock guards and
 * all pipelines share.
 */
#include "DataFactory/Application/PipelineGraphService.h"

#include "vt/exception.h"

namespace Vantrel::DataFactory::Application {

PipelineGraphService::PipelineGraphService(std::shared_ptr<IPipelineGraphStoreReads> reads,
                                           std::shared_ptr<IPipelineCommands> commands)
    : m_reads(std::move(reads)), m_commands(std::move(commands)) {
    vt::ArgumentException::ThrowIfNull(m_reads, "reads");
    vt::ArgumentException::ThrowIfNull(m_commands, "commands");
}

// Completes when the task does, whatever its outcome (its own caller was told).
vt::Task<void> PipelineGraphService::Settled(vt::Task<void> task) {
    try {
        co_await task.ConfigureAwait(false);
    } catch (...) {
    }
}

vt::Task<std::optional<PipelineGraph>> PipelineGraphService::GraphAsync(std::string pipelineId,
                                                                        vt::CancellationToken cancellation) {
    vt::Task<void> pending;
    {
        // The lock covers only the copy of the task; it must not be held across the await below.
        std::lock_guard guard(m_lock);
        pending = m_lastSave;
    }
    auto reads = m_reads;
    co_await Settled(pending);
    co_return co_await reads->GraphAsync(std::move(pipelineId), cancellation);
}

vt::Task<void> PipelineGraphService::SaveAsync(PipelineGraph graph, vt::CancellationToken cancellation) {
    // Reading and replacing the last save under one lock keeps two callers from chaining onto the
    // same predecessor.
    std::lock_guard guard(m_lock);
    m_lastSave = WriteAfterAsync(m_lastSave, std::move(graph), std::move(cancellation));
    return m_lastSave;
}

vt::Task<void> PipelineGraphService::WriteAfterAsync(vt::Task<void> previous, PipelineGraph graph,
                                                     vt::CancellationToken cancellation) {
    // An earlier save that failed or was cancelled does not stop this one.
    co_await Settled(std::move(previous));
    std::exception_ptr error;
    try {
        co_await m_commands->SaveGraphAsync(graph, cancellation).ConfigureAwait(false);
        co_return;
    } catch (const vt::OperationCanceledException&) {
        // Cancellation reaches the caller but is not reported as a failed save.
        throw;
    } catch (...) {
        error = std::current_exception();
    }
    std::string message;
    try {
        std::rethrow_exception(error);
    } catch (const vt::Exception& failure) {
        message = std::string(failure.Message());
    } catch (const std::exception& failure) {
        message = failure.what();
    } catch (...) {
    }
    // Listeners get the message, which stays empty for an exception of unknown type, and the
    // rethrow then fails the caller's task with the original exception.
    SaveFailed.Raise(GraphSaveFailure{.PipelineId = graph.PipelineId, .Message = std::move(message)});
    std::rethrow_exception(error);
}

} // namespace Vantrel::DataFactory::Application
