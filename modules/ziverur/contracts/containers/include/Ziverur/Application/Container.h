#pragma once

// A shipping container as the ziverur work tracks it: its number, the parties and terminal it belongs
// to, its free-time dates and where it stands in its life cycle. Beside it: the install's answer to a
// container save or status move.

#include "vt/date_only.h"
#include "vt/datetime.h"
#include "vt/decimal.h"
#include "vt/enum.h"
#include "vt/record.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace Vantrel::Ziverur::Application {

// The display label of each status comes from Order::Label.
VT_DEFINE_ENUM(ContainerStatus, int32_t, "Vantrel.Ziverur.Application.ContainerStatus",
               (OnVessel, Available, ApptSet, OutGated, AtCustomer, EmptyReady, PastReturnBy, Returned, Held))

struct Container {
    // The key by which the ports name the container.
    std::string Num;
    // Normally one of ContainerRules::Sizes; empty when none was chosen.
    std::string Size;
    std::string SteamshipLineOrganizationId;
    std::string Mbl;
    std::string CustomerOrganizationId;
    std::string TerminalId;
    std::optional<vt::DateOnly> LastFreeDay;
    // Per day; the editor accepts only zero or more.
    vt::Decimal PerDiem;
    std::string Chassis;
    std::string Genset;
    ContainerStatus Status = ContainerStatus::Available;
    // A client that saves a container it read sends this back unchanged.
    std::optional<vt::DateTimeOffset> ChangedAt;
    // The status before the hold; the hold is released back to it.
    std::optional<ContainerStatus> PriorStatus;
    std::optional<vt::DateOnly> OutGatedOn;
    std::optional<vt::DateOnly> ReturnBy;

    // The canonical form of a typed container number: every white-space character removed, the rest
    // upper-cased by invariant rules. Null reads as empty; never returns null.
    static std::string Normalise(std::optional<std::string_view> number);
};
VT_RECORD(Container, "Vantrel.Ziverur.Application.Container",
          (Num, Size, SteamshipLineOrganizationId, Mbl, CustomerOrganizationId, TerminalId, LastFreeDay,
           PerDiem, Chassis, Genset, Status, ChangedAt, PriorStatus, OutGatedOn, ReturnBy),
          ())

// The install's answer to a container save or status transition.
struct ContainerSaved {
    // Null when nothing was stored.
    std::optional<Application::Container> Container;
    std::optional<std::string> Refusal;

    // True exactly when a container came back, whether or not a refusal came with it.
    bool Stored() const;
};
VT_RECORD(ContainerSaved, "Vantrel.Ziverur.Application.ContainerSaved", (Container, Refusal), (Stored))

} // namespace Vantrel::Ziverur::Application
