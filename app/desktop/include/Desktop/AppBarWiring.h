#pragma once

// Connects the composed app's app bar to the install flow and the profile: the install's name, the
// signed-in account, the environment, the saved theme, signing out and the company profile; or, for an
// app opened without that flow, to the profile's saved install and sign-in.

#include "Toolkit/Controls/AppEnvironment.h"
#include "Desktop/ZiverurAppOptions.h"

#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace Vantrel {
class AppBar;
}

namespace Vantrel::Desktop {

class IInstallSession;
class InstallStart;
class ZiverurApp;

class AppBarWiring final {
public:
    AppBarWiring() = delete;

    static constexpr std::string_view CompanyProfileTitle = "Company profile";
    static constexpr std::string_view CompanyProfileText =
        "Your company's profile is kept by your administrator, in the Carrowen admin app and the portal.";

    // Null app or start: ArgumentNullException ("app", "start"). The subscriptions live as long as the
    // app. Returns the host shell's app bar.
    static std::shared_ptr<AppBar> Attach(const std::shared_ptr<ZiverurApp>& app,
                                          const std::shared_ptr<InstallStart>& start,
                                          const ZiverurAppOptions& options);

    // The bar of an app opened without the install flow (a profile of its own, or one naming a data
    // API): the company of the profile's saved install, its environment, and the account its sign-in
    // session restores from the profile's token cache, named once the session has it. Null app:
    // ArgumentNullException ("app").
    static std::shared_ptr<AppBar> AttachProfile(const std::shared_ptr<ZiverurApp>& app,
                                                 const ZiverurAppOptions& options);

    // Shows the app in the profile's saved theme ("host.theme": "light", else dark), bar and scene.
    static void ApplyProfileTheme(ZiverurApp& app);
    // Applies the saved theme and saves the one chosen in the bar from then on: on every road into the
    // app, the one without an install (--data-dir alone) included. Null app: ArgumentNullException.
    static void KeepTheme(const std::shared_ptr<ZiverurApp>& app);

    // "prod" or "production" (any case, spaces around) → Production; a name beginning with "dev" →
    // Development; anything else, the empty name included → Staging.
    static EnvironmentKind KindOf(std::string_view name);

private:
    // The install's name (when known), the environment, the theme and the session's account; `nobody`
    // is the name shown while the session holds no account.
    static void ShowAccount(const std::shared_ptr<ZiverurApp>& app, const std::shared_ptr<AppBar>& bar,
                            bool adminApp, const std::optional<std::string>& installName,
                            const std::shared_ptr<IInstallSession>& session, const ZiverurAppOptions& options,
                            std::string_view nobody);
    static std::shared_ptr<AppBar> AttachCompanyProfile(const std::shared_ptr<ZiverurApp>& app,
                                                        const std::shared_ptr<AppBar>& bar);
};

} // namespace Vantrel::Desktop
