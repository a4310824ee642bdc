#include "Install/ZiverurRelay.h"

#include "RelaySupport.h"
#include "relay/ReferenceRelays.h"

#include "Kernel/Application/Relay/RelayEnvelopeJson.h"
#include "Kernel/Application/Relay/RelayReply.h"
#include "Ziverur/Application/Booking.h"
#include "Ziverur/Application/BookingContainer.h"
#include "Ziverur/Application/BookingRow.h"
#include "Ziverur/Application/BookingRules.h"
#include "Ziverur/Application/BookingSave.h"
#include "Ziverur/Application/Charge.h"
#include "Ziverur/Application/ChargeRules.h"
#include "Ziverur/Application/Container.h"
#include "Ziverur/Application/ContainerRow.h"
#include "Ziverur/Application/ContainerRules.h"
#include "Ziverur/Application/Lane.h"
#include "Ziverur/Application/Lifecycle.h"
#include "Ziverur/Application/Order.h"
#include "Ziverur/Application/OrderRow.h"
#include "Ziverur/Application/OrganizationSummary.h"
#include "Ziverur/Application/PartyContact.h"
#include "Ziverur/Application/ShippingLineEditing.h"
#include "Ziverur/Application/Terminal.h"
#include "Ziverur/Application/TripChoices.h"
#include "Ziverur/Application/TripDraft.h"
#include "Ziverur/Application/Trips.h"
#include "Ziverur/Application/ZiverurDriver.h"
#include "Ziverur/Application/ZiverurRelayJson.h"

#include "relay/Charges.h"
#include "relay/Ports.h"
#include "relay/RelayKit.h"

#include "vt/json_bind.h"

#include <algorithm>
#include <cstring>
#include <exception>
#include <thread>
#include <array>
#include <set>
#include <shared_mutex>
#include <unordered_map>
#include <unordered_set>

namespace Carrowen::Install {

namespace {

using namespace Vantrel::Ziverur::Application;
using Vantrel::Application::Relay::RelayEnvelopeJson;
using Vantrel::Application::Relay::RelayFault;
using Vantrel::Application::Relay::RelayReply;
using namespace Relay;

// One record as the mirror keeps it: decoded, with the generation at which it was last read from the store.
template <class T> struct Entry {
    T Record;
    uint64_t Version = 0;
};
template <class T> using Table = std::map<std::string, Entry<T>, std::less<>>;

template <class T> const T* Look(const Table<T>& table, std::string_view key) {
    auto found = table.find(key);
    return found == table.end() ? nullptr : &found->second.Record;
}

template <class T> uint64_t VersionOf(const Table<T>& table, std::string_view key) {
    auto found = table.find(key);
    return found == table.end() ? 0 : found->second.Version;
}

template <class T> std::optional<T> Copy(const T* record) {
    return record ? std::optional<T>(*record) : std::nullopt;
}

template <class T> void Store(Table<T>& table, std::string_view key, const std::optional<std::string>& json, uint64_t version) {
    auto found = table.find(key);
    if (found != table.end()) table.erase(found);
    if (json) table.emplace(std::string(key), Entry<T>{vt::json::Deserialize<T>(*json, Wire()), version});
}

// Runs work(begin, end) over [0, count) in a few slices side by side, for the lists' passes over every
// record; the first failure is thrown once all have stopped.
template <class Work> void InSlices(size_t count, Work&& work) {
    constexpr size_t MostSlices = 8, LeastPerSlice = 2048;
    const size_t slices = std::clamp<size_t>(count / LeastPerSlice, 1,
                                             std::min<size_t>(MostSlices, std::max(1u, std::thread::hardware_concurrency())));
    if (slices == 1) return work(size_t(0), count);
    std::vector<std::exception_ptr> failures(slices);
    std::vector<std::thread> threads;
    for (size_t slice = 0; slice < slices; ++slice)
        threads.emplace_back([&, slice] {
            try {
                work(count * slice / slices, count * (slice + 1) / slices);
            } catch (...) {
                failures[slice] = std::current_exception();
            }
        });
    for (auto& thread : threads)
        thread.join();
    for (const auto& failure : failures)
        if (failure) std::rethrow_exception(failure);
}

// Every record of a kind, decoded in slices side by side.
template <class T> void Fill(Table<T>& table, const Session& session, std::string_view kind, uint64_t version) {
    auto rows = session.List(kind);
    std::vector<std::optional<T>> records(rows.size());
    InSlices(rows.size(), [&](size_t begin, size_t end) {
        for (size_t i = begin; i < end; ++i)
            records[i] = vt::json::Deserialize<T>(rows[i].second, Wire());
    });
    table.clear();
    for (size_t i = 0; i < rows.size(); ++i)
        table.emplace_hint(table.end(), std::move(rows[i].first), Entry<T>{std::move(*records[i]), version});
}

// The kinds the lists and refusals read through the mirror.
constexpr std::array<std::string_view, 10> MirroredKinds{"organization", "lane",   "terminal", "container",
                                                         "bookingLine",  "order",  "booking",  "charge",
                                                         "trip",         "driver"};

// The records the lists and refusals read, decoded once and brought up to date from the store's change
// log, so that a list costs one pass over memory rather than decoding every record afresh. Readers hold
// the gate shared; bringing it up to date holds it alone.
struct RecordMirror {
    std::shared_mutex Gate;
    bool Loaded = false;
    uint64_t Generation = 0;
    Table<OrganizationSummary> Organizations;
    Table<Lane> Lanes;
    Table<Terminal> Terminals;
    Table<Container> Containers;
    Table<BookingContainer> BookingLines;
    Table<Order> Orders;
    Table<Booking> Bookings;
    Table<Charge> Charges;
    Table<Trip> Trips;
    Table<ZiverurDriver> Drivers;
    // Each booking line by its line id, and each container by its number, found without a walk down the tree.
    std::unordered_map<std::string, const Entry<BookingContainer>*> LineById;
    std::unordered_map<std::string_view, const Entry<Container>*> ContainerByNum;
    // The generation at which each kind last changed here: a list whose kinds did not change since its
    // last answer gives that answer again.
    std::map<std::string, uint64_t, std::less<>> KindChanged;

    void Apply(std::string_view kind, std::string_view key, const std::optional<std::string>& json, uint64_t version) {
        if (auto changed = KindChanged.find(kind); changed != KindChanged.end())
            changed->second = version;
        else
            KindChanged.emplace(kind, version);
        if (kind == "organization") return Store(Organizations, key, json, version);
        if (kind == "lane") return Store(Lanes, key, json, version);
        if (kind == "terminal") return Store(Terminals, key, json, version);
        if (kind == "container") {
            ContainerByNum.erase(key);
            Store(Containers, key, json, version);
            if (auto found = Containers.find(key); found != Containers.end())
                ContainerByNum.emplace(found->first, &found->second);
            return;
        }
        if (kind == "order") return Store(Orders, key, json, version);
        if (kind == "booking") return Store(Bookings, key, json, version);
        if (kind == "charge") return Store(Charges, key, json, version);
        if (kind == "trip") return Store(Trips, key, json, version);
        if (kind == "driver") return Store(Drivers, key, json, version);
        if (kind == "bookingLine") {
            if (auto found = BookingLines.find(key); found != BookingLines.end()) {
                auto indexed = LineById.find(found->second.Record.Id());
                if (indexed != LineById.end() && indexed->second == &found->second) LineById.erase(indexed);
            }
            Store(BookingLines, key, json, version);
            if (auto found = BookingLines.find(key); found != BookingLines.end())
                LineById[found->second.Record.Id()] = &found->second;
        }
    }

