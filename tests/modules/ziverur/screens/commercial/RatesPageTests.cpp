/*
 * Drives the rates list page and the rate editor page against canned relay answers, checking
 * displayed text, raised events, the calls sent and golden images. Three sample rows feed nearly
 * all the tests: a fully labelled one, a per-mile one for a customer, and one whose tariff is
 * absent. Each fixture builds its pages over the relay client it inherits, so an answer has to be
 * registered on the transport before the step that triggers the call. Pages are then driven
 * through their views and forms, and the recorded calls, requests and closings are compared with
 * what the row or the edited rate should yield. The last test joins the two pages inside the
 * hosted module.
 */
#include "EditorFixture.h"
#include "ListPageFixture.h"

#include "Ziverur/Application/RateCommandsRelayClient.h"
#include "Ziverur/Application/RateQueriesRelayClient.h"
#include "Ziverur/Application/RateRules.h"
#include "Ziverur/Presentation/RateEditorPage.h"
#include "Ziverur/Presentation/RatesPage.h"
#include "Ziverur/Presentation/ZiverurHostedModule.h"

#include "TestSupport/GoldenImage.h"

#include "Markup/Entity/ScaleTable.h"

#include "Toolkit/Controls/CheckBox.h"
#include "Toolkit/Controls/ComboBox.h"
#include "Toolkit/Controls/LookupBox.h"
#include "Toolkit/Controls/TextBox.h"
#include "Toolkit/Core/TextBlock.h"
#include "Toolkit/Core/Theme.h"

#include "vt/exception.h"
#include "vt/json_reader.h"

