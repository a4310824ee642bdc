#pragma once

// The install's side of the accounting ports: the dispatch entries generated from the accounting ports
// table, each calling the handler of its port (src/relay/accounting). The book is kept in the same store
// as the ziverur records, one transaction per command; the ziverur customers and contacts are its
// organisations and contacts. Refusals travel as the accounting ports expect them: an outcome's
// sentence, a command's text result, or the "refused" fault named for the module's refusal.

#include "Install/InstallStore.h"
#include "Install/RelayDispatch.h"
#include "Install/ZiverurRelay.h"

#include "vt/date_only.h"
#include "vt/json.h"

#include <functional>
#include <memory>
#include <string>
#include <string_view>

namespace Carrowen::Install {

class AccountingRelay {
public:
    // The full type names of the two exceptions the accounting ports map refused faults to.
    static constexpr std::string_view RefusedType =
        "Vantrel.Accounting.Application.AccountingRefusedException";
    static constexpr std::string_view MissingType = "System.Collections.Generic.KeyNotFoundException";

    // Shares the ziverur relay's store, clock and kept answers.
    explicit AccountingRelay(ZiverurRelay& ziverur);
    AccountingRelay(const AccountingRelay&) = delete;
    AccountingRelay& operator=(const AccountingRelay&) = delete;

    // The reply envelope (JSON text) for one call of the module.
    std::string Call(std::string_view port, std::string_view method, std::string_view contract,
                     const vt::json::Value& args);
    std::shared_ptr<const std::string> Reply(std::string_view port, std::string_view method,
                                             std::string_view contract, const vt::json::Value& args);
    // The same for a caller, who must hold the operation's role.
    Envelope Serve(std::string_view port, std::string_view method, std::string_view contract,
                   const vt::json::Value& args, const RelayCaller& caller) const {
        return m_dispatch.Serve(port, method, contract, args, caller);
    }

    // Every operation the module serves, as port, method and contract id.
    std::vector<std::array<std::string, 3>> Operations() const { return m_dispatch.Operations(); }

    // For the handlers.
    InstallStore& Store() { return m_ziverur.Store(); }
    const ZiverurRelay::Clock& TheClock() const { return m_ziverur.TheClock(); }
    vt::DateOnly Today() const { return m_ziverur.Today(); }
    // The reply envelope kept under the name while the store has not moved on.
    std::shared_ptr<const std::string>
    KeptEnvelope(const std::string& name, const std::function<std::shared_ptr<const std::string>()>& make) {
        return m_ziverur.KeptEnvelope("accounting:" + name, make);
    }

private:
    ZiverurRelay& m_ziverur;
    RelayDispatch m_dispatch;
};

} // namespace Carrowen::Install
