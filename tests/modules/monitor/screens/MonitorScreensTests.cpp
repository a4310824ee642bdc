// The monitor's screens against an install held in memory: the faults page's client filters and blade,
// the module's reloads, writes and dropped answers, the retention setting's confirmation before a
// shorter window, and the pages drawn in both themes.

#include "Monitor/Presentation/MonitorHostedModule.h"

#include "TestSupport/GoldenImage.h"

#include "Markup/Entity/MainViewFrame.h"

#include "Gfx/Surface.h"
#include "Settings/SettingsSchema.h"
#include "Toolkit/Controls/Button.h"
#include "Toolkit/Controls/Dialog.h"
#include "Toolkit/Controls/StubPage.h"
#include "Toolkit/Core/IClipboard.h"
#include "Toolkit/Core/Panel.h"
#include "Toolkit/Core/Theme.h"
#include "Toolkit/Core/UiScene.h"

#include "FakeTimeProvider.h"
#include "TestSupport/TestControls.h"

#include <gtest/gtest.h>

#include <deque>

namespace Vantrel::Monitor {
namespace {

using Application::AppFaultCounts;
using Application::DayFaultCounts;
using Application::Fault;
using Application::FaultCounts;
using Application::FaultGroup;
using Application::FaultLevel;
using Application::LevelCounts;
using Presentation::Faults::FaultsPage;

// Days fall in December 2026 at zero offset, so Utc(18, 14, 30) is 14:30 on the 18th and no result
// depends on the machine's clock or zone.
vt::DateTimeOffset Utc(int day, int hour = 9, int minute = 0) {
    return vt::DateTimeOffset(vt::DateTime(2026, 12, day, hour, minute, 0), vt::TimeSpan::Zero());
}

// The groups share one origin and type, so tests tell them apart by fingerprint, level and
// message. The default count of 3 feeds the totals checked below: four groups make 12 occurrences.
FaultGroup Group(std::string fingerprint, FaultLevel level, std::string message, bool acknowledged = false,
                 bool resolved = false, int32_t count = 3) {
    return FaultGroup{.Fingerprint = std::move(fingerprint),
                      .Origin = {.App = "Carrowen", .Module = "ziverur", .Surface = "Bookings"},
                      .Level = level,
                      .Type = "System.InvalidOperationException",
                      .Message = std::move(message),
                      .Count = count,
                      .FirstSeen = Utc(10),
                      .LastSeen = Utc(18, 14, 30),
                      .Acknowledged = acknowledged,
                      .Resolved = resolved};
}

// The install's monitor ports over lists the test sets; occurrences can be held open.
class FakeMonitor final : public Application::IFaultStoreReads,
                          public Application::IFaultCommands,
                          public Application::IMonitorSettingsCommands {
public:
    // Returned whole whatever the query asks, so any narrowing seen in a test was done by the
    // page.
    std::vector<FaultGroup> Groups;
    std::vector<std::string> Apps = {"Carrowen", "Carrowen Admin"};
    FaultCounts Counts = FaultCounts::Empty();
    // Filled before a read can fail, so its size counts attempts, including those that threw.
    std::vector<Application::FaultQuery> Queries;
    std::vector<std::pair<std::string, bool>> Acknowledged;
    std::vector<std::pair<std::string, bool>> Resolved;
    // One source for each occurrence read, in the order asked, which lets a test answer them late
    // or out of order. Appending to a deque leaves references to its earlier elements valid.
    std::deque<vt::TaskCompletionSource<vt::ReadOnlyList<Fault>>> Occurrences;
    // Empty until a save succeeds, which stands for an install that has no retention of its own
    // set.
    std::optional<vt::TimeSpan> Retention;
    // The days of each save attempted, including a refused one.
    std::vector<int32_t> Saved;
    bool FailSave = false;
    // Counts reads of the apps only; reads of groups are counted through Queries.
    int32_t Reads = 0;

    // What the groups' read fails with, when it fails.
    std::exception_ptr Failure;
    vt::Task<vt::ReadOnlyList<FaultGroup>> GroupsAsync(Application::FaultQuery query,
                                                       vt::CancellationToken) override {
        Queries.push_back(query);
        // Stays in force for later reads too, until a test clears it. The other ports ignore it,
        // so a write can succeed while the list cannot be read.
        if (Failure) std::rethrow_exception(Failure);
        co_return vt::ReadOnlyList<FaultGroup>(std::vector<FaultGroup>(Groups));
    }
    // Not a coroutine: it hands out the task of a source that is still open, so the caller waits
    // until a test or Idle answers it.
    vt::Task<vt::ReadOnlyList<Fault>> OccurrencesAsync(std::string, int32_t, vt::CancellationToken) override {
        Occurrences.emplace_back();
        return Occurrences.back().Task();
    }
    vt::Task<vt::ReadOnlyList<std::string>> AppsAsync(vt::CancellationToken) override {
        ++Reads;
        co_return vt::ReadOnlyList<std::string>(std::vector<std::string>(Apps));
    }
    vt::Task<FaultCounts> CountsAsync(Application::FaultCountsQuery, vt::CancellationToken) override {
        co_return Counts;
    }
    // Changes the stored group as well as recording the call, so the next read of the groups shows
    // the new state. An unknown fingerprint is recorded and changes nothing.
    vt::Task<> SetAcknowledgedAsync(std::string fingerprint, bool value, vt::CancellationToken) override {
        Acknowledged.emplace_back(fingerprint, value);
        for (auto& group : Groups)
            if (group.Fingerprint == fingerprint) group.Acknowledged = value;
        co_return;
    }
    // Only records the call; the stored group keeps its resolved flag.
    vt::Task<> SetResolvedAsync(std::string fingerprint, bool value, vt::CancellationToken) override {
        Resolved.emplace_back(fingerprint, value);
        co_return;
    }
    vt::Task<std::optional<vt::TimeSpan>> GetRetentionAsync(vt::CancellationToken) override {
        co_return Retention;
    }
    vt::Task<> SetRetentionAsync(vt::TimeSpan retention, vt::CancellationToken) override {
        // Recorded before the refusal is thrown, while Retention changes only after it, so a
        // refused save leaves the old window in place.
        Saved.push_back(retention.Days());
        if (FailSave) throw vt::InvalidOperationException("The install refused the retention.");
        Retention = retention;
        co_return;
    }
};

// Keeps the copied text in memory, so a test can read it without touching the system's clipboard.
class MemoryClipboard final : public IClipboard {
public:
    std::string Held;
    std::string Text() override { return Held; }
    void SetText(std::string value) override { Held = std::move(value); }
};

// Wires the module to one fake install, a fixed clock at 15:00 on the 18th, a settings store and a
// scene. The usual round is to act on the module, call Idle to let its work end, and call Frame
// where something has to be drawn first. The install is declared before the module and so is
// destroyed after it.
struct Composed {
    std::shared_ptr<FakeMonitor> Install = std::make_shared<FakeMonitor>();
    std::shared_ptr<vt::testing::FakeTimeProvider> Clock =
        std::make_shared<vt::testing::FakeTimeProvider>(Utc(18, 15));
    std::shared_ptr<Settings::SettingsStore> Settings;
    std::shared_ptr<MonitorHostedModule> Module;
    std::shared_ptr<UiScene> Scene = std::make_shared<UiScene>();
    std::shared_ptr<MemoryClipboard> Clipboard = std::make_shared<MemoryClipboard>();

