/*
 * Checks the module's home page by feeding it snapshots, either through a scripted relay that
 * RequeryAsync reads or straight through Show, and then reading back the texts, bars, alert and
 * layout it produced. The fixture builds the page with or without a port, and Full supplies the
 * board that most tests start from and vary. An answer or fault has to be set on the relay before
 * the requery that should meet it. The two golden tests also render the page into a scene, since
 * element bounds and cut texts exist only after layout.
 */
#include "ScreenFixture.h"

#include "Ziverur/Application/OperationsQueriesRelayClient.h"
#include "Ziverur/Application/OperationsStatusRelayClient.h"
#include "Ziverur/Presentation/ZiverurHomePage.h"

#include "TestSupport/GoldenImage.h"

#include "Toolkit/Controls/Card.h"
#include "Toolkit/Core/Panel.h"
#include "Toolkit/Core/Theme.h"
#include "Toolkit/Core/UiScene.h"
#include "Gfx/Surface.h"

#include "TestSupport/TestControls.h"
#include "vt/exception.h"
#include "vt/text.h"

namespace ziverur_tests {
namespace {

using namespace Vantrel::Ziverur::Application;
using Vantrel::Ziverur::Presentation::ZiverurHomePage;

// Parsed from text with the invariant culture, so the decimal point is read the same way whatever
// the machine's locale.
vt::Decimal Amount(const char* text) {
    return vt::Decimal::Parse(text, vt::NumberStyles::Number, vt::CultureInfo::InvariantCulture());
}

// The index shows up in both the order and the container, so a test can tell which trip landed in
// which row: 3 gives ORD-103 and MSKU200003.
BoardTrip Trip(int i) {
    return BoardTrip{.OrderRef = "ORD-" + std::to_string(100 + i),
                     .Route = "Pier 400 \u2192 Acme DC",
                     .Leg = "Deliver",
                     .Container = "MSKU20000" + std::to_string(i),
                     .Window = "08:00\u201310:00"};
}

// The page alone in a scene of the given theme and size, after the frames that settle its layout.
std::unique_ptr<Vantrel::Gfx::Surface> Rendered(Vantrel::UiScene& scene,
                                                const std::shared_ptr<ZiverurHomePage>& page,
                                                std::shared_ptr<Vantrel::ThemeData> theme, int width,
                                                int height) {
    // The scene belongs to the caller and not to this function, because the tests go on reading
    // the page's bounds and texts after the surface is returned.
    scene.SetTheme(std::move(theme));
    auto root = std::make_shared<Vantrel::Panel>();
    const auto bounds =
        Vantrel::Gfx::Rect::FromXYWH(0, 0, static_cast<float>(width), static_cast<float>(height));
    root->SetBounds(bounds);
    page->SetBounds(bounds);
    root->Children().Add(page);
    scene.SetRoot(root);
    auto surface = Vantrel::Gfx::Surface::MakeRaster(width, height, 1);
    // All three frames draw on the same surface, so the picture returned is the last one, with the
    // layout settled.
    for (int i = 0; i < 3; ++i)
        scene.Render(surface->GetCanvas(), 1.0f / 60);
    return surface;
}

// A board with something in nearly every field. UnbilledOnOrders is left unset on purpose of the
// tests: it is the absent amount that must show as a dash with an empty bar.
OperationsSnapshot Full() {
    OperationsSnapshot s;
    s.Today = vt::DateOnly(2026, 3, 10);
    s.OrdersOnBoard = 1240;
    s.TripsWithoutDriver = 7;
    std::vector<BoardTrip> trips;
    // Seven trips agree with TripsWithoutDriver and are two more than the five rows the page
    // shows, so the cut-off is exercised.
    for (int i = 0; i < 7; ++i) trips.push_back(Trip(i));
    s.NeedingDriver = vt::ReadOnlyList<BoardTrip>(std::move(trips));
    s.ContainerNumbersMissing = 3;
    s.UnratedChargeLines = 0;
    s.ChassisOffHireDue = 2;
    s.AtOrPastLastFreeDay = 4;
    s.Held = 1;
    s.UnbilledOnQuotes = Amount("500");
    s.UnbilledOnBookings = Amount("250");
    return s;
}

class HomePageTest : public ScreenTest {
protected:
    // Without a port the page gets a null query client, the case of an install with no stores
    // composed. The status line is opt-in, so only a test that asks for it has to script a second
    // read. The navigation handler captures the fixture, so the page must not raise it after the
    // test object is gone.
    std::shared_ptr<ZiverurHomePage> Page(bool withPort = true, bool withStatus = false) {
        auto page = std::make_shared<ZiverurHomePage>(
            Vantrel::Testing::TestControls(),
            withPort ? std::make_shared<OperationsQueriesRelayClient>(relay.Client) : nullptr);
        if (withStatus)
            page->SetStatusLine(std::make_shared<ZiverurStatusLine>(
                std::make_shared<OperationsStatusRelayClient>(relay.Client), nullptr, nullptr));
        page->NavigateRequested.Add([this](const std::string& row) { rows.push_back(row); });
        return page;
    }
    // Sets the reply that a later SnapshotAsync receives; a page already filled does not change
    // until it is queried again.
    void Answer(const OperationsSnapshot& snapshot) {
        relay.Transport->Value("IOperationsQueries", "SnapshotAsync", Write(snapshot));
    }
    static std::string Note(ZiverurHomePage& page, const std::string& card) {
        return page.Cards().at(card)->Note()->Text();
    }
    static float BarValue(ZiverurHomePage& page, const std::string& label) {
        return page.Bars().at(label).Bar->Value();
    }