    void Load(const Session& session) {
        Generation = session.Generation();
        LineById.clear(), ContainerByNum.clear();
        Fill(Organizations, session, "organization", Generation);
        Fill(Lanes, session, "lane", Generation);
        Fill(Terminals, session, "terminal", Generation);
        Fill(Containers, session, "container", Generation);
        Fill(BookingLines, session, "bookingLine", Generation);
        Fill(Orders, session, "order", Generation);
        Fill(Bookings, session, "booking", Generation);
        Fill(Charges, session, "charge", Generation);
        Fill(Trips, session, "trip", Generation);
        Fill(Drivers, session, "driver", Generation);
        for (const auto& [key, line] : BookingLines)
            LineById[line.Record.Id()] = &line;
        for (const auto& [num, box] : Containers)
            ContainerByNum.emplace(num, &box);
        for (auto kind : MirroredKinds)
            KindChanged.insert_or_assign(std::string(kind), Generation);
        Loaded = true;
    }

    // Brings the mirror to the session's generation: only the records changed since, or all of them
    // when the store no longer remembers that far back.
    void Bring(const Session& session, const InstallStore& store) {
        const auto target = session.Generation();
        if (Loaded && Generation >= target) return;
        std::optional<std::vector<std::pair<std::string, std::string>>> changes;
        if (Loaded) changes = store.ChangesBetween(Generation, target);
        if (!changes) return Load(session);
        std::unordered_set<std::string> seen;
        for (const auto& [kind, key] : *changes) {
            if (std::ranges::find(MirroredKinds, kind) == MirroredKinds.end()) continue;
            if (!seen.insert(kind + '\n' + key).second) continue;
            Apply(kind, key, session.Get(kind, key), target);
        }
        Generation = target;
    }

    const BookingContainer* LineOf(std::string_view id) const {
        auto found = LineById.find(std::string(id));
        return found == LineById.end() ? nullptr : &found->second->Record;
    }

    std::vector<std::string> Numbers(const Order& order) const {
        std::vector<std::string> numbers;
        for (const auto& id : order.LineIds()) {
            const auto* line = LineOf(id);
            if (line && !line->Number.empty()) numbers.push_back(line->Number);
        }
        return numbers;
    }

    const Entry<Container>* ContainerEntry(std::string_view num) const {
        auto found = ContainerByNum.find(num);
        return found == ContainerByNum.end() ? nullptr : found->second;
    }

    uint64_t ContainerVersion(std::string_view num) const {
        const auto* entry = ContainerEntry(num);
        return entry ? entry->Version : 0;
    }

    // What a list reads has not changed since `reads` was taken while these kinds stand still.
    std::vector<uint64_t> Reads(std::initializer_list<std::string_view> kinds) const {
        std::vector<uint64_t> reads;
        for (auto kind : kinds) {
            auto found = KindChanged.find(kind);
            reads.push_back(found == KindChanged.end() ? 0 : found->second);
        }
        return reads;
    }

    const Container* BoxOf(const Order& order) const {
        for (const auto& number : Numbers(order))
            if (const auto* box = ContainerEntry(number)) return &box->Record;
        return nullptr;
    }

    std::optional<ContainerStatus> Status(const Order& order) const {
        const auto* box = BoxOf(order);
        return box ? std::optional<ContainerStatus>(box->Status) : std::nullopt;
    }

    std::optional<Lane> LaneOf(const std::optional<std::string>& code) const {
        return code ? Copy(Look(Lanes, *code)) : std::nullopt;
    }

    std::optional<OrganizationSummary> Organization(std::string_view id) const {
        return Copy(Look(Organizations, id));
    }

    bool Open(const Order& order) const {
        const auto status = Status(order);
        return !status || *status != ContainerStatus::Returned;
    }

    // A booking's lines: their keys are the booking's reference, ":" and the line's place.
    std::vector<BookingContainer> LinesOf(std::string_view bookingRef) const {
        const auto prefix = std::string(bookingRef) + ":";
        std::vector<BookingContainer> lines;
        for (auto at = BookingLines.lower_bound(prefix); at != BookingLines.end() && at->first.starts_with(prefix); ++at)
            if (at->second.Record.BookingRef == bookingRef) lines.push_back(at->second.Record);
        return lines;
    }

    // The display names of a trip's ends and driver: a terminal's name, a driver's name (else the
    // organisation's), and otherwise the id as it stands.
    std::string End(const TripEnd& end) const {
        if (end.Kind == TripEndKind::Terminal)
            if (const auto* terminal = Look(Terminals, end.Id); terminal && !terminal->Name.empty()) return terminal->Name;
        return end.Id;
    }

    std::optional<std::string> DriverName(const std::optional<std::string>& id) const {
        if (!id || id->empty()) return std::nullopt;
        if (const auto* driver = Look(Drivers, *id)) {
            auto name = driver->First + (driver->First.empty() || driver->Last.empty() ? "" : " ") + driver->Last;
            if (!name.empty()) return name;
        }
        if (const auto* organization = Look(Organizations, *id); organization && !organization->Name.empty())
            return organization->Name;
        return *id;
    }

    TripRow Row(const Trip& trip) const {
        return TripRow{.Trip = trip, .From = End(trip.From), .To = End(trip.To), .Driver = DriverName(trip.DriverId)};
    }

    // The versions of the records a trip's row names: its ends' terminals, its driver and the organisation
    // of the same id.
    void NamedVersions(const Trip& trip, std::vector<uint64_t>& inputs) const {
        for (const auto* end : {&trip.From, &trip.To})
            inputs.push_back(end->Kind == TripEndKind::Terminal ? VersionOf(Terminals, end->Id) : 0);
        const auto driver = trip.DriverId.value_or("");
        inputs.push_back(driver.empty() ? 0 : VersionOf(Drivers, driver));
        inputs.push_back(driver.empty() ? 0 : VersionOf(Organizations, driver));
    }
};

// The mirror as one session sees it, read-locked while it lasts. A write that has already changed
// records the mirror keeps reads a private copy of them instead.
class Snapshot {
public:
    Snapshot(RecordMirror& mirror, const InstallStore& store, const Session& session) {
        if (std::ranges::any_of(MirroredKinds, [&](std::string_view kind) { return session.Changed(kind); })) {
            m_own = std::make_unique<RecordMirror>();
            m_own->Load(session);
            m_mirror = m_own.get();
            return;
        }
        m_mirror = &mirror;
        const auto target = session.Generation();
        m_lock = std::shared_lock(mirror.Gate);
        if (mirror.Loaded && mirror.Generation >= target) return;
        m_lock.unlock();
        {
            std::unique_lock alone(mirror.Gate);
            mirror.Bring(session, store);
        }
        m_lock.lock();
    }

    const RecordMirror& operator*() const { return *m_mirror; }
    const RecordMirror* operator->() const { return m_mirror; }

private:
    std::unique_ptr<RecordMirror> m_own;
    const RecordMirror* m_mirror = nullptr;
    std::shared_lock<std::shared_mutex> m_lock;
};

// The rows of one kept list as serialised last time, each with the inputs it was made from (the
// versions of the records it shows, and whatever else it counts): a row is serialised again only when
// one of them differs, and the whole answer is handed out again when nothing the list reads has changed.
// Rows come in key order; the list's owner builds it one caller at a time.
class RowTexts {
public:
    // The last answer, when it was made from what `reads` still names (the generations at which the kinds
    // the list reads last changed, the day, ...).
    std::shared_ptr<const std::string> Unchanged(const std::vector<uint64_t>& reads) const {
        return m_lastText && reads == m_lastReads ? m_lastText : nullptr;
    }

