/*
 * These tests load an order into its editor through a relay with canned answers, change the form
 * as a user would, and check the messages shown and the calls recorded. The fixture's setup
 * describes one consistent order with its booking, container, charge and three trips, and single
 * tests replace the answers they care about before loading or saving. Later tests go outwards from
 * the page to the registry that opens editors by noun, then to the module that opens one from its
 * list, and end with image and layout checks.
 */
#include "EditorFixture.h"
#include "TempDirectory.h"

#include "Ziverur/Application/ChargedRecordQueriesRelayClient.h"
#include "Ziverur/Application/OrderCommandsRelayClient.h"
#include "Ziverur/Application/OrderQueriesRelayClient.h"
#include "Ziverur/Application/OrderTransitionsRelayClient.h"
#include "Ziverur/Application/TripQueriesRelayClient.h"
#include "Ziverur/Presentation/OrderEditorPage.h"
#include "Ziverur/Presentation/OrdersPage.h"
#include "Ziverur/Presentation/RecordEditors.h"
#include "Ziverur/Presentation/ZiverurHostedModule.h"

#include "TestSupport/GoldenImage.h"

#include "Toolkit/Core/Panel.h"
#include "Toolkit/Controls/LookupBox.h"
#include "Toolkit/Controls/StatusBadge.h"
#include "Toolkit/Core/Theme.h"
#include "Toolkit/Core/UiScene.h"
#include "Gfx/Surface.h"

#include "vt/json_reader.h"

#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <sstream>

