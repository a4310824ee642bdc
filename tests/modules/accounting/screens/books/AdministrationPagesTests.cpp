/*
 * Checks the sample ledgers page and the settings page twice over: alone against in-memory fakes,
 * and inside a hosted module built around the same kind of fakes. The fakes complete their tasks
 * at once, record what they were asked and fail when a flag is set, so a test can flip a flag
 * between two steps of one page or module. Page tests call Show first and then lay the page out,
 * because positions are read straight from the controls without a scene. Work started by a click
 * is fire and forget, so tests collect its task from Working, or wait for the module's Work to go
 * idle, before they assert. The last test renders both pages and compares them with stored images.
 */
#include "Accounting/Application/IBookAdministration.h"
#include "Accounting/Application/IBookReads.h"
#include "Accounting/Application/IDashboardQueries.h"
#include "Accounting/Application/ISampleLedgerQueries.h"
#include "Accounting/Application/ISettingsQueries.h"
#include "Accounting/Presentation/AccountingHostedModule.h"
#include "Accounting/Presentation/SampleLedgersPage.h"
#include "Accounting/Presentation/SettingsPage.h"
#include "Gfx/Surface.h"
#include "Toolkit/Core/Theme.h"
#include "Toolkit/Core/UiScene.h"

#include "EveryPort.h"
#include "TestSupport/GoldenImage.h"

#include <gtest/gtest.h>

