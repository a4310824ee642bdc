#pragma once

// The install's side of the ziverur ports: the dispatch entries generated from the module's ports
// table, each calling the handler of its port (one source file per group of ports under src/relay). A
// call whose contract id differs from the table's gets the "contract_mismatch" fault, one no entry
// serves "unknown_method"; refusals travel as the ports expect them: a saved-record value with its
// sentence, a delete's sentence, or the relay's "refused" fault.

#include "Install/InstallStore.h"
#include "Install/RelayDispatch.h"

#include "vt/date_only.h"
#include "vt/datetime.h"
#include "vt/json.h"

#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>

namespace Carrowen::Install {

namespace Relay {
struct RecordMirror;
}

class ZiverurRelay {
public:
    using Clock = std::function<vt::DateTimeOffset()>;
    explicit ZiverurRelay(InstallStore& store, Clock clock = &vt::DateTimeOffset::UtcNow);

    ~ZiverurRelay();
    ZiverurRelay(const ZiverurRelay&) = delete;
    ZiverurRelay& operator=(const ZiverurRelay&) = delete;

    // The reply envelope (JSON text) for one call of the module.
    std::string Call(std::string_view port, std::string_view method, std::string_view contract,
                     const vt::json::Value& args);
    // The same, shared: a kept list answer is handed out without copying it.
    std::shared_ptr<const std::string> Reply(std::string_view port, std::string_view method,
                                             std::string_view contract, const vt::json::Value& args);
    // The same as it goes out: a kept list stays packed and is unpacked as it is sent. The caller
    // must hold the operation's role (the install itself by default).
    Envelope Serve(std::string_view port, std::string_view method, std::string_view contract,
                   const vt::json::Value& args, const RelayCaller& caller = RelayCaller::Install());

    // Every operation the module serves, as port, method and contract id.
    std::vector<std::array<std::string, 3>> Operations() const { return m_dispatch.Operations(); }

    // Reads the records the lists show into memory, so that the first list after a start is answered as
    // quickly as the later ones (the install runs it beside its start).
    void Warm();

    // The install's today: the clock's date.
    vt::DateOnly Today() const;

    // For the handlers.
    InstallStore& Store() { return m_store; }
    const Clock& TheClock() const { return m_clock; }
    Relay::RecordMirror& Mirror() { return *m_mirror; }
    // The reply envelope kept under the name while neither the store nor the day has moved on since it
    // was made; otherwise `make` makes it again. One caller makes it while the others wait for that
    // answer rather than make it beside it.
    std::shared_ptr<const std::string>
    KeptEnvelope(const std::string& name, const std::function<std::shared_ptr<const std::string>()>& make);

    // The same for a kept list answer kept packed.
    std::shared_ptr<const PackedText>
    KeptPacked(const std::string& name, const std::function<std::shared_ptr<const PackedText>()>& make);

private:
    InstallStore& m_store;
    Clock m_clock;
    RelayDispatch m_dispatch;
    struct Kept {
        std::mutex Computing;
        uint64_t Generation = 0;
        int32_t Day = 0;
        // The reply envelope, as text or packed.
        std::shared_ptr<const std::string> Envelope;
        std::shared_ptr<const PackedText> Packed;
    };
    // The kept answer under the name, its gate held while it is looked at or made.
    template <class Answer>
    std::shared_ptr<const Answer> KeptAnswer(const std::string& name,
                                             std::shared_ptr<const Answer> Kept::*slot,
                                             const std::function<std::shared_ptr<const Answer>()>& make);
    std::mutex m_keptGate;
    std::map<std::string, std::unique_ptr<Kept>, std::less<>> m_kept;
    // The records the lists read, decoded once and kept in step with the store's changes.
    std::unique_ptr<Relay::RecordMirror> m_mirror;
};

} // namespace Carrowen::Install
