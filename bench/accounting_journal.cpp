// The journal against the install's volume book: a month of 100,000 postings read through the client's
// relay (the install's relay answered in the process, without HTTP) and prepared into the page's rows,
// all of it work done off the frame thread; then a scroll frame of that month's list at 1x.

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

#include "Accounting/Application/Dashboard/Dashboard.h"
#include "Accounting/Application/JournalQueriesRelayClient.h"
#include "Accounting/Presentation/JournalPage.h"
#include "Gfx/Surface.h"
#include "Application/Relay/RelayClient.h"
#include "Application/Relay/RelayEnvelopeJson.h"
#include "Application/Relay/RelayReply.h"
#include "Toolkit/Core/Theme.h"
#include "Toolkit/Core/UiScene.h"

#include "Markup/ControlRegistry.h"
#include "vt/json_reader.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <filesystem>
#include <unistd.h>

namespace {

using namespace Vantrel::Install;
using namespace Vantrel::Accounting;
namespace Relay = Vantrel::Application::Relay;

constexpr int VolumePostings = 100000;

struct Book {
    bench::BenchFolder folder{"journal"};
    InstallStore store{folder / "install.sqlite"};
    AccountingRelay accounting{store};
    std::shared_ptr<Application::IJournalQueries> journal;

    Book() {
        DemoCompany::FillIfEmpty(store, accounting.Today());
        store.RunUpgrades(StoreUpgrades::All());
        DemoCompany::AddBookVolume(store, accounting.Today(), VolumePostings, 0);
        journal =
            std::make_shared<Application::JournalQueriesRelayClient>(std::make_shared<Relay::RelayClient>(
                std::make_shared<bench::InProcessTransport>(accounting), "bench"));
    }
    std::string Month() const { return Application::Dashboard::AccountingPeriod::For(accounting.Today()).Label; }
    std::vector<Presentation::JournalRow> Read() const {
        return Presentation::JournalPage::Prepare(journal->MonthAsync(Month()).GetResult());
    }
};

Book& TheBook() {
    static Book book;
    return book;
}

// The month's read and the preparing of its rows, as the page's requery does them before it returns
// to the frame thread.
void BM_JournalMonthRead100kPostings(benchmark::State& state) {
    auto& book = TheBook();
    size_t postings = 0;
    for (auto _ : state) {
        auto rows = book.Read();
        postings = 0;
        for (const auto& row : rows)
            postings += row.Entry.Postings.size();
        benchmark::DoNotOptimize(rows.data());
    }
    state.counters["postings"] = static_cast<double>(postings);
}
BENCHMARK(BM_JournalMonthRead100kPostings)->Unit(benchmark::kMillisecond);

// The two halves of that read apart: the relay's answer read into records, and the rows prepared from
// records already read.
void BM_JournalMonthReplyRead100kPostings(benchmark::State& state) {
    auto& book = TheBook();
    for (auto _ : state)
        benchmark::DoNotOptimize(book.journal->MonthAsync(book.Month()).GetResult().size());
}
BENCHMARK(BM_JournalMonthReplyRead100kPostings)->Unit(benchmark::kMillisecond);

// The install's own part of the answer: the month read from its store and written as the reply.
void BM_JournalMonthInstallReply100kPostings(benchmark::State& state) {
    auto& book = TheBook();
    const auto args = vt::json::Parse("{\"month\":\"" + book.Month() + "\"}");
    for (auto _ : state)
        benchmark::DoNotOptimize(
            book.accounting
                .Reply("IJournalQueries", "MonthAsync",
                       Vantrel::Accounting::Application::JournalQueriesRelayClient::Contract::MonthAsync,
                       args)
                ->size());
}
BENCHMARK(BM_JournalMonthInstallReply100kPostings)->Unit(benchmark::kMillisecond);

void BM_JournalMonthPrepare100kPostings(benchmark::State& state) {
    auto& book = TheBook();
    const auto entries = book.journal->MonthAsync(book.Month()).GetResult();
    for (auto _ : state)
        benchmark::DoNotOptimize(Presentation::JournalPage::Prepare(entries).data());
}
BENCHMARK(BM_JournalMonthPrepare100kPostings)->Unit(benchmark::kMillisecond);

void BM_JournalScroll100kPostings1x(benchmark::State& state) {
    auto& book = TheBook();
    auto rows = book.Read();
    const auto count = rows.size();
    auto scene = std::make_shared<Vantrel::UiScene>();
    auto surface = Vantrel::Gfx::Surface::MakeRaster(1280, 820, 1);
    auto page = std::make_shared<Presentation::JournalPage>(Vantrel::Markup::ControlRegistry::Create(),
                                                            book.journal, std::make_shared<bench::NoHost>());
    page->SetBounds(Vantrel::Gfx::Rect::FromXYWH(0, 0, 1280, 820));
    scene->SetTheme(Vantrel::ThemeData::Light());
    scene->SetRoot(page);
    page->Show(std::move(rows), false);
    bench::RenderFrame(*scene, *surface, 1);
    state.counters["rows"] = static_cast<double>(count);
    bench::MeasureListScroll(state, *scene, *surface, *page->GridView(), count,
                             "the wheel did not scroll the journal");
}
BENCHMARK(BM_JournalScroll100kPostings1x)->Unit(benchmark::kMillisecond)->MinTime(2);

} // namespace
