// Containers: the list, the pick lists, saving, deleting and moving a container along its lifecycle.

#include "relay/ziverur/Charges.h"
#include "relay/ziverur/Field.h"
#include "relay/ziverur/Mirror.h"
#include "relay/ziverur/Ports.h"

#include "Ziverur/Application/Container.h"
#include "Install/Serving/Ziverur/Application/ContainerCommandsHandler.h"
#include "Install/Serving/Ziverur/Application/ContainerQueriesHandler.h"
#include "Ziverur/Application/ContainerRow.h"
#include "Ziverur/Application/ContainerRules.h"
#include "Install/Serving/Ziverur/Application/ContainerTransitionsHandler.h"
#include "Ziverur/Application/Lifecycle.h"
#include "Ziverur/Application/Order.h"
#include "Ziverur/Application/OrganizationSummary.h"
#include "Ziverur/Application/Terminal.h"

#include <algorithm>
#include <unordered_map>

namespace Vantrel::Install::Relay {

// Serves container requests through three ports that share one relay: one reads, one saves and
// deletes, one changes the status. A change loads the stored record, checks it and writes it
// inside a single store Write, and a refusal comes back as text in the answer before anything is
// written. Both ways of changing a status ask Lifecycle::Next which moves are open. The list is
// costlier, so it is reused whole or row by row while what it was built from stays the same. This
// first function picks the four statuses for which the list counts days to the last free day.
bool LastFreeDayCounts(ContainerStatus status) {
    return status == ContainerStatus::OnVessel || status == ContainerStatus::Available ||
           status == ContainerStatus::ApptSet || status == ContainerStatus::Held;
}

namespace {

// PortContext is a private base, since a class inherits privately unless told otherwise, so the
// store and relay it brings stay hidden from callers holding the port.
class ContainerQueriesPort final : public ContainerQueriesHandler, PortContext {
public:
    using PortContext::PortContext;

    RelayAnswer<vt::ReadOnlyList<OrganizationSummary>> CustomerChoicesAsync() override {
        using Result = vt::ReadOnlyList<OrganizationSummary>;
        return m_store.Read([](Session& session) -> Result { return Result(Customers(session)); });
    }

    RelayAnswer<vt::ReadOnlyList<LineChoice>> LineChoicesAsync() override {
        using Result = vt::ReadOnlyList<LineChoice>;
        return m_store.Read(
            [](Session& session) -> Result { return Result(All<LineChoice>(session)); });
    }

