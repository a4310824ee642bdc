// Start to first frame, against the loopback stand-in install: the start screen of a new profile, and
// the composed app of a profile with a saved install and a cached sign-in (a restart).

#include "TestSupport/InstallRoad.h"

#include "Desktop/ZiverurApp.h"
#include "Toolkit/Controls/ModuleShell.h"
#include "Toolkit/Controls/ShellTrailStrip.h"
#include "Ziverur/Presentation/ZiverurHostedModule.h"

#include "TempDirectory.h"

#include "vt/environment.h"

#include <benchmark/benchmark.h>

#include <fstream>
#include <malloc.h>
#include <unistd.h>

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

// One sign-in through the start screen leaves a saved install, the chosen environment and a cached
// token in the profile.
void SignIn(Bench& bench, const ZiverurAppOptions& options) {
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

// The process's resident memory in MiB.
double ResidentMiB() {
    long pages = 0;
    long resident = 0;
    std::ifstream("/proc/self/statm") >> pages >> resident;
    return static_cast<double>(resident) * static_cast<double>(sysconf(_SC_PAGESIZE)) / (1024.0 * 1024.0);
}

// The memory of a signed-in app as its user opens two hundred pages, going round the rail's
// destinations and drawing each page once its loads are done: resident memory after composing, after
// the first fifty pages and after all of them. Past the first fifty every page has been built before,
// so what grows after that is kept that should not be.
void MemoryOverTwoHundredPages(benchmark::State& state) {
    Bench bench;
    const auto options = bench.Profile("pages");
    SignIn(bench, options);
    for (auto _ : state) {
        auto startup = install_road::Begin(options, bench.browser);
        install_road::Pump(
            startup, [&] { return startup->App() != nullptr; }, "the app after a restart");
        auto app = startup->App();
        install_road::Pump(
            startup, [&] { return app->Pending()->WhenIdleAsync().IsCompleted(); }, "the first loads");
        install_road::Frame(startup, *bench.surface);
        std::shared_ptr<Vantrel::Ziverur::Presentation::ZiverurHostedModule> module;
        for (const auto& hosted : app->Services()->GetServices<Vantrel::Application::IHostedModule>())
            if (auto ziverur = std::dynamic_pointer_cast<Vantrel::Ziverur::Presentation::ZiverurHostedModule>(hosted))
                module = ziverur;
        if (!module) {
            state.SkipWithError("the composed app has no Ziverur module");
            break;
        }
        const auto& composed = module->App();
        std::vector<std::string> destinations;
        const auto& items = composed.Shell->Nav()->Items();
        for (size_t index = static_cast<size_t>(composed.Shell->LeadActionCount()); index < items.size(); ++index)
            if (items[index] && static_cast<int32_t>(index) != composed.Shell->ActionRowIndex())
                destinations.push_back(items[index]->Text);
        const double atStart = ResidentMiB();
        double afterFifty = atStart;
        double afterHundred = atStart;
        for (int page = 0; page < 200; ++page) {
            composed.Shell->SelectDestination(destinations[static_cast<size_t>(page) % destinations.size()]);
            install_road::Pump(
                startup, [&] { return composed.Work->WhenIdleAsync().IsCompleted(); }, "a page's loads");
            install_road::Frame(startup, *bench.surface);
            if (page == 49) afterFifty = ResidentMiB();
            if (page == 99) afterHundred = ResidentMiB();
        }
        const double atEnd = ResidentMiB();
        // What the allocator keeps but no longer uses, told apart from what is still held.
        malloc_trim(0);
        state.counters["after200_trimmed_MiB"] = ResidentMiB();
        state.counters["after100_MiB"] = afterHundred;
        state.counters["destinations"] = static_cast<double>(destinations.size());
        state.counters["start_MiB"] = atStart;
        state.counters["after50_MiB"] = afterFifty;
        state.counters["after200_MiB"] = atEnd;
        state.counters["growth_after50_MiB"] = atEnd - afterFifty;
        state.PauseTiming();
        Dispose(startup);
        state.ResumeTiming();
    }
}

// Five apps composed in one process, each drawn once its first loads are done and then disposed, as a
// sign-out and sign-in again (or a test program) does: resident memory after the first and after the
// fifth, each read after malloc_trim so that only what is still held counts. What one disposed app
// leaves behind shows as the difference.
void FiveComposedAndDisposedApps(benchmark::State& state) {
    // The allocator as the program sets it up at its entry (ZiverurEntry::Run).
    mallopt(M_MMAP_THRESHOLD, 128 * 1024);
    Bench bench;
    const auto options = bench.Profile("five");
    SignIn(bench, options);
    for (auto _ : state) {
        std::vector<double> after;
        for (int app = 0; app < 5; ++app) {
            auto startup = install_road::Begin(options, bench.browser);
            install_road::Pump(
                startup, [&] { return startup->App() != nullptr; }, "the app after a restart");
            install_road::Pump(
                startup, [&] { return startup->App()->Pending()->WhenIdleAsync().IsCompleted(); },
                "the first loads");
            install_road::Frame(startup, *bench.surface);
            Dispose(startup);
            startup.reset();
            malloc_trim(0);
            after.push_back(ResidentMiB());
        }
        // Each app's figure, to tell caches that fill once from what every app leaves.
        for (size_t app = 0; app < after.size(); ++app)
            state.counters["after" + std::to_string(app + 1) + "_MiB"] = after[app];
        state.counters["growth_MiB"] = after.back() - after.front();
    }
}

void ComposedAppFirstFrame(benchmark::State& state) {
    Bench bench;
    const auto options = bench.Profile("signed-in");
    SignIn(bench, options);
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
BENCHMARK(MemoryOverTwoHundredPages)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(FiveComposedAndDisposedApps)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(ComposedAppFirstFrame)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1)
    ->Repetitions(10)
    ->ReportAggregatesOnly(true);
