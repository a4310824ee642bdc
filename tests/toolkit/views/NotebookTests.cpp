/*
 * Tests the run queue of a notebook on its own and then the Notebook view that shows it. The queue
 * starts one code cell at a time, hands it to a run handler and moves on when Complete is called
 * with that run's id; Stop holds the waiting cells until Resume or another Enqueue. View tests
 * click at positions taken from CellRects, read the queue text, scroll and edit a cell. The last
 * one compares both themes with golden images.
 */
#include "TestSupport/PanelsTestScene.h"

#include "Toolkit/Views/Notebook.h"
#include "Toolkit/Views/NotebookQueue.h"
#include "Toolkit/Controls/TextBox.h"

#include <memory>
#include <string>
#include <vector>

using namespace Vantrel;

namespace {

using CellPtr = std::shared_ptr<NotebookCell>;

CellPtr Code(std::string source = "x") {
    return std::make_shared<NotebookCell>(NotebookCellKind::Code, std::move(source));
}
CellPtr Prose(std::string source = "# md") {
    return std::make_shared<NotebookCell>(NotebookCellKind::Markdown, std::move(source));
}

TEST(NotebookQueueTest, EnqueueQueuesCodeCellsOnceAndReleasesAHeldQueue) {
    NotebookQueue queue;
    int changes = 0;
    queue.Changed.Add([&] { ++changes; });
    std::vector<CellPtr> started;
    queue.SetRunHandler([&](const NotebookRun& run) { started.push_back(run.Cell); });
    auto a = Code(), b = Code(), c = Code();
    queue.Enqueue({a, b, c});
    EXPECT_EQ(queue.RunningCell(), a);
    EXPECT_EQ(a->State(), NotebookCellState::Running);
    EXPECT_EQ(b->State(), NotebookCellState::Queued);
    // The cells come in another order on purpose. All three are already running or waiting, so the
    // waiting order must stay b, c.
    queue.Enqueue({a, c, b});
    EXPECT_EQ(queue.WaitingCells(), (std::vector<CellPtr>{b, c}));
    queue.Stop();
    EXPECT_TRUE(queue.IsHeld());
    EXPECT_EQ(a->State(), NotebookCellState::Idle);
    changes = 0;
    // A prose cell is never queued, but enqueuing it still lifts the hold, so b starts.
    queue.Enqueue({Prose()});
    EXPECT_EQ(changes, 2); // the enqueue itself, then b starting
    EXPECT_FALSE(queue.IsHeld());
    EXPECT_EQ(queue.RunningCell(), b);
    EXPECT_EQ(started, (std::vector<CellPtr>{a, b}));
}

TEST(NotebookQueueTest, StopResumeCancelAndReset) {
    NotebookQueue queue;
    int changes = 0;
    queue.Changed.Add([&] { ++changes; });
    auto a = Code(), b = Code(), c = Code();
    // Without a run handler a started cell simply stays running, which lets the test step through
    // the states by hand.
    queue.Enqueue({a, b, c});
    queue.Stop();
    queue.Stop(); // nothing running, two waiting: still held
    EXPECT_TRUE(queue.IsHeld());
    queue.Resume();
    EXPECT_EQ(queue.RunningCell(), b);
    changes = 0;
    // The queue is no longer held, so resuming again must not raise Changed.
    queue.Resume();
    EXPECT_EQ(changes, 0);
    // Cancel drops the waiting cells and leaves the running one alone, unlike Stop, which ends the
    // run and keeps the rest.
    queue.Cancel();
    EXPECT_EQ(b->State(), NotebookCellState::Running);
    EXPECT_EQ(c->State(), NotebookCellState::Idle);
    EXPECT_TRUE(queue.HasQueue());
    b->Outputs().push_back({"out", false});
    // Puts c back behind b, so Reset meets both a running and a waiting cell.
    queue.Enqueue({c});
    queue.Reset();
    EXPECT_FALSE(queue.HasQueue());
    EXPECT_TRUE(b->Outputs().empty());
    EXPECT_EQ(b->State(), NotebookCellState::Idle);
    EXPECT_EQ(c->State(), NotebookCellState::Idle);
}

// A handler that finishes at once runs the next cell from the queue's loop, not from inside itself.
TEST(NotebookQueueTest, SynchronousRunsDoNotNest) {
    NotebookQueue queue;
    int depth = 0, deepest = 0, count = 0;
    queue.SetRunHandler([&](const NotebookRun& run) {
        ++depth;
        // Were the next cell started from within Complete, the depth would grow with each cell and
        // 20000 of them could exhaust the stack. A depth of 1 shows that the handler returns
        // before the next run begins.
        deepest = std::max(deepest, depth);
        EXPECT_TRUE(queue.Complete(run.Id, {{"ok", false}}, ++count));
        --depth;
    });
    std::vector<CellPtr> cells;
    for (int i = 0; i < 20000; ++i)
        cells.push_back(Code());
    queue.Enqueue(cells);
    EXPECT_EQ(deepest, 1);
    EXPECT_EQ(count, 20000);
    EXPECT_FALSE(queue.HasQueue());
    EXPECT_EQ(cells.back()->GutterMark(), "[20000]");
    EXPECT_EQ(cells.back()->State(), NotebookCellState::Done);
}

// A stopped or reset run that finishes late marks nothing and starts nothing.
TEST(NotebookQueueTest, LateCompletionsOfStoppedRunsAreIgnored) {
    NotebookQueue queue;
    std::vector<NotebookRun> runs;
    // The run is copied so that its id and token can still be used after the queue has dropped it.
    queue.SetRunHandler([&](const NotebookRun& run) { runs.push_back(run); });
    auto a = Code(), b = Code();
    queue.Enqueue({a});
    queue.Stop();
    EXPECT_TRUE(runs[0].Token.IsCancellationRequested());
    queue.Enqueue({b});
    // The id belongs to the stopped run of a, so the call returns false and neither finishes b nor
    // writes output to a.
    EXPECT_FALSE(queue.Complete(runs[0].Id, {{"stale", false}}, 1));
    EXPECT_EQ(queue.RunningCell(), b);
    EXPECT_EQ(b->State(), NotebookCellState::Running);
    EXPECT_TRUE(a->Outputs().empty());
    queue.Reset();
    EXPECT_TRUE(runs[1].Token.IsCancellationRequested());
    EXPECT_FALSE(queue.Complete(runs[1].Id, {}, 2));
    EXPECT_EQ(b->State(), NotebookCellState::Idle);
    // The same cell queued again is a new run; only its own id completes it.
    queue.Enqueue({b});
    // Here the old id even belongs to the same cell, which shows that runs are matched by id and
    // not by cell.
    EXPECT_FALSE(queue.Complete(runs[1].Id, {}, 3));
    EXPECT_TRUE(queue.Complete(runs[2].Id, {{"fresh", false}}, 4));
    EXPECT_EQ(b->GutterMark(), "[4]");
}

class NotebookTest : public Testing::PanelsScene {
protected:
    std::shared_ptr<Notebook> MakeNotebook(std::vector<CellPtr> cells, float height = 280) {
        auto notebook = std::make_shared<Notebook>();
        // The cells are assigned straight into the notebook's own list, and the Frame below lays
        // them out before a test reads any rectangles.
        notebook->Cells() = std::move(cells);
        Add(notebook, Gfx::Rect::FromXYWH(10, 10, 380, height));
        Frame();
        return notebook;
    }
};

TEST(NotebookCellTest, HeightsAndMarks) {
    auto empty = Code("");
    // An empty source still counts as one line: 19.4 for the line plus 20 around it.
    EXPECT_FLOAT_EQ(Notebook::CellHeight(*empty), 39.4f);
    auto code = Code("a\nb\nc");
    code->Outputs() = {{"1", false}, {"2", true}};
    // Three source lines and 20 around them, then two output lines and 6 more for the output area,
    // 123 in all.
    EXPECT_FLOAT_EQ(Notebook::CellHeight(*code), 3 * 19.4f + 20 + 2 * 19.4f + 6);
    auto prose = Prose("a\nb");
    prose->Outputs() = {{"1", false}};
    // Outputs set on a prose cell add no height: two lines and the 20 make 58.8.
    EXPECT_FLOAT_EQ(Notebook::CellHeight(*prose), 2 * 19.4f + 20);
    EXPECT_EQ(prose->GutterMark(), "");
    EXPECT_EQ(code->GutterMark(), "[ ]");
    code->SetState(NotebookCellState::Done);
    // Being done is not enough for a number; the mark stays blank until an execution count is set,
    // and clearing the output removes it again.
    EXPECT_EQ(code->GutterMark(), "[ ]");
    code->SetExecutionCount(7);
    EXPECT_EQ(code->GutterMark(), "[7]");
    code->ClearOutput();
    EXPECT_EQ(code->GutterMark(), "[ ]");
    EXPECT_TRUE(code->Outputs().empty());
}

TEST_F(NotebookTest, ClicksRunSelectAndClear) {
    auto code = Code("print(1)");
    auto prose = Prose("# Notes");
    auto notebook = MakeNotebook({code, prose});
    std::vector<CellPtr> runs, selections;
    notebook->RunCellRequested.Add([&](const CellPtr& cell) { runs.push_back(cell); });
    notebook->SelectionChanged.Add([&](const CellPtr& cell) { selections.push_back(cell); });
    const auto rects = notebook->CellRects();
    ASSERT_EQ(rects.size(), 2u);
    const auto codeRect = rects[0].first;
    const auto proseRect = rects[1].first;
    // Ten pixels from the left edge is the gutter. There a click runs a code cell without
    // selecting it and does nothing on a prose cell.
    Click(proseRect.Left + 10, proseRect.Top + 10);
    EXPECT_TRUE(runs.empty());
    EXPECT_TRUE(selections.empty());
    Click(codeRect.Left + 10, codeRect.Top + 10);
    EXPECT_EQ(runs, std::vector<CellPtr>{code});
    EXPECT_TRUE(selections.empty());
    Click(proseRect.Left + 100, proseRect.Top + 10);
    EXPECT_EQ(selections, std::vector<CellPtr>{prose});
    // Clicking the selected cell again raises no second event.
    Click(proseRect.Left + 120, proseRect.Top + 12);
    EXPECT_EQ(selections.size(), 1u);
    // A click below the last cell clears the selection, which listeners hear as null.
    Click(proseRect.Left + 100, proseRect.Bottom + 20);
    ASSERT_EQ(selections.size(), 2u);
    EXPECT_EQ(selections[1], nullptr);
}

TEST_F(NotebookTest, QueueBarReportsWaitingCells) {
    auto a = Code(), b = Code(), c = Code();
    auto notebook = MakeNotebook({a, b, c});
    EXPECT_FALSE(notebook->ShowsQueueStrip());
    notebook->Queue()->Enqueue({a, b});
    EXPECT_TRUE(notebook->ShowsQueueStrip());
    // The view starts at 10 and the queue strip takes 30, so the first cell moves down to 40.
    EXPECT_FLOAT_EQ(notebook->CellRects()[0].first.Top, 10 + 30);
    EXPECT_EQ(notebook->QueueText(), "Running \xE2\x80\x94 1 queued");
    notebook->Queue()->Stop();
    EXPECT_EQ(notebook->QueueText(), "Held \xE2\x80\x94 1 cell still queued");
    // Enqueue lifts the hold, so b starts and c waits. Stopping then ends b, and the one cell left
    // is c rather than b.
    notebook->Queue()->Enqueue({c});
    notebook->Queue()->Stop();
    EXPECT_EQ(notebook->QueueText(), "Held \xE2\x80\x94 1 cell still queued");
    notebook->Queue()->Enqueue({a});
    notebook->Queue()->Stop();
    EXPECT_EQ(notebook->QueueText(), "Held \xE2\x80\x94 1 cell still queued");
    // The a left over from the last step starts first, so b and c are both waiting at the Stop,
    // and the text turns plural.
    notebook->Queue()->Enqueue({b, c});
    notebook->Queue()->Stop();
    EXPECT_EQ(notebook->QueueText(), "Held \xE2\x80\x94 2 cells still queued");
    notebook->Queue()->Reset();
    EXPECT_FALSE(notebook->ShowsQueueStrip());
}

TEST_F(NotebookTest, ScrollsOnlyWhenTheCellsOverflow) {
    // Two one-line cells need far less than the 280 of the view, so the scroll is reported as not
    // handled.
    auto notebook = MakeNotebook({Code("a"), Code("b")});
    EXPECT_FALSE(notebook->OnScroll(-1, 0));
    std::vector<CellPtr> many;
    for (int i = 0; i < 20; ++i)
        many.push_back(Code("line " + std::to_string(i)));
    notebook->Cells() = many;
    // Lays out the new cells directly, so the scroll range is up to date without drawing a frame.
    notebook->Layout();
    EXPECT_TRUE(notebook->OnScroll(-100, 0));
    EXPECT_FLOAT_EQ(notebook->ScrollOffset(), 100);
    // Scrolling stops when the last content reaches the bottom of the view, that is at the content
    // height less the view's 280.
    EXPECT_TRUE(notebook->OnScroll(-100000, 0));
    EXPECT_FLOAT_EQ(notebook->ScrollOffset(), notebook->ContentHeight() - 280);
    EXPECT_TRUE(notebook->OnScroll(100000, 0));
    EXPECT_FLOAT_EQ(notebook->ScrollOffset(), 0);
}

// The editor's text is the cell's source by the time CellCommitted is heard.
TEST_F(NotebookTest, CommittingWritesTheEditBeforeTellingAnyone) {
    auto cell = Code("old");
    auto notebook = MakeNotebook({cell});
    std::string seen;
    // The source is copied while the event is being raised, so a cell written too late would leave
    // "old" here.
    notebook->CellCommitted.Add([&](const CellPtr& committed) { seen = committed->Source(); });
    notebook->SetEditingCell(cell);
    EXPECT_TRUE(notebook->Editor()->IsVisible());
    EXPECT_EQ(notebook->Editor()->Text(), "old");
    notebook->Editor()->SetText("new");
    // Raising the editor's event by hand stands in for the user submitting the text.
    notebook->Editor()->Submitted.Raise(notebook->Editor()->Text());
    EXPECT_EQ(seen, "new");
    EXPECT_EQ(cell->Source(), "new");
    EXPECT_EQ(notebook->EditingCell(), nullptr);
    EXPECT_FALSE(notebook->Editor()->IsVisible());
}

TEST_F(NotebookTest, DrawsCellsGutterAndQueueBar) {
    for (const bool light : {false, true}) {
        SCOPED_TRACE(light ? "light" : "dark");
        scene->SetTheme(light ? ThemeData::Light() : ThemeData::Dark());
        root->Children().Clear();
        auto done = Code("total = sum(rows)\nprint(total)");
        auto running = Code("fetch()");
        auto waiting = Code("plot(total)");
        auto prose = Prose("## Totals per yard");
        auto notebook = MakeNotebook({prose, done, running, waiting});
        // The empty handler leaves a started cell running, so a run ends only through the Complete
        // call below.
        notebook->Queue()->SetRunHandler([](const NotebookRun&) {});
        notebook->Queue()->Enqueue({done});
        notebook->Queue()->Complete(notebook->Queue()->RunningId(), {{"1250", false}, {"warning: 2 rows", true}}, 3);
        // The first cell must be completed before this call, or it would still be the running one.
        // Now the image shows an idle, a finished, a running and a waiting cell along with the
        // queue strip.
        notebook->Queue()->Enqueue({running, waiting});
        notebook->Select(done);
        Frame();
        EXPECT_TRUE(Gfx::Testing::MatchesGolden(*surface, light ? "toolkit/notebook-light" : "toolkit/notebook-dark"));
    }
}

} // namespace