    // The list passes through two stages of reuse. KeptPacked holds the finished text under a
    // name, and when the work does run, m_texts can still hand back the previous text or reuse
    // single rows.
    RelayAnswer<vt::ReadOnlyList<ContainerRow>> ListAsync() override {
        using Result = vt::ReadOnlyList<ContainerRow>;
        return RelayAnswer<Result>::Packed(
            m_relay.KeptPacked("IContainerQueries.ListAsync", [&]() -> std::shared_ptr<const PackedText> {
                const auto today = Today();
                return m_store.Read([&](Session& session) {
                    Snapshot snapshot(*m_mirror, m_store, session);
                    // These are the kinds of record a row draws on. A row that starts to use
                    // another kind needs it added here, or a change to that kind would leave the
                    // list looking unchanged.
                    auto reads = snapshot->Reads({StoreKind<Z::Container>, StoreKind<Z::OrganizationSummary>,
                                                  StoreKind<Z::Terminal>, StoreKind<Z::Order>,
                                                  StoreKind<Z::BookingContainer>});
                    // Today belongs among the reads because LfdDays depends on it: with no record
                    // touched, a text built yesterday would still show yesterday's day counts.
                    reads.push_back(static_cast<uint64_t>(today.DayNumber()));
                    if (auto same = m_texts.Unchanged(reads)) return same;
                    // The keys are views and the values pointers into the snapshot, so this map
                    // may be used only while the snapshot lives. Building it once spares a search
                    // through the orders for each container. Lines that are not found or have no
                    // number are left out.
                    std::unordered_map<std::string_view, std::vector<const Entry<Order>*>> ordersByNumber;
                    for (const auto& [key, order] : snapshot->Orders)
                        for (const auto& id : order.Record.LineIds())
                            if (const auto* line = snapshot->LineOf(id); line && !line->Number.empty())
                                ordersByNumber[line->Number].push_back(&order);
                    const auto boxes = Rows(snapshot->Containers);
                    const auto ordersOf = [&](const std::string& key) { return Listed(ordersByNumber, key); };
                    // Build takes the row count and three functions of the row's index: its key,
                    // the inputs that tell whether it changed, and the row itself. The last two
                    // must agree, so whatever the row shows has to be covered by the inputs.
                    return m_texts.Build(
                        std::move(reads), boxes.size(),
                        [&](size_t i) -> const std::string& { return boxes[i]->first; },
                        [&](size_t i) {
                            // Its days to the last free day change with today; its orders by which they are.
                            const auto& [num, kept] = *boxes[i];
                            const auto& box = kept.Record;
                            // One number stands for each source of the row: the day, the
                            // container's own version, and the versions of its line, customer and
                            // terminal. Renaming a customer thus changes the inputs of that
                            // customer's containers though the containers themselves are
                            // untouched.
                            std::vector<uint64_t> inputs{
                                static_cast<uint64_t>(today.DayNumber()), kept.Version,
                                VersionOf(snapshot->Organizations, box.SteamshipLineOrganizationId),
                                VersionOf(snapshot->Organizations, box.CustomerOrganizationId),
                                VersionOf(snapshot->Terminals, box.TerminalId)};
                            if (const auto* orders = ordersOf(num))
                                for (const auto* order : *orders) {
                                    // The version alone does not say which order it belongs to. If
                                    // an order at version 3 gives way to another order also at
                                    // version 3, only the hash of the reference tells the two
                                    // lists apart.
                                    inputs.push_back(order->Version);
                                    inputs.push_back(HashOf(order->Record.Ref));
                                }
                            return inputs;
                        },
                        [&](size_t i) {
                            const auto& [num, kept] = *boxes[i];
                            const auto& box = kept.Record;
                            // Stays empty when the container has no last free day or its status no
                            // longer counts one. Otherwise it is signed: a last free day of 10
                            // June gives 2 on 8 June, 0 on 10 June and -2 on 12 June.
                            std::optional<int32_t> lfdDays;
                            if (box.LastFreeDay && LastFreeDayCounts(box.Status))
                                lfdDays = box.LastFreeDay->DayNumber() - today.DayNumber();
                            std::vector<Order> own;
                            if (const auto* orders = ordersOf(num))
                                for (const auto* order : *orders)
                                    own.push_back(order->Record);
                            return ContainerRow{
                                .Container = box,
                                .Line = snapshot->Organization(box.SteamshipLineOrganizationId),
                                .Customer = snapshot->Organization(box.CustomerOrganizationId),
                                .Terminal = Copy(Look(snapshot->Terminals, box.TerminalId)),
                                .LfdDays = lfdDays,
                                .Orders = vt::ReadOnlyList<Order>(std::move(own))};
                        });
                });
            }));
    }

    RelayAnswer<vt::ReadOnlyList<Terminal>> TerminalChoicesAsync() override {
        using Result = vt::ReadOnlyList<Terminal>;
        return m_store.Read([](Session& session) -> Result {
            return vt::ReadOnlyList<Terminal>(All<Terminal>(session));
        });
    }

    // Works from the container as passed in, not from the stored one, so a customer just picked in
    // an unsaved form is looked up too. The answer is empty when no such organization is found.
    RelayAnswer<std::optional<std::string>> ConsigneeOfAsync(Container box) override {
        using Result = std::optional<std::string>;
        return m_store.Read([&](Session& session) -> Result {
            auto customer = One<OrganizationSummary>(session, box.CustomerOrganizationId);
            return customer ? std::optional<std::string>(customer->Name) : Result();
        });
    }

    // The flag splits the units in two: true gives the gensets, false gives everything else. Units
    // in the shop are in neither list.
    RelayAnswer<vt::ReadOnlyList<EquipmentUnit>> UnitChoicesAsync(bool gensets) override {
        using Result = vt::ReadOnlyList<EquipmentUnit>;
        return m_store.Read([&](Session& session) -> Result {
            std::vector<EquipmentUnit> units;
            for (auto& unit : All<EquipmentUnit>(session))
                if (IsGenset(unit) == gensets && unit.Status != EquipmentStatus::InShop)
                    units.push_back(std::move(unit));
            return vt::ReadOnlyList<EquipmentUnit>(std::move(units));
        });
    }

private:
    // The list's rows as written last time.
    RowTexts m_texts;
};

class ContainerCommandsPort final : public ContainerCommandsHandler, PortContext {
public:
    using PortContext::PortContext;

