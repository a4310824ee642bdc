#include "Ziverur/Application/Lifecycle.h"

#include "vt/enum.h"
#include "vt/exception.h"
#include "vt/ordered_map.h"

#include <vector>

namespace Vantrel::Ziverur::Application {

namespace {

using StatusList = vt::ReadOnlyList<ContainerStatus>;
using NextTable = vt::OrderedMap<ContainerStatus, StatusList>;

// Built once on first use (thread-safe static initialisation) and never changed, so every thread may
// read it at the same time.
const NextTable& Table() {
    static const NextTable table = [] {
        using S = ContainerStatus;
        NextTable t;
        t.Add(S::OnVessel, StatusList{S::Available, S::Held});
        t.Add(S::Available, StatusList{S::ApptSet, S::Held});
        t.Add(S::ApptSet, StatusList{S::OutGated, S::Held});
        t.Add(S::OutGated, StatusList{S::AtCustomer, S::Held});
        t.Add(S::AtCustomer, StatusList{S::EmptyReady, S::Held});
        t.Add(S::EmptyReady, StatusList{S::Returned, S::PastReturnBy, S::Held});
        t.Add(S::PastReturnBy, StatusList{S::Returned, S::Held});
        t.Add(S::Returned, StatusList::Empty());
        // A hold is released by Next's own rule; the table only knows the status.
        t.Add(S::Held, StatusList::Empty());
        return t;
    }();
    return table;
}

} // namespace

vt::ReadOnlyList<ContainerStatus> Lifecycle::Next(ContainerStatus status,
                                                  std::optional<ContainerStatus> prior) {
    if (status == ContainerStatus::Held) {
        // A prior status of Held would leave the container stuck on hold; release it to Available instead.
        bool usePrior = prior.has_value() && *prior != ContainerStatus::Held;
        return StatusList{usePrior ? *prior : ContainerStatus::Available};
    }
    return Table().At(status);
}

vt::ReadOnlyList<ContainerStatus> Lifecycle::PersonMoves(ContainerStatus status,
                                                         std::optional<ContainerStatus> prior) {
    if (status == ContainerStatus::Held) return Next(status, prior);
    // Everything else is set by appointments and trips; by hand a person only holds or makes available.
    std::vector<ContainerStatus> moves;
    for (ContainerStatus next : Next(status, prior))
        if (next == ContainerStatus::Held || next == ContainerStatus::Available) moves.push_back(next);
    return StatusList(std::move(moves));
}

ContainerStatus Lifecycle::ByTrip(TripType type, TripEndKind end) {
    switch (type) {
    case TripType::PullFromTerminal:
        return ContainerStatus::OutGated;
    case TripType::DeliverToConsignee:
        return ContainerStatus::AtCustomer;
    case TripType::EmptyReturn:
        // An empty set down in a yard still has to go back; anywhere else it is home.
        return end == TripEndKind::Yard ? ContainerStatus::EmptyReady : ContainerStatus::Returned;
    case TripType::RailZiverur:
        return ContainerStatus::AtCustomer;
    }
    throw vt::ArgumentOutOfRangeException("type", vt::EnumName(type),
                                          std::string(vt::ArgumentOutOfRangeException::DefaultMessage));
}

} // namespace Vantrel::Ziverur::Application
