#include "Vantrel/Monitor/Storage/BatchLogProcessor.h"

#include "vt/exception.h"

#include <algorithm>
#include <chrono>
#include <vector>

namespace Vantrel::Monitor::Storage {

namespace {
constexpr std::string_view OriginalFormat = "{OriginalFormat}";
} // namespace

BatchLogProcessor::BatchLogProcessor(std::shared_ptr<MonitorLogExporter> exporter,
                                     BatchLogProcessorOptions options)
    : m_exporter(std::move(exporter)), m_options(options) {
    vt::ArgumentException::ThrowIfNull(m_exporter, "exporter");
    if (m_options.MaxExportBatchSize == 0) m_options.MaxExportBatchSize = 1;
    m_worker = std::thread([this] { Run(); });
}

BatchLogProcessor::~BatchLogProcessor() {
    Shutdown();
}

void BatchLogProcessor::Emit(const vt::LogEntry& entry) {
    if (vt::LogSuppressionScope::IsActive()) return;
    {
        std::lock_guard lock(m_lock);
        if (m_stopping || m_queue.size() >= m_options.MaxQueueSize) {
            ++m_dropped;
            return;
        }
    }
    // Copied outside the lock, so writers on other threads wait only for the push. Only what a fault
    // is made of: no scopes, no template beside a formatted message, no attributes a fault leaves out.
    CapturedLog item;
    item.Timestamp = vt::DateTimeOffset::UtcNow();
    vt::LogRecord& record = item.Record;
    record.Level = entry.Level;
    record.Category.assign(entry.Category);
    record.EventId = entry.EventId;
    record.Exception = entry.Exception;
    record.Message.assign(entry.Message);
    if (entry.Message.empty()) record.MessageTemplate.assign(entry.MessageTemplate);
    record.Attributes.reserve(entry.Attributes.size());
    for (const auto& attribute : entry.Attributes)
        if (attribute.Value && attribute.Name != OriginalFormat) record.Attributes.push_back(attribute);
    bool wake = false;
    {
        std::lock_guard lock(m_lock);
        if (m_queue.size() >= m_options.MaxQueueSize) {
            ++m_dropped;
            return;
        }
        m_queue.push_back(std::move(item));
        wake = m_queue.size() == m_options.MaxExportBatchSize;
    }
    if (wake) m_wake.notify_one();
}

size_t BatchLogProcessor::QueuedCount() const {
    std::lock_guard lock(m_lock);
    return m_queue.size();
}

void BatchLogProcessor::Run() {
    const auto delay = std::chrono::milliseconds(m_options.ScheduledDelayMilliseconds);
    std::unique_lock lock(m_lock);
    while (true) {
        m_wake.wait_for(lock, delay, [this] {
            return m_stopping || m_flushesAsked > m_flushesDone ||
                   m_queue.size() >= m_options.MaxExportBatchSize;
        });
        const uint64_t flushTarget = m_flushesAsked;
        // Everything queued goes out in batches before the worker sleeps again.
        while (!m_queue.empty()) {
            const size_t take = std::min(m_queue.size(), m_options.MaxExportBatchSize);
            std::vector<CapturedLog> batch;
            batch.reserve(take);
            for (size_t i = 0; i < take; ++i) {
                batch.push_back(std::move(m_queue.front()));
                m_queue.pop_front();
            }
            lock.unlock();
            try {
                m_exporter->Export(batch);
            } catch (...) {
                // Building a fault does not fail on missing parts; anything else is dropped with the batch.
            }
            lock.lock();
            if (m_queue.size() < m_options.MaxExportBatchSize && !m_stopping && flushTarget == m_flushesDone)
                break;
        }
        if (flushTarget > m_flushesDone) {
            m_flushesDone = flushTarget;
            m_flushed.notify_all();
        }
        if (m_stopping && m_queue.empty()) break;
    }
    lock.unlock();
    m_exporter->OnShutdown(m_options.ExporterTimeoutMilliseconds);
}

bool BatchLogProcessor::ForceFlush(int32_t timeoutMilliseconds) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMilliseconds);
    {
        std::unique_lock lock(m_lock);
        if (m_stopping) return m_exporter->WaitForDelivery(timeoutMilliseconds);
        const uint64_t target = ++m_flushesAsked;
        m_wake.notify_one();
        if (!m_flushed.wait_until(lock, deadline, [&] { return m_flushesDone >= target || m_stopping; }))
            return false;
    }
    const auto left =
        std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
    return m_exporter->WaitForDelivery(static_cast<int32_t>(std::max<int64_t>(0, left.count())));
}

void BatchLogProcessor::Shutdown() {
    {
        std::lock_guard lock(m_lock);
        m_stopping = true;
    }
    m_wake.notify_one();
    if (!m_worker.joinable()) return;
    // A delivery that disposes the pipeline from the worker itself cannot wait for itself.
    if (m_worker.get_id() == std::this_thread::get_id())
        m_worker.detach();
    else
        m_worker.join();
}

} // namespace Vantrel::Monitor::Storage
