#pragma once

// Queues log entries as they are written and hands them to the exporter in batches on a worker thread
// of its own: at most MaxExportBatchSize a batch, at the latest ScheduledDelay after the previous
// export. The queue is a ring of MaxQueueSize slots made once; writing an entry copies it into the
// next free slot, reusing the slot's storage, and when every slot is taken the entry is dropped. So
// a storm costs each caller one copy and never grows the pipeline.

#include "Monitor/Storage/MonitorLogExporter.h"

#include "vt/logging_providers.h"

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

namespace Vantrel::Monitor::Storage {

struct BatchLogProcessorOptions {
    size_t MaxQueueSize = 2048;
    int32_t ScheduledDelayMilliseconds = 5000;
    int32_t ExporterTimeoutMilliseconds = 30000;
    size_t MaxExportBatchSize = 512;
};

class BatchLogProcessor final : public vt::ILogSink {
public:
    // A missing exporter throws ArgumentNullException ("exporter").
    BatchLogProcessor(std::shared_ptr<MonitorLogExporter> exporter, BatchLogProcessorOptions options = {});
    ~BatchLogProcessor() override;
    BatchLogProcessor(const BatchLogProcessor&) = delete;
    BatchLogProcessor& operator=(const BatchLogProcessor&) = delete;

    // Copies the entry into the queue, stamped with the time; drops it when the queue is full or when
    // the writing thread suppresses capture.
    void Emit(const vt::LogEntry& entry) override;

    // Exports everything queued now and waits up to the time-out for its delivery; true when done.
    bool ForceFlush(int32_t timeoutMilliseconds);
    // Exports what is queued, waits for delivery up to the exporter time-out and stops the worker.
    // Later entries are dropped. Safe to call more than once.
    void Shutdown();

    const std::shared_ptr<MonitorLogExporter>& Exporter() const noexcept { return m_exporter; }
    const BatchLogProcessorOptions& Options() const noexcept { return m_options; }
    size_t QueuedCount() const;
    // Entries dropped because the queue was full.
    uint64_t DroppedCount() const noexcept { return m_dropped.load(); }

private:
    void Run();

    std::shared_ptr<MonitorLogExporter> m_exporter;
    BatchLogProcessorOptions m_options;
    mutable std::mutex m_lock;
    std::condition_variable m_wake;
    std::condition_variable m_flushed;
    std::vector<CapturedLog> m_ring;
    size_t m_head = 0;
    size_t m_count = 0;
    // Flushes asked for and flushes done: a flush is done when its number has been reached.
    uint64_t m_flushesAsked = 0;
    uint64_t m_flushesDone = 0;
    bool m_stopping = false;
    std::atomic<uint64_t> m_dropped{0};
    std::thread m_worker;
};

} // namespace Vantrel::Monitor::Storage
