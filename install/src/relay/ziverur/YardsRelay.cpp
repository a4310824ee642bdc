// Yards: the board of one yard with each position's dot, days and detail, the yards list, and saving
// or deleting a yard; and standing units in positions and taking them out.

#include "Install/Serving/Ziverur/Application/YardCommandsHandler.h"
#include "Install/Serving/Ziverur/Application/YardQueriesHandler.h"
#include "relay/FreshIds.h"
#include "relay/ziverur/Field.h"
#include "relay/ziverur/Ports.h"

#include "Ziverur/Application/YardBoard.h"
#include "Ziverur/Application/YardRules.h"
#include "Ziverur/Application/Yards.h"

#include <algorithm>
#include <cctype>
#include <set>

namespace Vantrel::Install::Relay {

using namespace Vantrel::Ziverur::Application;

namespace {

// Days a unit may stand in storage before it warns, and before it fails.
constexpr int32_t StorageWarnDays = 3;
// Must stay above StorageWarnDays: Judge tests this limit first, so with equal or lower values the
// warning would never show.
constexpr int32_t StorageFailDays = 5;

// Finds the records that GateIn keeps under position.Id(), so that id has to go on grouping
// positions by their yard. The board, the occupancy counts and the save check all rely on it.
std::vector<YardPosition> PositionsOf(const Session& session, std::string_view yardId) {
    return AllUnder<YardPosition>(session, yardId);
}

// Both times are taken to UTC first, so differing offsets do not shift the count. Only full days
// of 24 hours count: 47 hours give 1. A start later than the end gives 0, never a negative number.
int32_t WholeDays(vt::DateTimeOffset from, vt::DateTimeOffset to) {
    const auto ticks = to.UtcDateTime().Ticks() - from.UtcDateTime().Ticks();
    return ticks <= 0 ? 0 : static_cast<int32_t>(ticks / vt::TimeSpan::TicksPerDay);
}

// Only a count of exactly 1 takes the singular: "1 day", but "0 days".
std::string Plural(int32_t count, std::string_view one, std::string_view many) {
    return std::to_string(count) + " " + std::string(count == 1 ? one : many);
}

// The dot and detail line of a container standing in a block.
std::pair<YardDot, std::string>
Judge(const Container& box, const Field& field, YardBlock block, int32_t days,
      const std::map<std::string, OrganizationSummary, std::less<>>& organizations) {
    // The detail grows piece by piece, and each return below hands over what has been gathered so
    // far. A line organisation that is not found is simply left out of the text.
    std::string detail = box.Size;
    if (auto line = Find(organizations, box.SteamshipLineOrganizationId)) detail += " · " + line->Name;
    // Tested first, so a hold shows as a failure whatever the storage days or the return date say.
    if (box.Status == ContainerStatus::Held) return {YardDot::Fail, detail + " · customs hold"};
    // In block B the dot depends on days in storage alone, and the return date is not looked at.
    // With the limits 3 and 5, day 2 passes, days 3 and 4 warn, and day 5 fails.
    if (block == YardBlock::B) {
        detail += " · " + Plural(days, "day", "days") + " in storage";
        return {days >= StorageFailDays   ? YardDot::Fail
                : days >= StorageWarnDays ? YardDot::Warn
                                          : YardDot::Pass,
                detail};
    }
    if (box.ReturnBy) {
        // Days left until the return date, negative once it has passed. A box due yesterday gives
        // -1 and fails; due today (0) or tomorrow (1) it warns; with 2 or more it falls through to
        // a pass.
        const auto left = box.ReturnBy->DayNumber() - field.today.DayNumber();
        detail += " · return by " + EquipmentUnit::Short(box.ReturnBy);
        if (left < 0) return {YardDot::Fail, detail + " (per diem running)"};
        if (left <= 1) return {YardDot::Warn, detail};
    }
    return {YardDot::Pass, detail};
}

// Works from the unit's status instead of its block or its time in the yard. Days on hire are
// added only when DaysOnHire gives a value.
std::pair<YardDot, std::string> Judge(const EquipmentUnit& unit, const Field& field) {
    std::string detail = unit.Kind + " · " + unit.Pool + " · " + EquipmentUnit::Label(unit.Status);
    if (auto days = unit.DaysOnHire(field.today)) detail += " · " + Plural(*days, "day", "days") + " on hire";
    switch (unit.Status) {
    case EquipmentStatus::OffHireDue:
        // A unit due off hire already warns; it fails only once its return date lies before today.
        // Due today, or with no date at all, it stays a warning.
        return {unit.ReturnBy && *unit.ReturnBy < field.today ? YardDot::Fail : YardDot::Warn, detail};
    case EquipmentStatus::InShop:
    case EquipmentStatus::Idle:
        return {YardDot::Muted, detail};
    case EquipmentStatus::OnHire:
        break;
    }
    return {YardDot::Pass, detail};
}

// Builds one tile for every position the yard defines, free or not, in the order of the yard's
// blocks. Positions and equipment are read once up front; containers and organisations come from
// the Field the caller has built.
std::vector<YardBlockView> BlocksOf(const Session& session, const Yard& yard, const Field& field,
                                    vt::DateTimeOffset now) {
    const auto standing = PositionsOf(session, yard.Id);
    const auto equipment = ById<EquipmentUnit>(session);
    std::vector<YardBlockView> views;
    for (const auto& size : yard.Blocks) {
        std::vector<YardTile> tiles;
        for (int32_t n = 1; n <= size.Positions; ++n) {
            const auto position = Yards::PositionId(size.Block, n);
            // Matching is by the position's text, so it must be formed by the same
            // Yards::PositionId call that GateIn uses. A record whose position lies outside the
            // block's range gets no tile, which is why SaveAsync refuses to strand one.
            auto unit =
                std::ranges::find_if(standing, [&](const YardPosition& p) { return p.Position == position; });
            if (unit == standing.end()) {
                tiles.push_back(YardTile{.Position = position, .Detail = "free", .Dot = YardDot::Muted});
                continue;
            }
            // Counted for equipment too: its Judge does not take the days, but the tile shows them
            // as DaysInPosition.
            const auto days = WholeDays(unit->GatedInAt, now);
            std::pair<YardDot, std::string> judged{YardDot::Muted, ""};
            if (unit->Kind == YardUnitKind::Container) {
                if (auto box = Find(field.containers, unit->UnitNum))
                    judged = Judge(*box, field, size.Block, days, field.organizations);
                else
                    judged = {YardDot::Warn, "not on the books"};
            } else if (auto piece = Find(equipment, unit->UnitNum)) {
                // Units are looked up by the number they were gated in with. One that is no longer
                // among the records still fills its tile, with a warning, so the position does not
                // look free.
                judged = Judge(*piece, field);
            } else {
                judged = {YardDot::Warn, "not on the books"};
            }
            tiles.push_back(YardTile{.Position = position,
                                     .Unit = unit->UnitNum,
                                     .Detail = judged.second,
                                     .Dot = judged.first,
                                     .GatedInAt = unit->GatedInAt,
                                     .DaysInPosition = days});
        }
        views.push_back(YardBlockView{.Block = size.Block, .Tiles = std::move(tiles)});
    }
    return views;
}

// Counts the units standing in each block. Both the yards list and the check before a delete use
// this row.
YardRow RowOf(const Session& session, const Yard& yard, const Field& field) {
    vt::ReadOnlyMap<YardBlock, int32_t>::Map occupied;
    for (const auto& size : yard.Blocks)
        occupied.Set(size.Block, 0);
    // A unit belongs to the block whose first position id shares its first two characters. This
    // depends on Yards::PositionId giving each block its own two-character start.
    for (const auto& position : PositionsOf(session, yard.Id))
        for (const auto& size : yard.Blocks)
            if (position.Position.starts_with(Yards::PositionId(size.Block, 1).substr(0, 2)))
                ++occupied.At(size.Block);
    return YardRow{.Yard = yard,
                   .Place = field.PlaceName(yard.PlaceLocode),
                   .OccupiedBy = vt::ReadOnlyMap<YardBlock, int32_t>(std::move(occupied))};
}

} // namespace

// Stands a unit in the lowest free position of the block and returns the record kept, or nothing
// when the yard or the block is unknown or no position is free. With positions 1 and 3 taken, the
// unit gets 2.
std::optional<YardPosition> GateIn(Session& session, std::string_view yardId, YardBlock block,
                                   std::string_view unitNum, YardUnitKind kind, vt::DateTimeOffset at) {
    auto yard = One<Yard>(session, yardId);
    if (!yard) return std::nullopt;
    auto size = std::ranges::find_if(yard->Blocks, [&](const YardBlockSize& s) { return s.Block == block; });
    if (size == yard->Blocks.end()) return std::nullopt;
    // Takes the unit out of wherever it stands, so it never holds two positions. This comes before
    // the taken positions are gathered, so a unit gated again into the same block can get its own
    // place back. An unknown yard or block has already returned by now and leaves the unit where
    // it was.
    GateOut(session, unitNum);
    std::set<std::string> taken;
    for (const auto& position : PositionsOf(session, yardId))
        taken.insert(position.Position);
    for (int32_t n = 1; n <= size->Positions; ++n) {
        const auto id = Yards::PositionId(block, n);
        if (taken.contains(id)) continue;
        YardPosition position{.YardId = std::string(yardId),
                              .Position = id,
                              .UnitNum = std::string(unitNum),
                              .Kind = kind,
                              .GatedInAt = at};
        Keep(session, position.Id(), position);
        return position;
    }
    return std::nullopt;
}

// Searches the positions of every yard, as the caller gives only the unit number. A unit that
// stands nowhere changes nothing.
void GateOut(Session& session, std::string_view unitNum) {
    for (const auto& position : All<YardPosition>(session))
        if (position.UnitNum == unitNum) Remove<Z::YardPosition>(session, position.Id());
}

namespace {

// Each answer is built inside a single Read of the store, from a Field made for that call, so
// nothing is carried over between calls.
class YardQueriesPort final : public YardQueriesHandler, PortContext {
public:
    using PortContext::PortContext;