    // The reply envelope of `count` rows: keyOf(i) is row i's key, inputsOf(i) what it is made from, and
    // make(i) the row itself, asked for only when its inputs differ from last time. The three are called
    // from several threads at once and only read.
    template <class KeyOf, class InputsOf, class Make>
    std::shared_ptr<const std::string> Build(std::vector<uint64_t> reads, size_t count, KeyOf&& keyOf,
                                             InputsOf&& inputsOf, Make&& make) {
        std::vector<Kept> next(count);
        std::vector<std::string> fresh(count);
        InSlices(count, [&](size_t begin, size_t end) {
            if (begin == end) return;
            auto prior = std::ranges::lower_bound(m_last, keyOf(begin), std::less<>(), &Kept::Key);
            for (size_t i = begin; i < end; ++i) {
                const std::string& key = keyOf(i);
                auto inputs = inputsOf(i);
                while (prior != m_last.end() && prior->Key < key)
                    ++prior;
                auto& row = next[i];
                row.Key = key;
                if (prior != m_last.end() && prior->Key == key && prior->Inputs == inputs) {
                    row.Offset = prior->Offset;
                    row.Length = prior->Length;
                } else {
                    fresh[i] = Out(make(i));
                    row.Length = fresh[i].size();
                    row.Fresh = true;
                }
                row.Inputs = std::move(inputs);
            }
        });
        // Laid out one after another, then copied in side by side.
        constexpr std::string_view Head = "{\"value\":[", Tail = "]}";
        size_t size = Head.size();
        std::vector<size_t> at(count);
        for (size_t i = 0; i < count; ++i) {
            if (i > 0) ++size;
            at[i] = size;
            size += next[i].Length;
        }
        size += Tail.size();
        // The answer before last is written over when nobody holds it any more: its pages are already
        // the process's, where a fresh answer of this size would fault in each of them again.
        std::string text;
        if (m_spare && m_spare.use_count() == 1) text = std::move(*m_spare);
        m_spare.reset();
        text.assign(size, ',');
        text.replace(0, Head.size(), Head);
        text.replace(size - Tail.size(), Tail.size(), Tail);
        InSlices(count, [&](size_t begin, size_t end) {
            for (size_t i = begin; i < end; ++i) {
                const char* from = next[i].Fresh ? fresh[i].data() : m_lastText->data() + next[i].Offset;
                std::memcpy(text.data() + at[i], from, next[i].Length);
            }
        });
        for (size_t i = 0; i < count; ++i) {
            next[i].Offset = at[i];
            next[i].Fresh = false;
        }
        m_spare = std::move(m_lastText);
        m_lastText = std::make_shared<std::string>(std::move(text));
        m_last = std::move(next);
        m_lastReads = std::move(reads);
        return m_lastText;
    }

private:
    struct Kept {
        std::string Key;
        std::vector<uint64_t> Inputs;
        // Where the row stands in the last answer (or, while building, in the prior one).
        size_t Offset = 0;
        size_t Length = 0;
        bool Fresh = false;
    };
    std::vector<Kept> m_last;
    std::shared_ptr<std::string> m_lastText, m_spare;
    std::vector<uint64_t> m_lastReads;
};

// The entries of a table in key order, for a pass in slices.
template <class T> std::vector<const typename Table<T>::value_type*> Rows(const Table<T>& table) {
    std::vector<const typename Table<T>::value_type*> rows;
    rows.reserve(table.size());
    for (const auto& row : table)
        rows.push_back(&row);
    return rows;
}

// What the index lists under the key, or none.
template <class Index> const typename Index::mapped_type* Listed(const Index& index, std::string_view key) {
    const auto found = index.find(key);
    return found == index.end() ? nullptr : &found->second;
}

uint64_t HashOf(std::string_view text) {
    return std::hash<std::string_view>{}(text);
}

} // namespace

struct ZiverurRelay::Mirror : RecordMirror {};

ZiverurRelay::ZiverurRelay(InstallStore& store, Clock clock)
    : m_store(store), m_clock(std::move(clock)), m_mirror(std::make_unique<Mirror>()) {
    AddOrders();
    AddBookings();
    AddContainers();
    AddDrivers();
    AddPlaceRelays(*this, m_store, m_clock);
    AddCommercialRelays(*this, m_store, m_clock);
    AddPartyRelays(*this, m_store, m_clock);
    AddAreaRelays(*this, m_store, m_clock);
    Relay::AddChargePorts(*this);
    Relay::AddDispatchPorts(*this);
    Relay::AddDriverPorts(*this);
    Relay::AddAppointmentPorts(*this);
    Relay::AddYardPorts(*this);
    Relay::AddEquipmentPorts(*this);
    Relay::AddQuotePorts(*this);
    Relay::AddOperationsPorts(*this);
}

ZiverurRelay::~ZiverurRelay() = default;

void ZiverurRelay::Warm() {
    m_store.Read([&](Session& session) { Snapshot snapshot(*m_mirror, m_store, session); });
}

vt::DateOnly ZiverurRelay::Today() const {
    return vt::DateOnly::FromDateTime(m_clock().UtcDateTime());
}

void ZiverurRelay::Add(std::string port, std::string method, std::string contract,
                       std::function<std::string(const vt::json::Value&)> answer) {
    m_operations.emplace(port + "." + method, Operation{std::move(contract), std::move(answer), {}});
}

void ZiverurRelay::AddCached(std::string port, std::string method, std::string contract, EnvelopeAnswer answer) {
    auto envelope = KeptEnvelope(port + "." + method, std::move(answer));
    m_operations.emplace(port + "." + method, Operation{std::move(contract), {}, std::move(envelope)});
}

std::string ZiverurRelay::Call(std::string_view port, std::string_view method, std::string_view contract,
                               const vt::json::Value& args) {
    return *Reply(port, method, contract, args);
}

std::shared_ptr<const std::string> ZiverurRelay::Reply(std::string_view port, std::string_view method,
                                                       std::string_view contract, const vt::json::Value& args) {
    auto fault = [](std::string code, std::string message, std::optional<std::string> type = std::nullopt) {
        return std::make_shared<const std::string>(
            vt::json::Serialize(RelayReply::Failed(RelayFault{.Code = std::move(code), .Message = std::move(message),
                                                              .Type = std::move(type)}),
                                RelayEnvelopeJson()));
    };
    auto found = m_operations.find(std::string(port) + "." + std::string(method));
    if (found == m_operations.end())
        return fault("unknown_method", "This install has no " + std::string(port) + "." + std::string(method) + ".");
    if (contract != found->second.Contract)
        return fault("contract_mismatch", "This install answers " + std::string(port) + "." + std::string(method) +
                                              " in another form; update the program or the install.");
    try {
        if (found->second.Envelope) return found->second.Envelope(args);
        return std::make_shared<const std::string>("{\"value\":" + found->second.Answer(args) + "}");
    } catch (const RelayRefusal& refusal) {
        return fault("refused", refusal.what(), refusal.Type);
    } catch (const BadArguments& bad) {
        return fault("bad_request", bad.what());
    }
}

ZiverurRelay::EnvelopeAnswer ZiverurRelay::KeptEnvelope(std::string name, EnvelopeAnswer answer) {
    Kept* kept = nullptr;
    {
        std::scoped_lock lock(m_keptGate);
        auto& slot = m_kept[name];
        if (!slot) slot = std::make_unique<Kept>();
        kept = slot.get();
    }
    return [this, kept, answer = std::move(answer)](const vt::json::Value& args) {
        // The generation is read before the store is: the answer shows at least this generation, so it
        // may stand for it (and for any earlier one).
        const auto generation = m_store.Generation();
        const auto day = Today().DayNumber();
        std::scoped_lock computing(kept->Computing);
        if (kept->Envelope && kept->Generation >= generation && kept->Day == day) return kept->Envelope;
        kept->Envelope = answer(args);
        kept->Generation = generation;
        kept->Day = day;
        return kept->Envelope;
    };
}

std::function<std::string(const vt::json::Value&)> ZiverurRelay::Cached(
    std::string name, std::function<std::string(const vt::json::Value&)> answer) {
    auto envelope = KeptEnvelope("kept:" + name, [answer = std::move(answer)](const vt::json::Value& args) {
        return std::make_shared<const std::string>("{\"value\":" + answer(args) + "}");
    });
    return [envelope = std::move(envelope)](const vt::json::Value& args) {
        const auto& text = *envelope(args);
        constexpr std::string_view Prefix = "{\"value\":";
        return text.substr(Prefix.size(), text.size() - Prefix.size() - 1);
    };
}

// ---- an order's charge lines and trips -----------------------------------------------------------------
// Each is a record of its own: a charge under its id (the order's reference, ":" and its number), a
// trip under its reference; both name the order they belong to.
namespace {

// A save refused after it began: thrown inside the store's transaction so nothing of it is kept, and
// answered as the saved-record value's refusal.
struct Unsaved : std::runtime_error {
    using std::runtime_error::runtime_error;
};

std::vector<Charge> ChargesOf(const Session& session, const std::string& orderRef) {
    return ChargesOwnedBy(session, ChargeOwnerKind::Order, orderRef);
}
std::vector<Trip> TripsOf(const Session& session, const std::string& orderRef) {
    std::vector<Trip> trips;
    for (auto& trip : All<Trip>(session, "trip"))
        if (trip.OrderRef == orderRef) trips.push_back(std::move(trip));
    std::ranges::stable_sort(trips, {}, &Trip::Seq);
    return trips;
}

std::string ChargeName(const Charge& charge) {
    return charge.Description.empty() ? charge.ChargeCodeId : charge.Description;
}

// Replaces the order's charge lines with the edited ones: a line with an id edits that stored line,
// one without is new, and a stored line that is not sent is removed. Invoiced lines stay as billed.
void KeepCharges(Session& session, const std::string& orderRef, const vt::ReadOnlyList<ChargeLineInput>& lines) {
    std::map<std::string, Charge, std::less<>> stored;
    for (auto& charge : ChargesOf(session, orderRef))
        stored.emplace(charge.Id, std::move(charge));
    std::set<std::string, std::less<>> sent;
    std::vector<Charge> kept;
    int32_t number = 0;
    for (const auto& line : lines) {
        ++number;
        Charge charge{.OwnerKind = ChargeOwnerKind::Order, .OwnerRef = orderRef};
        if (line.Id && !line.Id->empty()) {
            auto found = stored.find(*line.Id);
            if (found == stored.end())
                throw Unsaved("The charge line " + *line.Id + " is no longer on order " + orderRef +
                              "; reopen the order to see its charges.");
            if (!sent.insert(*line.Id).second)
                throw Unsaved("The charge line " + *line.Id + " is sent twice; reopen the order and save it again.");
            charge = found->second;
        } else {
            charge.Id = orderRef + ":" + std::to_string(session.Next("charge"));
        }
        Charge edited = charge;
        edited.ChargeCodeId = line.ChargeCodeId;
        edited.Description = line.Description;
        edited.Qty = line.Qty;
        edited.Unit = line.Unit;
        edited.Rate = line.Rate;
        edited.Direction = line.Direction;
        edited.PayeeId = line.PayeeId;
        edited.Scope = line.Scope;
        edited.ContainerLineId = line.ContainerLineId;
        if (line.Provenance) edited.Provenance = *line.Provenance;
        edited.Amount = line.Qty * line.Rate;
        if (charge.State == ChargeState::Invoiced && edited != charge)
            throw Unsaved("The charge line " + ChargeName(charge) + " is invoiced; it cannot be changed.");
        edited.Line = number;
        kept.push_back(std::move(edited));
    }
    for (const auto& [id, charge] : stored) {
        if (sent.contains(id)) continue;
        if (charge.State == ChargeState::Invoiced)
            throw Unsaved("The charge line " + ChargeName(charge) + " is invoiced; it cannot be removed.");
    }
    // Lines are kept under their numbers, which the edit may have changed: the old keys go first.
    RemoveCharges(session, ChargeOwnerKind::Order, orderRef);
    for (const auto& charge : kept)
        KeepCharge(session, charge);
}

void CheckDriver(const Session& session, const std::optional<std::string>& driverId) {
    if (driverId && !driverId->empty() && !session.Get("driver", *driverId))
        throw Unsaved("There is no driver " + *driverId + ".");
}

// Removes, changes and raises the order's trips as the save lists them. A completed trip is kept as it
// was done. A value a changed trip does not send: its type and ends stay, its date, window and driver
// are cleared (the editor sends every value its row holds).
void KeepTrips(Session& session, const std::string& orderRef, const OrderSave& save) {
    std::map<std::string, Trip, std::less<>> trips;
    int32_t lastSeq = 0;
    for (auto& trip : TripsOf(session, orderRef)) {
        lastSeq = std::max(lastSeq, trip.Seq);
        trips.emplace(trip.Ref, std::move(trip));
    }
    auto ofOrder = [&](const std::string& ref) -> Trip& {
        auto found = trips.find(ref);
        if (found == trips.end()) throw Unsaved("Trip " + ref + " is not on order " + orderRef + ".");
        return found->second;
    };
    // A list not sent (null) changes nothing, as an empty one.
    for (const auto& ref : save.RemovedTrips) {
        if (ofOrder(ref).Status == TripStatus::Completed)
            throw Unsaved("Trip " + ref + " is completed; it cannot be removed.");
        session.Remove("trip", ref);
        trips.erase(ref);
    }
    for (const auto& edit : save.EditedTrips) {
        auto& trip = ofOrder(edit.Ref);
        if (trip.Status == TripStatus::Completed)
            throw Unsaved("Trip " + edit.Ref + " is completed; it cannot be changed.");
        const auto& draft = edit.Draft;
        CheckDriver(session, draft.DriverId);
        if (draft.Type) trip.Type = *draft.Type;
        if (draft.From) trip.From = *draft.From;
        if (draft.To) trip.To = *draft.To;
        trip.Date = draft.Date;
        trip.Start = draft.Start;
        trip.End = draft.End;
        trip.DriverId = draft.DriverId && !draft.DriverId->empty() ? draft.DriverId : std::nullopt;
        Keep(session, "trip", trip.Ref, trip);
    }
    for (const auto& draft : save.RaisedTrips) {
        if (!draft.Type || !draft.From || !draft.To)
            throw Unsaved("A new trip needs its type, where it starts and where it ends.");
        CheckDriver(session, draft.DriverId);
        Trip trip{.Ref = "T-" + std::to_string(100000 + session.Next("trip")),
                  .OrderRef = orderRef,
                  .Seq = ++lastSeq,
                  .Type = *draft.Type,
                  .From = *draft.From,
                  .To = *draft.To,
                  .Date = draft.Date,
                  .Start = draft.Start,
                  .End = draft.End,
                  .DriverId = draft.DriverId && !draft.DriverId->empty() ? draft.DriverId : std::nullopt};
        Keep(session, "trip", trip.Ref, trip);
    }
}

} // namespace

void ZiverurRelay::AddOrders() {
    AddCached("IOrderQueries", "ListAsync", "c0c3bb51abc8c34e",
              [this, texts = std::make_shared<RowTexts>()](const vt::json::Value&) {
                  return m_store.Read([&](Session& session) {
                      Snapshot snapshot(*m_mirror, m_store, session);
                      auto reads = snapshot->Reads({"order", "organization", "lane", "bookingLine", "container", "charge",
                                                    "trip", "driver", "terminal"});
                      if (auto same = texts->Unchanged(reads)) return same;
                      // Each order's charge lines in line order, and its trips in their order.
                      std::unordered_map<std::string_view, std::vector<const Entry<Charge>*>> charges;
                      for (const auto& [key, charge] : snapshot->Charges)
                          if (charge.Record.OwnerKind == ChargeOwnerKind::Order)
                              charges[charge.Record.OwnerRef].push_back(&charge);
                      std::unordered_map<std::string_view, std::vector<const Entry<Trip>*>> trips;
                      for (const auto& [key, trip] : snapshot->Trips)
                          trips[trip.Record.OrderRef].push_back(&trip);
                      for (auto& [ref, moves] : trips)
                          std::ranges::stable_sort(moves, {}, [](const Entry<Trip>* trip) { return trip->Record.Seq; });
                      const auto orders = Rows(snapshot->Orders);
                      const auto chargesOf = [&](const std::string& key) { return Listed(charges, key); };
                      const auto tripsOf = [&](const std::string& key) { return Listed(trips, key); };
                      return texts->Build(
                          std::move(reads), orders.size(), [&](size_t i) -> const std::string& { return orders[i]->first; },
                          [&](size_t i) {
                              // The row shows the order, its customer and lane, its lines' numbers and the
                              // status of the first of their containers on the books, its charge lines'
                              // totals, and its trips with the names of their ends and drivers.
                              const auto& [ref, kept] = *orders[i];
                              const auto& order = kept.Record;
                              std::vector<uint64_t> inputs{
                                  kept.Version, VersionOf(snapshot->Organizations, order.CustomerOrganizationId),
                                  order.LaneCode ? VersionOf(snapshot->Lanes, *order.LaneCode) : 0};
                              for (const auto& id : order.LineIds()) {
                                  const auto found = snapshot->LineById.find(id);
                                  inputs.push_back(found == snapshot->LineById.end() ? 0 : found->second->Version);
                                  if (found != snapshot->LineById.end())
                                      inputs.push_back(snapshot->ContainerVersion(found->second->Record.Number));
                              }
                              const auto* own = chargesOf(ref);
                              inputs.push_back(own ? own->size() : 0);
                              if (own)
                                  for (const auto* charge : *own) {
                                      inputs.push_back(charge->Version);
                                      inputs.push_back(HashOf(charge->Record.Id));
                                  }
                              const auto* moves = tripsOf(ref);
                              inputs.push_back(moves ? moves->size() : 0);
                              if (moves)
                                  for (const auto* trip : *moves) {
                                      inputs.push_back(trip->Version);
                                      inputs.push_back(HashOf(trip->Record.Ref));
                                      snapshot->NamedVersions(trip->Record, inputs);
                                  }
                              return inputs;
                          },
                          [&](size_t i) {
                              const auto& [ref, kept] = *orders[i];
                              const auto& order = kept.Record;
                              std::vector<Charge> own, pending;
                              if (const auto* lines = chargesOf(ref))
                                  for (const auto* charge : *lines) {
                                      own.push_back(charge->Record);
                                      if (charge->Record.State == ChargeState::Pending) pending.push_back(charge->Record);
                                  }
                              std::vector<Trip> moves;
                              std::vector<TripRow> tripRows;
                              if (const auto* raised = tripsOf(ref))
                                  for (const auto* trip : *raised) {
                                      moves.push_back(trip->Record);
                                      tripRows.push_back(snapshot->Row(trip->Record));
                                  }
                              return OrderRow{.Order = order,
                                              .Customer = snapshot->Organization(order.CustomerOrganizationId),
                                              .Lane = snapshot->LaneOf(order.LaneCode),
                                              .ChargeCount = static_cast<int32_t>(own.size()),
                                              .PendingCount = static_cast<int32_t>(pending.size()),
                                              .TripCount = static_cast<int32_t>(moves.size()),
                                              .Value = Charge::Net(own),
                                              .NotYetInvoiced = Charge::Net(pending),
                                              .CurrentTrip = Trips::Current(moves),
                                              .TripRows = vt::ReadOnlyList<TripRow>(std::move(tripRows)),
                                              .Status = snapshot->Status(order),
                                              .ContainerNumbers = vt::ReadOnlyList<std::string>(snapshot->Numbers(order))};
                          });
                  });
              });
    Add("IOrderQueries", "BookingAsync", "cc6771d27ee932e9", [this](const vt::json::Value& args) {
        const auto ref = Arg<std::string>(args, "bookingRef");
        return m_store.Read([&](Session& session) {
            auto booking = One<Booking>(session, "booking", ref);
            if (!booking) throw RelayRefusal("There is no booking " + ref + ".");
            return Out(*booking);
        });
    });
    Add("IOrderQueries", "ContainerLinesAsync", "3a2c5ea524d74a72", [this](const vt::json::Value& args) {
        const auto ref = Arg<std::string>(args, "bookingRef");
        return m_store.Read([&](Session& session) {
            return Out(vt::ReadOnlyList<BookingContainer>(Snapshot(*m_mirror, m_store, session)->LinesOf(ref)));
        });
    });
    Add("IOrderQueries", "CustomerAsync", "4f0ccdf3c38b6e22", [this](const vt::json::Value& args) {
        const auto id = Arg<std::string>(args, "organizationId");
        return m_store.Read([&](Session& session) {
            auto organization = One<OrganizationSummary>(session, "organization", id);
            return organization ? Out(*organization) : std::string("null");
        });
    });
    Add("IOrderQueries", "LaneChoicesAsync", "4950d034d31ec056", [this](const vt::json::Value&) {
        return m_store.Read([](Session& session) { return Out(vt::ReadOnlyList<Lane>(All<Lane>(session, "lane"))); });
    });
    Add("IOrderQueries", "OrganizationChoicesAsync", "743cc04d7c2b364f", [this](const vt::json::Value&) {
        return m_store.Read([](Session& session) {
            return Out(vt::ReadOnlyList<OrganizationSummary>(All<OrganizationSummary>(session, "organization")));
        });
    });
    Add("IOrderQueries", "ForBookingWithTripsAsync", "c5b016d4818e7825", [this](const vt::json::Value& args) {
        const auto ref = Arg<std::string>(args, "bookingRef");
        return m_store.Read([&](Session& session) {
            Snapshot snapshot(*m_mirror, m_store, session);
            std::vector<BookingOrder> rows;
            for (const auto& [key, kept] : snapshot->Orders)
                if (kept.Record.BookingRef == ref)
                    rows.push_back(BookingOrder{.Order = kept.Record, .Status = snapshot->Status(kept.Record),
                                                .Numbers = vt::ReadOnlyList<std::string>(snapshot->Numbers(kept.Record))});
            return Out(vt::ReadOnlyList<BookingOrder>(std::move(rows)));
        });
    });
    Add("IOrderQueries", "ContainerOfAsync", "b7c13dc24241a685", [this](const vt::json::Value& args) {
        const auto order = Arg<Order>(args, "order");
        return m_store.Read([&](Session& session) {
            const auto* box = Snapshot(*m_mirror, m_store, session)->BoxOf(order);
            return box ? Out(*box) : std::string("null");
        });
    });
    Add("IOrderQueries", "RaiseRefusalAsync", "54e5f36f4a7f1c51", [this](const vt::json::Value& args) {
        const auto booking = Arg<Booking>(args, "booking");
        if (booking.Status == BookingStatus::Cancelled)
            return Out(std::optional<std::string>("Booking " + booking.Ref + " is cancelled; no order can be raised from it."));
        return std::string("null");
    });

    Add("IOrderCommands", "RaiseAsync", "bb5d4c1012a5c9a3", [this](const vt::json::Value& args) {
        auto order = Arg<Order>(args, "draft");
        return m_store.Write([&](Session& session) {
            auto booking = One<Booking>(session, "booking", order.BookingRef);
            if (!booking)
                return Out(OrderSaved{.Refusal = "There is no booking " + order.BookingRef + " to raise the order from."});
            if (booking->Status == BookingStatus::Cancelled)
                return Out(OrderSaved{.Refusal = "Booking " + order.BookingRef + " is cancelled; no order can be raised from it."});
            order.Ref = "O-" + std::to_string(100000 + session.Next("order"));
            order.ChangedAt = Stamp(m_clock, std::nullopt);
            Keep(session, "order", order.Ref, order);
            return Out(OrderSaved{.Order = order});
        });
    });
    // The order with its charge lines and trips, in one transaction: a refusal keeps none of it.
    Add("IOrderCommands", "SaveAsync", "fde92ef2fba67d22", [this](const vt::json::Value& args) {
        auto save = Arg<OrderSave>(args, "save");
        // A save that sends no charge list at all (null rather than empty) leaves the lines as they are.
        const bool charges = !save.Charges.IsNull();
        if (charges)
            if (auto refusal = ChargeRules::Refusal(save.Charges)) return Out(OrderSaved{.Refusal = refusal});
        try {
            return m_store.Write([&](Session& session) {
                auto stored = One<Order>(session, "order", save.Order.Ref);
                if (!stored) return Out(OrderSaved{.Refusal = "Order " + save.Order.Ref + " no longer exists."});
                if (save.Order.ChangedAt != stored->ChangedAt) return Out(OrderSaved{.Refusal = Stale("order")});
                auto order = save.Order;
                order.OwnerObjectId = stored->OwnerObjectId;
                order.ChangedAt = Stamp(m_clock, stored->ChangedAt);
                if (charges) KeepCharges(session, order.Ref, save.Charges);
                KeepTrips(session, order.Ref, save);
                Keep(session, "order", order.Ref, order);
                return Out(OrderSaved{.Order = order});
            });
        } catch (const Unsaved& refusal) {
            return Out(OrderSaved{.Refusal = std::string(refusal.what())});
        }
    });
    Add("IOrderCommands", "DeleteAsync", "7c742679033e6110", [this](const vt::json::Value& args) {
        const auto ref = Arg<std::string>(args, "reference");
        return m_store.Write([&](Session& session) {
            auto order = One<Order>(session, "order", ref);
            if (!order) return Out(std::optional<std::string>("Order " + ref + " no longer exists."));
            Snapshot snapshot(*m_mirror, m_store, session);
            const auto status = snapshot->Status(*order);
            if (status && (*status == ContainerStatus::OutGated || *status == ContainerStatus::AtCustomer))
                return Out(std::optional<std::string>("Order " + ref + " has its container on the road (" +
                                                      Order::Label(*status) + "); it cannot be deleted now."));
            const auto charges = ChargesOf(session, ref);
            if (std::ranges::any_of(charges, [](const Charge& charge) { return charge.State == ChargeState::Invoiced; }))
                return Out(std::optional<std::string>("Order " + ref + " has invoiced charges; it cannot be deleted."));
            RemoveCharges(session, ChargeOwnerKind::Order, ref);
            for (const auto& trip : TripsOf(session, ref))
                session.Remove("trip", trip.Ref);
            session.Remove("order", ref);
            return std::string("null");
        });
    });
    Add("IOrderTransitions", "TransitionAsync", "c50a0324960c6a23", [this](const vt::json::Value& args) {
        const auto ref = Arg<std::string>(args, "reference");
        const auto to = Arg<ContainerStatus>(args, "to");
        return m_store.Write([&](Session& session) {
            auto order = One<Order>(session, "order", ref);
            if (!order) return Out(ContainerSaved{.Refusal = "Order " + ref + " no longer exists."});
            Snapshot snapshot(*m_mirror, m_store, session);
            for (const auto& number : snapshot->Numbers(*order)) {
                auto box = Copy(Look(snapshot->Containers, number));
                if (!box) continue;
                const auto next = Lifecycle::Next(box->Status, box->PriorStatus);
                if (std::ranges::find(next, to) == next.end())
                    return Out(ContainerSaved{.Refusal = "Container " + number + " cannot move from " +
                                                         Order::Label(box->Status) + " to " + Order::Label(to) + "."});
                box->PriorStatus = box->Status;
                box->Status = to;
                box->ChangedAt = Stamp(m_clock, box->ChangedAt);
                Keep(session, "container", box->Num, *box);
                return Out(ContainerSaved{.Container = *box});
            }
            return Out(ContainerSaved{.Refusal = "Order " + ref + " has no container record to move."});
        });
    });
}

void ZiverurRelay::AddBookings() {
    AddCached("IBookingQueries", "ListAsync", "91bc2080bc4441b9",
              [this, texts = std::make_shared<RowTexts>()](const vt::json::Value&) {
                  return m_store.Read([&](Session& session) {
                      Snapshot snapshot(*m_mirror, m_store, session);
                      auto reads = snapshot->Reads({"booking", "organization", "lane", "bookingLine", "order", "container"});
                      if (auto same = texts->Unchanged(reads)) return same;
                      struct Counts {
                          int32_t Lines = 0, Numbered = 0, Open = 0;
                      };
                      std::unordered_map<std::string_view, Counts> counts;
                      for (const auto& [key, line] : snapshot->BookingLines) {
                          auto& own = counts[line.Record.BookingRef];
                          ++own.Lines;
                          if (!line.Record.Number.empty()) ++own.Numbered;
                      }
                      for (const auto& [key, order] : snapshot->Orders)
                          if (snapshot->Open(order.Record)) ++counts[order.Record.BookingRef].Open;
                      std::unordered_map<std::string_view, int> customerRefs;
                      for (const auto& [key, booking] : snapshot->Bookings)
                          if (!booking.Record.CustomerRef.empty()) ++customerRefs[booking.Record.CustomerRef];
                      const auto bookings = Rows(snapshot->Bookings);
                      const auto countsOf = [&](const Booking& booking) {
                          const auto found = counts.find(booking.Ref);
                          return found == counts.end() ? Counts{} : found->second;
                      };
                      const auto shares = [&](const Booking& booking) {
                          const auto found = customerRefs.find(booking.CustomerRef);
                          return !booking.CustomerRef.empty() && found != customerRefs.end() && found->second > 1;
                      };
                      return texts->Build(
                          std::move(reads), bookings.size(), [&](size_t i) -> const std::string& { return bookings[i]->first; },
                          [&](size_t i) {
                              const auto& [ref, kept] = *bookings[i];
                              const auto& booking = kept.Record;
                              const auto own = countsOf(booking);
                              return std::vector<uint64_t>{
                                  kept.Version,
                                  VersionOf(snapshot->Organizations, booking.CustomerOrganizationId),
                                  VersionOf(snapshot->Organizations, booking.SteamshipLineOrganizationId),
                                  booking.LaneCode ? VersionOf(snapshot->Lanes, *booking.LaneCode) : 0,
                                  static_cast<uint64_t>(own.Lines), static_cast<uint64_t>(own.Numbered),
                                  static_cast<uint64_t>(own.Open), shares(booking) ? 1u : 0u};
                          },
                          [&](size_t i) {
                              const auto& booking = bookings[i]->second.Record;
                              const auto own = countsOf(booking);
                              return BookingRow{.Booking = booking,
                                                .Customer = snapshot->Organization(booking.CustomerOrganizationId),
                                                .SteamshipLine = snapshot->Organization(booking.SteamshipLineOrganizationId),
                                                .Lane = snapshot->LaneOf(booking.LaneCode),
                                                .ContainerLines = own.Lines,
                                                .Numbered = own.Numbered,
                                                .SharesCustRef = shares(booking),
                                                .OpenOrders = own.Open};
                          });
                  });
              });
    auto customers = [this](const vt::json::Value&) {
        return m_store.Read([](Session& session) { return Out(vt::ReadOnlyList<OrganizationSummary>(Customers(session))); });
    };
    auto lines = [this](const vt::json::Value&) {
        return m_store.Read(
            [](Session& session) { return Out(vt::ReadOnlyList<LineChoice>(All<LineChoice>(session, "line"))); });
    };
    auto lanes = [this](const vt::json::Value&) {
        return m_store.Read([](Session& session) { return Out(vt::ReadOnlyList<Lane>(All<Lane>(session, "lane"))); });
    };
    Add("IBookingQueries", "CustomerChoicesAsync", "6b3e04ad438a6797", customers);
    Add("IBookingQueries", "LaneChoicesAsync", "321070ff9441f3cf", lanes);
    Add("IBookingQueries", "SteamshipLineChoicesAsync", "f68edc4b04214481", lines);
    Add("IContainerQueries", "CustomerChoicesAsync", "3e7691d83753712b", customers);
    Add("IContainerQueries", "LineChoicesAsync", "adbd050dfcaed8d9", lines);
    Add("IBookingQueries", "ContainersAsync", "f3adfac66a654832", [this](const vt::json::Value& args) {
        const auto ref = Arg<std::string>(args, "reference");
        return m_store.Read([&](Session& session) {
            return Out(vt::ReadOnlyList<BookingContainer>(Snapshot(*m_mirror, m_store, session)->LinesOf(ref)));
        });
    });

    Add("IBookingCommands", "SaveAsync", "db48771ea9a46343", [this](const vt::json::Value& args) {
        auto save = Arg<BookingSave>(args, "save");
        std::vector<BookingRules::SizeAndNumber> sizes;
        for (const auto& line : save.Containers)
            sizes.push_back(BookingRules::SizeAndNumber{line.Size, line.Number});
        if (auto refusal = BookingRules::ContainersRefusal(sizes)) return Out(BookingSaved{.Refusal = refusal});
        return m_store.Write([&](Session& session) {
            auto booking = save.Booking;
            if (save.Create) {
                booking.Ref = "B-" + std::to_string(20000 + session.Next("booking"));
                booking.ChangedAt = Stamp(m_clock, std::nullopt);
            } else {
                auto stored = One<Booking>(session, "booking", booking.Ref);
                if (!stored) return Out(BookingSaved{.Refusal = "Booking " + booking.Ref + " no longer exists."});
                if (booking.ChangedAt != stored->ChangedAt) return Out(BookingSaved{.Refusal = Stale("booking")});
                booking.OwnerObjectId = stored->OwnerObjectId;
                booking.ChangedAt = Stamp(m_clock, stored->ChangedAt);
                for (const auto& line : Snapshot(*m_mirror, m_store, session)->LinesOf(booking.Ref))
                    session.Remove("bookingLine", LineKey(line.BookingRef, line.Seq));
            }
            int32_t seq = 0;
            for (const auto& line : save.Containers) {
                ++seq;
                Keep(session, "bookingLine", LineKey(booking.Ref, seq),
                     BookingContainer{.BookingRef = booking.Ref, .Seq = seq, .Size = line.Size,
                                      .Number = BookingRules::Normalise(line.Number),
                                      .LineId = line.LineId && !line.LineId->empty()
                                                      ? *line.LineId
                                                      : booking.Ref + ":L" + std::to_string(session.Next("line"))});
            }
            Keep(session, "booking", booking.Ref, booking);
            return Out(BookingSaved{.Booking = booking});
        });
    });
    Add("IBookingCommands", "DeleteAsync", "1a6a6d6a06f78511", [this](const vt::json::Value& args) {
        const auto ref = Arg<std::string>(args, "reference");
        return m_store.Write([&](Session& session) {
            auto booking = One<Booking>(session, "booking", ref);
            if (!booking) return Out(std::optional<std::string>("Booking " + ref + " no longer exists."));
            std::vector<BookingContainer> lines;
            int32_t open = 0;
            {
                Snapshot snapshot(*m_mirror, m_store, session);
                for (const auto& [key, order] : snapshot->Orders)
                    if (order.Record.BookingRef == ref && snapshot->Open(order.Record)) ++open;
                lines = snapshot->LinesOf(ref);
            }
            if (auto refusal = BookingRules::DeleteRefusal(*booking, false, open)) return Out(refusal);
            for (const auto& line : lines)
                session.Remove("bookingLine", LineKey(line.BookingRef, line.Seq));
            session.Remove("booking", ref);
            return std::string("null");
        });
    });
    Add("IBookingTransitions", "TransitionAsync", "0f865bfa969ccb59", [this](const vt::json::Value& args) {
        const auto ref = Arg<std::string>(args, "reference");
        const auto target = Arg<BookingStatus>(args, "target");
        return m_store.Write([&](Session& session) {
            auto booking = One<Booking>(session, "booking", ref);
            if (!booking) return Out(BookingSaved{.Refusal = "Booking " + ref + " no longer exists."});
            if (booking->Status == BookingStatus::Cancelled)
                return Out(BookingSaved{.Refusal = "Booking " + ref + " is cancelled; it cannot move again."});
            booking->Status = target;
            booking->ChangedAt = Stamp(m_clock, booking->ChangedAt);
            Keep(session, "booking", ref, *booking);
            return Out(BookingSaved{.Booking = booking});
        });
    });
}

void ZiverurRelay::AddContainers() {
    AddCached("IContainerQueries", "ListAsync", "53920267556fa875",
              [this, texts = std::make_shared<RowTexts>()](const vt::json::Value&) {
                  const auto today = Today();
                  return m_store.Read([&](Session& session) {
                      Snapshot snapshot(*m_mirror, m_store, session);
                      auto reads = snapshot->Reads({"container", "organization", "terminal", "order", "bookingLine"});
                      reads.push_back(static_cast<uint64_t>(today.DayNumber()));
                      if (auto same = texts->Unchanged(reads)) return same;
                      std::unordered_map<std::string_view, std::vector<const Entry<Order>*>> ordersByNumber;
                      for (const auto& [key, order] : snapshot->Orders)
                          for (const auto& id : order.Record.LineIds())
                              if (const auto* line = snapshot->LineOf(id); line && !line->Number.empty())
                                  ordersByNumber[line->Number].push_back(&order);
                      const auto boxes = Rows(snapshot->Containers);
                      const auto ordersOf = [&](const std::string& key) { return Listed(ordersByNumber, key); };
                      return texts->Build(
                          std::move(reads), boxes.size(), [&](size_t i) -> const std::string& { return boxes[i]->first; },
                          [&](size_t i) {
                              // Its days to the last free day change with today; its orders by which they are.
                              const auto& [num, kept] = *boxes[i];
                              const auto& box = kept.Record;
                              std::vector<uint64_t> inputs{static_cast<uint64_t>(today.DayNumber()), kept.Version,
                                                           VersionOf(snapshot->Organizations, box.SteamshipLineOrganizationId),
                                                           VersionOf(snapshot->Organizations, box.CustomerOrganizationId),
                                                           VersionOf(snapshot->Terminals, box.TerminalId)};
                              if (const auto* orders = ordersOf(num))
                                  for (const auto* order : *orders) {
                                      inputs.push_back(order->Version);
                                      inputs.push_back(HashOf(order->Record.Ref));
                                  }
                              return inputs;
                          },
                          [&](size_t i) {
                              const auto& [num, kept] = *boxes[i];
                              const auto& box = kept.Record;
                              std::optional<int32_t> lfdDays;
                              if (box.LastFreeDay) lfdDays = box.LastFreeDay->DayNumber() - today.DayNumber();
                              std::vector<Order> own;
                              if (const auto* orders = ordersOf(num))
                                  for (const auto* order : *orders)
                                      own.push_back(order->Record);
                              return ContainerRow{.Container = box,
                                                  .Line = snapshot->Organization(box.SteamshipLineOrganizationId),
                                                  .Customer = snapshot->Organization(box.CustomerOrganizationId),
                                                  .Terminal = Copy(Look(snapshot->Terminals, box.TerminalId)),
                                                  .LfdDays = lfdDays,
                                                  .Orders = vt::ReadOnlyList<Order>(std::move(own))};
                          });
                  });
              });
    Add("IContainerQueries", "TerminalChoicesAsync", "030b9a4b271e57b3", [this](const vt::json::Value&) {
        return m_store.Read(
            [](Session& session) { return Out(vt::ReadOnlyList<Terminal>(All<Terminal>(session, "terminal"))); });
    });
    Add("IContainerQueries", "ConsigneeOfAsync", "f7d71b458cd67c89", [this](const vt::json::Value& args) {
        const auto box = Arg<Container>(args, "box");
        return m_store.Read([&](Session& session) {
            auto customer = One<OrganizationSummary>(session, "organization", box.CustomerOrganizationId);
            return customer ? Out(std::optional<std::string>(customer->Name)) : std::string("null");
        });
    });
    Add("IContainerCommands", "SaveAsync", "43c2dd8065111ea0", [this](const vt::json::Value& args) {
        auto box = Arg<Container>(args, "container");
        const bool create = Arg<bool>(args, "create");
        box.Num = Container::Normalise(box.Num);
        if (box.Num.empty()) return Out(ContainerSaved{.Refusal = "A container needs its number."});
        return m_store.Write([&](Session& session) {
            auto stored = One<Container>(session, "container", box.Num);
            if (create && stored)
                return Out(ContainerSaved{.Refusal = "Container " + box.Num + " is already on the books."});
            if (!create && !stored) return Out(ContainerSaved{.Refusal = "Container " + box.Num + " no longer exists."});
            if (!create && box.ChangedAt != stored->ChangedAt) return Out(ContainerSaved{.Refusal = Stale("container")});
            box.ChangedAt = Stamp(m_clock, stored ? stored->ChangedAt : std::nullopt);
            Keep(session, "container", box.Num, box);
            return Out(ContainerSaved{.Container = box});
        });
    });
    Add("IContainerCommands", "DeleteAsync", "400f80c9c323396c", [this](const vt::json::Value& args) {
        const auto num = Container::Normalise(Arg<std::string>(args, "num"));
        return m_store.Write([&](Session& session) {
            Snapshot snapshot(*m_mirror, m_store, session);
            auto box = Copy(Look(snapshot->Containers, num));
            if (!box) return Out(std::optional<std::string>("Container " + num + " no longer exists."));
            std::vector<Order> orders;
            for (const auto& [key, order] : snapshot->Orders) {
                auto numbers = snapshot->Numbers(order.Record);
                if (std::ranges::find(numbers, num) != numbers.end()) orders.push_back(order.Record);
            }
            if (auto refusal = ContainerRules::DeleteRefusal(*box, vt::ReadOnlyList<Order>(std::move(orders))))
                return Out(refusal);
            session.Remove("container", num);
            return std::string("null");
        });
    });
    Add("IContainerTransitions", "TransitionAsync", "0031113527e272b9", [this](const vt::json::Value& args) {
        const auto num = Container::Normalise(Arg<std::string>(args, "num"));
        const auto to = Arg<ContainerStatus>(args, "to");
        return m_store.Write([&](Session& session) {
            auto box = One<Container>(session, "container", num);
            if (!box) return Out(ContainerSaved{.Refusal = "Container " + num + " no longer exists."});
            const auto next = Lifecycle::Next(box->Status, box->PriorStatus);
            if (std::ranges::find(next, to) == next.end())
                return Out(ContainerSaved{.Refusal = "Container " + num + " cannot move from " +
                                                     Order::Label(box->Status) + " to " + Order::Label(to) + "."});
            box->PriorStatus = box->Status;
            box->Status = to;
            if (to == ContainerStatus::OutGated) box->OutGatedOn = Today();
            box->ChangedAt = Stamp(m_clock, box->ChangedAt);
            Keep(session, "container", num, *box);
            return Out(ContainerSaved{.Container = box});
        });
    });
}

void ZiverurRelay::AddDrivers() {
    // The boards' today is the install's.
    auto today = [this](const vt::json::Value&) { return Out(Today()); };
    Add("IAppointmentBoard", "TodayAsync", "cd80045a86a9250c", today);
    Add("IDispatchBoard", "TodayAsync", "776749bcdcbfd58b", today);
    Add("IEquipmentQueries", "TodayAsync", "6a7ca0494db09871", today);
    Add("IZoneQueries", "TodayAsync", "bd10be225dfb31c3", today);

    Add("IDriverCommands", "ToggleOffTodayAsync", "ffe0b8cc83e8f0f3", [this](const vt::json::Value& args) {
        const auto id = Arg<std::string>(args, "organizationId");
        const auto day = Today();
        return m_store.Write([&](Session& session) {
            auto driver = One<ZiverurDriver>(session, "driver", id);
            if (!driver) throw RelayRefusal("There is no driver " + id + ".");
            driver->OffDutyOn = driver->OffDutyOn == day ? std::nullopt : std::optional<vt::DateOnly>(day);
            driver->ChangedAt = Stamp(m_clock, driver->ChangedAt);
            Keep(session, "driver", id, *driver);
            return Out(*driver);
        });
    });
}

} // namespace Carrowen::Install
