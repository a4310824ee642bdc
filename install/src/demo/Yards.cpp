/*
 * Builds the demo's two yards, gates the loaded boxes into them, and records the chassis and
 * gensets on hire, idle or in the shop. The containers have to be in the session already, since
 * the boxes gated in and the chassis on the road are both read from them. The yards come first
 * because their generated ids are what each later gate-in refers to. One genset number ties the
 * parts together: it is fitted to a box and also listed among the spare units.
 */
#include "demo/Demo.h"
#include "relay/ziverur/Field.h"

#include "Ziverur/Application/Yards.h"

#include <array>

namespace Vantrel::Install::Demo {

using namespace Vantrel::Ziverur::Application;
using namespace Relay;

namespace {

// The hour is a whole one at offset zero, so the moment is in UTC, not in a yard's local time.
vt::DateTimeOffset At(vt::DateOnly day, int hour) {
    return vt::DateTimeOffset(day.Year(), day.Month(), day.Day(), hour, 0, 0, vt::TimeSpan());
}

} // namespace

void AddYardsAndEquipment(Session& session, vt::DateOnly today, vt::DateTimeOffset made) {
    struct YardInfo {
        const char* Name;
        const char* Locode;
        // Positions per block, indexed by the YardBlock value; 0 means the yard has no such block.
        std::array<int32_t, 4> Sizes;
    };
    // The order matters: ids[0] below is Wilmington and ids[1] is Carson. Carson's last size is 0,
    // so it gets three blocks.
    static constexpr std::array<YardInfo, 2> YardsMade{{{"Wilmington Yard", "USLAX", {12, 8, 10, 8}},
                                                        {"Carson Overflow Yard", "USLGB", {6, 12, 8, 0}}}};
    std::vector<std::string> ids;
    for (const auto& info : YardsMade) {
        const auto id = "yard-" + std::to_string(session.Next("yard"));
        std::vector<YardBlockSize> blocks;
        for (int b = 0; b < 4; ++b)
            if (info.Sizes[static_cast<size_t>(b)] > 0)
                blocks.push_back(YardBlockSize{.Block = static_cast<YardBlock>(b), .Positions = info.Sizes[static_cast<size_t>(b)]});
        Keep(session, id,
             Yard{.Id = id, .Name = info.Name, .PlaceLocode = info.Locode, .Blocks = std::move(blocks), .ChangedAt = made});
        ids.push_back(id);
    }

    // Loaded boxes that came out of the terminal wait in the yards: prepulled ones in storage at Carson.
    int count = 0;
    bool gensetFitted = false;
    for (auto& box : All<Container>(session)) {
        if (box.Status != ContainerStatus::OutGated || !box.OutGatedOn) continue;
        // Most wait loaded at Wilmington, every third in storage there, and the overflow at Carson.
        const int turn = count++ % 4;
        // Of each four boxes that pass the filter, turns 0 and 2 go to Wilmington's block A, turn
        // 1 to its block B and turn 3 to Carson's block A; the fifth starts over.
        GateIn(session, turn == 3 ? ids[1] : ids[0], turn == 1 ? YardBlock::B : YardBlock::A, box.Num,
               YardUnitKind::Container, At(*box.OutGatedOn, 15));
        // Only the first 40HC box gets the genset, as one unit cannot be on two boxes.
        if (!gensetFitted && box.Size == "40HC") {
            box.Genset = "GNSU7700101";
            Keep(session, box.Num, box);
            gensetFitted = true;
        }
    }

    // The chassis under the boxes on the road, hired from the pool the day they left the terminal.
    for (const auto& box : All<Container>(session)) {
        if (box.Chassis.empty() || box.Status == ContainerStatus::Returned) continue;
        // A box with a chassis but no out-gate date counts as hired two days ago.
        const auto since = box.OutGatedOn.value_or(today.AddDays(-2));
        Keep(session, box.Chassis,
             EquipmentUnit{.Num = box.Chassis, .Kind = "Chassis", .Pool = "DCLI Pool of Pools", .Status = EquipmentStatus::OnHire,
                           .OnHireSince = since, .Rate = vt::Decimal(32), .LastInspection = since.AddDays(-45),
                           .LastKnown = "On the road", .ChangedAt = made});
    }
    struct Spare {
        const char* Num;
        const char* Kind;
        const char* Pool;
        EquipmentStatus Status;
        // Days back from today that the hire began; read for the hire date only when the unit is
        // hired.
        int SinceDays;
    };
    static constexpr std::array<Spare, 8> Spares{{
        {"TRAC5120031", "Chassis", "TRAC Intermodal", EquipmentStatus::Idle, 0},
        {"TRAC5120047", "Chassis", "TRAC Intermodal", EquipmentStatus::Idle, 0},
        {"DCLZ4117720", "Chassis", "DCLI Pool of Pools", EquipmentStatus::OffHireDue, 26},
        {"FLXZ6620015", "Chassis", "Flexi-Van", EquipmentStatus::InShop, 0},
        {"FLXZ6620022", "Chassis", "Flexi-Van", EquipmentStatus::OnHire, 9},
        {"GNSU7700101", "Genset", "Thermo King Rentals", EquipmentStatus::OnHire, 3},
        {"GNSU7700118", "Genset", "Thermo King Rentals", EquipmentStatus::Idle, 0},
        {"GNSU7700125", "Genset", "Thermo King Rentals", EquipmentStatus::OnHire, 12},
    }};
    for (const auto& spare : Spares) {
        // A unit due off hire is still on hire, so it keeps a start date too: 26 days gives a hire
        // since today minus 26, with its return due today.
        const bool hired = spare.Status == EquipmentStatus::OnHire || spare.Status == EquipmentStatus::OffHireDue;
        // The kind is compared through string_view because comparing two char pointers would
        // compare addresses, not text.
        EquipmentUnit unit{.Num = spare.Num, .Kind = spare.Kind, .Pool = spare.Pool, .Status = spare.Status,
                           .Rate = vt::Decimal(std::string_view(spare.Kind) == "Genset" ? 85 : 32),
                           .LastInspection = today.AddDays(-30), .LastKnown = "Wilmington Yard", .ChangedAt = made};
        if (hired) unit.OnHireSince = today.AddDays(-spare.SinceDays);
        if (spare.Status == EquipmentStatus::OffHireDue) unit.ReturnBy = today;
        if (spare.Status == EquipmentStatus::InShop) {
            unit.InShopSince = today.AddDays(-2);
            unit.LastKnown = "Harbor Truck & Chassis Repair, Wilmington";
        }
        Keep(session, unit.Num, unit);
        // The genset on the box and the unit in the shop are not standing in the yard, so they get
        // a record but no gate-in. The others came in one to five days ago: 26 % 5 is 1, so two
        // days ago, and 9 % 5 is 4, so five, which falls after the hire began in both cases.
        if (std::string_view(spare.Num) != "GNSU7700101" && spare.Status != EquipmentStatus::InShop)
            GateIn(session, ids[0], YardBlock::D, unit.Num, YardUnitKind::Equipment, At(today.AddDays(-(1 + spare.SinceDays % 5)), 9));
    }
}

} // namespace Vantrel::Install::Demo
