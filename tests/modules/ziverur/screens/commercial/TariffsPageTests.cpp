/*
 * Checks the tariffs list page, the tariff editor and the navigation between them and the rates
 * pages. Two sample rows, an active income tariff with three rates and a draft vendor cost tariff
 * without rates, supply the expected texts. List tests ask the record adapter directly for cell,
 * pair and summary texts, and drive a page for deletes and actions; editor tests load a page,
 * change its form and read the result back. Commands travel through relay clients into a recording
 * transport, so a test sets the answer before the call and inspects the recorded arguments after
 * it. The last test runs the hosted module and follows its current page.
 */
#include "EditorFixture.h"
#include "ListPageFixture.h"

#include "Ziverur/Application/RateCommandsRelayClient.h"
#include "Ziverur/Application/RateQueriesRelayClient.h"
#include "Ziverur/Application/TariffCommandsRelayClient.h"
#include "Ziverur/Application/TariffQueriesRelayClient.h"
#include "Ziverur/Presentation/RateEditorPage.h"
#include "Ziverur/Presentation/RatesPage.h"
#include "Ziverur/Presentation/TariffEditorPage.h"
#include "Ziverur/Presentation/TariffsPage.h"
#include "Ziverur/Presentation/ZiverurHostedModule.h"

#include "TestSupport/GoldenImage.h"

#include "Toolkit/Controls/ComboBox.h"
#include "Toolkit/Controls/LookupBox.h"
#include "Toolkit/Controls/StatusBadge.h"
#include "Toolkit/Core/TextBlock.h"
#include "Toolkit/Core/Theme.h"

#include "vt/exception.h"
#include "vt/json_reader.h"

namespace ziverur_tests {
namespace {

using namespace Vantrel::Ziverur::Application;
using namespace Vantrel::Ziverur::Presentation;
using Vantrel::ViewItem;

// Lines differ in id and amount alone; the start date and the pair text are fixed. The amount
// becomes a flat price, so Line("R-2", 275) is what the pages render as "275 flat".
TariffRateLine Line(std::string id, int amount) {
    return TariffRateLine{.Rate =
                              Rate{.Id = std::move(id),
                                   .Price = RatePrice{.Basis = PriceBasis::Flat, .Flat = vt::Decimal(amount)},
                                   .From = vt::DateOnly(2026, 1, 1)},
                          .Pair = "Long Beach \u2192 Inland Empire"};
}

// An income tariff with no party id, note or end date. Those gaps matter: they produce "Standard
// income", the dash in the note cell and "2026-01-01 → open". The party name is set even so, which
// lets the tests tell the party cell, showing that name, from the pair and the summary, showing
// "The tenant standard".
TariffRow StandardRow() {
    TariffRow row;
    row.Tariff = Tariff{.Id = "T-STD",
                        .Direction = TariffDirection::Income,
                        .Market = "USLGB",
                        .From = vt::DateOnly(2026, 1, 1),
                        .Status = TariffStatus::Active};
    row.Party = "Harbourline Drayage";
    // The order counts: one test expects R-2 at index 1 of the section rows, and the editor test
    // expects "150 flat" as the first price.
    row.Lines = vt::ReadOnlyList<TariffRateLine>({Line("R-1", 150), Line("R-2", 275), Line("R-3", 90)});
    return row;
}
// The opposite of the standard row: it has a party, a note and a closed period, but no market and
// no lines. The id V-1 must match the cost party that TariffChoices offers, or the editor could
// not keep it selected.
TariffRow VendorRow() {
    TariffRow row;
    row.Tariff = Tariff{.Id = "T-V1",
                        .Direction = TariffDirection::Cost,
                        .PartyOrganizationId = "V-1",
                        .Note = "Q3 promo",
                        .From = vt::DateOnly(2026, 7, 1),
                        .To = vt::DateOnly(2026, 9, 30),
                        .Status = TariffStatus::Draft};
    row.Party = "Coastal Chassis Co";
    return row;
}

class TariffsPageTest : public ListPageTest<TariffsPage, TariffRow> {
protected:
    TariffsPageTest() : ListPageTest("ITariffQueries") {}
    // Without queries the page gets a null query port but still has its commands, which lets a
    // test see which actions depend on reading.
    std::shared_ptr<TariffsPage> Page(bool withQueries = true) override {
        auto page = std::make_shared<TariffsPage>(
            withQueries ? std::make_shared<TariffQueriesRelayClient>(relay.Client) : nullptr,
            std::make_shared<TariffCommandsRelayClient>(relay.Client), Contracts());
        // Both handlers write into vectors of the fixture through this, so what a page asks for
        // can be checked after the action has been raised.
        page->EditorRequested.Add([this](const EditorRequest& request) { requests.push_back(request); });
        page->NewRateRequested.Add([this](const Tariff& tariff) { newRates.push_back(tariff.Id); });
        return page;
    }
    // Wraps a row as the untyped item that the adapter's methods take.
    static ViewItem Of(TariffRow row) { return Vantrel::MakeViewItem(std::move(row)); }

