// The accounting module's load at 1280 × 820: the module composed over every accounting port, its load
// (the permission source is absent, so some twenty reads of the book, one after another), and the first
// frame of the shell with the dashboard, against the demo book (argument 0) and the volume book
// (argument 1: 100,000 postings in today's month and 10,000 more invoices). The install's relay is
// answered in the process, without HTTP. Then a frame of the dashboard with a 24-month cash-flow chart
// at 1x: its layout and its drawing.

#include "AccountingInProcess.h"
#include "CallTally.h"
#include "FrameTimes.h"
#include "SceneFrames.h"

#include "Install/AccountingRelay.h"
#include "Install/DemoCompany.h"
#include "Install/InstallStore.h"
#include "Install/StoreUpgrades.h"
#include "Install/ZiverurRelay.h"

#include "Accounting/Application/AccountingClientRegistration.h"
#include "Accounting/Application/IBookReads.h"
#include "Accounting/Application/IDashboardQueries.h"
#include "Accounting/Presentation/AccountingContracts.h"
#include "Accounting/Presentation/AccountingHostedModule.h"
#include "Accounting/Presentation/DashboardPage.h"
#include "Application/Relay/RelayClient.h"
#include "Gfx/Surface.h"
#include "Markup/ControlRegistry.h"
#include "Toolkit/Core/Theme.h"
#include "Toolkit/Core/UiScene.h"

#include "vt/environment.h"

#include <benchmark/benchmark.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <memory>
#include <optional>
#include <unistd.h>

namespace {

using namespace Vantrel::Install;
using namespace Vantrel::Accounting;
namespace Relay = Vantrel::Application::Relay;

constexpr int Width = 1280;
constexpr int Height = 820;

// Counts the calls that reach the install, and the ones it answered with a fault: a load whose reads
// were refused times the refusals, and the page that says so.
class CountingTransport final : public Relay::IRelayTransport {
public:
    explicit CountingTransport(std::shared_ptr<Relay::IRelayTransport> inner) : m_inner(std::move(inner)) {}
    vt::Task<Relay::RelayReply> SendAsync(Relay::RelayCall call, vt::CancellationToken token) override {
        co_return Counted(call, co_await m_inner->SendAsync(call, token));
    }
    vt::Task<Relay::RelayReply> SendReadingValueAsync(Relay::RelayCall call, vt::CancellationToken token,
                                                      ValueReader readValue) override {
        co_return Counted(call, co_await m_inner->SendReadingValueAsync(call, token, std::move(readValue)));
    }
    bench::CallTally Calls;

private:
    Relay::RelayReply Counted(const Relay::RelayCall& call, Relay::RelayReply reply) {
        Calls.Count(!reply.Fault, [&] {
            return call.Port + "." + call.Method + ": " + reply.Fault->Code + " " + reply.Fault->Message;
        });
        return reply;
    }

    std::shared_ptr<Relay::IRelayTransport> m_inner;
};

struct Book {
    std::filesystem::path folder;
    InstallStore store;
    AccountingRelay accounting{store};

    static std::filesystem::path Folder(bool volume) {
        auto folder = std::filesystem::temp_directory_path() /
                      ((volume ? "carrowen-bench-module-volume-" : "carrowen-bench-module-demo-") +
                       std::to_string(::getpid()));
        std::filesystem::remove_all(folder);
        std::filesystem::create_directories(folder);
        return folder;
    }
    explicit Book(bool volume) : folder(Folder(volume)), store(folder / "install.sqlite") {
        DemoCompany::FillIfEmpty(store, accounting.Today());
        store.RunUpgrades(StoreUpgrades::All());
        if (volume) DemoCompany::AddBookVolumeOnce(store, accounting.Today());
    }
    ~Book() { std::filesystem::remove_all(folder); }
};

Book& TheBook(bool volume) {
    static Book demo(false);
    if (!volume) return demo;
    static Book large(true);
    return large;
}

// The module as the desktop composes it, over the one relay.
struct Composed {
    std::shared_ptr<CountingTransport> Transport;
    std::shared_ptr<vt::ServiceProvider> Provider;
    std::shared_ptr<Presentation::AccountingHostedModule> Module;

