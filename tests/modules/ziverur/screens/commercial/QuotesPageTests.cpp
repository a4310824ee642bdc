/*
 * Checks the quotes list page from single cells up to the hosted module. Rows built by MakeQuote
 * are read directly through the page's adapter, or served by the relay to a loaded page whose
 * actions are then raised as a user would raise them. What the page starts or asks for lands in
 * the fixture's work, requests and booked members, and the calls it sent are read from the relay.
 * A list item has to be selected before an action is raised, because the action applies to the
 * selection. The last test builds the module and follows a charge to its quote.
 */
#include "ListPageFixture.h"

#include "Ziverur/Application/BillingCommandsRelayClient.h"
#include "Ziverur/Application/BillingQueriesRelayClient.h"
#include "Ziverur/Application/BookingCommandsRelayClient.h"
#include "Ziverur/Application/BookingQueriesRelayClient.h"
#include "Ziverur/Application/QuoteCommandsRelayClient.h"
#include "Ziverur/Application/QuoteConversionRelayClient.h"
#include "Ziverur/Application/QuoteQueriesRelayClient.h"
#include "Ziverur/Application/QuoteTransitionsRelayClient.h"
#include "Ziverur/Presentation/QuoteEditorPage.h"
#include "Ziverur/Presentation/QuotesPage.h"
#include "Ziverur/Presentation/ZiverurHostedModule.h"
#include "Ziverur/Presentation/ZiverurLinks.h"

#include "TestSupport/GoldenImage.h"

#include "Toolkit/Controls/InfoBar.h"
#include "Toolkit/Core/Theme.h"

#include "vt/culture.h"
#include "vt/exception.h"

namespace ziverur_tests {
namespace {

using namespace Vantrel::Ziverur::Application;
using namespace Vantrel::Ziverur::Presentation;
using Vantrel::ViewItem;

// A row with everything filled in; the helpers below take parts away to reach the fallback texts.
// The two counts differ, 3 and 2, so a test can tell which of them a text was made from.
QuoteRow MakeQuote(std::string ref, QuoteKind kind, QuoteStatus status) {
    QuoteRow row;
    row.Quote.Ref = std::move(ref);
    row.Quote.CustomerRef = "RFQ-2291";
    row.Quote.Kind = kind;
    row.Quote.Status = status;
    row.Quote.CustomerOrganizationId = "ORG-1";
    row.Customer =
        OrganizationSummary{.Id = "ORG-1", .Name = "ACME Freight Holdings", .TradingName = "ACME Freight"};
    row.Quote.LaneCode = "EWR-DFW";
    row.Lane = Lane{.Code = "EWR-DFW", .Name = "Newark to Dallas"};
    row.Quote.ValidUntil = vt::DateOnly(2026, 12, 31);
    row.Quote.ContainersExpected = 6;
    row.ChargeCount = 3;
    row.PendingCount = 2;
    row.Value = vt::Decimal::Parse("4250.5");
    row.NotYetInvoiced = vt::Decimal::Parse("1200");
    return row;
}
QuoteRow Accepted() {
    return MakeQuote("Q-4001", QuoteKind::Quote, QuoteStatus::Accepted);
}
// A price sheet with no containers and no lane. Both the lane code and the resolved lane are
// cleared, because a row that keeps its code would show that code instead of "ad hoc".
QuoteRow Sheet() {
    auto row = MakeQuote("Q-4002", QuoteKind::PriceSheet, QuoteStatus::Sent);
    row.Quote.ContainersExpected = 0;
    row.Quote.LaneCode.reset();
    row.Lane.reset();
    return row;
}
// Still in Sent: being past valid is a flag on the row, beside the status. The customer id stays
// while the resolved customer is removed, which is how the "not in Accounting" text is reached.
QuoteRow PastValid() {
    auto row = MakeQuote("Q-4003", QuoteKind::Quote, QuoteStatus::Sent);
    row.PastValid = true;
    row.Quote.ValidUntil = vt::DateOnly(2026, 3, 5);
    row.Customer.reset();
    return row;
}

// Fixture for the list page. Each page it makes reports into the same three members, so their
// counts add up over all the pages of one test.
class QuotesPageTest : public ListPageTest<QuotesPage, QuoteRow> {
protected:
    QuotesPageTest() : ListPageTest("IQuoteQueries") {}
    std::shared_ptr<QuotesPage> Page(bool withQueries = true) override { return Made(withQueries, true); }
    // Builds a page with or without its queries and conversion ports. It is not virtual, so the
    // member initializer below can call it while the fixture is still being constructed.
    std::shared_ptr<QuotesPage> Made(bool withQueries, bool converts) {
        auto page = std::make_shared<QuotesPage>(
            withQueries ? std::make_shared<QuoteQueriesRelayClient>(relay.Client) : nullptr,
            converts ? std::make_shared<QuoteConversionRelayClient>(relay.Client) : nullptr,
            std::make_shared<QuoteCommandsRelayClient>(relay.Client), Contracts());
        // Actions start work without handing back a task. Keeping the task here lets a test wait
        // for it and see its exception.
        page->Working.Add([this](const vt::Task<>& task) { work.push_back(task); });
        page->EditorRequested.Add([this](const EditorRequest& request) { requests.push_back(request); });
        page->Booked.Add([this] { ++booked; });
        return page;
    }
    static ViewItem Of(QuoteRow row) { return Vantrel::MakeViewItem(std::move(row)); }
    // Gives an empty string both when there is no notice bar and when the bar is hidden, so "no
    // notice" is a single comparison.
    static std::string NoticeTitle(QuotesPage& page) {
        auto bar = page.View()->Frame()->NoticeBar();
        return bar && bar->IsVisible() ? bar->Title() : std::string();
    }