    explicit Composed(bool withSettings = true) {
        if (withSettings) {
            // The contributor must add the monitor's settings to the schema before the store is
            // built over it, as the tests read and write them by key.
            auto schema = std::make_shared<Settings::SettingsSchema>();
            MonitorSettingsContributor().Contribute(*schema);
            Settings = std::make_shared<Settings::SettingsStore>(schema);
        }
        // The quiet spell passes at once: the calming itself is the saves' own, tested beside them.
        Module = std::make_shared<MonitorHostedModule>(
            Install, Install, Clock, Vantrel::Testing::TestControls(), std::nullopt, Install, Settings,
            std::nullopt, nullptr, [](vt::TimeSpan) -> vt::Task<> { co_return; });
        Scene->SetClipboard(Clipboard);
        auto shell = Module->Shell();
        // The same size as the surface in Frame, so the shell fills the picture.
        shell->SetBounds(Gfx::Rect::FromXYWH(0, 0, 1280, 820));
        Scene->SetRoot(shell);
    }
    // A frame drawn after the last Idle may have begun a showing, and with it reads: they are answered
    // before the module goes, so that no read is left waiting on a module that is gone.
    ~Composed() { Idle(); }
    // A copy would share the install and the module, and each copy's destructor would then answer
    // and drain the same work.
    Composed(const Composed&) = delete;
    Composed& operator=(const Composed&) = delete;
    FaultsPage& Faults() const { return *Module->Pieces().Faults; }
    // Answers the occurrence reads still open (with none), then waits for the module's work.
    void Idle() const {
        // The Try form lets this run over sources a test has already answered: their first answer
        // stands. Answering comes before the wait, because pending work may itself be waiting on
        // one of these reads.
        for (auto& open : Install->Occurrences)
            open.TrySetResult(vt::ReadOnlyList<Fault>::Empty());
        // Blocks until the work is done and rethrows its failure, so a test that expects a refused
        // save expects it from Idle.
        Module->Pieces().Pending->WhenIdleAsync().GetResult();
    }
    // The picture is thrown away; what counts is the effect of drawing, such as a page noticing
    // that it is shown.
    void Frame() const {
        auto surface = Gfx::Surface::MakeRaster(1280, 820, 1);
        Scene->Render(surface->GetCanvas(), 0);
    }
};

// Keeps the page's order, so comparing the result checks the sequence of the rows as well as which
// ones are left.
std::vector<std::string> Messages(const FaultsPage& page) {
    std::vector<std::string> messages;
    for (const auto& group : page.VisibleGroups())
        messages.push_back(group.Message);
    return messages;
}

TEST(FaultsPageTests, ClientFiltersNarrowTheGroupsTheInstallGave) {
    FaultsPage page(Vantrel::Testing::TestControls());
    // The four rows cover each pairing of the two flags: a is acknowledged and resolved, b only
    // acknowledged, c only resolved, and the last neither. Each state filter therefore has rows to
    // keep and, apart from the first, rows to drop.
    page.Show({Group("a", FaultLevel::Error, "Booking save failed", true, true),
               Group("b", FaultLevel::Warning, "Tile fetch slow", true),
               Group("c", FaultLevel::Critical, "Ledger out of balance", false, true),
               Group("9f3c", FaultLevel::Error, "Relay timed out")});
    struct Case {
        int32_t State;
        const char* Search;
        std::vector<std::string> Expected;
        bool IncludeResolved;
    };
    // State 0 keeps all rows, 1 the unresolved, 2 the acknowledged and 3 the resolved. Only state
    // 1 can do without resolved groups from the install, so it alone expects IncludeResolved to be
    // false.
    const std::vector<Case> cases = {
        {0, "", {"Booking save failed", "Tile fetch slow", "Ledger out of balance", "Relay timed out"}, true},
        {1, "", {"Tile fetch slow", "Relay timed out"}, false},
        {2, "", {"Booking save failed", "Tile fetch slow"}, true},
        {3, "", {"Booking save failed", "Ledger out of balance"}, true},
        // Case is ignored; the origin's printed form is searched, the fingerprint is not.
        {0, "LEDGER", {"Ledger out of balance"}, true},
        {0,
         "ziverur \u00b7 bookings",
         {"Booking save failed", "Tile fetch slow", "Ledger out of balance", "Relay timed out"},
         true},
        {0, "9f3c", {}, true},
    };
    // One page serves all the cases and keeps its filters between them, so both the state and the
    // search are set each time.
    for (const auto& c : cases) {
        page.States()->SetSelectedIndex(c.State);
        page.Search(c.Search);
        EXPECT_EQ(Messages(page), c.Expected) << c.State << " '" << c.Search << "'";
        EXPECT_EQ(page.IncludeResolved(), c.IncludeResolved);
    }
    page.States()->SetSelectedIndex(0);
    page.Search("nothing like it");
    // The first number is what the filter left and the second what the install gave.
    EXPECT_EQ(page.Frame()->CountsText()->Text(), "0 of 4 faults");
    EXPECT_EQ(page.EmptyText()->Text(), "No fault matches this filter.");
    EXPECT_TRUE(page.EmptyText()->IsVisible());
    EXPECT_FALSE(page.List()->IsVisible());
    // The foot ignores the filter: four groups of 3 occurrences still make 12 although no row is
    // visible.
    EXPECT_EQ(page.Foot()->Text(), "12 occurrences in this window");

    // The search text is still set here, yet the message is the one for an empty window: having no
    // groups at all takes precedence over a filter that matches none.
    page.Show({});
    EXPECT_EQ(page.EmptyText()->Text(), "Nothing has faulted in this window.");
    EXPECT_EQ(FaultsPage::CountText(1), "1 fault");
    EXPECT_EQ(FaultsPage::CountText(1200), "1,200 faults");
    // A true fact without a stamp is a plain yes, and a false one ignores any stamp it is given.
    EXPECT_EQ(FaultsPage::Fact(true, std::nullopt), "Yes");
    EXPECT_EQ(FaultsPage::Fact(false, Application::FaultStamp{.At = Utc(1), .By = "ana"}), "No");
    EXPECT_EQ(FaultsPage::Fact(true, Application::FaultStamp{.At = Utc(1), .By = "ana"}),
              FaultsPage::When(Utc(1)) + " \u00b7 by ana");
    // The local install stamps no person: the time stands alone.
    EXPECT_EQ(FaultsPage::Fact(true, Application::FaultStamp{.At = Utc(1)}), FaultsPage::When(Utc(1)));
}

TEST(FaultsPageTests, RefillingTheAppsKeepsTheChoiceWithoutAReload) {
    FaultsPage page(Vantrel::Testing::TestControls());
    int32_t filters = 0;
    // Held in a variable so that the subscription lives as long as the counter it writes to.
    auto subscription = page.FilterChanged.Subscribe([&](bool) { ++filters; });
    page.ShowApps({"Carrowen", "Carrowen Admin"});
    // The entry for no particular app comes first, so with two apps index 1 is Carrowen and index
    // 2 is Carrowen Admin.
    page.Apps()->SetSelectedIndex(2);
    EXPECT_EQ(filters, 1);
    // Carrowen Admin moves from index 2 to index 1. The choice follows the name and not the
    // position, and the count of filter changes stays at 1.
    page.ShowApps({"Carrowen Admin", "Other"});
    EXPECT_EQ(page.App(), "Carrowen Admin");
    // With the chosen app gone the page falls back to no app, and even that raises no filter
    // change.
    page.ShowApps({"Other"});
    EXPECT_EQ(page.App(), std::nullopt);
    EXPECT_EQ(filters, 1);
    // A choice made in the levels box does raise the change, which brings the count to 2.
    page.Levels()->SetSelectedIndex(2);
    EXPECT_EQ(page.MinLevel(), FaultLevel::Critical);
    EXPECT_EQ(filters, 2);
}

TEST(MonitorModuleTests, LoadsAcknowledgesAndCopiesTheSelectedGroup) {
    Composed composed;
    composed.Install->Groups = {Group("a", FaultLevel::Error, "Booking save failed"),
                                Group("b", FaultLevel::Critical, "Ledger out of balance")};
    composed.Module->LoadAsync().GetResult();
    // One load asks for the groups once. It takes 100 and includes resolved ones, since the page's
    // first state shows everything.
    ASSERT_EQ(composed.Install->Queries.size(), 1u);
    EXPECT_EQ(composed.Install->Queries[0].Take, 100);
    EXPECT_TRUE(composed.Install->Queries[0].IncludeResolved);
    EXPECT_EQ(composed.Faults().VisibleGroups().size(), 2u);

    composed.Module->Pieces().Shell->SelectDestination("Faults");
    composed.Idle();
    composed.Frame();
    // Compared again after the Alerts page is shown, so nothing in between, the acknowledgement's
    // reread included, may read the apps again.
    const auto reads = composed.Install->Reads;
    // Selecting a row starts its occurrence read, which stays open until it is answered below.
    composed.Faults().List()->SetSelectedItem(composed.Faults().List()->Items()[1]);
    ASSERT_EQ(composed.Install->Occurrences.size(), 1u);
    // The user moves on before the occurrences arrive: the late answer is dropped.
    composed.Faults().List()->SetSelectedItem(composed.Faults().List()->Items()[0]);
    Fault occurrence{
        .Id = "1", .Level = FaultLevel::Critical, .StackTrace = "   at Ledger::Post()", .Version = "1.2"};
    // The first source belongs to b, which is no longer selected, and the second to a. Answering b
    // with a real occurrence and a with none makes a late answer that was wrongly kept visible in
    // the blade.
    composed.Install->Occurrences[0].TrySetResult(vt::ReadOnlyList<Fault>({occurrence}));
    composed.Install->Occurrences[1].TrySetResult(vt::ReadOnlyList<Fault>::Empty());
    composed.Idle();
    EXPECT_EQ(composed.Faults().Selected()->Fingerprint, "a");
    EXPECT_EQ(composed.Faults().Frame()->SectionStack()->Children().size(), 2u);

    // Act only starts the write; Idle then waits for both the write and the reread behind it.
    composed.Faults().Act("acknowledge");
    composed.Idle();
    ASSERT_EQ(composed.Install->Acknowledged.size(), 1u);
    EXPECT_EQ(composed.Install->Acknowledged[0], std::make_pair(std::string("a"), true));
    // Written, then read again: the list shows the install's new state and keeps the selection.
    EXPECT_EQ(composed.Install->Queries.size(), 3u);
    EXPECT_TRUE(composed.Faults().Selected()->Acknowledged);

    composed.Faults().Act("copy");
    // No Idle is needed before this check: the copy reaches the clipboard within Act.
    EXPECT_EQ(composed.Clipboard->Held, Application::FaultRules::CopyText(*composed.Faults().Selected()));
    EXPECT_EQ(composed.Faults().Frame()->NoticeBar()->Message(), "Copied fingerprint, type and message.");
    // Going to another row and back must clear the notice, as it spoke of the earlier selection.
    composed.Faults().List()->SetSelectedItem(composed.Faults().List()->Items()[1]);
    composed.Faults().List()->SetSelectedItem(composed.Faults().List()->Items()[0]);
    EXPECT_NE(composed.Faults().Frame()->NoticeBar()->Message(), "Copied fingerprint, type and message.");

    // The stubs show without reading anything.
    composed.Module->Pieces().Shell->SelectDestination("Alerts");
    composed.Idle();
    EXPECT_EQ(composed.Install->Reads, reads);
    EXPECT_EQ(composed.Module->Pieces().Shell->CurrentPage(), composed.Module->Pieces().Pages.at("Alerts"));

    // The Settings row points to the host's Settings surface once the host says it has one.
    auto settings = std::dynamic_pointer_cast<Vantrel::StubPage>(composed.Module->Pieces().Pages.at("Settings"));
    ASSERT_TRUE(settings);
    // Until the host offers its settings, the page has no button that would lead nowhere.
    EXPECT_FALSE(settings->Action());
    int opened = 0;
    // The callback is only stored here; the count goes up when the button is clicked.
    composed.Module->ShowHostSettings([&] { ++opened; });
    EXPECT_EQ(composed.Module->SettingsSection(), "Retention");
    EXPECT_EQ(settings->Text()->Text(), MonitorHostedModule::SettingsElsewhereText);
    ASSERT_TRUE(settings->Action());
    settings->Action()->Clicked.Raise();
    EXPECT_EQ(opened, 1);
}

// The faults list shown again (its rail row chosen after another's, or its module mounted again) reads
// again under its filters, once a showing, its selection kept: a group resolved elsewhere shows so.
TEST(MonitorModuleTests, TheFaultsListReadsAgainWhenItIsShownAgain) {
    Composed composed;
    composed.Install->Groups = {Group("a", FaultLevel::Error, "Booking save failed"),
                                Group("b", FaultLevel::Critical, "Ledger out of balance")};
    composed.Module->LoadAsync().GetResult();
    auto& shell = *composed.Module->Pieces().Shell;
    shell.SelectDestination("Faults");
    // This frame lets the first showing begin and Idle finishes its read, so the later checks
    // concern the second showing alone.
    composed.Frame();
    composed.Idle();
    composed.Faults().List()->SetSelectedItem(composed.Faults().List()->Items()[1]);
    composed.Idle();
    // Drawing another page in between is what makes the return to the faults list a new showing.
    shell.SelectDestination("Overview");
    composed.Frame();
    composed.Idle();
    // Changed directly in the install, without the module's knowledge, so only a fresh read can
    // bring it to the list.
    composed.Install->Groups[1].Acknowledged = true;
    // Takes a mark for the newest read at this moment. Any read the page starts afterwards
    // replaces it, so the mark no longer being the latest proves that one was started.
    const auto before = composed.Faults().StartRead();
    shell.SelectDestination("Faults");
    composed.Frame();
    composed.Idle();
    EXPECT_FALSE(composed.Faults().IsLatestRead(before));
    ASSERT_TRUE(composed.Faults().Selected());
    EXPECT_EQ(composed.Faults().Selected()->Fingerprint, "b");
    EXPECT_TRUE(composed.Faults().Selected()->Acknowledged);
    // More frames of the same showing must not add a query; a read tied to each frame would flood
    // the install.
    const auto asked = composed.Install->Queries.size();
    composed.Frame();
    composed.Frame();
    composed.Idle();
    EXPECT_EQ(composed.Install->Queries.size(), asked);

    // The module mounted again (its shell out of the scene and back) is a showing too.
    auto root = composed.Scene->Root();
    // A frame is drawn with an empty panel as the root, so the shell is seen to be gone before it
    // comes back.
    composed.Scene->SetRoot(std::make_shared<Panel>());
    composed.Frame();
    composed.Scene->SetRoot(root);
    composed.Frame();
    composed.Idle();
    EXPECT_EQ(composed.Install->Queries.size(), asked + 1);
}

// A group acknowledged by the install is said as acknowledged when the list cannot be read after it:
// the rows stay and the work ends without a fault.
TEST(MonitorModuleTests, AChangeMadeIsSaidAsMadeWhenTheListCannotBeReadAfterIt) {
    Composed composed;
    composed.Install->Groups = {Group("a", FaultLevel::Error, "Booking save failed")};
    composed.Module->LoadAsync().GetResult();
    composed.Faults().List()->SetSelectedItem(composed.Faults().List()->Items()[0]);
    composed.Idle();
    // Set after the first load, so the list has a row to keep, and before the acknowledgement, so
    // the reread behind it is what fails.
    composed.Install->Failure =
        std::make_exception_ptr(vt::InvalidOperationException("The install could not be reached."));
    composed.Faults().Act("acknowledge");
    // Idle rethrows what the pending work failed with, so a quiet return shows that the module
    // dealt with the failed reread itself.
    EXPECT_NO_THROW(composed.Idle());
    EXPECT_EQ(composed.Install->Acknowledged.size(), 1u);
    // The notice names the group by its type, not by its message, and ends with the reason the
    // read failed.
    EXPECT_EQ(composed.Module->ReadAgainNotice(),
              "System.InvalidOperationException was acknowledged; the list could not be read again: The install "
              "could not be reached.");
    EXPECT_EQ(composed.Faults().VisibleGroups().size(), 1u);
}

TEST(MonitorModuleTests, ShorteningTheRetentionAsksFirstAndADeclineKeepsTheWindow) {
    Composed composed;
    composed.Module->LoadAsync().GetResult();
    composed.Idle();
    composed.Frame();
    auto& settings = *composed.Settings;
    // The load's own write is not an edit.
    EXPECT_EQ(settings.GetInt(MonitorSettingsBinding::Key), 30);
    EXPECT_TRUE(composed.Install->Saved.empty());

    // A longer window needs no confirmation.
    settings.Set(MonitorSettingsBinding::Key, vt::Object(int32_t{45}));
    composed.Idle();
    EXPECT_EQ(composed.Install->Saved, (std::vector<int32_t>{45}));
    EXPECT_FALSE(composed.Module->OpenConfirmation());

    // A shorter one waits for the dialog; cancelling puts the saved days back and sends nothing.
    settings.Set(MonitorSettingsBinding::Key, vt::Object(int32_t{7}));
    // The dialog opens within the call to Set, so no Idle comes before this check, and the pointer
    // is used below.
    ASSERT_TRUE(composed.Module->OpenConfirmation());
    ASSERT_EQ(composed.Scene->Dialogs().size(), 1u);
    // Keeping the days is the default: the last, primary button, where the keyboard starts.
    const auto& asked = *composed.Module->OpenConfirmation();
    ASSERT_EQ(asked.Buttons().size(), 2u);
    EXPECT_EQ(asked.Buttons().back()->Text(), "Keep 45 days");
    EXPECT_EQ(asked.Buttons().back()->Variant(), ButtonVariant::Primary);
    EXPECT_EQ(asked.InitialFocus(), asked.Buttons().back());
    // False stands for keeping the days: the install still has only the one save, and the setting
    // goes from 7 back to 45.
    composed.Module->AnswerConfirmation(false);
    composed.Idle();
    EXPECT_EQ(composed.Install->Saved, (std::vector<int32_t>{45}));
    EXPECT_EQ(settings.GetInt(MonitorSettingsBinding::Key), 45);

    // A decline is not remembered as an answer, so asking for the same 7 days opens the dialog
    // again.
    settings.Set(MonitorSettingsBinding::Key, vt::Object(int32_t{7}));
    ASSERT_TRUE(composed.Module->OpenConfirmation());
    composed.Module->AnswerConfirmation(true);
    composed.Idle();
    EXPECT_EQ(composed.Install->Saved, (std::vector<int32_t>{45, 7}));

    // A refused save is not remembered: the same days typed again are sent again.
    composed.Install->FailSave = true;
    // 60 is longer than the 7 days now saved, so no dialog stands between the edit and the
    // refusal.
    settings.Set(MonitorSettingsBinding::Key, vt::Object(int32_t{60}));
    EXPECT_THROW(composed.Idle(), vt::InvalidOperationException);
    // What counts as saved stays at 7, the last value the install accepted.
    EXPECT_EQ(composed.Module->SettingsBinding()->Saves()->Remembered(), 7);
    composed.Install->FailSave = false;
    // Passing through 55 makes the 60 after it a change of value, whatever the refused save left
    // in the setting.
    settings.Set(MonitorSettingsBinding::Key, vt::Object(int32_t{55}));
    settings.Set(MonitorSettingsBinding::Key, vt::Object(int32_t{60}));
    composed.Idle();
    EXPECT_EQ(composed.Install->Saved.back(), 60);
    // Zero days would delete every occurrence; it is not sent.
    settings.Set(MonitorSettingsBinding::Key, vt::Object(int32_t{0}));
    composed.Idle();
    // The fake records a save before doing anything else with it, so a zero that was sent would be
    // the last entry here.
    EXPECT_EQ(composed.Install->Saved.back(), 60);
}

TEST(MonitorModuleTests, TheAlertsNoteStatesTheRule) {
    struct Case {
        vt::TimeSpan Quiet;
        const char* Phrase;
    };
    // Whole hours are told in hours, with one hour written as a phrase, and anything else in
    // minutes: 90 minutes is not a whole number of hours and stays 90 minutes.
    for (const auto& c : std::vector<Case>{{vt::TimeSpan::FromMinutes(30), "30 minutes"},
                                           {vt::TimeSpan::FromHours(1), "an hour"},
                                           {vt::TimeSpan::FromMinutes(90), "90 minutes"},
                                           {vt::TimeSpan::FromHours(2), "2 hours"}})
        EXPECT_EQ(MonitorHostedModule::QuietPhrase(c.Quiet), c.Phrase);
    // No part of the program raises these alerts, so the note says the rule is one that would apply
    // and names no delivery the program lacks.
    const auto note = MonitorHostedModule::AlertsNote(std::nullopt);
    // Searching backwards from position 0 can match only at the start, so a result of 0 means the
    // note begins with this text. Without a summary the rule quoted is the default one: Error, 5
    // occurrences, an hour.
    EXPECT_EQ(note.rfind("An unresolved fault group would raise an alert at Error or worse once it has 5 "
                         "occurrences, and again after an hour while it keeps arriving.",
                         0),
              0u);
    EXPECT_NE(note.find("so this page lists no alert"), std::string::npos);
    // The note is read by users, so the name of an interface must not appear in it.
    EXPECT_EQ(note.find("IAlertSink"), std::string::npos);
    // Once delivery is composed, the wording turns from what would happen to what does happen.
    const auto delivered = MonitorHostedModule::AlertsNote(AlertsSummary{.DeliveryComposed = true});
    EXPECT_EQ(delivered.rfind("An unresolved fault group raises an alert", 0), 0u);
    EXPECT_NE(delivered.find("Communications sends it as a message"), std::string::npos);
    EXPECT_EQ(delivered.find("IAlertSink"), std::string::npos);
}

// ---- golden images in both themes --------------------------------------------------------------------

FaultCounts SampleCounts() {
    // Runs backwards from the 18th to the 11th with counts worked out from the index, so the chart
    // varies but is the same on each run. For i = 4 that gives 1 critical, 3 errors and 1 warning.
    std::vector<DayFaultCounts> days;
    for (int i = 0; i < 8; ++i)
        days.push_back({.Day = vt::DateOnly(2026, 12, 18 - i),
                        .New = {.Critical = i % 3, .Error = (i * 2) % 5, .Warning = 1 + i % 4}});
    // The open totals agree with the two apps below: 2 + 0 critical, 5 + 2 errors and 9 + 3
    // warnings.
    return FaultCounts{.Open = {.Critical = 2, .Error = 7, .Warning = 12},
                       .NewSince = 5,
                       .ArrivingSince = 2,
                       .AwaitingAcknowledgement = 14,
                       .ByApp = vt::ReadOnlyList<AppFaultCounts>(
                           {{.App = "Carrowen", .Open = {.Critical = 2, .Error = 5, .Warning = 9}},
                            {.App = "Carrowen Admin", .Open = {.Critical = 0, .Error = 2, .Warning = 3}}}),
                       .NewByDay = vt::ReadOnlyList<DayFaultCounts>(std::move(days))};
}

// Beside the selected fault's blade, at the widths the module has in a 1024 and a 1280 window, the
// problem keeps a readable width (the grid scrolls sideways to the rest) and the search box stands
// whole, clear of the page's right edge.
TEST(FaultsPageTests, TheProblemAndTheSearchBoxKeepTheirRoomInANarrowWindow) {
    for (const float width : {975.0f, 1231.0f}) {
        Composed composed;
        // Replaces the bounds set when the module was composed, before anything is loaded or
        // drawn, so the layout is made for this width alone.
        composed.Module->Shell()->SetBounds(Gfx::Rect::FromXYWH(0, 0, width, 651));
        composed.Install->Groups = {Group("a", FaultLevel::Critical, "The order board could not be refreshed"),
                                    Group("b", FaultLevel::Error, "Booking save failed", true)};
        composed.Module->LoadAsync().GetResult();
        composed.Idle();
        composed.Module->Pieces().Shell->SelectDestination("Faults");
        composed.Idle();
        composed.Faults().List()->SetSelectedItem(composed.Faults().List()->Items()[0]);
        composed.Idle();
        auto surface = Gfx::Surface::MakeRaster(static_cast<int>(width), 651, 1);
        // The widths and bounds below are read after three frames, so they do not describe a first
        // pass that is still settling.
        for (int i = 0; i < 3; ++i)
            composed.Scene->Render(surface->GetCanvas(), 0.5f);
        const auto& grid = *composed.Faults().List();
        // Stops the test here if the grid has fewer than two columns, because the problem's width
        // is read at index 1.
        ASSERT_GE(grid.ColumnWidths().size(), 2u);
        EXPECT_GE(grid.ColumnWidths()[1], FaultsPage::ProblemMinWidth) << "at " << width;
        const auto search = composed.Faults().SearchField()->Bounds();
        EXPECT_GE(search.Width(), 100) << "at " << width;
        // Leaves at least 4 units at the right: in the 975 window the box must end at 971 or
        // before.
        EXPECT_LE(search.Right, width - 4) << "at " << width;
    }
}

TEST(MonitorGoldenTests, TheOverviewAndFaultsInBothThemes) {
    for (bool dark : {true, false}) {
        const std::string theme = dark ? "dark" : "light";
        // Built anew for each theme, so no selection or chosen page from the dark round reaches
        // the light one.
        Composed composed;
        composed.Scene->SetTheme(dark ? ThemeData::Dark() : ThemeData::Light());
        composed.Install->Counts = SampleCounts();
        // One group for each level, and one each that is untouched, acknowledged, and both
        // acknowledged and resolved, so the picture holds the different row states.
        composed.Install->Groups = {
            Group("a", FaultLevel::Critical, "Ledger out of balance", false, false, 41),
            Group("b", FaultLevel::Error, "Booking save failed", true, false, 12),
            Group("c", FaultLevel::Warning, "Tile fetch slow", true, true, 3)};
        composed.Module->LoadAsync().GetResult();
        composed.Idle();
        // Draws four frames onto one surface before comparing. The file name joins page and theme,
        // for example monitor/overview-dark.
        const auto draws = [&](const std::string& name) {
            auto surface = Gfx::Surface::MakeRaster(1280, 820, 1);
            for (int i = 0; i < 4; ++i)
                composed.Scene->Render(surface->GetCanvas(), 0.5f);
            return Gfx::Testing::MatchesGolden(*surface, "monitor/" + name + "-" + theme);
        };
        EXPECT_TRUE(draws("overview")) << theme;
        composed.Module->Pieces().Shell->SelectDestination("Faults");
        composed.Idle();
        composed.Faults().List()->SetSelectedItem(composed.Faults().List()->Items()[0]);
        // Answered before Idle on purpose: Idle fills open reads with an empty list, and the blade
        // would then be drawn without the stack trace and version. The last source is the one the
        // selection just opened.
        composed.Install->Occurrences.back().TrySetResult(vt::ReadOnlyList<Fault>(
            {Fault{.Id = "1",
                   .Level = FaultLevel::Critical,
                   .StackTrace = "   at Vantrel::Accounting::Ledger::Post() in ledger.cpp:line 42",
                   .Version = "1.4.0"}}));
        composed.Idle();
        EXPECT_TRUE(draws("faults")) << theme;
    }
}

} // namespace
} // namespace Vantrel::Monitor
