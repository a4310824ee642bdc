#pragma once

// ---- Stand-in for the accounting module's registrations ---------------------------------------------
// The accounting screens are built later; these register the least the host relies on. The module's
// port clients are its own (Vantrel::Accounting::Application::AccountingClientRegistration).

#include "Desktop/CompositionContext.h"

#include "vt/cancellation.h"
#include "vt/services.h"
#include "vt/task.h"

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

namespace Vantrel::Desktop::ModuleStubs {

// The host services the accounting module asks for: toasts and confirmations.
class IAccountingHostServices {
public:
    static constexpr std::string_view FullName = "Vantrel.Accounting.IAccountingHostServices";
    virtual ~IAccountingHostServices() = default;
    // kind: 0 info, 1 success, 2 warning, 3 error.
    virtual void Notify(std::string message, int32_t kind) = 0;
    virtual vt::Task<bool> ConfirmAsync(std::string title, std::string message, std::string confirmCaption,
                                        vt::CancellationToken cancellation = {}) = 0;
};

// The accounting hosted module (once per implementation). Resolving it asks for the host services,
// as the real module does.
vt::ServiceCollection& AddAccountingModule(vt::ServiceCollection& services);

} // namespace Vantrel::Desktop::ModuleStubs