namespace Vantrel::Accounting::Presentation {
namespace {

using Application::Dashboard::AccountingPeriod;
using Application::Dashboard::BookProfile;
using Application::Dashboard::DashboardSnapshot;
using Application::Dashboard::ProfitAndLoss;

// Wraps the message as a stored exception so a fake can return a failed task instead of throwing
// from the call itself; the exception then surfaces where the task's result is taken.
std::exception_ptr Failure(const char* message) {
    return std::make_exception_ptr(vt::InvalidOperationException(message));
}

// Records every command; a failing one fails with "The book is locked.".
struct Administration final : Application::IBookAdministration {
    std::vector<std::pair<std::string, bool>> Granted;
    std::vector<std::string> Created;
    bool Fails = false;
    vt::Task<> SetPermissionAsync(std::string action, bool granted, vt::CancellationToken) override {
        // Recorded before the failure check, so a refused change still appears in Granted.
        Granted.emplace_back(std::move(action), granted);
        if (Fails) return vt::Task<>::FromException(Failure("The book is locked."));
        return vt::Task<>::CompletedTask();
    }
    vt::Task<> CreateBooksAsync(std::string templateId, vt::CancellationToken) override {
        // Also recorded before the failure check: one refused and one successful creation leave
        // two entries, which the test of the chosen chart relies on.
        Created.push_back(std::move(templateId));
        if (Fails) return vt::Task<>::FromException(Failure("The book is locked."));
        return vt::Task<>::CompletedTask();
    }
};

// Grants whatever action is asked about; only the refresh can be made to fail. That separates a
// role that could not be read from a role that denies.
struct Permissions final : Application::Hosting::IAccountingPermissions {
    bool Fails = false;
    vt::Task<> RefreshAsync(vt::CancellationToken) override {
        if (Fails) return vt::Task<>::FromException(Failure("The roles could not be read."));
        return vt::Task<>::CompletedTask();
    }
    bool Allows(std::string_view) const override { return true; }
};

// Gives the first count ledgers of a fixed list, in a fixed order that tests index into: 0 is
// drayage, 1 general, 2 warehouse, 3 brokerage.
std::vector<SampleLedger> Ledgers(size_t count) {
    const std::vector<SampleLedger> all = {
        {"drayage", "Drayage and trucking",
         "Bank, receivables, settlement control, payables and tax; income by charge family; fuel, driver "
         "pay, "
         "chassis, terminal fees, tolls and per diem, with every account a drayage company posts to.",
         38},
        {"general", "General business", "A plain chart for any small company.", 24},
        {"warehouse", "Warehousing", "Storage, handling and demurrage.", 31},
        {"brokerage", "Freight brokerage", "Carrier payables beside customer receivables.", 29}};
    // The count is capped at the four entries, so asking for more gives four rather than reading
    // past the end.
    return {all.begin(), all.begin() + static_cast<std::ptrdiff_t>(std::min(count, all.size()))};
}

// The five values here come back as the five rows of the settings grid, with the date 2025-10-01
// shown as "1 Oct 2025".
BookSettings Book() {
    return BookSettings{"Harbourline Drayage", "USD", "1 January", "United States",
                        vt::DateOnly(2025, 10, 1)};
}

// Even rows are granted and odd ones are not, so Rows(3) is on, off, on. Tests depend on row 0
// starting switched on.
std::vector<PermissionRow> Rows(size_t count) {
    std::vector<PermissionRow> rows;
    for (size_t i = 0; i < count; ++i)
        rows.push_back(
            PermissionRow{"action." + std::to_string(i), "Does thing " + std::to_string(i), i % 2 == 0});
    return rows;
}

// Bounds go first because the layout places the children within them. The explicit Layout call
// stands in for the frame a scene would render, so child bounds can be read right after it.
void Size(UiElement& page, float width, float height) {
    page.SetBounds(Gfx::Rect::FromXYWH(0, 0, width, height));
    page.Layout();
}

// Pins the breakpoints of the card grid and the position of the button under it, for filled, empty
// and zero-width pages.
TEST(SampleLedgersPageTests, TheCardsFallIntoColumnsByTheContentWidth) {
    struct Case {
        float ContentWidth;
        int32_t Columns;
    };
    // The widths sit on both sides of each breakpoint: 599 still has one column and 600 has two,
    // 899 still has two and 900 has three.
    for (const auto& c : {Case{599, 1}, Case{600, 2}, Case{899, 2}, Case{900, 3}}) {
        SampleLedgersPage page(std::make_shared<Administration>(), std::make_shared<Host>());
        page.Show(vt::ReadOnlyList<SampleLedger>(Ledgers(4)));
        // The cases give the content width, so the two side margins of 24 are added back to get
        // the page width.
        Size(page, c.ContentWidth + 48, 700);
        // The gaps of 12 between columns are taken off before dividing. At 900 with three columns
        // a card is (900 - 24) / 3 = 292 wide.
        const float width = (c.ContentWidth - static_cast<float>(c.Columns - 1) * 12) / c.Columns;
        for (size_t i = 0; i < 4; ++i) {
            const auto bounds = page.Cards()[i]->Bounds();
            // The remainder picks the column and the whole division below picks the row. At three
            // columns card 1 starts at 24 + 292 + 12 = 328, and card 3 wraps to column 0 of the
            // second row, at 84 + 108 = 192.
            EXPECT_FLOAT_EQ(bounds.Left, 24 + static_cast<float>(i % c.Columns) * (width + 12))
                << c.ContentWidth;
            EXPECT_FLOAT_EQ(bounds.Top, 84 + static_cast<float>(i / c.Columns) * 108) << c.ContentWidth;
            EXPECT_FLOAT_EQ(bounds.Width(), width) << c.ContentWidth;
            EXPECT_FLOAT_EQ(bounds.Height(), 96) << c.ContentWidth;
        }
        // Division rounded up, so a partly filled row counts in full: four cards in three columns
        // take (4 + 2) / 3 = 2 rows, which puts the button at 84 + 216 + 12 = 312.
        const auto rows = static_cast<float>((4 + c.Columns - 1) / c.Columns);
        EXPECT_EQ(page.CreateButton()->Bounds(), Gfx::Rect::FromXYWH(24, 84 + rows * 108 + 12, 180, 32))
            << c.ContentWidth;
    }

    SampleLedgersPage empty(std::make_shared<Administration>(), std::make_shared<Host>());
    empty.Show(vt::ReadOnlyList<SampleLedger>::Empty());
    Size(empty, 1000, 700);
    // With no cards the row term drops out and the button sits at 84 + 12 = 96.
    EXPECT_EQ(empty.CreateButton()->Bounds().Top, 96);
    EXPECT_FALSE(empty.CreateButton()->IsEnabled());
    // A page with no room hides everything.
    Size(empty, 0, 700);
    EXPECT_FALSE(empty.Heading()->IsVisible());
    EXPECT_FALSE(empty.CreateButton()->IsVisible());
}

// Follows one page through no choice, a choice, a refused creation, a second Show and a successful
// creation. The steps share state, so their order matters.
TEST(SampleLedgersPageTests, ACardIsChosenAndTheChosenChartIsCopiedIntoTheBook) {
    auto administration = std::make_shared<Administration>();
    auto host = std::make_shared<Host>();
    SampleLedgersPage page(administration, host);
    int created = 0;
    page.Created.Add([&] { ++created; });
    page.Show(vt::ReadOnlyList<SampleLedger>(Ledgers(3)));
    Size(page, 1280, 820);
    EXPECT_EQ(page.Cards()[0]->Label()->Text(), "Drayage and trucking");
    EXPECT_EQ(page.Cards()[0]->Value()->Text(), "38 accounts");
    EXPECT_EQ(page.Cards()[0]->Caption()->Text(), Ledgers(1)[0].Description);

    // Without a choice the button is off and creating does nothing.
    EXPECT_FALSE(page.CreateButton()->IsEnabled());
    page.CreateAsync().GetResult();
    EXPECT_TRUE(administration->Created.empty());

    page.Cards()[0]->Clicked.Raise();
    // The second click moves the choice instead of adding to it: card 0 must lose its selection
    // when card 2 gains it.
    page.Cards()[2]->Clicked.Raise();
    EXPECT_EQ(page.ChosenId(), "warehouse");
    EXPECT_FALSE(page.Cards()[0]->IsSelected());
    EXPECT_TRUE(page.Cards()[2]->IsSelected());
    EXPECT_TRUE(page.CreateButton()->IsEnabled());

    // A failed creation leaves the choice and the button, so the user can try again.
    administration->Fails = true;
    EXPECT_THROW(page.CreateAsync().GetResult(), vt::InvalidOperationException);
    // Created is raised only after a successful copy; a listener that reloads on it must not run
    // for a refused one.
    EXPECT_EQ(created, 0);
    EXPECT_TRUE(page.CreateButton()->IsEnabled());
    EXPECT_TRUE(page.Cards()[2]->IsVisible());

    // A show keeps the choice; its new cards start unchosen.
    page.Show(vt::ReadOnlyList<SampleLedger>(Ledgers(3)));
    EXPECT_EQ(page.ChosenId(), "warehouse");
    EXPECT_FALSE(page.Cards()[2]->IsSelected());

    administration->Fails = false;
    vt::Task<> started;
    // A click returns nothing to wait on, so the page hands its task out through Working. Without
    // this handler the test could neither wait for the creation nor see its outcome.
    page.Working.Add([&](vt::Task<> task) { started = std::move(task); });
    page.CreateButton()->Clicked.Raise();
    started.GetResult();
    // The first entry is the refused attempt and the second is this click, which still sends the
    // id kept across the Show. The event count below is 1 because only the second succeeded.
    EXPECT_EQ(administration->Created, (std::vector<std::string>{"warehouse", "warehouse"}));
    EXPECT_EQ(created, 1);
    EXPECT_EQ(host->Notices.back(), std::make_pair(std::string("The chart was copied into your book."), 1));
    // Only the heading is left.
    EXPECT_TRUE(page.Heading()->IsVisible());
    EXPECT_FALSE(page.Hint()->IsVisible());
    EXPECT_FALSE(page.CreateButton()->IsVisible());
    for (const auto& card : page.Cards())
        EXPECT_FALSE(card->IsVisible());
}

// The same book and the same three rows are shown to two pages that differ only in whether they
// have a permission source. Without one the rows passed to Show are dropped and the note stays
// hidden.
TEST(SettingsPageTests, TheBookIsShownAndPermissionsOnlyWithAPermissionSource) {
    SettingsPage without(std::make_shared<Administration>(), nullptr);
    without.Show(Book(), vt::ReadOnlyList<PermissionRow>(Rows(3)));
    Size(without, 1280, 820);
    std::vector<std::pair<std::string, std::string>> facts;
    for (const auto& row : without.BookGrid()->Rows())
        facts.emplace_back(row->KeyText, row->ValueText);
    EXPECT_EQ(facts, (std::vector<std::pair<std::string, std::string>>{{"Name", "Harbourline Drayage"},
                                                                       {"Currency", "USD"},
                                                                       {"Fiscal year starts", "1 January"},
                                                                       {"Country", "United States"},
                                                                       {"Created", "1 Oct 2025"}}));
    EXPECT_TRUE(without.BookGrid()->IsReadOnly());
    EXPECT_EQ(without.Sections()->TabCount(), 3);
    EXPECT_EQ(without.Sections()->Bounds(), Gfx::Rect::FromXYWH(0, 44, 1280, 36));
    // A wide page keeps the grid to 720 and the note 8 below it.
    EXPECT_EQ(without.BookGrid()->Bounds(), Gfx::Rect::FromXYWH(16, 96, 720, 150));
    EXPECT_EQ(without.FixedNote()->Bounds().Top, 254);
    EXPECT_EQ(without.FixedNote()->Bounds().Width(), 720);
    EXPECT_TRUE(without.Rows().empty());
    EXPECT_EQ(without.PermissionsNote()->Message(), "");
    EXPECT_FALSE(without.PermissionsNote()->IsVisible());

    SettingsPage with(std::make_shared<Administration>(), std::make_shared<Permissions>());
    with.Show(Book(), vt::ReadOnlyList<PermissionRow>(Rows(3)));
    Size(with, 1280, 820);
    EXPECT_TRUE(with.PermissionsNote()->IsVisible());
    EXPECT_EQ(with.PermissionsNote()->Bounds().Top, 254 + 32);
    // An ASSERT, because the lines below index into the rows and must not run if they are missing.
    ASSERT_EQ(with.Rows().size(), 3u);
    EXPECT_EQ(with.Rows()[0].first->Text(), "action.0 \u2014 Does thing 0");
    EXPECT_TRUE(with.Rows()[0].second->IsOn());
    EXPECT_FALSE(with.Rows()[1].second->IsOn());
    // Rows are 34 apart, starting 8 below the note. Within its row a label sits 8 down and a
    // switch 4 down, so row 1 has them at first + 42 and first + 38.
    const float first = with.PermissionsNote()->Bounds().Bottom + 8;
    EXPECT_EQ(with.Rows()[1].first->Bounds().Top, first + 34 + 8);
    EXPECT_EQ(with.Rows()[1].first->Bounds().Width(), 650);
    EXPECT_EQ(with.Rows()[1].second->Bounds(), Gfx::Rect::FromXYWH(16 + 720 - 48, first + 34 + 4, 44, 24));
    // A show replaces the rows.
    with.Show(Book(), vt::ReadOnlyList<PermissionRow>(Rows(1)));
    EXPECT_EQ(with.Rows().size(), 1u);
}

TEST(SettingsPageTests, RowsThatPassThePageFootHideWithEveryRowAfterThem) {
    SettingsPage page(std::make_shared<Administration>(), std::make_shared<Permissions>());
    // Twenty rows of 34 need 680, more than the whole page height of 600, so some are bound to
    // pass the foot.
    page.Show(Book(), vt::ReadOnlyList<PermissionRow>(Rows(20)));
    Size(page, 900, 600);
    const float first = page.PermissionsNote()->Bounds().Bottom + 8;
    bool hidden = false;
    for (size_t i = 0; i < page.Rows().size(); ++i) {
        const bool fits = first + 34 * static_cast<float>(i + 1) <= 600 - 16;
        // Once one row fails to fit, the flag stays set, so later rows are expected to be hidden
        // too. The limit is 600 less a margin of 16, or 584.
        hidden = hidden || !fits;
        EXPECT_EQ(page.Rows()[i].first->IsVisible(), !hidden) << i;
        EXPECT_EQ(page.Rows()[i].second->IsVisible(), !hidden) << i;
    }
    // These two checks keep the loop from passing for nothing: at least one row must have been
    // hidden, and the first must still be visible.
    EXPECT_TRUE(hidden);
    EXPECT_TRUE(page.Rows()[0].second->IsVisible());
}

TEST(SettingsPageTests, ASwitchGrantsAtOnceAndARefusedChangeTurnsItBack) {
    auto administration = std::make_shared<Administration>();
    SettingsPage page(administration, std::make_shared<Permissions>());
    page.Show(Book(), vt::ReadOnlyList<PermissionRow>(Rows(2)));
    std::vector<vt::Task<>> started;
    page.Working.Add([&](vt::Task<> task) { started.push_back(std::move(task)); });
    const auto& toggle = page.Rows()[0].second;
    // Row 0 starts on, so the first click revokes and the second grants again. Both are made
    // before either result is taken, and the record must keep them in that order.
    toggle->OnClick();
    toggle->OnClick();
    for (auto& task : started)
        task.GetResult();
    EXPECT_EQ(administration->Granted,
              (std::vector<std::pair<std::string, bool>>{{"action.0", false}, {"action.0", true}}));
    EXPECT_TRUE(toggle->IsOn());

    // The install did not take it: the switch shows what the book still holds, and the task fails.
    administration->Fails = true;
    // Emptied before the next click so that started[0] is the refused change and not an earlier,
    // finished one.
    started.clear();
    toggle->OnClick();
    ASSERT_EQ(started.size(), 1u);
    EXPECT_THROW(started[0].GetResult(), vt::InvalidOperationException);
    EXPECT_TRUE(toggle->IsOn());
}

// The book's reads for a module without the invoice pages' data.
struct BookReads final : Application::IBookReads {
    vt::Task<vt::ReadOnlyList<AccountingPeriod>> PeriodsAsync(vt::CancellationToken) override {
        return vt::FromResult(vt::ReadOnlyList<AccountingPeriod>({AccountingPeriod{"Dec 2026"}}));
    }
    // No ids means the module has no reconciliation to open during these loads.
    vt::Task<vt::ReadOnlyList<std::string>> ReconciliationIdsAsync(vt::CancellationToken) override {
        return vt::FromResult(vt::ReadOnlyList<std::string>());
    }
};

struct DashboardQueries final : Application::IDashboardQueries {
    int Loads = 0;
    bool Fails = false;
    bool HasChart = false;
    vt::Task<DashboardSnapshot> LoadAsync(vt::DateOnly, AccountingPeriod period,
                                          vt::CancellationToken) override {
        // Counts attempts, including those that then fail.
        ++Loads;
        if (Fails) return vt::Task<DashboardSnapshot>::FromException(Failure("The book is locked."));
        DashboardSnapshot snapshot;
        // HasChart decides whether the dashboard shows its empty state after a load, so a test
        // changes it to imitate a book that has gained a chart.
        snapshot.Book = BookProfile{"Harbourline Drayage", HasChart};
        snapshot.ProfitAndLoss = ProfitAndLoss{period, Money("0")};
        return vt::FromResult(snapshot);
    }
    vt::Task<ProfitAndLoss> RebindPeriodAsync(AccountingPeriod period, vt::CancellationToken) override {
        return vt::FromResult(ProfitAndLoss{period, Money("0")});
    }
};

struct SettingsQueries final : Application::ISettingsQueries {
    int Reads = 0;
    vt::Task<BookSettings> SettingsAsync(vt::CancellationToken) override {
        // Only reads of the settings are counted; reads of the permissions are not.
        ++Reads;
        return vt::FromResult(Book());
    }
    vt::Task<vt::ReadOnlyList<PermissionRow>> PermissionsAsync(vt::CancellationToken) override {
        return vt::FromResult(vt::ReadOnlyList<PermissionRow>(Rows(2)));
    }
};

struct Templates final : Application::ISampleLedgerQueries {
    vt::Task<vt::ReadOnlyList<SampleLedger>> TemplatesAsync(vt::CancellationToken) override {
        // Two ledgers, so card 1 on the module's page is "general".
        return vt::FromResult(vt::ReadOnlyList<SampleLedger>(Ledgers(2)));
    }
};

// Builds a hosted module over fakes and keeps hold of those the tests steer. The module shares the
// same objects, so a flag set later applies to its next call.
struct Module {
    std::shared_ptr<Administration> Admin = std::make_shared<Administration>();
    std::shared_ptr<DashboardQueries> Dashboard = std::make_shared<DashboardQueries>();
    std::shared_ptr<SettingsQueries> Settings = std::make_shared<SettingsQueries>();
    std::shared_ptr<Host> Notices = std::make_shared<Host>();
    std::shared_ptr<AccountingHostedModule> Accounting;
    explicit Module(std::shared_ptr<Application::Hosting::IAccountingPermissions> permissions = nullptr) {
        // Starts from the full set of ports and then replaces the five these tests control.
        auto useCases = std::make_shared<AccountingUseCases>(EveryPort());
        useCases->Book = std::make_shared<BookReads>();
        useCases->Dashboard = Dashboard;
        useCases->Settings = Settings;
        useCases->SampleLedgers = std::make_shared<Templates>();
        useCases->Administration = Admin;
        // With no argument the permission list still has one entry, a null pointer, rather than
        // being empty.
        Accounting = std::make_shared<AccountingHostedModule>(
            useCases, Notices, std::make_shared<AccountingNavigatorFactory>(), ClockOn(Today),
            std::vector<std::shared_ptr<IAccountingPermissions>>{std::move(permissions)});
    }
    AccountingShell& Shell() { return *Accounting->AccountingRoot(); }
};

TEST(AdministrationModuleTests, TheLoadShowsSettingsAndLedgersAndTheRailLeadsToSettings) {
    Module m(std::make_shared<Permissions>());
    m.Accounting->LoadAsync().GetResult();
    EXPECT_EQ(m.Accounting->Settings()->BookGrid()->Rows()[0]->ValueText, "Harbourline Drayage");
    EXPECT_EQ(m.Accounting->Settings()->Rows().size(), 2u);
    EXPECT_EQ(m.Accounting->SampleLedgers()->Cards().size(), 2u);

    ASSERT_TRUE(m.Shell().SelectDestination("Settings"));
    EXPECT_EQ(m.Shell().CurrentPage(), m.Accounting->Settings());
    // The sample ledgers have no rail row; the shell shows them by name.
    EXPECT_FALSE(m.Shell().SelectDestination("Sample ledgers"));
    // The name must match exactly, including case: a capital L is enough to be turned down.
    EXPECT_FALSE(m.Shell().ShowExtraPage("Sample Ledgers"));
    ASSERT_TRUE(m.Shell().ShowExtraPage("Sample ledgers"));
    EXPECT_EQ(m.Shell().CurrentPage(), m.Accounting->SampleLedgers());

    // A permission changed on the page reaches the install; its failure becomes the module's notice.
    m.Admin->Fails = true;
    m.Accounting->Settings()->Rows()[0].second->OnClick();
    // The switch's task is tracked by the module, so waiting for idle both lets it finish and
    // rethrows its failure. Only then is the notice sure to be there.
    EXPECT_THROW(m.Accounting->Work().WhenIdleAsync().GetResult(), vt::InvalidOperationException);
    EXPECT_EQ(m.Notices->Notices.back(),
              std::make_pair(std::string("That did not complete: The book is locked."), 3));
}

// The refresh comes first in a load. When it fails, its message lands on the dashboard and the
// settings page stays empty, and a later load of the same module recovers.
TEST(AdministrationModuleTests, PermissionsThatCannotBeRefreshedFailTheLoadBeforeAnythingIsRead) {
    auto permissions = std::make_shared<Permissions>();
    permissions->Fails = true;
    Module m(permissions);
    EXPECT_THROW(m.Accounting->LoadAsync().GetResult(), vt::InvalidOperationException);
    EXPECT_EQ(m.Accounting->Dashboard()->UnreadableDetail()->Text(),
              "The roles could not be read. Nothing is shown until it can be read.");
    EXPECT_TRUE(m.Accounting->Settings()->Rows().empty());

    permissions->Fails = false;
    m.Accounting->LoadAsync().GetResult();
    EXPECT_EQ(m.Accounting->Settings()->Rows().size(), 2u);
}

TEST(AdministrationModuleTests, ACreatedBookIsReadAgainAndTheDashboardComesForward) {
    Module m;
    m.Accounting->LoadAsync().GetResult();
    EXPECT_TRUE(m.Accounting->Dashboard()->ShowsEmptyState());
    ASSERT_TRUE(m.Shell().ShowExtraPage("Sample ledgers"));
    auto& page = *m.Accounting->SampleLedgers();
    page.Cards()[1]->Clicked.Raise();
    // Set before the click, because the fake command only records the id. The reload that follows
    // creation must already find a chart, or the empty state would remain.
    m.Dashboard->HasChart = true;
    page.CreateButton()->Clicked.Raise();
    m.Accounting->Work().WhenIdleAsync().GetResult();
    EXPECT_EQ(m.Admin->Created, std::vector<std::string>{"general"});
    // One load was made by the test and one by the creation; the settings were read again along
    // with the dashboard.
    EXPECT_EQ(m.Dashboard->Loads, 2);
    EXPECT_EQ(m.Settings->Reads, 2);
    EXPECT_FALSE(m.Accounting->Dashboard()->ShowsEmptyState());
    EXPECT_EQ(m.Shell().SelectedDestination(), "Dashboard");
    EXPECT_EQ(m.Shell().CurrentPage(), m.Accounting->Dashboard());

    // A reload that cannot read the book still comes back to the dashboard, where it says so.
    m.Shell().ShowExtraPage("Sample ledgers");
    m.Dashboard->Fails = true;
    EXPECT_THROW(m.Accounting->ReloadToDashboardAsync().GetResult(), vt::InvalidOperationException);
    EXPECT_EQ(m.Shell().CurrentPage(), m.Accounting->Dashboard());
    EXPECT_EQ(m.Accounting->Dashboard()->UnreadableDetail()->Text(),
              "The book is locked. Nothing is shown until it can be read.");
}

// Renders the page at 1280 by 820 in both themes and compares each with its own image, such as
// "accounting/settings-dark". The page is reused, while the scene and surface are new for each
// theme so nothing drawn in one carries into the other.
void ExpectGolden(const std::shared_ptr<UiElement>& page, const std::string& name) {
    for (bool dark : {true, false}) {
        page->SetBounds(Gfx::Rect::FromXYWH(0, 0, 1280, 820));
        auto scene = std::make_shared<UiScene>();
        scene->SetTheme(dark ? ThemeData::Dark() : ThemeData::Light());
        scene->SetRoot(page);
        auto surface = Gfx::Surface::MakeRaster(1280, 820, 1);
        // Several frames go to the same surface and only the last state is compared, which gives
        // layout and transitions time to settle.
        for (int i = 0; i < 4; ++i)
            scene->Render(surface->GetCanvas(), 0.5f);
        EXPECT_TRUE(
            Gfx::Testing::MatchesGolden(*surface, "accounting/" + name + (dark ? "-dark" : "-light")));
    }
}

TEST(AdministrationGoldenTests, TheSampleLedgersAndSettingsPagesInBothThemes) {
    auto ledgers =
        std::make_shared<SampleLedgersPage>(std::make_shared<Administration>(), std::make_shared<Host>());
    ledgers->Show(vt::ReadOnlyList<SampleLedger>(Ledgers(4)));
    ledgers->Choose(1);
    ExpectGolden(ledgers, "sample-ledgers");

    auto settings =
        std::make_shared<SettingsPage>(std::make_shared<Administration>(), std::make_shared<Permissions>());
    // Four rows alternate between granted and not, so the image holds switches in both positions.
    settings->Show(Book(), vt::ReadOnlyList<PermissionRow>(Rows(4)));
    ExpectGolden(settings, "settings");
}

} // namespace
} // namespace Vantrel::Accounting::Presentation
