#pragma once

// Turns batches of captured log entries into faults and delivers them through the ingest port.
//
// Delivery is built to stay harmless when the install misbehaves: one delivery runs at a time and
// works through the waiting batches in order; each ingest call has a short time-out; after the first
// "unreachable" the rest of that batch is dropped with one trace line; at most MaxWaitingFaults wait,
// and a batch that does not fit is dropped whole. Every ingest call, every continuation after one and
// every failure report run under a LogSuppressionScope, so nothing logged while delivering becomes a
// fault of its own. The exporter's own diagnostics go to the process's trace, never to a logger.

#include "Monitor/Application/Fault.h"
#include "Monitor/Application/IFaultIngest.h"

#include "vt/clock.h"
#include "vt/logging.h"
#include "vt/task.h"
#include "vt/timespan.h"

#include <condition_variable>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace Vantrel::Monitor::Storage {

// One log entry as the pipeline keeps it, with the time it was written when that is known.
struct CapturedLog {
    vt::LogRecord Record;
    std::optional<vt::DateTimeOffset> Timestamp;
};

// The attributes that describe the capturing app.
struct TelemetryResource {
    std::optional<std::string> ServiceName;
    std::optional<std::string> ServiceVersion;
    std::string ServiceInstanceId;
};

class MonitorLogExporter final : public std::enable_shared_from_this<MonitorLogExporter> {
public:
    using FailureCallback = std::function<void(std::exception_ptr)>;

    // Faults waiting for delivery at most; a batch that would pass it is dropped.
    static constexpr size_t MaxWaitingFaults = 2048;
    static vt::TimeSpan DefaultIngestTimeout() { return vt::TimeSpan::FromSeconds(5); }

    // A missing ingest port throws ArgumentNullException ("ingest"); a missing clock is the system's.
    MonitorLogExporter(std::shared_ptr<Application::IFaultIngest> ingest, vt::LogLevel minimumLevel,
                       std::shared_ptr<const vt::TimeProvider> clock, FailureCallback failure,
                       vt::TimeSpan ingestTimeout = DefaultIngestTimeout());

    // The resource of the pipeline that owns the exporter; without one the app is "unknown".
    void SetResource(TelemetryResource resource);

    // Builds the batch's faults and hands them to the delivery; returns at once, always successfully.
    bool Export(std::span<const CapturedLog> batch);
    // Completes when the delivery known at the call has gone through every batch waiting for it.
    vt::Task<> WhenCapturedAsync();
    // Waits up to the time-out for the delivery; true when it finished. When the install was last
    // found unreachable, the batches still waiting are dropped (one trace line) rather than each
    // waiting out its own time-out while the program closes.
    bool OnShutdown(int32_t timeoutMilliseconds);
    // Waits up to the time-out for the delivery, without closing; true when it finished.
    bool WaitForDelivery(int32_t timeoutMilliseconds);

    // The fault of one entry under the given app and version, fitted to its limits.
    static Application::Fault ToFault(const CapturedLog& entry, const std::string& app,
                                      const std::optional<std::string>& version,
                                      const vt::TimeProvider& clock);

    // 1 while a delivery runs, else 0.
    int32_t DeliveriesAlive() const;
    size_t WaitingFaults() const;

private:
    static vt::Task<> DeliverAsync(std::shared_ptr<MonitorLogExporter> self);
    vt::Task<> DeliverBatchAsync(std::vector<Application::Fault> batch);
    // Hands a failed ingest to the callback under a suppression scope; false when the callback threw.
    bool Report(const std::exception_ptr& failure);
    std::string AppName() const;

    std::shared_ptr<Application::IFaultIngest> m_ingest;
    vt::LogLevel m_minimumLevel;
    std::shared_ptr<const vt::TimeProvider> m_clock;
    FailureCallback m_failure;
    vt::TimeSpan m_ingestTimeout;

    std::mutex m_exportGate; // one Export at a time
    mutable std::mutex m_gate;
    std::condition_variable m_idle;
    TelemetryResource m_resource;
    std::deque<std::vector<Application::Fault>> m_waiting;
    size_t m_waitingCount = 0;
    bool m_delivering = false;
    bool m_stopping = false;
    // The last ingest call ended as unreachable.
    bool m_unreachable = false;
    vt::Task<> m_delivery = vt::Task<>::CompletedTask();
};

} // namespace Vantrel::Monitor::Storage
