// The pipelines page, its dialogs and the controller's answers to them, over ports that answer from
// lists the test sets.

#include "ModuleFixture.h"
#include "ScreenFakes.h"
#include "TempDirectory.h"

#include "DataFactory/Presentation/DataFactoryHostedModule.h"
#include "DataFactory/Presentation/Pipelines/DeletePipelineDialog.h"
#include "DataFactory/Presentation/Pipelines/NewPipelineDialog.h"
#include "DataFactory/Presentation/Pipelines/PipelinesPage.h"
#include "DataFactory/Presentation/Pipelines/PublishAllDialog.h"

#include "Gfx/Surface.h"
#include "Toolkit/Controls/ComboBox.h"
#include "Toolkit/Controls/SegmentedControl.h"
#include "Toolkit/Core/Panel.h"
#include "Toolkit/Core/Theme.h"
#include "Toolkit/Core/UiScene.h"
#include "Toolkit/Views/ViewItem.h"

#include "TestSupport/GoldenImage.h"
#include "TestSupport/TestControls.h"

#include <gtest/gtest.h>

namespace {

using namespace Vantrel;
using namespace Vantrel::DataFactory;
using namespace Vantrel::DataFactory::Presentation::Pipelines;
using namespace Vantrel::DataFactory::Presentation;
using namespace datafactory_screen_tests;

// Times carry a fixed one-hour offset and not the machine's own zone, so an expected text such as
// "01 Mar 02:15" comes out the same wherever the test runs.
vt::DateTimeOffset At(int day, int hour, int minute) {
    return vt::DateTimeOffset(2026, 3, day, hour, minute, 0, vt::TimeSpan::FromHours(1));
}

// Order matters: other tests take entries by place, [0] to copy and [1] as the failed pipeline
// they trigger or select. The three states differ so that state rules can be told apart, and just
// the first entry has a last run and durations. Each call builds a new list, so a test may change
// its copy.
std::vector<PipelineSummary> Sample() {
    return {PipelineSummary{.Id = "sales-ledger-daily",
                            .Folder = "finance",
                            .Source = "warehouse-sql",
                            .Sink = "lake-storage",
                            .Trigger = "Daily 02:15 UTC",
                            .State = PipelineState::Succeeded,
                            .LastRunAt = At(1, 2, 15),
                            .LastTenDurations = vt::ReadOnlyList<vt::TimeSpan>(
                                {vt::TimeSpan::FromSeconds(65), vt::TimeSpan::FromSeconds(70)})},
            PipelineSummary{.Id = "orders-hourly",
                            .Folder = "operations",
                            .Source = "erp-api",
                            .Sink = "lake-storage",
                            .Trigger = "hourly",
                            .State = PipelineState::Failed},
            PipelineSummary{.Id = "tariff-archive",
                            .Folder = "archive",
                            .Source = "warehouse-sql",
                            .Sink = "archive-blob",
                            .Trigger = "month-end",
                            .State = PipelineState::Paused}};
}

// Members are built in the order they are declared: the commands need the reads, the service needs
// both and the page needs the service. Moving one above what it takes would hand on an empty
// pointer.
struct Page {
    std::shared_ptr<FakePipelineReads> Reads = std::make_shared<FakePipelineReads>();
    std::shared_ptr<FakePipelineCommands> Commands = std::make_shared<FakePipelineCommands>(Reads);
    std::shared_ptr<PipelineService> Service = std::make_shared<PipelineService>(Reads, Commands);
    std::shared_ptr<PipelinesPage> View =
        std::make_shared<PipelinesPage>(Service, Vantrel::Testing::TestControls());

