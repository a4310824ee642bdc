// The module's services as the composition builds them, over the relay clients and a recording relay:
// what each reads and what it makes of the install's lists.

#include "TestSupport/RecordingTransport.h"

#include "DataFactory/Application/AlertService.h"
#include "DataFactory/Application/DataFactoryRegistration.h"
#include "DataFactory/Application/DatasetService.h"
#include "DataFactory/Application/HomeService.h"
#include "DataFactory/Application/NotebookService.h"
#include "DataFactory/Application/PipelineService.h"
#include "DataFactory/Application/TriggerService.h"

#include "vt/exception.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using namespace Vantrel::DataFactory::Application;

// The relay is declared before the provider because the provider's initialiser uses relay.Client,
// and it is also destroyed after it. Every test gets a new fixture, so answers and recorded calls
// do not leak between tests.
class ComposedServices : public ::testing::Test {
protected:
    ziverur_tests::RecordingRelay relay;
    std::shared_ptr<vt::ServiceProvider> provider = [this] {
        vt::ServiceCollection services;
        // Registers one extra format next to the module's own services. The registry test expects
        // to find it behind the built-in ones.
        services.AddSingleton<DatasetFormatEntry>(std::make_shared<DatasetFormatEntry>(DatasetFormatEntry{
            DatasetFormat{.Id = "edifact", .Label = "EDIFACT", .Extensions = {".edifact"}}}));
        DataFactoryRegistration::AddDataFactoryClient(services, relay.Client);
        DataFactoryRegistration::AddDataFactoryViews(services);
        return services.BuildServiceProvider();
    }();

    // Sets the JSON that the relay returns for one operation of a port. The answer stays in place
    // for repeated calls: the pipeline test sets it once and lists six times.
    void Answer(const char* port, const char* operation, const char* json) {
        relay.Transport->Value(port, operation, json);
    }
    template <class T> std::shared_ptr<T> Get() { return provider->GetRequiredService<T>(); }
};

} // namespace

TEST_F(ComposedServices, PipelinesAreFilteredOnTheClientAndRefusedNamesNeverSent) {
    // The two rows differ in every field that the cases filter on. State 3 is expected under
    // Paused and state 2 under Enabled.
    Answer(
        "IPipelineStoreReads", "ListAsync",
        R"([{"id":"sales-daily","folder":"Finance","source":"erp","sink":"lake","trigger":"Nightly","state":3},)"
        R"({"id":"orders","folder":"Ops","source":"api","sink":"lake","trigger":"hourly","state":2}])");
    auto pipelines = Get<PipelineService>();
    struct Case {
        PipelineFilter Filter;
        std::vector<std::string> Ids;
        PipelineEmptyState Empty;
    };
    // Text filters ignore case and accept a part of the value: "NIGHT" finds the trigger
    // "Nightly", and "FINANCE" finds the folder. The last case, with its leading space, matches
    // nothing although both rows have the sink lake, and since rows exist but none pass, the empty
    // state is NoMatch.
    std::vector<Case> cases = {
        {{}, {"sales-daily", "orders"}, PipelineEmptyState::None},
        {{.State = PipelineStateFilter::Enabled}, {"orders"}, PipelineEmptyState::None},
        {{.State = PipelineStateFilter::Paused}, {"sales-daily"}, PipelineEmptyState::None},
        {{.Trigger = "NIGHT"}, {"sales-daily"}, PipelineEmptyState::None},
        {{.Search = "FINANCE"}, {"sales-daily"}, PipelineEmptyState::None},
        {{.Search = " lake"}, {}, PipelineEmptyState::NoMatch},
    };
    for (const auto& c : cases) {
        auto result = pipelines->ListAsync(c.Filter).GetResult();
        std::vector<std::string> ids;
        for (const auto& row : result.Rows)
            ids.push_back(row.Id);
        EXPECT_EQ(ids, c.Ids) << ToString(c.Filter);
        EXPECT_EQ(result.Empty, c.Empty) << ToString(c.Filter);
    }

    // A taken name comes back as a failed result, not an exception. The service found it in the
    // list, and the last operation still being ListAsync shows that no create was sent.
    auto refused = pipelines->CreateAsync("orders", "").GetResult();
    EXPECT_FALSE(refused.Succeeded());
    EXPECT_EQ(refused.Error, "A pipeline named orders already exists.");
    EXPECT_EQ(relay.Transport->Last().Operation, "ListAsync");
    PipelineSummary running{.Id = "orders", .Trigger = "hourly", .State = PipelineState::Running};
    // Deleting a running pipeline throws instead of returning a refusal, and again nothing goes to
    // the relay.
    EXPECT_THROW(pipelines->DeleteAsync(running).GetResult(), vt::InvalidOperationException);
    EXPECT_EQ(relay.Transport->Last().Operation, "ListAsync");
}

