// The accounting screens against the install's volume book (the demo book and 10,000 more invoices),
// its relay answered in the process: the invoices list's first frame at 1280 × 820 once the module's
// reads are in (showing some 10,300 rows and drawing them), a scroll frame of that list at 1x, and
// opening the invoice editor on a stored invoice, from its construction over the form contract
// through its reads to its first frame.

#include "BenchFolder.h"
#include "AccountingInProcess.h"
#include "FrameTimes.h"
#include "GridScroll.h"
#include "SceneFrames.h"

#include "Install/AccountingRelay.h"
#include "Install/DemoCompany.h"
#include "Install/InstallStore.h"
#include "Install/StoreUpgrades.h"
#include "Install/ZiverurRelay.h"

#include "Accounting/Application/ChargeCodeQueriesRelayClient.h"
#include "Accounting/Application/ContactQueriesRelayClient.h"
#include "Accounting/Application/InvoiceCommandsRelayClient.h"
#include "Accounting/Application/InvoiceQueriesRelayClient.h"
#include "Accounting/Presentation/AccountingContracts.h"
#include "Accounting/Presentation/InvoiceEditorPage.h"
#include "Accounting/Presentation/InvoicesPage.h"
#include "Gfx/Surface.h"
#include "Application/Relay/RelayClient.h"
#include "Application/Relay/RelayEnvelopeJson.h"
#include "Application/Relay/RelayReply.h"
#include "Toolkit/Core/Theme.h"
#include "Toolkit/Core/UiScene.h"
#include "Toolkit/Views/DataGrid.h"

#include "Markup/ControlRegistry.h"
#include "vt/json_reader.h"
#include "vt/json_writer.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <filesystem>
#include <map>
#include <optional>
#include <unistd.h>

namespace {

using namespace Vantrel::Install;
using namespace Vantrel::Accounting;
namespace Relay = Vantrel::Application::Relay;

// Builds one filled store on first use and shares it, with its relay, ports and contracts, among
// the three benchmarks. Each reads the roster and totals through those ports before its loop, so
// the two list benchmarks time page work on rows already in memory. The first-frame and editor
// benchmarks read the clock themselves and hand the library their own times, while the scroll
// benchmark leaves its loop to a shared helper. The editor benchmark makes a second set of ports
// over the same relay, because it must choose whether replies are remembered.
constexpr int VolumeInvoices = 10000;
constexpr int Width = 1280;
constexpr int Height = 820;

// The ports the pages read and command, over one relay.
struct Ports {
    std::shared_ptr<Application::IInvoiceQueries> Invoices;
    std::shared_ptr<Application::IInvoiceCommands> Commands;
    std::shared_ptr<Application::IChargeCodeQueries> Codes;
    std::shared_ptr<Application::IContactQueries> Contacts;
    // The four clients share one relay client and so one transport, which makes the remember flag
    // hold for reads and commands alike.
    Ports(AccountingRelay& accounting, bool remember) {
        auto relay = std::make_shared<Relay::RelayClient>(
            std::make_shared<bench::InProcessTransport>(accounting, remember), "bench");
        Invoices = std::make_shared<Application::InvoiceQueriesRelayClient>(relay);
        Commands = std::make_shared<Application::InvoiceCommandsRelayClient>(relay);
        Codes = std::make_shared<Application::ChargeCodeQueriesRelayClient>(relay);
        Contacts = std::make_shared<Application::ContactQueriesRelayClient>(relay);
    }
};

// Member order matters: the store opens inside the folder and the relay works on the store, so
// each must be built after the one it needs. Destruction runs in reverse, so the folder outlives
// the store. The ports are optional because they stay empty until the constructor's body has
// filled the book.
struct Book {
    bench::BenchFolder folder{"screens"};
    InstallStore store{folder / "install.sqlite"};
    AccountingRelay accounting{store};
    std::optional<Ports> ports;
    std::shared_ptr<const Vantrel::Markup::CarriedContracts> contracts =
        Presentation::AccountingContracts::Over(Vantrel::Markup::ControlRegistry::Create(),
                                                ACCOUNTING_CARRIED_DIR);

