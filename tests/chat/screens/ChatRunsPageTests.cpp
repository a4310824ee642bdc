/*
 * Checks the runs page by itself, with rows made by hand and no feed or store behind it. The text
 * tests call the card wording, the cutting of its body and the filter directly. The fixture tests
 * place a page in a scene, give it runs, schedules or runner health, and read back the list's
 * entries, the bounds of its parts, drawn pixels or the events it raised. Layout happens in
 * frames, so a test settles the scene after a change before it reads bounds or pixels or clicks.
 * Many expected positions are exact sums of widths and gaps, so a changed measure in the page or a
 * row has to be changed here too.
 */
#include "TestSupport/GoldenImage.h"
#include "TestSupport/RootPanelScene.h"

#include "Chat/Workspace/Presentation/ChatRunsPage.h"

#include "Markup/Entity/MainViewFrame.h"

#include "TestSupport/TestControls.h"
#include "Toolkit/Core/Theme.h"

#include <gtest/gtest.h>

#include <string>
#include <tuple>
#include <vector>

namespace Vantrel::Chat::Testing {
namespace {

using Presentation::ChatActivityTask;
using Presentation::ChatRunFilter;
using Presentation::ChatRunnerHealthRow;
using Presentation::ChatRunOutcome;
using Presentation::ChatRunRow;
using Presentation::ChatRunsPage;
using Presentation::EmptyActiveCard;
using Presentation::ChatScheduleRow;
using Presentation::RunRowView;
using Presentation::ScheduleRowView;

// Makes a row with a fixed verb and no tasks, tool uses, tokens or elapsed time, so tests that
// measure the summary line start from the verb alone. Retryable is not set here either; tests that
// need it set it themselves.
ChatRunRow RunOf(std::string id, std::string agent, ChatRunOutcome outcome, std::string origin = "",
               bool session = false, std::string runner = "") {
    ChatRunRow row{.Id = std::move(id), .AgentName = std::move(agent), .Verb = "Reconciling the yard", .Outcome = outcome};
    row.Origin = std::move(origin);
    row.OriginIsSession = session;
    row.Runner = std::move(runner);
    // A running row keeps an empty finish text. The fixed text for the others is measured again in
    // the test of the row buttons.
    if (outcome != ChatRunOutcome::Running) row.Finished = "19 Dec 09:40";
    return row;
}

vt::ReadOnlyList<ChatRunRow> Runs(std::vector<ChatRunRow> rows) { return vt::ReadOnlyList<ChatRunRow>(std::move(rows)); }

// Turns a list entry into a short text, so that a whole list can be compared at once: a label
// gives its own text, the card "[Nothing is running.]", a run its id and a schedule "schedule
// sch1". Anything else gives "?", which makes the comparison fail visibly.
std::string TextOf(const std::shared_ptr<UiElement>& element) {
    if (const auto* block = dynamic_cast<const TextBlock*>(element.get())) return block->Text();
    if (const auto* card = dynamic_cast<const EmptyActiveCard*>(element.get())) return "[" + card->Title() + "]";
    if (const auto* row = dynamic_cast<const RunRowView*>(element.get())) return row->Run().Id;
    if (const auto* row = dynamic_cast<const ScheduleRowView*>(element.get())) return "schedule " + row->Row().Id;
    return "?";
}

class ChatRunsPageTest : public Vantrel::Testing::RootPanelScene {
protected:
    ChatRunsPageTest() : RootPanelScene(1920, 1080) {}

    void SetUp() override {
        // An override replaces the base set-up, so it is called here, before the page is added to
        // root.
        RootPanelScene::SetUp();
        page = std::make_shared<ChatRunsPage>(Vantrel::Testing::TestControls());
        // The page starts smaller than the 1920 by 1080 scene; tests that need another size call
        // Size again.
        Size(1024, 700);
        root->Children().Add(page);
        // The four events go into one list with the run's id, so a test can check their order and
        // that no other was raised.
        page->StopRequested.Add([this](const std::string& id) { events.push_back("stop " + id); });
        page->RetryRequested.Add([this](const std::string& id) { events.push_back("retry " + id); });
        page->OpenSessionRequested.Add([this](const std::string& id) { events.push_back("open " + id); });
        page->ScheduleRequested.Add([this] { events.push_back("schedule"); });
    }

