// The accounting module's load at 1280 × 820, as the app opens on it: the module composed over every
// accounting port, its shell mounted and drawn while its load reads the book (the permission source is
// absent, so some twenty reads, one after another), to the first frame that shows the dashboard's
// figures, and on to the end of the load; against the demo book (argument 0) and the volume book
// (argument 1: 100,000 postings in today's month and 10,000 more invoices). The install's relay is
// answered in the process, without HTTP, each answer on the pool as an answer over HTTP arrives on the
// client's own thread, and the module's work comes back to the frame thread through its dispatcher.
// Then a frame of the dashboard with a 24-month cash-flow chart at 1x: its layout and its drawing.

#include "BenchFolder.h"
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
#include "Accounting/Application/InvoiceCommandsRelayClient.h"
#include "Accounting/Presentation/AccountingContracts.h"
#include "Accounting/Presentation/AccountingHostedModule.h"
#include "Accounting/Presentation/DashboardPage.h"
#include "Application/Relay/RelayClient.h"
#include "Gfx/Surface.h"
#include "Markup/ControlRegistry.h"
#include "Toolkit/Core/FrameDispatcher.h"
#include "Toolkit/Core/Theme.h"
#include "Toolkit/Core/UiScene.h"

#include "vt/environment.h"
#include "vt/sync_context.h"
#include "vt/task_combinators.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <memory>
#include <optional>
#include <stdexcept>
#include <thread>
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
        return Counted(OnPool(m_inner, call, token, {}), call);
    }
    vt::Task<Relay::RelayReply> SendReadingValueAsync(Relay::RelayCall call, vt::CancellationToken token,
                                                      ValueReader readValue) override {
        return Counted(OnPool(m_inner, call, token, std::move(readValue)), call);
    }
    bench::CallTally Calls;

private:
    // The install's answer made on the pool (not in a coroutine: its lambda owns copies of its own).
    static vt::Task<Relay::RelayReply> OnPool(std::shared_ptr<Relay::IRelayTransport> inner, Relay::RelayCall call,
                                              vt::CancellationToken token, ValueReader readValue) {
        return vt::Run([inner = std::move(inner), call = std::move(call), token, readValue = std::move(readValue)] {
            return readValue.Read ? inner->SendReadingValueAsync(call, token, readValue) : inner->SendAsync(call, token);
        });
    }

    // Nothing but the task is awaited here: what an awaited expression makes lives in the frame.
    vt::Task<Relay::RelayReply> Counted(vt::Task<Relay::RelayReply> answer, Relay::RelayCall call) {
        auto reply = co_await answer.ConfigureAwait(false);
        Calls.Count(!reply.Fault, [&] {
            return call.Port + "." + call.Method + ": " + reply.Fault->Code + " " + reply.Fault->Message;
        });
        co_return reply;
    }

    std::shared_ptr<Relay::IRelayTransport> m_inner;
};

struct Book {
    bench::BenchFolder folder;
    InstallStore store;
    AccountingRelay accounting{store};

    explicit Book(bool volume) : folder(volume ? "module-volume" : "module-demo"), store(folder / "install.sqlite") {
        DemoCompany::FillIfEmpty(store, accounting.Today());
        store.RunUpgrades(StoreUpgrades::All());
        if (volume) DemoCompany::AddBookVolumeOnce(store, accounting.Today());
    }
};

Book& TheBook(bool volume) {
    static Book demo(false);
    if (!volume) return demo;
    static Book large(true);
    return large;
}

// The module as the desktop composes it, over the one relay, with the frame thread's dispatcher (this
// thread's).
struct Composed {
    std::shared_ptr<CountingTransport> Transport;
    std::shared_ptr<Vantrel::FrameDispatcher> Frame;
    std::shared_ptr<vt::ServiceProvider> Provider;
    std::shared_ptr<Presentation::AccountingHostedModule> Module;

    explicit Composed(AccountingRelay& accounting)
        : Transport(
              std::make_shared<CountingTransport>(std::make_shared<bench::InProcessTransport>(accounting))) {
        vt::ServiceCollection services;
        Frame = Vantrel::FrameDispatcherRegistration::AddFrameDispatcher(services);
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

// A draft of one line raised in the book, so that nothing the install keeps of it stands.
void RaiseDraft(Book& book) {
    const auto today = book.accounting.Today();
    const auto day = std::to_string(today.Year()) + "-" + (today.Month() < 10 ? "0" : "") +
                     std::to_string(today.Month()) + "-" + (today.Day() < 10 ? "0" : "") + std::to_string(today.Day());
    const auto reply = book.accounting.Call(
        "IInvoiceCommands", "CreateDraftAsync", Application::InvoiceCommandsRelayClient::Contract::CreateDraftAsync,
        vt::json::Parse("{\"customerId\":\"org-cust-mesa\",\"issued\":\"" + day +
                        "\",\"lines\":[{\"id\":\"L1\",\"description\":\"Drayage\",\"quantity\":1,"
                        "\"unitPrice\":125.50,\"amount\":0,\"chargeCodeId\":null,\"accountCode\":\"4-4100\"}],"
                        "\"due\":null}"));
    if (reply.find("\"refusal\":null") == std::string::npos)
        throw std::runtime_error("the draft was refused: " + reply.substr(0, 200));
}

// From the module's composition, its shell mounted, to the first frame that shows the dashboard's
// figures (the figure timed), and to the end of its load (loaded_ms). The second argument: 0 the book
// as the last load left it (what the install keeps of it stands), 1 a draft raised before each load (as
// at the first opening after the book has changed).
void BM_AccountingModuleLoad(benchmark::State& state) {
    auto& book = TheBook(state.range(0) == 1);
    std::shared_ptr<CountingTransport> transport;
    double loaded = 0;
    auto load = [&] {
        if (state.range(1) == 1) RaiseDraft(book);
        const auto start = std::chrono::steady_clock::now();
        const auto since = [&] {
            return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
        };
        Composed composed(book.accounting);
        const vt::SynchronizationContextScope frameThread(composed.Frame.get());
        Screen screen;
        screen.Scene->SetDispatcher(composed.Frame);
        screen.Show(composed.Module->Shell());
        bench::RenderFrame(*screen.Scene, *screen.Surface, 1);
        // As the window does: a frame whenever work has come back to the frame thread.
        auto loading = composed.Module->LoadAsync();
        std::optional<double> shown;
        while (!shown || !loading.IsCompleted()) {
            if (composed.Frame->PendingCount() == 0) {
                std::this_thread::sleep_for(std::chrono::microseconds(100));
                continue;
            }
            bench::RenderFrame(*screen.Scene, *screen.Surface, 1);
            if (!shown && composed.Module->Dashboard()->Snapshot()) shown = since();
        }
        loading.GetResult();
        loaded = since();
        transport = composed.Transport;
        return *shown;
    };
    (void)load();
    std::vector<double> ms, loads;
    for (auto _ : state) {
        const double elapsed = load();
        ms.push_back(elapsed);
        loads.push_back(loaded);
        state.SetIterationTime(elapsed / 1000);
    }
    bench::ReportFrameTimes(state, ms);
    std::ranges::sort(loads);
    if (!loads.empty()) state.counters["loaded_ms"] = loads[loads.size() / 2];
    // The last load's reads.
    if (transport) transport->Calls.Report(state, "reads", "read_");
}
BENCHMARK(BM_AccountingModuleLoad)
    ->Args({0, 0})
    ->Args({1, 0})
    ->Args({1, 1})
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
