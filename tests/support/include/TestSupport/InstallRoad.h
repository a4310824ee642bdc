#pragma once

// Drives the real start-up against the loopback stand-in install the way a user would: the start
// screen's steps, the sign-in in a "browser" that is an HTTP client following the authorize address,
// the environment choice, and frames rendered to a raster surface. Shared by the end-to-end tests and
// the start-up benchmark.

#include "LoopbackInstall.h"

#include "TestSupport/FakeIdentityServer.h"

#include "Desktop/InstallStart.h"
#include "Desktop/ProductSettings.h"
#include "Desktop/ZiverurAppManifest.h"
#include "Desktop/ZiverurStartup.h"
#include "Gfx/Surface.h"
#include "Desktop/InstallSignIn.h"
#include "Desktop/Identity/MsalSignInSession.h"
#include "Toolkit/Core/FrameDispatcher.h"
#include "Toolkit/Core/UiScene.h"

#include "vt/environment.h"
#include "vt/http.h"

#include <chrono>
#include <functional>
#include <memory>
#include <mutex>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

namespace install_road {

// The system browser of the sign-in: follows the address (and the identity service's redirect to the
// program's listener) with an HTTP client. The visits are awaited when it goes.
using FollowingBrowser = signin_tests::FakeBrowser;

// Sets the process's variables for a run against the stand-in: the sign-in endpoint and a home folder
// of the run's own, so no real profile is touched.
inline void PointAt(vt::InMemoryEnvironmentVariables& variables, const vt::testing::LoopbackInstall& install,
                    const std::string& home) {
    variables.Set("HOME", home);
    variables.Set(Vantrel::Desktop::ProductSettings::SignInInstanceVariable, install.SignInInstance());
}

// The install sessions the start screen makes, real but for the browser.
inline Vantrel::Desktop::InstallStart::SessionFunction
Sessions(const Vantrel::Desktop::ZiverurAppOptions& options, FollowingBrowser& browser) {
    return [options, &browser](const Vantrel::Desktop::InstallConnection& connection)
               -> std::shared_ptr<Vantrel::Desktop::IInstallSession> {
        return std::make_shared<Vantrel::Desktop::MsalInstallSession>(
            std::make_shared<Vantrel::Identity::MsalSignInSession>(
                Vantrel::Desktop::InstallSignIn::Options(connection, options),
                Vantrel::Identity::SignInPlatform{.OpenBrowser = browser.Launcher()}));
    };
}

inline std::shared_ptr<Vantrel::Desktop::ZiverurStartup>
Begin(const Vantrel::Desktop::ZiverurAppOptions& options, FollowingBrowser& browser) {
    // Without a company finder: the stand-in has no company registry.
    return Vantrel::Desktop::ZiverurStartup::BeginAsync(
               Vantrel::Desktop::ZiverurApps::Desktop(), options, false, {}, {}, {},
               Sessions(options, browser),
               []() -> std::shared_ptr<Vantrel::Desktop::IInstallSession> { return nullptr; })
        .GetResult();
}

// Runs frames' worth of the scene's dispatcher until the condition holds; throws after the limit.
inline void Pump(const std::shared_ptr<Vantrel::Desktop::ZiverurStartup>& startup,
                 const std::function<bool()>& done, const char* what,
                 std::chrono::milliseconds limit = std::chrono::seconds(20)) {
    const auto until = std::chrono::steady_clock::now() + limit;
    while (!done()) {
        if (auto dispatcher = startup->Scene()->Dispatcher()) dispatcher->Drain();
        if (done()) return;
        if (std::chrono::steady_clock::now() > until)
            throw std::runtime_error(std::string("never came: ") + what);
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
}

inline bool IsAt(const std::shared_ptr<Vantrel::Desktop::ZiverurStartup>& startup,
                 Vantrel::Desktop::InstallStep step) {
    return startup->Start() && startup->Start()->Step() == step;
}

// One frame of the window: the size, then the scene drawn.
inline void Frame(const std::shared_ptr<Vantrel::Desktop::ZiverurStartup>& startup,
                  Vantrel::Gfx::Surface& surface) {
    startup->Resize(1280, 820);
    startup->Scene()->Render(surface.GetCanvas(), 1.0f / 60);
}

} // namespace install_road