    // Only sets the page's bounds. Its children have their new places after Settle.
    void Size(float width, float height) { page->SetBounds(Gfx::Rect::FromXYWH(0, 0, width, height)); }
    // Runs three frames, so that a layout which leads to another one has come to rest. Tests that
    // read only texts and entries can do without it.
    void Settle() {
        Frame();
        Frame();
        Frame();
    }
    // The list's entries as text: labels, the card's title, run ids.
    std::vector<std::string> Entries() {
        std::vector<std::string> texts;
        // ElementAt gives an element for an entry even when no frame has been drawn, so the
        // entries can be read right after SetRuns or SetFilter.
        for (size_t i = 0; i < page->List()->Count(); ++i)
            texts.push_back(TextOf(page->List()->ElementAt(i)));
        return texts;
    }
    // Skips labels, the card and schedules, and throws when no run has the id. Fetch the row again
    // after a change of size or runs and do not keep the old reference.
    RunRowView& RowOf(const std::string& id) {
        for (size_t i = 0; i < page->List()->Count(); ++i)
            if (auto* row = dynamic_cast<RunRowView*>(page->List()->ElementAt(i).get()); row && row->Run().Id == id)
                return *row;
        throw std::runtime_error("no row " + id);
    }
    // Clicks the middle of the element's current bounds, so call Settle first if anything has
    // moved.
    void Press(const UiElement& element) {
        const auto& b = element.Bounds();
        Click((b.Left + b.Right) / 2, (b.Top + b.Bottom) / 2);
    }

