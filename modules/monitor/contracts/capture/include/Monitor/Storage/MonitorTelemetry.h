#pragma once

// The logging pipeline of fault capture: a logger factory whose one provider queues entries for a
// batch processor that exports them to a MonitorLogExporter.

#include "Monitor/Storage/BatchLogProcessor.h"

#include "vt/logging.h"

#include <memory>
#include <optional>
#include <string>

namespace Vantrel::Monitor::Storage {

// The capturing logger factory; disposing it exports what is queued and stops the processor.
class MonitorLoggerFactory final : public vt::ILoggerFactory {
public:
    MonitorLoggerFactory(std::shared_ptr<vt::LoggerFactory> inner,
                         std::shared_ptr<BatchLogProcessor> processor);
    ~MonitorLoggerFactory() override;

    std::shared_ptr<vt::ILogger> CreateLogger(const std::string& category) override;
    void AddProvider(std::shared_ptr<vt::ILoggerProvider> provider) override;
    void Dispose() override;

    const std::shared_ptr<BatchLogProcessor>& Processor() const noexcept { return m_processor; }

private:
    std::shared_ptr<vt::LoggerFactory> m_inner;
    std::shared_ptr<BatchLogProcessor> m_processor;
};

class MonitorTelemetry final {
public:
    MonitorTelemetry() = delete;

    // A new factory at the minimum level, exporting through a new MonitorLogExporter over `ingest`,
    // described by the app, the version and a new instance id. Processor options other than the
    // defaults are for tests and benchmarks.
    static std::shared_ptr<MonitorLoggerFactory>
    Capture(std::shared_ptr<Application::IFaultIngest> ingest, std::string app,
            std::optional<std::string> version, vt::LogLevel minimumLevel,
            std::shared_ptr<const vt::TimeProvider> clock, MonitorLogExporter::FailureCallback failure,
            BatchLogProcessorOptions options = {},
            vt::TimeSpan ingestTimeout = MonitorLogExporter::DefaultIngestTimeout());
};

} // namespace Vantrel::Monitor::Storage