    // The demo book goes in first, the upgrades run next and the volume follows. The ports come
    // last, so nothing is read through them before the book is complete.
    Book() {
        DemoCompany::FillIfEmpty(store, accounting.Today());
        store.RunUpgrades(StoreUpgrades::All());
        DemoCompany::AddBookVolume(store, accounting.Today(), 0, VolumeInvoices);
        ports.emplace(accounting, false);
    }
};

// Whichever benchmark runs first pays for filling the store, in its setup before the loop. Later
// calls get the same book, so a change one benchmark stored would be seen by the next.
Book& TheBook() {
    static Book book;
    return book;
}

struct Screen : bench::Screen {
    Screen() : bench::Screen(Width, Height) {}
};

// The module's reads: the roster and the totals, as its load makes them.
struct Reads {
    vt::ReadOnlyList<Application::Documents::InvoiceSummary> Rows;
    Application::Documents::InvoiceTotals Totals;
};

// Blocks on each read in turn, the roster before the totals, since braced initialisers are
// evaluated left to right.
Reads ReadRoster(Book& book, vt::DateOnly today) {
    return {
        book.ports->Invoices->RosterAsync(Application::Documents::InvoiceFilter::All, "", today).GetResult(),
        book.ports->Invoices->TotalsAsync().GetResult()};
}

void BM_InvoicesFirstFrame10k(benchmark::State& state) {
    auto& book = TheBook();
    const auto today = book.accounting.Today();
    const auto reads = ReadRoster(book, today);
    std::vector<double> ms;
    for (auto _ : state) {
        // A new screen and page each time, so no iteration profits from rows the previous one had
        // already shown.
        Screen screen;
        auto page = std::make_shared<Presentation::InvoicesPage>(
            book.contracts->Controls(), book.ports->Invoices, book.ports->Commands,
            std::make_shared<bench::NoHost>(), today, book.contracts);
        screen.Show(page);
        // Draws the page before it has its rows, outside the clock, so the timed part is only
        // handing over the rows and the frame that follows.
        bench::RenderFrame(*screen.Scene, *screen.Surface, 1);
        const auto start = std::chrono::steady_clock::now();
        page->Show(reads.Rows, reads.Totals);
        bench::RenderFrame(*screen.Scene, *screen.Surface, 1);
        const double elapsed =
            std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
        ms.push_back(elapsed);
        // The library expects seconds: 25 ms is passed as 0.025.
        state.SetIterationTime(elapsed / 1000);
    }
    state.counters["rows"] = static_cast<double>(reads.Rows.size());
    bench::ReportFrameTimes(state, ms);
}
// Manual time keeps the page's construction and the frame without rows out of the result.
BENCHMARK(BM_InvoicesFirstFrame10k)->UseManualTime()->Iterations(20)->Unit(benchmark::kMillisecond);

void BM_InvoicesScroll10k1x(benchmark::State& state) {
    auto& book = TheBook();
    const auto today = book.accounting.Today();
    const auto reads = ReadRoster(book, today);
    Screen screen;
    auto page = std::make_shared<Presentation::InvoicesPage>(
        book.contracts->Controls(), book.ports->Invoices, book.ports->Commands,
        std::make_shared<bench::NoHost>(), today, book.contracts);
    screen.Show(page);
    page->Show(reads.Rows, reads.Totals);
    // The first frame with rows is drawn here, so its cost does not land in the first scroll step.
    bench::RenderFrame(*screen.Scene, *screen.Surface, 1);
    auto grid = page->GridView();
    bench::MeasureListScroll(state, *screen.Scene, *screen.Surface, *grid, reads.Rows.size(),
                             "the wheel did not scroll the invoices list");
}
BENCHMARK(BM_InvoicesScroll10k1x)->Unit(benchmark::kMillisecond)->MinTime(2);

// From the editor's construction to its first frame; the reads answered by the install
// (argument 0) or remembered from an earlier open (1), which leaves the client's own work.
void BM_InvoiceEditorOpen(benchmark::State& state) {
    auto& book = TheBook();
    const auto today = book.accounting.Today();
    const auto reads = ReadRoster(book, today);
    // Takes the middle row; with 10,300 rows that is index 5,150. The roster must not be empty,
    // which the volume added to the book ensures.
    const auto invoice = reads.Rows[reads.Rows.size() / 2];
    Ports ports(book.accounting, state.range(0) == 1);
    // Each call opens a new editor over the same ports. The call made before the loop is not
    // recorded, and with argument 1 it is the earlier open whose replies are remembered.
    auto open = [&] {
        Screen screen;
        const auto start = std::chrono::steady_clock::now();
        auto editor = Presentation::InvoiceEditorPage::Create(
            ports.Invoices, ports.Commands, ports.Codes, ports.Contacts, std::make_shared<bench::NoHost>(),
            today, invoice, *book.contracts);
        std::vector<vt::Task<>> work;
        // Must be attached before the load starts, so that tasks the editor announces while
        // loading are collected and can be waited for below.
        editor->Working.Add([&work](vt::Task<> task) { work.push_back(std::move(task)); });
        editor->LoadAsync().GetResult();
        for (auto& task : work)
            task.GetResult();
        // Shown only once the load and the collected tasks have finished, so the frame draws the
        // loaded invoice. The elapsed time is taken before the editor and screen are destroyed,
        // which leaves their teardown out.
        screen.Show(editor);
        bench::RenderFrame(*screen.Scene, *screen.Surface, 1);
        return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
    };
    (void)open();
    std::vector<double> ms;
    for (auto _ : state) {
        const double elapsed = open();
        ms.push_back(elapsed);
        state.SetIterationTime(elapsed / 1000);
    }
    bench::ReportFrameTimes(state, ms);
}
BENCHMARK(BM_InvoiceEditorOpen)
    ->Arg(0)
    ->Arg(1)
    ->UseManualTime()
    ->Iterations(30)
    ->Unit(benchmark::kMillisecond);

} // namespace