    // Saves a whole container, new or edited. The number is normalised first because it is the key
    // of the record, and an empty one is refused before the store is opened.
    RelayAnswer<ContainerSaved> SaveAsync(Container container, bool create) override {
        using Result = ContainerSaved;
        auto box = container;
        box.Num = Container::Normalise(box.Num);
        if (box.Num.empty()) return ContainerSaved{.Refusal = "A container needs its number."};
        return m_store.Write([&](Session& session) -> Result {
            auto stored = One<Container>(session, box.Num);
            if (create && stored)
                return ContainerSaved{.Refusal = "Container " + box.Num + " is already on the books."};
            if (!create && !stored)
                return ContainerSaved{.Refusal = "Container " + box.Num + " no longer exists."};
            // The two checks above guarantee a stored record here when this is an edit. The caller
            // must send back the ChangedAt it loaded; if another save has changed it since, this
            // one is refused instead of overwriting that work.
            if (!create && box.ChangedAt != stored->ChangedAt)
                return ContainerSaved{.Refusal = Stale("container")};
            // A save moves the status only where a transition could.
            if (!create && box.Status != stored->Status) {
                const auto next = Lifecycle::Next(stored->Status, stored->PriorStatus);
                if (std::ranges::find(next, box.Status) == next.end())
                    return ContainerSaved{.Refusal = "Container " + box.Num + " cannot move from " +
                                                     Order::Label(stored->Status) + " to " +
                                                     Order::Label(box.Status) + "."};
            }
            // The new stamp also goes out in the answer, so the caller can save again from what it
            // received without being refused as stale.
            box.ChangedAt = Stamp(m_clock, stored ? stored->ChangedAt : std::nullopt);
            Keep(session, box.Num, box);
            return ContainerSaved{.Container = box};
        });
    }

    // Answers with the reason for a refusal, or with nothing once the container is removed.
    RelayAnswer<std::optional<std::string>> DeleteAsync(std::string numGiven) override {
        using Result = std::optional<std::string>;
        const auto num = Container::Normalise(numGiven);
        return m_store.Write([&](Session& session) -> Result {
            Snapshot snapshot(*m_mirror, m_store, session);
            auto box = Copy(Look(snapshot->Containers, num));
            if (!box) return std::optional<std::string>("Container " + num + " no longer exists.");
            std::vector<Order> orders;
            // Orders name their containers through their lines, so the numbers of each order are
            // searched. The orders found go to DeleteRefusal, which decides with the container
            // itself whether it may go.
            for (const auto& [key, order] : snapshot->Orders) {
                auto numbers = snapshot->Numbers(order.Record);
                if (std::ranges::find(numbers, num) != numbers.end()) orders.push_back(order.Record);
            }
            if (auto refusal =
                    ContainerRules::DeleteRefusal(*box, vt::ReadOnlyList<Order>(std::move(orders))))
                return Result(refusal);
            Remove<Z::Container>(session, num);
            return Result();
        });
    }
};

class ContainerTransitionsPort final : public ContainerTransitionsHandler, PortContext {
public:
    using PortContext::PortContext;

    RelayAnswer<ContainerSaved> TransitionAsync(std::string numGiven, ContainerStatus to) override {
        using Result = ContainerSaved;
        const auto num = Container::Normalise(numGiven);
        return m_store.Write([&](Session& session) -> Result {
            auto box = One<Container>(session, num);
            if (!box) return ContainerSaved{.Refusal = "Container " + num + " no longer exists."};
            // The prior status is passed along because the moves open from a status can depend on
            // the one before it.
            const auto next = Lifecycle::Next(box->Status, box->PriorStatus);
            if (std::ranges::find(next, to) == next.end())
                return ContainerSaved{.Refusal = "Container " + num + " cannot move from " +
                                                 Order::Label(box->Status) + " to " + Order::Label(to) + "."};
            // The old status must be copied before it is overwritten; in the other order
            // PriorStatus would equal the new status and the way back would be lost.
            box->PriorStatus = box->Status;
            box->Status = to;
            if (to == ContainerStatus::OutGated) box->OutGatedOn = Today();
            box->ChangedAt = Stamp(m_clock, box->ChangedAt);
            Keep(session, num, *box);
            return ContainerSaved{.Container = box};
        });
    }
};

} // namespace

// Each port is created once and shared by later calls, which is what lets the query port's m_texts
// carry rows from one call to the next.
void ServeContainerPorts(ZiverurRelay& relay, RelayDispatch& dispatch) {
    ServeContainerQueries(dispatch, std::make_shared<ContainerQueriesPort>(relay));
    ServeContainerCommands(dispatch, std::make_shared<ContainerCommandsPort>(relay));
    ServeContainerTransitions(dispatch, std::make_shared<ContainerTransitionsPort>(relay));
}

} // namespace Vantrel::Install::Relay
