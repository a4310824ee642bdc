#include "Desktop/AppBarWiring.h"

#include "Application/IWindowTheme.h"
#include "Desktop/HostServiceNames.h"
#include "Desktop/HostSettingKeys.h"
#include "Desktop/IHostSettingsStore.h"
#include "Desktop/InstallConnectionStore.h"
#include "Desktop/InstallSignIn.h"
#include "Desktop/InstallStart.h"
#include "Desktop/ProfileHostSettings.h"
#include "Desktop/ZiverurApp.h"
#include "Desktop/ZiverurDataApi.h"
#include "Desktop/ZiverurHostServices.h"
#include "Desktop/Identity/MsalSignInSession.h"
#include "Toolkit/Controls/AppBar.h"
#include "Toolkit/Controls/MessageBox.h"
#include "Toolkit/Core/FrameDispatcher.h"
#include "Toolkit/Core/Theme.h"
#include "Toolkit/Core/UiScene.h"

#include "vt/exception.h"
#include "vt/text.h"

#include <atomic>

namespace Vantrel::Desktop {

namespace {

constexpr int32_t ErrorNotice = 3;

// A sign-out the session made by itself while the app runs (a withdrawn grant, a renewal answered for
// another account or with tokens that failed their checks) is said once with the session's own
// sentence, and the bar stops naming a user who is no longer signed in. A withdrawal learnt by a probe
// that does not sign out is said all the same.
void WatchWithdrawal(const std::shared_ptr<ZiverurApp>& app, const std::shared_ptr<AppBar>& bar,
                     const std::shared_ptr<Identity::MsalSignInSession>& session) {
    std::weak_ptr<ZiverurApp> weakApp = app;
    std::weak_ptr<AppBar> weakBar = bar;
    std::weak_ptr<Identity::MsalSignInSession> weakSession = session;
    auto told = std::make_shared<std::atomic<bool>>(false);
    app->KeepWiring(session->Changed.Subscribe([weakApp, weakBar, weakSession, told] {
        auto current = weakSession.lock();
        auto owner = weakApp.lock();
        if (!current || !owner) return;
        auto scene = owner->Scene();
        auto dispatcher = scene ? scene->Dispatcher() : nullptr;
        auto said = current->SignedOutReason();
        if (!said &&
            current->Message() == std::optional<std::string>(Identity::MsalSignInSession::WithdrawnMessage))
            said = std::string(Identity::MsalSignInSession::WithdrawnMessage);
        if (!said) {
            told->store(false);
            // Whoever the session holds once signed in is the one the bar names: after a sign-in that
            // follows a withdrawal, and on a start whose account the token cache restores only after
            // the bar was made.
            auto account = current->Account();
            if (!account || current->State() != Identity::SignInState::SignedIn || !dispatcher) return;
            dispatcher->Post([weakBar, account] {
                if (auto appBar = weakBar.lock()) {
                    appBar->SetUserName(account->DisplayName);
                    appBar->SetUserEmail(account->Upn);
                }
            });
            return;
        }
        const bool signedOut = current->State() != Identity::SignInState::SignedIn;
        const bool first = !told->exchange(true);
        if (!first && !signedOut) return;
        if (!dispatcher) return;
        dispatcher->Post([weakApp, weakBar, signedOut, first, sentence = *said] {
            auto shown = weakApp.lock();
            if (!shown) return;
            if (auto appBar = weakBar.lock(); appBar && signedOut) {
                appBar->SetUserName("Signed out");
                appBar->SetUserEmail("");
            }
            if (first && shown->Services())
                if (auto services = shown->Services()->GetService<ZiverurHostServices>())
                    services->NotifyHost(sentence, ErrorNotice);
        });
    }));
}

} // namespace

EnvironmentKind AppBarWiring::KindOf(std::string_view name) {
    const std::string key = vt::text::ToLowerInvariant(vt::text::Trim(name));
    if (key == "prod" || key == "production") return EnvironmentKind::Production;
    if (key.starts_with("dev")) return EnvironmentKind::Development;
    return EnvironmentKind::Staging;
}

void AppBarWiring::ApplyProfileTheme(ZiverurApp& app) {
    auto settings = app.Services() ? app.Services()->GetService<IHostSettingsStore>() : nullptr;
    auto bar = app.Host()->AppBar();
    bar->SetIsLight(settings && settings->Get(HostSettingKeys::Theme) == std::optional<std::string>("light"));
    // The window's background follows the theme the bar applies: the scene clears with its theme.
    if (app.Scene()) bar->ApplyTheme(*app.Scene());
}

std::shared_ptr<AppBar> AppBarWiring::Attach(const std::shared_ptr<ZiverurApp>& app,
                                             const std::shared_ptr<InstallStart>& start,
                                             const ZiverurAppOptions& options) {
    vt::ArgumentException::ThrowIfNull(app, "app");
    vt::ArgumentException::ThrowIfNull(start, "start");
    auto bar = app->Host()->AppBar();
    std::optional<std::string> installName;
    if (auto connection = start->Connection(); connection && !connection->Name.empty())
        installName = connection->Name;
    auto session = start->Session();
    ShowAccount(app, bar, start->IsAdminApp(), installName, session, options, "Signed in");
    std::weak_ptr<InstallStart> weakStart = start;
    app->KeepWiring(bar->SignOutRequested.Subscribe([weakStart] {
        // The flow's step change then closes the app.
        if (auto flow = weakStart.lock()) (void)flow->SignOutAsync();
    }));
    return AttachCompanyProfile(app, bar);
}

std::shared_ptr<AppBar> AppBarWiring::AttachProfile(const std::shared_ptr<ZiverurApp>& app,
                                                    const ZiverurAppOptions& options) {
    vt::ArgumentException::ThrowIfNull(app, "app");
    auto bar = app->Host()->AppBar();
    // The company is the install the profile saved, when it saved one.
    std::optional<std::string> installName;
    try {
        if (auto saved = InstallConnectionStore::Read(options); saved && !saved->Name.empty())
            installName = saved->Name;
    } catch (const std::exception&) {
        // An unreadable "install.json" leaves the program's own title; the composition that read it
        // before has said what is wrong with it.
    }
    // The profile's own sign-in session, whose token cache lives in the profile: the name is that of
    // the account it restores, and none until it has.
    auto session = app->Services() ? app->Services()->GetService<IInstallSession>() : nullptr;
    ShowAccount(app, bar, &app->Manifest() == &ZiverurApps::Admin(), installName, session, options, "");
    return AttachCompanyProfile(app, bar);
}

void AppBarWiring::ShowAccount(const std::shared_ptr<ZiverurApp>& app, const std::shared_ptr<AppBar>& bar,
                               bool adminApp, const std::optional<std::string>& installName,
                               const std::shared_ptr<IInstallSession>& session,
                               const ZiverurAppOptions& options, std::string_view nobody) {
    auto settings = app->Services() ? app->Services()->GetService<IHostSettingsStore>() : nullptr;
    std::optional<std::string> environment;
    if (!adminApp) {
        CompositionContext context{.Options = options,
                                   .HostSettings = std::dynamic_pointer_cast<ProfileHostSettings>(settings)};
        environment = ZiverurDataApi::Environment(context);
    }
    if (installName) bar->SetInstallName(*installName);

    std::optional<std::string> accountName = session ? session->AccountName() : std::nullopt;
    bar->SetUserName(accountName.value_or(std::string(nobody)));
    std::string upn;
    if (auto msal = std::dynamic_pointer_cast<MsalInstallSession>(session)) {
        if (auto account = msal->SignInSession()->Account()) upn = account->Upn;
        WatchWithdrawal(app, bar, msal->SignInSession());
    }
    bar->SetUserEmail(upn);

    if (environment) {
        const std::vector<AppEnvironment> environments{AppEnvironment{*environment, KindOf(*environment)}};
        bar->ShowEnvironments(&environments, environment);
        bar->EnvironmentPicker()->SetIsVisible(true);
    } else {
        bar->EnvironmentPicker()->SetIsVisible(false);
    }
    KeepTheme(app);
}

void AppBarWiring::KeepTheme(const std::shared_ptr<ZiverurApp>& app) {
    vt::ArgumentException::ThrowIfNull(app, "app");
    ApplyProfileTheme(*app);
    // A module whose settings choose the theme says, from the start, the theme the window shows.
    for (const auto& module : app->Host()->Modules())
        if (auto themed = std::dynamic_pointer_cast<Vantrel::Application::IWindowTheme>(module))
            themed->WindowThemeChanged(app->Host()->AppBar()->IsLight());
    auto bar = app->Host()->AppBar();
    auto settings = app->Services() ? app->Services()->GetService<IHostSettingsStore>() : nullptr;
    std::weak_ptr<ZiverurApp> weakApp = app;
    std::weak_ptr<IHostSettingsStore> weakSettings = settings;
    app->KeepWiring(bar->ThemeChanged.Subscribe([weakApp, weakSettings](bool isLight) {
        auto store = weakSettings.lock();
        if (!store) return;
        try {
            store->Set(HostSettingKeys::Theme, isLight ? "light" : "dark");
        } catch (const std::exception&) {
            // The theme still changes; the user learns why it will not be there next time.
            if (auto current = weakApp.lock(); current && current->Services())
                if (auto services = current->Services()->GetService<ZiverurHostServices>())
                    services->NotifyHost("The theme could not be saved: " +
                                         vt::MessageOf(std::current_exception()),
                                     ErrorNotice);
        }
    }));
}

std::shared_ptr<AppBar> AppBarWiring::AttachCompanyProfile(const std::shared_ptr<ZiverurApp>& app,
                                                           const std::shared_ptr<AppBar>& bar) {
    std::weak_ptr<AppBar> weakBar = bar;
    app->KeepWiring(bar->CompanyProfileRequested.Subscribe([weakBar] {
        auto current = weakBar.lock();
        auto scene = current ? current->Scene() : nullptr;
        if (!scene) return;
        MessageBox::Show(scene, std::string(CompanyProfileTitle), std::string(CompanyProfileText), {},
                         {"OK"});
    }));
    return bar;
}

} // namespace Vantrel::Desktop
