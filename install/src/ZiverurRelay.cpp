#include "Install/ZiverurRelay.h"

#include "relay/Mirror.h"
#include "relay/Ports.h"

#include "vt/json_writer.h"

#include <shared_mutex>

#include <malloc.h>

namespace Carrowen::Install {

namespace {

void ReturnFreedMemory() {
    ::malloc_trim(0);
}

} // namespace

ZiverurRelay::ZiverurRelay(InstallStore& store, Clock clock)
    : m_store(store), m_clock(std::move(clock)), m_mirror(std::make_unique<Relay::RecordMirror>()) {
    Relay::ServeOrderPorts(*this, m_dispatch);
    Relay::ServeBookingPorts(*this, m_dispatch);
    Relay::ServeContainerPorts(*this, m_dispatch);
    Relay::ServeQuotePorts(*this, m_dispatch);
    Relay::ServeChargePorts(*this, m_dispatch);
    Relay::ServeDispatchPorts(*this, m_dispatch);
    Relay::ServeDriverPorts(*this, m_dispatch);
    Relay::ServeAppointmentPorts(*this, m_dispatch);
    Relay::ServeYardPorts(*this, m_dispatch);
    Relay::ServeEquipmentPorts(*this, m_dispatch);
    Relay::ServeOperationsPorts(*this, m_dispatch);
    Relay::ServePlacePorts(*this, m_dispatch);
    Relay::ServeCommercialPorts(*this, m_dispatch);
    Relay::ServePartyPorts(*this, m_dispatch);
    Relay::ServeAreaPorts(*this, m_dispatch);
    Relay::ServeCommunicationsPorts(*this, m_dispatch);
    Relay::ServeMonitorPorts(*this, m_dispatch);
}

ZiverurRelay::~ZiverurRelay() = default;

void ZiverurRelay::Warm() {
    m_store.Read(
        [&](InstallStore::Session& session) { Relay::Snapshot snapshot(*m_mirror, m_store, session); });
    // Decoding every record took the text of each as well, which is no longer needed.
    ReturnFreedMemory();
}

vt::DateOnly ZiverurRelay::Today() const {
    return vt::DateOnly::FromDateTime(m_clock().UtcDateTime());
}

std::string ZiverurRelay::Call(std::string_view port, std::string_view method, std::string_view contract,
                               const vt::json::Value& args) {
    return *Reply(port, method, contract, args);
}

std::shared_ptr<const std::string> ZiverurRelay::Reply(std::string_view port, std::string_view method,
                                                       std::string_view contract,
                                                       const vt::json::Value& args) {
    return Serve(port, method, contract, args).Whole();
}

Envelope ZiverurRelay::Serve(std::string_view port, std::string_view method, std::string_view contract,
                             const vt::json::Value& args, const RelayCaller& caller) {
    auto served = m_dispatch.Serve(port, method, contract, args, caller);
    // A list that left unreadable records out says so beside its rows.
    constexpr std::string_view ListHead = "{\"value\":[";
    if (served.Text && (!served.Text->starts_with(ListHead) || !served.Text->ends_with('}'))) return served;
    std::optional<std::string> notice;
    {
        std::shared_lock lock(m_mirror->Gate);
        notice = m_mirror->Notice();
    }
    if (!notice) return served;
    const auto reply = served.Whole();
    vt::json::Writer quoted;
    quoted.WriteString(*notice);
    std::string noted;
    noted.reserve(reply->size() + notice->size() + 16);
    noted.append(*reply, 0, reply->size() - 1).append(",\"notice\":").append(quoted.TakeOutput()).append("}");
    return std::make_shared<const std::string>(std::move(noted));
}

template <class Answer>
std::shared_ptr<const Answer>
ZiverurRelay::KeptAnswer(const std::string& name, std::shared_ptr<const Answer> Kept::*slot,
                         const std::function<std::shared_ptr<const Answer>()>& make) {
    Kept* kept = nullptr;
    {
        std::scoped_lock lock(m_keptGate);
        auto& held = m_kept[name];
        if (!held) held = std::make_unique<Kept>();
        kept = held.get();
    }
    // The generation is read before the store is: the answer shows at least this generation, so it may
    // stand for it (and for any earlier one).
    const auto generation = m_store.Generation();
    const auto day = Today().DayNumber();
    std::shared_ptr<const Answer> made;
    {
        std::scoped_lock computing(kept->Computing);
        auto& answer = (*kept).*slot;
        if (answer && kept->Generation >= generation && kept->Day == day) return answer;
        // The answer before is let go before the next is made: both at once would double what a large
        // list holds.
        answer.reset();
        answer = make();
        kept->Generation = generation;
        kept->Day = day;
        made = answer;
    }
    // Making a large list frees as much again in small blocks spread over the allocator's arenas,
    // which it keeps unless asked: they go back to the system here, not at the next list's peak.
    ReturnFreedMemory();
    return made;
}

std::shared_ptr<const std::string>
ZiverurRelay::KeptEnvelope(const std::string& name,
                           const std::function<std::shared_ptr<const std::string>()>& make) {
    return KeptAnswer(name, &Kept::Envelope, make);
}

std::shared_ptr<const PackedText>
ZiverurRelay::KeptPacked(const std::string& name,
                         const std::function<std::shared_ptr<const PackedText>()>& make) {
    return KeptAnswer(name, &Kept::Packed, make);
}

} // namespace Carrowen::Install
