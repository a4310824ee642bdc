#pragma once

// Triggers: what starts pipelines (a schedule, tumbling windows, writes to a dataset, a hand, a blob
// or a file arriving), as the install lists them and as the client sends them to be saved.

#include "vt/collections.h"
#include "vt/datetime.h"
#include "vt/enum.h"
#include "vt/record.h"

#include <cstdint>
#include <optional>
#include <string>

namespace Vantrel::DataFactory::Application {

VT_DEFINE_ENUM(TriggerKind, int32_t, "Vantrel.DataFactory.Application.Triggers.TriggerKind",
               (Schedule, Tumbling, ChangeFeed, Manual, BlobCreated, FileArrived))

struct TriggerSummary {
    // The trigger's name, which is also its identifier.
    std::string Id;
    TriggerKind Kind{};
    // When or on what it fires; may be empty for a manual trigger.
    std::string Recurrence;
    bool Enabled = false;
    // The pipelines it starts, in the install's order.
    vt::ReadOnlyList<std::string> Pipelines;
    std::optional<vt::DateTimeOffset> NextFire;
    std::optional<vt::DateTimeOffset> LastFire;
};
VT_RECORD(TriggerSummary, "Vantrel.DataFactory.Application.Triggers.TriggerSummary",
          (Id, Kind, Recurrence, Enabled, Pipelines, NextFire, LastFire), ())

struct TriggerDetail {
    std::string Id;
    TriggerKind Kind{};
    std::string Recurrence;
    bool Enabled = false;
    vt::ReadOnlyList<std::string> Pipelines;
    // The coming fire times in the install's order.
    vt::ReadOnlyList<vt::DateTimeOffset> NextFires;
    std::optional<vt::DateTimeOffset> LastFire;
};
VT_RECORD(TriggerDetail, "Vantrel.DataFactory.Application.Triggers.TriggerDetail",
          (Id, Kind, Recurrence, Enabled, Pipelines, NextFires, LastFire), ())

} // namespace Vantrel::DataFactory::Application