    // Fills the list the fake reads answer from. Tests call Refresh before they look at rows, so
    // that this list has been read.
    Page() { Reads->Pipelines = Sample(); }
    // GetResult waits for the refresh to end, so rows and texts can be checked on the next line.
    void Refresh() { View->RefreshAsync().GetResult(); }
    void Select(const std::string& id) {
        // ASSERT_TRUE returns from this helper alone. When the id is not listed the test is marked
        // failed but goes on after the call, without the detail being bound.
        ASSERT_TRUE(View->SelectById(id));
        View->BindDetailAsync().GetResult();
    }
};

// No duration and a duration of zero are different answers: the first gives a dash, the second
// "0s". From one minute on, seconds are padded to two digits, so 187 s is 3 * 60 + 7, "3m 07s".
// Minutes are not carried into hours: 125 minutes stay "125m 00s".
TEST(PipelinesPageTexts, DurationsAndCounts) {
    const std::vector<std::pair<std::optional<vt::TimeSpan>, std::string>> durations = {
        {std::nullopt, "\u2014"},
        {vt::TimeSpan::FromSeconds(45), "45s"},
        {vt::TimeSpan::Zero(), "0s"},
        {vt::TimeSpan::FromSeconds(187), "3m 07s"},
        {vt::TimeSpan::FromMinutes(125), "125m 00s"}};
    for (const auto& [duration, text] : durations)
        EXPECT_EQ(PipelinesPage::DurationText(duration), text);
    // The singular is for exactly one; zero takes the plural.
    EXPECT_EQ(PipelinesPage::CountText(1), "1 pipeline");
    EXPECT_EQ(PipelinesPage::CountText(0), "0 pipelines");
    EXPECT_EQ(PipelinesPage::When(At(1, 2, 15)), "01 Mar 02:15");
    EXPECT_EQ(PipelinesPage::When(std::nullopt), "\u2014");
}

TEST(PipelinesPageList, FiltersFromItsControlsAndKeepsTheSelectionAcrossRefreshes) {
    Page page;
    page.Refresh();
    EXPECT_EQ(page.View->Rows().size(), 3u);
    EXPECT_EQ(page.View->Frame()->CountsText()->Text(), "3 pipelines");

    // Index 0 stands for no trigger filter, so the filter's Trigger is empty there. Index 1 sets
    // it to "Daily". The filter follows the control at once, while the rows are checked after
    // another refresh.
    page.View->Filters()->List()->SetSelectedIndex(0);
    EXPECT_FALSE(page.View->CurrentFilter().Trigger);
    page.View->Filters()->List()->SetSelectedIndex(1);
    EXPECT_EQ(page.View->CurrentFilter().Trigger, "Daily");
    page.Refresh();
    // One row of three is left. The sample's trigger text is "Daily 02:15 UTC", so the filter
    // matches it without being equal to it; "hourly" and "month-end" do not match.
    ASSERT_EQ(page.View->Rows().size(), 1u);
    EXPECT_EQ(page.View->Rows()[0].Id, "sales-ledger-daily");
    // Takes the trigger filter off again; with "Daily" still chosen, orders-hourly would not be
    // listed and could not be selected below.
    page.View->Filters()->List()->SetSelectedIndex(0);

    page.Refresh();
    page.Select("orders-hourly");
    page.Refresh();
    // Asserted and not just expected, since the next line reads through the selection.
    ASSERT_TRUE(page.View->Selected());
    EXPECT_EQ(page.View->Selected()->Id, "orders-hourly");
    // A refresh that no longer holds the selected pipeline clears the selection and the blade.
    std::erase_if(page.Reads->Pipelines, [](const PipelineSummary& p) { return p.Id == "orders-hourly"; });
    page.Refresh();
    EXPECT_FALSE(page.View->Selected());
    EXPECT_EQ(page.View->Frame()->Summary()->Text(), "Select a pipeline to see its facts.");

    // Two pipelines are still stored here, one succeeded and one paused, and this segment matches
    // neither. The grid is empty because of the filter, and its message says so.
    page.View->Filters()->Segments()->SetSelectedIndex(2);
    page.Refresh();
    EXPECT_EQ(page.View->GridView()->EmptyMessage(), "No pipeline matches this filter and search.");
    // The same segment is still chosen, yet the message changes: a store without pipelines is told
    // apart from a filter that hides them all.
    page.Reads->Pipelines.clear();
    page.Refresh();
    EXPECT_EQ(page.View->GridView()->EmptyMessage(), "No pipelines yet");
}

TEST(PipelinesPageList, ShowsColumnsByWidth) {
    Page page;
    // Sets the width, lays the page out and only then reads which columns are visible, in the
    // grid's own order. The expected lists therefore check order as well as presence.
    auto shown = [&](float width) {
        page.View->SetCollapseWidth(width);
        page.View->Layout();
        std::vector<std::string> ids;
        for (const auto& column : page.View->GridView()->Columns())
            if (column->Visible) ids.push_back(column->Id);
        return ids;
    };
    using Ids = std::vector<std::string>;
    // 1194 and 1195 are the two sides of one limit: the sink column appears at 1195 exactly. The
    // list is in parentheses because the macro would otherwise split its arguments at the commas
    // inside the braces.
    EXPECT_EQ(shown(1194), (Ids{"id", "source", "last", "state"}));
    EXPECT_EQ(shown(1195), (Ids{"id", "source", "sink", "last", "state"}));
    // Trigger and median have joined by 1480. The test does not pin the width between 1195 and
    // 1480 at which either of them appears.
    EXPECT_EQ(shown(1480), (Ids{"id", "source", "sink", "trigger", "last", "median", "state"}));
}

TEST(PipelinesPageBlade, APausedOrRunningPipelineIsNotStartedAndThePausedOneSaysWhy) {
    Page page;
    // The sample has no running pipeline, so one is added, and before the refresh so that the page
    // lists it and Select can find it.
    page.Reads->Pipelines.push_back(
        PipelineSummary{.Id = "yard-snapshot", .Trigger = "quarter-hour", .State = PipelineState::Running});
    page.Refresh();
    std::vector<std::string> asked;
    auto subscription =
        page.View->TriggerNowRequested.Subscribe([&](const PipelineSummary& p) { asked.push_back(p.Id); });
    // The one that may start comes last. A paused or running pipeline that was let through would
    // show up in the list ahead of orders-hourly, so one comparison covers all three. A failed
    // last run does not keep a pipeline from being started.
    for (const char* id : {"tariff-archive", "yard-snapshot", "orders-hourly"}) {
        page.Select(id);
        page.View->TriggerSelected();
    }
    EXPECT_EQ(asked, std::vector<std::string>{"orders-hourly"});
    page.Select("tariff-archive");
    EXPECT_EQ(page.View->Frame()->NoticeBar()->Title(), "Paused");
    page.Select("sales-ledger-daily");
    // The summary joins folder and trigger with a middle dot, both taken from the pipeline's own
    // fields.
    EXPECT_EQ(page.View->Frame()->Summary()->Text(), "finance \u00b7 Daily 02:15 UTC");
    // The sample's two durations are 65 s and 70 s. Their median is halfway, 67.5 s, and the text
    // drops the half second: 67 s is "1m 07s".
    EXPECT_EQ(PipelinesPage::DurationText(page.View->Selected()->Median()), "1m 07s");
}

TEST(PipelinesPageRowMenu, ActsOnTheSelectedPipelineAsTheBladeDoes) {
    Page page;
    page.Refresh();
    // One shared log for the four events, each with its own prefix, so that the order in which
    // they were raised is checked together with the pipeline they carry.
    std::vector<std::string> asked;
    std::vector<vt::Subscription> subscriptions;
    subscriptions.push_back(page.View->BuilderRequested.Subscribe(
        [&](const PipelineSummary& p) { asked.push_back("builder " + p.Id); }));
    subscriptions.push_back(page.View->TriggerNowRequested.Subscribe(
        [&](const PipelineSummary& p) { asked.push_back("trigger " + p.Id); }));
    subscriptions.push_back(page.View->RunsRequested.Subscribe([&] { asked.push_back("runs"); }));
    subscriptions.push_back(page.View->DeleteRequested.Subscribe(
        [&](const PipelineSummary& p) { asked.push_back("delete " + p.Id); }));
    const auto& menu = page.View->GridView()->ContextMenu();
    std::vector<std::string> texts;
    // A separator is written as "-" so that its place in the menu is checked along with the texts.
    for (const auto& item : menu)
        texts.push_back(item->IsSeparator() ? "-" : item->Text());
    EXPECT_EQ(texts,
              (std::vector<std::string>{"Open in Builder", "Trigger now", "Runs", "-", "Delete\u2026"}));
    // Clicks every entry from top to bottom, the separator included, which adds nothing to the
    // log.
    auto chooseAll = [&] {
        for (const auto& item : menu)
            item->Clicked.Raise();
    };
    // With nothing selected no entry acts. That goes for Runs too, although its event carries no
    // pipeline.
    chooseAll();
    EXPECT_TRUE(asked.empty());
    // The paused pipeline gives three log entries and the failed one four, the difference being
    // "trigger". The expected list below has seven in all.
    page.Select("tariff-archive");
    chooseAll();
    page.Select("orders-hourly");
    chooseAll();
    // A paused pipeline is not triggered from the menu either.
    EXPECT_EQ(asked, (std::vector<std::string>{"builder tariff-archive", "runs", "delete tariff-archive",
                                               "builder orders-hourly", "trigger orders-hourly", "runs",
                                               "delete orders-hourly"}));
}

TEST(PipelinesDialogs, TheNewPipelineDialogShowsTheNameRuleAndCreatesOnceItPasses) {
    Page page;
    auto pending = std::make_shared<Vantrel::Application::PendingWork>();
    auto scene = std::make_shared<UiScene>();
    auto dialog = std::make_shared<NewPipelineDialog>(page.Service, pending);
    // The dialog is put into a scene before it is used, as it would be on screen.
    scene->ShowDialog(dialog);
    std::vector<std::string> created;
    dialog->Created.Add([&](const PipelineSummary& p) { created.push_back(p.Id); });

    // The capital letter breaks the name rule, so submitting shows the error bar and goes no
    // further.
    dialog->NameBox()->SetText("Sales");
    dialog->SubmitAsync().GetResult();
    EXPECT_TRUE(dialog->ErrorBar()->IsVisible());
    EXPECT_EQ(dialog->ErrorBar()->Message(),
              "Use lowercase letters, digits and hyphens \u2014 like sales-ledger-daily.");
    // No command was recorded, so the refused name never reached the store's commands.
    EXPECT_TRUE(page.Commands->Calls.empty());
    // Editing the description leaves the error standing, because the name it speaks of has not
    // changed. The text is kept and turns up in the create call at the end.
    dialog->DescriptionBox()->SetText("x");
    EXPECT_TRUE(dialog->ErrorBar()->IsVisible());
    // A change of the name hides the error at once, before the next submit.
    dialog->NameBox()->SetText("fuel-surcharge");
    EXPECT_FALSE(dialog->ErrorBar()->IsVisible());
    dialog->SubmitAsync().GetResult();
    EXPECT_EQ(created, std::vector<std::string>{"fuel-surcharge"});
    // One call in all: name, then description. The refused attempt left no trace.
    EXPECT_EQ(page.Commands->Calls, std::vector<std::string>{"create fuel-surcharge x"});
}

TEST(PipelinesDialogs, TheDeleteDialogSaysWhatGoesAndRefusesWhileTheTriggerRuns) {
    Page page;
    auto pending = std::make_shared<Vantrel::Application::PendingWork>();
    // The page's own list holds a pipeline of this id that has succeeded. The dialog goes by the
    // summary it is given, where the state is Running, and so refuses.
    PipelineSummary running{.Id = "sales-ledger-daily",
                            .Trigger = "nightly",
                            .State = PipelineState::Running,
                            .LastRunAt = At(1, 2, 15)};
    DeletePipelineDialog refused(page.Service, pending, running);
    // The trigger's text is set into the sentence: "nightly" gives "the nightly trigger".
    EXPECT_EQ(refused.Refusal(), "Pause the nightly trigger before deleting this pipeline.");
    // A refused deletion offers no delete button at all, so there is nothing to confirm.
    ASSERT_EQ(refused.Buttons().size(), 1u);
    EXPECT_EQ(refused.Buttons()[0]->Text(), "Cancel");

    PipelineSummary paused{.Id = "ops-hourly", .State = PipelineState::Paused};
    // Runs is the known number of runs, and nullopt means it is not known. With no number the text
    // falls back on the kept durations: some of them mean there is a run history, none means the
    // pipeline never ran.
    struct Case {
        std::optional<int32_t> Runs;
        PipelineSummary Pipeline;
        std::string First;
    };
    // A copy of the paused pipeline with ten durations of five seconds; id and state stay the
    // same, so a different sentence can only come from the durations.
    auto ran = paused;
    ran.LastTenDurations =
        vt::ReadOnlyList<vt::TimeSpan>(std::vector<vt::TimeSpan>(10, vt::TimeSpan::FromSeconds(5)));
    for (const auto& c : {Case{0, paused, "ops-hourly will be removed. It has never run."},
                          Case{3, paused, "ops-hourly and its 3 runs will be removed."},
                          Case{1, paused, "ops-hourly and its 1 run will be removed."},
                          // Ten kept durations say nothing of how many runs the install holds.
                          Case{std::nullopt, ran, "ops-hourly and its run history will be removed."},
                          Case{std::nullopt, paused, "ops-hourly will be removed. It has never run."}})
        EXPECT_EQ(DeletePipelineDialog::Lines(c.Pipeline, c.Runs)[0], c.First);

    // Added to the stored list so that the delete at the end has an entry to remove.
    page.Reads->Pipelines.push_back(paused);
    auto scene = std::make_shared<UiScene>();
    auto dialog = std::make_shared<DeletePipelineDialog>(page.Service, pending, paused, 0);
    // The question destroys: Cancel, last and primary, is its default.
    ASSERT_EQ(dialog->Buttons().size(), 2u);
    EXPECT_EQ(dialog->Buttons().front()->Text(), "Delete pipeline");
    EXPECT_EQ(dialog->Buttons().back()->Text(), "Cancel");
    EXPECT_EQ(dialog->Buttons().back()->Variant(), ButtonVariant::Primary);
    // The focus starts on Cancel, so confirming without looking does not delete.
    EXPECT_EQ(dialog->InitialFocus(), dialog->Buttons().back());
    scene->ShowDialog(dialog);
    // A counter and not a flag, so that the event being raised twice would fail the test.
    int deleted = 0;
    dialog->Deleted.Add([&](const PipelineSummary&) { ++deleted; });
    dialog->ConfirmAsync().GetResult();
    EXPECT_EQ(deleted, 1);
    EXPECT_EQ(page.Commands->Calls, std::vector<std::string>{"delete ops-hourly"});
}

// Shares one set of fake lists between the test and the composed app. The service and the starter
// are put into ModuleServices before Compose is handed it. Pipelines also has a page of its own,
// which is not the one the app shows.
struct Module : ComposedModule {
    Page Pipelines;
    std::shared_ptr<HeldStarter> Starter = std::make_shared<HeldStarter>();

