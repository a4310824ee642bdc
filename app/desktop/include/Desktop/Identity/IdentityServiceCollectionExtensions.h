#pragma once

// The user sign-in's registrations in the service container: its options, the sign-in session, the
// session as the access-token source and the bearer handler that puts its token on the relay's calls.

#include "Desktop/Identity/MsalSignInSession.h"

#include "vt/configuration.h"
#include "vt/services.h"

#include <memory>

namespace Vantrel::Identity {

class IdentityServiceCollectionExtensions final {
public:
    IdentityServiceCollectionExtensions() = delete;
    // Registers the options, the session, the session as IAccessTokenSource and the bearer handler, each
    // only when its type has no registration yet.
    static vt::ServiceCollection& AddUserSignIn(vt::ServiceCollection& services,
                                                std::shared_ptr<const vt::IConfiguration> configuration,
                                                Identity::SignInPlatform platform = {});
};

} // namespace Vantrel::Identity