TEST_F(ComposedServices, TheFormatRegistryHoldsTheBuiltInFormatsThenTheRegisteredOnes) {
    const auto& formats = Get<DatasetService>()->Formats();
    // Five built-in formats and the registered one, which therefore sits at index 5.
    ASSERT_EQ(formats.Formats().size(), 6u);
    EXPECT_EQ(formats.Formats()[5].Id, "edifact");
    // Lookups by name and by extension both ignore case. A name is not a media type, though, so
    // "application/json" finds nothing below.
    EXPECT_EQ(formats.ByName("Json")->Id, "json");
    EXPECT_EQ(formats.ByExtension(".JSONL")->MediaType, "application/json");
    EXPECT_EQ(formats.ByExtension(".edi")->Label, "X12");
    EXPECT_FALSE(formats.ByName("application/json").has_value());
    // Uses try and catch instead of EXPECT_THROW because the parameter name and the message are
    // checked too. FAIL is reached only if the registry accepts two formats with the id csv.
    try {
        DatasetFormatRegistry(
            {DatasetFormatRegistry::Csv(), DatasetFormat{.Id = "csv", .Label = "Comma text"}});
        FAIL() << "no refusal";
    } catch (const vt::ArgumentException& e) {
        EXPECT_EQ(e.ParamName(), "formats");
        // Compares only the start of the message, which leaves room for text after it.
        EXPECT_TRUE(std::string(e.Message()).starts_with("\"csv\" names both CSV and Comma text."))
            << e.Message();
    }
    // The ids differ here, but ".EDI" clashes with the ".edi" that X12 already owns, so extensions
    // must be unique regardless of case.
    EXPECT_THROW(
        DatasetFormatRegistry({DatasetFormatRegistry::X12(),
                               DatasetFormat{.Id = "edifact", .Label = "EDIFACT", .Extensions = {".EDI"}}}),
        vt::ArgumentException);
}

TEST_F(ComposedServices, DatasetsAlertsAndNotebooksAreFilteredAsTheirPagesAsk) {
    Answer(
        "IDatasetStoreReads", "ListAsync",
        R"([{"id":"orders","source":"lake","format":"parquet","freshness":0},)"
        R"({"id":"lines","source":"erp","format":"csv","freshness":1},{"id":"stock","source":"erp","format":"json","freshness":2}])");
    auto datasets = Get<DatasetService>();
    // The first argument selects by freshness: 0 keeps all three rows, 1 gives orders with
    // freshness 0, and 2 gives stock with freshness 2. In the last call lines has the right source
    // too, but its freshness of 1 keeps it out. The source is matched without regard to case.
    EXPECT_EQ(datasets->ListAsync(0, std::nullopt).GetResult().size(), 3u);
    EXPECT_EQ(datasets->ListAsync(1, std::nullopt).GetResult()[0].Id, "orders");
    EXPECT_EQ(datasets->ListAsync(2, std::string("ERP")).GetResult()[0].Id, "stock");

    Answer("IAlertStoreReads", "ListAsync",
           R"([{"id":"a","acknowledged":false,"cleared":false,"raised":"2026-03-01T08:30:00+01:00"},)"
           R"({"id":"b","acknowledged":true,"cleared":false,"raised":"2026-03-01T08:30:00+01:00"},)"
           R"({"id":"c","acknowledged":true,"cleared":true,"raised":"2026-03-01T08:30:00+01:00"}])");
    auto alerts = Get<AlertService>();
    EXPECT_EQ(alerts->ListAsync(AlertFilter::Firing).GetResult()[0].Id, "a");
    // Alert c is acknowledged as well but already cleared; b is the one that is acknowledged and
    // still open.
    EXPECT_EQ(alerts->ListAsync(AlertFilter::Acknowledged).GetResult()[0].Id, "b");
    EXPECT_EQ(alerts->ListAsync(AlertFilter::All).GetResult().size(), 3u);

    Answer(
        "INotebookStore", "ListAsync",
        R"([{"id":"1","title":"b","folder":"x","owner":0,"tags":[],"updated":"2026-03-01T08:30:00+01:00"},)"
        R"({"id":"2","title":"A","folder":"Y","owner":1,"tags":["ledger"],"updated":"2026-03-01T08:30:00+01:00"},)"
        R"({"id":"3","title":"a2","folder":"x","owner":1,"tags":[],"updated":"2026-03-01T08:30:00+01:00"}])");
    // Groups the notebooks by folder and sorts them by title without regard to case. In folder x,
    // "a2" comes before "b" although it arrives later, and x stands before Y, which a plain byte
    // comparison would reverse.
    auto tree = Get<NotebookService>()->TreeAsync(std::nullopt).GetResult();
    ASSERT_EQ(tree.size(), 2u);
    EXPECT_EQ(tree[0].Folder, "x");
    EXPECT_EQ(tree[0].Notebooks[0].Title, "a2");
    // The filter also looks at tags and accepts a part of one, here "ledger".
    EXPECT_EQ(Get<NotebookService>()->TreeAsync(std::string("LEDG")).GetResult()[0].Folder, "Y");
    // Neither title, folder nor tags of notebook 1 contain "agent". Notebook 3 shares its folder
    // and empty tags yet is left out, so the match comes from the owner, 0 against 1.
    EXPECT_EQ(Get<NotebookService>()->TreeAsync(std::string("agent")).GetResult()[0].Notebooks[0].Id, "1");
    EXPECT_EQ(tree[0].Notebooks[0].LastRunLabel(), "Not run yet.");

    // The groups are expected in an order of the service's own. Misc arrives first but ends up
    // last, and by alphabet it would have stood before Shaping.
    Answer(
        "INotebookStore", "SnippetsAsync",
        R"([{"group":"Misc","label":"1","body":""},{"group":"Shaping","label":"2","body":""},{"group":"Datasets","label":"3","body":""}])");
    auto groups = Get<NotebookService>()->SnippetGroupsAsync().GetResult();
    ASSERT_EQ(groups.size(), 3u);
    EXPECT_EQ(groups[0].Group, "Datasets");
    EXPECT_EQ(groups[2].Group, "Misc");
}

