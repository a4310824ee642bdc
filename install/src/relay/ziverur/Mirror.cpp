/*
 * Keeps decoded copies of the mirrored record kinds in memory, with indexes that lead from line
 * ids and container numbers into them. Bring moves the copies to a session's generation, either
 * key by key through Apply or by a full Load. Some indexes hold pointers to table entries, so
 * tables and indexes must change together and in the right order. Snapshot gives a reader the
 * shared mirror under a shared lock on its Gate, or a private mirror when the reader's session has
 * changes of its own.
 */
#include "relay/ziverur/Mirror.h"

namespace Vantrel::Install::Relay {

namespace {

// A record that cannot be decoded (damaged, or written by another program) is left out of the lists
// rather than failing every one of them; the log names it, and the lists' answers count it.
template <class T>
std::optional<T> Decode(std::string_view kind, std::string_view key, const std::string& json,
                        std::map<std::string, std::string, std::less<>>& unreadable, std::mutex& gate) {
    std::string why;
    auto record = Readable<T>(kind, key, json, &why);
    if (!record) {
        // Fill decodes in several slices at once, so the shared map needs the lock. The text used
        // as key must stay the same as the one Store erases, or a repaired record would still be
        // reported.
        std::scoped_lock lock(gate);
        unreadable.insert_or_assign(std::string(kind) + " '" + Shown(key) + "'", why);
    }
    return record;
}

} // namespace

// The old entry goes first, so a record now deleted (no json) or unreadable leaves nothing stale
// behind. Pointers to the old entry are dead afterwards, which is why Apply takes them out of the
// indexes before calling this.
template <class T>
void RecordMirror::Store(Table<T>& table, std::string_view key, const std::optional<std::string>& json,
                         uint64_t version) {
    constexpr std::string_view kind = StoreKind<T>;
    auto found = table.find(key);
    if (found != table.end()) table.erase(found);
    std::erase_if(Unreadable, [&](const auto& entry) {
        return entry.first == std::string(kind) + " '" + Shown(key) + "'";
    });
    if (!json) return;
    if (auto record = Decode<T>(kind, key, *json, Unreadable, UnreadableGate))
        table.emplace(std::string(key), Entry<T>{std::move(*record), version});
}

// Every record of a kind, decoded in slices side by side.
template <class T>
void RecordMirror::Fill(Table<T>& table, const Session& session, uint64_t version) {
    constexpr std::string_view kind = StoreKind<T>;
    // LeftOut is a running count, so only its growth across List belongs to this kind: 2 before
    // and 5 after adds 3.
    const auto leftOut = session.LeftOut();
    auto rows = session.List(kind);
    DamagedKeys += session.LeftOut() - leftOut;
    // Sized beforehand so that each slice writes only its own positions and needs no lock for
    // them. The table itself is filled after the slices are done.
    std::vector<std::optional<T>> records(rows.size());
    InSlices(rows.size(), [&](size_t begin, size_t end) {
        for (size_t i = begin; i < end; ++i)
            records[i] = Decode<T>(kind, rows[i].first, rows[i].second, Unreadable, UnreadableGate);
    });
    table.clear();
    for (size_t i = 0; i < rows.size(); ++i)
        if (records[i])
            table.emplace_hint(table.end(), std::move(rows[i].first),
                               Entry<T>{std::move(*records[i]), version});
}

std::optional<std::string> RecordMirror::Notice() const {
    if (Unreadable.empty() && DamagedKeys == 0) return std::nullopt;
    // One unreadable record and two damaged keys give 3, with the unreadable one named and "and
    // others" after it. Damaged keys alone are described in words instead.
    const auto count = Unreadable.size() + DamagedKeys;
    const auto first = Unreadable.empty() ? std::string("one under a key that is not text") : Unreadable.begin()->first;
    return std::to_string(count) +
           (count == 1 ? " stored record could not be read and is"
                       : " stored records could not be read and are") +
           " left out (" + first + (count > 1 ? " and others" : "") +
           "); the install's log names each. Restore them from a copy, or save them again.";
}

void RecordMirror::Apply(std::string_view kind, std::string_view key, const std::optional<std::string>& json,
                         uint64_t version) {
    if (auto changed = KindChanged.find(kind); changed != KindChanged.end())
        changed->second = version;
    else
        KindChanged.emplace(kind, version);
    if (kind == StoreKind<OrganizationSummary>) return Store(Organizations, key, json, version);
    if (kind == StoreKind<Lane>) return Store(Lanes, key, json, version);
    if (kind == StoreKind<Terminal>) return Store(Terminals, key, json, version);
    if (kind == StoreKind<Container>) {
        // The index entry points at the table entry that Store erases, so it has to go first, and
        // it is made again only if a record remains.
        ContainerByNum.erase(key);
        Store(Containers, key, json, version);
        if (auto found = Containers.find(key); found != Containers.end())
            ContainerByNum.emplace(found->first, &found->second);
        return;
    }
    if (kind == StoreKind<Order>) {
        // The old order's line ids are needed to find its index entries, and they are lost once
        // Store replaces the record.
        if (const auto* was = Look(Orders, key)) IndexOrder(key, *was, false);
        Store(Orders, key, json, version);
        if (const auto* now = Look(Orders, key)) IndexOrder(key, *now, true);
        return;
    }
    if (kind == StoreKind<Booking>) return Store(Bookings, key, json, version);
    if (kind == StoreKind<Charge>) return Store(Charges, key, json, version);
    if (kind == StoreKind<Trip>) return Store(Trips, key, json, version);
    if (kind == StoreKind<ZiverurDriver>) return Store(Drivers, key, json, version);
    if (kind == StoreKind<Yard>) return Store(Yards, key, json, version);
    if (kind == StoreKind<Place>) return Store(Places, key, json, version);
    // The old id is taken off the number index while LineById still leads to the old number; then
    // its pointer is dropped if it leads to this entry, and only then does Store erase the entry.
    // Changing a line's number from A to B under the same id thus removes the id under A and lists
    // it under B.
    if (kind == StoreKind<BookingContainer>) {
        std::optional<std::string> was, now;
        if (auto found = BookingLines.find(key); found != BookingLines.end()) {
            was = found->second.Record.Id();
            IndexLine(*was, false);
            auto indexed = LineById.find(*was);
            if (indexed != LineById.end() && indexed->second == &found->second) LineById.erase(indexed);
        }
        Store(BookingLines, key, json, version);
        if (auto found = BookingLines.find(key); found != BookingLines.end()) {
            now = found->second.Record.Id();
            // Another line may hold the new id already, so its number is unlisted before LineById
            // turns to this line. For an unchanged id that was done above.
            if (now != was) IndexLine(*now, false);
            LineById[*now] = &found->second;
            IndexLine(*now, true);
        }
        // Another line of the same id that LineById still gives.
        if (was && was != now) IndexLine(*was, true);
    }
}

void RecordMirror::IndexOrder(std::string_view key, const Order& order, bool listed) {
    for (const auto& id : {order.ContainerLineId, order.SecondContainerLineId}) {
        if (id.empty()) continue;
        // When unlisting, this makes an empty list for an id that is not indexed, and the last
        // line of the loop removes it again.
        auto& keys = OrdersByLine[id];
        if (listed) {
            keys.emplace_back(key);
            continue;
        }
        if (auto at = std::ranges::find(keys, key); at != keys.end()) keys.erase(at);
        if (keys.empty()) OrdersByLine.erase(id);
    }
}

// The number is read through LineById, so that must already lead to the line when listing, and
// still lead to it unchanged when unlisting. A line without a number is not indexed.
void RecordMirror::IndexLine(const std::string& id, bool listed) {
    const auto line = LineById.find(id);
    if (line == LineById.end() || line->second->Record.Number.empty()) return;
    const auto& number = line->second->Record.Number;
    if (listed) return LinesByNumber[number].push_back(id);
    if (auto under = LinesByNumber.find(number); under != LinesByNumber.end()) {
        std::erase(under->second, id);
        if (under->second.empty()) LinesByNumber.erase(under);
    }
}

void RecordMirror::Load(const Session& session) {
    Generation = session.Generation();
    // The pointer indexes are emptied before Fill clears the tables they point into, and rebuilt
    // only when every table is full.
    LineById.clear(), ContainerByNum.clear();
    OrdersByLine.clear(), LinesByNumber.clear();
    Unreadable.clear();
    DamagedKeys = 0;
    Fill(Organizations, session, Generation);
    Fill(Lanes, session, Generation);
    Fill(Terminals, session, Generation);
    Fill(Containers, session, Generation);
    Fill(BookingLines, session, Generation);
    Fill(Orders, session, Generation);
    Fill(Bookings, session, Generation);
    Fill(Charges, session, Generation);
    Fill(Trips, session, Generation);
    Fill(Drivers, session, Generation);
    Fill(Yards, session, Generation);
    Fill(Places, session, Generation);
    for (const auto& [key, line] : BookingLines)
        LineById[line.Record.Id()] = &line;
    for (const auto& [num, box] : Containers)
        ContainerByNum.emplace(num, &box);
    for (const auto& [id, line] : LineById)
        IndexLine(id, true);
    for (const auto& [key, order] : Orders)
        IndexOrder(key, order.Record, true);
    for (auto kind : MirroredKinds)
        KindChanged.insert_or_assign(std::string(kind), Generation);
    Loaded = true;
}

// Changes the tables, so a shared mirror's Gate must be held alone. The generation is tested here
// because another thread may have caught up during the wait for the lock. With the mirror at 40
// and the session at 43, the keys changed in between are applied; if the store gives no list of
// them, everything is loaded anew.
void RecordMirror::Bring(const Session& session, const InstallStore& store) {
    const auto target = session.Generation();
    if (Loaded && Generation >= target) return;
    std::optional<std::vector<std::pair<std::string, std::string>>> changes;
    if (Loaded) changes = store.ChangesBetween(Generation, target);
    if (!changes) return Load(session);
    std::unordered_set<std::string> seen;
    for (const auto& [kind, key] : *changes) {
        if (std::ranges::find(MirroredKinds, kind) == MirroredKinds.end()) continue;
        // A key changed several times is applied once, since Get returns its state as the session
        // sees it. The line break keeps kind and key apart, so "ab" with "c" differs from "a" with
        // "bc".
        if (!seen.insert(kind + '\n' + key).second) continue;
        Apply(kind, key, session.Get(kind, key), target);
    }
    Generation = target;
}

const BookingContainer* RecordMirror::LineOf(std::string_view id) const {
    auto found = LineById.find(std::string(id));
    return found == LineById.end() ? nullptr : &found->second->Record;
}

std::vector<std::string> RecordMirror::Numbers(const Order& order) const {
    std::vector<std::string> numbers;
    for (const auto& id : order.LineIds()) {
        const auto* line = LineOf(id);
        if (line && !line->Number.empty()) numbers.push_back(line->Number);
    }
    return numbers;
}

const Entry<Container>* RecordMirror::ContainerEntry(std::string_view num) const {
    auto found = ContainerByNum.find(num);
    return found == ContainerByNum.end() ? nullptr : found->second;
}

uint64_t RecordMirror::ContainerVersion(std::string_view num) const {
    const auto* entry = ContainerEntry(num);
    return entry ? entry->Version : 0;
}

std::vector<uint64_t> RecordMirror::Reads(std::initializer_list<std::string_view> kinds) const {
    std::vector<uint64_t> reads;
    for (auto kind : kinds) {
        auto found = KindChanged.find(kind);
        reads.push_back(found == KindChanged.end() ? 0 : found->second);
    }
    return reads;
}

const Container* RecordMirror::BoxOf(const Order& order) const {
    for (const auto& number : Numbers(order))
        if (const auto* box = ContainerEntry(number)) return &box->Record;
    return nullptr;
}

std::optional<ContainerStatus> RecordMirror::Status(const Order& order) const {
    const auto* box = BoxOf(order);
    return box ? std::optional<ContainerStatus>(box->Status) : std::nullopt;
}

std::optional<Lane> RecordMirror::LaneOf(const std::optional<std::string>& code) const {
    return code ? Copy(Look(Lanes, *code)) : std::nullopt;
}

std::optional<OrganizationSummary> RecordMirror::Organization(std::string_view id) const {
    return Copy(Look(Organizations, id));
}

// An order with no container on record counts as open, the same rule as in Field::Board.
bool RecordMirror::Open(const Order& order) const {
    const auto status = Status(order);
    return !status || *status != ContainerStatus::Returned;
}

std::vector<BookingContainer> RecordMirror::LinesOf(std::string_view bookingRef) const {
    // The colon ends the ref, so B1 does not pick up keys of B10. A key such as B1:2:1 still has
    // the prefix, and comparing BookingRef leaves it out when it belongs to booking B1:2.
    const auto prefix = std::string(bookingRef) + ":";
    std::vector<BookingContainer> lines;
    for (auto at = BookingLines.lower_bound(prefix);
         at != BookingLines.end() && at->first.starts_with(prefix); ++at)
        if (at->second.Record.BookingRef == bookingRef) lines.push_back(at->second.Record);
    return lines;
}

// The name of the record a trip's end refers to: a terminal, a port's place, a customer's site or a
// yard; its id when that record is gone or has no name.
std::string RecordMirror::End(const TripEnd& end) const {
    const std::string* name = nullptr;
    switch (end.Kind) {
    case TripEndKind::Terminal:
        if (const auto* terminal = Look(Terminals, end.Id)) name = &terminal->Name;
        break;
    case TripEndKind::Port:
        if (const auto* place = Look(Places, end.Id)) name = &place->Name;
        break;
    case TripEndKind::Site:
        if (const auto* site = Look(Organizations, end.Id)) name = &site->Name;
        break;
    case TripEndKind::Yard:
        if (const auto* yard = Look(Yards, end.Id)) name = &yard->Name;
        break;
    }
    return name && !name->empty() ? *name : end.Id;
}

// Has to look in the same table as End does for each kind, or a renamed record would leave the
// version unchanged.
uint64_t RecordMirror::EndVersion(const TripEnd& end) const {
    switch (end.Kind) {
    case TripEndKind::Terminal: return VersionOf(Terminals, end.Id);
    case TripEndKind::Port: return VersionOf(Places, end.Id);
    case TripEndKind::Site: return VersionOf(Organizations, end.Id);
    case TripEndKind::Yard: return VersionOf(Yards, end.Id);
    }
    return 0;
}

std::optional<std::string> RecordMirror::DriverName(const std::optional<std::string>& id) const {
    if (!id || id->empty()) return std::nullopt;
    if (const auto* driver = Look(Drivers, *id)) {
        // The space goes in only when both parts are there. A driver with neither falls through to
        // the organisation of that id, then to the id itself.
        auto name = driver->First + (driver->First.empty() || driver->Last.empty() ? "" : " ") + driver->Last;
        if (!name.empty()) return name;
    }
    if (const auto* organization = Look(Organizations, *id); organization && !organization->Name.empty())
        return organization->Name;
    return *id;
}

TripRow RecordMirror::Row(const Trip& trip) const {
    return TripRow{
        .Trip = trip, .From = End(trip.From), .To = End(trip.To), .Driver = DriverName(trip.DriverId)};
}

// Adds four numbers: both ends, the driver and the organisation of the driver's id. The last two
// are 0 without a driver, so positions stay fixed; both are needed because DriverName can take the
// name from either record.
void RecordMirror::NamedVersions(const Trip& trip, std::vector<uint64_t>& inputs) const {
    for (const auto* end : {&trip.From, &trip.To})
        inputs.push_back(EndVersion(*end));
    const auto driver = trip.DriverId.value_or("");
    inputs.push_back(driver.empty() ? 0 : VersionOf(Drivers, driver));
    inputs.push_back(driver.empty() ? 0 : VersionOf(Organizations, driver));
}

template <class Bring> void Snapshot::Follow(RecordMirror& mirror, const Session& session, Bring&& bring) {
    m_mirror = &mirror;
    const auto target = session.Generation();
    m_lock = std::shared_lock(mirror.Gate);
    if (mirror.Loaded && mirror.Generation >= target) return;
    // Waiting for the exclusive lock while holding the shared one would never end, so the shared
    // one is let go first. Another thread may bring the mirror further before it is taken again,
    // so the snapshot can be newer than target.
    m_lock.unlock();
    {
        std::unique_lock alone(mirror.Gate);
        bring();
    }
    m_lock.lock();
}

Snapshot::Snapshot(RecordMirror& mirror, const InstallStore& store, const Session& session) {
    // The mirror holds what is committed: a command written after others that changed its records reads
    // them once they are.
    if (std::ranges::any_of(MirroredKinds, [&](std::string_view kind) { return session.ChangedBefore(kind); }))
        session.RunAlone();
    if (std::ranges::any_of(MirroredKinds, [&](std::string_view kind) { return session.Changed(kind); })) {
        // Changes made in this session are not committed and must not reach the shared mirror, so
        // it gets a mirror of its own, loaded in full and needing no lock.
        m_own = std::make_unique<RecordMirror>();
        m_own->Load(session);
        m_mirror = m_own.get();
        return;
    }
    Follow(mirror, session, [&] { mirror.Bring(session, store); });
}

Snapshot::Snapshot(RecordMirror& mirror, InstallStore& store, const Session& session, Committed) {
    const bool seesUncommitted = std::ranges::any_of(MirroredKinds, [&](std::string_view kind) {
        return session.ChangedBefore(kind) || session.Changed(kind);
    });
    Follow(mirror, session, [&] {
        // A session that sees uncommitted changes cannot feed the shared mirror, so a separate
        // read of the store supplies the committed state.
        if (!seesUncommitted) return mirror.Bring(session, store);
        store.Read([&](Session& committed) { mirror.Bring(committed, store); });
    });
}

} // namespace Vantrel::Install::Relay
