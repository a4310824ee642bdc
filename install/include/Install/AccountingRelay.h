#pragma once

// The install's side of the accounting ports: the dispatch entries generated from the accounting ports
// table, each calling the handler of its port (src/relay/accounting). The book is kept in the install's
// store beside the ziverur records, one transaction per command; the ziverur customers and contacts are
// its organisations and contacts. Refusals travel as the accounting ports expect them: an outcome's
// sentence, a command's text result, or the "refused" fault named for the module's refusal.

#include "Install/KeptAnswers.h"
#include "Install/ModuleRelay.h"

#include <functional>
#include <memory>
#include <string>
#include <string_view>

namespace Vantrel::Install {

class AccountingRelay final : public ModuleRelay {
public:
    // The full type names of the two exceptions the accounting ports map refused faults to.
    static constexpr std::string_view RefusedType =
        "Vantrel.Accounting.Application.AccountingRefusedException";
    static constexpr std::string_view MissingType = "System.Collections.Generic.KeyNotFoundException";

    explicit AccountingRelay(InstallStore& store, Clock clock = &vt::DateTimeOffset::UtcNow);

    // For the handlers: the reply envelope kept under the name while the store has not moved on.
    std::shared_ptr<const std::string>
    KeptEnvelope(const std::string& name, const std::function<std::shared_ptr<const std::string>()>& make) {
        return m_kept.Envelope(name, make);
    }

private:
    KeptAnswers m_kept;
};

} // namespace Vantrel::Install