    explicit Composed(AccountingRelay& accounting)
        : Transport(
              std::make_shared<CountingTransport>(std::make_shared<bench::InProcessTransport>(accounting))) {
        vt::ServiceCollection services;
        services.AddSingleton<Application::Hosting::IAccountingHostServices>(
            std::static_pointer_cast<Application::Hosting::IAccountingHostServices>(
                std::make_shared<bench::NoHost>()));
        services.AddSingleton<Presentation::AccountingNavigatorFactory>(
            std::make_shared<Presentation::AccountingNavigatorFactory>());
        Application::AccountingClientRegistration::AddAccountingClient(
            services, std::make_shared<Relay::RelayClient>(Transport, "bench"));
        // The program's contract source, read from beside the benchmark as the app reads its own.
        auto controls = Vantrel::Markup::ControlRegistry::Create();
        services.AddSingleton<Vantrel::Markup::ControlRegistry>(controls);
        services.AddKeyedSingleton<Vantrel::Markup::CarriedContracts>(
            std::string(Presentation::AccountingContracts::ServiceKey),
            std::const_pointer_cast<Vantrel::Markup::CarriedContracts>(
                Presentation::AccountingContracts::Over(controls, vt::Environment::BaseDirectory())));
        Presentation::AccountingModuleRegistration::AddAccountingModule(services);
        Provider = services.BuildServiceProvider();
        Module = Provider->GetRequiredService<Presentation::AccountingHostedModule>();
    }
};

struct Screen : bench::Screen {
    Screen() : bench::Screen(Width, Height) {}
};

// From the module's composition through its load to the first frame of its shell.
void BM_AccountingModuleLoad(benchmark::State& state) {
    auto& book = TheBook(state.range(0) == 1);
    std::shared_ptr<CountingTransport> transport;
    auto load = [&] {
        const auto start = std::chrono::steady_clock::now();
        Composed composed(book.accounting);
        composed.Module->LoadAsync().GetResult();
        Screen screen;
        screen.Show(composed.Module->Shell());
        bench::RenderFrame(*screen.Scene, *screen.Surface, 1);
        transport = composed.Transport;
        return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
    };
    (void)load();
    std::vector<double> ms;
    for (auto _ : state) {
        const double elapsed = load();
        ms.push_back(elapsed);
        state.SetIterationTime(elapsed / 1000);
    }
    bench::ReportFrameTimes(state, ms);
    // The last load's reads.
    if (transport) transport->Calls.Report(state, "reads", "read_");
}
BENCHMARK(BM_AccountingModuleLoad)
    ->Arg(0)
    ->Arg(1)
    ->UseManualTime()
    ->Iterations(10)
    ->Unit(benchmark::kMillisecond);

// The demo book's dashboard with its cash flow stretched over 24 months, redrawn: each frame lays the
// page out again and draws it.
void BM_DashboardFrame24Months1x(benchmark::State& state) {
    auto& book = TheBook(false);
    Composed composed(book.accounting);
    auto& ports = *composed.Provider;
    const auto today = book.accounting.Today();
    auto periods = ports.GetRequiredService<Application::IBookReads>()->PeriodsAsync().GetResult();
    auto snapshot =
        ports.GetRequiredService<Application::IDashboardQueries>()
            ->LoadAsync(today,
                        periods.empty() ? Application::Dashboard::AccountingPeriod::For(today) : periods[0])
            .GetResult();
    std::vector<Application::Dashboard::CashflowMonth> months;
    const vt::DateOnly first(today.Year(), today.Month(), 1);
    for (int back = 23; back >= 0; --back) {
        const auto at = first.AddMonths(-back);
        months.push_back({Application::Dashboard::AccountingPeriod::For(at).Label,
                          vt::Decimal(40000 + 1750 * (back % 7)), vt::Decimal(36000 + 2300 * (back % 5))});
    }
    snapshot.Cashflow = vt::ReadOnlyList<Application::Dashboard::CashflowMonth>(std::move(months));
    auto page = std::make_shared<Presentation::DashboardPage>(nullptr, std::make_shared<bench::NoHost>());
    page->Show(snapshot);
    page->SetPeriods(periods);
    Screen screen;
    screen.Show(page);
    bench::RenderFrame(*screen.Scene, *screen.Surface, 1);
    bench::MeasureFrames(state, [&] {
        page->Layout();
        bench::RenderFrame(*screen.Scene, *screen.Surface, 1);
        benchmark::DoNotOptimize(screen.Surface->Pixels().data());
    });
}
BENCHMARK(BM_DashboardFrame24Months1x)->Unit(benchmark::kMillisecond)->MinTime(2);

} // namespace
