/*
 * Builds the capture pipeline and ties its lifetime to a logger factory. An entry goes from a
 * logger through the sink provider into the batch processor, and from there on the worker thread
 * to the exporter. The returned factory shares ownership of the processor, which in turn holds the
 * exporter, so disposing the factory drains the whole chain.
 */
#include "Monitor/Storage/MonitorTelemetry.h"

#include "vt/exception.h"
#include "vt/guid.h"
#include "vt/logging_providers.h"

#include <utility>

namespace Vantrel::Monitor::Storage {

MonitorLoggerFactory::MonitorLoggerFactory(std::shared_ptr<vt::LoggerFactory> inner,
                                           std::shared_ptr<BatchLogProcessor> processor)
    : m_inner(std::move(inner)), m_processor(std::move(processor)) {
    vt::ArgumentException::ThrowIfNull(m_inner, "inner");
    vt::ArgumentException::ThrowIfNull(m_processor, "processor");
}

MonitorLoggerFactory::~MonitorLoggerFactory() {
    Dispose();
}

std::shared_ptr<vt::ILogger> MonitorLoggerFactory::CreateLogger(const std::string& category) {
    return m_inner->CreateLogger(category);
}

void MonitorLoggerFactory::AddProvider(std::shared_ptr<vt::ILoggerProvider> provider) {
    m_inner->AddProvider(std::move(provider));
}

void MonitorLoggerFactory::Dispose() {
    // Comes before the processor's shutdown, because the processor drops whatever is emitted once
    // it is stopping. The destructor may repeat both steps after an explicit Dispose, and a second
    // Shutdown finds no thread left to join.
    m_inner->Dispose();
    m_processor->Shutdown();
}

std::shared_ptr<MonitorLoggerFactory>
MonitorTelemetry::Capture(std::shared_ptr<Application::IFaultIngest> ingest, std::string app,
                          std::optional<std::string> version, vt::LogLevel minimumLevel,
                          std::shared_ptr<const vt::TimeProvider> clock,
                          MonitorLogExporter::FailureCallback failure, BatchLogProcessorOptions options,
                          vt::TimeSpan ingestTimeout) {
    auto exporter = std::make_shared<MonitorLogExporter>(std::move(ingest), minimumLevel, std::move(clock),
                                                         std::move(failure), ingestTimeout);
    // Set before any logger can emit, so no fault is built under the fallback name.
    exporter->SetResource(TelemetryResource{.ServiceName = std::move(app),
                                            .ServiceVersion = std::move(version),
                                            .ServiceInstanceId = vt::Guid::NewGuid().ToString()});
    auto processor = std::make_shared<BatchLogProcessor>(exporter, options);
    auto inner = vt::LoggerFactory::Create(minimumLevel);
    inner->AddProvider(std::make_shared<vt::SinkLoggerProvider>(processor, minimumLevel));
    return std::make_shared<MonitorLoggerFactory>(std::move(inner), std::move(processor));
}

} // namespace Vantrel::Monitor::Storage