TEST_F(ComposedServices, TheHomeSnapshotReadsFourListsAndMakesFourCards) {
    // The snapshot takes its present time from this answer and not from the machine, so "today" is
    // 1 March whenever the test runs.
    Answer("IMonitoringStoreReads", "ClockAsync", R"("2026-03-01T12:00:00+01:00")");
    std::string runs = "[";
    // Runs r0 to r9 start on the hour from 00:00 to 09:00, and the first three carry the state
    // that the card counts as failed. Ten times 1260 rows is 12600, shown as "12.6k". The hour is
    // written as "0" plus one digit, so the loop cannot go past ten runs.
    for (int i = 0; i < 10; ++i) {
        runs += std::string(i ? "," : "") + R"({"id":"r)" + std::to_string(i) +
                R"(","pipelineId":"p","state":)" + (i < 3 ? "2" : "0") + R"(,"started":"2026-03-01T0)" +
                std::to_string(i) + R"(:00:00+01:00","rowsMoved":1260})";
    }
    Answer("IMonitoringStoreReads", "RunsAsync", (runs + "]").c_str());
    // "off" has the same next fire as "soon" but is disabled, so it must not appear. "soon"
    // arrives last and still has to lead, because upcoming triggers are sorted by time.
    Answer(
        "ITriggerStoreReads", "ListAsync",
        R"([{"id":"late","kind":0,"recurrence":"Daily","enabled":true,"pipelines":[],"nextFire":"2026-03-02T02:00:00+01:00"},)"
        R"({"id":"off","kind":0,"recurrence":"Hourly","enabled":false,"pipelines":[],"nextFire":"2026-03-01T13:00:00+01:00"},)"
        R"({"id":"soon","kind":0,"recurrence":"Hourly","enabled":true,"pipelines":[],"nextFire":"2026-03-01T13:00:00+01:00"}])");
    Answer("IAlertStoreReads", "ListAsync", "[]");
    auto snapshot = Get<HomeService>()->LoadAsync(2, 3).GetResult();
    std::vector<std::string> cards;
    // Joins each card as label=value/note. A card without a note ends at the slash, as "Rows
    // moved=12.6k/" does.
    for (const auto& card : snapshot.Cards)
        cards.push_back(card.Label + "=" + card.Value + "/" + card.Note.value_or(""));
    EXPECT_EQ(cards, (std::vector<std::string>{"Runs today=10/3 failed", "Rows moved=12.6k/",
                                               "Services=2/3/one unreachable", "Next trigger=soon/Hourly"}));
    // One service down reads as a word; more than one gives the count.
    EXPECT_EQ(Get<HomeService>()->LoadAsync(1, 3).GetResult().Cards[2].Note, "2 unreachable");
    // With all services up the card has no note at all, which differs from an empty one.
    EXPECT_EQ(Get<HomeService>()->LoadAsync(3, 3).GetResult().Cards[2].Note, std::nullopt);
    // The ten runs are cut to six, newest first, so r9 leads.
    ASSERT_EQ(snapshot.RecentRuns.size(), 6u);
    EXPECT_EQ(snapshot.RecentRuns[0].Id, "r9");
    ASSERT_EQ(snapshot.Upcoming.size(), 2u);
    EXPECT_EQ(snapshot.Upcoming[1].Id, "late");
    EXPECT_TRUE(snapshot.NeedsAttention.empty());
}

TEST(HomeServiceTests, CompactCounts) {
    // Numbers under 1000 and negative ones stay as they are. Others keep one rounded decimal,
    // dropped when it is zero: 1260 gives "1.3k" and 1000 gives "1k". The unit is chosen before
    // rounding, so 999999 becomes 999.999 thousand and then "1000k", not "1M".
    std::vector<std::pair<int64_t, std::string>> cases = {
        {999, "999"},    {1000, "1k"},      {1260, "1.3k"},  {999999, "1000k"},
        {1000000, "1M"}, {2500000, "2.5M"}, {-5000, "-5000"}};
    for (const auto& [count, text] : cases)
        EXPECT_EQ(HomeService::Compact(count), text) << count;
}
