/*
 * Drives the quote editor page against relay clients whose transport gives canned answers, so a
 * test can check both what the page shows and which calls it sent. The fixture primes the choice
 * lists, container lines and charges, then builds a page and loads it. Answers are looked up when
 * a call is made, so a test that needs a different one sets it before the load, save or move that
 * reads it. Outcomes are read back from the footer, the recorded call arguments and the closed
 * list. The call record belongs to the fixture and spans all the pages one test makes.
 */
#include "EditorFixture.h"

#include "Ziverur/Application/ContainerRules.h"
#include "Ziverur/Application/ChargedRecordQueriesRelayClient.h"
#include "Ziverur/Application/QuoteCommandsRelayClient.h"
#include "Ziverur/Application/QuoteConversionRelayClient.h"
#include "Ziverur/Application/QuoteQueriesRelayClient.h"
#include "Ziverur/Application/QuoteTransitionsRelayClient.h"
#include "Ziverur/Presentation/QuoteEditorPage.h"

#include "TestSupport/GoldenImage.h"

#include "Toolkit/Controls/ComboBox.h"
#include "Toolkit/Controls/StatusBadge.h"
#include "Toolkit/Controls/TextBox.h"
#include "Toolkit/Core/Theme.h"

#include "vt/json_reader.h"