namespace ziverur_tests {
namespace {

using namespace Vantrel::Ziverur::Application;
using namespace Vantrel::Ziverur::Presentation;
using Vantrel::ViewItem;

// Leaves PartyOrganizationId unset, which is what makes Kind answer "Standard income" instead of
// "Customer income".
Tariff Standard() {
    return Tariff{.Id = "T-STD", .Direction = TariffDirection::Income, .Note = "Tenant rates"};
}
// Differs from Standard in having a party, so the same Income direction reads as a customer
// tariff. It has no note.
Tariff Customer() {
    return Tariff{.Id = "T-ACME", .Direction = TariffDirection::Income, .PartyOrganizationId = "ORG-1"};
}

// The state defaults to empty because only the city end in these samples carries one. Keeping it
// empty matters where ends are compared as a whole, as with the zone end read back from the
// editor.
RateEndpoint End(RateEndpointType type, std::string ref, std::string state = {}) {
    return RateEndpoint{.Type = type, .Ref = std::move(ref), .State = std::move(state)};
}

// The labels are set by hand beside the references, so the cells can show "Long Beach" while the
// rate itself holds "USLGB". No To date is given, which the Effective pair shows as "open".
RateRow PortToZone() {
    RateRow row;
    row.Rate = Rate{.Id = "R-1",
                    .TariffId = "T-STD",
                    .ChargeCode = "DRAY",
                    .Origin = End(RateEndpointType::Port, "USLGB"),
                    .Destination = End(RateEndpointType::Zone, "zone-ie"),
                    .Price = RatePrice{.Basis = PriceBasis::Flat, .Flat = vt::Decimal(150)},
                    .From = vt::DateOnly(2026, 1, 1),
                    .Return = RateReturn{.Type = RateReturnType::SameAsOrigin}};
    row.Tariff = Standard();
    row.OriginLabel = "Long Beach";
    row.DestinationLabel = "Inland Empire";
    row.ReturnLabel = "Long Beach";
    return row;
}
// The counterpart to PortToZone: closed date range, a minimum beside the per-mile price, a city
// end that needs a state, and no return. ReturnLabel stays empty because there is no return place
// to name.
RateRow PerMileToCity() {
    RateRow row;
    row.Rate = Rate{
        .Id = "R-2",
        .TariffId = "T-ACME",
        .ChargeCode = "DRAY",
        .Origin = End(RateEndpointType::Port, "USLGB"),
        .Destination = End(RateEndpointType::City, "Phoenix", "AZ"),
        .Price =
            RatePrice{.Basis = PriceBasis::PerMile, .PerMile = vt::Decimal(3), .Minimum = vt::Decimal(250)},
        .From = vt::DateOnly(2026, 2, 1),
        .To = vt::DateOnly(2026, 12, 31),
        .Return = RateReturn{.Type = RateReturnType::None}};
    row.Tariff = Customer();
    row.PartyName = "ACME Freight";
    row.OriginLabel = "Long Beach";
    row.DestinationLabel = "Phoenix, AZ";
    return row;
}
// The rate names T-GONE but row.Tariff is left unset, and there are no ends, dates or scale rows.
// Tests use it to pin what each text falls back to when its source is absent.
RateRow Orphan() {
    RateRow row;
    row.Rate = Rate{.Id = "R-3", .TariffId = "T-GONE", .ChargeCode = "FSC"};
    row.Rate.Price = RatePrice{.Basis = PriceBasis::ContainerScale};
    return row;
}

// Kind combines two facts, the direction and whether a party is set. The party word depends on the
// direction: Customer for Income, Vendor for Cost.
TEST(RateTexts, KindPriceBasisAndMoney) {
    EXPECT_EQ(RatesPage::Kind(std::nullopt), "\u2014");
    EXPECT_EQ(RatesPage::Kind(Standard()), "Standard income");
    EXPECT_EQ(RatesPage::Kind(Tariff{.Direction = TariffDirection::Cost}), "Standard cost");
    EXPECT_EQ(RatesPage::Kind(Customer()), "Customer income");
    EXPECT_EQ(RatesPage::Kind(Tariff{.Direction = TariffDirection::Cost, .PartyOrganizationId = "V-1"}),
              "Vendor cost");
    struct Case {
        RatePrice price;
        std::string text;
    };
    // Flat, minimum and scale amounts drop the decimals when whole and otherwise pad to two, so
    // 150 gives "150" and 150.5 gives "150.50". The per-mile figure keeps two decimals even when
    // whole, hence "3.00/mi" next to "min 250". A basis whose amount or scale is missing gives a
    // dash, not a zero.
    const Case cases[] = {
        {RatePrice{.Basis = PriceBasis::Flat, .Flat = vt::Decimal(150)}, "150 flat"},
        {RatePrice{.Basis = PriceBasis::Flat, .Flat = vt::Decimal::Parse("150.5")}, "150.50 flat"},
        {RatePrice{.Basis = PriceBasis::Flat}, "\u2014"},
        {RatePrice{.Basis = PriceBasis::PerMile, .PerMile = vt::Decimal(3), .Minimum = vt::Decimal(250)},
         "3.00/mi \u00B7 min 250"},
        {RatePrice{.Basis = PriceBasis::PerMile, .PerMile = vt::Decimal::Parse("2.75")}, "2.75/mi"},
        {RatePrice{.Basis = PriceBasis::ContainerScale}, "\u2014"},
        {RatePrice{.Basis = PriceBasis::ContainerScale,
                   .Scale = vt::ReadOnlyList<ScalePrice>(
                       {{"20", vt::Decimal(300)}, {"40", vt::Decimal::Parse("412.5")}})},
         "20 300 \u00B7 40 412.50"}};
    // The expected text is streamed so a failure tells which table entry broke.
    for (const auto& c : cases)
        EXPECT_EQ(RatesPage::Price(c.price), c.text) << c.text;
    EXPECT_EQ(RatesPage::Basis(PriceBasis::ContainerScale), "Container scale");
    // The choice goes by value, not by how the number was written: 1250.00 still prints without
    // decimals.
    EXPECT_EQ(RatesPage::Money(vt::Decimal::Parse("1250.00")), "1250");
}

// Supplies the page under test to the shared list fixture and records what the page raises, so
// tests can check requests for an editor or for the tariffs page without either being opened.
class RatesPageTest : public ListPageTest<RatesPage, RateRow> {
protected:
    RatesPageTest() : ListPageTest("IRateQueries") {}
    // With withQueries false the page gets a null queries client but still a working commands
    // client.
    std::shared_ptr<RatesPage> Page(bool withQueries = true) override {
        auto page = std::make_shared<RatesPage>(
            withQueries ? std::make_shared<RateQueriesRelayClient>(relay.Client) : nullptr,
            std::make_shared<RateCommandsRelayClient>(relay.Client), Contracts());
        // These handlers capture the fixture, so the page must not raise events after the fixture
        // is destroyed.
        page->Working.Add([this](const vt::Task<>& task) { work.push_back(task); });
        page->EditorRequested.Add([this](const EditorRequest& request) { requests.push_back(request); });
        page->TariffsRequested.Add([this] { ++tariffs; });
        return page;
    }
    // Takes the row by value and moves it into the item, so callers can pass a temporary or a copy
    // of a table entry.
    static ViewItem Of(RateRow row) { return Vantrel::MakeViewItem(std::move(row)); }

