#pragma once

// The install's side of the ziverur ports: the dispatch entries generated from the module's ports
// table, each calling the handler of its port (one source file per group of ports under src/relay). A
// call whose contract id differs from the table's gets the "contract_mismatch" fault, one no entry
// serves "unknown_method"; refusals travel as the ports expect them: a saved-record value with its
// sentence, a delete's sentence, or the relay's "refused" fault.

#include "Install/KeptAnswers.h"
#include "Install/ModuleRelay.h"

#include "vt/date_only.h"
#include "vt/datetime.h"
#include "vt/json.h"

#include <functional>
#include <memory>
#include <string>
#include <string_view>

namespace Vantrel::Install {

namespace Relay {
struct RecordMirror;
}

class ZiverurRelay final : public ModuleRelay {
public:
    explicit ZiverurRelay(InstallStore& store, Clock clock = &vt::DateTimeOffset::UtcNow);

    ~ZiverurRelay() override;

    // A list that left unreadable records out says so beside its rows.
    Envelope Serve(std::string_view port, std::string_view method, std::string_view contract,
                   const vt::json::Value& args, const RelayCaller& caller) override;
    // The same for the install itself.
    Envelope Serve(std::string_view port, std::string_view method, std::string_view contract,
                   const vt::json::Value& args) {
        return Serve(port, method, contract, args, RelayCaller::Install());
    }

    // Reads the records the lists show into memory, so that the first list after a start is answered as
    // quickly as the later ones (the install runs it beside its start).
    void Warm();

    // For the handlers.
    Relay::RecordMirror& Mirror() { return *m_mirror; }
    // The reply envelope kept under the name while neither the store nor the day has moved on since it
    // was made; otherwise `make` makes it again.
    std::shared_ptr<const std::string>
    KeptEnvelope(const std::string& name, const std::function<std::shared_ptr<const std::string>()>& make) {
        return m_kept.Envelope(name, make);
    }
    // The same for a kept list answer kept packed.
    std::shared_ptr<const PackedText>
    KeptPacked(const std::string& name, const std::function<std::shared_ptr<const PackedText>()>& make) {
        return m_kept.Packed(name, make);
    }

private:
    KeptAnswers m_kept;
    // The records the lists read, decoded once and kept in step with the store's changes.
    std::unique_ptr<Relay::RecordMirror> m_mirror;
};

} // namespace Vantrel::Install