    Module() {
        ModuleServices->Pipelines = Pipelines.Service;
        ModuleServices->Starter = Starter;
        Compose(Pipelines.Reads, ServiceReads, ModuleServices);
    }
    // The app's page. Tests must raise events and read rows here and not on Pipelines.View, which
    // the controller is not wired to in this fixture.
    PipelinesPage& View() { return *App().PipelinesView(); }
};

TEST(PipelinesController, PublishAllAsksWithTheCountAndPublishesOnlyWhenConfirmed) {
    Module module;
    module.Pipelines.Reads->Dirty = {"sales-ledger-daily", "orders-hourly"};
    module.View().PublishAllRequested.Raise();
    // Settle lets the work started by the event finish, so the dialog is looked for only after the
    // unpublished pipelines have been read.
    module.Settle();
    auto dialog = std::dynamic_pointer_cast<PublishAllDialog>(module.TopDialog());
    ASSERT_TRUE(dialog);
    // Asking alone publishes nothing; the call is expected only after the button is clicked.
    EXPECT_TRUE(module.Pipelines.Commands->Calls.empty());
    EXPECT_EQ(PublishAllDialog::Question(2),
              "Publish 2 unpublished pipelines? Each runs its new flow from its next trigger on.");
    // The dialog closes itself as it answers; nothing holds it but the scene.
    std::weak_ptr<PublishAllDialog> shown = dialog;
    // The button is taken out first, because the next line gives up the test's own hold on the
    // dialog and the click must still be possible.
    auto publish = dialog->Buttons().back();
    dialog.reset();
    EXPECT_EQ(publish->Text(), "Publish 2");
    publish->Clicked.Raise();
    // Checked before Settle: the dialog is already gone when the click returns, so the publishing
    // that follows does not keep it alive.
    EXPECT_TRUE(shown.expired());
    module.Settle();
    // The fake clears its unpublished list as it publishes, which is why the second request below
    // finds nothing to ask about.
    EXPECT_EQ(module.Pipelines.Commands->Calls, std::vector<std::string>{"publish"});
    EXPECT_EQ(module.App().Shell()->Status()->Text(), "all published");

    // With nothing unpublished there is nothing to ask.
    module.View().PublishAllRequested.Raise();
    module.Settle();
    EXPECT_FALSE(std::dynamic_pointer_cast<PublishAllDialog>(module.TopDialog()));
}

// A question asked after a read the user did not wait for (Publish all, then another module chosen) is
// not lost and ends nothing: it waits for Data Factory to be shown again and is asked there.
TEST(PipelinesController, ADialogAskedForWhileDataFactoryIsNotShownOpensWhenItIsShownAgain) {
    Module module;
    module.Pipelines.Reads->Dirty = {"sales-ledger-daily"};
    // The app is detached from the scene first. The shell is then kept in a variable, since
    // replacing the root would otherwise drop the scene's hold on it.
    module.App().SetScene(nullptr);
    auto shell = module.Scene->Root();
    module.Scene->SetRoot(std::make_shared<Vantrel::Panel>());
    module.View().PublishAllRequested.Raise();
    // The read ends while there is no scene to open a dialog in. That must not throw; the question
    // is held instead, as the count of one shows.
    EXPECT_NO_THROW(module.Settle());
    EXPECT_EQ(module.App().HeldDialogs(), 1u);
    EXPECT_FALSE(module.TopDialog());

    module.Scene->SetRoot(shell);
    auto surface = Vantrel::Gfx::Surface::MakeRaster(1280, 820, 1);
    // Putting the shell back is followed by a rendered frame, and the dialog is looked for only
    // after it. The held count falls to zero, so the question is asked once and not kept.
    module.Scene->Render(surface->GetCanvas(), 0);
    EXPECT_EQ(module.App().HeldDialogs(), 0u);
    EXPECT_TRUE(std::dynamic_pointer_cast<PublishAllDialog>(module.TopDialog()));
}

// The pipelines shown again (the module mounted again after another one) list what changed meanwhile,
// the selection kept; a rail choice reads once, not again as its showing begins.
// The host shows Data Factory and, in the same turn, its rail's "New pipeline" row is chosen (the shell
// is mounted at the next frame): the dialog opens as the shell is shown, where it failed before.
TEST(PipelinesController, NewPipelineChosenAsDataFactoryIsShownOpensItsDialogOnceItIs) {
    Module module;
    module.App().SetScene(nullptr);
    auto shell = module.Scene->Root();
    module.Scene->SetRoot(std::make_shared<Vantrel::Panel>());
    // The question needs no read, so it is already held when the click returns and no Settle is
    // called.
    EXPECT_NO_THROW(module.App().Shell()->Nav()->ItemClicked(0));
    EXPECT_EQ(module.App().HeldDialogs(), 1u);
    module.Scene->SetRoot(shell);
    auto surface = Vantrel::Gfx::Surface::MakeRaster(1280, 820, 1);
    module.Scene->Render(surface->GetCanvas(), 0);
    EXPECT_TRUE(std::dynamic_pointer_cast<NewPipelineDialog>(module.TopDialog()));
    EXPECT_EQ(module.App().HeldDialogs(), 0u);
}

TEST(PipelinesController, ThePipelinesReadAgainWhenShownAgain) {
    Module module;
    auto surface = Vantrel::Gfx::Surface::MakeRaster(1280, 820, 1);
    const auto frame = [&] { module.Scene->Render(surface->GetCanvas(), 0); };
    module.App().Shell()->SelectDestination("Pipelines");
    module.Settle();
    // Draws a frame and settles again so that whatever the first showing starts is over before the
    // count of reads begins.
    frame();
    module.Settle();
    ASSERT_TRUE(module.View().SelectById(Sample()[1].Id));
    // Starts a read just to get its mark. A later read would take its place as the latest, so the
    // mark still being the latest after another frame proves that the frame started none.
    const auto before = module.View().StartRead();
    frame();
    module.Settle();
    EXPECT_TRUE(module.View().IsLatestRead(before)) << "a showing reads once";

    auto shell = module.Scene->Root();
    module.Scene->SetRoot(std::make_shared<Vantrel::Panel>());
    // A frame without the shell, so that the page is really taken off before it is shown again.
    // The pipeline is added while it is away.
    frame();
    auto added = Sample()[0];
    // A new id on a copy of the first sample, so that the list grows and no two entries share an
    // id.
    added.Id = "added-later";
    module.Pipelines.Reads->Pipelines.push_back(added);
    module.Scene->SetRoot(shell);
    frame();
    module.Settle();
    // Three samples and the added one make four, read without anyone calling for a refresh.
    EXPECT_EQ(module.View().Rows().size(), Sample().size() + 1);
    ASSERT_TRUE(module.View().Selected());
    // The selection is followed by id through the second read.
    EXPECT_EQ(module.View().Selected()->Id, Sample()[1].Id);
}

TEST(PipelinesController, TriggerNowTwiceWhileTheFirstIsOnItsWayStartsOneRun) {
    Module module;
    const auto pipeline = Sample()[1];
    module.View().TriggerNowRequested.Raise(pipeline);
    // The starter has not answered the first request yet, so this one arrives while the first is
    // still on its way and is dropped.
    module.View().TriggerNowRequested.Raise(pipeline);
    // The held start is answered before Settle, which would otherwise be waiting on work that
    // cannot end.
    module.Starter->ReleaseAll();
    module.Settle();
    EXPECT_EQ(module.Starter->Starts, std::vector<std::string>{"orders-hourly by Manual"});
}

TEST(PipelinesController, ACreatedPipelineIsListedAndSelected) {
    Module module;
    module.App().Shell()->NewPipelineInvoked.Raise();
    // The dialog is there as soon as the event is raised; no Settle comes before it.
    auto dialog = std::dynamic_pointer_cast<NewPipelineDialog>(module.TopDialog());
    ASSERT_TRUE(dialog);
    dialog->NameBox()->SetText("fuel-surcharge");
    dialog->SubmitAsync().GetResult();
    module.Settle();
    ASSERT_TRUE(module.View().Selected());
    EXPECT_EQ(module.View().Selected()->Id, "fuel-surcharge");
    // The fake adds the created pipeline to the list the page reads, so the three samples become
    // four.
    EXPECT_EQ(module.View().Rows().size(), 4u);
}

TEST(DataFactoryGoldenTests, ThePipelinesPageInBothThemes) {
    for (bool dark : {true, false}) {
        const std::string theme = dark ? "dark" : "light";
        // A new module for each theme, so that neither picture carries anything over from the
        // other.
        Module module;
        module.Scene->SetTheme(dark ? ThemeData::Dark() : ThemeData::Light());
        module.App().Shell()->SelectDestination("Pipelines");
        module.Settle();
        module.View().SelectById("tariff-archive");
        module.View().BindDetailAsync().GetResult();
        auto surface = Gfx::Surface::MakeRaster(1280, 820, 1);
        // Draws four frames onto the same surface; the picture compared is the last of them.
        for (int i = 0; i < 4; ++i)
            module.Scene->Render(surface->GetCanvas(), 0.5f);
        // Each theme has its own stored picture, and the theme is added to the message so that a
        // failure says which one differs.
        EXPECT_TRUE(Gfx::Testing::MatchesGolden(*surface, "datafactory/pipelines-" + theme)) << theme;
    }
}

} // namespace
