#include "Ziverur/Application/Order.h"

#include "vt/enum.h"

namespace Vantrel::Ziverur::Application {

vt::ReadOnlyList<RecordParty> Order::PartyList() const {
    return Parties.IsNull() ? vt::ReadOnlyList<RecordParty>::Empty() : Parties;
}

bool Order::IsTwin() const {
    return !SecondContainerLineId.empty();
}

vt::ReadOnlyList<std::string> Order::LineIds() const {
    // A twin keeps its first slot even when empty, so the second line stays second.
    if (!SecondContainerLineId.empty()) return {ContainerLineId, SecondContainerLineId};
    if (!ContainerLineId.empty()) return {ContainerLineId};
    return vt::ReadOnlyList<std::string>::Empty();
}

std::string Order::Label(ContainerStatus status) {
    switch (status) {
    case ContainerStatus::OnVessel:
        return "On vessel";
    case ContainerStatus::ApptSet:
        return "Appt set";
    case ContainerStatus::OutGated:
        return "Out-gated";
    case ContainerStatus::AtCustomer:
        return "At customer";
    case ContainerStatus::EmptyReady:
        return "Empty ready";
    case ContainerStatus::PastReturnBy:
        return "Past return-by";
    default:
        // Available, Returned and Held read as their own names; an undefined value as its number.
        return vt::EnumName(status);
    }
}

bool OrderSaved::Stored() const {
    return Order.has_value();
}

} // namespace Vantrel::Ziverur::Application
