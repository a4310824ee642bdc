/*
 * Exercises the events pane, the approval card, the run pane, the validation footer and the
 * single-line monospace text. Each control is placed in a scene by its fixture, which records the
 * events it raises, apart from the text line, which is drawn straight onto a surface. Rows, trace
 * events and approvals may be posted from a worker thread; they wait until the next frame, so
 * tests call Frame between posting and reading. Setters such as SetInputs, BeginRun and EndRun act
 * at once and their results are read without one. Golden images are compared after Settle in both
 * themes.
 */
#include "DesignerScene.h"

#include "Chat/Workspace/Workflows/Ui/WorkflowEventsPane.h"
#include "Chat/Workspace/Workflows/Ui/WorkflowRunPane.h"
#include "Chat/Workspace/Workflows/Ui/WorkflowText.h"
#include "Chat/Workspace/Workflows/Ui/WorkflowValidationFooter.h"

#include "Toolkit/Controls/ComboBox.h"
#include "Toolkit/Controls/TextBox.h"
#include "Toolkit/Controls/ToggleSwitch.h"

#include <gtest/gtest.h>

#include <cmath>
#include <thread>

namespace Vantrel::Workflows::Ui {
namespace {

using Chat::ChatApproval;

// --- events pane ---------------------------------------------------------------------------------------

class EventsPaneTest : public Testing::DesignerScene<320, 480> {
protected:
    // CopyRequested is captured instead of touching a clipboard, so each request leaves one entry
    // with its full text.
    void SetUp() override {
        DesignerScene::SetUp();
        pane = Add(std::make_shared<WorkflowEventsPane>(), Gfx::Rect::FromXYWH(0, 0, Width, Height));
        pane->CopyRequested.Add([this](const std::string& text) { copied.push_back(text); });
    }
    std::shared_ptr<WorkflowEventsPane> pane;
    std::vector<std::string> copied;
};

TEST_F(EventsPaneTest, RowsPostedFromAWorkerAppearAtTheNextFrameInOrder) {
    std::thread worker([this] {
        for (int i = 0; i < 3; ++i) pane->Post({i * 0.5, "row " + std::to_string(i), WorkflowEventTone::Step});
    });
    // Joining first makes sure all three rows have been posted, so the empty list below shows that
    // posting alone doesn't display them and that they wait for the frame.
    worker.join();
    EXPECT_TRUE(pane->Rows().empty());
    Frame();
    ASSERT_EQ(pane->Rows().size(), 3u);
    EXPECT_EQ(pane->Rows()[2].Text, "row 2");
    EXPECT_EQ(pane->CountLabel()->Text(), "3 \u00b7 newest last");
    // This row is still pending when Clear runs; if just the shown rows were dropped, it would
    // come back with the next frame.
    pane->Post({9, "late", WorkflowEventTone::Completion});
    pane->Clear();
    Frame();
    EXPECT_TRUE(pane->Rows().empty()) << "a clear drops the pending rows and the shown ones";
    EXPECT_EQ(pane->CountLabel()->Text(), "");
}

TEST_F(EventsPaneTest, CopiedTextAndTheDrawnTime) {
    // Copying an empty pane still raises the request, with an empty text, which is why the click
    // further down produces the second entry.
    pane->CopyNow();
    EXPECT_EQ(copied, std::vector<std::string>{""});
    pane->Post({3.14159, "writer invoked", WorkflowEventTone::Step});
    pane->Post({12.5, "workflow completed", WorkflowEventTone::Completion});
    Frame();
    // Hits the copy button inside the pane: 14 from the right edge and 12 from the top, each plus
    // 11, which is x = 295 and y = 23.
    Click(Width - 14 - 11, 12 + 11);
    ASSERT_EQ(copied.size(), 2u);
    // Times are cut to two decimals and padded on the left to six characters, so 3.14159 and 12.5
    // line up. Rows are joined by a line break, with none after the last.
    EXPECT_EQ(copied[1], "  3.14s  writer invoked\n 12.50s  workflow completed");
}

TEST_F(EventsPaneTest, ALongRowWrapsAtSpacesWithinTheWidth) {
    const auto font = ThemeData::Light()->Typography.MonoFont(11);
    const std::string sentence = "Ask failed \u00b7 This build has no model server configured, so agent steps cannot run.";
    // The room is measured from the start of the sentence itself, so the test holds for whatever
    // font the machine supplies. The same font object has to go to LinesOf, or the widths would
    // not be comparable.
    const float width = font.MeasureText("Ask failed \u00b7 This build has");
    const auto lines = WorkflowEventsPane::LinesOf(sentence, width, font);
    ASSERT_GT(lines.size(), 1u);
    // Putting the lines together again with one space each must give back the sentence, which
    // shows that a break uses up the space it falls on and nothing else.
    std::string joined;
    for (const auto& line : lines) {
        EXPECT_LE(font.MeasureText(line), width) << line;
        joined += (joined.empty() ? "" : " ") + line;
    }
    EXPECT_EQ(joined, sentence) << "nothing is cut";
    // Text that fits stays one line, and an empty text still yields one empty line, so a row never
    // ends up without a line. A word wider than the room is returned whole and overflows instead
    // of being split.
    EXPECT_EQ(WorkflowEventsPane::LinesOf("short", width, font), std::vector<std::string>{"short"});
    EXPECT_EQ(WorkflowEventsPane::LinesOf("", width, font), std::vector<std::string>{""});
    EXPECT_EQ(WorkflowEventsPane::LinesOf("unbreakable-word-longer-than-the-room", 10, font),
              std::vector<std::string>{"unbreakable-word-longer-than-the-room"});
}

TEST_F(EventsPaneTest, GoldenEventsPaneInBothThemes) {
    // Four rows with four different tones, and the streaming state switched on, are caught in one
    // image. Both themes reuse the same rows, so nothing needs to be posted again.
    pane->Post({0, "workflow started", WorkflowEventTone::Routing});
    pane->Post({0.42, "Draft invoked", WorkflowEventTone::Step});
    pane->Post({3.14159, "waiting on you \u2014 Review \u00b7 approval requested", WorkflowEventTone::Approval});
    pane->Post({9.9, "workflow completed", WorkflowEventTone::Completion});
    pane->SetStreaming(true);
    for (const bool dark : {false, true}) {
        UseTheme(dark);
        Settle();
        EXPECT_TRUE(Gfx::Testing::MatchesGolden(*surface, dark ? "chat/designer/events-dark" : "chat/designer/events"));
    }
}

// --- approval card ---------------------------------------------------------------------------------------

class ApprovalCardTest : public Testing::DesignerScene<320, 140> {
protected:
    // The card gets 116 of the 140 pixels in height, the same height the run pane gives it.
    void SetUp() override {
        DesignerScene::SetUp();
        card = Add(std::make_shared<WorkflowApprovalCard>(), Gfx::Rect::FromXYWH(0, 0, Width, 116));
        card->Decided.Add([this](bool approved) { decisions.push_back(approved); });
    }
    std::shared_ptr<WorkflowApprovalCard> card;
    std::vector<bool> decisions;
};

TEST_F(ApprovalCardTest, DenyingTwiceDeniesOnce) {
    // The test keeps its own handle to the approval, because the answer is written into that
    // shared object as well as raised through Decided.
    auto approval = std::make_shared<ChatApproval>("Send the report?");
    card->Ask("Send", approval, "The report goes to the whole list.");
    Frame();
    // The bounds are copied before the first click: once the card is answered its buttons
    // collapse, and the second click has to hit the place where the button used to be.
    const auto deny = card->DenyButton()->Bounds();
    // With the card's padding of 12, the button starts at x = 104 and y = 76.
    EXPECT_EQ(deny, Gfx::Rect::FromXYWH(12 + 92, 12 + 64, 66, 28));
    Click(deny.CenterX(), deny.CenterY());
    Frame();
    Click(deny.CenterX(), deny.CenterY());
    // A second entry here would mean the answer had been given twice.
    EXPECT_EQ(decisions, std::vector<bool>{false});
    EXPECT_TRUE(approval->IsAnswered());
    EXPECT_FALSE(approval->IsApproved());
    EXPECT_FALSE(card->IsPending());
    EXPECT_TRUE(card->ApproveButton()->Bounds().IsEmpty());
}

TEST_F(ApprovalCardTest, GoldenApprovalCardInBothThemes) {
    // The card is left unanswered, so both buttons are in the picture.
    card->Ask("Approve the refund", std::make_shared<ChatApproval>("q"), "Refund 120.00 to the customer of booking BK-7.");
    for (const bool dark : {false, true}) {
        UseTheme(dark);
        Settle();
        EXPECT_TRUE(Gfx::Testing::MatchesGolden(*surface, dark ? "chat/designer/approval-dark" : "chat/designer/approval"));
    }
}

// OnDraw is called directly, without a scene, so the bounds and the font size have to be set by
// hand beforehand.
TEST(MonoLineTest, DrawsNothingForAnEmptyTextAndCentresItsLine) {
    auto surface = Gfx::Surface::MakeRaster(120, 24);
    MonoLine line;
    line.SetBounds(Gfx::Rect::FromXYWH(0, 0, 120, 24));
    line.SetFontSize(12);
    // The canvas is laid out in plain black, so a pixel of another colour can be counted as ink.
    surface->GetCanvas().Clear(Gfx::Colors::Black);
    line.OnDraw(surface->GetCanvas());
    int ink = 0, top = 24, bottom = 0;
    for (int y = 0; y < 24; ++y)
        for (int x = 0; x < 120; ++x) ink += surface->PixelAt(x, y) != Gfx::Colors::Black;
    EXPECT_EQ(ink, 0);
    // The empty text left the canvas black, so it isn't cleared again and the ink found next
    // belongs to this text.
    line.SetText("n1a2b3c4");
    line.OnDraw(surface->GetCanvas());
    for (int y = 0; y < 24; ++y)
        for (int x = 0; x < 120; ++x)
            if (surface->PixelAt(x, y) != Gfx::Colors::Black) {
                top = std::min(top, y);
                bottom = std::max(bottom, y);
            }
    EXPECT_NEAR((top + bottom) / 2.0, 12, 3);
}

// --- run pane --------------------------------------------------------------------------------------------

WorkflowInputField Field(std::string label, WorkflowInputKind kind, bool required, std::optional<std::string> value = {},
                         std::vector<std::string> choices = {}) {
    // The label is given twice, first as the key under which Values reports the field, so tests
    // look values up by the label they passed in.
    return {label, label, kind, required, std::move(value), vt::ReadOnlyList<std::string>(std::move(choices))};
}

class RunPaneTest : public Testing::DesignerScene<300, 520> {
protected:
    void SetUp() override {
        DesignerScene::SetUp();
        pane = Add(std::make_shared<WorkflowRunPane>(), Gfx::Rect::FromXYWH(0, 0, Width, Height));
        pane->RunStateChanged.Add([this](bool running) { states.push_back(running); });
        // Stands in for a JSON parser: a text counts as valid as soon as it contains an opening
        // brace. The refusal tests therefore depend on what the check answers and not on real JSON
        // rules.
        pane->SetJsonCheck([](const std::string& text) {
            return text.find('{') != std::string::npos ? JsonValidation{true, 0} : JsonValidation{false, 1};
        });
    }
    // Fetches the editor built for the field at that position. The pointer is null when the editor
    // is of another type, and at() throws when there is no such field.
    template <class T> std::shared_ptr<T> Editor(size_t index) {
        return std::dynamic_pointer_cast<T>(pane->FieldPairs().at(index).second);
    }
    std::shared_ptr<WorkflowRunPane> pane;
    std::vector<bool> states;
};

TEST_F(RunPaneTest, EditorsStartFromTheirDefaults) {
    // The defaults probe the edges of each kind. A Boolean is on just for the exact text "true",
    // so "True" leaves it off. A choice that isn't on its list, like "z", is dropped: nothing is
    // selected and the value is empty.
    pane->SetInputs({Field("On", WorkflowInputKind::Boolean, true, "true"), Field("Off", WorkflowInputKind::Boolean, true, "True"),
                     Field("Pick", WorkflowInputKind::Choice, false, "b", {"a", "b"}),
                     Field("Odd", WorkflowInputKind::Choice, true, "z", {"a"}),
                     Field("Count", WorkflowInputKind::Number, false)});
    const auto values = pane->Values();
    EXPECT_EQ(values.at("On"), "true");
    EXPECT_EQ(values.at("Off"), "false");
    EXPECT_EQ(values.at("Pick"), "b");
    EXPECT_EQ(values.at("Odd"), "");
    EXPECT_EQ(Editor<ComboBox>(3)->SelectedIndex(), -1);
    // "Odd" is the required field whose default was dropped, so the refusal names it and not a
    // default that seems to be filled in.
    EXPECT_EQ(pane->StartRefusal(), std::optional<std::string>("'Odd' is needed before this can run."));
    EXPECT_EQ(WorkflowRunPane::Placeholder(WorkflowInputKind::Number), "a number");
    EXPECT_EQ(WorkflowRunPane::Placeholder(WorkflowInputKind::Json), "{ }");
    EXPECT_EQ(WorkflowRunPane::Placeholder(WorkflowInputKind::Text), "");
}

TEST_F(RunPaneTest, StartRefusals) {
    struct Case {
        WorkflowInputField field;
        std::optional<std::string> refusal;
    };
    // A required Boolean is never refused, because off is an answer too. Spaces don't satisfy a
    // required text, yet pass in an optional one. Numbers may have outer spaces, a sign, thousands
    // commas and an exponent, but no currency sign and no hexadecimal form. An optional JSON field
    // may be empty; otherwise the check decides.
    const Case cases[] = {
        {Field("Flag", WorkflowInputKind::Boolean, true), std::nullopt},
        {Field("Note", WorkflowInputKind::Text, true, "  "), "'Note' is needed before this can run."},
        {Field("Note", WorkflowInputKind::Text, false, "  "), std::nullopt},
        {Field("Size", WorkflowInputKind::Number, false, "  "), "'Size' has to be a number."},
        {Field("Size", WorkflowInputKind::Number, false, " -1,234.5e3 "), std::nullopt},
        {Field("Size", WorkflowInputKind::Number, false, "$5"), "'Size' has to be a number."},
        {Field("Size", WorkflowInputKind::Number, false, "0x1F"), "'Size' has to be a number."},
        {Field("Size", WorkflowInputKind::Number, false, ".5"), std::nullopt},
        {Field("Data", WorkflowInputKind::Json, false, ""), std::nullopt},
        {Field("Data", WorkflowInputKind::Json, false, "{ }"), std::nullopt},
        {Field("Data", WorkflowInputKind::Json, false, "nope"), "'Data' is not valid JSON."},
    };
    for (const auto& c : cases) {
        // SetInputs replaces the previous form, so every case starts from its own default, and the
        // refusal is read from the new editors without a frame.
        pane->SetInputs({c.field});
        EXPECT_EQ(pane->StartRefusal(), c.refusal) << c.field.Label << " " << c.field.Default.value_or("-");
    }
    // Only the first failing field speaks; without a check every JSON text is refused.
    pane->SetInputs({Field("A", WorkflowInputKind::Number, false, "x"), Field("B", WorkflowInputKind::Text, true)});
    // "B" is required and empty, so it would be refused as well; its message stays back while "A"
    // comes before it.
    EXPECT_EQ(pane->StartRefusal(), std::optional<std::string>("'A' has to be a number."));
    pane->SetJsonCheck(nullptr);
    pane->SetInputs({Field("Data", WorkflowInputKind::Json, false, "{}")});
    EXPECT_EQ(pane->StartRefusal(), std::optional<std::string>("'Data' is not valid JSON."));
}

TEST_F(RunPaneTest, ProgressRowsFromTraceEventsAndTheEndLabel) {
    // The state change is raised within the call, before any frame.
    pane->BeginRun("Triage");
    EXPECT_EQ(states, std::vector<bool>{true});
    EXPECT_EQ(pane->Activity()->Verb(), "Running Triage");
    // Trace events come in from a worker here, as rows do in the events pane, and are turned into
    // tasks by the frame after the join.
    std::thread worker([this] {
        pane->PostEvent({WorkflowTraceKind::StepStarted, "Draft", ""});
        pane->PostEvent({WorkflowTraceKind::StepStarted, "Draft", ""});
        pane->PostEvent({WorkflowTraceKind::StepCompleted, "Draft", ""});
        pane->PostEvent({WorkflowTraceKind::StepFailed, "Lookup", "no such tool"});
        pane->PostEvent({WorkflowTraceKind::Note, "", "waiting on you"});
    });
    worker.join();
    Frame();
    const auto& tasks = pane->Activity()->Tasks();
    // Five events make three rows: two for the starts of "Draft" and one for "Lookup". The
    // completion finishes an existing row, and the note goes to the live line.
    ASSERT_EQ(tasks.size(), 3u);
    EXPECT_FALSE(tasks[0].Done) << "the last open row of a name is finished first";
    EXPECT_TRUE(tasks[1].Done);
    // "Lookup" failed without ever having been started, and still gets a row of its own instead of
    // being lost.
    EXPECT_EQ(tasks[2], (ChatActivityTask{"Lookup", 0, 0, true, false}));
    EXPECT_EQ(pane->Activity()->LiveLine(), "waiting on you");

    const struct {
        bool succeeded, stopped;
        std::optional<std::string> summary;
        const char* label;
        bool failed;
    } ends[] = {{true, false, std::nullopt, "Ran", false}, {true, false, "", "Ran \u00b7 ", false},
                {true, false, "3 steps", "Ran \u00b7 3 steps", false}, {false, false, std::nullopt, "Failed", true},
                {false, true, std::nullopt, "Stopped", false}};
    // EndRun is called again and again on the same run; each call has to replace the label and the
    // failed mark of the one before.
    for (const auto& e : ends) {
        pane->EndRun(e.succeeded, e.stopped, e.summary);
        EXPECT_EQ(pane->Activity()->Verb(), e.label);
        EXPECT_EQ(pane->Activity()->Failed(), e.failed);
    }
    EXPECT_EQ(states.back(), false);
}

// What the run said last stays once it ended: its output, or the whole sentence of why it stopped,
// wrapped to the pane; a step's own note is not it, and a stopped run keeps nothing.
TEST_F(RunPaneTest, AnEndedRunKeepsItsLastWordsWhole) {
    const std::string why = "The workflow stopped: This build has no model server configured, so agent steps cannot run.";
    const struct {
        std::vector<WorkflowTraceEvent> events;
        bool succeeded, stopped;
        std::string shown;
    } runs[] = {
        {{{WorkflowTraceKind::Note, "", "42 boxes"}, {WorkflowTraceKind::Note, "Check", "waiting on you \u2014 Check"}},
         true, false, "42 boxes"},
        {{{WorkflowTraceKind::StepFailed, "Ask", "no model"}, {WorkflowTraceKind::Note, "", why}}, false, false, why},
        {{{WorkflowTraceKind::Note, "", "half way"}}, false, true, ""},
        {{}, true, false, ""},
    };
    for (const auto& run : runs) {
        // BeginRun also wipes the last words of the run before, so the stopped third run shows
        // nothing of the sentence kept by the second.
        pane->BeginRun("Triage");
        for (const auto& event : run.events) pane->PostEvent(event);
        Frame();
        pane->EndRun(run.succeeded, run.stopped, std::nullopt);
        Frame();
        EXPECT_EQ(pane->Status()->Text(), run.shown);
    }
    pane->BeginRun("Triage");
    pane->PostEvent({WorkflowTraceKind::Note, "", why});
    // This time no frame lies between the note and the end of the run, so the note is still
    // waiting when EndRun is called and must be kept all the same.
    pane->EndRun(false, false, std::nullopt);
    Frame();
    ASSERT_GT(pane->Status()->Lines().size(), 1u) << "the sentence wraps at " << Width;
    // The text stays within the right margin of 12, with half a pixel allowed for rounding.
    EXPECT_LE(pane->Status()->Bounds().Right, Width - 12 + 0.5f);
    // The activity card moves down to make way for the wrapped sentence.
    EXPECT_GE(pane->Activity()->Bounds().Top, pane->Status()->Bounds().Bottom);
}

TEST_F(RunPaneTest, ApprovalsWaitInOneSlotAndTheLayoutMakesRoomForThem) {
    pane->SetInputs({Field("Topic", WorkflowInputKind::Text, true, "refund")});
    pane->BeginRun("Triage");
    auto first = std::make_shared<ChatApproval>("first");
    auto second = std::make_shared<ChatApproval>("second");
    // Both requests are posted before a frame runs, so they compete for the same slot.
    pane->PostApproval("One", first, "a");
    pane->PostApproval("Two", second, "b");
    Frame();
    EXPECT_EQ(pane->ApprovalCard()->Pending(), second) << "a later request overwrites one not yet shown";
    // The card is docked to the bottom with a margin of 12: it starts at 520 - 12 - 116 = 392 and
    // is 300 - 24 = 276 wide.
    EXPECT_EQ(pane->ApprovalCard()->Bounds(), Gfx::Rect::FromXYWH(12, Height - 12 - 116, Width - 24, 116));
    const float formBottom = pane->Form()->Bounds().Bottom;
    // The activity follows the form at a distance of 10 instead of keeping a fixed place.
    EXPECT_EQ(pane->Activity()->Bounds().Top, formBottom + 10);
    // A status line goes above the form and pushes it down: the form now starts at 72, the first
    // 36 plus another 36 for the line.
    pane->Status()->SetText("'Topic' is needed before this can run.");
    Frame();
    EXPECT_EQ(pane->Form()->Bounds().Top, 36 + 36);
    // A new run clears what the old one left behind, both the question still waiting on the card
    // and the status line.
    pane->BeginRun("Again");
    EXPECT_FALSE(pane->ApprovalCard()->IsPending());
    EXPECT_EQ(pane->Status()->Text(), "");
}

// Before a run the pane says there was none instead of drawing an empty activity card with its dot; a
// run shows its card, and the pane reset for another workflow says it again.
TEST_F(RunPaneTest, BeforeARunThePaneSaysSoAndDrawsNoEmptyCard) {
    // The area an activity card could cover: below the first 36 pixels and within margins of 12,
    // which makes it 276 by 472.
    const Gfx::Rect card = Gfx::Rect::FromXYWH(12, 36, Width - 24, Height - 36 - 12);
    for (const bool dark : {false, true}) {
        UseTheme(dark);
        Settle();
        EXPECT_TRUE(pane->Activity()->Bounds().IsEmpty());
        EXPECT_EQ(pane->NoRunCaption()->Text(), WorkflowRunPane::NoRunText);
        EXPECT_GT(pane->NoRunCaption()->Bounds().Height(), 0);
        // Looks for the dot by its colour, since a dot could still be painted while the card's
        // bounds are empty.
        EXPECT_EQ(CountOf(card, Colors().StatusPassText), 0) << "a dot is drawn";
        // Nothing is drawn below the caption where the card was.
        const float below = std::ceil(pane->NoRunCaption()->Bounds().Bottom) + 2;
        EXPECT_EQ(Ink(Gfx::Rect::FromLTRB(card.Left, below, card.Right, card.Bottom)), 0);
    }
    pane->BeginRun("Triage");
    Settle();
    EXPECT_FALSE(pane->Activity()->Bounds().IsEmpty());
    // Caption and card take turns: as soon as the card has room, the caption has none.
    EXPECT_TRUE(pane->NoRunCaption()->Bounds().IsEmpty());
    pane->EndRun(true, false, std::nullopt);
    Settle();
    EXPECT_FALSE(pane->Activity()->Bounds().IsEmpty()) << "an ended run keeps its card";
    // It takes Reset, not the end of a run, to bring the caption back.
    pane->Reset();
    Settle();
    EXPECT_TRUE(pane->Activity()->Bounds().IsEmpty());
    EXPECT_FALSE(pane->NoRunCaption()->Bounds().IsEmpty());
}

TEST_F(RunPaneTest, GoldenRunPaneInBothThemes) {
    pane->SetInputs({Field("Topic", WorkflowInputKind::Text, true, "refund"), Field("Urgent", WorkflowInputKind::Boolean, false, "true"),
                     Field("Team", WorkflowInputKind::Choice, false, "Ops", {"Ops", "Sales"})});
    // The run is left in the middle, with one step finished, one open and a question waiting, so
    // the form, the activity and the approval card are all in the picture together.
    pane->BeginRun("Triage a bug report");
    pane->PostEvent({WorkflowTraceKind::StepStarted, "Draft", ""});
    pane->PostEvent({WorkflowTraceKind::StepCompleted, "Draft", ""});
    pane->PostEvent({WorkflowTraceKind::StepStarted, "Review", ""});
    pane->PostApproval("Send the reply", std::make_shared<ChatApproval>("q"), "The reply goes to the customer.");
    for (const bool dark : {false, true}) {
        UseTheme(dark);
        Settle();
        EXPECT_TRUE(Gfx::Testing::MatchesGolden(*surface, dark ? "chat/designer/run-pane-dark" : "chat/designer/run-pane",
                                                {8, 0.01}));
    }
}

// --- validation footer -----------------------------------------------------------------------------------

WorkflowIssue Issue(WorkflowIssueSeverity severity, std::string message, std::optional<std::string> node = {},
                    std::optional<std::string> edge = {}) {
    // All issues carry the same code, so tests tell them apart by message, severity and target.
    // The node and the edge are optional, and an issue with neither concerns no particular step or
    // connection.
    return {"WF100", severity, std::move(message), std::move(node), std::move(edge)};
}

constexpr auto Error = WorkflowIssueSeverity::Error;
constexpr auto Warning = WorkflowIssueSeverity::Warning;

class FooterTest : public Testing::DesignerScene<640, 168> {
protected:
    // The strip takes 56 of the scene's 168 pixels; the rest is the room it needs once its details
    // are opened.
    void SetUp() override {
        DesignerScene::SetUp();
        footer = Add(std::make_shared<WorkflowValidationFooter>(), Gfx::Rect::FromXYWH(0, 0, Width, 56));
        footer->IssueSelected.Add([this](const WorkflowIssue& issue) { selected.push_back(issue); });
    }
    // Apply brings the new issues into the controls, and the frame then lays them out, so a test
    // may read texts as well as bounds afterwards.
    void Show(std::vector<WorkflowIssue> issues) {
        footer->SetIssues(std::move(issues));
        footer->Apply();
        Frame();
    }
    std::shared_ptr<WorkflowValidationFooter> footer;
    std::vector<WorkflowIssue> selected;
};

TEST_F(FooterTest, SummariesByErrorsWarningsAndBusy) {
    struct Case {
        std::vector<WorkflowIssue> issues;
        bool busy;
        const char* summary;
        const char* warnings;
        const char* first;
        bool run;
    };
    // Without errors the summary reads "Ready" and the warnings get a label of their own; with
    // errors they move into the summary and that label stays empty. The message is that of the
    // first error, even when a warning precedes it. Being busy replaces the summary but keeps the
    // message.
    const Case cases[] = {
        {{}, false, "Ready", "", "", true},
        {{Issue(Warning, "w1"), Issue(Warning, "w2")}, false, "Ready", "\u00b7 2 warnings", "", true},
        {{Issue(Warning, "w1")}, false, "Ready", "\u00b7 1 warning", "", true},
        {{Issue(Warning, "w"), Issue(Error, "First error"), Issue(Warning, "w"), Issue(Warning, "w")}, false,
         "1 error to fix \u00b7 3 warnings", "", "First error", false},
        {{Issue(Error, "a"), Issue(Error, "b"), Issue(Error, "c"), Issue(Warning, "w"), Issue(Warning, "w")}, false,
         "3 errors to fix \u00b7 2 warnings", "", "a", false},
        {{Issue(Error, "a"), Issue(Warning, "w")}, true, "Running\u2026", "", "a", false},
    };
    for (const auto& c : cases) {
        // The busy state is set before Show, whose Apply and frame then cover both changes.
        footer->SetBusy(c.busy);
        Show(c.issues);
        SCOPED_TRACE(c.summary);
        EXPECT_EQ(footer->Summary()->Text(), c.summary);
        EXPECT_EQ(footer->Warnings()->Text(), c.warnings);
        EXPECT_EQ(footer->FirstMessageText(), c.first);
        EXPECT_EQ(footer->RunButton()->IsEnabled(), c.run);
        // Details depends on there being issues at all, so warnings alone enable it while Run
        // stays available.
        EXPECT_EQ(footer->DetailsButton()->IsEnabled(), !c.issues.empty());
        EXPECT_EQ(footer->StopButton()->IsEnabled(), c.busy);
        // An idle footer doesn't merely disable Stop, it gives it no room.
        EXPECT_EQ(footer->StopButton()->Bounds().IsEmpty(), !c.busy);
    }
}

TEST_F(FooterTest, GuidanceShowsOnlyTheMessageAndKeepsRunOff) {
    // Guidance turns the first issue into a plain hint: no count of errors is shown, although the
    // issue is an error and still keeps Run disabled.
    footer->SetGuidance(true);
    Show({Issue(Error, "No workflows in this solution yet \u2014 New workflow creates the first.")});
    EXPECT_EQ(footer->Summary()->Text(), "");
    EXPECT_EQ(footer->Warnings()->Text(), "");
    EXPECT_EQ(footer->FirstMessageText(), "No workflows in this solution yet \u2014 New workflow creates the first.");
    EXPECT_FALSE(footer->RunButton()->IsEnabled());
}

TEST_F(FooterTest, DetailsListsEveryIssueAndPickingOneRaisesIt) {
    // One issue points to a step and the other to an edge, so the one that is raised can be
    // recognised by its target.
    Show({Issue(Error, "Step has no agent", "n1"), Issue(Warning, "Dead end", {}, "e2")});
    EXPECT_EQ(footer->PreferredHeight(), 56);
    const auto details = footer->DetailsButton()->Bounds();
    Click(details.CenterX(), details.CenterY());
    EXPECT_TRUE(footer->Expanded());
    EXPECT_EQ(footer->PreferredHeight(), 168);
    // Expanding changes just the height the footer asks for, from 56 to 168. Giving it that height
    // is up to its host, a part the test plays here; without it the list would have no room for
    // the second row to be clicked.
    footer->SetBounds(Gfx::Rect::FromXYWH(0, 0, Width, 168));
    Settle();
    ASSERT_EQ(footer->IssueList()->Children().size(), 2u);
    // The list holds the issues in the order they were set, so the second child is the dead end at
    // edge "e2".
    const auto second = footer->IssueList()->Children()[1]->Bounds();
    Click(second.CenterX(), second.CenterY());
    ASSERT_EQ(selected.size(), 1u);
    EXPECT_EQ(selected[0].EdgeId, std::optional<std::string>("e2"));
}

TEST_F(FooterTest, LongMessagesEndInAnEllipsis) {
    const auto& type = scene->Theme().Typography;
    // A missing text stays missing and an empty one stays empty. A width of 0 leaves the text as
    // it is, as there is no room to fit it to yet, and a width too small for a single letter
    // leaves just the ellipsis.
    EXPECT_EQ(WorkflowValidationFooter::Ellipsize(std::nullopt, 100, 11.5f, type), std::nullopt);
    EXPECT_EQ(WorkflowValidationFooter::Ellipsize("", 100, 11.5f, type), std::optional<std::string>(""));
    EXPECT_EQ(WorkflowValidationFooter::Ellipsize("abc", 0, 11.5f, type), std::optional<std::string>("abc"));
    EXPECT_EQ(WorkflowValidationFooter::Ellipsize("abcdef", 2, 11.5f, type), std::optional<std::string>("\u2026"));
    const std::string longText(200, 'x');
    const auto cut = *WorkflowValidationFooter::Ellipsize(longText, 120, 11.5f, type);
    EXPECT_LT(cut.size(), longText.size());
    EXPECT_EQ(cut.substr(cut.size() - 3), "\u2026");
    // The width is measured with the ellipsis included, so the shortened text as a whole fits into
    // 120.
    EXPECT_LE(type.Font(11.5f).MeasureText(cut), 120);
    // The same long text now goes through the footer, which has to shorten it to the room its
    // label really has.
    Show({Issue(Error, longText)});
    EXPECT_EQ(footer->FirstMessage()->Text().substr(footer->FirstMessage()->Text().size() - 3), "\u2026");
}

TEST_F(FooterTest, ARunsOutputOfSeveralLinesShowsAsOneLineInTheStrip) {
    // What a tool step returned (rows with tabs between their fields), as the run ended with it.
    const std::string output = "INV-50085\tPacific Crest\t603.00\nINV-50082\tSunridge\r\nINV-50053\x01";
    footer->ShowRunEnding(output, false);
    Frame();
    // A tab becomes a space and a line break becomes a dot between spaces, with the pair \\r\\n
    // counting as one break. The control character at the end turns into a space too, which is the
    // blank after the last number.
    EXPECT_EQ(WorkflowText::OneLine(output),
              "INV-50085 Pacific Crest 603.00 \u00b7 INV-50082 Sunridge \u00b7 INV-50053 ");
    const std::string shown = footer->FirstMessage()->Text();
    ASSERT_FALSE(shown.empty());
    // The cast matters where char is signed: the bytes of the dot and the ellipsis would be
    // negative there and pass for control characters.
    EXPECT_TRUE(std::none_of(shown.begin(), shown.end(), [](char c) { return static_cast<unsigned char>(c) < 0x20; }))
        << shown;
    // Compares just the beginning, since the strip may cut the rest to fit.
    EXPECT_TRUE(shown.starts_with("INV-50085 Pacific Crest 603.00 \u00b7 ")) << shown;
    // The tooltip and Details keep the run's own lines.
    ASSERT_TRUE(footer->FirstMessage()->Tooltip());
    EXPECT_EQ(*footer->FirstMessage()->Tooltip(), output);
    EXPECT_EQ(footer->RunEnding(), output);
}

TEST_F(FooterTest, GoldenFooterInBothThemes) {
    // An error and a warning together, so the image has the combined summary, the message and the
    // enabled Details button.
    Show({Issue(Error, "The step 'Draft' has no agent \u2014 pick one in the inspector.", "n1"), Issue(Warning, "w")});
    for (const bool dark : {false, true}) {
        UseTheme(dark);
        Settle();
        EXPECT_TRUE(Gfx::Testing::MatchesGolden(*surface, dark ? "chat/designer/footer-dark" : "chat/designer/footer"));
    }
}

} // namespace
} // namespace Vantrel::Workflows::Ui