    std::vector<vt::Task<>> work;
    std::vector<EditorRequest> requests;
    int tariffs = 0;
    // Must stay declared above records: members initialise in declaration order, and the reference
    // binds to the object this pointer owns.
    const std::shared_ptr<Vantrel::Markup::IMainViewRecords> adapter = RatesPage::MakeRecords();
    Vantrel::Markup::IMainViewRecords& records = *adapter;
};

TEST_F(RatesPageTest, CellsPairsAndSummaryReadTheRow) {
    struct Case {
        RateRow row;
        const char* key;
        std::string text;
    };
    // The "dest" cell adds the return place when the empty goes back, as in PortToZone, and stays
    // bare for PerMileToCity, whose return is None. The "dest_name" cell gives the place alone.
    // For the orphan, "tariff" falls back to the stored id while the cells derived from the tariff
    // itself become dashes.
    const Case cases[] = {{PortToZone(), "id", "R-1"},
                          {PortToZone(), "svc", RateRules::Service(PortToZone().Rate)},
                          {PortToZone(), "dest", "Inland Empire \u00B7 back to Long Beach"},
                          {PerMileToCity(), "dest", "Phoenix, AZ"},
                          {PerMileToCity(), "dest_name", "Phoenix, AZ"},
                          {PortToZone(), "origin_name", "Long Beach"},
                          {PortToZone(), "from", "2026-01-01"},
                          {PortToZone(), "kind", "Standard income"},
                          {PortToZone(), "price", "150 flat"},
                          {PortToZone(), "party", "\u2014 tenant standard"},
                          {PerMileToCity(), "party", "ACME Freight"},
                          {PerMileToCity(), "basis", "Per mile"},
                          {PerMileToCity(), "price.basis", "Per mile"},
                          {PortToZone(), "tariff", "T-STD \u00B7 Standard \u00B7 Income"},
                          {PerMileToCity(), "tariff", "T-ACME \u00B7 ACME Freight \u00B7 Income"},
                          {Orphan(), "tariff", "T-GONE"},
                          {Orphan(), "tariff.dir", "\u2014"},
                          {Orphan(), "kind", "\u2014"},
                          {Orphan(), "rank", "\u2014"},
                          {PortToZone(), "return_leg", "Long Beach"},
                          {PerMileToCity(), "return_leg", "Its own leg"},
                          {Orphan(), "return_leg", "\u2014"}};
    for (const auto& c : cases)
        EXPECT_EQ(records.Cell(Of(c.row), c.key), c.text) << c.row.Rate.Id << " " << c.key;
    // An unknown key is an error for Cell, so KnowsCell is the way to ask first. Pair is more
    // lenient and answers an unknown key with nullopt.
    EXPECT_THROW(records.Cell(Of(PortToZone()), "eta"), vt::ArgumentOutOfRangeException);
    EXPECT_TRUE(records.KnowsCell("dest_name"));
    EXPECT_FALSE(records.KnowsCell("eta"));

    using Vantrel::Markup::MainViewPair;
    // Effective, Rank and Service are found by label, with no Key given. A missing end date reads
    // "open".
    EXPECT_EQ(records.Pair(Of(PerMileToCity()), MainViewPair{.Label = "Effective"}),
              "2026-02-01 \u2192 2026-12-31");
    EXPECT_EQ(records.Pair(Of(PortToZone()), MainViewPair{.Label = "Effective"}), "2026-01-01 \u2192 open");
    // The same missing rank shows differently by place: a dash in the list cell, the NotRanked
    // text in the pair.
    EXPECT_EQ(records.Pair(Of(Orphan()), MainViewPair{.Label = "Rank"}), std::string(RatesPage::NotRanked));
    EXPECT_EQ(records.Pair(Of(PortToZone()), MainViewPair{.Label = "Service"}), "CY / SD");
    EXPECT_EQ(
        records.Pair(Of(PortToZone()), MainViewPair{.Label = "Status", .Key = "status", .Literal = "Active"}),
        "Active");
    EXPECT_EQ(records.Pair(Of(PortToZone()), MainViewPair{.Label = "Odd", .Key = "nothing"}), std::nullopt)
        << "a pair whose key is no cell shows nothing";
    // Move type and rank are taken from RateRules so this test pins the sentence around them, not
    // the rules. Dereferencing Rank relies on PortToZone having one, which the orphan does not.
    EXPECT_EQ(records.Summary(Of(PortToZone())),
              "Standard income rate \u00B7 tenant standard \u00B7 Tenant rates. " +
                  RateRules::MoveType(PortToZone().Rate) + ", rank " +
                  std::to_string(*RateRules::Rank(PortToZone().Rate)) + ". Empty back to Long Beach.");
    EXPECT_TRUE(records.Summary(Of(Orphan())).starts_with("\u2014 rate \u00B7 no tariff. "));
    EXPECT_TRUE(
        records.Summary(Of(PerMileToCity())).ends_with(". One leg \u2014 the driver is paid per leg."));
    EXPECT_EQ(records.Status(Of(Orphan())), "Active");

    // PortToZone appears twice on purpose. Tariffs are counted once each (T-STD, T-ACME, T-GONE
    // give 3), while countInKind counts rows and gives 4. An unknown name gives a dash.
    const std::vector<ViewItem> all = {Of(PortToZone()), Of(PerMileToCity()), Of(Orphan()), Of(PortToZone())};
    EXPECT_EQ(records.Derived("tariffs", all), "3");
    EXPECT_EQ(records.Derived("countInKind", all), "4");
    EXPECT_EQ(records.Derived("other", all), "\u2014");
    // The search text is trimmed and compared without regard to case, so " inland " finds the
    // label "Inland Empire" and "dray" finds the charge code DRAY.
    EXPECT_TRUE(records.Matches(Of(PortToZone()), " inland "));
    EXPECT_TRUE(records.Matches(Of(PortToZone()), "dray"));
    EXPECT_FALSE(records.Matches(Of(PortToZone()), "phoenix"));
}

TEST_F(RatesPageTest, DeletesReloadEditorsAndTariffsAreAskedFor) {
    auto page = Loaded({PortToZone(), PerMileToCity()});
    page->View()->List()->SetSelectedItem(Item(*page, 0));
    // Raising the action only opens the confirmation. The deletion itself is run below by calling
    // DeleteAsync directly, after its answer has been registered.
    page->View()->Frame()->ActionInvoked.Raise("delete");
    ASSERT_TRUE(page->OpenDialog());
    EXPECT_EQ(page->OpenDialog()->Title(), "Delete R-1?");
    relay.Transport->Value("IRateCommands", "DeleteAsync", "null");
    page->DeleteAsync(Item(*page, 0), nullptr).GetResult();
    EXPECT_EQ(CallsTo("DeleteAsync")[0].ArgsJson, R"({"id":"R-1"})");
    // Two list calls in total: the first load and the reload that follows the delete.
    EXPECT_EQ(CallsTo("ListAsync").size(), 2u);

    // The canned list answer is unchanged by the delete, so the reloaded page still has both rows
    // and index 1 is R-2.
    page->View()->List()->SetSelectedItem(Item(*page, 1));
    page->View()->Frame()->ActionInvoked.Raise("edit");
    // The edit action asks for an editor on the selected row, while the primary button asks for
    // one without a Record, which means a new rate even though a row is still selected.
    page->View()->Frame()->PrimaryInvoked.Raise();
    ASSERT_EQ(requests.size(), 2u);
    EXPECT_EQ(requests[0].Noun, "rate");
    EXPECT_EQ(requests[0].Reference, "R-2");
    EXPECT_FALSE(requests[1].Record);

    page->View()->Frame()->CommandInvoked.Raise(Vantrel::Markup::MainView::Slug("Tariffs\u2026"));
    // An unrecognised command is ignored, so the counter stays at 1 from the Tariffs command.
    page->View()->Frame()->CommandInvoked.Raise("something-else");
    EXPECT_EQ(tariffs, 1);

    // The page absorbs the failed call and shows its message in the empty state, so GetResult
    // returns without throwing.
    relay.Transport->Fault("IRateQueries", "ListAsync", Unreachable("The install did not answer in time."));
    page->RequeryAsync().GetResult();
    EXPECT_EQ(Empty(*page), "The install did not answer in time.");
    EXPECT_TRUE(PrimaryEnabled(*page)) << "an unreachable install leaves New rate open";
}

TEST_F(RatesPageTest, Golden) {
    for (const auto& [theme, name] : {std::pair(Vantrel::ThemeData::Light(), "ziverur/rates-list"),
                                      std::pair(Vantrel::ThemeData::Dark(), "ziverur/rates-list-dark")}) {
        // A new page is built for each theme, so no state carries over from the light image to the
        // dark one. The orphan is included to draw the fallback dashes.
        auto page = Loaded({PortToZone(), PerMileToCity(), Orphan()});
        page->View()->List()->SetSelectedItem(Item(*page, 0));
        auto surface = Drawn(page, 3, 1280, 820, theme);
        EXPECT_TRUE(Vantrel::Gfx::Testing::MatchesGolden(*surface, name));
    }
}

// ---- the rate editor ---------------------------------------------------------------------------------

class RateEditorTest : public EditorTest<RateEditorPage> {
protected:
    RateEditorTest() : EditorTest("IRateQueries") {}
    void SetUp() override {
        EditorTest::SetUp();
        // Form pickers work with display names while the rate stores references, so these choices
        // supply both: picking "Inland Empire" must read back as "zone-ie".
        RateChoices choices;
        choices.Tariffs = vt::ReadOnlyList<Tariff>({Standard(), Customer()});
        choices.Charges =
            vt::ReadOnlyList<ChargeCodeSummary>({{.Id = "CC-1", .Code = "DRAY", .Name = "Drayage"}});
        choices.Ports = vt::ReadOnlyList<Place>({Place{.Locode = "USLGB", .Name = "Long Beach"}});
        Terminal terminal;
        terminal.Id = "term-apm";
        terminal.Name = "APM Pier 400";
        terminal.PortLocode = "USLAX";
        choices.Terminals = vt::ReadOnlyList<Terminal>({terminal});
        Zone zone;
        zone.Id = "zone-ie";
        zone.Name = "Inland Empire";
        choices.Zones = vt::ReadOnlyList<Zone>({zone});
        Answer("ChoicesAsync", Write(choices));
        // The loaded rate is itself in this list, as it would be when editing a stored one. The
        // header status must therefore leave it out of the comparison.
        Answer("AllAsync", ListJson(std::vector<Rate>{PortToZone().Rate, PerMileToCity().Rate}));
        // Names for references used in the title and the derived texts. Cities need no entry here,
        // since a city end holds its own name.
        RateEndpointNames names;
        names.Ports = vt::ReadOnlyMap<std::string, std::string>({{"USLGB", "Long Beach"}});
        names.Zones = vt::ReadOnlyMap<std::string, std::string>({{"zone-ie", "Inland Empire"}});
        Answer("NamesAsync", Write(names));
    }
    // A nullopt rate opens the editor for a new one. The preset is a tariff id and takes effect
    // only in that case.
    std::shared_ptr<RateEditorPage> Loaded(std::optional<Rate> rate,
                                           std::optional<std::string> preset = std::nullopt) {
        return Load(Watched(RateEditorPage::Create(
            std::make_shared<RateQueriesRelayClient>(relay.Client), std::move(rate), std::move(preset),
            std::make_shared<RateCommandsRelayClient>(relay.Client), Contracts())));
    }
    // Reads the most recent SaveAsync call, so after several saves it describes the last one. The
    // flag tells a create from an update.
    std::pair<Rate, bool> Sent() {
        auto calls = CallsTo("SaveAsync");
        // ASSERT macros need a function returning void, so the check is an EXPECT followed by an
        // explicit return that keeps back() off an empty list.
        EXPECT_FALSE(calls.empty());
        if (calls.empty()) return {};
        auto args = vt::json::Parse(calls.back().ArgsJson);
        return {Read<Rate>(args.GetProperty("rate").GetRawText()), args.GetProperty("create").GetBoolean()};
    }
    void Saves(RateSaved answer) { relay.Transport->Value("IRateCommands", "SaveAsync", Write(answer)); }
    // Selects by display text, since the position of an item depends on the choices. A missing
    // item ends only this helper, not the calling test, though the failure is recorded.
    static void Pick(RateEditorPage& page, const std::string& key, const std::string& item) {
        auto box = page.Form()->Field<Vantrel::ComboBox>(key);
        const auto& items = box->Items();
        auto found = std::find(items.begin(), items.end(), item);
        ASSERT_NE(found, items.end()) << key << " " << item;
        box->SetSelectedIndex(static_cast<int32_t>(found - items.begin()));
    }
    static std::string ReadOnly(RateEditorPage& page, const char* section, const char* label) {
        auto text = page.FindReadOnly(section, label);
        // A readable placeholder makes a missing field fail as a text mismatch instead of
        // dereferencing null.
        return text ? text->Text() : "<missing>";
    }
};

TEST_F(RateEditorTest, LoadFillsTheFormAndTheDerivedTexts) {
    auto page = Loaded(PortToZone().Rate);
    EXPECT_EQ(page->Text("id"), "R-1");
    // The id of a stored rate is fixed, so its box is disabled.
    EXPECT_FALSE(page->Form()->Field<Vantrel::TextBox>("id")->IsEnabled());
    // The editor keeps two decimals where the list shows plain "150".
    EXPECT_EQ(page->Text("price.flat"), "150.00");
    EXPECT_EQ(page->Title(), "R-1 \u00B7 Long Beach \u2192 Inland Empire");
    EXPECT_EQ(page->Subline(), "What the customer pays for this move under the tariff");
    // Only the other rate is passed to the rule: R-1 must not be weighed against its own stored
    // copy.
    EXPECT_EQ(page->HeaderStatus(),
              RateRules::Status(PortToZone().Rate, std::vector<Rate>{PerMileToCity().Rate}));
    EXPECT_EQ(ReadOnly(*page, "Charge", "Rate kind"), "Standard income \u2014 the fallback");
    EXPECT_TRUE(ReadOnly(*page, "Origin", "Receipt type").starts_with("CY \u00B7 container yard"));
    EXPECT_TRUE(ReadOnly(*page, "Destination", "Delivery type").starts_with("SD \u00B7 store door"));
    EXPECT_EQ(ReadOnly(*page, "Return", "Empty goes"), "back to Long Beach \u00B7 round trip");
    // Filling the form during loading must not count as an edit.
    EXPECT_FALSE(page->Form()->Frame()->IsDirty());

    auto fresh = Loaded(std::nullopt, std::string("T-ACME"));
    EXPECT_EQ(fresh->Title(), "New rate");
    EXPECT_EQ(fresh->Read().TariffId, "T-ACME") << "a new rate from a tariff starts under it";
    EXPECT_EQ(fresh->HeaderStatus(), "Draft");
    auto kept = Loaded(PortToZone().Rate, std::string("T-ACME"));
    EXPECT_EQ(kept->Read().TariffId, "T-STD") << "an existing rate keeps its own tariff";
}

TEST_F(RateEditorTest, ACityEndKeepsItsReferenceUntilItsTypeChanges) {
    auto page = Loaded(PerMileToCity().Rate);
    auto read = page->Read();
    ASSERT_TRUE(read.Destination);
    EXPECT_EQ(read.Destination->Ref, "Phoenix");
    EXPECT_EQ(read.Destination->State, "AZ");
    // The save answer has to be registered before SaveAsync runs.
    Saves(RateSaved{.Rate = PerMileToCity().Rate});
    page->SaveAsync().GetResult();
    // Compares the whole end, so losing the state "AZ" would fail as surely as losing "Phoenix".
    EXPECT_EQ(Sent().first.Destination, PerMileToCity().Rate.Destination)
        << "the stored reference is not erased";
    EXPECT_FALSE(Sent().second);

    // Once the type changes, Read reports the zone picked for it, not the loaded city. Picking
    // City again brings the loaded reference back, so switching to and fro does not lose it.
    Pick(*page, "dest.type", "Zone");
    Pick(*page, "dest.zone", "Inland Empire");
    EXPECT_EQ(page->Read().Destination, End(RateEndpointType::Zone, "zone-ie"));
    Pick(*page, "dest.type", "City");
    EXPECT_EQ(page->Read().Destination->Ref, "Phoenix") << "back to its loaded type, the loaded city stands";
}

TEST_F(RateEditorTest, PricesReadByBasisAndABadScaleRowIsRefused) {
    auto page = Loaded(std::nullopt);
    // Grouping commas are accepted, so "1,250.50" reads as 1250.50. Text that is no number reads
    // as nullopt, which keeps it distinct from a price of zero.
    page->Form()->Field<Vantrel::TextBox>("price.flat")->SetText("1,250.50");
    EXPECT_EQ(page->Read().Price.Flat, vt::Decimal::Parse("1250.50"));
    page->Form()->Field<Vantrel::TextBox>("price.flat")->SetText("abc");
    EXPECT_EQ(page->Read().Price.Flat, std::nullopt);
    EXPECT_EQ(RateEditorPage::Number(" 2,000 "), vt::Decimal(2000));

    Pick(*page, "price.basis", "Container scale");
    auto table = page->Form()->Field<Vantrel::Markup::ScaleTable>("price.scale");
    ASSERT_TRUE(table);
    // Zero, blank, text and a negative are each refused. The 20GP row beside them is valid, so one
    // bad row is enough to stop the whole save.
    for (const char* amount : {"0", "", "abc", "-5"}) {
        table->SetValue(std::vector<Vantrel::Markup::ScaleEntry>{{"20GP", "300.00"}, {"40GP", amount}});
        page->SaveAsync().GetResult();
        EXPECT_EQ(Footer(*page), std::string(RateEditorPage::ScaleRefusal)) << amount;
    }
    // The refusal happens in the editor, before anything is sent to the relay.
    EXPECT_TRUE(CallsTo("SaveAsync").empty());

    table->SetValue(std::vector<Vantrel::Markup::ScaleEntry>{{"20GP", "300"}, {"40HC", "1,250.00"}});
    // This time the scale is valid and the call goes out, but the answer is a refusal. Its text
    // goes to the footer and the editor stays open.
    Saves(RateSaved{.Refusal = "The lane already has a standard rate."});
    page->SaveAsync().GetResult();
    // Taken from the refused save, and reused below as the stored rate in the successful answer.
    const auto [rate, create] = Sent();
    EXPECT_TRUE(create);
    EXPECT_EQ(rate.Price.Basis, PriceBasis::ContainerScale);
    ASSERT_EQ(rate.Price.ScaleList().size(), 2u);
    // "1,250.00" arrives as 1250, and the rows keep the order they had in the table.
    EXPECT_EQ(rate.Price.ScaleList()[1].Amount, vt::Decimal(1250));
    EXPECT_EQ(Footer(*page), "The lane already has a standard rate.");
    EXPECT_TRUE(closed.empty());
    Saves(RateSaved{.Rate = rate});
    page->SaveAsync().GetResult();
    // Exactly one closing across both saves, and it reports true.
    EXPECT_EQ(closed, std::vector<bool>{true});
}

TEST_F(RateEditorTest, GoldenRateEditor) {
    for (const auto& [theme, name] : {std::pair(Vantrel::ThemeData::Light(), "ziverur/rate-editor"),
                                      std::pair(Vantrel::ThemeData::Dark(), "ziverur/rate-editor-dark")}) {
        // Uses the stored rate so the image includes the filled fields and the derived texts.
        auto page = Loaded(PortToZone().Rate);
        auto surface = Drawn(page, 4, 1280, 820, theme);
        EXPECT_TRUE(Vantrel::Gfx::Testing::MatchesGolden(*surface, name));
    }
}

TEST_F(RateEditorTest, TheRatesRowShowsThePageAndItsEditorInTheModule) {
    auto useCases = Bundle();
    // Both clients are put in the bundle before the module is built from it, as app.Rates is
    // expected to exist straight after construction.
    useCases->Rates = std::make_shared<RateQueriesRelayClient>(relay.Client);
    useCases->RateCommands = std::make_shared<RateCommandsRelayClient>(relay.Client);
    Answer("ListAsync", ListJson(std::vector<RateRow>{PortToZone()}));
    auto module = std::make_shared<ZiverurHostedModule>(nullptr, useCases);
    const auto& app = module->App();
    ASSERT_TRUE(app.Rates);
    EXPECT_EQ(app.Pages.at("Rates"), app.Rates);
    // The list has to be loaded first, because the next step takes its item 0.
    app.Rates->RequeryAsync().GetResult();
    app.Rates->View()->List()->SetSelectedItem(app.Rates->View()->List()->Items()[0]);
    app.Rates->View()->Frame()->ActionInvoked.Raise("edit");
    // The cast gives null if the shell is showing some other page, so the assertion checks that
    // edit really led to the rate editor.
    auto editor = std::dynamic_pointer_cast<RateEditorPage>(app.Shell->CurrentPage());
    ASSERT_TRUE(editor);
    EXPECT_EQ(editor->Record()->Id, "R-1");
}

} // namespace
} // namespace ziverur_tests