    // What the page asked to open, in the order it was asked.
    std::vector<std::string> rows;
};

TEST_F(HomePageTest, WithoutAPortTheBoardShowsTodayAndEveryAbsentText) {
    auto page = Page(false);
    const auto today = vt::ToString(vt::DateOnly::FromDateTime(vt::DateTime::Now()), "ddd d MMM yyyy",
                                    vt::CultureInfo::InvariantCulture());
    // The date comes from the clock, since there is no snapshot to supply Today. Missing counts
    // appear as a dash, not as 0, which would claim an empty board.
    EXPECT_EQ(page->Summary()->Text(), today + " \u00B7 \u2014 orders on the board \u00B7 \u2014 current trips without a driver");
    EXPECT_EQ(Note(*page, "Trips without a driver"), "No trip store is composed, so there is no board to count.");
    EXPECT_EQ(Note(*page, "Container numbers missing"), "No booking store is composed.");
    EXPECT_EQ(Note(*page, "Unrated charge lines"), "No charge store is composed.");
    EXPECT_EQ(Note(*page, "Chassis off-hire due"), "No equipment store is composed, so no chassis is counted.");
    // An absent figure also drops its unit, so a card never reads as a dash followed by "lines".
    for (const auto& [title, card] : page->Cards()) {
        EXPECT_EQ(card->Figure()->Text(), "\u2014") << title;
        EXPECT_EQ(card->Unit()->Text(), "") << title;
    }
    EXPECT_EQ(page->TripsEmpty()->Text(), "No trip store is composed, so there is no board to count.");
    EXPECT_FALSE(page->Alert()->IsOpen());
    page->RequeryAsync().GetResult();
    // With no port, a requery completes quietly and sends nothing. The summary is compared only up
    // to the length of the date.
    EXPECT_TRUE(relay.Transport->Calls().empty());
    EXPECT_EQ(page->Summary()->Text().substr(0, today.size()), today);
    EXPECT_THROW(page->Show(nullptr), vt::ArgumentNullException);
}

TEST_F(HomePageTest, ASnapshotFillsSummaryCardsTripsAndBars) {
    Answer(Full());
    auto page = Page();
    page->RequeryAsync().GetResult();
    // The date is now the snapshot's Today and not the clock's, and 1240 is written with a
    // thousands separator.
    EXPECT_EQ(page->Summary()->Text(),
              "Tue 10 Mar 2026 \u00B7 1,240 orders on the board \u00B7 7 current trips without a driver");
    const auto& trips = *page->Cards().at("Trips without a driver");
    EXPECT_EQ(trips.Figure()->Text(), "7");
    EXPECT_EQ(trips.Unit()->Text(), "current trips");
    // The counterpart of the muted dot below: a count above 0 gives the dot the card's own tone.
    EXPECT_EQ(trips.Dot()->Fill(), trips.Tone());
    // A count of 0 keeps its unit and note but mutes its dot.
    const auto& unrated = *page->Cards().at("Unrated charge lines");
    EXPECT_EQ(unrated.Figure()->Text(), "0");
    EXPECT_EQ(unrated.Unit()->Text(), "lines");
    EXPECT_EQ(unrated.Note()->Text(), "No active tariff matched. The line stays enterable and never blocks");
    EXPECT_EQ(unrated.Dot()->Fill(), page->Theme().Colors.TextMuted);
    // Seven trips: the first five are shown.
    EXPECT_EQ(page->Trips()[0].Order->Text(), "ORD-100");
    // One text holds two lines: the route, then the leg and container. The golden tests depend on
    // this when they halve its height or split it at the line break.
    EXPECT_EQ(page->Trips()[0].Route->Text(), "Pier 400 \u2192 Acme DC\nDeliver \u00B7 MSKU200000");
    EXPECT_EQ(page->Trips()[4].Order->Text(), "ORD-104");
    EXPECT_EQ(page->Trips()[4].Window->Text(), "08:00\u201310:00");
    EXPECT_EQ(page->TripsEmpty()->Text(), "");
    // 500, 250 and absent: bars at 100, 50 and 0.
    EXPECT_EQ(page->Bars().at("On quotes").Amount->Text(), "500.00");
    EXPECT_EQ(page->Bars().at("On orders").Amount->Text(), "\u2014");
    // Bars are measured against the largest amount, not the sum: 250 of 500 gives 50, where a
    // share of the 750 total would give about 33.
    EXPECT_FLOAT_EQ(BarValue(*page, "On quotes"), 100);
    EXPECT_FLOAT_EQ(BarValue(*page, "On bookings"), 50);
    EXPECT_FLOAT_EQ(BarValue(*page, "On orders"), 0);

    // Fewer trips than rows leave the rest empty; an empty list says every trip has a driver.
    auto two = Full();
    two.NeedingDriver = vt::ReadOnlyList<BoardTrip>(std::vector<BoardTrip>{Trip(1), Trip(2)});
    // Shown on the page that just held five trips, so rows three to five must be cleared and not
    // merely left unfilled.
    page->Show(two);
    EXPECT_EQ(page->Trips()[1].Order->Text(), "ORD-102");
    EXPECT_EQ(page->Trips()[2].Order->Text(), "");
    auto none = Full();
    none.NeedingDriver = vt::ReadOnlyList<BoardTrip>::Empty();
    // Quotes and orders are now absent and bookings are 0, so the largest amount is 0. The bars
    // must come out as 0 and not as the result of dividing by it.
    none.UnbilledOnQuotes.reset();
    none.UnbilledOnBookings = Amount("0");
    page->Show(none);
    EXPECT_EQ(page->TripsEmpty()->Text(), "Every current trip has a driver.");
    EXPECT_EQ(page->Trips()[0].Order->Text(), "");
    for (const auto& label : ZiverurHomePage::BarLabels()) EXPECT_FLOAT_EQ(BarValue(*page, label), 0) << label;
}

TEST_F(HomePageTest, TheAlertOpensForLateOrHeldContainers) {
    // An empty optional means the count is not known. The cases pair it with 0 and with real
    // counts to show that both leave the alert closed unless the other count is above 0.
    struct Case {
        std::optional<int32_t> late, held;
        bool open;
        std::string title, message;
    };
    const std::string perDiem = "Per diem is raised against the line once free time runs out.";
    // Either count above 0 opens the alert: 0 late with 2 held does, unknown late with 0 held does
    // not. The message follows the held count, falling back to the per diem text when nothing is
    // held, and both texts switch between singular and plural at 1.
    const Case cases[] = {
        {0, 2, true, "0 containers are at or past their last free day",
         "2 are on a customs hold and cannot be appointed until the hold clears."},
        {1, std::nullopt, true, "1 container is at or past their last free day", perDiem},
        {3, 1, true, "3 containers are at or past their last free day",
         "1 is on a customs hold and cannot be appointed until the hold clears."},
        {std::nullopt, 0, false, "0 containers are at or past their last free day", perDiem},
    };
    // One page takes all the cases in turn. The closed case comes last, so it also proves that an
    // open alert closes again.
    auto page = Page(false);
    for (const auto& c : cases) {
        auto snapshot = Full();
        snapshot.AtOrPastLastFreeDay = c.late;
        snapshot.Held = c.held;
        page->Show(snapshot);
        EXPECT_EQ(page->Alert()->IsOpen(), c.open) << c.title;
        // Title and message are set even while the alert is closed, and an unknown late count is
        // worded as 0.
        EXPECT_EQ(page->Alert()->Title(), c.title);
        EXPECT_EQ(page->Alert()->Message(), c.message);
        // The alert's row in the body grid is 56 high when open and 0 when closed, so a closed
        // alert leaves no gap above the cards.
        EXPECT_FLOAT_EQ(page->Body()->Rows()[0].Value, c.open ? 56.0f : 0.0f);
    }
}

TEST_F(HomePageTest, TheCardsTakeAsManyColumnsAsTheWidthHolds) {
    struct Case {
        float width;
        int32_t columns, rows;
    };
    // There are four cards, so the columns stop at 4 however wide the page is and never drop below
    // 1. The rows are 4 divided by the columns, rounded up: 3 columns at width 800 need 2 rows,
    // the second holding one card.
    for (const auto& c : {Case{700, 2, 2}, Case{800, 3, 2}, Case{948, 4, 1}, Case{2000, 4, 1}, Case{200, 1, 4}}) {
        auto page = Page(false);
        EXPECT_EQ(ZiverurHomePage::ColumnsFor(c.width), c.columns) << c.width;
        // The result says whether the grid was rebuilt. A new page for each width makes the first
        // call a change; the same width again must report none.
        EXPECT_TRUE(page->LayoutCards(c.width));
        EXPECT_FALSE(page->LayoutCards(c.width));
        EXPECT_EQ(page->CardGrid()->Columns().size(), static_cast<size_t>(c.columns)) << c.width;
        EXPECT_EQ(page->CardGrid()->Rows().size(), static_cast<size_t>(c.rows)) << c.width;
    }
}

TEST_F(HomePageTest, TheStatusLineIsReadAfterTheSnapshotAndAnUnreachableInstallKeepsTheBoard) {
    Answer(Full());
    relay.Transport->Value("IOperationsStatus", "ReadAsync", Write(OperationsStatus{.OnDuty = 4, .WithoutDriver = 7}));
    auto page = Page(true, true);
    page->RequeryAsync().GetResult();
    // Both reads are finished when RequeryAsync returns, so the status can be checked at once.
    EXPECT_EQ(page->Status()->Text(), "4 drivers on duty \u00B7 7 current trips without a driver");

    relay.Transport->Fault("IOperationsQueries", "SnapshotAsync", Unreachable("The install did not answer."));
    // An unreachable install does not throw. Its message takes over the status line, while the
    // cards keep the 7 from the earlier snapshot.
    page->RequeryAsync().GetResult();
    EXPECT_EQ(page->Status()->Text(), "The install did not answer.");
    EXPECT_EQ(page->Cards().at("Trips without a driver")->Figure()->Text(), "7");

    // Any other failure faults the reload and leaves the board as it was.
    relay.Transport->Fault("IOperationsQueries", "SnapshotAsync", AccountingRefusal());
    // The refusal reaches the caller as an exception, and its text is not written to the status
    // line, which still shows the message of the previous attempt.
    EXPECT_ANY_THROW(page->RequeryAsync().GetResult());
    EXPECT_EQ(page->Status()->Text(), "The install did not answer.");
}

TEST_F(HomePageTest, ABoardNeverReadSaysLoadingThenWhyInPlaceOfItsFigures) {
    auto page = Page();
    // Having a port makes the difference here: the page expects an answer and says it is loading,
    // where a page without one names the missing store.
    EXPECT_EQ(page->TripsEmpty()->Text(), "Loading\u2026");
    EXPECT_EQ(Note(*page, "Trips without a driver"), "Loading\u2026");

    relay.Transport->Fault("IOperationsQueries", "SnapshotAsync", Unreachable("The install did not answer."));
    // With no earlier snapshot to keep, the reason goes into the trip list and the note of each
    // card instead of the status line.
    page->RequeryAsync().GetResult();
    EXPECT_EQ(page->TripsEmpty()->Text(), "The install did not answer.");
    for (const auto& [title, card] : page->Cards())
        EXPECT_EQ(card->Note()->Text(), "The install did not answer.") << title;

    relay.Transport->Fault("IOperationsQueries", "SnapshotAsync",
                           {.Code = "failed", .Message = "The relay answered HTTP 500."});
    // This failure still throws, as it does for a filled board, but the board has no figures to
    // protect, so the message is also shown in place and replaces the one from before.
    EXPECT_ANY_THROW(page->RequeryAsync().GetResult());
    EXPECT_EQ(page->TripsEmpty()->Text(), "The relay answered HTTP 500.");
    EXPECT_EQ(Note(*page, "Chassis off-hire due"), "The relay answered HTTP 500.");
}

TEST_F(HomePageTest, TheButtonsAskForDispatchAndBilling) {
    auto page = Page(false);
    page->DispatchButton()->Clicked.Raise();
    page->InvoiceButton()->Clicked.Raise();
    // Comparing the whole vector also proves that each click asked once and in order.
    EXPECT_EQ(rows, (std::vector<std::string>{"Dispatch", "Billing"}));
}

// The elements from root down to target, root first.
bool PathTo(const Vantrel::UiElement& root, const Vantrel::UiElement& target,
            std::vector<const Vantrel::UiElement*>& path) {
    // Pushed before the search goes down and popped again when the branch fails, so on success the
    // path holds only the target and its ancestors, and on failure it is as it was on entry.
    path.push_back(&root);
    // Compares addresses, not contents, so another element with the same text is not taken for the
    // target.
    if (&root == &target) return true;
    for (const auto& child : root.Children())
        if (PathTo(*child, target, path)) return true;
    path.pop_back();
    return false;
}

TEST_F(HomePageTest, Golden) {
    Answer(Full());
    auto page = Page();
    page->RequeryAsync().GetResult();
    auto scene = std::make_shared<Vantrel::UiScene>();
    const auto surface = Rendered(*scene, page, Vantrel::ThemeData::Light(), 1280, 820);
    EXPECT_EQ(page->CardColumns(), 4);
    // The last trip's second line lies inside the card around the list, not under its edge.
    const auto& last = page->Trips()[ZiverurHomePage::ShownTrips - 1].Route;
    std::vector<const Vantrel::UiElement*> path;
    // An assertion and not an expectation: without a path no card would be found, and the checks
    // below would have nothing to measure.
    ASSERT_TRUE(PathTo(*page, *last, path));
    const Vantrel::Card* card = nullptr;
    // The path runs from the root down, so the last card found is the innermost one, the card
    // directly around the list.
    for (const auto* element : path)
        if (const auto* found = dynamic_cast<const Vantrel::Card*>(element)) card = found;
    ASSERT_NE(card, nullptr);
    // The text has two lines, so half its height is the room for one. If that were less than the
    // font size, the lines would be squeezed into each other.
    const auto lineHeight = last->Bounds().Height() / 2;
    EXPECT_GE(lineHeight, last->FontSize());
    // The limit is the inner edge: a card ending at 400 with a padding of 16 allows a bottom of at
    // most 384.5.
    EXPECT_LE(last->Bounds().Bottom, card->Bounds().Bottom - card->Padding() + 0.5f); // within a half pixel
    EXPECT_TRUE(Vantrel::Gfx::Testing::MatchesGolden(*surface, "ziverur/home-board"));
}

} // namespace
} // namespace ziverur_tests

