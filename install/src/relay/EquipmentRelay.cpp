// Hired chassis and gensets: the equipment list with days on hire and the containers each unit is
// under, the container editor's unit picks, and saving, moving, taking off hire and deleting a unit.

#include "relay/Field.h"
#include "relay/Ports.h"

#include <algorithm>
#include <cctype>

namespace Carrowen::Install::Relay {

using namespace Vantrel::Ziverur::Application;

namespace {

// The kind is compared without regard to case, so "Genset" and "GENSET" both match. Any other
// kind, an empty one included, counts as not a genset, and the unit picks treat it as a chassis.
bool IsGenset(const EquipmentUnit& unit) {
    std::string kind = unit.Kind;
    // The parameter is an unsigned char because tolower is undefined for negative values, which a
    // plain char can hold for non-ASCII text.
    std::ranges::transform(kind, kind.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return kind == "genset";
}

// The containers out on the road that the unit is under.
std::vector<Container> UnderContainers(const Session& session, std::string_view num) {
    // The number is compared exactly as it stands, so it must be in the form the containers hold.
    // A returned container may still name the unit, but no longer counts.
    std::vector<Container> boxes;
    for (auto& box : All<Container>(session, "container"))
        if ((box.Chassis == num || box.Genset == num) && box.Status != ContainerStatus::Returned)
            boxes.push_back(std::move(box));
    return boxes;
}

// Gives no value when the unit is free, otherwise the whole sentence to show. The doing text is
// set in after the semicolon, so it must read as an instruction: "move it" gives "Chassis CH12 is
// under container BX7; move it once the container is off it."
std::optional<std::string> UnderRefusal(const Session& session, const EquipmentUnit& unit, std::string_view doing) {
    const auto boxes = UnderContainers(session, unit.Num);
    if (boxes.empty()) return std::nullopt;
    // Names just the first container found, even when the unit is under several.
    return unit.Kind + " " + unit.Num + " is under container " + boxes.front().Num + "; " + std::string(doing) +
           " once the container is off it.";
}

} // namespace

void AddEquipmentPorts(ZiverurRelay& relay) {
    auto& store = relay.Store();
    const auto& clock = relay.TheClock();
    auto today = [&relay] { return relay.Today(); };

    relay.Add("IEquipmentQueries", "ListAsync", "390e9e7ee0b4a6bc", relay.Cached("equipment", [&store, today](const vt::json::Value&) {
        // Read once ahead of the loop, so that the days on hire in one list are counted to the
        // same date.
        const auto day = today();
        return store.Read([&](Session& session) {
            // Loaded once for the whole list; calling UnderContainers for each unit would read the
            // containers again each time. The test below repeats the one in that function, so a
            // change to either belongs in both.
            const auto boxes = All<Container>(session, "container");
            std::vector<EquipmentRow> rows;
            for (const auto& unit : All<EquipmentUnit>(session, EquipmentRecords)) {
                std::vector<Container> under;
                // Copies rather than moves, because one container can be under two units, its
                // chassis and its genset, and has to appear in both rows.
                std::ranges::copy_if(boxes, std::back_inserter(under), [&](const Container& box) {
                    return (box.Chassis == unit.Num || box.Genset == unit.Num) && box.Status != ContainerStatus::Returned;
                });
                rows.push_back(EquipmentRow{.Unit = unit, .Days = unit.DaysOnHire(day),
                                            .UnderContainers = vt::ReadOnlyList<Container>(std::move(under))});
            }
            return Out(vt::ReadOnlyList<EquipmentRow>(std::move(rows)));
        });
    }));
    relay.Add("IContainerQueries", "UnitChoicesAsync", "1cac57994c1b631f", [&store](const vt::json::Value& args) {
        // True asks for gensets, false for the rest. Units in the shop are left out in both cases,
        // while a unit already under a container stays in the list.
        const bool gensets = Arg<bool>(args, "gensets");
        return store.Read([&](Session& session) {
            std::vector<EquipmentUnit> units;
            for (auto& unit : All<EquipmentUnit>(session, EquipmentRecords))
                if (IsGenset(unit) == gensets && unit.Status != EquipmentStatus::InShop) units.push_back(std::move(unit));
            return Out(vt::ReadOnlyList<EquipmentUnit>(std::move(units)));
        });
    });

    relay.Add("IEquipmentCommands", "SaveAsync", "eeb1f4455318e52a", [&store, &clock](const vt::json::Value& args) {
        auto unit = Arg<EquipmentUnit>(args, "unit");
        const bool create = Arg<bool>(args, "create");
        // The number is the record's key, so it is normalised before the empty check and the
        // lookup. The other commands normalise theirs the same way and so find the unit however it
        // was typed.
        unit.Num = Container::Normalise(unit.Num);
        if (unit.Num.empty()) return Out(EquipmentSaved{.Refusal = "A unit needs its number."});
        // A rate of exactly 0 is accepted.
        if (unit.Rate < vt::Decimal(0)) return Out(EquipmentSaved{.Refusal = "The hire per day cannot be below 0."});
        return store.Write([&](Session& session) {
            auto stored = One<EquipmentUnit>(session, EquipmentRecords, unit.Num);
            // Refused because keeping the unit under a number in use would replace the unit stored
            // there.
            if (create && stored) return Out(EquipmentSaved{.Refusal = "Unit " + unit.Num + " is already on the books."});
            if (!create && !stored) return Out(EquipmentSaved{.Refusal = "Unit " + unit.Num + " no longer exists."});
            // An edit must bring back the ChangedAt it was read with. A different one means that
            // the unit was saved in between, and this save would undo that change. The line above
            // has already returned when nothing is stored, so stored can be read here.
            if (!create && unit.ChangedAt != stored->ChangedAt) return Out(EquipmentSaved{.Refusal = Stale("unit")});
            unit.ChangedAt = Stamp(clock, stored ? stored->ChangedAt : std::nullopt);
            Keep(session, EquipmentRecords, unit.Num, unit);
            // Returns the unit with its new ChangedAt, which the caller needs for its next save.
            return Out(EquipmentSaved{.Unit = unit});
        });
    });
    relay.Add("IEquipmentCommands", "TransitionAsync", "e299ed991c5ce1aa", [&store, &clock, today](const vt::json::Value& args) {
        const auto num = Container::Normalise(Arg<std::string>(args, "num"));
        const auto to = Arg<EquipmentStatus>(args, "to");
        return store.Write([&](Session& session) {
            auto unit = One<EquipmentUnit>(session, EquipmentRecords, num);
            if (!unit) return Out(EquipmentSaved{.Refusal = "Unit " + num + " no longer exists."});
            // Stops here so that a repeated request cannot set the dates below again, such as a
            // later first day in the shop.
            if (unit->Status == to)
                return Out(EquipmentSaved{.Refusal = "Unit " + num + " is already " + EquipmentUnit::Label(to) + "."});
            // The shop and idle take the unit off the road, so a container on it blocks them.
            // Going on hire or becoming due for return leaves the unit where it is and is not
            // checked.
            if (to == EquipmentStatus::InShop || to == EquipmentStatus::Idle)
                if (auto refusal = UnderRefusal(session, *unit, "move it"))
                    return Out(EquipmentSaved{.Refusal = refusal});
            const auto day = today();
            // OnHire() is asked before the status changes below, so it answers for the old state.
            // A unit already on hire keeps its first day; otherwise its days on hire would start
            // again.
            if (to == EquipmentStatus::OnHire && !unit->OnHire()) unit->OnHireSince = day;
            if (to == EquipmentStatus::InShop) unit->InShopSince = day;
            // Leaving the shop for any other status clears the date, so it is set only while the
            // unit is in the shop as far as this command goes.
            if (to != EquipmentStatus::InShop) unit->InShopSince = std::nullopt;
            // Idle ends the hire, so both hire dates go, as they do in OffHireAsync.
            if (to == EquipmentStatus::Idle) {
                unit->OnHireSince = std::nullopt;
                unit->ReturnBy = std::nullopt;
            }
            // A return date already agreed is kept. Without one the unit gets two days: marked due
            // on the 10th, it is to be back by the 12th.
            if (to == EquipmentStatus::OffHireDue && !unit->ReturnBy) unit->ReturnBy = day.AddDays(2);
            unit->Status = to;
            unit->ChangedAt = Stamp(clock, unit->ChangedAt);
            Keep(session, EquipmentRecords, num, *unit);
            return Out(EquipmentSaved{.Unit = unit});
        });
    });
    relay.Add("IEquipmentCommands", "OffHireAsync", "1673f47e9787d70b", [&store, &clock](const vt::json::Value& args) {
        const auto num = Container::Normalise(Arg<std::string>(args, "num"));
        return store.Write([&](Session& session) {
            auto unit = One<EquipmentUnit>(session, EquipmentRecords, num);
            if (!unit) return Out(EquipmentSaved{.Refusal = "Unit " + num + " no longer exists."});
            if (!unit->OnHire()) return Out(EquipmentSaved{.Refusal = "Unit " + num + " is not on hire."});
            // Checked before any field is touched, so a refused request leaves the unit as it was.
            if (auto refusal = UnderRefusal(session, *unit, "take it off hire")) return Out(EquipmentSaved{.Refusal = refusal});
            unit->Status = EquipmentStatus::Idle;
            unit->OnHireSince = std::nullopt;
            unit->ReturnBy = std::nullopt;
            unit->ChangedAt = Stamp(clock, unit->ChangedAt);
            Keep(session, EquipmentRecords, num, *unit);
            return Out(EquipmentSaved{.Unit = unit});
        });
    });
    // This command has no EquipmentSaved to carry a refusal, so it throws RelayRefusal instead;
    // success is the JSON text null.
    relay.Add("IEquipmentCommands", "DeleteAsync", "6954fb0f7fd75337", [&store](const vt::json::Value& args) {
        const auto num = Container::Normalise(Arg<std::string>(args, "num"));
        return store.Write([&](Session& session) {
            auto unit = One<EquipmentUnit>(session, EquipmentRecords, num);
            if (!unit) throw RelayRefusal("Unit " + num + " no longer exists.");
            // Tested ahead of the containers, so a unit that is both on hire and under one is
            // first told to go off hire.
            if (unit->OnHire())
                throw RelayRefusal("Unit " + num + " is on hire; take it off hire before deleting it.");
            if (auto refusal = UnderRefusal(session, *unit, "delete it")) throw RelayRefusal(*refusal);
            GateOut(session, num);
            session.Remove(EquipmentRecords, num);
            return std::string("null");
        });
    });
}

} // namespace Carrowen::Install::Relay
