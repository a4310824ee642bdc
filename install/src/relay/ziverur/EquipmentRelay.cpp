// Hired chassis and gensets: the equipment list with days on hire and the containers each unit is
// under, the container editor's unit picks, and saving, moving, taking off hire and deleting a unit.

#include "Install/Serving/Ziverur/Application/EquipmentCommandsHandler.h"
#include "Install/Serving/Ziverur/Application/EquipmentQueriesHandler.h"
#include "relay/ziverur/Field.h"
#include "relay/ziverur/Ports.h"

#include <algorithm>
#include <cctype>

namespace Vantrel::Install::Relay {

using namespace Vantrel::Ziverur::Application;

// Case is ignored, so "Genset" and "GENSET" both count; any other text, an empty kind included,
// does not.
bool IsGenset(const EquipmentUnit& unit) {
    std::string kind = unit.Kind;
    // tolower is undefined for negative values other than EOF, so the lambda takes each char as
    // unsigned first.
    std::ranges::transform(kind, kind.begin(),
                           [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return kind == "genset";
}

namespace {

// The containers out on the road that the unit is under.
std::vector<Container> UnderContainers(const Session& session, std::string_view num) {
    // A unit may be named as the chassis or as the genset, so both fields are compared. A returned
    // container may go on naming the unit without holding it.
    std::vector<Container> boxes;
    for (auto& box : All<Container>(session))
        if ((box.Chassis == num || box.Genset == num) && box.Status != ContainerStatus::Returned)
            boxes.push_back(std::move(box));
    return boxes;
}

// Gives no value when the unit is free, else the whole refusal sentence. The caller's words
// complete it: "move it" reads "...; move it once the container is off it." Only the first
// container found is named, even when there are several.
std::optional<std::string> UnderRefusal(const Session& session, const EquipmentUnit& unit,
                                        std::string_view doing) {
    const auto boxes = UnderContainers(session, unit.Num);
    if (boxes.empty()) return std::nullopt;
    return unit.Kind + " " + unit.Num + " is under container " + boxes.front().Num + "; " +
           std::string(doing) + " once the container is off it.";
}


class EquipmentQueriesPort final : public EquipmentQueriesHandler, PortContext {
public:
    using PortContext::PortContext;

    RelayAnswer<vt::DateOnly> TodayAsync() override {
        // The boards' today is the install's.
        return Today();
    }

    // Reads the containers once and matches them to the units in memory. The day is also taken
    // once, so every row counts its days on hire to the same date.
    RelayAnswer<vt::ReadOnlyList<EquipmentRow>> ListAsync() override {
        using Result = vt::ReadOnlyList<EquipmentRow>;
        return Kept<Result>("equipment", [&]() -> Result {
            const auto day = Today();
            return m_store.Read([&](Session& session) -> Result {
                const auto boxes = All<Container>(session);
                std::vector<EquipmentRow> rows;
                for (const auto& unit : All<EquipmentUnit>(session)) {
                    std::vector<Container> under;
                    // This is the same test as in UnderContainers; if the two drift apart, the
                    // list can show a unit as free that the commands refuse to move.
                    std::ranges::copy_if(boxes, std::back_inserter(under), [&](const Container& box) {
                        return (box.Chassis == unit.Num || box.Genset == unit.Num) &&
                               box.Status != ContainerStatus::Returned;
                    });
                    rows.push_back(
                        EquipmentRow{.Unit = unit,
                                     .Days = unit.DaysOnHire(day),
                                     .UnderContainers = vt::ReadOnlyList<Container>(std::move(under))});
                }
                return vt::ReadOnlyList<EquipmentRow>(std::move(rows));
            });
        });
    }
};

class EquipmentCommandsPort final : public EquipmentCommandsHandler, PortContext {
public:
    using PortContext::PortContext;

    // A new unit must not be stored yet, an edited one must be. The number is normalised first, so
    // that the lookup, the messages and the stored key agree. A rate of exactly 0 is accepted.
    RelayAnswer<EquipmentSaved> SaveAsync(EquipmentUnit unit, bool create) override {
        using Result = EquipmentSaved;
        unit.Num = Container::Normalise(unit.Num);
        if (unit.Num.empty()) return EquipmentSaved{.Refusal = "A unit needs its number."};
        if (unit.Rate < vt::Decimal(0))
            return EquipmentSaved{.Refusal = "The hire per day cannot be below 0."};
        return m_store.Write([&](Session& session) -> Result {
            auto stored = One<EquipmentUnit>(session, unit.Num);
            if (create && stored)
                return EquipmentSaved{.Refusal = "Unit " + unit.Num + " is already on the books."};
            if (!create && !stored)
                return EquipmentSaved{.Refusal = "Unit " + unit.Num + " no longer exists."};
            // The caller sends back the ChangedAt it loaded. If the unit was saved in between, the
            // stored value differs and the save is refused rather than overwriting the other edit.
            if (!create && unit.ChangedAt != stored->ChangedAt)
                return EquipmentSaved{.Refusal = Stale("unit")};
            unit.ChangedAt = Stamp(m_clock, stored ? stored->ChangedAt : std::nullopt);
            Keep(session, unit.Num, unit);
            return EquipmentSaved{.Unit = unit};
        });
    }

    // Checks and change share one Write, so both work on the same unit. Only moves to InShop and
    // Idle need the unit out from under its containers; other statuses can be set while one is on
    // it.
    RelayAnswer<EquipmentSaved> TransitionAsync(std::string numGiven, EquipmentStatus to) override {
        using Result = EquipmentSaved;
        const auto num = Container::Normalise(numGiven);
        return m_store.Write([&](Session& session) -> Result {
            auto unit = One<EquipmentUnit>(session, num);
            if (!unit) return EquipmentSaved{.Refusal = "Unit " + num + " no longer exists."};
            if (unit->Status == to)
                return EquipmentSaved{.Refusal =
                                          "Unit " + num + " is already " + EquipmentUnit::Label(to) + "."};
            if (to == EquipmentStatus::InShop || to == EquipmentStatus::Idle)
                if (auto refusal = UnderRefusal(session, *unit, "move it"))
                    return EquipmentSaved{.Refusal = refusal};
            const auto day = Today();
            // A unit that already counts as on hire keeps its first day, so the count of days does
            // not restart. The test runs before Status is overwritten below, while OnHire() still
            // answers for the old state.
            if (to == EquipmentStatus::OnHire && !unit->OnHire()) unit->OnHireSince = day;
            if (to == EquipmentStatus::InShop) unit->InShopSince = day;
            if (to != EquipmentStatus::InShop) unit->InShopSince = std::nullopt;
            if (to == EquipmentStatus::Idle) {
                unit->OnHireSince = std::nullopt;
                unit->ReturnBy = std::nullopt;
            }
            // A return date already set stays. Without one, marking the unit due on the 10th gives
            // the 12th.
            if (to == EquipmentStatus::OffHireDue && !unit->ReturnBy) unit->ReturnBy = day.AddDays(2);
            unit->Status = to;
            unit->ChangedAt = Stamp(m_clock, unit->ChangedAt);
            Keep(session, num, *unit);
            return EquipmentSaved{.Unit = unit};
        });
    }

    // Unlike a move to Idle through TransitionAsync, this insists on a unit that is on hire, and
    // tests that before looking for containers.
    RelayAnswer<EquipmentSaved> OffHireAsync(std::string numGiven) override {
        using Result = EquipmentSaved;
        const auto num = Container::Normalise(numGiven);
        return m_store.Write([&](Session& session) -> Result {
            auto unit = One<EquipmentUnit>(session, num);
            if (!unit) return EquipmentSaved{.Refusal = "Unit " + num + " no longer exists."};
            if (!unit->OnHire()) return EquipmentSaved{.Refusal = "Unit " + num + " is not on hire."};
            if (auto refusal = UnderRefusal(session, *unit, "take it off hire"))
                return EquipmentSaved{.Refusal = refusal};
            unit->Status = EquipmentStatus::Idle;
            unit->OnHireSince = std::nullopt;
            unit->ReturnBy = std::nullopt;
            unit->ChangedAt = Stamp(m_clock, unit->ChangedAt);
            Keep(session, num, *unit);
            return EquipmentSaved{.Unit = unit};
        });
    }

    // The return type has no room for a refusal, so each one is thrown as Refused. Being off hire
    // is not enough: a container can still name the unit, which is checked separately.
    void DeleteAsync(std::string numGiven) override {
        using Result = void;
        const auto num = Container::Normalise(numGiven);
        return m_store.Write([&](Session& session) -> Result {
            auto unit = One<EquipmentUnit>(session, num);
            if (!unit) throw Refused("Unit " + num + " no longer exists.");
            if (unit->OnHire())
                throw Refused("Unit " + num + " is on hire; take it off hire before deleting it.");
            if (auto refusal = UnderRefusal(session, *unit, "delete it")) throw Refused(*refusal);
            // The yard position is freed in the same Write as the removal, so that no position
            // goes on holding a unit that is gone.
            GateOut(session, num);
            Remove<Z::EquipmentUnit>(session, num);
            return Result();
        });
    }
};

} // namespace

void ServeEquipmentPorts(ZiverurRelay& relay, RelayDispatch& dispatch) {
    ServeEquipmentQueries(dispatch, std::make_shared<EquipmentQueriesPort>(relay));
    ServeEquipmentCommands(dispatch, std::make_shared<EquipmentCommandsPort>(relay));
}

} // namespace Vantrel::Install::Relay
