#pragma once

// Trigger rules checked before a save, the places that event-driven triggers watch, and the service
// the pages and the controller use. A rename replaces the old trigger by the new one as one step:
// the new name is saved, then the old one deleted, and when the delete fails the new one is taken
// back, so two triggers never start the same pipelines.

#include "DataFactory/Application/IDatasetStoreReads.h"
#include "DataFactory/Application/ITriggerCommands.h"
#include "DataFactory/Application/ITriggerStoreReads.h"
#include "DataFactory/Application/Trigger.h"

#include "vt/async_lock.h"
#include "vt/cancellation.h"
#include "vt/record.h"
#include "vt/task.h"

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

namespace Vantrel::DataFactory::Application {

// A storage container, and optionally a blob-name prefix under it, that a blob-created trigger watches.
struct BlobLocation {
    std::string Container;
    std::optional<std::string> Prefix;

    // "Blob created in <container>[/<prefix>]" → the location, or the refusal sentence.
    static std::pair<std::optional<BlobLocation>, std::optional<std::string>> Parse(std::string_view text);
    // 3 to 63 lowercase letters, digits and single hyphens, starting and ending with a letter or digit.
    static bool IsContainerName(std::string_view name);
};
VT_RECORD(BlobLocation, "Vantrel.DataFactory.Application.Triggers.BlobLocation", (Container, Prefix), ())
// "raw-events" or "raw-events/2024/".
std::string ToText(const BlobLocation& location);

class TriggerRules {
public:
    TriggerRules() = delete;
    static std::optional<std::string> Refuse(const TriggerSummary& trigger);
};

class TriggerSchedule {
public:
    TriggerSchedule() = delete;
    static constexpr std::string_view TokenPattern = "[A-Za-z0-9_.\\-]+";
    // The one dataset a change-feed recurrence names, or why it names none or several.
    static std::pair<std::optional<std::string>, std::optional<std::string>>
    Watch(std::string_view recurrence, const vt::ReadOnlyList<std::string>& datasetIds);
};

class TriggerService {
public:
    static constexpr std::string_view FullName = "Vantrel.DataFactory.Application.Triggers.TriggerService";
    // Missing reads or commands: ArgumentNullException; the dataset reads are optional.
    TriggerService(std::shared_ptr<ITriggerStoreReads> reads, std::shared_ptr<ITriggerCommands> commands,
                   std::shared_ptr<IDatasetStoreReads> datasets = nullptr);

    const std::shared_ptr<ITriggerStoreReads>& Reads() const { return m_reads; }
    const std::shared_ptr<ITriggerCommands>& Commands() const { return m_commands; }
    const std::shared_ptr<IDatasetStoreReads>& Datasets() const { return m_datasets; }

    // What an event-driven trigger watches, or why it watches nothing; none for the other kinds.
    vt::Task<std::optional<std::string>> WatchesAsync(TriggerSummary trigger, vt::CancellationToken cancellation = {});
    // Checks the rules (a refusal throws InvalidOperationException and sends nothing), then saves.
    vt::Task<TriggerSummary> SaveAsync(TriggerSummary trigger, vt::CancellationToken cancellation = {});
    // Saves the trigger under its new name in place of the one called previousId. A name another
    // trigger already has is refused before anything is sent; when the old trigger cannot be deleted
    // the new one is deleted again and the failure raised, leaving the old trigger as it was.
    // Renames and saves through this service run one at a time.
    vt::Task<TriggerSummary> RenameAsync(std::string previousId, TriggerSummary trigger,
                                         vt::CancellationToken cancellation = {});

private:
    std::shared_ptr<ITriggerStoreReads> m_reads;
    std::shared_ptr<ITriggerCommands> m_commands;
    std::shared_ptr<IDatasetStoreReads> m_datasets;
    std::shared_ptr<vt::AsyncLock> m_writes = std::make_shared<vt::AsyncLock>();
};

} // namespace Vantrel::DataFactory::Application
