#include "EditorFixture.h"

#include "Ziverur/Application/ChargedRecordQueriesRelayClient.h"
#include "Ziverur/Application/BookingCommandsRelayClient.h"
#include "Ziverur/Application/BookingQueriesRelayClient.h"
#include "Ziverur/Application/BookingTransitionsRelayClient.h"
#include "Ziverur/Application/ContainerRules.h"
#include "Ziverur/Application/OrderCommandsRelayClient.h"
#include "Ziverur/Application/OrderQueriesRelayClient.h"
#include "Ziverur/Application/OrderTransitionsRelayClient.h"
#include "Ziverur/Presentation/BookingEditorPage.h"
#include "Ziverur/Presentation/BookingsPage.h"
#include "Ziverur/Presentation/OrderEditorPage.h"
#include "Ziverur/Presentation/RecordEditors.h"
#include "Ziverur/Presentation/ZiverurHostedModule.h"

#include "TestSupport/GoldenImage.h"

#include "Toolkit/Controls/ComboBox.h"
#include "Toolkit/Controls/DatePicker.h"
#include "Toolkit/Controls/LookupBox.h"
#include "Toolkit/Core/Panel.h"
#include "Toolkit/Controls/StatusBadge.h"
#include "Toolkit/Core/TextBlock.h"
#include "Toolkit/Controls/TextBox.h"
#include "Toolkit/Core/Theme.h"
#include "Toolkit/Core/UiScene.h"
#include "Gfx/Surface.h"

#include "vt/json_reader.h"

