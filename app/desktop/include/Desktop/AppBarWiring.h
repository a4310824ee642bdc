#pragma once

// Connects the composed app's app bar to the install flow and the profile: the install's name, the
// signed-in account, the environment, the saved theme, signing out and the company profile.

#include "Toolkit/Controls/AppEnvironment.h"
#include "Desktop/ZiverurAppOptions.h"

#include <memory>
#include <string_view>

namespace Vantrel {
class AppBar;
}

namespace Vantrel::Desktop {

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

    // Shows the app in the profile's saved theme ("host.theme": "light", else dark), bar and scene.
    static void ApplyProfileTheme(ZiverurApp& app);
    // Applies the saved theme and saves the one chosen in the bar from then on: on every road into the
    // app, the one without an install (--data-dir alone) included. Null app: ArgumentNullException.
    static void KeepTheme(const std::shared_ptr<ZiverurApp>& app);

    // "prod" or "production" (any case, spaces around) → Production; a name beginning with "dev" →
    // Development; anything else, the empty name included → Staging.
    static EnvironmentKind KindOf(std::string_view name);

private:
    static std::shared_ptr<AppBar> AttachCompanyProfile(const std::shared_ptr<ZiverurApp>& app,
                                                        const std::shared_ptr<AppBar>& bar);
};

} // namespace Vantrel::Desktop
