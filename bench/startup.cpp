// Start to first frame, against the loopback stand-in install: the start screen of a new profile, and
// the composed app of a profile with a saved install and a cached sign-in (a restart).

#include "../tests/app/desktop/endtoend/InstallRoad.h"

#include "Desktop/ZiverurApp.h"
#include "Toolkit/Controls/ModuleShell.h"
#include "Toolkit/Controls/ShellTrailStrip.h"

#include "TempDirectory.h"

#include "vt/environment.h"

#include <benchmark/benchmark.h>

namespace {

using namespace Vantrel::Desktop;

struct Bench {
    vt::testing::TempDirectory temp;
    std::shared_ptr<vt::InMemoryEnvironmentVariables> variables =
        std::make_shared<vt::InMemoryEnvironmentVariables>();
    std::shared_ptr<vt::IEnvironmentVariables> previous;
    vt::testing::LoopbackInstall install;
    install_road::FollowingBrowser browser;
    std::unique_ptr<Vantrel::Gfx::Surface> surface = Vantrel::Gfx::Surface::MakeRaster(1280, 820);

    Bench() {
        previous = vt::Environment::SetVariables(variables);
        install_road::PointAt(*variables, install, (temp / "home").string());
    }
    ~Bench() { vt::Environment::SetVariables(previous); }

    ZiverurAppOptions Profile(const std::string& name) const {
        return ZiverurAppOptions{.DataDir = (temp / name).string(), .AllowRemote = true, .Isolated = true};
    }
};

void Dispose(const std::shared_ptr<ZiverurStartup>& startup) {
    if (startup->App() && !startup->App()->IsDisposed()) startup->App()->Dispose();
}

void StartScreenFirstFrame(benchmark::State& state) {
    Bench bench;
    int run = 0;
    for (auto _ : state) {
        auto startup = install_road::Begin(bench.Profile("new-" + std::to_string(run++)), bench.browser);
        install_road::Frame(startup, *bench.surface);
        state.PauseTiming();
        Dispose(startup);
        state.ResumeTiming();
    }
}

void ComposedAppFirstFrame(benchmark::State& state) {
    Bench bench;
    // One sign-in through the start screen leaves a saved install, the chosen environment and a
    // cached token in the profile.
    const auto options = bench.Profile("signed-in");
    {
        auto first = install_road::Begin(options, bench.browser);
        install_road::Pump(
            first, [&] { return install_road::IsAt(first, InstallStep::ChooseInstall); }, "address");
        (void)first->Start()->ConnectAsync(bench.install.Host());
        install_road::Pump(
            first, [&] { return install_road::IsAt(first, InstallStep::SignInRequired); }, "sign-in");
        (void)first->Start()->SignInAsync();
        install_road::Pump(
            first, [&] { return install_road::IsAt(first, InstallStep::ChooseEnvironment); }, "env");
        (void)first->Start()->ChooseEnvironmentAsync("dev");
        install_road::Pump(
            first, [&] { return first->App() != nullptr; }, "app");
        Dispose(first);
    }
    for (auto _ : state) {
        auto startup = install_road::Begin(options, bench.browser);
        install_road::Frame(startup, *bench.surface);
        install_road::Pump(
            startup, [&] { return startup->App() != nullptr; }, "the app after a restart");
        install_road::Frame(startup, *bench.surface);
        state.PauseTiming();
        Dispose(startup);
        state.ResumeTiming();
    }
}

} // namespace

BENCHMARK(StartScreenFirstFrame)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1)
    ->Repetitions(10)
    ->ReportAggregatesOnly(true);
BENCHMARK(ComposedAppFirstFrame)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1)
    ->Repetitions(10)
    ->ReportAggregatesOnly(true);
