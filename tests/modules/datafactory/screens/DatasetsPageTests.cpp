// The datasets and dataset detail pages and the controller's answers to them, over a catalogue the
// test sets.

#include "ModuleFixture.h"
#include "ScreenFakes.h"
#include "TempDirectory.h"

#include "DataFactory/Presentation/DataFactoryHostedModule.h"
#include "DataFactory/Presentation/Datasets/DatasetDetailPage.h"
#include "DataFactory/Presentation/Datasets/DatasetsPage.h"
#include "DataFactory/Presentation/NotBuiltDialog.h"

#include "Gfx/Surface.h"
#include "Toolkit/Controls/SearchBox.h"
#include "Toolkit/Controls/SegmentedControl.h"
#include "Toolkit/Core/Theme.h"
#include "Toolkit/Core/UiScene.h"

#include "TestSupport/GoldenImage.h"
#include "TestSupport/TestControls.h"

#include <gtest/gtest.h>

namespace {

using namespace Vantrel;
using namespace Vantrel::DataFactory;
using namespace Vantrel::DataFactory::Presentation::Datasets;
using namespace Vantrel::DataFactory::Presentation;
using namespace datafactory_screen_tests;

// Builds a time in one fixed month at an offset of one hour. The page shows the time as written:
// At(3, 2, 16) appears as 02:16, where a conversion to UTC would give 01:16.
vt::DateTimeOffset At(int day, int hour, int minute) {
    return vt::DateTimeOffset(2026, 3, day, hour, minute, 0, vt::TimeSpan::FromHours(1));
}

// One dataset for each freshness used here, so a freshness filter leaves exactly one row. "orders"
// has no last write, which the blade must show as a dash. The row counts fall in the millions, the
// thousands and below a thousand.
std::vector<DatasetSummary> Sample() {
    return {DatasetSummary{.Id = "sales-ledger",
                           .Source = "warehouse-sql",
                           .Format = "Parquet",
                           .Rows = 2345678,
                           .LastWrite = At(3, 2, 16),
                           .Freshness = Freshness::Fresh},
            DatasetSummary{.Id = "orders",
                           .Source = "erp-api",
                           .Format = "JSON",
                           .Rows = 1500,
                           .Freshness = Freshness::Ageing},
            DatasetSummary{.Id = "tariffs",
                           .Source = "archive-blob",
                           .Format = "CSV",
                           .Rows = 999,
                           .LastWrite = At(1, 9, 0),
                           .Freshness = Freshness::Stale}};
}

// The depth is taken as given and not derived from the nesting, so a caller must pass children
// with a depth one greater than their parent's.
SchemaField Field(std::string name, std::string type, bool nullable, int32_t depth,
                  std::vector<SchemaField> children = {}) {
    return SchemaField{.Name = std::move(name),
                       .Type = std::move(type),
                       .Nullable = nullable,
                       .Depth = depth,
                       .Children = vt::ReadOnlyList<SchemaField>(std::move(children))};
}

// Ids match those in Sample(), but "tariffs" is left out on purpose of the tests: it is listed and
// yet has no detail to open. "orders" carries an empty drift note, which differs from having none,
// and has no path, users or schema. The last write is set only on the summaries.
std::vector<DatasetDetail> Details() {
    return {
        DatasetDetail{.Id = "sales-ledger",
                      .Source = "warehouse-sql",
                      .Format = "Parquet",
                      .Path = std::string("lake/finance/sales-ledger/"),
                      .Rows = 2345678,
                      .UsedIn = vt::ReadOnlyList<std::string>({"sales-ledger-daily", "month-end"}),
                      .Schema = vt::ReadOnlyList<SchemaField>(
                          {Field("id", "string", false, 0), Field("payload", "struct", true, 0,
                                                                  {Field("amount", "decimal", false, 1),
                                                                   Field("currency", "string", false, 1)})}),
                      .DriftNote = std::string("Column 'gross' arrived as text; the sink wants a decimal.")},
        DatasetDetail{
            .Id = "orders", .Source = "erp-api", .Format = "JSON", .Rows = 1500, .DriftNote = std::string()}};
}

// Serves the page tests on its own and is also the first argument of PageModule below, which runs
// the same page inside the composed module.
struct Page {
    static constexpr const char* Destination = "Datasets";
    // The three members are initialised in the order declared, and each needs the one before it:
    // the service takes the store, and the view takes the service. Reordering them would pass on
    // an uninitialised pointer.
    std::shared_ptr<FakeDatasets> Store = std::make_shared<FakeDatasets>();
    std::shared_ptr<DatasetService> Service = std::make_shared<DatasetService>(Store);
    std::shared_ptr<DatasetsPage> View =
        std::make_shared<DatasetsPage>(Service, Vantrel::Testing::TestControls());

