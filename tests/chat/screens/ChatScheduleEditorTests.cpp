#include "TestSupport/GoldenImage.h"
#include "TestSupport/RootPanelScene.h"

#include "Chat/Workspace/Presentation/ChatScheduleEditor.h"

#include "Toolkit/Core/Theme.h"
#include "Toolkit/Core/UiScene.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace Vantrel::Chat::Testing {
namespace {

using Presentation::ChatAgentRunnerOption;
using Presentation::ChatScheduleAgentOption;
using Presentation::ChatScheduleEditor;
using Presentation::ChatScheduleProjectOption;

class ChatScheduleEditorTest : public Vantrel::Testing::RootPanelScene {
protected:
    ChatScheduleEditorTest() : RootPanelScene(640, 620) {}

    void SetUp() override {
        RootPanelScene::SetUp();
        editor = std::make_shared<ChatScheduleEditor>();
        editor->SetBounds(Gfx::Rect::FromXYWH(20, 14, 600, ChatScheduleEditor::EditorHeight));
        root->Children().Add(editor);
    }
    void Choices() {
        editor->ShowAgents(vt::ReadOnlyList<ChatScheduleAgentOption>({{"a1", "Clerk"}, {"a2", "Planner"}}));
        editor->ShowProjects(vt::ReadOnlyList<ChatScheduleProjectOption>(
            {{std::nullopt, "No project \u2014 standalone run"}, {"p1", "Yard"}, {"p2", "Gate"}}));
        editor->ShowRunners(vt::ReadOnlyList<ChatAgentRunnerOption>(
            {{"local", "This machine", "http://127.0.0.1:8710", std::nullopt}, {"r2", "Yard box", "", std::nullopt}}));
    }