    // These are declared before the page below because members are initialised in order, and that
    // page's handlers write to them.
    std::vector<vt::Task<>> work;
    std::vector<EditorRequest> requests;
    int booked = 0;
    // A converting page's adapter, for the cells and refusals of rows of the test's own.
    const std::shared_ptr<QuotesPage> reading = Made(true, true);
    // Refers into the page above, so it must stay declared after it.
    Vantrel::Markup::IMainViewRecords& records = reading->Adapter();
};

TEST_F(QuotesPageTest, CellsPairsAndSummaryReadTheRow) {
    // The lane code is kept but its lane is not, so the cell falls back to the code, EWR-DFW.
    auto unresolved = Accepted();
    unresolved.Lane.reset();
    // Has neither a customer nor a customer id, which shows a dash, unlike an id that could not be
    // resolved.
    auto nobody = Sheet();
    nobody.Customer.reset();
    nobody.Quote.CustomerOrganizationId.clear();
    nobody.Quote.ValidUntil.reset();
    struct Case {
        QuoteRow row;
        const char* key;
        std::string text;
    };
    // Each row pairs a column key with its text. Absent values show a dash, and the value 4250.5
    // is shown with a thousands separator and two decimals as 4,250.50.
    const Case cases[] = {{Accepted(), "ref", "Q-4001"},
                          {Accepted(), "kind", "Quote"},
                          {Sheet(), "kindCell", "Price sheet"},
                          {Accepted(), "valid", "31 Dec 2026"},
                          {nobody, "valid", "\u2014"},
                          {Accepted(), "status", "Accepted"},
                          {PastValid(), "statusCell", "Sent \u00B7 past valid"},
                          {Accepted(), "ctrCell", "6"},
                          {Sheet(), "ctrCell", "\u2014"},
                          {Accepted(), "customer", "ACME Freight"},
                          {PastValid(), "customerId", "not in Accounting"},
                          {nobody, "customer", "\u2014"},
                          {Accepted(), "laneCell", "Newark to Dallas"},
                          {Sheet(), "laneCell", "ad hoc"},
                          {unresolved, "laneCell", "EWR-DFW"},
                          {Accepted(), "changedAt", "\u2014"},
                          {Accepted(), "valueCell", "4,250.50"}};
    for (const auto& c : cases)
        EXPECT_EQ(records.Cell(Of(c.row), c.key), c.text) << c.row.Quote.Ref << " " << c.key;
    try {
        records.Cell(Of(Accepted()), "eta");
        // Reached only if the call returned, since an unknown column key has to throw and not show
        // a blank cell.
        ADD_FAILURE() << "an unknown key was answered";
    } catch (const vt::ArgumentOutOfRangeException& e) {
        EXPECT_EQ(e.ParamName(), "key");
        EXPECT_NE(std::string(e.what()).find("Not a key in quotes.view.json."), std::string::npos);
    }
    // The plain status, without the "past valid" suffix that the status cell adds.
    EXPECT_EQ(records.Status(Of(PastValid())), "Sent");
    EXPECT_EQ(records.Summary(Of(Accepted())), "Quote for ACME Freight. Lane Newark to Dallas.");
    using Vantrel::Markup::MainViewPair;
    // The amount is NotYetInvoiced and the 2 is PendingCount; the charge count of 3 belongs to the
    // next pair.
    EXPECT_EQ(records.Pair(Of(Accepted()), MainViewPair{.Label = "Not yet invoiced"}),
              "1,200.00 \u00B7 2 items");
    EXPECT_EQ(records.Pair(Of(Accepted()), MainViewPair{.Label = "Charge items"}), "3");
    EXPECT_EQ(records.Pair(Of(Accepted()), MainViewPair{.Label = "Lane"}), "Newark to Dallas");
    // A label the adapter does not know shows the pair's own literal.
    EXPECT_EQ(records.Pair(Of(Accepted()), MainViewPair{.Label = "Other", .Literal = "as is"}), "as is");

    // Two quotes and one price sheet. The containers add up as 6 + 0 + 6 = 12.
    const std::vector<ViewItem> all = {Of(Accepted()), Of(Sheet()), Of(PastValid())};
    EXPECT_EQ(records.Derived("quotes", all), "2");
    EXPECT_EQ(records.Derived("priceSheets", all), "1");
    EXPECT_EQ(records.Derived("containersQuoted", all), "12");
    EXPECT_EQ(records.Derived("containersQuoted", {}), "0");
    // An unknown total gives a dash, whereas an unknown cell key throws.
    EXPECT_EQ(records.Derived("other", all), "\u2014");
    // A blank search matches the row. Other text is trimmed and compared without regard to case,
    // against the customer and the customer's reference among others, but not the lane name.
    EXPECT_TRUE(records.Matches(Of(Accepted()), "   "));
    EXPECT_TRUE(records.Matches(Of(Accepted()), " acme "));
    EXPECT_TRUE(records.Matches(Of(Accepted()), "rfq-2291"));
    EXPECT_FALSE(records.Matches(Of(Accepted()), "dallas"));
}

TEST_F(QuotesPageTest, TheBookingActionIsLabelledAndRefusedByKindStatusAndPort) {
    auto page = Loaded({Accepted()});
    // The actions come from a loaded page, while the labels and refusals are asked of the
    // fixture's reading page. That works because the action is passed in.
    const auto& book = Action(*page, "action-1");
    const auto& remove = Action(*page, "delete");
    EXPECT_EQ(records.ActionLabel(Of(Accepted()), book), "Create booking");
    EXPECT_EQ(records.ActionLabel(Of(Sheet()), book), "Convert to a quote");
    // Only the booking action changes its label with the row; delete keeps the one it was given.
    EXPECT_EQ(records.ActionLabel(Of(Accepted()), remove), remove.Label);

    auto expired = MakeQuote("Q-1", QuoteKind::Quote, QuoteStatus::Expired);
    // With no date to name, the refusal says "on its valid date" instead of "on 31 Dec 2026".
    auto expiredUndated = expired;
    expiredUndated.Quote.ValidUntil.reset();
    auto converted = MakeQuote("Q-2", QuoteKind::Quote, QuoteStatus::Converted);
    // A booked quote that carries a booking reference is named by it in the delete refusal; one
    // without is described as "a booking".
    auto bookedAs = converted;
    bookedAs.Quote.BookingRef = "BK-9";
    auto draft = MakeQuote("Q-3", QuoteKind::Quote, QuoteStatus::Draft);
    struct Case {
        QuoteRow row;
        std::optional<std::string> refusal;
    };
    // The price sheet is in Sent, yet it gets the price sheet sentence and not the "only accepted"
    // one, so the kind decides before the status does.
    const Case cases[] = {
        {Accepted(), std::nullopt},
        {Sheet(), std::string(QuotesPage::PriceSheetNotBuilt)},
        {expired, "This quote expired on 31 Dec 2026. Return it to draft and re-price it before booking."},
        {expiredUndated,
         "This quote expired on its valid date. Return it to draft and re-price it before booking."},
        {converted, "This quote is already booked as a booking."},
        {draft, "Only an accepted quote can be booked. Mark it accepted once the customer agrees."}};
    for (const auto& c : cases)
        EXPECT_EQ(records.Refusal(Of(c.row), book), c.refusal) << c.row.Quote.Ref;

    // Without contract entries the fixed sentences stand.
    Vantrel::Markup::MainViewAction bare{.Name = "action-1", .Label = "Create booking"};
    EXPECT_EQ(records.Refusal(Of(expired), bare), std::string(QuotesPage::OnlyAccepted));
    EXPECT_EQ(records.Refusal(Of(draft), bare), std::string(QuotesPage::OnlyAccepted));
    // The same accepted row has no refusal on a converting page, so the missing port is the only
    // cause here.
    const auto withoutConversion = Made(true, false);
    EXPECT_EQ(withoutConversion->Adapter().Refusal(Of(Accepted()), book), std::string(QuotesPage::NoBookings));

    EXPECT_EQ(records.Refusal(Of(converted), remove),
              "Already booked as a booking. A booked quote cannot be deleted.");
    EXPECT_EQ(records.Refusal(Of(bookedAs), remove),
              "Already booked as BK-9. A booked quote cannot be deleted.");
    EXPECT_FALSE(records.Refusal(Of(Accepted()), remove));
    // Deleting in bulk follows the same rule as deleting one row: booked quotes are held back.
    EXPECT_FALSE(records.CanBulk(Of(bookedAs), "delete"));
    EXPECT_TRUE(records.CanBulk(Of(Accepted()), "delete"));
}

TEST_F(QuotesPageTest, BookingAnAcceptedQuoteRaisesBookedReloadsAndSaysSo) {
    auto page = Loaded({Accepted()});
    BookingSaved saved;
    saved.Booking = Booking{.Ref = "BK-77"};
    relay.Transport->Value("IQuoteConversion", "ConvertAsync", Write(saved));
    // The action names no row, so the selection made here decides which quote is booked.
    page->View()->List()->SetSelectedItem(Item(*page, 0));
    page->View()->Frame()->ActionInvoked.Raise("action-1");
    // Asserted because the next line indexes into the list.
    ASSERT_EQ(work.size(), 1u);
    work[0].GetResult();
    EXPECT_EQ(CallsTo("ConvertAsync")[0].ArgsJson, R"({"quoteRef":"Q-4001"})");
    EXPECT_EQ(booked, 1);
    // One call for the first load and one for the reload after the booking.
    EXPECT_EQ(CallsTo("ListAsync").size(), 2u);
    EXPECT_EQ(NoticeTitle(*page), "Booked");
    EXPECT_EQ(page->BookingMessage(), "Booked as BK-77.");

    // A refused booking neither raises Booked nor reloads.
    relay.Transport->Value("IQuoteConversion", "ConvertAsync",
                           Write(BookingSaved{.Refusal = "The lane has no rate."}));
    // Called directly and not through the action, so the task is waited for here and adds nothing
    // to work.
    page->BookAsync(Item(*page, 0)).GetResult();
    EXPECT_EQ(booked, 1);
    EXPECT_EQ(CallsTo("ListAsync").size(), 2u);
    EXPECT_EQ(NoticeTitle(*page), "Cannot book");
    EXPECT_EQ(page->BookingMessage(), "The lane has no rate.");
    // The exception leaves the call itself. No GetResult is needed to see it.
    EXPECT_THROW(page->BookAsync(nullptr), vt::ArgumentNullException);
}

// The foot counts quotes, price sheets and containers, each noun in the singular for a count of one.
TEST_F(QuotesPageTest, TheFootSaysACountOfOneInTheSingular) {
    // One expected container here and none on the price sheet give a total of exactly 1.
    auto one = Accepted();
    one.Quote.ContainersExpected = 1;
    auto another = Sheet();
    another.Quote.Ref = "Q-4005";
    struct Case {
        std::vector<QuoteRow> Rows;
        const char* Foot;
    };
    // The second case adds up 6 + 6 + 0 + 0 = 12. Each noun follows its own count.
    for (const auto& c : {Case{{one, Sheet()}, "1 quote \u00b7 1 price sheet \u00b7 1 container quoted"},
                          Case{{Accepted(), PastValid(), Sheet(), another},
                               "2 quotes \u00b7 2 price sheets \u00b7 12 containers quoted"}}) {
        auto page = Loaded(c.Rows);
        // Searched for within the line, so the foot may hold other text around the counts.
        EXPECT_NE(page->View()->FootLine().find(c.Foot), std::string::npos) << page->View()->FootLine();
    }
}

TEST_F(QuotesPageTest, APastValidQuoteWarnsWhileSelectedAndANoticeWinsOverIt) {
    auto page = Loaded({Accepted(), PastValid()});
    page->View()->List()->SetSelectedItem(Item(*page, 1));
    EXPECT_EQ(NoticeTitle(*page), QuotesPage::PastValidTitle);
    // The date is formatted with the current culture, so the expected month name follows the
    // machine's language as the page's does.
    EXPECT_EQ(page->View()->Frame()->NoticeBar()->Message(),
              "Valid until " +
                  vt::ToString(vt::DateOnly(2026, 3, 5), "d MMM yyyy", vt::CultureInfo::CurrentCulture()) +
                  ". Mark it expired, or return it to draft and re-price it.");
    // The warning belongs to the selection and goes away once a quote that is still valid is
    // selected.
    page->View()->List()->SetSelectedItem(Item(*page, 0));
    EXPECT_EQ(NoticeTitle(*page), "");

    // The fault is set after the first load, so only the requery meets it.
    relay.Transport->Fault("IQuoteQueries", "ListAsync", AccountingRefusal());
    page->RequeryAsync().GetResult();
    EXPECT_EQ(page->Notice(), std::string(QuotesPage::AccountingMissing));
    // Puts a past-valid row in the list while the accounting notice is still held, so both
    // messages want the bar at once. The notice has to win.
    page->Show({Of(PastValid())});
    page->View()->List()->SetSelectedItem(Item(*page, 0));
    EXPECT_EQ(NoticeTitle(*page), "Accounting not composed");
    EXPECT_FALSE(PrimaryEnabled(*page));
    page->View()->Frame()->ActionInvoked.Raise("edit");
    EXPECT_TRUE(requests.empty()) << "no editor while the notice is held";
}

TEST_F(QuotesPageTest, DeletesGoByReferenceAndAnInstallRefusalIsTheRuleNote) {
    auto page = Loaded({Accepted()});
    page->View()->List()->SetSelectedItem(Item(*page, 0));
    page->View()->Frame()->ActionInvoked.Raise("delete");
    ASSERT_TRUE(page->OpenDialog());
    EXPECT_EQ(page->OpenDialog()->Title(), "Delete Q-4001?");
    // The answer is a JSON string, hence the quotes inside the raw literal. Its text is the
    // refusal to show.
    relay.Transport->Value("IQuoteCommands", "DeleteAsync", R"("Q-4001 has invoiced charges.")");
    page->DeleteAsync(Item(*page, 0), nullptr).GetResult();
    EXPECT_EQ(CallsTo("DeleteAsync")[0].ArgsJson, R"({"reference":"Q-4001"})");
    EXPECT_EQ(page->View()->Frame()->RuleNote()->Text(), "Q-4001 has invoiced charges.");
    // Only the first load: a refused delete leaves the list as it is and does not read it again.
    EXPECT_EQ(CallsTo("ListAsync").size(), 1u);
}

TEST_F(QuotesPageTest, EditAndCreateAskForTheQuoteEditorOnlyWithAQueriesPort) {
    auto page = Loaded({Accepted()});
    page->View()->List()->SetSelectedItem(Item(*page, 0));
    page->View()->Frame()->ActionInvoked.Raise("edit");
    // Create is raised while a row is still selected, yet its request must not carry that row's
    // record.
    page->View()->Frame()->PrimaryInvoked.Raise();
    ASSERT_EQ(requests.size(), 2u);
    EXPECT_EQ(requests[0].Noun, "quote");
    EXPECT_EQ(requests[0].Reference, "Q-4001");
    // No record in the request means a new quote.
    EXPECT_FALSE(requests[1].Record);

    // A page with no queries port can still be asked to requery. It shows the "no database" text
    // and keeps its primary button disabled.
    auto bare = Page(false);
    bare->RequeryAsync().GetResult();
    EXPECT_EQ(Empty(*bare), QuotesPage::NoDatabase);
    EXPECT_FALSE(PrimaryEnabled(*bare));
    // An unreachable install is told apart from missing accounting: its own message becomes the
    // notice, and the list stays empty.
    relay.Transport->Fault("IQuoteQueries", "ListAsync", Unreachable("The install did not answer in time."));
    auto cut = Page();
    cut->RequeryAsync().GetResult();
    EXPECT_EQ(cut->Notice(), "The install did not answer in time.");
    EXPECT_TRUE(cut->View()->List()->Items().empty());
}

TEST_F(QuotesPageTest, Golden) {
    for (const auto& [theme, name] : {std::pair(Vantrel::ThemeData::Light(), "ziverur/quotes-list"),
                                      std::pair(Vantrel::ThemeData::Dark(), "ziverur/quotes-list-dark")}) {
        auto page = Loaded({Accepted(), Sheet(), PastValid()});
        // A row is selected so that the image includes the selected state.
        page->View()->List()->SetSelectedItem(Item(*page, 0));
        auto surface = Drawn(page, 3, 1280, 820, theme);
        EXPECT_TRUE(Vantrel::Gfx::Testing::MatchesGolden(*surface, name));
    }
}

// ---- in the module -----------------------------------------------------------------------------------

class QuotesInTheModuleTest : public ScreenTest {};

TEST_F(QuotesInTheModuleTest, TheRailShowsQuotesAndABillingLineOfAQuoteOpensItsChargesTab) {
    // The bundle is filled before the module is built, because the module takes its ports from it.
    auto useCases = Bundle();
    useCases->Quotes = std::make_shared<QuoteQueriesRelayClient>(relay.Client);
    useCases->QuoteCommands = std::make_shared<QuoteCommandsRelayClient>(relay.Client);
    useCases->QuoteTransitions = std::make_shared<QuoteTransitionsRelayClient>(relay.Client);
    useCases->QuoteConversion = std::make_shared<QuoteConversionRelayClient>(relay.Client);
    useCases->Bookings = std::make_shared<BookingQueriesRelayClient>(relay.Client);
    useCases->BookingCommands = std::make_shared<BookingCommandsRelayClient>(relay.Client);
    // The wanted quote comes second, so opening the first row of the list would not pass.
    relay.Transport->Value("IQuoteQueries", "ListAsync",
                           ListJson(std::vector<QuoteRow>{Sheet(), Accepted()}));
    // The bookings page reads its own list, so an empty one is answered for it.
    relay.Transport->Value("IBookingQueries", "ListAsync", "[]");
    auto module = std::make_shared<ZiverurHostedModule>(nullptr, useCases);
    const auto& app = module->App();
    ASSERT_TRUE(app.Quotes);
    // The page held by name is the same object as the typed member.
    EXPECT_EQ(app.Pages.at("Quotes"), app.Quotes);

    // Only the owner's kind and reference are set, which is enough to find the quote.
    Charge charge;
    charge.OwnerKind = ChargeOwnerKind::Quote;
    charge.OwnerRef = "Q-4001";
    app.Links->OpenChargeOwnerAsync(charge).GetResult();
    auto editor = std::dynamic_pointer_cast<QuoteEditorPage>(app.Shell->CurrentPage());
    ASSERT_TRUE(editor) << "the quote's editor is shown";
    // Asserted because the next line reads through it.
    ASSERT_TRUE(editor->Record());
    EXPECT_EQ(editor->Record()->Ref, "Q-4001");

    // A quote the list does not hold opens nothing.
    app.Shell->ShowPage(app.Quotes);
    // The list is shown again before this, since the editor opened above would otherwise still be
    // the current page and hide whether anything opened.
    charge.OwnerRef = "Q-9999";
    app.Links->OpenChargeOwnerAsync(charge).GetResult();
    EXPECT_EQ(app.Shell->CurrentPage(), app.Quotes);

    // A booked quote reloads the bookings list.
    const auto before = CallsTo("ListAsync").size();
    app.Quotes->Booked.Raise();
    // Compared with the count taken just before the event, because the steps above have already
    // read lists.
    EXPECT_GT(CallsTo("ListAsync").size(), before);
}

} // namespace
} // namespace ziverur_tests