    // The store is filled after the view has been made, so a test calls Refresh() before it reads
    // rows or selects one.
    Page() {
        Store->Datasets = Sample();
        Store->Details = Details();
    }
    void Refresh() { View->RefreshAsync().GetResult(); }
    // Selecting marks the row; the blade's facts arrive with the separate bind, awaited here. A
    // failed ASSERT returns from this helper only, so the calling test carries on with its own
    // checks.
    void Select(const std::string& id) {
        ASSERT_TRUE(View->SelectById(id));
        View->BindDetailAsync().GetResult();
    }
    std::vector<std::string> Ids() const {
        std::vector<std::string> ids;
        for (const auto& row : View->Rows())
            ids.push_back(row.Id);
        return ids;
    }
    // Returns the value of the first section with this label. The "(none)" fallback keeps a
    // missing section distinct from one that is present with an empty value or a dash.
    std::string Section(const std::string& label) {
        for (const auto& row : View->Frame()->SectionsGrid()->Rows())
            if (row->KeyText == label) return row->ValueText;
        return "(none)";
    }
};

TEST(DatasetsPageTexts, CompactRowsAndCounts) {
    // Below 1000 the number stays as it is. Above, it is divided and rounded to one decimal, and a
    // zero decimal is dropped: 1500 gives "1.5k", 1000 gives "1k". The unit is chosen before
    // rounding, so 999999 becomes 999.999 and then "1000k", not "1M".
    const std::vector<std::pair<int64_t, std::string>> cases = {
        {999, "999"}, {1000, "1k"}, {1500, "1.5k"}, {999999, "1000k"}, {2345678, "2.3M"}};
    for (const auto& [rows, text] : cases)
        EXPECT_EQ(DatasetsPage::Compact(rows), text) << rows;
    EXPECT_EQ(DatasetsPage::Plural(1), "1 dataset");
    EXPECT_EQ(DatasetsPage::Plural(1204), "1,204 datasets");
}

TEST(DatasetsPageList, FiltersByFreshnessAndSearchesOnlyWhenAsked) {
    Page page;
    // Counts the page's requests for a new list. The page standing alone has no controller to
    // answer them, so the test calls Refresh() itself after each change.
    int changes = 0;
    auto subscription = page.View->FilterChanged.Subscribe([&] { ++changes; });
    page.Refresh();
    EXPECT_EQ(page.Ids().size(), 3u);
    // Segment 2 keeps the stale dataset, segment 1 the fresh one, and segment 0 lets all of them
    // through.
    page.View->Filters()->Segments()->SetSelectedIndex(2);
    page.Refresh();
    EXPECT_EQ(page.Ids(), std::vector<std::string>{"tariffs"});
    page.View->Filters()->Segments()->SetSelectedIndex(1);
    page.Refresh();
    EXPECT_EQ(page.Ids(), std::vector<std::string>{"sales-ledger"});
    EXPECT_EQ(changes, 2);

    page.View->Filters()->Segments()->SetSelectedIndex(0);
    // Typing alone raises nothing: the count of three comes from the segment set just before. The
    // search request below brings it to four. The upper-case text also shows that matching
    // "orders" ignores case.
    page.View->Filters()->Search()->SetText("ORD");
    EXPECT_EQ(changes, 3);
    page.View->Filters()->Search()->SearchRequested.Raise("ORD");
    EXPECT_EQ(changes, 4);
    page.Refresh();
    EXPECT_EQ(page.Ids(), std::vector<std::string>{"orders"});

    // No search is requested here, yet the next Refresh() applies the text, because it reads what
    // the box holds at that moment.
    page.View->Filters()->Search()->SetText("nothing-like-it");
    page.Refresh();
    EXPECT_EQ(page.View->GridView()->EmptyMessage(), "No dataset matches this filter and search.");
    EXPECT_EQ(page.View->Foot()->Text(), "");
    // The search text is still in place, so this shows that an empty catalogue takes precedence
    // over an unmatched filter. The foot text, too, appears for the empty catalogue and not for
    // the empty result.
    page.Store->Datasets.clear();
    page.Refresh();
    EXPECT_EQ(page.View->GridView()->EmptyMessage(), "No datasets yet");
    EXPECT_EQ(page.View->Foot()->Text(), "Datasets are created by the agent, not by hand");
}

TEST(DatasetsPageBlade, ShowsFactsUsersAndABlockingDrift) {
    Page page;
    page.Refresh();
    page.Select("sales-ledger");
    EXPECT_EQ(page.Section("Path"), "lake/finance/sales-ledger/");
    // The blade shortens the count in the same way as Compact: 2345678 reads "2.3M".
    EXPECT_EQ(page.Section("Rows"), "2.3M");
    EXPECT_EQ(page.Section("Last write"), "03 Mar 02:16");
    EXPECT_EQ(page.Section("Used in"), "sales-ledger-daily, month-end");
    // This dataset's drift note has text, and that is what turns the notice into a blocking one.
    EXPECT_EQ(page.View->Frame()->NoticeBar()->Title(), "Blocked");

    // An empty drift note is not a blocking one; no path, no write and no users read as such.
    page.Select("orders");
    EXPECT_EQ(page.Section("Path"), "\u2014");
    EXPECT_EQ(page.Section("Last write"), "\u2014");
    EXPECT_EQ(page.Section("Used in"), "nothing yet");
    EXPECT_NE(page.View->Frame()->NoticeBar()->Title(), "Blocked");

    std::vector<std::string> opened;
    auto subscription =
        page.View->OpenSchemaRequested.Subscribe([&](const std::string& id) { opened.push_back(id); });
    // The frame reports its actions by key. An unknown key must be ignored, and "openSchema" must
    // carry the id of the dataset selected last, so exactly one entry, "orders", is expected.
    page.View->Frame()->ActionInvoked.Raise("other");
    page.View->Frame()->ActionInvoked.Raise("openSchema");
    EXPECT_EQ(opened, std::vector<std::string>{"orders"});
}

TEST(DatasetDetailPageShow, IndentsNestedFieldsAndReplacesThemOnTheNextDataset) {
    DatasetDetailPage page;
    // The page needs a size before the indent check below can compare laid-out positions.
    page.SetBounds(Gfx::Rect::FromXYWH(0, 0, 1000, 700));
    page.Show(Details()[0]);
    // Nested fields are flattened with each parent directly before its children: id, payload,
    // amount, currency. Two top-level fields thus give four lines.
    ASSERT_EQ(page.Lines().size(), 4u);
    EXPECT_EQ(page.Lines()[0].Text->Text(), "   id   string   required");
    EXPECT_EQ(page.Lines()[1].Text->Text(), "\u25be payload   struct   nullable");
    EXPECT_TRUE(page.Lines()[1].HasChildren);
    EXPECT_EQ(page.Lines()[2].Text->Text(), "   amount   decimal   required");
    // One level of depth moves the text by 16. The indent lies in the bounds, not in the string,
    // since "amount" starts with the same three spaces as the top-level "id".
    EXPECT_EQ(page.Lines()[2].Text->Bounds().Left - page.Lines()[1].Text->Bounds().Left, 16);
    EXPECT_TRUE(page.DriftBar()->IsOpen());
    EXPECT_EQ(page.Title()->Text(), "sales-ledger");

    page.Show(Details()[1]);
    // Both the list of lines and the panel's children must be emptied; clearing one alone would
    // leave old fields on screen or stale entries behind.
    EXPECT_TRUE(page.Lines().empty());
    EXPECT_TRUE(page.SchemaPanel()->Children().empty());
    // Present but empty still opens the bar, with no text.
    EXPECT_TRUE(page.DriftBar()->IsOpen());
    EXPECT_EQ(page.DriftBar()->Message(), "");
    // A copy with the note removed covers the third state: text opens the bar, an empty string
    // opens it too, and only an absent note closes it.
    auto without = Details()[1];
    without.DriftNote.reset();
    page.Show(without);
    EXPECT_FALSE(page.DriftBar()->IsOpen());

    int back = 0;
    auto subscription = page.BackRequested.Subscribe([&] { ++back; });
    page.Crumbs()->ItemClicked.Raise(0);
    page.Crumbs()->ItemClicked.Raise(1);
    // Both crumbs lead back, whichever index was clicked.
    EXPECT_EQ(back, 2);
    // The record panel shows the page's fixed sample, whatever dataset was passed to Show.
    EXPECT_EQ(page.Record()->Json()->Text(), DatasetDetailPage::SampleRecord());
}

using Module = PageModule<Page, &DataFactoryServices::Datasets, &DataFactoryApp::DatasetsView>;

TEST(DatasetsController, OpensTheSchemaOfAKnownDatasetAndGoesBack) {
    Module module;
    // The rows are there without a call to Refresh(), so the composed module has already loaded
    // the list by itself.
    EXPECT_EQ(module.View().Rows().size(), 3u);
    // "tariffs" is in the list but has no detail in the store, so the request must leave the list
    // page showing.
    module.View().OpenSchemaRequested.Raise("tariffs");
    module.Settle();
    EXPECT_EQ(module.App().Shell()->CurrentPage().get(), &module.View());
    module.View().OpenSchemaRequested.Raise("sales-ledger");
    // Opening the schema completes only once pending work has run, so the page is checked after
    // settling. The way back is checked at once, without it.
    module.Settle();
    EXPECT_EQ(module.App().Shell()->CurrentPage().get(), module.App().DatasetDetailView().get());
    module.App().DatasetDetailView()->BackRequested.Raise();
    EXPECT_EQ(module.App().Shell()->CurrentPage().get(), &module.View());

    module.View().LinkSourceRequested.Raise();
    // Stops the test here if no dialog was opened, as back() on an empty list is undefined.
    ASSERT_FALSE(module.Scene->Dialogs().empty());
    auto dialog = std::dynamic_pointer_cast<NotBuiltDialog>(module.Scene->Dialogs().back().Element);
    ASSERT_TRUE(dialog);
    EXPECT_EQ(dialog->Title(), "Link a source");
}

TEST(DataFactoryGoldenTests, TheDatasetsAndDatasetDetailPagesInBothThemes) {
    for (bool dark : {true, false}) {
        const std::string theme = dark ? "dark" : "light";
        Module module;
        module.Scene->SetTheme(dark ? ThemeData::Dark() : ThemeData::Light());
        // Selects and binds a dataset before drawing, so the list's picture includes a filled
        // blade.
        module.View().SelectById("sales-ledger");
        module.View().BindDetailAsync().GetResult();
        // Draws the scene on a new surface each time, so nothing of the list remains under the
        // detail page. The name is completed with the theme: "datasets" in the dark pass is
        // compared with "datafactory/datasets-dark".
        auto render = [&](const std::string& name) {
            auto surface = Gfx::Surface::MakeRaster(1280, 820, 1);
            for (int i = 0; i < 4; ++i)
                module.Scene->Render(surface->GetCanvas(), 0.5f);
            EXPECT_TRUE(Gfx::Testing::MatchesGolden(*surface, "datafactory/" + name + "-" + theme)) << theme;
        };
        render("datasets");
        // Reaches the detail page through the controller, as a user would, and settles before the
        // picture is taken so that it does not show the list again.
        module.View().OpenSchemaRequested.Raise("sales-ledger");
        module.Settle();
        render("dataset-detail");
    }
}

} // namespace