    std::shared_ptr<ChatScheduleEditor> editor;
};

TEST_F(ChatScheduleEditorTest, ANewEditorHasNoChoicesRunsHourlyAutoApprovesAndReadsTwoOClock) {
    EXPECT_EQ(editor->SelectedAgentId(), std::nullopt);
    EXPECT_EQ(editor->SelectedProjectId(), std::nullopt);
    EXPECT_EQ(editor->SelectedRunnerId(), std::nullopt);
    EXPECT_EQ(editor->SelectedCadence(), ScheduleCadence::Interval);
    EXPECT_EQ(editor->SelectedMode(), ChatInteractionMode::Auto);
    EXPECT_FALSE(editor->TimeBox()->IsEnabled());
    EXPECT_EQ(editor->TimeBox()->Text(), "02:00");
    EXPECT_EQ(editor->SelectedTime(), vt::TimeOnly(2, 0));
    EXPECT_EQ(editor->ErrorText(), "");
    EXPECT_EQ(editor->NameBox()->Placeholder(), "Nightly release notes");
    EXPECT_EQ(editor->MissedControl()->Items(), std::vector<std::string>{"Skip"});
    EXPECT_TRUE(editor->MissedControl()->DashedSegments().contains("Skip"));
    EXPECT_TRUE(editor->OverlapControl()->DashedSegments().contains("Skip"));
    EXPECT_EQ(editor->Children().size(), 23u);
    // The program runs on Linux: a missed window is put down to the computer, not to a Mac.
    EXPECT_TRUE(std::string(ChatScheduleEditor::MissedCaption).starts_with("The computer was asleep,"));
    EXPECT_EQ(std::string(ChatScheduleEditor::MissedCaption).find("Mac"), std::string::npos);
}

TEST_F(ChatScheduleEditorTest, ChoicesSelectTheirFirstOptionAndReadBackById) {
    editor->ShowAgents(vt::ReadOnlyList<ChatScheduleAgentOption>());
    EXPECT_EQ(editor->SelectedAgentId(), std::nullopt);
    editor->ShowAgents(vt::ReadOnlyList<ChatScheduleAgentOption>({{"a1", "Clerk"}}));
    EXPECT_EQ(editor->SelectedAgentId(), "a1");
    Choices();
    EXPECT_EQ(editor->AgentBox()->Items(), (std::vector<std::string>{"Clerk", "Planner"}));
    EXPECT_EQ(editor->SelectedProjectId(), std::nullopt);
    EXPECT_EQ(editor->SelectedRunnerId(), "local");
    EXPECT_TRUE(editor->SelectAgent("a2"));
    EXPECT_FALSE(editor->SelectAgent("gone"));
    EXPECT_EQ(editor->SelectedAgentId(), "a2");
    editor->ProjectBox()->SetSelectedIndex(2);
    EXPECT_EQ(editor->SelectedProjectId(), "p2");
    // A refill replaces the list and the selection.
    editor->ShowProjects(vt::ReadOnlyList<ChatScheduleProjectOption>({{"p9", "Quay"}}));
    EXPECT_EQ(editor->SelectedProjectId(), "p9");
}

TEST_F(ChatScheduleEditorTest, TheCadenceOpensTheTimeBoxOnlyForDailyAndWeekly) {
    const struct {
        int segment;
        ScheduleCadence cadence;
        bool timed;
    } cases[] = {{1, ScheduleCadence::Daily, true},
                 {0, ScheduleCadence::Interval, false},
                 {2, ScheduleCadence::Weekly, true},
                 {3, ScheduleCadence::OnDemand, false}};
    for (const auto& c : cases) {
        editor->CadenceControl()->SetSelectedIndex(c.segment);
        EXPECT_EQ(editor->SelectedCadence(), c.cadence) << c.segment;
        EXPECT_EQ(editor->TimeBox()->IsEnabled(), c.timed) << c.segment;
        EXPECT_EQ(editor->UsesTime(), c.timed) << c.segment;
    }
    editor->TimeBox()->SetText("07:15");
    editor->CadenceControl()->SetSelectedIndex(0);
    EXPECT_EQ(editor->TimeBox()->Text(), "07:15");
}

TEST_F(ChatScheduleEditorTest, TypedTimesReadAsTwentyFourHourClockTimesOrTwoOClock) {
    const struct {
        std::string text;
        std::optional<vt::TimeOnly> typed;
    } cases[] = {{"02:00", vt::TimeOnly(2, 0)}, {"18:30", vt::TimeOnly(18, 30)}, {"7:05", vt::TimeOnly(7, 5)},
                 {" 23:59 ", vt::TimeOnly(23, 59)}, {"00:00", vt::TimeOnly(0, 0)}, {"25:99", std::nullopt},
                 {"24:00", std::nullopt}, {"12:60", std::nullopt}, {"", std::nullopt},
                 {"noon", std::nullopt}, {"1230", std::nullopt}, {"12:3", std::nullopt}, {"-1:30", std::nullopt}};
    for (const auto& c : cases) {
        editor->TimeBox()->SetText(c.text);
        EXPECT_EQ(editor->TypedTime(), c.typed) << c.text;
        EXPECT_EQ(editor->SelectedTime(), c.typed.value_or(vt::TimeOnly(2, 0))) << c.text;
        EXPECT_EQ(editor->TimeBox()->Text(), c.text);
    }
}

TEST_F(ChatScheduleEditorTest, ShowLoadsASchedulesCadenceTimeApprovalsProjectAndRunner) {
    Choices();
    editor->NameBox()->SetText("Nightly");
    editor->Show(ScheduleCadence::Weekly, vt::TimeOnly(6, 5), ChatInteractionMode::Plan, "p1", "r2");
    EXPECT_EQ(editor->SelectedCadence(), ScheduleCadence::Weekly);
    EXPECT_EQ(editor->TimeBox()->Text(), "06:05");
    EXPECT_TRUE(editor->TimeBox()->IsEnabled());
    EXPECT_EQ(editor->SelectedMode(), ChatInteractionMode::Plan);
    EXPECT_EQ(editor->SelectedProjectId(), "p1");
    EXPECT_EQ(editor->SelectedRunnerId(), "r2");
    EXPECT_EQ(editor->NameText(), "Nightly");
    EXPECT_EQ(editor->SelectedAgentId(), "a1");

    // Ids that are not among the choices leave the selections; a cadence outside the four reads Daily.
    editor->ProjectBox()->SetSelectedIndex(0);
    editor->Show(static_cast<ScheduleCadence>(9), vt::TimeOnly(23, 0), ChatInteractionMode::Manual, "gone", "gone");
    EXPECT_EQ(editor->SelectedCadence(), ScheduleCadence::Daily);
    EXPECT_EQ(editor->SelectedMode(), ChatInteractionMode::Plan);
    EXPECT_EQ(editor->SelectedProjectId(), std::nullopt);
    EXPECT_EQ(editor->SelectedRunnerId(), "r2");
    editor->Show(ScheduleCadence::Interval, vt::TimeOnly(1, 0), ChatInteractionMode::Auto, std::nullopt, std::nullopt);
    EXPECT_FALSE(editor->TimeBox()->IsEnabled());
    EXPECT_EQ(editor->SelectedMode(), ChatInteractionMode::Auto);
}

TEST_F(ChatScheduleEditorTest, TheFormLaysOutInTwoColumnsAtSixHundredWide) {
    Choices();
    Frame();
    const float L = 20, T = 14, R = 620;
    EXPECT_EQ(editor->Bounds().Height(), 592);
    EXPECT_EQ(editor->AgentBox()->Bounds(), Gfx::Rect::FromLTRB(L, T + 20, L + 292, T + 54));
    EXPECT_EQ(editor->NameBox()->Bounds(), Gfx::Rect::FromLTRB(L + 308, T + 20, R, T + 54));
    EXPECT_EQ(editor->PromptArea()->Bounds(), Gfx::Rect::FromLTRB(L, T + 88, R, T + 152));
    EXPECT_EQ(editor->ErrorLine()->Bounds().Top, T + 154);
    EXPECT_EQ(editor->RunnerBox()->Bounds(), Gfx::Rect::FromLTRB(L + 308, T + 202, R, T + 236));
    EXPECT_EQ(editor->TimeBox()->Bounds(), Gfx::Rect::FromLTRB(R - 86, T + 270, R, T + 304));
    const auto& theme = scene->Theme();
    const auto& cadence = editor->CadenceControl()->Bounds();
    EXPECT_EQ(cadence.Left, L);
    EXPECT_EQ(cadence.Width(), std::min(ChatScheduleEditor::SegmentWidth(*editor->CadenceControl(), theme), 504.0f));
    EXPECT_LE(cadence.Width(), 504);
    EXPECT_EQ(editor->ApprovalsControl()->Bounds().Top, T + 338);
    EXPECT_LE(editor->ApprovalsControl()->Bounds().Width(), 600);
    EXPECT_EQ(editor->OverlapControl()->Bounds().Left, L + 308);
    EXPECT_EQ(editor->MissedControl()->Bounds().Width(),
              ChatScheduleEditor::SegmentWidth(*editor->MissedControl(), theme));
    const float widest = theme.Typography.Font(13).MeasureText("Auto-approve read-only");
    EXPECT_EQ(ChatScheduleEditor::SegmentWidth(*editor->ApprovalsControl(), theme),
              (std::max(widest, theme.Typography.Font(13).MeasureText("Propose without acting")) + 30) * 2);
    EXPECT_EQ(ChatScheduleEditor::SegmentWidth(SegmentedControl(), theme), 0);
}

TEST_F(ChatScheduleEditorTest, TabWalksEveryOpenControlInOrder) {
    Choices();
    editor->CadenceControl()->SetSelectedIndex(1);
    Frame();
    scene->SetFocus(editor->AgentBox());
    std::vector<UiElement*> visited{scene->Focused().get()};
    for (int i = 0; i < 9; ++i) {
        scene->KeyDown({Key::Tab});
        visited.push_back(scene->Focused().get());
    }
    const std::vector<UiElement*> expected{
        editor->AgentBox().get(),         editor->NameBox().get(),     editor->PromptArea().get(),
        editor->ProjectBox().get(),       editor->RunnerBox().get(),   editor->CadenceControl().get(),
        editor->TimeBox().get(),          editor->ApprovalsControl().get(), editor->MissedControl().get(),
        editor->OverlapControl().get()};
    EXPECT_EQ(visited, expected);
}

TEST_F(ChatScheduleEditorTest, TheFormWithARefusalInBothThemes) {
    for (const bool light : {false, true}) {
        if (light) scene->SetTheme(ThemeData::Light());
        Choices();
        editor->NameBox()->SetText("Nightly release notes");
        editor->PromptArea()->SetText("Summarise what changed in the yard since yesterday.");
        editor->CadenceControl()->SetSelectedIndex(1);
        editor->TimeBox()->SetText("25:99");
        editor->SetErrorText("Give the time of day as hours and minutes on a 24-hour clock, such as 02:00 or 18:30.");
        Frame();
        Frame();
        EXPECT_EQ(editor->ErrorLine()->Color(), scene->Theme().Colors.StatusFail);
        EXPECT_TRUE(Gfx::Testing::MatchesGolden(*surface, std::string("chat/schedule-editor-") + (light ? "light" : "dark")));
    }
}

} // namespace
} // namespace Vantrel::Chat::Testing