    std::shared_ptr<ChatRunsPage> page;
    std::vector<std::string> events;
};

TEST(ChatRunsTextTest, TheEmptyCardSaysWhyNothingRunsFromTheRunnersHealth) {
    // A health row is a name, a state and whether the runner is up. One runner that is not up is
    // enough to change the title. With a down, b up and c unknown, the body names a and c as away
    // and b as idle, so "unknown" counts as away. One name or several changes "it comes" to "they
    // come" and "is" to "are".
    const struct {
        std::vector<ChatRunnerHealthRow> health;
        std::string title;
        std::string body;
    } cases[] = {
        {{}, "Nothing is running.", "No agent has work in flight right now."},
        {{{"local", "up", true}}, "Nothing is running.", "No agent has work in flight right now."},
        {{{"yard box", "down", false}},
         "Nothing is running, because nothing can.",
         "Agents assigned to the runner \u201cyard box\u201d will start when it comes back."},
        // A runner's own name reads as a name, whatever words it holds.
        {{{"This computer", "down", false}},
         "Nothing is running, because nothing can.",
         "Agents assigned to the runner \u201cThis computer\u201d will start when it comes back."},
        {{{"a", "down", false}, {"b", "up", true}, {"c", "unknown", false}},
         "Nothing is running, because nothing can.",
         "Agents assigned to the runners \u201ca\u201d and \u201cc\u201d will start when they come back. The "
         "runner \u201cb\u201d is idle and available."},
        {{{"a", "up", true}, {"b", "down", false}, {"c", "up", true}},
         "Nothing is running, because nothing can.",
         "Agents assigned to the runner \u201cb\u201d will start when it comes back. The runners \u201ca\u201d "
         "and \u201cc\u201d are idle and available."},
    };
    for (const auto& c : cases) {
        // A new page for each case, so that no health is left over from the one before.
        ChatRunsPage page(Vantrel::Testing::TestControls());
        page.SetHealth(vt::ReadOnlyList<ChatRunnerHealthRow>(c.health));
        EXPECT_EQ(page.EmptyActiveText(), std::make_pair(c.title, c.body)) << c.body;
    }
    // No names give an empty text, one stands alone, and the last of several is joined with "and"
    // without a comma before it.
    EXPECT_EQ(ChatRunsPage::Join({}), "");
    EXPECT_EQ(ChatRunsPage::Join({"a"}), "a");
    EXPECT_EQ(ChatRunsPage::Join({"a", "b", "c"}), "a, b and c");
}

TEST(ChatRunsTextTest, TheCardBodyIsCutWithAnEllipsisToTheCardWidth) {
    const auto font = ThemeData::Default()->Typography.Font(11.5f);
    const std::string body = "Agents assigned to the yard box will start when it comes back.";
    // There is ample room at 2000, so the text comes back unchanged and without an ellipsis.
    EXPECT_EQ(EmptyActiveCard::FitBody(body, font, 2000), body);
    const std::string cut = EmptyActiveCard::FitBody(body, font, 200);
    EXPECT_TRUE(cut.ends_with("\u2026")) << cut;
    // The text has the card's width less 24, here 200 - 24 = 176. The limit allows the ellipsis on
    // top of that, as the cut text may go past the 176 by its width.
    EXPECT_LE(font.MeasureText(cut), 200 - 24 + font.MeasureText("\u2026"));
    // At a width of 24 there is 24 - 24 = 0 left for text, and the result is empty and not a lone
    // ellipsis.
    EXPECT_EQ(EmptyActiveCard::FitBody(body, font, 24), "");
}

TEST(ChatRunsTextTest, AFilterKeepsRowsWhoseSlotsAllAgree) {
    // The rows are near misses for a loose comparison: "Chatter" begins with "Chat", and "clerk"
    // differs from "Clerk" only in case. The project filter looks at the part of the origin before
    // the dot, so "Chat" keeps rows 1 and 3 and drops row 2, and "Nightly" finds row 4 although it
    // has no session.
    const auto rows = Runs({RunOf("1", "Clerk", ChatRunOutcome::Done, "Chat \u00b7 from a chat", true, "local"),
                            RunOf("2", "Clerk", ChatRunOutcome::Done, "Chatter \u00b7 from a chat", true, "local"),
                            RunOf("3", "clerk", ChatRunOutcome::Done, "Chat \u00b7 from a chat", true, "yard"),
                            RunOf("4", "Planner", ChatRunOutcome::Running, "Nightly \u00b7 no session", false, "")});
    const struct {
        ChatRunFilter filter;
        std::vector<std::string> kept;
    } cases[] = {
        {ChatRunFilter::Empty(), {"1", "2", "3", "4"}},
        {{.Project = "Chat"}, {"1", "3"}},
        {{.Agent = "Clerk"}, {"1", "2"}},
        {{.Runner = "local"}, {"1", "2"}},
        {{.Agent = "Clerk", .Project = "Chat", .Runner = "yard"}, {}},
        {{.Project = "Nightly"}, {"4"}},
    };
    for (const auto& c : cases) {
        std::vector<std::string> kept;
        for (const auto& row : c.filter.Apply(rows))
            kept.push_back(row.Id);
        // Compares the ids in order, so a filter that kept the right rows but moved them would
        // fail as well.
        EXPECT_EQ(kept, c.kept) << ToString(c.filter);
    }
    EXPECT_TRUE(ChatRunFilter::Empty().IsEmpty());
    // An empty text is still a chosen value, so this filter is not empty. A slot counts as unset
    // only when it holds no value.
    EXPECT_FALSE(ChatRunFilter{.Runner = ""}.IsEmpty());
}

TEST_F(ChatRunsPageTest, NoRunsShowTheSummaryAnEmptyActiveSectionAndNoHistory) {
    page->SetRuns(Runs({}), "0 runs");
    Settle();
    EXPECT_EQ(page->Subtitle(), "0 runs");
    EXPECT_EQ(page->Frame()->CountsText()->Text(), "0 runs");
    EXPECT_EQ(page->Frame()->TitleText()->Text(), "Runs");
    // Without ended runs there is no HISTORY label at all, while ACTIVE stays with its zero and
    // the card.
    EXPECT_EQ(Entries(), (std::vector<std::string>{"ACTIVE  0", "[Nothing is running.]"}));
    const auto card = std::dynamic_pointer_cast<EmptyActiveCard>(page->List()->ElementAt(1));
    EXPECT_EQ(card->Body(), "No agent has work in flight right now.");
    EXPECT_EQ(card->Bounds().Height(), 86);
    // The card is narrower than the list by 24 px in all.
    EXPECT_EQ(card->Bounds().Width(), page->List()->Bounds().Width() - 24);
    // Where scheduled runs would show, the page says why none will.
    EXPECT_EQ(page->SchedulingNote(), ChatRunsPage::NoSchedulerNote);
    EXPECT_TRUE(page->NoteBlock()->IsEffectivelyShown());
    // A block can be marked as shown and still have been given no room, so its height is checked
    // too.
    EXPECT_GT(page->NoteBlock()->Bounds().Height(), 0);
}

TEST_F(ChatRunsPageTest, RunsFallIntoActiveThenHistoryInTheOrderGiven) {
    // Running and ended rows are mixed on purpose. Each section must keep the order given: r1
    // before r2, then d1, f1, s1. Failed and stopped runs count as history, just like done ones.
    page->SetRuns(Runs({RunOf("d1", "A", ChatRunOutcome::Done), RunOf("r1", "A", ChatRunOutcome::Running),
                        RunOf("f1", "A", ChatRunOutcome::Failed), RunOf("r2", "B", ChatRunOutcome::Running),
                        RunOf("s1", "B", ChatRunOutcome::Stopped)}),
                  "5 runs");
    EXPECT_EQ(Entries(), (std::vector<std::string>{"ACTIVE  2", "r1", "r2", "HISTORY", "d1", "f1", "s1"}));

    // The second call replaces the first list entirely, and with no running row left the card
    // comes back.
    page->SetRuns(Runs({RunOf("d1", "A", ChatRunOutcome::Done), RunOf("f1", "A", ChatRunOutcome::Failed)}), "2 runs");
    EXPECT_EQ(Entries(), (std::vector<std::string>{"ACTIVE  0", "[Nothing is running.]", "HISTORY", "d1", "f1"}));
}

TEST_F(ChatRunsPageTest, FiltersNarrowTheListSurviveNewRunsAndClearToTheSummary) {
    const auto rows = Runs({RunOf("1", "Clerk", ChatRunOutcome::Done, "Chat \u00b7 from a chat", true, "local"),
                            RunOf("2", "Planner", ChatRunOutcome::Done, "Yard \u00b7 from a chat", true, "yard"),
                            RunOf("3", "Clerk", ChatRunOutcome::Running, "Nightly \u00b7 no session", false, "yard")});
    page->SetRuns(rows, "3 runs");
    // Rows 1 and 3 are Clerk's, which gives 2 of 3. The count in the ACTIVE label is that of the
    // filtered rows.
    page->SetFilter("Agent", "Clerk");
    EXPECT_EQ(page->Subtitle(), "2 of 3 runs");
    EXPECT_EQ(page->FilterButton("Agent")->Text(), "Agent  Clerk");
    EXPECT_EQ(Entries(), (std::vector<std::string>{"ACTIVE  1", "3", "HISTORY", "1"}));

    // A kind that is neither "Agent" nor "Project" sets the runner slot. It adds to the agent
    // filter and does not replace it.
    page->SetFilter("Anything else", "yard");
    EXPECT_EQ(page->Filter(), (ChatRunFilter{.Agent = "Clerk", .Runner = "yard"}));
    EXPECT_EQ(page->FilterButton("Runner")->Text(), "Runner  yard");
    // New runs must not drop the filter: only row 3 is both Clerk's and on yard, hence 1 of 3.
    page->SetRuns(rows, "3 runs");
    EXPECT_EQ(page->Subtitle(), "1 of 3 runs");

    page->SetFilter("Project", "Gone");
    EXPECT_EQ(page->Subtitle(), "0 of 3 runs");
    EXPECT_EQ(Entries(), (std::vector<std::string>{"ACTIVE  0", "[Nothing is running.]"}));

    // No value clears this one slot. The agent and runner filters stay until ClearFilters.
    page->SetFilter("Project", std::nullopt);
    EXPECT_EQ(page->FilterButton("Project")->Text(), "Project  Any");
    page->ClearFilters();
    EXPECT_TRUE(page->Filter().IsEmpty());
    EXPECT_EQ(page->Subtitle(), "3 runs");
    for (const char* kind : ChatRunsPage::Kinds)
        EXPECT_EQ(page->FilterButton(kind)->Text(), std::string(kind) + "  Any");
}

// Saved schedules are listed between what runs and what ran, narrowed by the same filters; a row shows
// its name over its detail, and "off" at its right while it is switched off.
TEST_F(ChatRunsPageTest, SavedSchedulesAreListedBetweenTheActiveRunsAndTheHistory) {
    page->SetRuns(Runs({RunOf("d1", "Clerk", ChatRunOutcome::Done), RunOf("r1", "Clerk", ChatRunOutcome::Running)}),
                  "2 runs");
    page->SetSchedules(vt::ReadOnlyList<ChatScheduleRow>(
        {{"sch1", "Nightly", "Clerk", "Clerk \u00b7 daily at 02:00 \u00b7 standalone", "", "", true},
         {"sch2", "Gate check", "Planner", "Planner \u00b7 hourly \u00b7 Yard \u00b7 yard box", "Yard", "yard box",
          false}}));
    EXPECT_EQ(Entries(), (std::vector<std::string>{"ACTIVE  1", "r1", "SCHEDULED  2", "schedule sch1", "schedule sch2",
                                                   "HISTORY", "d1"}));
    // Both runs are Clerk's, so only the card and Planner's schedule are left.
    page->SetFilter("Agent", "Planner");
    EXPECT_EQ(Entries(), (std::vector<std::string>{"ACTIVE  0", "[Nothing is running.]", "SCHEDULED  1",
                                                   "schedule sch2"}));
    // The agent filter still holds. Planner's schedule belongs to Yard and not to Chat, so no
    // schedule is left and the SCHEDULED label goes too.
    page->SetFilter("Project", "Chat");
    EXPECT_EQ(Entries(), (std::vector<std::string>{"ACTIVE  0", "[Nothing is running.]"})) << "no label for none";
    page->ClearFilters();
    // Without runs the list is the ACTIVE label, the card, the SCHEDULED label and the two
    // schedules, which puts the enabled one at 3 and the one switched off at 4.
    page->SetRuns(Runs({}), "0 runs");
    Settle();
    const auto on = page->List()->ElementAt(3)->Bounds();
    const auto off = page->List()->ElementAt(4)->Bounds();
    ASSERT_EQ(on.Height(), ScheduleRowView::Height);
    // The detail is looked for up to 200 px from the row's left edge, so a narrower row would make
    // the pixel counts below meaningless.
    ASSERT_GT(on.Width(), 200);
    // Ink on the row's text lines, none past the end of an enabled row's text; "off" at its right.
    const auto background = surface->PixelAt(static_cast<int>(on.Left) + 4, static_cast<int>(on.Top) + 24);
    // Counts the pixels that differ from the background. Left and right are scene positions, while
    // top and bottom are offsets from the top of the row.
    const auto inked = [&](const Gfx::Rect& row, float left, float right, float top, float bottom) {
        int count = 0;
        for (int y = static_cast<int>(row.Top + top); y < static_cast<int>(row.Top + bottom); ++y)
            for (int x = static_cast<int>(left); x < static_cast<int>(right); ++x)
                if (surface->PixelAt(x, y) != background) ++count;
        return count;
    };
    EXPECT_GT(inked(on, on.Left + 14, on.Left + 80, 8, 22), 20) << "the name";
    EXPECT_GT(inked(on, on.Left + 14, on.Left + 200, 27, 41), 20) << "the detail";
    // The strip at the right must be completely blank on the enabled row. The same strip of the
    // other row, down to 24 px, has to hold the word "off".
    EXPECT_EQ(inked(on, on.Right - 50, on.Right - 4, 8, 40), 0);
    EXPECT_GT(inked(off, off.Right - 50, off.Right - 4, 8, 24), 10) << "off";
}

TEST_F(ChatRunsPageTest, FilterMenusOfferAnyThenEveryValueOfAllRunsInOrder) {
    // The rows hold repeated values, an empty runner and an empty agent. Each value is to be
    // offered once and in sorted order, and empty ones not at all.
    page->SetRuns(Runs({RunOf("1", "Planner", ChatRunOutcome::Done, "Yard \u00b7 from a chat", true, "yard"),
                        RunOf("2", "Clerk", ChatRunOutcome::Done, "Chat \u00b7 from a chat", true, ""),
                        RunOf("3", "Clerk", ChatRunOutcome::Done, "Nightly \u00b7 no session", false, "local"),
                        RunOf("4", "", ChatRunOutcome::Done, "Chat \u00b7 from a chat", true, "yard")}),
                  "4 runs");
    // The filter must not narrow the choices, or the user could not go straight from Planner to
    // Clerk.
    page->SetFilter("Agent", "Planner");
    EXPECT_EQ(page->FilterChoices("Agent"), (std::vector<std::string>{"Any", "Clerk", "Planner"}));
    EXPECT_EQ(page->FilterChoices("Runner"), (std::vector<std::string>{"Any", "local", "yard"}));
    // "Nightly" is missing because that run did not come from a session, so the first part of its
    // origin is not offered as a project.
    EXPECT_EQ(page->FilterChoices("Project"), (std::vector<std::string>{"Any", "Chat", "Yard"}));

    // Outside a scene the menu does not open; in one it opens under its button and choosing filters.
    ChatRunsPage loose(Vantrel::Testing::TestControls());
    // This page belongs to no scene. The single popup counted below is the other page's, which
    // shows that this call opened none.
    loose.OpenFilterMenu("Agent", *loose.FilterButton("Agent"));
    Settle();
    page->OpenFilterMenu("Runner", *page->FilterButton("Runner"));
    ASSERT_EQ(scene->Popups().size(), 1u);
    Settle();
    const auto& anchor = page->FilterButton("Runner")->Bounds();
    EXPECT_NEAR(scene->Popups().front().Element->Bounds().Left, anchor.Left, 2);
    EXPECT_GE(scene->Popups().front().Element->Bounds().Top, anchor.Bottom);
}

TEST_F(ChatRunsPageTest, RowsCarryStopRetryOrJustTheTimeAndRaiseTheirEventsWithTheRunId) {
    auto retry = RunOf("f1", "A", ChatRunOutcome::Failed);
    retry.Retryable = true;
    page->SetRuns(Runs({RunOf("r1", "A", ChatRunOutcome::Running), retry, RunOf("d1", "A", ChatRunOutcome::Done)}), "3 runs");
    Settle();

    auto& running = RowOf("r1");
    // The right edge shared by what stands at the end of a row, 10 px left of the chevron. It is
    // taken from the running row and used for the others as well, since the rows are equally wide.
    const float x = running.Activity()->ChevronLeftX() - 10;
    const float T = running.Bounds().Top;
    ASSERT_TRUE(running.StopButton());
    // The stop button is 62 px wide and 24 high, and starts 8 px below the top of the row.
    EXPECT_EQ(running.StopButton()->Bounds(), Gfx::Rect::FromLTRB(x - 62, T + 8, x, T + 32));
    EXPECT_FALSE(running.FinishedText());
    EXPECT_FALSE(running.RetryButton());
    // The summary has to keep clear of the button and a gap: 62 + 10 = 72.
    EXPECT_EQ(running.Activity()->TrailingReserve(), 72);

    auto& failed = RowOf("f1");
    const float fT = failed.Bounds().Top;
    ASSERT_TRUE(failed.RetryButton());
    // The retry button ends at the same edge but is 86 px wide.
    EXPECT_EQ(failed.RetryButton()->Bounds(), Gfx::Rect::FromLTRB(x - 86, fT + 8, x, fT + 32));
    // The time's block is 4 px wider than its text.
    const float w = scene->Theme().Typography.Font(11.5f).MeasureText("19 Dec 09:40") + 4;
    const auto& time = failed.FinishedText()->Bounds();
    // The time stands 8 px left of the retry button, so it ends 86 + 8 = 94 px before the edge.
    EXPECT_EQ(std::make_tuple(time.Left, time.Top, time.Right), std::make_tuple(x - 94 - w, fT + 12, x - 94));
    EXPECT_FALSE(failed.StopButton());
    // The time's width, the gap of 8, the button's 86 and a last gap of 10 add up to w + 104.
    EXPECT_EQ(failed.Activity()->TrailingReserve(), w + 104);

    auto& done = RowOf("d1");
    EXPECT_FALSE(done.RetryButton());
    EXPECT_FALSE(done.StopButton());
    // With no button in the way, the time moves right up to the shared edge.
    EXPECT_EQ(done.FinishedText()->Bounds().Right, x);
    EXPECT_EQ(done.FinishedText()->Color(), scene->Theme().Colors.TextMuted);

    Press(*running.StopButton());
    Press(*failed.RetryButton());
    // The primary button belongs to the page and not to a run, so its event carries no id.
    Press(*page->Frame()->PrimaryButton());
    EXPECT_EQ(events, (std::vector<std::string>{"stop r1", "retry f1", "schedule"}));
}

TEST_F(ChatRunsPageTest, ChipsStopShortOfTheButtonsAndOnlyADrawnChatChipOpensTheChat) {
    auto chat = RunOf("c1", "A", ChatRunOutcome::Done,
                      "Chat \u00b7 from a chat about the gate log and the yard bookings", true, "local");
    page->SetRuns(Runs({chat}), "1 run");
    Settle();
    auto& row = RowOf("c1");
    // No tasks, tools, tokens or time: the chips start 22 px after the verb on the summary line.
    ASSERT_EQ(row.Chips().size(), 2u);
    const auto& verb = row.Activity()->VerbLabel()->Bounds();
    const float s = row.Activity()->SummaryEndX();
    // The 22 px are made up of two parts: the summary ends 10 px after the verb, and the first
    // chip begins 12 px after that.
    EXPECT_EQ(s, verb.Right + 10);
    const float y = row.Activity()->SummaryBaselineY();
    // The chip is its text in the 11 px font plus 16 px for both sides together.
    const float originWidth = scene->Theme().Typography.Font(11).MeasureText(chat.Origin) + 16;
    // The chip is 16 px high and hangs on the baseline, from 12 px above it to 4 px below.
    EXPECT_EQ(row.Chips()[0].Rect, Gfx::Rect::FromLTRB(s + 12, y - 12, s + 12 + originWidth, y + 4));
    // The origin is accented because it leads to a chat; the runner's chip is plain and follows 8
    // px later.
    EXPECT_TRUE(row.Chips()[0].Accented);
    EXPECT_FALSE(row.Chips()[1].Accented);
    EXPECT_EQ(row.Chips()[1].Rect.Left, row.Chips()[0].Rect.Right + 8);
    // The click target must cover exactly the drawn chip, or clicks beside it would open the chat.
    EXPECT_EQ(row.ClickTarget()->Bounds(), row.OriginChipRect());
    Press(*row.ClickTarget());
    EXPECT_EQ(events, (std::vector<std::string>{"open c1"}));

    // A narrow row has no room for the origin chip: neither chip is drawn and nothing can be clicked.
    Size(640, 700);
    Settle();
    auto& narrow = RowOf("c1");
    // First makes sure that the chip really does not fit: it would reach past the point 10 px
    // before the finish time. Otherwise the empty list below could have another cause.
    EXPECT_GT(narrow.Activity()->SummaryEndX() + 12 + originWidth, narrow.FinishedText()->Bounds().Left - 10);
    // The runner's chip comes after the origin's, so it is left out as well, even though it is
    // shorter.
    EXPECT_TRUE(narrow.Chips().empty());
    EXPECT_EQ(narrow.OriginChipRect(), Gfx::Rect());
    EXPECT_FALSE(narrow.ClickTarget()->IsVisible());
}

TEST_F(ChatRunsPageTest, ANarrowPageHidesTheLaterFilterButtonsAndACrowdedHeaderTheLaterRunnerChips) {
    page->SetRuns(Runs({}), "0 runs");
    // Lists whether each filter button is visible, in the order of Kinds, which is Agent, Project,
    // Runner.
    auto shown = [this] {
        std::vector<bool> visible;
        for (const char* kind : ChatRunsPage::Kinds)
            visible.push_back(page->FilterButton(kind)->IsVisible());
        return visible;
    };
    Settle();
    EXPECT_EQ(shown(), (std::vector<bool>{true, true, true}));
    const auto& agent = page->FilterButton("Agent")->Bounds();
    EXPECT_EQ(agent.Width(), 118);
    EXPECT_EQ(agent.Height(), 30);
    EXPECT_EQ(page->FilterButton("Project")->Bounds().Left, agent.Right + 10);
    // Three buttons need 118 · 3 + 20 = 374 px of band, two 246, and the band is the page less 24.
    for (const auto& [width, expected] : std::vector<std::pair<float, std::vector<bool>>>{
             {398, {true, true, true}}, {397, {true, true, false}}, {270, {true, true, false}},
             {269, {true, false, false}}}) {
        // The widths lie on both sides of each limit: 398 - 24 = 374 just holds three buttons and
        // 397 is one short, 270 - 24 = 246 just holds two and 269 is one short.
        Size(width, 700);
        Settle();
        EXPECT_EQ(shown(), expected) << width;
    }

    // Back to the wide page, so that it is the number of runners that crowds the header.
    Size(1024, 700);
    std::vector<ChatRunnerHealthRow> health;
    for (int i = 0; i < 12; ++i)
        health.push_back({"runner number " + std::to_string(i), i % 2 ? "up" : "down", i % 2 == 1});
    page->SetHealth(vt::ReadOnlyList<ChatRunnerHealthRow>(health));
    Settle();
    const auto& chips = page->HealthStrip()->Children();
    // A chip is made for each runner. Those without room are hidden and not left out.
    ASSERT_EQ(chips.size(), 12u);
    EXPECT_TRUE(chips[0]->IsVisible());
    EXPECT_FALSE(chips[11]->IsVisible());
    size_t visible = 0;
    // Counts the visible chips from the start. All after the first hidden one must be hidden too,
    // so that a short name late in the list does not slip into a gap.
    while (visible < chips.size() && chips[visible]->IsVisible())
        ++visible;
    for (size_t i = visible; i < chips.size(); ++i)
        EXPECT_FALSE(chips[i]->IsVisible()) << i;
    // The strip ends 16 px before the primary button on the title's row and starts after the title.
    const auto& strip = page->HealthStrip()->Bounds();
    EXPECT_EQ(strip.Right, page->Frame()->PrimaryButton()->Bounds().Left - 16);
    EXPECT_GE(strip.Left, page->Frame()->TitleText()->Bounds().Left + 16);
    EXPECT_EQ(strip.Height(), 18);
}

TEST_F(ChatRunsPageTest, TabReachesTheFiltersAndEveryRowButtonAndEnterPressesThem) {
    auto retry = RunOf("f1", "A", ChatRunOutcome::Failed);
    retry.Retryable = true;
    page->SetRuns(Runs({RunOf("r1", "A", ChatRunOutcome::Running), retry}), "2 runs");
    Settle();
    scene->SetFocus(page->FilterButton("Agent"));
    std::vector<UiElement*> visited;
    // The focused element is noted before each Tab. A Tab that does not move the focus is noted
    // once, and the limit of 12 ends the loop if five elements are never reached.
    for (int i = 0; i < 12 && visited.size() < 5; ++i) {
        auto* focused = scene->Focused().get();
        if (visited.empty() || visited.back() != focused) visited.push_back(focused);
        scene->KeyDown({Key::Tab});
    }
    // Compares pointers, so these must be the very buttons of the page and its rows, in this
    // order.
    EXPECT_EQ(visited, (std::vector<UiElement*>{page->FilterButton("Agent").get(), page->FilterButton("Project").get(),
                                                page->FilterButton("Runner").get(), RowOf("r1").StopButton().get(),
                                                RowOf("f1").RetryButton().get()}));
    // The loop has moved the focus on, so it is set anew for each button before Enter.
    scene->SetFocus(RowOf("r1").StopButton());
    scene->KeyDown({Key::Enter});
    scene->SetFocus(RowOf("f1").RetryButton());
    scene->KeyDown({Key::Enter});
    scene->SetFocus(page->Frame()->PrimaryButton());
    scene->KeyDown({Key::Enter});
    EXPECT_EQ(events, (std::vector<std::string>{"stop r1", "retry f1", "schedule"}));
}

TEST_F(ChatRunsPageTest, TenThousandRunsMakeOnlyTheRowsInViewAndScrollToTheLast) {
    std::vector<ChatRunRow> rows;
    // The first three runs are active, which leaves 9997 for the history.
    for (int i = 0; i < 10000; ++i)
        rows.push_back(RunOf("run" + std::to_string(i), "A", i < 3 ? ChatRunOutcome::Running : ChatRunOutcome::Done));
    page->SetRuns(Runs(std::move(rows)), "10000 runs");
    Settle();
    // The list is as tall as all its rows but makes only those near the view. A count that grew
    // with the number of runs would make a long history slow.
    EXPECT_LT(page->List()->MadeCount(), 40u);
    // The history alone needs 9997 rows of 56 px; the labels and the active rows come on top, so
    // the height must be above that.
    EXPECT_GT(page->List()->Bounds().Height(), 9997 * 56.0f);
    // Far past the end on purpose: the scroller has to stop at the last row, whose bottom edge
    // must then lie inside the view.
    page->Scroller()->SetScrollOffset(1e9f);
    Settle();
    const auto last = page->List()->MadeAt(page->List()->Count() - 1);
    ASSERT_TRUE(last);
    EXPECT_TRUE(last->IsVisible());
    EXPECT_LE(last->Bounds().Bottom, page->Scroller()->Bounds().Bottom);
    // The limit is twice the earlier one, which leaves room for the rows made at the top as well
    // as those made at the end.
    EXPECT_LT(page->List()->MadeCount(), 80u);
}

TEST_F(ChatRunsPageTest, ThePageAtBothSizesInBothThemes) {
    auto chat = RunOf("c1", "Clerk", ChatRunOutcome::Running, "Chat \u00b7 from a chat", true, "local");
    chat.Tasks = vt::ReadOnlyList<ChatActivityTask>({{"Read the bookings", 3, 1200, true}, {"Match the gate log", 1, 300}});
    chat.ToolUses = 4;
    chat.Tokens = 1500;
    chat.Elapsed = vt::TimeSpan::FromSeconds(65);
    chat.LiveLine = "Reading gate-log.csv";
    auto skipped = RunOf("f1", "Planner", ChatRunOutcome::Failed, "Nightly \u00b7 no session", false, "yard box");
    skipped.Retryable = true;
    skipped.Elapsed = vt::TimeSpan::FromSeconds(3);
    auto done = RunOf("d1", "Clerk", ChatRunOutcome::Done, "Yard \u00b7 from a chat", true, "local");
    done.ToolUses = 12;
    done.Tokens = 48000;
    done.Elapsed = vt::TimeSpan::FromMinutes(4);
    for (const bool light : {false, true}) {
        // The scene starts dark and nothing sets it back after this, so the dark pass has to come
        // first.
        if (light) scene->SetTheme(ThemeData::Light());
        const std::string theme = light ? "light" : "dark";
        page->SetHealth(vt::ReadOnlyList<ChatRunnerHealthRow>({{"local", "up", true}, {"yard box", "down", false}}));
        // Set again in each pass, because the pass before ended with the shorter list.
        page->SetRuns(Runs({chat, skipped, done}), "3 runs");
        Size(1024, 700);
        Settle();
        EXPECT_TRUE(Gfx::Testing::MatchesGolden(*surface, "chat/runs-1024-" + theme));
        // Without the running chat the ACTIVE section falls back to its card. As yard box is down,
        // the large image shows the wording for a runner that is away.
        page->SetRuns(Runs({skipped, done}), "2 runs");
        Size(1920, 1080);
        Settle();
        EXPECT_TRUE(Gfx::Testing::MatchesGolden(*surface, "chat/runs-1920-" + theme));
    }
}

} // namespace
} // namespace Vantrel::Chat::Testing
