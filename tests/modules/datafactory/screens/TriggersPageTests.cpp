// The triggers page, its dialogs and the controller's answers to them, over ports that answer from
// lists the test sets.

#include "ModuleFixture.h"
#include "ScreenFakes.h"
#include "TempDirectory.h"

#include "DataFactory/Presentation/DataFactoryHostedModule.h"
#include "DataFactory/Presentation/DialogLines.h"
#include "DataFactory/Presentation/Triggers/DeleteTriggerDialog.h"
#include "DataFactory/Presentation/Triggers/TriggerEditorDialog.h"
#include "DataFactory/Presentation/Triggers/TriggersPage.h"

#include "Gfx/Surface.h"
#include "Toolkit/Core/Theme.h"
#include "Toolkit/Core/UiScene.h"

#include "TestSupport/GoldenImage.h"
#include "TestSupport/TestControls.h"

#include <gtest/gtest.h>

namespace {

using namespace Vantrel;
using namespace Vantrel::DataFactory;
using namespace Vantrel::DataFactory::Presentation::Triggers;
using namespace Vantrel::DataFactory::Presentation;
using namespace datafactory_screen_tests;

// Builds a time in March 2026 at UTC+1, so At(4, 2, 15) is 4 March 02:15 +01:00. The blade is
// expected to print it as "04 Mar 02:15", the clock time as given and not shifted to UTC, which
// would read 01:15.
vt::DateTimeOffset At(int day, int hour, int minute) {
    return vt::DateTimeOffset(2026, 3, day, hour, minute, 0, vt::TimeSpan::FromHours(1));
}

using Ids = vt::ReadOnlyList<std::string>;

// The order is part of the contract: tests take entries by index, 0 for nightly, 1 for
// hourly-window and 2 for raw-drops, and one drops raw-drops with pop_back. The hourly-window
// entry sets no Enabled, Pipelines or NextFire, which makes it the stopped trigger that starts
// nothing. Each call builds a new list, so a test can change its copy freely.
std::vector<TriggerSummary> Sample() {
    return {
        TriggerSummary{.Id = "nightly",
                       .Kind = TriggerKind::Schedule,
                       .Recurrence = "Daily 02:15 UTC",
                       .Enabled = true,
                       .Pipelines = Ids({"sales-ledger-daily", "tariff-archive"}),
                       .NextFire = At(4, 2, 15)},
        TriggerSummary{.Id = "hourly-window", .Kind = TriggerKind::Tumbling, .Recurrence = "Every 1 hour"},
        TriggerSummary{.Id = "raw-drops",
                       .Kind = TriggerKind::BlobCreated,
                       .Recurrence = "Blob created in raw-events/2024/",
                       .Enabled = true,
                       .Pipelines = Ids({"events-ingest"})}};
}

// The members are built in declaration order, and each needs the one before it: Service takes
// Store, and View takes Service. The tests below use the struct directly for page and dialog
// checks, and Module takes it as its set of fakes when the controller is involved.
struct Page {
    static constexpr const char* Destination = "Triggers";
    std::shared_ptr<FakeTriggers> Store = std::make_shared<FakeTriggers>();
    // One fake stands behind both the reading and the commanding port, so what a dialog saves or
    // deletes is what the tests then find in Store.
    std::shared_ptr<TriggerService> Service = std::make_shared<TriggerService>(Store, Store);
    std::shared_ptr<TriggersPage> View =
        std::make_shared<TriggersPage>(Service, Vantrel::Testing::TestControls());