namespace ziverur_tests {
namespace {

using namespace Vantrel::Ziverur::Application;
using Vantrel::Ziverur::Presentation::QuoteEditorPage;
using Row = QuoteEditorPage::Row;

// A stored quote in Sent whose values line up with the answers primed in SetUp: its organizations,
// lane and contact are among the choices, and its 6 expected containers equal the quantity of its
// one container line.
Quote AQuote() {
    Quote quote;
    quote.Ref = "Q-4001";
    quote.CustomerRef = "RFQ-2291";
    quote.Kind = QuoteKind::Quote;
    quote.CustomerOrganizationId = "ORG-1";
    quote.LaneCode = "LGB-IE";
    quote.Equipment = "40HC";
    quote.ValidUntil = vt::DateOnly(2026, 12, 31);
    quote.ContainersExpected = 6;
    quote.Status = QuoteStatus::Sent;
    // The customer party names contact C-1, which PartyContactsAsync answers; the billTo party has
    // an empty contact, so loading covers both forms.
    quote.Parties = vt::ReadOnlyList<RecordParty>({{"customer", "ORG-1", "C-1"}, {"billTo", "ORG-9", ""}});
    return quote;
}

class QuoteEditorTest : public EditorTest<QuoteEditorPage> {
protected:
    QuoteEditorTest() : EditorTest("IQuoteQueries") {}
    void SetUp() override {
        EditorTest::SetUp();
        // These are defaults for the whole fixture. A test overrides one afterwards, as the
        // loading test does when it faults ChargeCodeChoicesAsync.
        Answer("CustomerChoicesAsync",
               ListJson(std::vector<OrganizationSummary>{
                   {.Id = "ORG-1", .Name = "Sunridge Foods Inc", .TradingName = "Sunridge"},
                   {.Id = "ORG-9", .Name = "Billing House"}}));
        Answer("LaneChoicesAsync",
               ListJson(std::vector<Lane>{Lane{.Code = "LGB-IE", .Name = "Long Beach to Inland Empire"}}));
        Answer("ContainersAsync",
               ListJson(std::vector<QuoteContainer>{{"Q-4001", 1, "40HC", 6, "Weekly, Tuesdays"}}));
        Answer("ChargesAsync", Write(QuoteCharges{}));
        AnswerCharged("ChargeCodeChoicesAsync",
               ListJson(std::vector<ChargeCodeSummary>{{.Id = "CC-1", .Code = "DRAY", .Name = "Drayage"}}));
        AnswerCharged("PartyContactsAsync",
               ListJson(std::vector<PartyContact>{{"C-1", "Pat Lee", "Ops", "555-0100", "pat@example.com"}}));
    }
    // Builds a page without loading it, so a test can still set things that must come before the
    // load, such as the initial tab. With converts false the conversion port is null, which Create
    // accepts.
    std::shared_ptr<QuoteEditorPage> Editor(std::optional<Quote> quote, bool converts = true) {
        auto page = QuoteEditorPage::Create(
            std::make_shared<QuoteQueriesRelayClient>(relay.Client), std::move(quote),
            converts ? std::make_shared<QuoteConversionRelayClient>(relay.Client) : nullptr,
            std::make_shared<QuoteTransitionsRelayClient>(relay.Client),
            std::make_shared<QuoteCommandsRelayClient>(relay.Client), Contracts());
        // The accounting port is not an argument of Create. It is attached here, before any load,
        // because charge codes and party contacts are answered through it.
        page->SetChargedRecords(std::make_shared<ChargedRecordQueriesRelayClient>(relay.Client));
        return Watched(page);
    }
    // Passing std::nullopt gives the editor for a new quote; leaving the argument out gives the
    // stored one from AQuote.
    std::shared_ptr<QuoteEditorPage> Loaded(std::optional<Quote> quote = AQuote(), bool converts = true) {
        return Load(Editor(std::move(quote), converts));
    }
    // Reads the most recent SaveAsync call, so after two saves it describes the second. It uses
    // EXPECT and an early return because ASSERT macros cannot be used in a function that returns a
    // value; an empty save then makes the later checks fail without reading past the end.
    QuoteSave SentSave() {
        auto calls = CallsTo("SaveAsync");
        EXPECT_FALSE(calls.empty());
        if (calls.empty()) return {};
        return Read<QuoteSave>(vt::json::Parse(calls.back().ArgsJson).GetProperty("save").GetRawText());
    }
    void Saves(QuoteSaved answer) { relay.Transport->Value("IQuoteCommands", "SaveAsync", Write(answer)); }
    // Picks the kind by its shown label, as a user would. A label that is not in the list leaves
    // the selection as it was, so a misspelt label would not fail here.
    static void Kind(QuoteEditorPage& page, const std::string& kind) {
        auto box = page.Form()->Field<Vantrel::ComboBox>("kind");
        const auto& items = box->Items();
        for (size_t i = 0; i < items.size(); ++i)
            if (items[i] == kind) box->SetSelectedIndex(static_cast<int32_t>(i));
    }
};

// Pins the order of the null checks in Create: saves, then transitions, then the queries port,
// which is reported as "service".
TEST_F(QuoteEditorTest, MissingPortsAreRefusedCommandsFirst) {
    auto queries = std::make_shared<QuoteQueriesRelayClient>(relay.Client);
    auto transitions = std::make_shared<QuoteTransitionsRelayClient>(relay.Client);
    auto saves = std::make_shared<QuoteCommandsRelayClient>(relay.Client);
    // Returns the name of the refused argument, or an empty string when nothing was thrown. Any
    // other exception type passes through and fails the test.
    auto refused = [](auto make) -> std::string {
        try {
            make();
        } catch (const vt::ArgumentNullException& error) {
            return error.ParamName();
        }
        return {};
    };
    EXPECT_EQ(refused([&] {
                  QuoteEditorPage::Create(nullptr, std::nullopt, nullptr, nullptr, nullptr, Contracts());
              }),
              "saves");
    // Each step supplies the port named by the step before, so the next check in the order is the
    // one that reports.
    EXPECT_EQ(refused([&] {
                  QuoteEditorPage::Create(nullptr, std::nullopt, nullptr, nullptr, saves, Contracts());
              }),
              "transitions");
    EXPECT_EQ(refused([&] {
                  QuoteEditorPage::Create(nullptr, std::nullopt, nullptr, transitions, saves, Contracts());
              }),
              "service");
    // The conversion port is still null here, which shows that it is optional while the other
    // three are not.
    EXPECT_NO_THROW(QuoteEditorPage::Create(queries, std::nullopt, nullptr, transitions, saves, Contracts()));
}

TEST_F(QuoteEditorTest, LoadingFillsTheFormAndTabsAndOpensOnTheNamedTab) {
    auto page = Editor(AQuote());
    // The tab is named before the load, and the load is what has to honour it.
    page->SetInitialTab(std::string("Charges"));
    page->LoadAsync().GetResult();
    EXPECT_EQ(page->Text("ref"), "Q-4001");
    // The reference identifies a stored quote, so it is locked. A new quote accepts a typed one,
    // as the save test does with Q-NEW.
    EXPECT_FALSE(page->Form()->Field<Vantrel::TextBox>("ref")->IsEnabled());
    EXPECT_EQ(page->Text("ctrs"), "6");
    EXPECT_EQ(page->Form()->Field<Vantrel::ComboBox>("kind")->SelectedItem(), "Quote");
    EXPECT_EQ(page->Form()->Field<Vantrel::ComboBox>("size")->SelectedItem(), "40HC");
    ASSERT_EQ(page->ContainersTab()->Values().size(), 1u);
    EXPECT_EQ(page->ContainersTab()->Values()[0].at("qty"), "6");
    const auto labels = page->Form()->Frame()->TabLabels();
    // The selected index is turned into its label, so the check does not depend on the position of
    // the Charges tab.
    EXPECT_EQ(labels[static_cast<size_t>(page->Form()->Frame()->Tabs()->SelectedIndex())], "Charges");
    // Filling the fields from the record must not count as an edit.
    EXPECT_FALSE(page->Form()->Frame()->IsDirty());
    ASSERT_TRUE(page->Form()->Badge());
    EXPECT_EQ(page->Form()->Badge()->Current()->Label(), "Sent");

    // Without accounting the rest of the quote still loads, and no charge line can be added.
    relay.Transport->Fault("IChargedRecordQueries", "ChargeCodeChoicesAsync", AccountingRefusal());
    auto bare = Loaded();
    EXPECT_EQ(bare->Charges()->Tab()->AddRefusal(), std::string(QuoteEditorPage::NoChargeCodes));
    EXPECT_EQ(bare->Text("ref"), "Q-4001");
}

TEST_F(QuoteEditorTest, APriceSheetRefusesContainerLinesUntilItIsAQuoteAgain) {
    auto page = Loaded();
    // Changing the kind keeps the loaded container line. That remaining line is why the save below
    // is refused, and why the count stays at 1.
    Kind(*page, "Price sheet");
    EXPECT_FALSE(page->ContainersTab()->CanAdd());
    EXPECT_EQ(page->ContainersTab()->AddRefusal(), page->ContainersTab()->Contract().RefusalRule);
    page->DuplicateLastLine();
    EXPECT_EQ(page->ContainersTab()->Values().size(), 1u) << "a refused add duplicates nothing";
    page->SaveAsync().GetResult();
    EXPECT_EQ(Footer(*page), "A price sheet holds no containers.");
    // The page itself refuses, so nothing reaches the relay.
    EXPECT_TRUE(CallsTo("SaveAsync").empty());

    Kind(*page, "Quote");
    EXPECT_TRUE(page->ContainersTab()->CanAdd());
    page->DuplicateLastLine();
    ASSERT_EQ(page->ContainersTab()->Values().size(), 2u);
    // A duplicate copies the size but not the quantity: the source line has 6 and the new one
    // starts at 1.
    EXPECT_EQ(page->ContainersTab()->Values()[1].at("qty"), "1");
    EXPECT_EQ(page->ContainersTab()->Values()[1].at("size"), "40HC");
}

// A line's size is picked from the container sizes, as on a booking, and the loaded line shows its own.
TEST_F(QuoteEditorTest, ALinesSizeIsPickedFromTheContainerSizes) {
    auto page = Loaded();
    std::shared_ptr<Vantrel::ComboBox> size;
    // The loaded line's size cell sits at grid row 1, column 0. If the child there is another
    // control, the cast gives null and the assertion reports it.
    for (const auto& child : page->ContainersTab()->Table()->Children().Items())
        if (child->GridRow() == 1 && child->GridColumn() == 0)
            size = std::dynamic_pointer_cast<Vantrel::ComboBox>(child);
    ASSERT_TRUE(size) << "the size cell is not a choice";
    const auto& sizes = Vantrel::Ziverur::Application::ContainerRules::Sizes();
    EXPECT_EQ(size->Items(), std::vector<std::string>(sizes.begin(), sizes.end()));
    EXPECT_EQ(size->SelectedItem(), "40HC");
    // Picking in the cell has to write through to the tab's values, which are what a save reads.
    size->SetSelectedIndex(0);
    EXPECT_EQ(page->ContainersTab()->Values()[0].at("size"), "20GP");
}

TEST_F(QuoteEditorTest, AQuantityThatIsNotOneOrMoreIsRefusedNotSavedAsOne) {
    for (const char* qty : {"0", "-2", "abc", ""}) {
        auto page = Loaded();
        // Show replaces the loaded line with one bad line. Zero, a negative number, text and a
        // blank all end in the same refusal.
        page->ContainersTab()->Show({Row{{"size", "40HC"}, {"qty", std::string(qty)}, {"note", ""}}});
        page->SaveAsync().GetResult();
        EXPECT_EQ(Footer(*page), "Each container line needs a size and a quantity of one or more.") << qty;
    }
    auto page = Loaded();
    // The quantity is valid and the size key is absent altogether, so only the missing size can
    // cause the refusal.
    page->ContainersTab()->Show({Row{{"note", "no size"}, {"qty", "2"}}});
    page->SaveAsync().GetResult();
    EXPECT_EQ(Footer(*page), "Each container line needs a size and a quantity of one or more.");
    // Covers all five pages above, since they share one relay.
    EXPECT_TRUE(CallsTo("SaveAsync").empty());
}

TEST_F(QuoteEditorTest, ASaveSendsTheQuoteAndClosesOrKeepsTheRefusal) {
    auto page = Loaded();
    Saves(QuoteSaved{.Refusal = "The customer is on credit hold."});
    // Text that is not a number is sent as -1, while the blank text further down is sent as 0, so
    // the receiver can tell the two apart.
    page->Form()->Field<Vantrel::TextBox>("ctrs")->SetText("about ten");
    page->SaveAsync().GetResult();
    EXPECT_EQ(Footer(*page), "The customer is on credit hold.");
    // A refusal leaves the editor open with its text, so the same page can save again below.
    EXPECT_TRUE(closed.empty());
    auto save = SentSave();
    EXPECT_FALSE(save.Create);
    EXPECT_EQ(save.Quote.Ref, "Q-4001");
    EXPECT_EQ(save.Quote.ContainersExpected, -1) << "a count that is not a number is sent as -1";
    EXPECT_EQ(save.Quote.LaneCode, std::optional<std::string>("LGB-IE"));
    EXPECT_EQ(save.Quote.Equipment, "40HC");
    ASSERT_EQ(save.Containers.size(), 1u);
    EXPECT_EQ(save.Containers[0].Qty, 6);

    Saves(QuoteSaved{.Quote = AQuote()});
    page->Form()->Field<Vantrel::TextBox>("ctrs")->SetText("");
    page->SaveAsync().GetResult();
    EXPECT_EQ(SentSave().Quote.ContainersExpected, 0);
    // One entry in total: the refused save added none and the stored one added true.
    EXPECT_EQ(closed, std::vector<bool>{true});

    auto fresh = Loaded(std::nullopt);
    // A new quote shows a blank count, not "0".
    EXPECT_EQ(fresh->Text("ctrs"), "");
    Saves(QuoteSaved{.Quote = AQuote()});
    fresh->Form()->Field<Vantrel::TextBox>("ref")->SetText("Q-NEW");
    fresh->SaveAsync().GetResult();
    // Create follows from the page having been opened without a quote, not from the typed
    // reference.
    EXPECT_TRUE(SentSave().Create);
    EXPECT_EQ(SentSave().Quote.Ref, "Q-NEW");
}

TEST_F(QuoteEditorTest, MovesChangeTheStatusAndBookingNeedsTheConversionPort) {
    auto page = Loaded(AQuote(), false);
    // Without the conversion port the move stops at the footer message and the status stays Sent.
    page->MoveAsync("Converted").GetResult();
    EXPECT_EQ(Footer(*page), std::string(QuoteEditorPage::NoBookings));
    EXPECT_EQ(page->Status(), QuoteStatus::Sent);
    // "Sending" is not the name of a status, so it is ignored. Neither this move nor the one
    // before reaches TransitionAsync.
    page->MoveAsync("Sending").GetResult();
    EXPECT_TRUE(CallsTo("TransitionAsync").empty());

    auto moved = AQuote();
    moved.Status = QuoteStatus::Accepted;
    relay.Transport->Value("IQuoteTransitions", "TransitionAsync", Write(QuoteSaved{.Quote = moved}));
    page->MoveAsync("Accepted").GetResult();
    // The target status travels as its number; Accepted is 2.
    EXPECT_EQ(CallsTo("TransitionAsync")[0].ArgsJson, R"({"reference":"Q-4001","target":2})");
    EXPECT_EQ(page->Status(), QuoteStatus::Accepted);
    EXPECT_EQ(page->Form()->Badge()->Current()->Label(), "Accepted");
    EXPECT_EQ(Footer(*page), "");
    page->Form()->Frame()->BackRequested.Raise();
    EXPECT_EQ(closed, std::vector<bool>{true}) << "a stored move reloads the list";

    auto booking = Loaded();
    BookingSaved saved;
    saved.Booking = Booking{.Ref = "BK-77"};
    relay.Transport->Value("IQuoteConversion", "ConvertAsync", Write(saved));
    booking->MoveAsync("Converted").GetResult();
    // Converting goes through ConvertAsync and not TransitionAsync, and a stored booking moves the
    // page's status to Converted.
    EXPECT_EQ(booking->Status(), QuoteStatus::Converted);
    EXPECT_EQ(Footer(*booking), "Booked as BK-77.");
    relay.Transport->Value("IQuoteConversion", "ConvertAsync", Write(BookingSaved{.Refusal = "No rate."}));
    auto refused = Loaded();
    // A move may also be given as a number: "4" takes the same path as "Converted". The refusal
    // leaves the status at Sent.
    refused->MoveAsync("4").GetResult();
    EXPECT_EQ(refused->Status(), QuoteStatus::Sent);
    EXPECT_EQ(Footer(*refused), "No rate.");
}

TEST_F(QuoteEditorTest, GoldenQuoteEditor) {
    for (const auto& [theme, name] : {std::pair(Vantrel::ThemeData::Light(), "ziverur/quote-editor"),
                                      std::pair(Vantrel::ThemeData::Dark(), "ziverur/quote-editor-dark")}) {
        // A fresh page for each theme, so the second image starts from the same state as the
        // first.
        auto page = Loaded();
        auto surface = Drawn(page, 4, 1280, 820, theme);
        EXPECT_TRUE(Vantrel::Gfx::Testing::MatchesGolden(*surface, name));
    }
}

} // namespace
} // namespace ziverur_tests