namespace ziverur_tests {
namespace {

using namespace Vantrel::Ziverur::Application;
using Vantrel::Ziverur::Presentation::ZiverurUseCases;
using Vantrel::Ziverur::Presentation::EditorRequest;
using Vantrel::Ziverur::Presentation::NotYetRecordEditors;
using Vantrel::Ziverur::Presentation::OrderEditorPage;
using Vantrel::Ziverur::Presentation::OrderRecordEditor;
using Vantrel::Ziverur::Presentation::ZiverurRecordEditors;
using Row = OrderEditorPage::Row;

// Its ids match the answers given in the fixture's setup: booking BK-7, customer ORG-1, lane
// LAX-ONT and container line L1. It has no parties of its own, so a bill-to seen on the form has
// come from the booking.
Order AnOrder() {
    Order order;
    order.Ref = "WO-000042";
    order.BookingRef = "BK-7";
    order.CustomerOrganizationId = "ORG-1";
    order.LaneCode = "LAX-ONT";
    order.ContainerLineId = "L1";
    return order;
}

// The end names are fixed apart from the end ids, as the route cell shows the names. Without a
// driver argument the trip has no driver, and no time window is set, so the window reads as a
// dash.
TripRow ATrip(std::string ref, int32_t seq, TripStatus status, std::optional<std::string> driver = std::nullopt) {
    TripRow row;
    row.Trip.Ref = std::move(ref);
    row.Trip.OrderRef = "WO-000042";
    row.Trip.Seq = seq;
    row.Trip.Type = TripType::PullFromTerminal;
    row.Trip.From = {TripEndKind::Terminal, "T1"};
    row.Trip.To = {TripEndKind::Site, "S1"};
    row.Trip.DriverId = std::move(driver);
    row.Trip.Status = status;
    row.From = "Pier 400";
    row.To = "Acme DC";
    return row;
}

// The rate is parsed with the invariant culture, so a decimal point means the same on a machine
// with other regional settings.
Charge ACharge(std::string id, std::string code, std::string rate) {
    Charge charge;
    charge.Id = std::move(id);
    charge.ChargeCodeId = std::move(code);
    charge.Rate = vt::Decimal::Parse(rate, vt::NumberStyles::Number, vt::CultureInfo::InvariantCulture());
    charge.Provenance = "Rated by R-1";
    charge.Unit = "move";
    return charge;
}

// Holds the answers a full load needs and the helpers that build, load and read back an editor.
// Tests that loop over cases call the setup again to start from a clean relay.
class OrderEditorTest : public EditorTest<OrderEditorPage> {
protected:
    OrderEditorTest() : EditorTest("IOrderQueries") {}
    void SetUp() override {
        // The base setup runs first, and the answers below are added on top of it.
        EditorTest::SetUp();
        Booking booking;
        booking.Ref = "BK-7";
        booking.CustomerOrganizationId = "ORG-1";
        booking.LaneCode = "LAX-ONT";
        // The bill-to names contact C-9, which the party contacts answer further down also
        // carries, so the two can be joined when the parties are shown.
        booking.Parties = vt::ReadOnlyList<RecordParty>({{"billTo", "ORG-9", "C-9"}});
        Answer("BookingAsync", Write(booking));
        // The trading name differs from the full name, so a test can tell which of them the form
        // shows for the customer.
        Answer("CustomerAsync", Write(OrganizationSummary{.Id = "ORG-1", .Name = "Acme Freight Ltd", .TradingName = "Acme"}));
        Container container;
        container.Num = "MSCU1234565";
        container.Status = ContainerStatus::Available;
        container.Chassis = "CH-12";
        Answer("ContainerOfAsync", Write(container));
        Answer("ContainerLinesAsync", ListJson(std::vector<BookingContainer>{{"BK-7", 1, "40HC", "MSCU1234565", "L1"}}));
        // Null means there is no objection to raising an order on this booking; a sentence here
        // would be a refusal.
        Answer("RaiseRefusalAsync", "null");
        Answer("LaneChoicesAsync", ListJson(std::vector<Lane>{Lane{.Code = "LAX-ONT", .Name = "LA to Ontario"}}));
        Answer("OrganizationChoicesAsync",
               ListJson(std::vector<OrganizationSummary>{{.Id = "ORG-1", .Name = "Acme Freight Ltd"},
                                                         {.Id = "ORG-9", .Name = "Billing House"}}));
        Answer("ChargesAsync", ListJson(std::vector<Charge>{ACharge("CH-1", "CC-1", "250")}));
        Answer("PayeeChoicesAsync", "[]");
        // One completed trip with a driver and two pending ones without. The mix lets the tests
        // tell locked rows from editable ones and gives the driver pick more than one trip to
        // choose from.
        Answer("TripsAsync", ListJson(std::vector<TripRow>{ATrip("TR-1", 1, TripStatus::Completed, "D1"),
                                                           ATrip("TR-2", 2, TripStatus::Pending),
                                                           ATrip("TR-3", 3, TripStatus::Pending)}));
        AnswerCharged("ChargeCodeChoicesAsync",
               ListJson(std::vector<ChargeCodeSummary>{{.Id = "CC-1", .Code = "DRAY", .Name = "Drayage"}}));
        AnswerCharged("PartyContactsAsync", ListJson(std::vector<PartyContact>{{"C-9", "Pat Lee", "AP", "555-0199", "ap@example.com"}}));
        // Gives driver D1 a name. The trip carries just the id, and the driver cell is expected to
        // show "Dana Ortiz".
        relay.Transport->Value("ITripQueries", "ChoicesAsync",
                               Write(TripChoices{.Drivers = vt::ReadOnlyList<TripChoice>({{"D1", "Dana Ortiz"}})}));
        relay.Transport->Value("ITripQueries", "RaiseRefusalAsync", "null");
    }
    // Builds the page without loading it, for tests that need to set a fault or watch the load
    // itself. With no order but a booking it is a new order on that booking; with neither it is a
    // new order that cannot be saved.
    std::shared_ptr<OrderEditorPage> Editor(std::optional<Order> order, std::optional<std::string> booking = std::nullopt,
                                            bool withTrips = true) {
        auto page = OrderEditorPage::Create(
            std::make_shared<OrderQueriesRelayClient>(relay.Client), std::move(order), std::move(booking),
            withTrips ? std::make_shared<TripQueriesRelayClient>(relay.Client) : nullptr,
            std::make_shared<OrderCommandsRelayClient>(relay.Client),
            std::make_shared<OrderTransitionsRelayClient>(relay.Client), Contracts());
        // The charge code and contact queries are not an argument of Create, so they are handed
        // over here, ahead of any load that reads them.
        page->SetChargedRecords(std::make_shared<ChargedRecordQueriesRelayClient>(relay.Client));
        return Watched(page);
    }
    std::shared_ptr<OrderEditorPage> Loaded(std::optional<Order> order = AnOrder(), bool withTrips = true) {
        return Load(Editor(std::move(order), std::nullopt, withTrips));
    }
    // Reads one named argument back out of the most recent call to an operation, as its own type.
    // A missing argument is reported as a failure and then read as JSON null.
    template <class T> T Argument(const std::string& operation, const std::string& name) {
        auto calls = CallsTo(operation);
        EXPECT_FALSE(calls.empty()) << operation;
        auto args = vt::json::Parse(calls.back().ArgsJson);
        const auto* value = args.TryGetProperty(name);
        EXPECT_NE(value, nullptr) << name;
        return Read<T>(value ? value->GetRawText() : "null");
    }
};

TEST_F(OrderEditorTest, MissingPortsAreRefusedInOrder) {
    auto queries = std::make_shared<OrderQueriesRelayClient>(relay.Client);
    auto commands = std::make_shared<OrderCommandsRelayClient>(relay.Client);
    auto transitions = std::make_shared<OrderTransitionsRelayClient>(relay.Client);
    // Runs the given creation and returns the name of the parameter it refused, or an empty string
    // if nothing was thrown, which then fails the comparison.
    auto name = [](auto make) -> std::string {
        try {
            make();
        } catch (const vt::ArgumentNullException& error) {
            return error.ParamName();
        }
        return "";
    };
    // Everything is null here and transitions is the one named, so it is checked ahead of the
    // others. The trip queries are null in all three cases and are not complained about, as the
    // editor can work without them.
    EXPECT_EQ(name([&] {
                  OrderEditorPage::Create(nullptr, std::nullopt, {}, nullptr, nullptr, nullptr, Contracts());
              }),
              "transitions");
    // Just the order queries are null among the needed ports; the parameter is called service in
    // the message.
    EXPECT_EQ(name([&] {
                  OrderEditorPage::Create(nullptr, std::nullopt, {}, nullptr, commands, transitions,
                                          Contracts());
              }),
              "service");
    EXPECT_EQ(name([&] {
                  OrderEditorPage::Create(queries, std::nullopt, {}, nullptr, nullptr, transitions,
                                          Contracts());
              }),
              "commands");
}

TEST_F(OrderEditorTest, ANewOrderWithoutABookingSaysWhyItCannotBeSaved) {
    auto page = Editor(std::nullopt);
    // Nothing has to be answered for this load: without an order or a booking there is no id to
    // ask with, which the loop at the end checks by finding no calls.
    page->LoadAsync().GetResult();
    EXPECT_EQ(page->StatusText(), "Available");
    EXPECT_EQ(page->Form()->ValueOf("wo"), OrderEditorPage::NewReference);
    // The footer gives the reason and the save button is off, so the user is told why before
    // filling in a form that could not be saved.
    EXPECT_EQ(Footer(*page), OrderEditorPage::NoBooking);
    EXPECT_FALSE(page->Form()->Frame()->SaveEnabled());
    for (const char* operation : {"BookingAsync", "CustomerAsync", "ContainerLinesAsync", "ContainerOfAsync"})
        EXPECT_TRUE(CallsTo(operation).empty()) << operation;
}

TEST_F(OrderEditorTest, LoadingFillsTheFormTripsChargesAndParties) {
    auto page = Loaded();
    EXPECT_EQ(page->Form()->ValueOf("wo"), "WO-000042");
    // The customer field holds the trading name "Acme", not the id and not "Acme Freight Ltd".
    // What is saved is still the id, as the read further down shows.
    EXPECT_EQ(page->Form()->ValueOf("customerId"), "Acme");
    EXPECT_EQ(page->Form()->ValueOf("chassisUnitId"), "CH-12");
    EXPECT_EQ(page->StatusText(), "Available");
    // Filling the fields while loading must not count as an edit, or leaving an untouched order
    // would look like losing changes.
    EXPECT_FALSE(page->Form()->Frame()->IsDirty());
    ASSERT_EQ(page->TripsTab()->Values().size(), 3u);
    const auto& first = page->TripsTab()->Values()[0];
    EXPECT_EQ(page->TripCell(first, "route"), "Pier 400 \u2192 Acme DC");
    EXPECT_EQ(page->TripCell(first, "driverId"), "Dana Ortiz");
    EXPECT_EQ(page->TripCell(first, "window"), "\u2014");
    // The lock depends on the trip's status: the first trip is completed and locked, the second is
    // pending and stays open to edits.
    EXPECT_TRUE(page->TripsTab()->Locked(first).has_value()) << "a completed trip is read-only";
    EXPECT_FALSE(page->TripsTab()->Locked(page->TripsTab()->Values()[1]).has_value());
    ASSERT_EQ(page->Charges()->Lines().size(), 1u);
    EXPECT_EQ(page->Charges()->Lines()[0].ChargeCodeId, "CC-1");
    // The booking's bill-to stands on the parties tab, and is not written back onto the order.
    auto parties = page->Read().Parties;
    EXPECT_TRUE(std::none_of(parties.begin(), parties.end(), [](const auto& p) { return p.Role == "billTo"; }));
    // A bill-to of the order's own is stored.
    auto picks = page->Form()->Parties("Parties")->Values();
    // The picks are a copy of the tab's values, so the change has no effect until they are shown
    // again in the next step.
    picks["billTo"] = {std::string("ORG-1"), std::nullopt};
    page->Form()->Parties("Parties")->Show(picks);
    parties = page->Read().Parties;
    EXPECT_TRUE(std::any_of(parties.begin(), parties.end(),
                            [](const auto& p) { return p.Role == "billTo" && p.OrganizationId == "ORG-1"; }));
    EXPECT_EQ(page->Read().CustomerOrganizationId, "ORG-1");
    EXPECT_EQ(page->Read().LaneCode, "LAX-ONT");
}

TEST_F(OrderEditorTest, AFailedLoadSaysSoAndNeverSavesOverTheOrder) {
    // Charges are read late in the load: a failure there leaves a form with no charges, which a save
    // would write over the stored order's.
    relay.Transport->Fault("IOrderQueries", "ChargesAsync", Unreachable("The install did not answer."));
    auto page = Editor(AnOrder());
    // The failure is both shown and passed on: the page writes its footer and lets the error
    // through, so whoever awaits the load hears of it too.
    EXPECT_ANY_THROW(page->LoadAsync().GetResult()) << "the tracker still hears of the failure";
    EXPECT_EQ(Footer(*page), "The order could not be loaded: The install did not answer.");
    EXPECT_FALSE(page->Form()->Frame()->SaveEnabled());
    // Marks the form as changed and refreshes the button. Otherwise save might be off just because
    // nothing was edited, and the check would say nothing about the failed load.
    page->Form()->Frame()->ShowDirty(true);
    page->Form()->RefreshSave();
    // Called directly, since the button is not the only way in: the save itself has to refuse
    // after a failed load.
    page->SaveAsync().GetResult();
    EXPECT_TRUE(CallsTo("SaveAsync").empty());
    EXPECT_FALSE(page->Form()->Frame()->SaveEnabled());
}

TEST_F(OrderEditorTest, AFormWithoutAReadOnlyFieldTheEditorWritesFailsItsLoadNamingIt) {
    vt::testing::TempDirectory folder;
    // Works on a copy of the contract files, so that a field can be taken out without touching the
    // ones the other tests read.
    std::filesystem::copy(ZIVERUR_CARRIED_DIR, folder.Path(), std::filesystem::copy_options::recursive);
    const auto file = folder / "contracts" / "ziverur" / "orders.form.json";
    std::stringstream text;
    text << std::ifstream(file).rdbuf();
    // The comma before the field goes with it, which keeps the rest valid JSON. The pattern ends
    // at the first closing brace, so it suits a field written without nested objects.
    const std::string without =
        std::regex_replace(text.str(), std::regex(R"(,\s*\{"key": "chassisUnitId"[^}]*\})"), "");
    // Guards the test itself: if the pattern stopped matching, the form would still hold the field
    // and the load would succeed for the wrong reason.
    ASSERT_NE(without, text.str());
    // The stream is a temporary and closes at the end of this statement, so the text is on disk
    // before the contracts are read from the folder below.
    std::ofstream(file, std::ios::trunc) << without;
    const auto contracts = Vantrel::Ziverur::Presentation::ZiverurContracts::Over(
        Vantrel::Testing::TestControls(), folder.Path().string());

    // Built by hand because the fixture's helper passes the shared contracts, and this page needs
    // the altered ones.
    auto page = Watched(
        OrderEditorPage::Create(std::make_shared<OrderQueriesRelayClient>(relay.Client), AnOrder(),
                                std::nullopt, std::make_shared<TripQueriesRelayClient>(relay.Client),
                                std::make_shared<OrderCommandsRelayClient>(relay.Client),
                                std::make_shared<OrderTransitionsRelayClient>(relay.Client), *contracts));
    page->SetChargedRecords(std::make_shared<ChargedRecordQueriesRelayClient>(relay.Client));
    EXPECT_ANY_THROW(page->LoadAsync().GetResult());
    // The message names the file and the key, so a contract that no longer fits the code can be
    // put right from the footer alone.
    EXPECT_EQ(Footer(*page),
              "The order could not be loaded: orders.form.json has no read-only field 'chassisUnitId'.");
    EXPECT_FALSE(page->Form()->Frame()->SaveEnabled());
}

TEST_F(OrderEditorTest, AccountingMissingForChargeCodesOnlyStopsAddingCharges) {
    // Unlike the charges themselves, the list of charge codes is something the order can do
    // without. The load therefore goes on, and the reason shows up where a charge would be added.
    relay.Transport->Fault("IChargedRecordQueries", "ChargeCodeChoicesAsync", AccountingRefusal());
    auto page = Loaded();
    EXPECT_EQ(page->Charges()->Tab()->AddRefusal(), OrderEditorPage::NoChargeCodes);
    EXPECT_EQ(page->TripsTab()->Values().size(), 3u);
}

TEST_F(OrderEditorTest, SavingSendsOnlyTheTripsThatChanged) {
    auto page = Loaded();
    auto rows = page->TripsTab()->Values();
    // The rows are TR-1, TR-2 and TR-3, so index 2 is TR-3. After the removal TR-2 is still at
    // index 1, which the next step relies on. TR-1 is left alone and must turn up in none of the
    // three lists of the save.
    rows.erase(rows.begin() + 2);                 // TR-3 removed
    rows[1]["driverId"] = std::string("D1");      // TR-2 edited
    rows.push_back(Row{{"seq", "4"}, {"type", "Empty return"}, {"window.start", "08:00"}}); // raised
    page->TripsTab()->Show(rows);
    // Set after the load on purpose. The save is still expected to carry one charge, which shows
    // that it takes the lines from the form and not from a fresh read.
    Answer("ChargesAsync", "[]");
    relay.Transport->Value("IOrderCommands", "SaveAsync", Write(OrderSaved{.Order = AnOrder()}));
    page->SaveAsync().GetResult();
    // The three changes are told apart by comparing the shown rows with the loaded ones: a loaded
    // trip no longer shown is removed, one with another value is edited, and a row that was not
    // loaded is raised.
    auto save = Argument<OrderSave>("SaveAsync", "save");
    ASSERT_EQ(save.RemovedTrips.size(), 1u);
    EXPECT_EQ(save.RemovedTrips[0], "TR-3");
    ASSERT_EQ(save.EditedTrips.size(), 1u);
    EXPECT_EQ(save.EditedTrips[0].Ref, "TR-2");
    EXPECT_EQ(save.EditedTrips[0].Draft.DriverId, "D1");
    ASSERT_EQ(save.RaisedTrips.size(), 1u);
    EXPECT_EQ(save.RaisedTrips[0].Type, TripType::EmptyReturn);
    EXPECT_EQ(save.RaisedTrips[0].Start, vt::TimeOnly(8, 0));
    EXPECT_EQ(save.Charges.size(), 1u);
    // The editor asks to be closed once, with true standing for something having changed.
    EXPECT_EQ(closed, std::vector<bool>{true});
}

// A trip is added with its kind and both its ends, never as "— → —"; one added can be removed again
// until it is done.
TEST_F(OrderEditorTest, AnAddedTripNeedsItsKindAndEndsAndCanBeRemoved) {
    auto page = Loaded();
    auto tab = page->TripsTab();
    const auto before = tab->Values().size();
    // Opens the dialog for a new trip with nothing chosen, so its first rule is broken from the
    // start. Committing then adds no row, which the unchanged count proves.
    tab->PressAdd();
    ASSERT_TRUE(tab->DialogForm());
    EXPECT_EQ(tab->DialogRule(), std::optional<std::string>("Trip is required."));
    tab->CommitDialog();
    EXPECT_EQ(tab->Values().size(), before);
    tab->CloseDialog();

    auto rows = tab->Values();
    // The ends are written as a kind and an id joined by a colon, such as terminal:T1. The row
    // goes straight into the table, past the dialog, to test removal by itself.
    rows.push_back(Row{{"seq", "4"}, {"type", "Empty return"}, {"from", "terminal:T1"}, {"to", "yard:Y1"}});
    tab->Show(rows);
    EXPECT_TRUE(tab->Allows(tab->RemoveAction(), static_cast<int32_t>(rows.size() - 1)));
}

TEST_F(OrderEditorTest, WithoutATripStoreTripsAreReadOnlyAndNoTripChangesAreSent) {
    auto page = Loaded(AnOrder(), false);
    EXPECT_EQ(page->TripsTab()->AddRefusal(), OrderEditorPage::NoTripStore);
    // Asks for the save that would be sent, without sending it. With no trip store the lists stay
    // empty, so a save cannot alter trips the page was unable to read.
    auto save = page->Save(page->Read(), {});
    EXPECT_TRUE(save.RemovedTrips.empty() && save.RaisedTrips.empty() && save.EditedTrips.empty());
}

TEST_F(OrderEditorTest, ANewOrderIsRaisedAloneEvenWithChargeLines) {
    auto page = Editor(std::nullopt, std::string("BK-7"));
    page->LoadAsync().GetResult();
    EXPECT_EQ(Footer(*page), "") << "the install raises no objection to this booking";
    // A filled charge line would be part of a save for an existing order. For a new one the order
    // alone goes out, through RaiseAsync, and no save follows it.
    page->Charges()->Tab()->Show({Row{{"chargeCode", "DRAY"}, {"qty", "1"}, {"rate", "100"}, {"direction", "income"}}});
    relay.Transport->Value("IOrderCommands", "RaiseAsync", Write(OrderSaved{.Order = AnOrder()}));
    page->SaveAsync().GetResult();
    EXPECT_EQ(CallsTo("RaiseAsync").size(), 1u);
    EXPECT_TRUE(CallsTo("SaveAsync").empty());
    EXPECT_EQ(Argument<Order>("RaiseAsync", "draft").BookingRef, "BK-7");
}

TEST_F(OrderEditorTest, RefusalsStayInTheFooterAndKeepTheFormOpen) {
    // Each case says what is typed, what comes back, what the footer then reads and how many saves
    // were sent. A count of 0 means the page's own rule stopped it before the relay.
    struct Case {
        std::string name;
        std::vector<Row> charges;
        std::optional<std::string> installRefusal;
        std::string footer;
        size_t sent;
    };
    // The first case breaks the charge rule twice, with a quantity of 0 and a rate that is not a
    // number. In the last one the answer has neither an order nor a sentence, which still counts
    // as refused: the footer is empty, but the form stays open and changed.
    const std::vector<Case> cases = {
        {"client rule", {Row{{"chargeCode", "DRAY"}, {"qty", "0"}, {"rate", "x"}}}, std::nullopt,
         "Each charge needs a code, a quantity above zero, and a rate of zero or more.", 0},
        {"install refusal", {}, std::string("The order changed since you opened it."),
         "The order changed since you opened it.", 1},
        {"install refusal without a sentence", {}, std::nullopt, "", 1},
    };
    for (const auto& c : cases) {
        // A new relay drops the calls recorded so far, so the count per case starts at 0. Its
        // answers are gone as well, which is why the setup runs again before the page is loaded.
        relay = RecordingRelay();
        SetUp();
        closed.clear();
        auto page = Loaded();
        page->Charges()->Tab()->Show(c.charges);
        // The form is marked as changed so that raising the save signal has something to save, and
        // so that the check further down can see whether a refusal wrongly cleared the mark.
        page->Form()->Frame()->ShowDirty(true);
        relay.Transport->Value("IOrderCommands", "SaveAsync", Write(OrderSaved{.Refusal = c.installRefusal}));
        page->Form()->Frame()->SaveRequested.Raise();
        ASSERT_FALSE(work.empty());
        // The save runs as a task handed to the fixture. The list of tasks is not emptied between
        // cases, so the last one is the save just asked for.
        work.back().GetResult();
        EXPECT_EQ(Footer(*page), c.footer) << c.name;
        EXPECT_EQ(CallsTo("SaveAsync").size(), c.sent) << c.name;
        EXPECT_TRUE(closed.empty()) << c.name;
        EXPECT_TRUE(page->Form()->Frame()->IsDirty()) << c.name;
        EXPECT_TRUE(page->Form()->Frame()->SavedNote().empty()) << c.name << ": a refused save is never 'Saved'";
    }
}

// One container is never put on both slots (by its line or by its number), and a container the install
// says another order still carries is refused at the slot that picked it, not only in the footer.
TEST_F(OrderEditorTest, AContainerTwiceOrOnAnotherOrderIsRefusedAtItsSlot) {
    // The sentence names the container's number and not its line, so it reads the same when two
    // different lines carry that number.
    const std::string twice = "Container MSCU1234565 is this order's first container already; pick another "
                              "second one or leave it empty.";
    const std::string elsewhere = "Container CMAU1063352 is on order O-50010, which is still under way; an "
                                  "order takes a container no other order carries.";
    struct Case {
        std::string name;
        std::string first, second;
        std::optional<std::string> installRefusal;
        std::string field, sentence;
        size_t sent;
    };
    // The first two cases are settled on the page and send nothing; the second needs the number,
    // as L1 and L2 differ as lines but both hold MSCU1234565. In the last two the page sees no
    // clash, sends the save, and must work out from the refusal which slot picked the container it
    // names.
    const std::vector<Case> cases = {
        {"the same line twice", "L1", "L1", std::nullopt, "containerLine2Id", twice, 0},
        {"two lines of one number", "L1", "L2", std::nullopt, "containerLine2Id", twice, 0},
        {"on another order", "L3", "", elsewhere, "containerLine1Id", elsewhere, 1},
        {"second on another order", "L1", "L3", elsewhere, "containerLine2Id", elsewhere, 1},
    };
    for (const auto& c : cases) {
        relay = RecordingRelay();
        SetUp();
        // Replaces the single line from the setup with three: L1 and L2 share one number, and L3
        // is the container that is said to be on another order.
        Answer("ContainerLinesAsync", ListJson(std::vector<BookingContainer>{{"BK-7", 1, "40HC", "MSCU1234565", "L1"},
                                                                           {"BK-7", 2, "40HC", "MSCU1234565", "L2"},
                                                                           {"BK-7", 3, "20GP", "CMAU1063352", "L3"}}));
        closed.clear();
        auto page = Loaded();
        page->Form()->Field<Vantrel::LookupBox>("containerLine1Id")->SetSelectedId(c.first);
        page->Form()->Field<Vantrel::LookupBox>("containerLine2Id")->SetSelectedId(c.second);
        relay.Transport->Value("IOrderCommands", "SaveAsync", Write(OrderSaved{.Refusal = c.installRefusal}));
        page->Form()->Frame()->SaveRequested.Raise();
        ASSERT_FALSE(work.empty());
        work.back().GetResult();
        EXPECT_EQ(CallsTo("SaveAsync").size(), c.sent) << c.name;
        // Exactly one slot may be marked. With L1 first and L3 second, for example, the refusal
        // names L3's number, so the mark belongs on the second slot and the first stays clear.
        const auto& refused = page->Form()->Refused();
        ASSERT_EQ(refused.size(), 1u) << c.name;
        EXPECT_EQ(refused.begin()->first, c.field) << c.name;
        EXPECT_EQ(refused.begin()->second, c.sentence) << c.name;
        EXPECT_EQ(Footer(*page), c.sentence) << c.name;
        EXPECT_TRUE(closed.empty()) << c.name;
    }
}

TEST_F(OrderEditorTest, AStatusMoveChangesTheBadgeAndIsReportedOnLeaving) {
    auto page = Loaded();
    // A refused move leaves the status and the changed mark as they were and puts the sentence in
    // the footer. The later successful move has to clear that sentence again.
    relay.Transport->Value("IOrderTransitions", "TransitionAsync",
                           Write(ContainerSaved{.Refusal = std::string("Book an appointment first.")}));
    page->MoveAsync("Appt set").GetResult();
    EXPECT_EQ(Footer(*page), "Book an appointment first.");
    EXPECT_EQ(page->StatusText(), "Available");
    EXPECT_FALSE(page->Changed());

    // The answer to a move is the container in its new state, and the page takes its status text
    // and badge from there.
    Container moved;
    moved.Status = ContainerStatus::ApptSet;
    moved.PriorStatus = ContainerStatus::Available;
    relay.Transport->Value("IOrderTransitions", "TransitionAsync", Write(ContainerSaved{.Container = moved}));
    page->MoveAsync(Order::Label(ContainerStatus::ApptSet)).GetResult();
    EXPECT_TRUE(page->Changed());
    EXPECT_EQ(page->StatusText(), Order::Label(ContainerStatus::ApptSet));
    ASSERT_TRUE(page->Form()->Badge());
    EXPECT_EQ(page->Form()->Badge()->Current()->Label(), Order::Label(ContainerStatus::ApptSet));
    EXPECT_EQ(Footer(*page), "");
    // The move was stored at once, without a save. Cancelling therefore still reports true, so
    // that whoever opened the editor knows its list may be out of date.
    page->Form()->Frame()->CancelRequested.Raise();
    EXPECT_EQ(closed, std::vector<bool>{true});
}

TEST_F(OrderEditorTest, LeavingUntouchedReportsNoChangeAndUnknownMovesDoNothing) {
    auto page = Loaded();
    // A text that is no status label is dropped before any call is made, and it leaves the order
    // unchanged, so going back reports false.
    page->MoveAsync("Not a status").GetResult();
    EXPECT_TRUE(CallsTo("TransitionAsync").empty());
    page->Form()->Frame()->BackRequested.Raise();
    EXPECT_EQ(closed, std::vector<bool>{false});
}

TEST_F(OrderEditorTest, PickDriverNeedsATripThatIsNotCompleted) {
    auto page = Loaded();
    std::vector<std::string> asked;
    page->PickDriverRequested.Add([&](const std::string& trip) { asked.push_back(trip); });
    // The index -1 stands for no row being chosen. TR-1 is completed, so the first trip still
    // open, TR-2, is taken. The page is not shown in a scene here and asks straight away; the next
    // test shows it and gets a dialog.
    page->TripsTab()->ActRequested.Raise("Pick driver", -1);
    EXPECT_EQ(asked, std::vector<std::string>{"TR-2"});

    // With the completed trip alone there is nobody to send, so the footer says so. The list of
    // asked trips is shared by both pages and must still hold just the one from before.
    Answer("TripsAsync", ListJson(std::vector<TripRow>{ATrip("TR-1", 1, TripStatus::Completed, "D1")}));
    auto done = Loaded();
    done->PickDriverRequested.Add([&](const std::string& trip) { asked.push_back(trip); });
    done->TripsTab()->ActRequested.Raise("Pick driver", -1);
    EXPECT_EQ(Footer(*done), OrderEditorPage::NoDriverToPick);
    EXPECT_EQ(asked.size(), 1u);
}

// In an order with two pending trips the user picked trip 3 and "Pick driver" took trip 2 to the board.
// Now the user says which trip: the current one is picked at first, and the one picked is the one asked.
TEST_F(OrderEditorTest, PickDriverAsksWhichPendingTripAndHandsOnThatOne) {
    auto page = Loaded();
    // The page has to be in a scene for the dialog to open, and the result is kept because further
    // frames are drawn through it.
    auto shown = Show(page, 2);
    std::vector<std::string> asked;
    page->PickDriverRequested.Add([&](const std::string& trip) { asked.push_back(trip); });

    page->TripsTab()->ActRequested.Raise("Pick driver", -1);
    ASSERT_TRUE(page->TripPick());
    EXPECT_EQ(page->TripPick()->Title(), OrderEditorPage::TripPickTitle);
    ASSERT_EQ(page->TripPickList()->Items().size(), 2u) << "the completed trip is not offered";
    EXPECT_EQ(page->TripPickList()->SelectedIndex(), 0) << "the current trip first";
    EXPECT_TRUE(asked.empty()) << "nothing is asked before the user picks";
    shown.Render(2);
    // Two rows are offered, so the content must be at least two rows high; a dialog that was laid
    // out too small would hide its choices while the list still held them.
    EXPECT_GE(page->TripPick()->Content()->Bounds().Height(), 2 * page->TripPickList()->ItemHeight())
        << "the dialog shows its trips";
    // Index 1 is TR-3, as the offered trips are TR-2 and TR-3 in order. The last button confirms
    // and the first one cancels.
    page->TripPickList()->SetSelectedIndex(1);
    page->TripPick()->Buttons().back()->Clicked.Raise();
    EXPECT_EQ(asked, std::vector<std::string>{"TR-3"});
    // Falling back to an empty row keeps the test from throwing if the trip is not found; the
    // sequence then differs from 3 and the check fails normally.
    EXPECT_EQ(page->LoadedTrip("TR-3").value_or(TripRow{}).Trip.Seq, 3);
    shown.Render(1);
    EXPECT_FALSE(page->TripPick()) << "the dialog closed";

    // Cancel asks for nothing.
    page->TripsTab()->ActRequested.Raise("Pick driver", -1);
    ASSERT_TRUE(page->TripPick());
    page->TripPick()->Buttons().front()->Clicked.Raise();
    EXPECT_EQ(asked.size(), 1u);
    // The parts are the sequence, the kind, the window, the driver and the route. This trip has no
    // window and no driver, so a dash and the words "no driver" take their places.
    EXPECT_EQ(OrderEditorPage::TripPickLine(ATrip("TR-3", 3, TripStatus::Pending)),
              "Trip 3 \u00B7 Pull from terminal \u00B7 \u2014 \u00B7 no driver \u00B7 Pier 400 \u2192 Acme DC");
}

TEST_F(OrderEditorTest, TextHelpersReadExactly) {
    // A time may have spaces around it but needs a colon, so "7.30" gives nothing rather than a
    // guess. Trip kinds are matched with their exact case, which is why "empty return" is not
    // found.
    EXPECT_EQ(OrderEditorPage::Time(std::string(" 07:30 ")), vt::TimeOnly(7, 30));
    EXPECT_FALSE(OrderEditorPage::Time(std::string("7.30")));
    EXPECT_FALSE(OrderEditorPage::Time(std::nullopt));
    EXPECT_EQ(OrderEditorPage::TypeOf("Empty return"), TripType::EmptyReturn);
    EXPECT_FALSE(OrderEditorPage::TypeOf("empty return"));
    EXPECT_EQ(OrderEditorPage::ToneOf("Held"), Vantrel::StatusTone::Fail);
    EXPECT_EQ(OrderEditorPage::ToneOf("Returned"), Vantrel::StatusTone::Pass);
    EXPECT_EQ(OrderEditorPage::ToneOf("On vessel"), Vantrel::StatusTone::New);
    EXPECT_EQ(OrderEditorPage::ToneOf("Available"), Vantrel::StatusTone::Warn);
}

TEST_F(OrderEditorTest, TheRecordEditorsOpenTheOrderEditorAndStandInForTheRest) {
    std::vector<vt::Task<>> tracked;
    // The registry gets its ports as one bundle, where ports left out stay null, and a callback
    // that receives the tasks it starts.
    ZiverurRecordEditors editors({.Orders = std::make_shared<OrderQueriesRelayClient>(relay.Client),
                                  .Trips = std::make_shared<TripQueriesRelayClient>(relay.Client),
                                  .OrderCommands = std::make_shared<OrderCommandsRelayClient>(relay.Client),
                                  .OrderTransitions = std::make_shared<OrderTransitionsRelayClient>(relay.Client)},
                                 ContractSource(), nullptr,
                                 [&](vt::Task<> task) { tracked.push_back(std::move(task)); });
    OrderRow row;
    row.Order = AnOrder();
    // The request carries the row, its reference and the tab to begin on. The page must be usable
    // before its load is finished, as Open returns at once and the load is left to the tracker.
    auto order = editors.Open(EditorRequest{"order", Vantrel::MakeViewItem(row), "WO-000042", std::string("Trips")});
    auto typed = std::dynamic_pointer_cast<OrderRecordEditor>(order);
    ASSERT_TRUE(typed);
    ASSERT_EQ(tracked.size(), 1u) << "the load goes to the tracker";
    tracked[0].GetResult();
    EXPECT_EQ(typed->Page()->Form()->ValueOf("wo"), "WO-000042");
    EXPECT_EQ(typed->Page()->Form()->CurrentTab(), "Trips");
    auto booking = editors.Open(EditorRequest{"booking", nullptr, "BK-7", std::nullopt});
    EXPECT_FALSE(std::dynamic_pointer_cast<OrderRecordEditor>(booking));
    EXPECT_TRUE(booking->Element());
}

// The registry opens a noun through the editor registered last under it, and only once every port it
// names is composed; a noun nobody registered, or a missing port, opens the fallback.
TEST_F(OrderEditorTest, TheRecordEditorsOpenARegisteredEditorOnlyWithEveryPortItNeeds) {
    class CountingFallback final : public Vantrel::Markup::IRecordEditors {
    public:
        std::vector<std::string> Nouns;
        std::shared_ptr<Vantrel::Markup::IRecordEditor> Open(const EditorRequest& request) override {
            Nouns.push_back(request.Noun);
            return NotYetRecordEditors().Open(request);
        }
    };
    auto fallback = std::make_shared<CountingFallback>();
    std::vector<vt::Task<>> tracked;
    ZiverurRecordEditors editors({}, ContractSource(), nullptr,
                                 [&](vt::Task<> task) { tracked.push_back(std::move(task)); }, fallback);
    std::vector<std::string> opened;
    using Needs = Vantrel::Ziverur::Presentation::EditorPorts<&ZiverurUseCases::Orders, &ZiverurUseCases::Trips>;
    // Registering for "order" replaces the registry's own opener for that noun, while "trip sheet"
    // is a noun it gets from here.
    for (const char* noun : {"order", "trip sheet"})
        editors.Register<Needs>(noun, [&opened](ZiverurRecordEditors&, const EditorRequest& request) {
            opened.push_back(request.Noun);
            return NotYetRecordEditors().Open(request);
        });

    // One of the two needed ports is there, so the first "trip sheet" goes to the fallback. Adding
    // the other afterwards makes the next one open, which shows that the ports are looked at on
    // each opening and not when registering.
    editors.Ports.Orders = std::make_shared<OrderQueriesRelayClient>(relay.Client);
    editors.Open(EditorRequest{"trip sheet", nullptr, "", std::nullopt});
    editors.Ports.Trips = std::make_shared<TripQueriesRelayClient>(relay.Client);
    editors.Open(EditorRequest{"trip sheet", nullptr, "", std::nullopt});
    editors.Open(EditorRequest{"order", nullptr, "", std::nullopt});
    editors.Open(EditorRequest{"invoice", nullptr, "", std::nullopt});
    EXPECT_EQ(opened, (std::vector<std::string>{"trip sheet", "order"}))
        << "the order editor registered in the registry's place of its own";
    // Of the four requests the first and the last fall through: one for the missing port, the
    // other because nobody registered "invoice".
    EXPECT_EQ(fallback->Nouns, (std::vector<std::string>{"trip sheet", "invoice"}));
    EXPECT_TRUE(tracked.empty()) << "a registered opener starts only what it asks for";
}

TEST_F(OrderEditorTest, TheModuleOpensTheOrderEditorFromItsListAndReloadsAfterASave) {
    OrderRow row;
    row.Order = AnOrder();
    // The list answer is an array, made here from the single row.
    relay.Transport->Value("IOrderQueries", "ListAsync", "[" + Write(row) + "]");
    auto useCases = Bundle();
    useCases->Orders = std::make_shared<OrderQueriesRelayClient>(relay.Client);
    useCases->OrderCommands = std::make_shared<OrderCommandsRelayClient>(relay.Client);
    useCases->OrderTransitions = std::make_shared<OrderTransitionsRelayClient>(relay.Client);
    useCases->Trips = std::make_shared<TripQueriesRelayClient>(relay.Client);
    Vantrel::Ziverur::Presentation::ZiverurHostedModule module(nullptr, useCases);
    module.LoadAsync().GetResult();
    const auto& app = module.App();
    app.Shell->SelectDestination("Orders");
    // The count is taken after the destination is chosen, so loading the list for the first time
    // is not mistaken for the reload after the save.
    const size_t listed = CallsTo("ListAsync").size(); // showing the list again reloads it
    app.Orders->View()->List()->SetSelectedItem(app.Orders->View()->List()->Items()[0]);
    app.Orders->View()->Frame()->ActionInvoked.Raise("edit");
    // Opening the editor replaces the current page, so the shell's page is the editor itself and
    // its type shows which one was opened.
    auto editor = std::dynamic_pointer_cast<OrderEditorPage>(app.Shell->CurrentPage());
    ASSERT_TRUE(editor);
    EXPECT_EQ(editor->Form()->ValueOf("wo"), "WO-000042") << "the load went to the module's pending work";
    relay.Transport->Value("IOrderCommands", "SaveAsync", Write(OrderSaved{.Order = AnOrder()}));
    editor->SaveAsync().GetResult();
    EXPECT_EQ(app.Shell->CurrentPage(), app.Orders);
    // Saving closes the editor, brings the list back and reads it once more; a second extra call
    // would mean it was reloaded twice.
    EXPECT_EQ(CallsTo("ListAsync").size(), listed + 1);
}

TEST_F(OrderEditorTest, GoldenOrderEditor) {
    auto page = Loaded();
    auto scene = std::make_shared<Vantrel::UiScene>();
    auto root = std::make_shared<Vantrel::Panel>();
    root->SetBounds(Vantrel::Gfx::Rect::FromXYWH(0, 0, 1280, 820));
    page->SetBounds(Vantrel::Gfx::Rect::FromXYWH(0, 0, 1280, 820));
    root->Children().Add(page);
    scene->SetRoot(root);
    auto surface = Vantrel::Gfx::Surface::MakeRaster(1280, 820, 1);
    // A few frames are drawn so that the picture is compared after layout has settled.
    for (int i = 0; i < 4; ++i)
        scene->Render(surface->GetCanvas(), 1.0f / 60);
    EXPECT_TRUE(Vantrel::Gfx::Testing::MatchesGolden(*surface, "ziverur/order-editor"));
}

// On the editor's width of a 1024 px window the Trips table is wider than its card: every column keeps
// its least width and the table scrolls sideways inside the card, which stays inside the editor. A long
// route ends in an ellipsis inside its cell instead of running over Window, and scrolled to its end the
// table shows the Status and the row acts inside the card.
TEST_F(OrderEditorTest, TheTripsTableScrollsInANarrowEditorInBothThemes) {
    // Both the ids and the names are changed: the ends are no longer those of the first trip, and
    // the names are long enough to overrun the route column at this width.
    auto longTrip = ATrip("TR-2", 2, TripStatus::Pending);
    longTrip.Trip.From = {TripEndKind::Terminal, "T9"};
    longTrip.Trip.To = {TripEndKind::Site, "S9"};
    longTrip.From = "Long Beach Container Terminal, Pier E berth 8";
    longTrip.To = "Acme Distribution Centre, 4400 Etiwanda Avenue, Ontario";
    Answer("TripsAsync",
           ListJson(std::vector<TripRow>{ATrip("TR-1", 1, TripStatus::Completed, "D1"), longTrip}));
    // A fresh page is loaded for each theme, so the scroll position left by the first pass does
    // not carry over into the second.
    for (const bool dark : {false, true}) {
        auto page = Loaded();
        auto& tabs = *page->Form()->Frame()->Tabs();
        // The tab is found by its header because a table on a hidden tab has no size; the width
        // check further down would catch a tab that was not found.
        for (size_t i = 0; i < tabs.Tabs().size(); ++i)
            if (tabs.Tabs()[i]->Header == "Trips") tabs.SetSelectedIndex(static_cast<int32_t>(i));
        auto shown = Show(page, 4, 760, 700, dark ? Vantrel::ThemeData::Dark() : Vantrel::ThemeData::Light());

        const auto& tab = *page->TripsTab();
        auto& table = *tab.Table();
        auto& scroller = *tab.Frame()->Scroller();
        ASSERT_GT(table.Bounds().Width(), 0) << "the Trips tab is not shown";
        // The page is 760 wide. The half pixel allows for rounding in the layout, as it does in
        // the column widths below.
        EXPECT_LE(tab.Frame()->Bounds().Right, 760.5f);
        EXPECT_GT(scroller.MaxHorizontalOffset(), 0);
        const auto sizes = table.ResolvedColumnSizes();
        for (size_t i = 0; i < sizes.size(); ++i)
            EXPECT_GE(sizes[i] + 0.5f, table.Columns()[i].Min) << "column " << i << " gives up its least width";
        const int32_t columns = static_cast<int32_t>(table.Columns().size());
        // Gathers the cells of the long trip, which stands in grid row 2, by column. It is called
        // again after scrolling because the bounds are copies and would still hold the old
        // positions.
        const auto longLine = [&] {
            std::map<int32_t, Vantrel::Gfx::Rect> cells;
            for (const auto& child : table.Children().Items())
                if (child->GridRow() == 2) cells[child->GridColumn()] = child->Bounds();
            return cells;
        };
        auto cells = longLine();
        ASSERT_EQ(static_cast<int32_t>(cells.size()), columns)
            << "the long trip shows every column and its acts";
        // Column 2 is the route and column 3 the window. The route may touch the next cell but not
        // reach past its left edge, however long its text is.
        EXPECT_LE(cells[2].Right, cells[3].Left) << "the route reaches into the Window column";
        EXPECT_TRUE(Vantrel::Gfx::Testing::MatchesGolden(
            *shown.Surface, dark ? "ziverur/order-editor-trips-narrow-dark" : "ziverur/order-editor-trips-narrow"));

        // The picture is compared before this step, at the start of the table. The offset then
        // needs frames drawn before the cells' bounds follow it.
        scroller.SetHorizontalOffset(scroller.MaxHorizontalOffset());
        shown.Render(2);
        cells = longLine();
        // The last two columns are the status and the row's acts. Both must lie wholly between the
        // scroller's edges, or the end of the table could not be reached.
        for (const int32_t column : {columns - 2, columns - 1}) {
            EXPECT_GE(cells[column].Left, scroller.Bounds().Left) << "column " << column;
            EXPECT_LE(cells[column].Right, scroller.Bounds().Right) << "column " << column;
        }
    }
}

} // namespace
} // namespace ziverur_tests