    RelayAnswer<YardBoard> BoardAsync(std::string id) override {
        using Result = YardBoard;
        return m_store.Read([&](Session& session) -> Result {
            const Field field(session, Today());
            std::vector<Yard> yards;
            for (const auto& [key, yard] : field.yards)
                yards.push_back(yard);
            std::optional<Yard> shown = Find(field.yards, id);
            // An unknown id falls back to the first yard instead of failing. With no yards at all
            // the board has neither a yard nor blocks.
            if (!shown && !yards.empty()) shown = yards.front();
            std::vector<YardBlockView> blocks;
            if (shown) blocks = BlocksOf(session, *shown, field, m_clock());
            return YardBoard{.Yards = std::move(yards), .Yard = shown, .Blocks = std::move(blocks)};
        });
    }

    RelayAnswer<vt::ReadOnlyList<YardRow>> ListAsync() override {
        using Result = vt::ReadOnlyList<YardRow>;
        return m_store.Read([&](Session& session) -> Result {
            // One Field serves all the rows; only the positions are read again for each yard.
            const Field field(session, Today());
            std::vector<YardRow> rows;
            for (const auto& [key, yard] : field.yards)
                rows.push_back(RowOf(session, yard, field));
            return vt::ReadOnlyList<YardRow>(std::move(rows));
        });
    }

