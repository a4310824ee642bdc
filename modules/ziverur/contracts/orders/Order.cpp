#include "Ziverur/Application/Order.h"

#include "Ziverur/Application/RecordLists.h"

#include "vt/enum.h"

namespace Vantrel::Ziverur::Application {

vt::ReadOnlyList<RecordParty> Order::PartyList() const {
    return ListOrEmpty(Parties);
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
    // Available, Returned and Held read as their own names; an undefined value as its number.
    return vt::EnumLabel(status, {{ContainerStatus::OnVessel, "On vessel"},
                                  {ContainerStatus::ApptSet, "Appt set"},
                                  {ContainerStatus::OutGated, "Out-gated"},
                                  {ContainerStatus::AtCustomer, "At customer"},
                                  {ContainerStatus::EmptyReady, "Empty ready"},
                                  {ContainerStatus::PastReturnBy, "Past return-by"}});
}

bool OrderSaved::Stored() const {
    return Order.has_value();
}

} // namespace Vantrel::Ziverur::Application
