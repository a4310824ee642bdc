/*
 * Adapts the separate monitor ports to the store-shaped interfaces. Each method hands its
 * arguments to the matching port and returns that port's task directly, so results and failures
 * come from the port and nothing is cached or checked here. The constructors require their ports,
 * which lets the methods call them without a null test.
 */
#include "Monitor/Application/IFaultStore.h"

#include "vt/exception.h"

#include <utility>

namespace Vantrel::Monitor::Application {

FaultStoreThroughUseCases::FaultStoreThroughUseCases(std::shared_ptr<IFaultStoreReads> reads,
                                                     std::shared_ptr<IFaultIngest> ingest,
                                                     std::shared_ptr<IFaultCommands> commands)
    : m_reads(std::move(reads)), m_ingest(std::move(ingest)), m_commands(std::move(commands)) {
    // The checks read the members because the parameters have already been moved from and would be
    // null here. They run in this order, so with several ports missing the exception names the
    // first.
    vt::ArgumentException::ThrowIfNull(m_reads, "reads");
    vt::ArgumentException::ThrowIfNull(m_ingest, "ingest");
    // No method here calls the commands port, yet it is required, since Commands() hands it out to
    // callers.
    vt::ArgumentException::ThrowIfNull(m_commands, "commands");
}

vt::Task<vt::ReadOnlyList<FaultGroup>>
FaultStoreThroughUseCases::GroupsAsync(FaultQuery query, vt::CancellationToken cancellation) {
    return m_reads->GroupsAsync(std::move(query), std::move(cancellation));
}

vt::Task<vt::ReadOnlyList<Fault>>
FaultStoreThroughUseCases::OccurrencesAsync(std::string fingerprint, int32_t take,
                                            vt::CancellationToken cancellation) {
    // take goes to the port as given; zero or a negative number is not handled here.
    return m_reads->OccurrencesAsync(std::move(fingerprint), take, std::move(cancellation));
}

vt::Task<vt::ReadOnlyList<std::string>>
FaultStoreThroughUseCases::AppsAsync(vt::CancellationToken cancellation) {
    return m_reads->AppsAsync(std::move(cancellation));
}

vt::Task<FaultCounts> FaultStoreThroughUseCases::CountsAsync(FaultCountsQuery query,
                                                             vt::CancellationToken cancellation) {
    return m_reads->CountsAsync(std::move(query), std::move(cancellation));
}

vt::Task<> FaultStoreThroughUseCases::IngestAsync(Fault fault, vt::CancellationToken cancellation) {
    return m_ingest->IngestAsync(std::move(fault), std::move(cancellation));
}

// One class serves both settings interfaces; IAlertThresholdStore adds no operation of its own, so
// only the retention calls are forwarded.
SettingsThroughUseCases::SettingsThroughUseCases(std::shared_ptr<IMonitorSettingsCommands> commands)
    : m_commands(std::move(commands)) {
    vt::ArgumentException::ThrowIfNull(m_commands, "commands");
}

vt::Task<std::optional<vt::TimeSpan>>
SettingsThroughUseCases::GetRetentionAsync(vt::CancellationToken cancellation) {
    return m_commands->GetRetentionAsync(std::move(cancellation));
}

vt::Task<> SettingsThroughUseCases::SetRetentionAsync(vt::TimeSpan retention,
                                                      vt::CancellationToken cancellation) {
    return m_commands->SetRetentionAsync(retention, std::move(cancellation));
}

} // namespace Vantrel::Monitor::Application