    // Fills the store after the view already exists, so tests on a bare Page call Refresh before
    // they look at rows or select anything.
    Page() {
        Store->Triggers = Sample();
        std::vector<vt::DateTimeOffset> fires;
        for (int day = 4; day <= 8; ++day)
            fires.push_back(At(day, 2, 15));
        // Only nightly has a detail. Its five fires, 4 to 8 March, are more than the blade shows,
        // while the other two triggers cover the case where no detail is found.
        Store->Details = {TriggerDetail{.Id = "nightly",
                                        .Kind = TriggerKind::Schedule,
                                        .NextFires = vt::ReadOnlyList<vt::DateTimeOffset>(fires),
                                        .LastFire = At(3, 2, 15)}};
    }
    // Waits for the read to end, so the new rows are in place for the next line of the test.
    void Refresh() { View->RefreshAsync().GetResult(); }
    // Selecting and loading the detail are separate steps, and the second is awaited here so that
    // Section reads the finished blade. A failed ASSERT_TRUE leaves only this helper; the calling
    // test is marked failed but runs on.
    void Select(const std::string& id) {
        ASSERT_TRUE(View->SelectById(id));
        View->BindDetailAsync().GetResult();
    }
    // Returns the value of the first row with this label. The "(none)" answer tells a missing row
    // apart from one whose value is empty.
    std::string Section(const std::string& label) {
        for (const auto& row : View->Frame()->SectionsGrid()->Rows())
            if (row->KeyText == label) return row->ValueText;
        return "(none)";
    }
};

TEST(TriggersPageTexts, LabelsAndCounts) {
    EXPECT_EQ(TriggersPage::KindLabel(TriggerKind::ChangeFeed), "Change feed");
    // A value outside the enum falls back to "Manual" instead of failing.
    EXPECT_EQ(TriggersPage::KindLabel(static_cast<TriggerKind>(42)), "Manual");
    EXPECT_EQ(TriggersPage::WatermarkLabel(TriggerKind::FileArrived), "Watermark");
    EXPECT_EQ(TriggersPage::WatermarkLabel(TriggerKind::Manual), "Last fire");
    EXPECT_EQ(TriggersPage::StartsText(Ids()), "nothing");
    EXPECT_EQ(TriggersPage::StartsText(Ids({"a", "b"})), "a, b");
    EXPECT_EQ(TriggersPage::CountText(1), "1 trigger");
    EXPECT_EQ(TriggersPage::CountText(1204), "1,204 triggers");
}

TEST(TriggersPageBlade, SaysWhenEachKindFiresAndWhatAStoppedOneLeavesIdle) {
    Page page;
    page.Refresh();
    EXPECT_EQ(page.View->Frame()->CountsText()->Text(), "3 triggers");

    page.Select("nightly");
    // Three of the five stored fires appear, so the list is cut after the third.
    EXPECT_EQ(page.Section("Next fires"), "04 Mar 02:15, 05 Mar 02:15, 06 Mar 02:15");
    EXPECT_EQ(page.Section("Last fire"), "03 Mar 02:15");
    EXPECT_EQ(page.Section("Starts"), "sales-ledger-daily, tariff-archive");
    EXPECT_EQ(page.View->Frame()->Summary()->Text(), "Schedule \u00b7 Daily 02:15 UTC");

    page.Select("hourly-window");
    // With no detail stored for this trigger the fires become a dash and the watermark "never".
    // The label is also "Watermark" here, where the schedule trigger had "Last fire".
    EXPECT_EQ(page.Section("Next fires"), "\u2014");
    EXPECT_EQ(page.Section("Watermark"), "never");
    EXPECT_EQ(page.Section("Starts"), "nothing");
    EXPECT_EQ(page.View->Frame()->NoticeBar()->Title(), "Stopped");
    EXPECT_EQ(page.View->Frame()->NoticeBar()->Message(),
              "This trigger is not firing, so nothing will not start on its schedule.");

    page.Select("raw-drops");
    // A blob trigger has no times to list, so this row holds a sentence instead, naming the same
    // folder as the trigger's Recurrence text.
    EXPECT_EQ(page.Section("Next fires"),
              "Fires when a blob is created in raw-events/2024/, within one scheduler tick.");

    // A refresh keeps the selection on the same trigger and drops it when the trigger is gone.
    page.Refresh();
    // Stops the test before the next line would dereference an empty selection.
    ASSERT_TRUE(page.View->Selected());
    EXPECT_EQ(page.View->Selected()->Id, "raw-drops");
    // raw-drops is both the last entry and the selected one, so the next refresh no longer finds
    // it.
    page.Store->Triggers.pop_back();
    page.Refresh();
    EXPECT_FALSE(page.View->Selected());
    EXPECT_EQ(page.View->Frame()->Summary()->Text(), "Select a trigger to see when it fires.");
}

TEST(TriggersPageBlade, ActionsAskForTheSelectedTrigger) {
    Page page;
    page.Refresh();
    std::vector<std::string> asked;
    auto a = page.View->ToggleRequested.Subscribe(
        [&](const TriggerSummary& t) { asked.push_back("toggle " + t.Id); });
    auto b = page.View->EditRequested.Subscribe([&](const std::optional<TriggerSummary>& t) {
        asked.push_back("edit " + (t ? t->Id : std::string("new")));
    });
    auto c = page.View->DeleteRequested.Subscribe(
        [&](const TriggerSummary& t) { asked.push_back("delete " + t.Id); });
    // Raised while nothing is selected, this must add no entry; the expected list therefore starts
    // with the toggle that follows Select.
    page.View->Frame()->ActionInvoked.Raise("toggle");
    page.Select("nightly");
    // "other" is no known action and must be ignored, leaving three entries from the four raised.
    for (const char* action : {"toggle", "edit", "delete", "other"})
        page.View->Frame()->ActionInvoked.Raise(action);
    // The primary button asks for a new trigger through EditRequested with an empty optional, even
    // though nightly is still selected. That gives "edit new", not a second "edit nightly".
    page.View->Frame()->PrimaryInvoked.Raise();
    EXPECT_EQ(asked,
              (std::vector<std::string>{"toggle nightly", "edit nightly", "delete nightly", "edit new"}));
}

TEST(TriggerEditor, RefusesByTheRulesAfterTrimmingAndSavesANewTrigger) {
    Page page;
    auto pending = std::make_shared<Vantrel::Application::PendingWork>();
    auto scene = std::make_shared<UiScene>();
    auto dialog = std::make_shared<TriggerEditorDialog>(page.Service, pending, std::nullopt);
    scene->ShowDialog(dialog);
    EXPECT_EQ(dialog->Title(), "New trigger");
    EXPECT_TRUE(dialog->EnabledSwitch()->IsOn());
    std::vector<std::string> saved;
    dialog->Saved.Add([&](const TriggerSummary& t) { saved.push_back(t.Id); });

    // Spaces alone are trimmed to an empty name, so the name rule refuses the submit although the
    // recurrence is valid.
    dialog->NameBox()->SetText("   ");
    dialog->RecurrenceBox()->SetText("Daily 02:15 UTC");
    dialog->SubmitAsync().GetResult();
    EXPECT_TRUE(dialog->ErrorBar()->IsVisible());
    EXPECT_EQ(dialog->ErrorBar()->Message(), "A name is required.");
    // Choosing another type leaves the error standing, because the name it complains about has not
    // changed. Editing the name is what clears it.
    dialog->TypeBox()->SetSelectedIndex(2);
    EXPECT_TRUE(dialog->ErrorBar()->IsVisible());
    dialog->NameBox()->SetText(" month-end ");
    EXPECT_FALSE(dialog->ErrorBar()->IsVisible());

    // A manual trigger needs no recurrence.
    dialog->TypeBox()->SetSelectedIndex(static_cast<int32_t>(TriggerKind::Manual));
    // The single space is trimmed as well, which is why the stored recurrence is compared with an
    // empty string below.
    dialog->RecurrenceBox()->SetText(" ");
    dialog->SubmitAsync().GetResult();
    EXPECT_EQ(saved, std::vector<std::string>{"month-end"});
    // One entry after two submits shows that the refused one never reached the store.
    EXPECT_EQ(page.Store->Calls, std::vector<std::string>{"save month-end"});
    EXPECT_EQ(page.Store->Triggers.back().Kind, TriggerKind::Manual);
    EXPECT_EQ(page.Store->Triggers.back().Recurrence, "");
}

TEST(TriggerEditor, AnEditedTriggerKeepsItsNameSoNoSecondTriggerStartsTheSameRuns) {
    Page page;
    auto pending = std::make_shared<Vantrel::Application::PendingWork>();
    auto scene = std::make_shared<UiScene>();
    // Copied out of the temporary list, so it stays valid for the comparison of pipelines at the
    // end.
    const auto blob = Sample()[2];
    auto dialog = std::make_shared<TriggerEditorDialog>(page.Service, pending, blob);
    scene->ShowDialog(dialog);
    EXPECT_EQ(dialog->Title(), "Edit trigger");
    EXPECT_EQ(dialog->TypeBox()->SelectedItem(), "Blob created");
    EXPECT_FALSE(dialog->NameBox()->IsEnabled());

    // Even text put into the box by other means does not rename the trigger.
    dialog->NameBox()->SetText("raw-drops-2");
    dialog->EnabledSwitch()->SetIsOn(false);
    dialog->SubmitAsync().GetResult();
    EXPECT_EQ(page.Store->Calls, std::vector<std::string>{"save raw-drops"});
    // Still three triggers: the save replaced raw-drops and did not add a renamed one beside it.
    ASSERT_EQ(page.Store->Triggers.size(), 3u);
    const auto& kept = page.Store->Triggers.back();
    EXPECT_EQ(kept.Id, "raw-drops");
    EXPECT_EQ(kept.Kind, TriggerKind::BlobCreated);
    EXPECT_FALSE(kept.Enabled);
    // The pipelines come through unchanged from the trigger the dialog was opened with, so
    // switching it off does not lose what it starts.
    EXPECT_EQ(kept.Pipelines, blob.Pipelines);
}

TEST(DeleteTrigger, SaysWhatStopsAndDeletes) {
    Page page;
    EXPECT_EQ(DeleteTriggerDialog::Lines(TriggerSummary{.Id = "x", .Pipelines = Ids({"a", "b"})}),
              (std::vector<std::string>{"x will be removed.",
                                        "It starts a, b, which will stop running on a schedule."}));
    // The second line has its own wording for a trigger without pipelines, so the sentence never
    // lists an empty set.
    EXPECT_EQ(DeleteTriggerDialog::Lines(TriggerSummary{.Id = "x"})[1], "Nothing is started by it.");

    auto pending = std::make_shared<Vantrel::Application::PendingWork>();
    auto scene = std::make_shared<UiScene>();
    auto dialog = std::make_shared<DeleteTriggerDialog>(page.Service, pending, Sample()[1]);
    scene->ShowDialog(dialog);
    int deleted = 0;
    dialog->Deleted.Add([&](const TriggerSummary&) { ++deleted; });
    dialog->ConfirmAsync().GetResult();
    EXPECT_EQ(deleted, 1);
    EXPECT_EQ(page.Store->Calls, std::vector<std::string>{"delete hourly-window"});
    // The dialog closes itself once the delete has succeeded; the test never closes it.
    EXPECT_TRUE(scene->Dialogs().empty());
}

using Module = PageModule<Page, &DataFactoryServices::Triggers, &DataFactoryApp::TriggersView>;

// Raises the view's events as a user's clicks would, and calls Settle before looking at each
// result so that the work they started has finished. The row counts follow the store through the
// steps: 3, then 4 after the save, then 3 after the delete.
TEST(TriggersController, TogglesEditsAndDeletesThenShowsTheInstallsList) {
    Module module;
    EXPECT_EQ(module.View().Rows().size(), 3u);
    // The raised trigger is stopped, so toggling it has to ask for the opposite state, "enable
    // hourly-window true".
    module.View().ToggleRequested.Raise(Sample()[1]);
    module.Settle();
    EXPECT_EQ(module.Fakes.Store->Calls, std::vector<std::string>{"enable hourly-window true"});
    EXPECT_TRUE(module.View().Rows()[1].Enabled);

    // The empty optional opens the editor for a new trigger.
    module.View().EditRequested.Raise(std::nullopt);
    auto editor = std::dynamic_pointer_cast<TriggerEditorDialog>(module.TopDialog());
    ASSERT_TRUE(editor);
    editor->NameBox()->SetText("weekly");
    editor->RecurrenceBox()->SetText("Weekly Mon 06:00 UTC");
    // Drops the test's own reference before the click, so it does not keep the dialog alive after
    // it closes. The button is then reached through the base Dialog type.
    editor.reset();
    // In the editor the saving button is the last one, whereas the delete dialog further down has
    // its confirming button first.
    std::dynamic_pointer_cast<Dialog>(module.TopDialog())->Buttons().back()->Clicked.Raise();
    module.Settle();
    EXPECT_EQ(module.View().Rows().size(), 4u);

    module.View().DeleteRequested.Raise(Sample()[0]);
    auto remove = std::dynamic_pointer_cast<DeleteTriggerDialog>(module.TopDialog());
    ASSERT_TRUE(remove);
    remove.reset();
    // "Delete trigger" first; Cancel, the default, last.
    std::dynamic_pointer_cast<Dialog>(module.TopDialog())->Buttons().front()->Clicked.Raise();
    module.Settle();
    EXPECT_EQ(module.View().Rows().size(), 3u);
    EXPECT_TRUE(module.Scene->Dialogs().empty());
}

TEST(DataFactoryGoldenTests, TheTriggersPageInBothThemes) {
    // Each theme gets a module of its own, so no selection or drawing state carries over from the
    // dark image to the light one.
    for (bool dark : {true, false}) {
        const std::string theme = dark ? "dark" : "light";
        Module module;
        module.Scene->SetTheme(dark ? ThemeData::Dark() : ThemeData::Light());
        // Picks the stopped trigger, and the detail is awaited before drawing so that the image
        // holds a filled blade.
        module.View().SelectById("hourly-window");
        module.View().BindDetailAsync().GetResult();
        auto surface = Gfx::Surface::MakeRaster(1280, 820, 1);
        // Draws four frames onto the same surface; the comparison sees only what is there after
        // the last one.
        for (int i = 0; i < 4; ++i)
            module.Scene->Render(surface->GetCanvas(), 0.5f);
        EXPECT_TRUE(Gfx::Testing::MatchesGolden(*surface, "datafactory/triggers-" + theme)) << theme;
    }
}

} // namespace
