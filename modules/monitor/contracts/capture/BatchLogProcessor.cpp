/*
 * Takes log entries from the threads that write them and passes them to the exporter from one
 * worker thread. Emit fills the next free slot of the ring under m_lock, and Run swaps filled
 * slots out and exports them with the lock released, so writers do not wait for an export. m_head
 * and m_count mark the filled stretch of the ring. ForceFlush and Run meet through two counters,
 * one raised by the caller and one by the worker. Once Shutdown sets m_stopping, Emit refuses
 * entries and the worker drains the rest before it ends.
 */
#include "Monitor/Storage/BatchLogProcessor.h"

#include "vt/exception.h"

#include <algorithm>
#include <chrono>
#include <vector>

namespace Vantrel::Monitor::Storage {

namespace {
constexpr std::string_view OriginalFormat = "{OriginalFormat}";
} // namespace

namespace {

// Copies what a fault is made of into a slot, reusing the slot's storage: no scopes, no template
// beside a formatted message, no attribute that a fault leaves out.
void Fill(CapturedLog& slot, const vt::LogEntry& entry, const vt::DateTimeOffset& stamp) {
    vt::LogRecord& record = slot.Record;
    slot.Timestamp = stamp;
    record.Level = entry.Level;
    record.Category.assign(entry.Category);
    record.EventId = entry.EventId;
    record.Exception = entry.Exception;
    record.Message.assign(entry.Message);
    record.MessageTemplate.assign(entry.Message.empty() ? entry.MessageTemplate : std::string_view());
    size_t kept = 0;
    for (const auto& attribute : entry.Attributes) {
        if (!attribute.Value || attribute.Name == OriginalFormat) continue;
        if (kept == record.Attributes.size()) record.Attributes.emplace_back();
        record.Attributes[kept].Name.assign(attribute.Name);
        record.Attributes[kept].Value = attribute.Value;
        ++kept;
    }
    // Cuts off attributes left by the slot's previous entry: after one with five, an entry that
    // keeps two must not show the other three.
    record.Attributes.resize(kept);
}

} // namespace

BatchLogProcessor::BatchLogProcessor(std::shared_ptr<MonitorLogExporter> exporter,
                                     BatchLogProcessorOptions options)
    : m_exporter(std::move(exporter)), m_options(options) {
    vt::ArgumentException::ThrowIfNull(m_exporter, "exporter");
    // A batch size of zero would make Run take nothing and loop forever, and a ring without slots
    // would drop every entry.
    if (m_options.MaxExportBatchSize == 0) m_options.MaxExportBatchSize = 1;
    if (m_options.MaxQueueSize == 0) m_options.MaxQueueSize = 1;
    m_ring.resize(m_options.MaxQueueSize);
    // Started last, because Run reads the options and the ring at once.
    m_worker = std::thread([this] { Run(); });
}

BatchLogProcessor::~BatchLogProcessor() {
    Shutdown();
}

void BatchLogProcessor::Emit(const vt::LogEntry& entry) {
    if (vt::LogSuppressionScope::IsActive()) return;
    const auto stamp = vt::DateTimeOffset::UtcNow();
    bool wake = false;
    {
        std::lock_guard lock(m_lock);
        if (m_stopping || m_count == m_ring.size()) {
            ++m_dropped;
            return;
        }
        // The index wraps: with 2048 slots, head 2046 and 3 queued, the entry goes into slot 2049
        // % 2048 = 1.
        Fill(m_ring[(m_head + m_count) % m_ring.size()], entry, stamp);
        ++m_count;
        // True only for the entry that completes a batch, so by default the 512th queued entry
        // wakes the worker and the 513th does not notify again.
        wake = m_count == m_options.MaxExportBatchSize;
    }
    if (wake) m_wake.notify_one();
}

size_t BatchLogProcessor::QueuedCount() const {
    std::lock_guard lock(m_lock);
    return m_count;
}

void BatchLogProcessor::Run() {
    const auto delay = std::chrono::milliseconds(m_options.ScheduledDelayMilliseconds);
    // Swapped with the ring's slots, so storage goes round between the two instead of being made anew.
    std::vector<CapturedLog> batch;
    std::unique_lock lock(m_lock);
    while (true) {
        m_wake.wait_for(lock, delay, [this] {
            return m_stopping || m_flushesAsked > m_flushesDone || m_count >= m_options.MaxExportBatchSize;
        });
        // Read before draining, so a flush asked for during an export keeps a higher number and
        // gets a pass of its own. One pass can answer several: asked 5 and done 3 becomes done 5.
        const uint64_t flushTarget = m_flushesAsked;
        // Everything queued goes out in batches before the worker sleeps again.
        while (m_count > 0) {
            const size_t take = std::min(m_count, m_options.MaxExportBatchSize);
            if (batch.size() < take) batch.resize(take);
            for (size_t i = 0; i < take; ++i) {
                std::swap(batch[i], m_ring[m_head]);
                m_head = (m_head + 1) % m_ring.size();
            }
            // Given back before unlocking, so writers can fill these slots while the batch is
            // exported.
            m_count -= take;
            lock.unlock();
            try {
                m_exporter->Export(std::span<const CapturedLog>(batch.data(), take));
            } catch (...) {
                // Building a fault does not fail on missing parts; anything else is dropped with the batch.
            }
            lock.lock();
            // Less than a full batch may stay for the next wake-up unless a flush or shutdown
            // wants it: of 1300 entries, two batches of 512 go out and 276 stay.
            if (m_count < m_options.MaxExportBatchSize && !m_stopping && flushTarget == m_flushesDone) break;
        }
        if (flushTarget > m_flushesDone) {
            m_flushesDone = flushTarget;
            m_flushed.notify_all();
        }
        if (m_stopping && m_count == 0) break;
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
    // Both waits share one time-out: if the queue took 300 of 1000 ms, delivery gets 700, and an
    // overrun counts as zero.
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
