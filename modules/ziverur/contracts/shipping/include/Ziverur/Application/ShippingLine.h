#pragma once

// Shipping lines: an organisation of the accounting books decorated with its SCAC, desk contact,
// terminals called at and per-diem schedule, with the schedule's rule. The editor's draft, save command
// and the install's answers are in ShippingLineEditing.h.

#include "vt/collections.h"
#include "vt/decimal.h"
#include "vt/record.h"

#include <cstdint>
#include <optional>
#include <string>

namespace Vantrel::Ziverur::Application {

// One day range of the daily charge for a group of container sizes.
struct PerDiemTier {
    // One of "20GP", "40GP", "40HC", "45HC", "40RH" and "All"; "All" is a group of its own.
    std::string SizeGroup;
    // 1 or more.
    int32_t FromDay = 0;
    // Inclusive; absent for the open-ended last tier of a size group.
    std::optional<int32_t> ToDay;
    // Money per day in the tier; 0 or more.
    vt::Decimal DailyRate;
};
VT_RECORD(PerDiemTier, "Vantrel.Ziverur.Application.PerDiemTier", (SizeGroup, FromDay, ToDay, DailyRate), ())

// A line's daily charge for keeping its container past free time. The install raises the charge; the
// client only checks that the schedule can be saved.
struct PerDiemSchedule {
    // Days of free time before per diem runs; 0 or more.
    int32_t FreeDays = 0;
    // In any order.
    vt::ReadOnlyList<PerDiemTier> Tiers;

    // Null when the schedule may be saved (a null schedule included), otherwise the one sentence that
    // refuses it. Never throws; a null tier list counts as empty.
    static std::optional<std::string> Refusal(const std::optional<PerDiemSchedule>& schedule);
    // The sentence of a schedule whose tiers overlap or do not end open: the one the editor marks its
    // per-diem tab's rule broken for.
    static const std::string& OverlapSentence();

    // The part of a tier that makes it malformed, checked in the order a row shows them; none when the
    // tier is well formed.
    enum class TierPart { SizeGroup, FromDay, ToDay, DailyRate };
    static std::optional<TierPart> MalformedPart(const PerDiemTier& tier);
};
VT_RECORD(PerDiemSchedule, "Vantrel.Ziverur.Application.PerDiemSchedule", (FreeDays, Tiers), ())

struct ShippingLine {
    // Id of the line's organisation in the accounting books; the line's key.
    std::string OrganizationId;
    // Standard Carrier Alpha Code.
    std::string Scac;
    // Id of the line's desk contact; empty when none.
    std::string DeskContactId;
    std::optional<PerDiemSchedule> PerDiem;
};
VT_RECORD(ShippingLine, "Vantrel.Ziverur.Application.ShippingLine",
          (OrganizationId, Scac, DeskContactId, PerDiem), ())

// A terminal a line calls at, with the line's own terms there (free text as the user types it).
struct LineTerminal {
    std::string LineOrganizationId;
    std::string TerminalId;
    std::string Services;
    std::string Empties;
    std::string FreeTime;
    std::string ChassisPool;
    std::string AppointmentSystem;
    // Null when not recorded.
    std::optional<bool> DualTransactions;

    // "<line>:<terminal>": a line that belongs to the line is keyed by the owner first.
    std::string Id() const;
};
VT_RECORD(LineTerminal, "Vantrel.Ziverur.Application.LineTerminal",
          (LineOrganizationId, TerminalId, Services, Empties, FreeTime, ChassisPool, AppointmentSystem,
           DualTransactions),
          (Id))

// A terminal as the line editor lists it, linked or linkable.
struct LinkedTerminal {
    std::string TerminalId;
    std::string Name;
    // The FIRMS code; empty when none.
    std::string Firms;
    // The port as display text.
    std::string Port;
};
VT_RECORD(LinkedTerminal, "Vantrel.Ziverur.Application.LinkedTerminal", (TerminalId, Name, Firms, Port), ())

} // namespace Vantrel::Ziverur::Application
