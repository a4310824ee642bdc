#pragma once

// The ziverur module's entry into the service container, made right after the ziverur client's
// (ZiverurClientRegistration::AddZiverurClient): the port bundle, the shared yard selection and the
// posting ledger. The screens, the hosted module and the settings contributor join it as they are
// written.

#include "vt/services.h"

namespace Vantrel::Ziverur::Presentation {

class ZiverurModuleRegistration final {
public:
    ZiverurModuleRegistration() = delete;

    // Registers, each only when its type has no registration yet and in this order: ZiverurUseCases
    // as a singleton built on first request by ZiverurUseCases::FromServices, YardSelection as a
    // singleton, and IPostingLedger as a singleton SettingsPostingLedger over the container's
    // SettingsStore (none when the host registers no store). Returns `services`.
    static vt::ServiceCollection& AddZiverurModule(vt::ServiceCollection& services);
};

} // namespace Vantrel::Ziverur::Presentation
