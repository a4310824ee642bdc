#pragma once

// The ports offered under store-shaped interfaces: the reads with ingest, and the retention and alert
// settings.

#include "Monitor/Application/IFaultCommands.h"
#include "Monitor/Application/IFaultIngest.h"
#include "Monitor/Application/IFaultStoreReads.h"
#include "Monitor/Application/IMonitorSettingsCommands.h"

#include <memory>

namespace Vantrel::Monitor::Application {

// The reads of the fault store with its ingest.
class IFaultStore : public IFaultStoreReads {
public:
    static constexpr std::string_view FullName = "Vantrel.Monitor.Application.IFaultStore";
    virtual vt::Task<> IngestAsync(Fault fault, vt::CancellationToken cancellation = {}) = 0;
};

// How long the install keeps occurrences.
class IFaultRetention {
public:
    static constexpr std::string_view FullName = "Vantrel.Monitor.Application.IFaultRetention";
    virtual ~IFaultRetention() = default;
    // None when the install has no retention set.
    virtual vt::Task<std::optional<vt::TimeSpan>>
    GetRetentionAsync(vt::CancellationToken cancellation = {}) = 0;
    virtual vt::Task<> SetRetentionAsync(vt::TimeSpan retention, vt::CancellationToken cancellation = {}) = 0;
};

// The alert rule's store; the client reaches the rule only through the install's settings.
class IAlertThresholdStore {
public:
    static constexpr std::string_view FullName = "Vantrel.Monitor.Application.IAlertThresholdStore";
    virtual ~IAlertThresholdStore() = default;
};

// The fault store over its three ports: reads and ingest forward unchanged.
class FaultStoreThroughUseCases final : public IFaultStore {
public:
    // Missing ports throw ArgumentNullException ("reads", "ingest", "commands").
    FaultStoreThroughUseCases(std::shared_ptr<IFaultStoreReads> reads, std::shared_ptr<IFaultIngest> ingest,
                              std::shared_ptr<IFaultCommands> commands);

    vt::Task<vt::ReadOnlyList<FaultGroup>> GroupsAsync(FaultQuery query,
                                                       vt::CancellationToken cancellation = {}) override;
    vt::Task<vt::ReadOnlyList<Fault>> OccurrencesAsync(std::string fingerprint, int32_t take,
                                                       vt::CancellationToken cancellation = {}) override;
    vt::Task<vt::ReadOnlyList<std::string>> AppsAsync(vt::CancellationToken cancellation = {}) override;
    vt::Task<FaultCounts> CountsAsync(FaultCountsQuery query,
                                      vt::CancellationToken cancellation = {}) override;
    vt::Task<> IngestAsync(Fault fault, vt::CancellationToken cancellation = {}) override;

    const std::shared_ptr<IFaultCommands>& Commands() const noexcept { return m_commands; }

private:
    std::shared_ptr<IFaultStoreReads> m_reads;
    std::shared_ptr<IFaultIngest> m_ingest;
    std::shared_ptr<IFaultCommands> m_commands;
};

// The retention and alert settings over the settings commands.
class SettingsThroughUseCases final : public IFaultRetention, public IAlertThresholdStore {
public:
    // A missing port throws ArgumentNullException ("commands").
    explicit SettingsThroughUseCases(std::shared_ptr<IMonitorSettingsCommands> commands);

    vt::Task<std::optional<vt::TimeSpan>> GetRetentionAsync(vt::CancellationToken cancellation = {}) override;
    vt::Task<> SetRetentionAsync(vt::TimeSpan retention, vt::CancellationToken cancellation = {}) override;

private:
    std::shared_ptr<IMonitorSettingsCommands> m_commands;
};

} // namespace Vantrel::Monitor::Application