    std::vector<EditorRequest> requests;
    std::vector<std::string> newRates;
    // The adapter has to be declared before the reference below it, since members are initialised
    // in declaration order and the reference is bound by dereferencing this pointer.
    const std::shared_ptr<Vantrel::Markup::IMainViewRecords> adapter = TariffsPage::MakeRecords();
    Vantrel::Markup::IMainViewRecords& records = *adapter;
};

TEST_F(TariffsPageTest, CellsPairsSummaryAndSectionRowsReadTheRow) {
    struct Case {
        TariffRow row;
        const char* key;
        std::string text;
    };
    // Each case names a row, a column key and the exact cell text. Absent values become a dash,
    // while a count stays a number: the vendor row has no lines and shows "0" for rates.
    const Case cases[] = {{StandardRow(), "id", "T-STD"},
                          {StandardRow(), "dir", "Income"},
                          {StandardRow(), "kind", "Standard income"},
                          {VendorRow(), "kind", "Vendor cost"},
                          {VendorRow(), "note", "Q3 promo"},
                          {StandardRow(), "note", "\u2014"},
                          {StandardRow(), "party", "Harbourline Drayage"},
                          {StandardRow(), "rates", "3"},
                          {VendorRow(), "rates", "0"},
                          {VendorRow(), "market", "\u2014"},
                          {VendorRow(), "status", "Draft"},
                          {StandardRow(), "effective", "2026-01-01 \u2192 open"},
                          {VendorRow(), "effective", "2026-07-01 \u2192 2026-09-30"},
                          {StandardRow(), "changedAt", "\u2014"}};
    for (const auto& c : cases)
        EXPECT_EQ(records.Cell(Of(c.row), c.key), c.text) << c.row.Tariff.Id << " " << c.key;
    // An unknown cell key is an error, unlike an unknown pair, which yields nullopt, and an
    // unknown derived key, which yields a dash.
    EXPECT_THROW(records.Cell(Of(StandardRow()), "eta"), vt::ArgumentOutOfRangeException);
    using Vantrel::Markup::MainViewPair;
    // This pair carries a label and no key, so the label is enough to find the party. The standard
    // row has no party id and therefore reads as the tenant standard in spite of its party name.
    EXPECT_EQ(records.Pair(Of(StandardRow()), MainViewPair{.Label = "Party"}), "The tenant standard");
    EXPECT_EQ(records.Pair(Of(VendorRow()), MainViewPair{.Label = "Party"}), "Coastal Chassis Co");
    EXPECT_EQ(records.Pair(Of(VendorRow()), MainViewPair{.Label = "Odd", .Key = "nothing"}), std::nullopt);
    EXPECT_EQ(records.Summary(Of(StandardRow())),
              "The tenant standard \u00B7 USLGB \u00B7 2026-01-01 \u2192 open. 3 rates.");
    // The summary joins party, market and period, then adds the rate count. The note comes last
    // and appears just when there is one; a missing market leaves a dash in its place.
    EXPECT_EQ(records.Summary(Of(VendorRow())),
              "Coastal Chassis Co \u00B7 \u2014 \u00B7 2026-07-01 \u2192 2026-09-30. 0 rates. Q3 promo");
    EXPECT_EQ(records.SectionRows(Of(StandardRow()), {})[1],
              (std::vector<std::string>{"R-2", "Long Beach \u2192 Inland Empire", "275 flat"}));
    EXPECT_TRUE(records.SectionRows(Of(VendorRow()), {}).empty());
    const std::vector<ViewItem> all = {Of(StandardRow()), Of(VendorRow()), Of(StandardRow())};
    // Two of the three items are standard rows, hence "2". The rates are summed over all items: 3
    // + 0 + 3 = 6.
    EXPECT_EQ(records.Derived("standard", all), "2");
    EXPECT_EQ(records.Derived("rates", all), "6");
    EXPECT_EQ(records.Derived("other", all), "\u2014");
    // Searching ignores case and covers more than one field: "coastal" finds the party Coastal
    // Chassis Co, and "uslgb" finds the market USLGB.
    EXPECT_TRUE(records.Matches(Of(VendorRow()), "coastal"));
    EXPECT_TRUE(records.Matches(Of(StandardRow()), "uslgb"));
}

// A tariff's lines decide whether it may be deleted. The rule is checked on the loaded row first,
// and the delete command may still refuse later.
TEST_F(TariffsPageTest, ATariffWithRatesIsNotDeletedAndNewRateNeedsNoQueriesPort) {
    auto page = Loaded({StandardRow(), VendorRow()});
    const auto& remove = Action(*page, "delete");
    // The count in the sentence comes from the row's three lines. The same row is barred from a
    // bulk delete as well.
    EXPECT_EQ(records.Refusal(Item(*page, 0), remove), "3 rates are on this tariff. Archive it instead.");
    EXPECT_FALSE(records.CanBulk(Item(*page, 0), "delete"));
    EXPECT_FALSE(records.Refusal(Item(*page, 1), remove));
    // The payload is a JSON string, so the inner quotes belong to it. A text answered by
    // DeleteAsync is a refusal, and the page puts it into the rule note, although the local check
    // above had let this row through.
    relay.Transport->Value("ITariffCommands", "DeleteAsync",
                           R"("A rate was added since the list was read.")");
    page->DeleteAsync(Item(*page, 1), nullptr).GetResult();
    EXPECT_EQ(page->View()->Frame()->RuleNote()->Text(), "A rate was added since the list was read.");

    auto bare = Page(false);
    // With no query port there is nothing to load from, so the row is handed to the page directly.
    bare->Show({Of(VendorRow())});
    bare->View()->List()->SetSelectedItem(Item(*bare, 0));
    // This action asks for a new rate under the selected tariff. It needs just the row at hand, so
    // it works without queries and reports T-V1; the edit action that follows requests no editor.
    bare->View()->Frame()->ActionInvoked.Raise("action-1");
    bare->View()->Frame()->ActionInvoked.Raise("edit");
    EXPECT_EQ(newRates, std::vector<std::string>{"T-V1"});
    EXPECT_TRUE(requests.empty());
}

TEST_F(TariffsPageTest, Golden) {
    // A fresh page is loaded for each theme, so nothing from the light drawing carries over to the
    // dark one.
    for (const auto& [theme, name] : {std::pair(Vantrel::ThemeData::Light(), "ziverur/tariffs-list"),
                                      std::pair(Vantrel::ThemeData::Dark(), "ziverur/tariffs-list-dark")}) {
        auto page = Loaded({StandardRow(), VendorRow()});
        // The first row is selected before drawing, so the selection is part of the stored image.
        page->View()->List()->SetSelectedItem(Item(*page, 0));
        auto surface = Drawn(page, 3, 1280, 820, theme);
        EXPECT_TRUE(Vantrel::Gfx::Testing::MatchesGolden(*surface, name));
    }
}

// ---- the tariff editor -------------------------------------------------------------------------------

// Parties by direction: the relay's recording transport answers an operation one way only.
class TariffChoices final : public ITariffQueries {
public:
    // The editor is opened with a bare Tariff, which holds no lines, so its rates tab has to find
    // them in these rows by the tariff: three for T-STD, none for T-V1.
    vt::Task<vt::ReadOnlyList<TariffRow>> ListAsync(vt::CancellationToken) override {
        return vt::Task<vt::ReadOnlyList<TariffRow>>::FromResult(
            vt::ReadOnlyList<TariffRow>({StandardRow(), VendorRow()}));
    }
    // Income offers ORG-1 and BOTH, cost offers V-1 and BOTH. The shared party lets a test switch
    // direction with a choice that stays valid, while V-1 is valid for cost alone.
    vt::Task<vt::ReadOnlyList<OrganizationSummary>> PartyChoicesAsync(TariffDirection direction,
                                                                      vt::CancellationToken) override {
        std::vector<OrganizationSummary> parties = {{.Id = "BOTH", .Name = "Both Ways Ltd"}};
        // The party of the given direction goes in front, so BOTH is the second row either way.
        parties.insert(parties.begin(), direction == TariffDirection::Income
                                            ? OrganizationSummary{.Id = "ORG-1", .Name = "Acme Freight"}
                                            : OrganizationSummary{.Id = "V-1", .Name = "Coastal Chassis Co"});
        return vt::Task<vt::ReadOnlyList<OrganizationSummary>>::FromResult(
            vt::ReadOnlyList<OrganizationSummary>(std::move(parties)));
    }
    vt::Task<vt::ReadOnlyList<Place>> MarketChoicesAsync(vt::CancellationToken) override {
        return vt::Task<vt::ReadOnlyList<Place>>::FromResult(
            vt::ReadOnlyList<Place>({Place{.Locode = "USLGB", .Name = "Long Beach"}}));
    }
};

class TariffEditorTest : public EditorTest<TariffEditorPage> {
protected:
    TariffEditorTest() : EditorTest("ITariffQueries") {}
    // Queries are answered in process by TariffChoices, while commands still go through the
    // recorded relay. An empty optional opens the editor for a new tariff.
    std::shared_ptr<TariffEditorPage> Loaded(std::optional<Tariff> tariff) {
        return Load(Watched(TariffEditorPage::Create(
            std::make_shared<TariffChoices>(), std::move(tariff),
            std::make_shared<TariffCommandsRelayClient>(relay.Client), Contracts())));
    }
    // Chooses by the visible text, as a person would, and not by id. The assertion returns from
    // this helper alone, so after a miss the calling test still runs on with the old selection.
    static void Pick(TariffEditorPage& page, const std::string& key, const std::string& item) {
        auto box = page.Form()->Field<Vantrel::ComboBox>(key);
        const auto& items = box->Items();
        auto found = std::find(items.begin(), items.end(), item);
        ASSERT_NE(found, items.end()) << key << " " << item;
        box->SetSelectedIndex(static_cast<int32_t>(found - items.begin()));
    }
    // The placeholder turns a missing field into a readable mismatch instead of a null
    // dereference.
    static std::string Kind(TariffEditorPage& page) {
        auto text = page.FindReadOnly("Identity", "Kind");
        return text ? text->Text() : "<missing>";
    }
};

// Changing the direction replaces the party choices, and a chosen party survives only if the new
// list offers it too.
TEST_F(TariffEditorTest, LoadFillsThePartiesOfTheDirectionAndTheRates) {
    auto page = Loaded(VendorRow().Tariff);
    EXPECT_EQ(page->Read().PartyOrganizationId, std::optional<std::string>("V-1"));
    // The cost list holds two rows, V-1 and BOTH.
    EXPECT_EQ(page->Form()->Field<Vantrel::LookupBox>("party")->Rows().size(), 2u);
    EXPECT_EQ(Kind(*page), "Vendor");
    EXPECT_TRUE(page->RatesTab()->Values().empty()) << "the vendor tariff carries no rates";
    EXPECT_EQ(page->Form()->Badge()->Current()->Label(), "Draft");

    // The income list is ORG-1 and BOTH. V-1 is not in it, so the party is cleared, and a tariff
    // without a party is of the standard kind.
    Pick(*page, "dir", "Income");
    EXPECT_EQ(page->Read().PartyOrganizationId, std::nullopt) << "a vendor is no customer";
    EXPECT_EQ(Kind(*page), "Standard");
    // BOTH is in the income list and in the cost list, so the switch back to cost keeps it.
    Pick(*page, "party", "Both Ways Ltd");
    Pick(*page, "dir", "Cost");
    EXPECT_EQ(page->Read().PartyOrganizationId, std::optional<std::string>("BOTH"))
        << "a party of both stays";

    auto standard = Loaded(StandardRow().Tariff);
    ASSERT_EQ(standard->RatesTab()->Values().size(), 3u);
    EXPECT_EQ(standard->RatesTab()->Values()[0].at("price"), "150 flat");
    EXPECT_EQ(Kind(*standard), "Standard");
}

// Follows the status badge and the closing result through a refused move, an unknown one and a
// stored one.
TEST_F(TariffEditorTest, AStoredMoveMarksTheEditorChangedAndARefusedOneKeepsTheBadge) {
    auto page = Loaded(StandardRow().Tariff);
    relay.Transport->Value("ITariffCommands", "MoveAsync",
                           Write(TariffSaved{.Refusal = "The tariff has open quotes."}));
    page->MoveAsync("Archived").GetResult();
    EXPECT_EQ(Footer(*page), "The tariff has open quotes.");
    EXPECT_EQ(page->Form()->Badge()->Current()->Label(), "Active");
    // "Retired" is no status the editor knows, so nothing is sent: the one recorded call is the
    // refused move to Archived.
    page->MoveAsync("Retired").GetResult();
    EXPECT_EQ(CallsTo("MoveAsync").size(), 1u);

    auto archived = StandardRow().Tariff;
    archived.Status = TariffStatus::Archived;
    // This answer replaces the refusal. The badge then follows the tariff that comes back.
    relay.Transport->Value("ITariffCommands", "MoveAsync", Write(TariffSaved{.Tariff = archived}));
    page->MoveAsync("Archived").GetResult();
    // The status travels as a number, 3 for Archived, beside the tariff's id.
    EXPECT_EQ(CallsTo("MoveAsync").back().ArgsJson, R"({"id":"T-STD","to":3})");
    EXPECT_EQ(page->Form()->Badge()->Current()->Label(), "Archived");
    // Nothing was saved here, but the stored move alone makes the editor close with true.
    page->Form()->Frame()->BackRequested.Raise();
    EXPECT_EQ(closed, std::vector<bool>{true}) << "the list shows the new status";
}

TEST_F(TariffEditorTest, SavesSendTheDraftAndNewRateNeedsAStoredTariff) {
    auto fresh = Loaded(std::nullopt);
    std::vector<std::string> asked;
    // Both editors in this test report into the same vector, so the single entry expected at the
    // end also shows that the unsaved tariff added none.
    fresh->NewRateRequested.Add([&](const Tariff& tariff) { asked.push_back(tariff.Id); });
    fresh->RatesTab()->ActRequested.Raise("New rate", -1);
    EXPECT_TRUE(asked.empty());
    Pick(*fresh, "dir", "Income");
    relay.Transport->Value("ITariffCommands", "SaveAsync", Write(TariffSaved{.Refusal = "Pick a market."}));
    fresh->SaveAsync().GetResult();
    auto args = vt::json::Parse(CallsTo("SaveAsync").back().ArgsJson);
    EXPECT_TRUE(args.GetProperty("create").GetBoolean());
    // The draft is cut out of the arguments as raw JSON and read back into its own type, so its
    // fields can be compared one by one. Its id is absent because the tariff was never stored.
    const auto draft = Read<TariffDraft>(args.GetProperty("draft").GetRawText());
    EXPECT_EQ(draft.Direction, TariffDirection::Income);
    EXPECT_EQ(draft.Id, std::nullopt);
    EXPECT_EQ(Footer(*fresh), "Pick a market.");
    // A refused save leaves the editor open, with the refusal in the footer.
    EXPECT_TRUE(closed.empty());

    auto stored = Loaded(StandardRow().Tariff);
    stored->NewRateRequested.Add([&](const Tariff& tariff) { asked.push_back(tariff.Id); });
    stored->RatesTab()->ActRequested.Raise("New rate", -1);
    EXPECT_EQ(asked, std::vector<std::string>{"T-STD"});
}

TEST_F(TariffEditorTest, GoldenTariffEditor) {
    for (const auto& [theme, name] : {std::pair(Vantrel::ThemeData::Light(), "ziverur/tariff-editor"),
                                      std::pair(Vantrel::ThemeData::Dark(), "ziverur/tariff-editor-dark")}) {
        // The vendor tariff is drawn, so the image shows a chosen party, a draft badge and an
        // empty rates tab.
        auto page = Loaded(VendorRow().Tariff);
        auto surface = Drawn(page, 4, 1280, 820, theme);
        EXPECT_TRUE(Vantrel::Gfx::Testing::MatchesGolden(*surface, name));
    }
}

TEST_F(TariffEditorTest, TheRatesListReachesTheTariffsAndANewRateStartsUnderATariff) {
    // The rate ports and the tariff ports are both supplied, since the path runs from the rates
    // list to the tariffs and on to a rate editor.
    auto useCases = Bundle();
    useCases->Rates = std::make_shared<RateQueriesRelayClient>(relay.Client);
    useCases->RateCommands = std::make_shared<RateCommandsRelayClient>(relay.Client);
    useCases->Tariffs = std::make_shared<TariffQueriesRelayClient>(relay.Client);
    useCases->TariffCommands = std::make_shared<TariffCommandsRelayClient>(relay.Client);
    // Default-made answers are enough for the rates side: the test needs those pages to open, not
    // to show any rates.
    relay.Transport->Value("IRateQueries", "ChoicesAsync", Write(RateChoices{}));
    relay.Transport->Value("IRateQueries", "AllAsync", "[]");
    relay.Transport->Value("IRateQueries", "NamesAsync", Write(RateEndpointNames{}));
    relay.Transport->Value("ITariffQueries", "ListAsync",
                           ListJson(std::vector<TariffRow>{StandardRow(), VendorRow()}));
    auto module = std::make_shared<ZiverurHostedModule>(nullptr, useCases);
    const auto& app = module->App();
    ASSERT_TRUE(app.Tariffs);
    app.Rates->TariffsRequested.Raise();
    EXPECT_EQ(app.Shell->CurrentPage(), app.Tariffs);
    ASSERT_EQ(app.Tariffs->View()->List()->Items().size(), 2u);
    // The event is raised on the page itself, which tests the module's wiring apart from the
    // action that normally leads to it.
    app.Tariffs->NewRateRequested.Raise(VendorRow().Tariff);
    // The cast gives null unless a rate editor is now the current page, so the assertion below
    // checks the navigation too.
    auto editor = std::dynamic_pointer_cast<RateEditorPage>(app.Shell->CurrentPage());
    ASSERT_TRUE(editor);
    EXPECT_EQ(editor->Read().TariffId, "T-V1");
    // Back returns to the tariffs page, where the new rate was started, and not to the rates list
    // that was open first.
    editor->Form()->Frame()->BackRequested.Raise();
    EXPECT_EQ(app.Shell->CurrentPage(), app.Tariffs);
}

} // namespace
} // namespace ziverur_tests