    RelayAnswer<vt::ReadOnlyList<Place>> PlaceChoicesAsync() override {
        using Result = vt::ReadOnlyList<Place>;
        return m_store.Read([](Session& session) -> Result {
            return vt::ReadOnlyList<Place>(All<Place>(session));
        });
    }
};

// Refusals come back as text in the answer rather than as exceptions.
class YardCommandsPort final : public YardCommandsHandler, PortContext {
public:
    using PortContext::PortContext;

    // Checks that need only the yard itself run before the store is opened for writing; those that
    // compare it with stored data run inside the Write. The lambda changes the local yard through
    // a reference, so Write has to run it before returning.
    RelayAnswer<YardSaved> SaveAsync(Yard yard, bool create) override {
        using Result = YardSaved;
        yard.PlaceLocode = Place::NormaliseLocode(yard.PlaceLocode);
        // An empty name is refused as well, since all_of is true for an empty range. The cast is
        // needed because isspace is undefined for negative char values.
        if (std::ranges::all_of(yard.Name,
                                [](char c) { return std::isspace(static_cast<unsigned char>(c)); }))
            return YardSaved{.Refusal = "A yard needs a name."};
        std::set<YardBlock> seen;
        for (const auto& size : yard.Blocks) {
            // The insert reports false for a block already seen, so A, B, A is refused at the
            // third entry.
            if (!seen.insert(size.Block).second)
                return YardSaved{.Refusal = "Block " + Yards::PositionId(size.Block, 1).substr(0, 1) +
                                            " is listed twice; a yard has each block once."};
            // Zero positions are refused too: a block is removed by leaving it out of the list.
            if (size.Positions < 1 || size.Positions > 999)
                return YardSaved{.Refusal = "A block holds from 1 to 999 positions."};
        }
        return m_store.Write([&](Session& session) -> Result {
            std::optional<Yard> stored;
            if (create) {
                // Replaces whatever id the caller sent, so creating does not address an existing
                // yard.
                yard.Id = NewId(session, Counters::Yards);
            } else {
                stored = One<Yard>(session, yard.Id);
                if (!stored) return YardSaved{.Refusal = "This yard no longer exists."};
                // Refuses a save based on an older copy of the yard. A yard sent without ChangedAt
                // skips this comparison.
                if (yard.ChangedAt && yard.ChangedAt != stored->ChangedAt)
                    return YardSaved{.Refusal = Stale("yard")};
                // A block may shrink or go only while nothing stands beyond its new end.
                for (const auto& position : PositionsOf(session, yard.Id)) {
                    // Tries every position id of the new layout. If a block goes from 10 positions
                    // to 8 while a unit stands in its 9th, none of the 8 ids match and the save is
                    // refused.
                    const bool kept = std::ranges::any_of(yard.Blocks, [&](const YardBlockSize& size) {
                        for (int32_t n = 1; n <= size.Positions; ++n)
                            if (Yards::PositionId(size.Block, n) == position.Position) return true;
                        return false;
                    });
                    if (!kept)
                        return YardSaved{.Refusal = position.UnitNum + " stands in " + position.Position +
                                                    ", which this change would remove. Move it first."};
                }
            }
            // The returned yard carries this new stamp, which the caller must send back for its
            // next save to pass the comparison above.
            yard.ChangedAt = Stamp(m_clock, stored ? stored->ChangedAt : std::nullopt);
            Keep(session, yard.Id, yard);
            return YardSaved{.Yard = yard};
        });
    }

    RelayAnswer<std::optional<std::string>> DeleteAsync(std::string id) override {
        using Result = std::optional<std::string>;
        return m_store.Write([&](Session& session) -> Result {
            auto yard = One<Yard>(session, id);
            if (!yard) return Result("This yard no longer exists.");
            const Field field(session, Today());
            // Occupancy is counted in the same session that removes the yard, so the decision
            // rests on the data being changed. An empty result means the yard was deleted; text is
            // the reason it was not.
            if (auto refusal = YardRules::DeleteRefusal(RowOf(session, *yard, field))) return Result(refusal);
            Remove<Z::Yard>(session, id);
            return std::nullopt;
        });
    }
};

} // namespace

// Called from the body of ZiverurRelay's constructor, when the relay's own members are already
// initialised.
void ServeYardPorts(ZiverurRelay& relay, RelayDispatch& dispatch) {
    ServeYardQueries(dispatch, std::make_shared<YardQueriesPort>(relay));
    ServeYardCommands(dispatch, std::make_shared<YardCommandsPort>(relay));
}

} // namespace Vantrel::Install::Relay
