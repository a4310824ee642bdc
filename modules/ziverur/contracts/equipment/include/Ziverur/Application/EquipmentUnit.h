#pragma once

// Hired chassis and gensets: the unit record with its status and the texts the equipment screens show
// for it, the equipment list row, and the install's answer to a unit save, status move or off-hire.

#include "Ziverur/Application/Container.h"

#include "vt/collections.h"
#include "vt/date_only.h"
#include "vt/datetime.h"
#include "vt/decimal.h"
#include "vt/enum.h"
#include "vt/record.h"

#include <cstdint>
#include <optional>
#include <string>

namespace Vantrel::Ziverur::Application {

VT_DEFINE_ENUM(EquipmentStatus, int32_t, "Vantrel.Ziverur.Application.EquipmentStatus",
               (OnHire, OffHireDue, InShop, Idle))

struct EquipmentUnit {
    // The key by which commands name the unit.
    std::string Num;
    std::string Kind;
    // The pool the unit is hired from.
    std::string Pool;
    EquipmentStatus Status = EquipmentStatus::Idle;
    // The first day of the current hire.
    std::optional<vt::DateOnly> OnHireSince;
    // Hire per day.
    vt::Decimal Rate;
    std::optional<vt::DateOnly> LastInspection;
    // Where the unit was last seen; empty when nobody knows.
    std::string LastKnown;
    std::optional<vt::DateOnly> InShopSince;
    std::optional<vt::DateTimeOffset> ChangedAt;
    std::optional<vt::DateOnly> ReturnBy;

    // True while hire runs, that is on hire or due off hire; a status outside the enum is not on hire.
    bool OnHire() const;

    // Days from the start of the hire to today (0 on the first day, negative for a hire that starts
    // later); none when the unit is not on hire or its start is unknown.
    std::optional<int32_t> DaysOnHire(vt::DateOnly today) const;

    // "On hire", "Off-hire due", "In shop", or "Idle" (also for a number outside the enum).
    static std::string Label(EquipmentStatus status);
    // "5 Jan": day without a leading zero and the English month, no year; "—" for no date.
    static std::string Short(std::optional<vt::DateOnly> date);
};
VT_RECORD(EquipmentUnit, "Vantrel.Ziverur.Application.EquipmentUnit",
          (Num, Kind, Pool, Status, OnHireSince, Rate, LastInspection, LastKnown, InShopSince, ChangedAt,
           ReturnBy),
          (OnHire))

// A unit as the equipment list shows it.
struct EquipmentRow {
    EquipmentUnit Unit;
    // Days on hire as the install counts them; none when the unit is not on hire.
    std::optional<int32_t> Days;
    // The containers the unit is under.
    vt::ReadOnlyList<Container> UnderContainers;
};
VT_RECORD(EquipmentRow, "Vantrel.Ziverur.Application.EquipmentRow", (Unit, Days, UnderContainers), ())

// The install's answer to a unit save, a status move or an off-hire.
struct EquipmentSaved {
    // The unit as stored; null when the command was refused.
    std::optional<EquipmentUnit> Unit;
    std::optional<std::string> Refusal;

    // True exactly when a unit came back, whatever Refusal holds.
    bool Stored() const;
};
VT_RECORD(EquipmentSaved, "Vantrel.Ziverur.Application.EquipmentSaved", (Unit, Refusal), (Stored))

} // namespace Vantrel::Ziverur::Application