namespace ziverur_tests {
namespace {

using namespace Vantrel::Ziverur::Application;
using Vantrel::Ziverur::Presentation::ZiverurUseCases;
using Vantrel::Ziverur::Presentation::BookingEditorPage;
using Vantrel::Ziverur::Presentation::BookingRecordEditor;
using Vantrel::Ziverur::Presentation::EditorRequest;
using Vantrel::Ziverur::Presentation::OrderEditorPage;
using Vantrel::Ziverur::Presentation::ZiverurRecordEditors;
using Row = BookingEditorPage::Row;

const vt::DateTimeOffset Stamp1(vt::DateTime(2026, 12, 1, 9, 30, 0), vt::TimeSpan::Zero());
const vt::DateTimeOffset Stamp2(vt::DateTime(2026, 12, 2, 10, 0, 0), vt::TimeSpan::Zero());

Booking ABooking() {
    Booking booking;
    booking.Ref = "BK-7";
    booking.CustomerRef = "PO-77";
    booking.CustomerOrganizationId = "ORG-1";
    booking.LaneCode = "LAX-ONT";
    booking.InvoiceWhen = InvoiceWhen::WhenAllOrdersDelivered;
    booking.FromQuoteRef = "Q-12";
    booking.SteamshipLineOrganizationId = "SSL-1";
    booking.Vessel = "MSC Aurora";
    booking.Mbl = "MEDU123";
    booking.Eta = vt::DateOnly(2026, 12, 20);
    booking.Status = BookingStatus::Booked;
    booking.ChangedAt = Stamp1;
    booking.Parties = vt::ReadOnlyList<RecordParty>({{"customer", "ORG-1", "C-1"}, {"billTo", "ORG-9", ""}});
    return booking;
}

BookingOrder AnOrder(std::string ref, std::string line, std::optional<ContainerStatus> status) {
    BookingOrder order;
    order.Order.Ref = std::move(ref);
    order.Order.BookingRef = "BK-7";
    order.Order.ContainerLineId = std::move(line);
    order.Status = status;
    order.Numbers = vt::ReadOnlyList<std::string>({"MSCU1234565", ""});
    return order;
}

Charge ACharge(std::string id, std::string code) {
    Charge charge;
    charge.Id = std::move(id);
    charge.ChargeCodeId = std::move(code);
    charge.Qty = vt::Decimal(1);
    charge.Rate = vt::Decimal(250);
    charge.Unit = "move";
    charge.Provenance = "Rated by R-1";
    return charge;
}

class BookingEditorTest : public EditorTest<BookingEditorPage> {
protected:
    BookingEditorTest() : EditorTest("IBookingQueries") {}
    void SetUp() override {
        EditorTest::SetUp();
        Answer("CustomerChoicesAsync",
               ListJson(std::vector<OrganizationSummary>{{.Id = "ORG-1", .Name = "Acme Freight Ltd", .TradingName = "Acme"},
                                                         {.Id = "ORG-9", .Name = "Billing House"}}));
        Answer("LaneChoicesAsync", ListJson(std::vector<Lane>{Lane{.Code = "LAX-ONT", .Name = "LA to Ontario"}}));
        Answer("SteamshipLineChoicesAsync", ListJson(std::vector<LineChoice>{{"SSL-1", "Mediterranean Shipping", "MSCU"}}));
        Answer("ContainersAsync", ListJson(std::vector<BookingContainer>{{"BK-7", 1, "40HC", "MSCU1234565", "L1"},
                                                                         {"BK-7", 2, "40HC", "", "L2"},
                                                                         {"BK-7", 3, "20GP", "TGHU7654321", "L3"}}));
        Answer("ChargesAsync", ListJson(std::vector<Charge>{ACharge("CH-1", "CC-1")}));
        Charge moved = ACharge("CH-2", "CC-2");
        moved.OwnerRef = "WO-1";
        Answer("MovedToOrdersAsync", ListJson(std::vector<Charge>{moved}));
        AnswerCharged("ChargeCodeChoicesAsync",
               ListJson(std::vector<ChargeCodeSummary>{{.Id = "CC-1", .Code = "DRAY", .Name = "Drayage"}}));
        AnswerCharged("PartyContactsAsync", ListJson(std::vector<PartyContact>{{"C-1", "Pat Lee", "Ops", "555-0100", "pat@example.com"}}));
        auto current = AnOrder("WO-1", "L1", ContainerStatus::Available);
        current.Current = Trip{.Ref = "TR-1", .Type = TripType::PullFromTerminal};
        relay.Transport->Value("IOrderQueries", "ForBookingWithTripsAsync",
                               ListJson(std::vector<BookingOrder>{AnOrder("WO-0", "L3", ContainerStatus::Returned), current,
                                                                  AnOrder("WO-2", "L1", std::nullopt)}));
    }
    std::vector<RecordedCall> Calls(const std::string& port, const std::string& operation) {
        std::vector<RecordedCall> calls;
        for (auto& call : relay.Transport->Calls())
            if (call.Port == port && call.Operation == operation) calls.push_back(call);
        return calls;
    }
    std::shared_ptr<BookingEditorPage> Editor(std::optional<Booking> booking, bool withOrders = true) {
        auto page = BookingEditorPage::Create(
            std::make_shared<BookingQueriesRelayClient>(relay.Client), std::move(booking),
            withOrders ? std::make_shared<OrderQueriesRelayClient>(relay.Client) : nullptr,
            std::make_shared<BookingTransitionsRelayClient>(relay.Client),
            std::make_shared<BookingCommandsRelayClient>(relay.Client), Contracts());
        page->SetChargedRecords(std::make_shared<ChargedRecordQueriesRelayClient>(relay.Client));
        return Watched(page);
    }
    std::shared_ptr<BookingEditorPage> Loaded(std::optional<Booking> booking = ABooking()) {
        return Load(Editor(std::move(booking)));
    }
    BookingSave SentSave() {
        auto calls = Calls("IBookingCommands", "SaveAsync");
        EXPECT_FALSE(calls.empty());
        if (calls.empty()) return {};
        auto args = vt::json::Parse(calls.back().ArgsJson);
        return Read<BookingSave>(args.GetProperty("save").GetRawText());
    }
    void Saves(BookingSaved answer) { relay.Transport->Value("IBookingCommands", "SaveAsync", Write(answer)); }
    void Moves(BookingSaved answer) { relay.Transport->Value("IBookingTransitions", "TransitionAsync", Write(answer)); }
    static std::string Cell(const Row& row, const std::string& key) {
        auto found = row.find(key);
        return found != row.end() && found->second ? *found->second : "<none>";
    }
};

TEST_F(BookingEditorTest, MissingPortsAreRefusedInOrder) {
    auto queries = std::make_shared<BookingQueriesRelayClient>(relay.Client);
    auto transitions = std::make_shared<BookingTransitionsRelayClient>(relay.Client);
    auto saves = std::make_shared<BookingCommandsRelayClient>(relay.Client);
    auto refused = [](auto make) -> std::pair<std::string, std::string> {
        try {
            make();
        } catch (const vt::ArgumentNullException& error) {
            return {error.ParamName(), error.Message()};
        }
        return {};
    };
    auto first = refused(
        [&] { BookingEditorPage::Create(nullptr, std::nullopt, nullptr, nullptr, nullptr, Contracts()); });
    EXPECT_EQ(first.first, "saves");
    EXPECT_NE(first.second.find("the booking editor saves through IBookingCommands (AB#3895)"), std::string::npos);
    EXPECT_EQ(refused([&] {
                  BookingEditorPage::Create(nullptr, std::nullopt, nullptr, nullptr, saves, Contracts());
              }).first,
              "transitions");
    EXPECT_EQ(refused([&] {
                  BookingEditorPage::Create(nullptr, std::nullopt, nullptr, transitions, saves, Contracts());
              }).first,
              "service");
    EXPECT_NO_THROW(
        BookingEditorPage::Create(queries, std::nullopt, nullptr, transitions, saves, Contracts()))
        << "the orders port may be missing";
}

TEST_F(BookingEditorTest, ANewBookingStartsEmptyAndReadsOnlyItsChoices) {
    auto page = Editor(std::nullopt);
    page->LoadAsync().GetResult();
    EXPECT_EQ(page->Form()->Field<Vantrel::ComboBox>("invoiceWhen")->SelectedItem(), "On each order completed");
    EXPECT_EQ(page->ReadOnlyField("From quote")->Text(), "raised directly");
    EXPECT_TRUE(page->OrdersTab()->Values().empty());
    EXPECT_TRUE(page->ContainersTab()->Values().empty());
    EXPECT_TRUE(page->Form()->Field<Vantrel::TextBox>("ref")->IsEnabled());
    ASSERT_TRUE(page->Form()->Badge());
    EXPECT_TRUE(page->Form()->Badge()->Transitions().empty()) << "a new booking offers no moves";
    EXPECT_TRUE(page->ContainersTab()->CanAdd()) << "lines are written with the booking, so a new one takes them";
    for (const char* operation : {"ContainersAsync", "ChargesAsync", "MovedToOrdersAsync"})
        EXPECT_TRUE(Calls("IBookingQueries", operation).empty()) << operation;
    EXPECT_TRUE(Calls("IOrderQueries", "ForBookingWithTripsAsync").empty());
    EXPECT_FALSE(page->Form()->Frame()->IsDirty());
}

TEST_F(BookingEditorTest, LoadingReadsInTurnAndFillsEveryTab) {
    auto page = Loaded();
    std::vector<std::string> order;
    for (const auto& call : relay.Transport->Calls())
        if (call.Operation != "PartyContactsAsync") order.push_back(call.Operation);
    EXPECT_EQ(order, (std::vector<std::string>{"CustomerChoicesAsync", "LaneChoicesAsync", "SteamshipLineChoicesAsync",
                                               "ContainersAsync", "ChargesAsync", "MovedToOrdersAsync",
                                               "ForBookingWithTripsAsync", "ChargeCodeChoicesAsync"}));
    auto used = vt::json::Parse(Calls("IChargedRecordQueries", "ChargeCodeChoicesAsync")[0].ArgsJson).GetProperty("used").GetRawText();
    EXPECT_EQ(used, R"(["CC-1","CC-2"])") << "own codes, then moved ones";

    const auto& form = *page->Form();
    EXPECT_EQ(page->Text("ref"), "BK-7");
    EXPECT_FALSE(form.Field<Vantrel::TextBox>("ref")->IsEnabled());
    EXPECT_EQ(page->Text("custRef"), "PO-77");
    EXPECT_EQ(form.Field<Vantrel::LookupBox>("customerId")->SelectedId(), "ORG-1");
    EXPECT_EQ(form.Field<Vantrel::LookupBox>("lane")->SelectedId(), "LAX-ONT");
    EXPECT_EQ(form.Field<Vantrel::LookupBox>("sslId")->SelectedId(), "SSL-1");
    EXPECT_EQ(form.Field<Vantrel::ComboBox>("invoiceWhen")->SelectedItem(), "When all orders delivered");
    EXPECT_EQ(form.Field<Vantrel::DatePicker>("eta")->SelectedDate(), vt::DateOnly(2026, 12, 20));
    EXPECT_EQ(page->ReadOnlyField("From quote")->Text(), "Q-12");
    EXPECT_EQ(page->Form()->Badge()->Current()->Label(), "Booked");
    EXPECT_EQ(page->Form()->Badge()->Transitions().size(), 2u);

    const auto& lines = page->ContainersTab()->Values();
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(Cell(lines[0], "_lineId"), "L1");
    EXPECT_EQ(page->ContainerCell(lines[0], "status"), "numbered");
    EXPECT_EQ(page->ContainerCell(lines[1], "status"), "to be advised");
    EXPECT_EQ(page->ContainerCell(lines[0], "onOrder"), "WO-1") << "the first open order carrying the line wins";
    EXPECT_EQ(page->ContainerCell(lines[2], "onOrder"), "\u2014") << "an order whose container is back counts no more";
    EXPECT_EQ(page->ContainerCell(Row{{"size", "40HC"}}, "onOrder"), "\u2014");
    EXPECT_EQ(page->ContainerCell(lines[0], "size"), std::nullopt);

    const auto& orders = page->OrdersTab()->Values();
    ASSERT_EQ(orders.size(), 3u);
    EXPECT_EQ(Cell(orders[1], "wo"), "WO-1");
    EXPECT_EQ(Cell(orders[1], "containers"), "MSCU1234565");
    EXPECT_EQ(Cell(orders[1], "currentTrip"), "Pull from terminal");
    EXPECT_EQ(Cell(orders[1], "status"), Order::Label(ContainerStatus::Available));
    EXPECT_EQ(Cell(orders[2], "currentTrip"), "\u2014");
    EXPECT_EQ(Cell(orders[2], "status"), "No container record");

    ASSERT_EQ(page->Charges()->Tab()->Values().size(), 2u);
    EXPECT_TRUE(page->Charges()->Tab()->Locked(page->Charges()->Tab()->Values()[1])) << "a moved charge is read-only";
    auto picks = page->Form()->Parties("Parties")->Values();
    EXPECT_EQ(picks["customer"].first, "ORG-1");
    EXPECT_EQ(picks["customer"].second, "C-1") << "the contact picked on the booking stays with its customer";
    EXPECT_EQ(picks["ssl"].first, "SSL-1");
    EXPECT_EQ(picks["billTo"].first, "ORG-9");
    EXPECT_FALSE(page->Form()->Frame()->IsDirty());
}

TEST_F(BookingEditorTest, WithoutAnOrdersPortTheOrdersTabStaysEmpty) {
    auto page = Editor(ABooking(), false);
    page->LoadAsync().GetResult();
    EXPECT_TRUE(page->OrdersTab()->Values().empty());
    EXPECT_EQ(page->ContainerCell(page->ContainersTab()->Values()[0], "onOrder"), "\u2014");
    page->RefreshOrdersAsync().GetResult();
    EXPECT_TRUE(Calls("IOrderQueries", "ForBookingWithTripsAsync").empty());
}

TEST_F(BookingEditorTest, AccountingMissingForChargeCodesOnlyStopsAddingCharges) {
    relay.Transport->Fault("IChargedRecordQueries", "ChargeCodeChoicesAsync", AccountingRefusal());
    auto page = Loaded();
    EXPECT_EQ(page->Charges()->Tab()->AddRefusal(), BookingEditorPage::NoChargeCodes);
    EXPECT_FALSE(page->Charges()->Tab()->CanAdd());
    EXPECT_EQ(page->ContainersTab()->Values().size(), 3u);
    EXPECT_EQ(Footer(*page), "");
}

TEST_F(BookingEditorTest, TheInitialTabIsShownOnceLoadedWhenTheFormHasIt) {
    const std::vector<std::pair<std::optional<std::string>, std::string>> cases = {
        {std::string("Charges"), "Charges"}, {std::string("Invoices"), "Booking"}, {std::nullopt, "Booking"}};
    for (const auto& [tab, shown] : cases) {
        auto page = Editor(ABooking());
        page->SetInitialTab(tab);
        page->LoadAsync().GetResult();
        EXPECT_EQ(page->Form()->CurrentTab(), shown) << tab.value_or("none");
    }
}

TEST_F(BookingEditorTest, AFailedLoadSaysSoAndNeverSavesOverTheBooking) {
    relay.Transport->Fault("IBookingQueries", "ContainersAsync", Unreachable("The install did not answer."));
    auto page = Editor(ABooking());
    EXPECT_ANY_THROW(page->LoadAsync().GetResult()) << "the tracker still hears of the failure";
    EXPECT_EQ(Footer(*page), "The booking could not be loaded: The install did not answer.");
    EXPECT_FALSE(page->Form()->Frame()->SaveEnabled());
    page->Form()->Frame()->ShowDirty(true);
    page->Form()->RefreshSave();
    page->SaveAsync().GetResult();
    EXPECT_TRUE(Calls("IBookingCommands", "SaveAsync").empty());
    EXPECT_FALSE(page->Form()->Frame()->SaveEnabled());
}

TEST_F(BookingEditorTest, ClientRulesRefuseBeforeAnythingIsSent) {
    struct Case {
        std::string name;
        std::vector<Row> lines;
        std::vector<Row> charges;
        std::string footer;
        bool customer = true;
    };
    const std::string iso = "A container number is four letters and seven digits (ISO 6346).";
    const std::vector<Case> cases = {
        {"empty size", {Row{{"size", "40HC"}}, Row{{"size", ""}, {"containerNumber", "TGHU7654321"}}}, {},
         "Each container line needs a size."},
        {"a size check comes before numbers", {Row{{"containerNumber", "ABC12345678"}}, Row{{"size", "20GP"}}}, {},
         "Each container line needs a size."},
        {"three letters and eight digits", {Row{{"size", "40HC"}, {"containerNumber", "ABC12345678"}}}, {}, iso},
        {"charge rule", {Row{{"size", "40HC"}}}, {Row{{"chargeCode", "DRAY"}, {"qty", "0"}, {"rate", "x"}}},
         "Each charge needs a code, a quantity above zero, and a rate of zero or more."},
        {"no customer", {Row{{"size", "40HC"}}}, {}, BookingEditorPage::NeedsCustomer, false},
        {"the customer comes first", {Row{{"size", ""}}}, {}, BookingEditorPage::NeedsCustomer, false},
        {"a size typed freely", {Row{{"size", "forty"}}}, {}, BookingEditorPage::UnlistedSize},
        {"a size of the old demo",
         {Row{{"size", "40HC"}}, Row{{"size", "45"}}},
         {},
         BookingEditorPage::UnlistedSize},
    };
    for (const auto& c : cases) {
        auto page = Loaded();
        if (!c.customer) page->Form()->Field<Vantrel::LookupBox>("customerId")->SetSelectedId(std::nullopt);
        page->ContainersTab()->Show(c.lines);
        page->Charges()->Tab()->Show(c.charges);
        page->Form()->Frame()->ShowDirty(true);
        page->Form()->Frame()->SaveRequested.Raise();
        ASSERT_FALSE(work.empty());
        work.back().GetResult();
        EXPECT_EQ(Footer(*page), c.footer) << c.name;
        EXPECT_TRUE(page->Form()->Frame()->FooterShowsRefusal()) << c.name << ": shown as an error";
        EXPECT_TRUE(page->Form()->Frame()->SaveEnabled()) << c.name << ": the user corrects and saves again";
        EXPECT_TRUE(page->Form()->Frame()->IsDirty()) << c.name;
        EXPECT_TRUE(page->Form()->Frame()->SavedNote().empty()) << c.name;
        EXPECT_TRUE(closed.empty()) << c.name;
    }
    EXPECT_TRUE(Calls("IBookingCommands", "SaveAsync").empty());
}

// A line's size is picked from the container sizes a person picks anywhere else, and the refusal names
// that same list.
TEST_F(BookingEditorTest, TheSizePickerOffersTheContainerSizes) {
    auto page = Loaded();
    std::vector<std::string> offered;
    for (const auto& tab : page->Form()->Contract().Tabs)
        if (tab.Label == "Containers" && tab.Collection)
            for (const auto& column : tab.Collection->Columns)
                if (column.Key == "size" && column.Edit && column.Edit->Options)
                    offered = column.Edit->Options->Literal.value_or(std::vector<std::string>{});
    EXPECT_EQ(offered, ContainerRules::Sizes().Vector());
    for (const auto& size : ContainerRules::Sizes())
        EXPECT_NE(std::string(BookingEditorPage::UnlistedSize).find(size), std::string::npos) << size;
}

TEST_F(BookingEditorTest, ASavedBookingCarriesTheFormItsLinesAndChargesAndCloses) {
    auto page = Loaded();
    auto rows = page->ContainersTab()->Values();
    rows[1]["containerNumber"] = std::string("msku 123 4567");
    rows.push_back(Row{{"size", "45HC"}});
    page->ContainersTab()->Show(rows);
    page->Form()->Field<Vantrel::TextBox>("vessel")->SetText("  MSC Bella ");
    page->Form()->Field<Vantrel::TextBox>("custRef")->SetText(" PO-78 ");
    page->Form()->Field<Vantrel::ComboBox>("invoiceWhen")->SetSelectedIndex(0);
    Saves(BookingSaved{.Booking = ABooking()});
    page->SaveAsync().GetResult();
    ASSERT_EQ(Footer(*page), "");

    auto save = SentSave();
    EXPECT_FALSE(save.Create);
    EXPECT_EQ(save.Booking.Ref, "BK-7");
    EXPECT_EQ(save.Booking.CustomerRef, " PO-78 ") << "sent as typed";
    EXPECT_EQ(save.Booking.Vessel, "MSC Bella") << "trimmed";
    EXPECT_EQ(save.Booking.InvoiceWhen, InvoiceWhen::UpFront);
    EXPECT_EQ(save.Booking.CustomerOrganizationId, "ORG-1");
    EXPECT_EQ(save.Booking.LaneCode, "LAX-ONT");
    EXPECT_EQ(save.Booking.SteamshipLineOrganizationId, "SSL-1");
    EXPECT_EQ(save.Booking.FromQuoteRef, "Q-12");
    EXPECT_EQ(save.Booking.Eta, vt::DateOnly(2026, 12, 20));
    EXPECT_EQ(save.Booking.ChangedAt, Stamp1);
    EXPECT_EQ(save.Booking.Status, BookingStatus::Booked);
    EXPECT_FALSE(save.Booking.OwnerObjectId);
    ASSERT_EQ(save.Containers.size(), 4u);
    EXPECT_EQ(save.Containers[1].LineId, "L2");
    EXPECT_EQ(save.Containers[1].Number, "msku 123 4567") << "a number that passes is sent as typed";
    EXPECT_EQ(save.Containers[3].LineId, std::nullopt);
    EXPECT_EQ(save.Containers[3].Size, "45HC");
    EXPECT_EQ(save.Charges.size(), 2u);
    EXPECT_EQ(closed, std::vector<bool>{true});
    EXPECT_EQ(Footer(*page), "");
}

TEST_F(BookingEditorTest, ANewBookingIsCreatedWithItsTypedReferenceAndNoQuote) {
    auto page = Editor(std::nullopt);
    page->LoadAsync().GetResult();
    page->Form()->Field<Vantrel::TextBox>("ref")->SetText("BK-NEW ");
    page->Form()->Field<Vantrel::LookupBox>("customerId")->SetSelectedId(std::string("ORG-9"));
    page->ContainersTab()->PressAdd();
    auto rows = page->ContainersTab()->Values();
    ASSERT_EQ(rows.size(), 1u);
    rows[0]["size"] = std::string("20GP");
    page->ContainersTab()->Show(rows);
    Saves(BookingSaved{.Booking = ABooking()});
    page->SaveAsync().GetResult();
    auto save = SentSave();
    EXPECT_TRUE(save.Create);
    EXPECT_EQ(save.Booking.Ref, "BK-NEW ");
    EXPECT_EQ(save.Booking.CustomerOrganizationId, "ORG-9");
    EXPECT_EQ(save.Booking.LaneCode, std::nullopt);
    EXPECT_EQ(save.Booking.InvoiceWhen, InvoiceWhen::OnEachOrderCompleted);
    EXPECT_EQ(save.Booking.FromQuoteRef, std::nullopt);
    EXPECT_EQ(save.Booking.ChangedAt, std::nullopt);
    EXPECT_EQ(save.Booking.Status, BookingStatus::Booked);
    ASSERT_EQ(save.Containers.size(), 1u);
    EXPECT_EQ(save.Containers[0].Size, "20GP");
    EXPECT_EQ(closed, std::vector<bool>{true});
}

// A reference another booking holds already is refused at the reference field, as the form's own
// refusals are; a refusal of a reference no booking holds stays the footer's.
TEST_F(BookingEditorTest, AReferenceAnotherBookingHoldsIsRefusedAtItsField) {
    for (const bool taken : {true, false}) {
        SCOPED_TRACE(taken);
        auto page = Editor(std::nullopt);
        page->LoadAsync().GetResult();
        page->Form()->Field<Vantrel::TextBox>("ref")->SetText(" BK-7 ");
        page->Form()->Field<Vantrel::LookupBox>("customerId")->SetSelectedId(std::string("ORG-9"));
        Answer("ListAsync", ListJson(std::vector<BookingRow>{BookingRow{.Booking = taken ? ABooking() : Booking{.Ref = "BK-8"}}}));
        const std::string refusal = "Booking BK-7 exists already; give another reference or leave it empty to have one numbered.";
        Saves(BookingSaved{.Refusal = refusal});
        page->SaveAsync().GetResult();
        EXPECT_EQ(Footer(*page), refusal);
        if (taken) {
            EXPECT_EQ(page->Form()->Refused(), (std::map<std::string, std::string>{{"ref", refusal}}));
        } else {
            EXPECT_TRUE(page->Form()->Refused().empty());
        }
        EXPECT_TRUE(closed.empty());
    }
}

// A container is on one line of a booking, and one the install says another open order or booking
// carries is refused at the line that took it, not only in the footer.
TEST_F(BookingEditorTest, AContainerTwiceOrCarriedElsewhereIsRefusedAtItsLine) {
    const std::string twice =
        "Container MSCU1234565 is on line 1 of this booking already; a booking takes each container once.";
    const std::string elsewhere = "Container TGHU7654321 is on order O-50005 of booking B-10001, which is still "
                                  "under way; a booking takes a container no other open order or booking carries.";
    const std::string stale = "Someone else changed this booking after you opened it.";
    struct Case {
        std::string name;
        std::vector<Row> lines;
        std::optional<std::string> installRefusal;
        std::string footer;
        std::optional<std::pair<int32_t, std::string>> marked;
        size_t sent;
    };
    const std::vector<Case> cases = {
        {"one number on two lines, typed apart",
         {Row{{"size", "40HC"}, {"containerNumber", "MSCU1234565"}}, Row{{"size", "20GP"}},
          Row{{"size", "20GP"}, {"containerNumber", "mscu 1234565"}}},
         std::nullopt, twice, std::make_pair(2, std::string("containerNumber")), 0},
        {"carried by another open order",
         {Row{{"size", "40HC"}, {"containerNumber", "MSCU1234565"}}, Row{{"size", "20GP"}, {"containerNumber", "tghu7654321"}}},
         elsewhere, elsewhere, std::make_pair(1, std::string("containerNumber")), 1},
        {"a refusal that names no line's container",
         {Row{{"size", "40HC"}, {"containerNumber", "MSCU1234565"}}}, stale, stale, std::nullopt, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        relay = RecordingRelay();
        SetUp();
        closed.clear();
        auto page = Loaded();
        page->ContainersTab()->Show(c.lines);
        page->Form()->Frame()->ShowDirty(true);
        if (c.installRefusal) Saves(BookingSaved{.Refusal = c.installRefusal});
        page->SaveAsync().GetResult();
        EXPECT_EQ(Calls("IBookingCommands", "SaveAsync").size(), c.sent);
        EXPECT_EQ(Footer(*page), c.footer);
        EXPECT_EQ(page->ContainersTab()->MarkedCell(), c.marked);
        if (c.marked) { EXPECT_EQ(page->ContainersTab()->CellRefusalText()->Text(), c.footer); }
        EXPECT_TRUE(page->Form()->Frame()->SaveEnabled());
        EXPECT_TRUE(closed.empty());
    }
}

TEST_F(BookingEditorTest, AnOrganisationNotAmongTheChoicesIsKeptOnSave) {
    auto booking = ABooking();
    booking.CustomerOrganizationId = "ORG-GONE";
    auto page = Loaded(booking);
    Saves(BookingSaved{.Booking = booking});
    page->SaveAsync().GetResult();
    EXPECT_EQ(SentSave().Booking.CustomerOrganizationId, "ORG-GONE");
}

TEST_F(BookingEditorTest, ARefusedSaveStaysOpenWithTheInput) {
    for (const auto& refusal : {std::optional<std::string>("The booking changed since you opened it."),
                                std::optional<std::string>()}) {
        closed.clear();
        auto page = Loaded();
        page->Form()->Field<Vantrel::TextBox>("vessel")->SetText("Changed");
        page->Form()->Frame()->ShowDirty(true);
        Saves(BookingSaved{.Refusal = refusal});
        page->Form()->Frame()->SaveRequested.Raise();
        work.back().GetResult();
        EXPECT_EQ(Footer(*page), refusal.value_or(""));
        EXPECT_TRUE(closed.empty());
        EXPECT_TRUE(page->Form()->Frame()->IsDirty());
        EXPECT_TRUE(page->Form()->Frame()->SaveEnabled());
        EXPECT_TRUE(page->Form()->Frame()->SavedNote().empty());
        EXPECT_EQ(page->Text("vessel"), "Changed");
    }
}

// A save the install answers too late may still be applied: it is not called unsaved, and when the
// next save is refused because that one was stored meanwhile (the stored booking and its lines hold what
// it sent) the editor takes the booking up as stored instead of blaming someone else: it closes as after
// a save when the second save sent the same, or says the earlier one arrived and keeps what was typed
// since. A booking someone else changed keeps the install's refusal.
TEST_F(BookingEditorTest, ASaveStoredAfterItsTimeOutIsTheUsersOwnAndNotSomeoneElsesChange) {
    const std::string late = "The install at 127.0.0.1:5228 did not answer within 100 seconds; try again.";
    const std::string stale = "Someone else changed this booking after you opened it; reopen it to see their "
                              "change, then make yours again.";
    enum class Then { SameSaveAgain, TypedMoreSince, SomeoneElseChangedIt };
    for (const auto then : {Then::SameSaveAgain, Then::TypedMoreSince, Then::SomeoneElseChangedIt}) {
        SCOPED_TRACE(static_cast<int>(then));
        closed.clear();
        work.clear();
        auto page = Loaded();
        page->Form()->Field<Vantrel::TextBox>("vessel")->SetText("MSC Bella");
        auto rows = page->ContainersTab()->Values();
        rows[1]["containerNumber"] = std::string("msku 123 4567");
        page->ContainersTab()->Show(rows);
        relay.Transport->Fault("IBookingCommands", "SaveAsync",
                               Vantrel::Application::Relay::RelayFault{.Code = "unreachable", .Message = late});
        page->Form()->Frame()->SaveRequested.Raise();
        RunWork();
        EXPECT_EQ(Footer(*page), "Not confirmed yet (the save may still arrive): " + late);
        const auto first = SentSave();

        // Meanwhile the install applied it: a new stamp, its owner kept, the number made canonical.
        Booking stored = first.Booking;
        stored.ChangedAt = Stamp2;
        stored.OwnerObjectId = "owner-1";
        if (then == Then::SomeoneElseChangedIt) stored.Vessel = "Maersk Kensington";
        Answer("ListAsync", ListJson(std::vector<BookingRow>{BookingRow{.Booking = stored}}));
        Answer("ContainersAsync", ListJson(std::vector<BookingContainer>{{"BK-7", 1, "40HC", "MSCU1234565", "L1"},
                                                                         {"BK-7", 2, "40HC", "MSKU1234567", "L2"},
                                                                         {"BK-7", 3, "20GP", "TGHU7654321", "L3"}}));
        if (then == Then::TypedMoreSince) page->Form()->Field<Vantrel::TextBox>("mbl")->SetText("MEDU999");
        Saves(BookingSaved{.Refusal = stale});
        page->Form()->Frame()->SaveRequested.Raise();
        RunWork();
        switch (then) {
        case Then::SameSaveAgain:
            EXPECT_EQ(closed, std::vector<bool>{true}) << "the list behind reloads as after any save";
            EXPECT_EQ(Footer(*page), "");
            break;
        case Then::TypedMoreSince:
            EXPECT_TRUE(closed.empty());
            EXPECT_EQ(Footer(*page), BookingEditorPage::EarlierSaveArrived);
            EXPECT_EQ(page->Text("mbl"), "MEDU999");
            Saves(BookingSaved{.Booking = stored});
            page->Form()->Frame()->SaveRequested.Raise();
            RunWork();
            EXPECT_EQ(SentSave().Booking.ChangedAt, Stamp2) << "the next save is made over the stored booking";
            EXPECT_EQ(closed, std::vector<bool>{true});
            break;
        case Then::SomeoneElseChangedIt:
            EXPECT_TRUE(closed.empty());
            EXPECT_EQ(Footer(*page), stale);
            break;
        }
    }
}

// A refusal with no save in doubt before it is the install's word as it stands: nothing is read back.
TEST_F(BookingEditorTest, ARefusalWithNoUnansweredSaveBeforeItReadsNothingBack) {
    auto page = Loaded();
    Saves(BookingSaved{.Refusal = std::string("Someone else changed this booking after you opened it.")});
    page->Form()->Frame()->SaveRequested.Raise();
    RunWork();
    EXPECT_TRUE(Calls("IBookingQueries", "ListAsync").empty());
    EXPECT_EQ(Footer(*page), "Someone else changed this booking after you opened it.");
}

TEST_F(BookingEditorTest, StatusMovesGoThroughTheTransitionsPort) {
    auto page = Loaded();
    Moves(BookingSaved{.Refusal = std::string("Confirm the containers with the line first.")});
    page->Form()->TransitionRequested.Raise("Confirmed");
    work.back().GetResult();
    EXPECT_EQ(Footer(*page), "Confirm the containers with the line first.");
    EXPECT_EQ(page->Form()->Badge()->Current()->Label(), "Booked");
    EXPECT_FALSE(page->Changed());

    Moves(BookingSaved{});
    page->MoveAsync("Confirmed").GetResult();
    EXPECT_EQ(page->Form()->Badge()->Current()->Label(), "Booked") << "an answer that stored nothing is no move";

    auto moved = ABooking();
    moved.Status = BookingStatus::Confirmed;
    moved.ChangedAt = Stamp2;
    Moves(BookingSaved{.Booking = moved});
    page->MoveAsync("1").GetResult();
    auto args = vt::json::Parse(Calls("IBookingTransitions", "TransitionAsync").back().ArgsJson);
    EXPECT_EQ(args.GetProperty("reference").GetString(), "BK-7");
    EXPECT_EQ(Read<BookingStatus>(args.GetProperty("target").GetRawText()), BookingStatus::Confirmed);
    EXPECT_TRUE(page->Changed());
    EXPECT_EQ(page->Status(), BookingStatus::Confirmed);
    EXPECT_EQ(page->Form()->Badge()->Current()->Label(), "Confirmed");
    EXPECT_EQ(page->Form()->Badge()->Current()->Tone(), Vantrel::StatusTone::Pass);
    EXPECT_EQ(Footer(*page), "");

    // A later save sends the new status with the stamp the move left, so it is not taken for stale.
    Saves(BookingSaved{.Booking = moved});
    page->SaveAsync().GetResult();
    EXPECT_EQ(SentSave().Booking.Status, BookingStatus::Confirmed);
    EXPECT_EQ(SentSave().Booking.ChangedAt, Stamp2);
    EXPECT_EQ(SentSave().Booking.CustomerRef, "PO-77") << "the rest of the booking is the form's";
}

TEST_F(BookingEditorTest, LeavingReportsWhetherAMoveChangedTheBooking) {
    auto untouched = Loaded();
    untouched->Form()->Frame()->BackRequested.Raise();
    EXPECT_EQ(closed, std::vector<bool>{false});

    auto moved = Loaded();
    auto after = ABooking();
    after.Status = BookingStatus::Cancelled;
    Moves(BookingSaved{.Booking = after});
    moved->MoveAsync("Cancelled").GetResult();
    EXPECT_EQ(moved->Form()->Badge()->Current()->Tone(), Vantrel::StatusTone::Fail);
    moved->Form()->Frame()->CancelRequested.Raise();
    EXPECT_EQ(closed, (std::vector<bool>{false, true}));
}

TEST_F(BookingEditorTest, MovesThatNameNoStatusOrANewBookingSendNothing) {
    auto page = Loaded();
    for (const char* label : {"confirmed", "Confirm", "7", "", " 1"})
        page->MoveAsync(label).GetResult();
    auto fresh = Editor(std::nullopt);
    fresh->LoadAsync().GetResult();
    fresh->MoveAsync("Confirmed").GetResult();
    EXPECT_TRUE(Calls("IBookingTransitions", "TransitionAsync").empty());
    EXPECT_EQ(BookingEditorPage::TargetOf("2"), BookingStatus::Cancelled);
    EXPECT_EQ(BookingEditorPage::ToneOf("Booked"), Vantrel::StatusTone::New);
}

TEST_F(BookingEditorTest, AnOrderIsRaisedOnlyFromAStoredBooking) {
    std::vector<std::string> raised;
    auto fresh = Editor(std::nullopt);
    fresh->RaiseOrderRequested.Add([&](const std::string& ref) { raised.push_back(ref); });
    fresh->LoadAsync().GetResult();
    fresh->OrdersTab()->PressHeaderAct("Raise order");
    EXPECT_EQ(Footer(*fresh), BookingEditorPage::SaveFirst);
    EXPECT_TRUE(fresh->Form()->Frame()->SaveEnabled());
    EXPECT_TRUE(raised.empty());

    auto stored = Loaded();
    stored->RaiseOrderRequested.Add([&](const std::string& ref) { raised.push_back(ref); });
    stored->OrdersTab()->ActRequested.Raise("anything", -1);
    EXPECT_EQ(raised, std::vector<std::string>{"BK-7"});
}

TEST_F(BookingEditorTest, FieldsTheFormLacksAreNamed) {
    auto page = Loaded();
    try {
        page->Text("customerId");
        FAIL() << "a lookup is no text field";
    } catch (const vt::InvalidOperationException& error) {
        EXPECT_EQ(error.Message(), "bookings.form.json has no text field 'customerId'.");
    }
    try {
        page->ReadOnlyField("Vessel");
        FAIL() << "a text box is no read-only field";
    } catch (const vt::InvalidOperationException& error) {
        EXPECT_EQ(error.Message(), "bookings.form.json has no read-only field labelled 'Vessel'.");
    }
}

// ---- through the record editors and the composed module -------------------------------------------------

class BookingEditorCompositionTest : public BookingEditorTest {
protected:
    std::shared_ptr<ZiverurUseCases> UseCases() {
        auto useCases = Bundle();
        useCases->Bookings = std::make_shared<BookingQueriesRelayClient>(relay.Client);
        useCases->BookingCommands = std::make_shared<BookingCommandsRelayClient>(relay.Client);
        useCases->BookingTransitions = std::make_shared<BookingTransitionsRelayClient>(relay.Client);
        useCases->Orders = std::make_shared<OrderQueriesRelayClient>(relay.Client);
        useCases->OrderCommands = std::make_shared<OrderCommandsRelayClient>(relay.Client);
        useCases->OrderTransitions = std::make_shared<OrderTransitionsRelayClient>(relay.Client);
        return useCases;
    }
    void AnswerOrderEditor() {
        relay.Transport->Value("IOrderQueries", "BookingAsync", Write(ABooking()));
        relay.Transport->Value("IOrderQueries", "CustomerAsync", Write(OrganizationSummary{.Id = "ORG-1", .Name = "Acme"}));
        relay.Transport->Value("IOrderQueries", "ContainerLinesAsync", "[]");
        relay.Transport->Value("IOrderQueries", "RaiseRefusalAsync", "null");
        relay.Transport->Value("IOrderQueries", "LaneChoicesAsync", "[]");
        relay.Transport->Value("IOrderQueries", "OrganizationChoicesAsync", "[]");
        relay.Transport->Value("IOrderQueries", "PayeeChoicesAsync", "[]");
        relay.Transport->Value("IChargedRecordQueries", "ChargeCodeChoicesAsync", "[]");
        relay.Transport->Value("IChargedRecordQueries", "PartyContactsAsync", "[]");
        relay.Transport->Value("IOrderQueries", "ListAsync", "[]");
    }
};

TEST_F(BookingEditorCompositionTest, TheRecordEditorsOpenABookingWithoutItsPortsAsTheStandIn) {
    std::vector<vt::Task<>> tracked;
    ZiverurRecordEditors editors({}, ContractSource(), nullptr,
                                 [&](vt::Task<> task) { tracked.push_back(std::move(task)); });
    BookingRow row;
    row.Booking = ABooking();
    auto request = EditorRequest{"booking", Vantrel::MakeViewItem(row), "BK-7", std::string("Charges")};
    EXPECT_FALSE(std::dynamic_pointer_cast<BookingRecordEditor>(editors.Open(request)));

    auto useCases = UseCases();
    editors.Ports.Bookings = useCases->Bookings;
    editors.Ports.BookingTransitions = useCases->BookingTransitions;
    editors.Ports.BookingCommands = useCases->BookingCommands;
    auto opened = std::dynamic_pointer_cast<BookingRecordEditor>(editors.Open(request));
    ASSERT_TRUE(opened);
    ASSERT_EQ(tracked.size(), 1u) << "the load goes to the tracker";
    tracked[0].GetResult();
    EXPECT_EQ(opened->Page()->Text("ref"), "BK-7");
    EXPECT_EQ(opened->Page()->Form()->CurrentTab(), "Charges");
    EXPECT_TRUE(opened->Page()->OrdersTab()->Values().empty()) << "no orders port was given";
}

TEST_F(BookingEditorCompositionTest, TheModuleOpensBookingsRaisesOrdersAndComesBack) {
    BookingRow row;
    row.Booking = ABooking();
    relay.Transport->Value("IBookingQueries", "ListAsync", "[" + Write(row) + "]");
    AnswerOrderEditor();
    Vantrel::Ziverur::Presentation::ZiverurHostedModule module(nullptr, UseCases());
    module.LoadAsync().GetResult();
    const auto& app = module.App();

    // The rail's new-booking row opens an empty booking editor over the bookings, from whatever row
    // was shown, and the rail says Bookings while it is open; leaving it unsaved reloads nothing.
    app.Shell->SelectDestination("Containers");
    app.Shell->NewBookingInvoked.Raise();
    auto fresh = std::dynamic_pointer_cast<BookingEditorPage>(app.Shell->CurrentPage());
    ASSERT_TRUE(fresh);
    EXPECT_FALSE(fresh->Record());
    EXPECT_EQ(app.Shell->SelectedDestination(), "Bookings");
    const size_t shownUnder = Calls("IBookingQueries", "ListAsync").size();
    fresh->Form()->Frame()->BackRequested.Raise();
    EXPECT_EQ(app.Shell->CurrentPage(), app.Bookings);
    EXPECT_EQ(Calls("IBookingQueries", "ListAsync").size(), shownUnder);

    app.Shell->SelectDestination("Bookings");
    const size_t listed = Calls("IBookingQueries", "ListAsync").size(); // showing the list again reloads it
    app.Bookings->View()->List()->SetSelectedItem(app.Bookings->View()->List()->Items()[0]);
    app.Bookings->View()->Frame()->ActionInvoked.Raise("edit");
    auto editor = std::dynamic_pointer_cast<BookingEditorPage>(app.Shell->CurrentPage());
    ASSERT_TRUE(editor);
    EXPECT_EQ(editor->Text("ref"), "BK-7") << "the load went to the module's pending work";

    // An order raised here opens in the editor's place; once saved, the booking editor comes back with
    // its orders read again, and the orders list reloads.
    editor->OrdersTab()->PressHeaderAct("Raise order");
    auto order = std::dynamic_pointer_cast<OrderEditorPage>(app.Shell->CurrentPage());
    ASSERT_TRUE(order);
    EXPECT_EQ(order->Form()->ValueOf("bookingRef"), "BK-7");
    const size_t ordersRead = Calls("IOrderQueries", "ForBookingWithTripsAsync").size();
    const size_t ordersListed = Calls("IOrderQueries", "ListAsync").size();
    Order stored;
    stored.Ref = "WO-3";
    stored.BookingRef = "BK-7";
    relay.Transport->Value("IOrderCommands", "RaiseAsync", Write(OrderSaved{.Order = stored}));
    order->SaveAsync().GetResult();
    EXPECT_EQ(app.Shell->CurrentPage(), editor);
    EXPECT_EQ(Calls("IOrderQueries", "ForBookingWithTripsAsync").size(), ordersRead + 1);
    EXPECT_EQ(Calls("IOrderQueries", "ListAsync").size(), ordersListed + 1);

    // A saved booking brings the list back and reloads it.
    Saves(BookingSaved{.Booking = ABooking()});
    editor->SaveAsync().GetResult();
    EXPECT_EQ(app.Shell->CurrentPage(), app.Bookings);
    EXPECT_EQ(Calls("IBookingQueries", "ListAsync").size(), listed + 1);
}

TEST_F(BookingEditorTest, GoldenBookingEditor) {
    // The booking tab, and the container lines with their numbering and orders.
    for (const char* tab : {"Booking", "Containers"}) {
        auto page = Editor(ABooking());
        page->SetInitialTab(std::string(tab));
        page->LoadAsync().GetResult();
        auto scene = std::make_shared<Vantrel::UiScene>();
        auto root = std::make_shared<Vantrel::Panel>();
        root->SetBounds(Vantrel::Gfx::Rect::FromXYWH(0, 0, 1280, 820));
        page->SetBounds(Vantrel::Gfx::Rect::FromXYWH(0, 0, 1280, 820));
        root->Children().Add(page);
        scene->SetRoot(root);
        auto surface = Vantrel::Gfx::Surface::MakeRaster(1280, 820, 1);
        for (int i = 0; i < 4; ++i)
            scene->Render(surface->GetCanvas(), 1.0f / 60);
        const std::string name = std::string(tab) == "Booking" ? "ziverur/booking-editor" : "ziverur/booking-editor-containers";
        EXPECT_TRUE(Vantrel::Gfx::Testing::MatchesGolden(*surface, name)) << tab;
    }
}

} // namespace
} // namespace ziverur_tests