namespace ziverur_tests {
namespace {

// In a narrow window a long route is cut to one line with an ellipsis, so each trip keeps to its two
// lines and no row runs into the next; a wide window shows it whole.
TEST_F(HomePageTest, ALongRouteKeepsToItsLineInANarrowWindow) {
    auto snapshot = Full();
    std::vector<BoardTrip> trips(snapshot.NeedingDriver.begin(), snapshot.NeedingDriver.end());
    // Only the first trip gets the long route. The second keeps its short one and shows that a
    // text that fits is left uncut.
    trips[0].Route = "Long Beach Container Terminal \u2192 Golden State Apparel Distribution Centre";
    snapshot.NeedingDriver = vt::ReadOnlyList<BoardTrip>(trips);
    Answer(snapshot);
    auto page = Page();
    page->RequeryAsync().GetResult();
    auto scene = std::make_shared<Vantrel::UiScene>();
    const auto surface = Rendered(*scene, page, Vantrel::ThemeData::Dark(), 760, 640);
    const auto& route = page->Trips()[0].Route;
    // The page puts the ellipsis into the text itself, so the cut can be read here without
    // inspecting pixels. It depends on the layout, which is why this comes after rendering.
    const auto lines = vt::text::Split(route->Text(), '\n');
    // Has to hold before the two lines are indexed; it also fails if the long route wrapped onto a
    // line of its own.
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_TRUE(lines[0].ends_with("\u2026")) << lines[0];
    // The cut applies to the route alone, leaving leg and container complete.
    EXPECT_EQ(lines[1], "Deliver \u00B7 MSKU200000");
    EXPECT_EQ(page->Trips()[1].Route->Text(), "Pier 400 \u2192 Acme DC\nDeliver \u00B7 MSKU200001");
    EXPECT_TRUE(Vantrel::Gfx::Testing::MatchesGolden(*surface, "ziverur/home-board-narrow"));
}

} // namespace
} // namespace ziverur_tests
