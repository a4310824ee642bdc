/*
 * Wires fault capture into the service collection. Both registrations are factories that run when
 * the service is first resolved, so the app's name, version and failure callback are captured by
 * value. The reporter logs through whichever logger factory the container holds, which need not be
 * the one registered here.
 */
#include "Monitor/Storage/MonitorFaultCapture.h"

#include "Monitor/Application/FaultSink.h"
#include "Monitor/Application/IFaultIngest.h"
#include "Monitor/Storage/FaultReporter.h"
#include "Monitor/Storage/MonitorTelemetry.h"

#include "vt/exception.h"
#include "vt/text.h"
#include "vt/trace.h"

namespace Vantrel::Monitor::Storage {

vt::ServiceCollection& AddMonitorFaultCapture(vt::ServiceCollection& services, std::string_view app,
                                              std::optional<std::string> version,
                                              std::function<void(std::exception_ptr)> failure) {
    if (vt::text::IsNullOrWhiteSpace(app))
        throw vt::ArgumentException("The name of the app whose faults are captured is required.", "app");
    // Owns the text, because the view passed in may be gone when the factories or the callback
    // run.
    std::string name(app);
    if (!failure) {
        failure = [name](std::exception_ptr error) {
            vt::Trace::TraceWarning(name +
                                    ": a fault could not be written to Monitor: " + vt::MessageOf(error));
        };
    }
    services.TryAddSingleton<vt::ILoggerFactory>(
        [name, version, failure](vt::IServiceProvider& provider) -> std::shared_ptr<vt::ILoggerFactory> {
            // The null clock makes the exporter fall back to the system clock.
            return MonitorTelemetry::Capture(Application::FaultSink::Resolve(provider), name, version,
                                             vt::LogLevel::Warning, nullptr, failure);
        });
    services.TryAddSingleton<IFaultReporter>(
        [](vt::IServiceProvider& provider) -> std::shared_ptr<IFaultReporter> {
            return std::make_shared<FaultReporter>(provider.GetService<vt::ILoggerFactory>());
        });
    return services;
}

} // namespace Vantrel::Monitor::Storage
