/*
 * Converts captured entries to faults and sends them one at a time to the ingest port. Export
 * builds the faults on the caller's thread, queues them as one batch and starts DeliverAsync only
 * if no delivery is running; that loop takes batches until none wait. DeliverBatchAsync sends the
 * faults of one batch and records in m_unreachable how the last call ended. m_gate guards the
 * queue, its count, the resource and the state flags, and is not held during an ingest call or the
 * failure callback. Shutdown sets a flag the loop reads between batches, then waits on m_idle.
 */
#include "Monitor/Storage/MonitorLogExporter.h"

#include "Application/Relay/RelayException.h"
#include "Monitor/Application/FaultFactory.h"
#include "Monitor/Application/FaultSink.h"

#include "vt/cancellation.h"
#include "vt/exception.h"
#include "vt/guid.h"
#include "vt/trace.h"

#include <algorithm>
#include <chrono>
#include <utility>

namespace Vantrel::Monitor::Storage {

using Application::Fault;
using Application::FaultLevel;
using Application::FaultOrigin;

namespace {

constexpr std::string_view OriginalFormat = "{OriginalFormat}";
constexpr std::string_view Unknown = "unknown";

// "Vantrel.Ziverur.OrdersPage" → "Ziverur"; "Tiles.Cache" → "Tiles"; "Host" → "Host".
std::string ModuleOf(const std::string& category) {
    // The whole first segment must equal the prefix. For "Vantrel.Ziverur.OrdersPage" the dots are
    // at 7 and 15, so 15 - 7 - 1 = 7 characters are taken from position 8.
    const size_t first = category.find('.');
    if (first == std::string::npos) return category;
    if (category.compare(0, first, "Vantrel") == 0) {
        const size_t second = category.find('.', first + 1);
        return category.substr(first + 1,
                               second == std::string::npos ? std::string::npos : second - first - 1);
    }
    return category.substr(0, first);
}

FaultLevel LevelOf(vt::LogLevel level) {
    switch (level) {
    case vt::LogLevel::Warning:
        return FaultLevel::Warning;
    case vt::LogLevel::Critical:
        return FaultLevel::Critical;
    // Any level other than warning or critical becomes an error, including lower ones that a low
    // minimum level lets through.
    default:
        return FaultLevel::Error;
    }
}

// Gives nothing when the exception is not a vt::Exception or carries an empty trace, so the fault
// then has no stack trace.
std::optional<std::string> StackTraceOf(const std::exception_ptr& error) {
    try {
        std::rethrow_exception(error);
    } catch (const vt::Exception& exception) {
        auto trace = exception.StackTrace();
        if (!trace.empty()) return trace;
    } catch (...) {
    }
    return std::nullopt;
}

// The install could not be reached, or did not answer within the ingest time-out.
bool IsUnreachable(const std::exception_ptr& error) {
    try {
        std::rethrow_exception(error);
    } catch (const Vantrel::Application::Relay::RelayUnreachableException&) {
        return true;
    } catch (const vt::OperationCanceledException&) {
        return true;
    } catch (...) {
    }
    return false;
}

} // namespace

MonitorLogExporter::MonitorLogExporter(std::shared_ptr<Application::IFaultIngest> ingest,
                                       vt::LogLevel minimumLevel,
                                       std::shared_ptr<const vt::TimeProvider> clock, FailureCallback failure,
                                       vt::TimeSpan ingestTimeout)
    : m_ingest(std::move(ingest)), m_minimumLevel(minimumLevel), m_clock(std::move(clock)),
      m_failure(std::move(failure)), m_ingestTimeout(ingestTimeout) {
    vt::ArgumentException::ThrowIfNull(m_ingest, "ingest");
    // The process-wide clock is not ours to own.
    if (!m_clock)
        m_clock =
            std::shared_ptr<const vt::TimeProvider>(std::shared_ptr<void>(), &vt::TimeProvider::System());
}

void MonitorLogExporter::SetResource(TelemetryResource resource) {
    std::lock_guard lock(m_gate);
    m_resource = std::move(resource);
}

std::string MonitorLogExporter::AppName() const {
    std::lock_guard lock(m_gate);
    return m_resource.ServiceName.value_or(std::string(Unknown));
}

Fault MonitorLogExporter::ToFault(const CapturedLog& entry, const std::string& app,
                                  const std::optional<std::string>& version, const vt::TimeProvider& clock) {
    const vt::LogRecord& record = entry.Record;
    // An entry without a timestamp gets the clock's present time, which is when it is converted
    // and not when it was written.
    Fault fault{.Id = vt::Guid::NewGuid().ToString("N"),
                .Origin =
                    FaultOrigin{.App = app, .Module = ModuleOf(record.Category), .Surface = record.Category},
                .Level = LevelOf(record.Level),
                .At = entry.Timestamp ? entry.Timestamp->ToOffset(vt::TimeSpan::Zero()) : clock.GetUtcNow(),
                .Version = version};
    if (record.Exception) {
        auto root = Application::FaultFactory::Root(record.Exception);
        fault.Type = vt::TypeFullNameOf(root);
        fault.Message = vt::MessageOf(root);
        // The logged exception's own trace: the root's would lose where it was wrapped.
        fault.StackTrace = StackTraceOf(record.Exception);
    } else {
        fault.Type = "LogEntry";
        fault.Message = !record.Message.empty() ? record.Message : record.MessageTemplate;
    }
    vt::OrderedMap<std::string, std::string> context;
    // The first of several attributes with the same name wins: Id=1 followed by Id=2 leaves Id=1
    // in the context.
    for (const auto& attribute : record.Attributes) {
        if (attribute.Name == OriginalFormat || !attribute.Value || context.ContainsKey(attribute.Name))
            continue;
        context.Add(attribute.Name, *attribute.Value);
    }
    fault.Context = vt::ReadOnlyMap<std::string, std::string>(std::move(context));
    // Fitting comes last, so it sees the finished message, trace and context.
    return Application::FaultSink::Fit(fault);
}

bool MonitorLogExporter::Export(std::span<const CapturedLog> batch) {
    // Held for the whole call, so a delivery is started and stored in m_delivery before another
    // Export can start the next one.
    std::lock_guard exporting(m_exportGate);
    // One copy of the resource serves the whole batch, so its faults agree on app and version even
    // if SetResource runs meanwhile.
    TelemetryResource resource;
    {
        std::lock_guard lock(m_gate);
        resource = m_resource;
    }
    const std::string app = resource.ServiceName.value_or(std::string(Unknown));
    std::vector<Fault> faults;
    for (const auto& entry : batch) {
        const auto level = entry.Record.Level;
        if (level == vt::LogLevel::None || level < m_minimumLevel) continue;
        faults.push_back(ToFault(entry, app, resource.ServiceVersion, *m_clock));
    }
    if (faults.empty()) return true;

    bool start = false;
    size_t dropped = 0;
    {
        std::lock_guard lock(m_gate);
        // A batch is taken whole or not at all: with 1800 waiting, 248 more just fit and 300 are
        // all dropped. The batch now being delivered no longer counts.
        if (m_waitingCount + faults.size() > MaxWaitingFaults) {
            dropped = faults.size();
        } else {
            m_waitingCount += faults.size();
            m_waiting.push_back(std::move(faults));
            // Decided and marked under the same lock as the push. DeliverAsync clears the flag in
            // the lock where it finds the queue empty, so a batch is either seen by the running
            // loop or starts a new one, and never sits unnoticed.
            start = !m_delivering;
            if (start) m_delivering = true;
        }
    }
    if (dropped > 0) {
        vt::Trace::TraceWarning(app + ": " + std::to_string(dropped) +
                                " faults were dropped because earlier ones are still waiting for Monitor.");
    }
    if (start) {
        // Called without m_gate, which DeliverAsync locks itself. shared_from_this needs the
        // exporter to be owned by a shared_ptr.
        auto delivery = DeliverAsync(shared_from_this());
        std::lock_guard lock(m_gate);
        m_delivery = std::move(delivery);
    }
    return true;
}

// The self parameter lives in the coroutine's frame and keeps the exporter, its mutex and m_idle
// alive until the delivery ends.
vt::Task<> MonitorLogExporter::DeliverAsync(std::shared_ptr<MonitorLogExporter> self) {
    while (true) {
        std::vector<Fault> batch;
        size_t abandoned = 0;
        bool finished = false;
        {
            std::lock_guard lock(self->m_gate);
            // Both flags are needed: while the program runs on, later batches are still tried
            // after an unreachable one, and on closing a reachable install still gets what waits.
            if (self->m_stopping && self->m_unreachable) {
                abandoned = self->m_waitingCount;
                self->m_waiting.clear();
                self->m_waitingCount = 0;
            }
            if (self->m_waiting.empty()) {
                self->m_delivering = false;
                finished = true;
            } else {
                batch = std::move(self->m_waiting.front());
                self->m_waiting.pop_front();
                self->m_waitingCount -= batch.size();
            }
        }
        if (finished) {
            if (abandoned > 0) {
                vt::Trace::TraceWarning(self->AppName() + ": " + std::to_string(abandoned) +
                                        " faults were dropped on closing: Monitor could not be reached.");
            }
            self->m_idle.notify_all();
            co_return;
        }
        // The next batch is taken only after this one has ended, which keeps the order of
        // delivery.
        co_await self->DeliverBatchAsync(std::move(batch));
    }
}

vt::Task<> MonitorLogExporter::DeliverBatchAsync(std::vector<Fault> batch) {
    for (size_t index = 0; index < batch.size(); ++index) {
        std::exception_ptr failure;
        try {
            // Each fault gets a time-out of its own, so a slow call does not shorten the next
            // one's. The source is declared outside the inner block because it must outlive the
            // awaited call.
            vt::CancellationTokenSource timeout;
            timeout.CancelAfter(m_ingestTimeout);
            vt::Task<> sending;
            {
                // Closed before the co_await, since the coroutine may resume on another thread.
                vt::LogSuppressionScope quiet;
                sending = m_ingest->IngestAsync(std::move(batch[index]), timeout.Token());
            }
            co_await sending.ConfigureAwait(false);
        } catch (...) {
            failure = std::current_exception();
        }
        {
            std::lock_guard lock(m_gate);
            // A success or another kind of failure clears the flag, so only the latest call
            // decides whether closing gives up the waiting batches.
            m_unreachable = failure && IsUnreachable(failure);
        }
        if (!failure) continue;
        // The continuation of a failed call runs on whatever thread completed it: keep it quiet too.
        vt::LogSuppressionScope quiet;
        // A callback that throws ends this batch without a trace line; DeliverAsync goes on with
        // the next one.
        if (!Report(failure)) co_return;
        // Other failures cost only their own fault. If the install is unreachable at index 2 of
        // 10, the remaining 10 - 2 - 1 = 7 are dropped.
        if (IsUnreachable(failure) && index + 1 < batch.size()) {
            vt::Trace::TraceWarning(AppName() + ": " + std::to_string(batch.size() - index - 1) +
                                    " faults of the same batch were dropped: Monitor could not be reached.");
            co_return;
        }
    }
}

bool MonitorLogExporter::Report(const std::exception_ptr& failure) {
    // Having no callback counts as reported, so delivery carries on.
    if (!m_failure) return true;
    vt::LogSuppressionScope quiet;
    try {
        m_failure(failure);
        return true;
    } catch (...) {
        return false;
    }
}

vt::Task<> MonitorLogExporter::WhenCapturedAsync() {
    std::lock_guard lock(m_gate);
    return m_delivery;
}

bool MonitorLogExporter::OnShutdown(int32_t timeoutMilliseconds) {
    {
        std::lock_guard lock(m_gate);
        // Does not interrupt a running ingest call; DeliverAsync reads it before taking its next
        // batch.
        m_stopping = true;
    }
    return WaitForDelivery(timeoutMilliseconds);
}

bool MonitorLogExporter::WaitForDelivery(int32_t timeoutMilliseconds) {
    std::unique_lock lock(m_gate);
    // A negative time-out counts as zero and only checks the present state. True means that no
    // delivery is running, not that every fault arrived.
    return m_idle.wait_for(lock, std::chrono::milliseconds(std::max(0, timeoutMilliseconds)),
                           [this] { return !m_delivering; });
}

int32_t MonitorLogExporter::DeliveriesAlive() const {
    std::lock_guard lock(m_gate);
    return m_delivering ? 1 : 0;
}

size_t MonitorLogExporter::WaitingFaults() const {
    std::lock_guard lock(m_gate);
    return m_waitingCount;
}

} // namespace Vantrel::Monitor::Storage
