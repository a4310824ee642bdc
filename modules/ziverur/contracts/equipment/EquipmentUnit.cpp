#include "Ziverur/Application/EquipmentUnit.h"

#include "vt/culture.h"
#include "vt/enum.h"

namespace Vantrel::Ziverur::Application {

bool EquipmentUnit::OnHire() const {
    return Status == EquipmentStatus::OnHire || Status == EquipmentStatus::OffHireDue;
}

std::optional<int32_t> EquipmentUnit::DaysOnHire(vt::DateOnly today) const {
    if (!OnHire() || !OnHireSince) return std::nullopt;
    // Day numbers stay below four million, so the difference cannot overflow.
    return today.DayNumber() - OnHireSince->DayNumber();
}

std::string EquipmentUnit::Label(EquipmentStatus status) {
    // A status the client does not know yet shows as the harmless one.
    return vt::EnumLabel(status,
                         {{EquipmentStatus::OnHire, "On hire"},
                          {EquipmentStatus::OffHireDue, "Off-hire due"},
                          {EquipmentStatus::InShop, "In shop"}},
                         "Idle");
}

std::string EquipmentUnit::Short(std::optional<vt::DateOnly> date) {
    if (!date) return "\u2014";
    return vt::ToString(*date, "d MMM", vt::CultureInfo::InvariantCulture());
}

bool EquipmentSaved::Stored() const {
    return Unit.has_value();
}

} // namespace Vantrel::Ziverur::Application
