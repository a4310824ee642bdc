#include "Install/ZiverurRelay.h"

#include "Install/AnswerMemory.h"

#include "relay/ziverur/Mirror.h"
#include "relay/ziverur/Ports.h"

#include "vt/json_writer.h"

#include <shared_mutex>

namespace Vantrel::Install {

ZiverurRelay::ZiverurRelay(InstallStore& store, Clock clock)
    : ModuleRelay(store, std::move(clock)), m_kept(store, [this] { return Today(); }),
      m_mirror(std::make_unique<Relay::RecordMirror>()) {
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
    // Its numbers are amounts, rates and quantities, or smaller (miles, coordinates, counts).
    m_dispatch.BoundNumbers();
    // Its records are every user's: each text is held to what its field needs.
    m_dispatch.BoundTexts();
}

ZiverurRelay::~ZiverurRelay() = default;

void ZiverurRelay::Warm() {
    Store().Read(
        [&](InstallStore::Session& session) { Relay::Snapshot snapshot(*m_mirror, Store(), session); });
    // Decoding every record took the text of each as well, which is no longer needed.
    GiveBackFreedMemoryNow();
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

} // namespace Vantrel::Install
