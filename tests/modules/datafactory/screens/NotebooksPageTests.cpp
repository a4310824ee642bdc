// The notebooks page: its tree, snippets and connections read step by step, the editor's run queue as
// the toolbar, the menu and the inspector show it, and the controller's answers to it.

#include "ModuleFixture.h"
#include "ScreenFakes.h"
#include "TempDirectory.h"

#include "DataFactory/Presentation/DataFactoryHostedModule.h"
#include "DataFactory/Presentation/NotBuiltDialog.h"
#include "DataFactory/Presentation/Notebooks/NotebookTreeLine.h"
#include "DataFactory/Presentation/Notebooks/NotebooksPage.h"

#include "Gfx/Surface.h"
#include "Toolkit/Core/Theme.h"
#include "Toolkit/Core/UiScene.h"

#include "TestSupport/GoldenImage.h"

#include "vt/exception.h"

#include <gtest/gtest.h>

#include <map>

namespace {

using namespace Vantrel;
using namespace Vantrel::DataFactory;
using namespace Vantrel::DataFactory::Presentation::Notebooks;
using namespace Vantrel::DataFactory::Presentation;
using namespace datafactory_screen_tests;

// Notebooks, snippets and connections from lists, documents by id; a read set to fail fails, and a
// document held by hand answers when the test says.
class FakeNotebooks final : public INotebookStore {
public:
    std::vector<NotebookSummary> Notebooks;
    std::vector<NotebookSnippet> Snippets;
    std::vector<std::string> Connections;
    bool FailSnippets = false;
    bool FailConnections = false;
    std::map<std::string, NotebookDocument> Documents;
    bool FailDocuments = false;
    // An entry here takes precedence over FailDocuments and Documents. Writing Held["n1"] is
    // enough to create one: from then on a read of "n1" gets that source's task, pending until the
    // test sets a result or an exception. Entries stay in place after they are answered.
    std::map<std::string, vt::TaskCompletionSource<std::optional<NotebookDocument>>> Held;

    // The task is already completed when it is returned, as in the other reads here, so a refresh
    // has nothing to wait for. A document whose id is in Held is the exception.
    vt::Task<vt::ReadOnlyList<NotebookSummary>> ListAsync(vt::CancellationToken) override {
        return vt::Task<vt::ReadOnlyList<NotebookSummary>>::FromResult(
            vt::ReadOnlyList<NotebookSummary>(Notebooks));
    }
    vt::Task<std::optional<NotebookDocument>> DocumentAsync(std::string id, vt::CancellationToken) override {
        if (auto held = Held.find(id); held != Held.end()) return held->second.Task();
        if (FailDocuments) return Failed<std::optional<NotebookDocument>>();
        // An unknown id is an answer, not an error: the task completes with nullopt. That keeps
        // "the notebook is gone" apart from "the read failed", which the open tests expect the
        // page to word differently.
        auto found = Documents.find(id);
        return vt::Task<std::optional<NotebookDocument>>::FromResult(
            found == Documents.end() ? std::nullopt : std::optional(found->second));
    }
    vt::Task<vt::ReadOnlyList<NotebookSnippet>> SnippetsAsync(vt::CancellationToken) override {
        if (FailSnippets) return Failed<vt::ReadOnlyList<NotebookSnippet>>();
        return vt::Task<vt::ReadOnlyList<NotebookSnippet>>::FromResult(
            vt::ReadOnlyList<NotebookSnippet>(Snippets));
    }
    vt::Task<vt::ReadOnlyList<std::string>> ConnectionsAsync(vt::CancellationToken) override {
        if (FailConnections) return Failed<vt::ReadOnlyList<std::string>>();
        return vt::Task<vt::ReadOnlyList<std::string>>::FromResult(
            vt::ReadOnlyList<std::string>(Connections));
    }

private:
    // Hands back a task that has already faulted instead of throwing from the call, so the error
    // reaches the caller where the task's result is taken, as a failed asynchronous read would.
    template <class T> static vt::Task<T> Failed() {
        return vt::Task<T>::FromException(
            std::make_exception_ptr(vt::InvalidOperationException("relay down")));
    }
};

// Connection is left at its default, which Fill relies on. Updated is the same for each summary,
// so no order seen in the tree can come from the dates.
NotebookSummary Summary(std::string id, std::string title, std::string folder, NotebookOwner owner,
                        std::vector<std::string> tags = {}) {
    return NotebookSummary{.Id = std::move(id),
                           .Title = std::move(title),
                           .Folder = std::move(folder),
                           .Owner = owner,
                           .Tags = vt::ReadOnlyList<std::string>(std::move(tags)),
                           .Updated = vt::DateTimeOffset(2026, 3, 2, 9, 0, 0, vt::TimeSpan::FromHours(1))};
}

// The lists are deliberately out of display order: "Accruals" comes after "Ledger drift", and the
// Shaping snippets are split by two other groups. "n2" is listed but gets no document, so opening
// it reads as a notebook that no longer exists. Tests rely on these positions: index 0 is n1, 1 is
// n2, 2 is n3.
void Fill(FakeNotebooks& store) {
    store.Notebooks = {Summary("n1", "Ledger drift", "finance", NotebookOwner::Agent, {"drift"}),
                       Summary("n2", "Carrier scorecard", "ops", NotebookOwner::Mine),
                       Summary("n3", "Accruals", "finance", NotebookOwner::Mine)};
    store.Snippets = {{"Shaping", "Pivot wide", "df.pivot()"},
                      {"Misc", "Timer", "sw.Start()"},
                      {"Datasets", "Read parquet", "Read(\"x\")"},
                      {"Shaping", "Melt", "df.melt()"}};
    store.Connections = {"warehouse-sql", "lake-blob"};
    // A copy, so that only the document's summary names a connection and the listed one does not.
    // An open that kept the listed summary would then show up as a missing "lake-blob".
    auto ledger = store.Notebooks[0];
    ledger.Connection = "lake-blob";
    store.Documents["n1"] = {.Summary = ledger,
                             .Cells = vt::ReadOnlyList<NotebookCellSeed>(
                                 {{.IsMarkdown = true, .Source = "# Ledger drift"},
                                  {.Source = "var rows = Read(\"ledger\");", .TimeoutSeconds = 120},
                                  {.Source = "Show(rows);", .TimeoutSeconds = 60, .Cache = true}})};
    store.Documents["n3"] = {.Summary = store.Notebooks[2],
                             .Cells = vt::ReadOnlyList<NotebookCellSeed>({{.Source = "Accrue();"}})};
}

// The editor's cells as "md:" or "code:" and their source.
std::vector<std::string> CellTexts(const Notebook& editor) {
    std::vector<std::string> texts;
    for (const auto& cell : editor.Cells())
        texts.push_back((cell->Kind() == NotebookCellKind::Markdown ? "md:" : "code:") + cell->Source());
    return texts;
}

std::vector<std::string> Texts(const std::vector<std::shared_ptr<TextBlock>>& lines) {
    std::vector<std::string> texts;
    for (const auto& line : lines)
        texts.push_back(line->Text());
    return texts;
}

// Takes the first fact with this label. A label that is not in the grid gives "(none)", so a
// comparison fails with readable text and an absent fact can't be mistaken for an empty value.
std::string Fact(const FactsGrid& grid, const std::string& label) {
    for (const auto& [key, value] : grid.Facts())
        if (key == label) return value;
    return "(none)";
}

// The members build on each other, the service on the store and the view on the service, so their
// declaration order must stay as it is.
struct Page {
    std::shared_ptr<FakeNotebooks> Store = std::make_shared<FakeNotebooks>();
    std::shared_ptr<NotebookService> Service = std::make_shared<NotebookService>(Store);
    std::shared_ptr<NotebooksPage> View = std::make_shared<NotebooksPage>(Service);

    // Fills the store but reads nothing: a test that needs the tree, the snippets or the
    // connection box must call Refresh itself. The height is fixed at 820, which the line limits
    // in the tree test depend on; only the width varies.
    explicit Page(float width = 1280) {
        Fill(*Store);
        View->SetBounds(Gfx::Rect::FromXYWH(0, 0, width, 820));
    }
    // Waits for the refresh and rethrows its exception, which is what lets the tests wrap this
    // call in EXPECT_THROW.
    void Refresh() { View->RefreshAsync().GetResult(); }
    std::string State() const { return Fact(*View->SessionFacts(), "State"); }
    std::string Queued() const { return Fact(*View->SessionFacts(), "Queued"); }
    // Three code cells around one markdown cell.
    void AddCells() {
        auto& cells = View->Editor()->Cells();
        // Assigns straight into the editor's own list, past the page's commands, so Rebind follows
        // to bring the page in line with the new cells. The markdown cell sits at index 1 and the
        // code cells at 0, 2 and 3; the queue counts below are worked out from that.
        cells = {std::make_shared<NotebookCell>(NotebookCellKind::Code, "var a = 1;"),
                 std::make_shared<NotebookCell>(NotebookCellKind::Markdown, "# Notes"),
                 std::make_shared<NotebookCell>(NotebookCellKind::Code, "var b = a + 1;"),
                 std::make_shared<NotebookCell>(NotebookCellKind::Code, "Show(b);")};
        View->Rebind();
    }
    // Matches the whole text, including a trailing ellipsis character. It returns right after
    // raising the click, so the loop doesn't touch the item list again once handlers have run. A
    // missing item is recorded as a failure with its text, and the test carries on.
    void Choose(const std::string& text) {
        for (const auto& item : View->MenuItems())
            if (item->Text() == text) {
                item->Clicked.Raise();
                return;
            }
        ADD_FAILURE() << text;
    }
};

TEST(NotebooksPageTree, ListsFoldersAndSaysWhyItIsEmpty) {
    Page page;
    page.Refresh();
    // Folders and the titles inside them come out alphabetically, whatever the store's order.
    // Titles are indented by three spaces, and only the agent's notebook carries its owner as a
    // suffix.
    EXPECT_EQ(Texts(page.View->TreeLines()),
              (std::vector<std::string>{"finance", "   Accruals", "   Ledger drift   agent", "ops",
                                        "   Carrier scorecard"}));
    EXPECT_FALSE(page.View->EmptyTreeText()->IsVisible());

    page.View->Search()->SetText("no such notebook");
    // Typing only marks a refresh as due; the mark is cleared by the next refresh, which also
    // applies the search.
    EXPECT_TRUE(page.View->IsRefreshDue());
    page.Refresh();
    EXPECT_FALSE(page.View->IsRefreshDue());
    EXPECT_TRUE(page.View->TreeLines().empty());
    EXPECT_TRUE(page.View->EmptyTreeText()->IsVisible());
    EXPECT_EQ(page.View->EmptyTreeText()->Text(), "No notebook matches this search.");

    // The search text is still set here, yet the message changes: a store with no notebooks at all
    // takes precedence over a search without matches.
    page.Store->Notebooks.clear();
    page.Refresh();
    EXPECT_EQ(page.View->EmptyTreeText()->Text(), "No notebooks yet");
}

TEST(NotebooksPageTree, LinesBelowTheTreeAreaAndTheSnippetAreaAreNotShown) {
    Page page;
    page.Store->Notebooks.clear();
    // Numbering from 10 gives every title two digits (10 to 21), so alphabetical order equals
    // numeric order and a line's index can be predicted.
    for (int i = 0; i < 12; ++i)
        page.Store->Notebooks.push_back(Summary("n" + std::to_string(i), "Notebook " + std::to_string(10 + i),
                                                "lab", NotebookOwner::Mine));
    page.Store->Snippets.clear();
    for (int i = 0; i < 30; ++i)
        page.Store->Snippets.push_back({"Misc", "Snippet " + std::to_string(i), ""});
    page.Refresh();
    // From 46 in steps of 26, a line fits while it ends by 300: the folder and eight notebooks.
    const auto& lines = page.View->TreeLines();
    ASSERT_EQ(lines.size(), 13u);
    EXPECT_EQ(lines[8]->Bounds().Top, 254);
    EXPECT_EQ(lines[8]->Bounds().Left, 10);
    // Lines that don't fit stay in the list and are hidden by empty bounds, so the size above
    // still counts the folder and all twelve notebooks.
    for (size_t i = 9; i < lines.size(); ++i)
        EXPECT_TRUE(lines[i]->Bounds().IsEmpty()) << i;
    const auto& snippets = page.View->SnippetLines();
    ASSERT_EQ(snippets.size(), 31u);
    EXPECT_EQ(snippets.front().first->Bounds().Top, 328);
    // From 328, a line fits while it ends by 810.
    EXPECT_FALSE(snippets[17].first->Bounds().IsEmpty());
    EXPECT_TRUE(snippets[18].first->Bounds().IsEmpty());
}

TEST(NotebooksPageSnippets, GroupsInTheLibrarysOrderUnderUpperCaseHeadings) {
    Page page;
    page.Refresh();
    std::vector<std::string> texts;
    for (const auto& [line, snippet] : page.View->SnippetLines())
        texts.push_back(line->Text());
    // This order is neither the store's (Shaping, Misc, Datasets) nor alphabetical, which would
    // put Misc before Shaping. Within a group the store's order holds: Pivot wide stays ahead of
    // Melt.
    EXPECT_EQ(texts, (std::vector<std::string>{"DATASETS", "   Read parquet", "SHAPING", "   Pivot wide",
                                               "   Melt", "MISC", "   Timer"}));
    // A heading remembers only its group; a snippet line its snippet.
    EXPECT_EQ(page.View->SnippetLines()[0].second, (NotebookSnippet{.Group = "Datasets"}));
    EXPECT_EQ(page.View->SnippetLines()[1].second.Body, "Read(\"x\")");
}

// The refresh applies the tree first, then the snippets, then the connections. Each failure below
// is placed at a later step than the change it is checked against, so the change must still show.
TEST(NotebooksPageRefresh, AFailedReadLeavesWhatTheStepsBeforeItApplied) {
    Page page;
    page.Refresh();
    EXPECT_EQ(page.View->ConnectionBox()->Items(), (std::vector<std::string>{"warehouse-sql", "lake-blob"}));

    // Only the first successful read fills the box.
    page.Store->Connections = {"other"};
    page.Store->Notebooks.pop_back();
    page.Store->FailConnections = true;
    // The box is already filled, yet the refresh throws, so the connections are read again even
    // when their answer will not be used.
    EXPECT_THROW(page.Refresh(), vt::InvalidOperationException);
    // Dropping Accruals leaves finance, Ledger drift, ops and Carrier scorecard. The tree had been
    // applied before the connections failed.
    EXPECT_EQ(page.View->TreeLines().size(), 4u);
    EXPECT_EQ(page.View->SnippetLines().size(), 7u);
    page.Store->FailConnections = false;
    page.Refresh();
    EXPECT_EQ(page.View->ConnectionBox()->Items(), (std::vector<std::string>{"warehouse-sql", "lake-blob"}));

    page.Store->Notebooks.pop_back();
    page.Store->FailSnippets = true;
    EXPECT_THROW(page.Refresh(), vt::InvalidOperationException);
    // With the ops notebook gone too, only finance and Ledger drift remain. The snippet list ends
    // up empty rather than keeping its seven old lines, unlike the connection box, which kept its
    // items through its own failed read.
    EXPECT_EQ(page.View->TreeLines().size(), 2u);
    EXPECT_TRUE(page.View->SnippetLines().empty());
}

TEST(NotebooksPageQueue, StopHoldsTheWaitingCellsUntilResumeOrCancel) {
    Page page;
    page.AddCells();
    EXPECT_EQ(page.State(), "idle");
    EXPECT_FALSE(page.View->StopButton()->IsEnabled());
    EXPECT_FALSE(page.View->CancelQueuedButton()->IsVisible());

    page.View->RunAllButton()->Clicked.Raise();
    EXPECT_EQ(page.State(), "busy");
    // Of the three code cells one is running and two wait. The fact counts waiting cells only, and
    // the markdown cell is not among them.
    EXPECT_EQ(page.Queued(), "2");
    EXPECT_TRUE(page.View->StopButton()->IsEnabled());
    EXPECT_TRUE(page.View->CancelQueuedButton()->IsVisible());
    EXPECT_FALSE(page.View->ResumeButton()->IsVisible());

    page.View->StopButton()->Clicked.Raise();
    EXPECT_EQ(page.State(), "held");
    // Stopping ends the running cell without starting the next, so the same two cells are still
    // waiting.
    EXPECT_EQ(page.Queued(), "2");
    EXPECT_FALSE(page.View->StopButton()->IsEnabled());
    ASSERT_TRUE(page.View->ResumeButton()->IsVisible());
    const auto banner = page.View->Editor()->QueueStripBounds();
    const auto cancel = page.View->CancelQueuedButton()->Bounds();
    // The button is 120 wide, set in by 10 from the strip's right edge and by 3 at top and bottom.
    // Resume is placed from its left edge with a gap of 8, so moving one moves the other.
    EXPECT_EQ(cancel,
              Gfx::Rect::FromLTRB(banner.Right - 130, banner.Top + 3, banner.Right - 10, banner.Bottom - 3));
    EXPECT_EQ(page.View->ResumeButton()->Bounds().Right, cancel.Left - 8);

    page.View->ResumeButton()->Clicked.Raise();
    EXPECT_EQ(page.State(), "busy");
    // Resuming takes one of the two waiting cells to run. Cancelling then drops the last waiting
    // cell, and restarting the kernel brings the session back to idle.
    EXPECT_EQ(page.Queued(), "1");
    page.View->CancelQueuedButton()->Clicked.Raise();
    EXPECT_EQ(page.Queued(), "0");
    page.Choose("Restart kernel");
    EXPECT_EQ(page.State(), "idle");
}

TEST(NotebooksPageQueue, MenuRunsQueueOnlyCodeCellsAroundTheSelection) {
    struct Case {
        std::string Item;
        size_t Selected;
        size_t Queued;
    };
    // Cell 0 runs at once; the rest wait. Markdown never queues.
    const std::vector<Case> cases = {{"Run above", 0, 0},         {"Run above", 3, 2},
                                     {"Run below", 3, 1},         {"Run below", 0, 3},
                                     {"Run selected cell", 1, 0}, {"Run selected cell", 2, 1}};
    for (const auto& c : cases) {
        // A new page for each case, so no running or waiting cell carries over into the next
        // count.
        Page page;
        page.AddCells();
        page.View->Editor()->Select(page.View->Editor()->Cells()[c.Selected]);
        page.Choose(c.Item);
        const auto& queue = *page.View->Editor()->Queue();
        // The running cell is added because it has already left the waiting list. This total is
        // therefore one higher than the page's "Queued" fact whenever something runs.
        const size_t queued = queue.WaitingCells().size() + (queue.RunningCell() ? 1 : 0);
        EXPECT_EQ(queued, c.Queued) << c.Item << " " << c.Selected;
    }

    Page markdown;
    markdown.View->Editor()->Cells() = {std::make_shared<NotebookCell>(NotebookCellKind::Markdown, "# A")};
    // With no code cell to queue, running all must leave the session idle rather than busy with
    // nothing.
    markdown.View->RunAllButton()->Clicked.Raise();
    EXPECT_EQ(markdown.State(), "idle");
}

TEST(NotebooksPageInspector, FollowsTheSelectedCellAndTheConnectionBox) {
    Page page(900);
    page.Refresh();
    EXPECT_EQ(page.View->CellFacts()->Facts(), (std::vector<FactsGrid::Fact>{{"Cell", "\u2014"}}));
    EXPECT_EQ(page.View->NotebookFacts()->Facts(), (std::vector<FactsGrid::Fact>{{"Notebook", "\u2014"}}));
    // The added cell becomes the selected one, which is why the inspector changes without a call
    // to Select. The code cell added next takes the selection over in the same way.
    page.Choose("Add markdown cell");
    EXPECT_EQ(page.View->CellFacts()->Facts(), (std::vector<FactsGrid::Fact>{{"Language", "Markdown"}}));
    EXPECT_EQ(page.View->CellNote()->Text(),
              "A markdown cell does not run, so it has no connection, timeout or cache.");
    page.Choose("Add code cell");
    EXPECT_EQ(page.View->Editor()->Cells().size(), 2u);
    EXPECT_EQ(Fact(*page.View->CellFacts(), "Timeout"), "120 s");
    EXPECT_EQ(page.View->CellNote()->Text(), "");

    // At 900 wide the editor column is 333, too narrow for the box, which still feeds the session.
    EXPECT_FALSE(page.View->ConnectionBox()->IsVisible());
    EXPECT_EQ(Fact(*page.View->SessionFacts(), "Connection"), "\u2014");
    // Index 1 is "lake-blob" in Fill's order. The session fact follows the choice at once, without
    // another refresh and although the box is hidden.
    page.View->ConnectionBox()->SetSelectedIndex(1);
    EXPECT_EQ(Fact(*page.View->SessionFacts(), "Connection"), "lake-blob");

    std::vector<std::string> asked;
    auto subscription = page.View->NotBuiltRequested.Subscribe(
        [&](const std::string& title, const std::string& body) { asked.push_back(title + ": " + body); });
    // The menu text ends in an ellipsis, but the title passed on with the request does not.
    page.Choose("Save as snippet\u2026");
    EXPECT_EQ(asked, std::vector<std::string>{"Save as snippet: The save-to-folder picker is not drawn yet. "
                                              "Snippets can be inserted meanwhile."});
}

TEST(NotebooksPageOpen, OnlyANotebooksLineAsksToOpenIt) {
    Page page;
    page.Refresh();
    std::vector<std::string> asked;
    auto subscription =
        page.View->OpenRequested.Subscribe([&](const NotebookSummary& n) { asked.push_back(n.Id); });
    // Lines: finance, Accruals, Ledger drift, ops, Carrier scorecard.
    const std::vector<std::pair<size_t, const char*>> cases{
        {0, nullptr}, {1, "n3"}, {2, "n1"}, {3, nullptr}, {4, "n2"}};
    for (const auto& [index, id] : cases) {
        // Cleared for each line, so the comparison below sees only what this click asked for.
        asked.clear();
        const auto& line = page.View->TreeLines()[index];
        auto command = std::dynamic_pointer_cast<NotebookTreeLine>(line);
        EXPECT_EQ(command != nullptr, id != nullptr) << line->Text();
        EXPECT_EQ(line->Cursor(), id ? CursorType::Hand : CursorType::Arrow) << line->Text();
        line->OnClick();
        EXPECT_EQ(asked, id ? std::vector<std::string>{id} : std::vector<std::string>{}) << line->Text();
    }
}

TEST(NotebooksPageOpen, FillsTheEditorMakesTheNotebookCurrentAndResetsTheQueue) {
    Page page;
    page.Refresh();
    page.AddCells();
    page.View->RunAllButton()->Clicked.Raise();
    ASSERT_EQ(page.State(), "busy");

    // Opened while one cell runs and two wait, so the idle state and the zero count below show
    // that the old queue went away along with the old cells.
    page.View->OpenAsync(page.Store->Notebooks[0]).GetResult();
    EXPECT_EQ(CellTexts(*page.View->Editor()),
              (std::vector<std::string>{"md:# Ledger drift", "code:var rows = Read(\"ledger\");",
                                        "code:Show(rows);"}));
    EXPECT_EQ(page.State(), "idle");
    EXPECT_EQ(page.Queued(), "0");
    EXPECT_EQ(page.View->Editor()->SelectedCell(), nullptr);
    // The document's summary is the one made current: it names the connection the list did not.
    EXPECT_EQ(page.View->NotebookFacts()->Facts(), (std::vector<FactsGrid::Fact>{{"Folder", "finance"},
                                                                                 {"Owner", "agent"},
                                                                                 {"Connection", "lake-blob"},
                                                                                 {"Cells", "3"},
                                                                                 {"Last run", "Not run yet."},
                                                                                 {"Committed", "never"}}));
    EXPECT_EQ(Fact(*page.View->SessionFacts(), "Connection"), "lake-blob");
    // The document's connection is only a starting point: a later choice in the box replaces it
    // for the session.
    page.View->ConnectionBox()->SetSelectedIndex(0);
    EXPECT_EQ(Fact(*page.View->SessionFacts(), "Connection"), "warehouse-sql");

    // The opened cells queue and run like any others.
    page.View->RunAllButton()->Clicked.Raise();
    EXPECT_EQ(page.State(), "busy");
    // The opened notebook has two code cells, so one runs and one waits.
    EXPECT_EQ(page.Queued(), "1");
    EXPECT_FALSE(page.View->OpenFailureText()->IsVisible());
}

TEST(NotebooksPageOpen, AFailedReadSaysSoAboveTheEditorAndKeepsTheNotebookShownBefore) {
    struct Case {
        const char* Name;
        bool Fail;
        std::string Id;
        const char* Sentence;
        // Narrow enough that the sentence wraps, or not.
        float Width;
    };
    // The two cases reach the page differently: the first read faults, the second completes
    // without a document because Fill gives "n2" none. The sentences differ, but what stays on
    // screen must not.
    const std::vector<Case> cases{
        {"relay down", true, "n1",
         "\u201cLedger drift\u201d could not be read, so the notebook shown before stays open.", 1280},
        {"gone", false, "n2",
         "\u201cCarrier scorecard\u201d is no longer in the install, so the notebook shown before stays "
         "open.",
         1000}};
    for (const auto& c : cases) {
        Page page(c.Width);
        page.Refresh();
        // Opens n3 first, so there is an earlier notebook to keep when the next open gets no
        // document.
        page.View->OpenAsync(page.Store->Notebooks[2]).GetResult();
        // Laid out now so that the top remembered next is the editor's settled place without a
        // sentence above it. Both later position checks compare against it.
        page.View->Layout();
        const auto editorTop = page.View->Editor()->Bounds().Top;
        page.Store->FailDocuments = c.Fail;
        // The result is dereferenced directly, so each case's Id has to be one that Fill lists.
        const auto notebook = *std::find_if(page.Store->Notebooks.begin(), page.Store->Notebooks.end(),
                                            [&](const NotebookSummary& n) { return n.Id == c.Id; });
        // Unlike a refresh, an open does not pass the read's error on to its caller; the page
        // shows the sentence instead.
        EXPECT_NO_THROW(page.View->OpenAsync(notebook).GetResult()) << c.Name;
        EXPECT_EQ(page.View->OpenFailureText()->Text(), c.Sentence) << c.Name;
        EXPECT_TRUE(page.View->OpenFailureText()->IsVisible()) << c.Name;
        // The same kind of sentence fits on one line at 1280 and wraps at 1000, so the check that
        // the editor sits below it covers both heights.
        EXPECT_EQ(page.View->OpenFailureText()->Lines().size() > 1, c.Width < 1280) << c.Name;
        // The sentence takes the editor's top; the editor moves down below all its lines.
        EXPECT_EQ(page.View->OpenFailureText()->Bounds().Top, editorTop) << c.Name;
        EXPECT_GT(page.View->Editor()->Bounds().Top, page.View->OpenFailureText()->Bounds().Bottom) << c.Name;
        EXPECT_EQ(page.View->CurrentNotebook()->Id, "n3") << c.Name;
        EXPECT_EQ(CellTexts(*page.View->Editor()), std::vector<std::string>{"code:Accrue();"}) << c.Name;

        page.Store->FailDocuments = false;
        // A successful open takes the sentence away and gives the editor its old top back.
        page.View->OpenAsync(page.Store->Notebooks[0]).GetResult();
        EXPECT_FALSE(page.View->OpenFailureText()->IsVisible()) << c.Name;
        EXPECT_EQ(page.View->Editor()->Bounds().Top, editorTop) << c.Name;
        EXPECT_EQ(page.View->CurrentNotebook()->Id, "n1") << c.Name;
    }
}

TEST(NotebooksPageOpen, OnlyTheNewestOfOverlappingOpensApplies) {
    // The overtaken read is tried both ways, since a late success could replace the cells and a
    // late failure could put up its sentence.
    for (const bool earlierFails : {false, true}) {
        Page page;
        page.Refresh();
        // Indexing creates the pending entries, and this has to happen before the opens: a read
        // started earlier would be answered from Documents at once and the two would never
        // overlap.
        page.Store->Held["n1"];
        page.Store->Held["n3"];
        auto first = page.View->OpenAsync(page.Store->Notebooks[0]);
        auto second = page.View->OpenAsync(page.Store->Notebooks[2]);
        // The newer open is answered first. The older answer arrives after n3 is already shown,
        // which is the order in which it could overwrite it.
        page.Store->Held["n3"].TrySetResult(std::optional(page.Store->Documents["n3"]));
        second.GetResult();
        if (earlierFails)
            page.Store->Held["n1"].TrySetException(
                std::make_exception_ptr(vt::InvalidOperationException("relay down")));
        else
            page.Store->Held["n1"].TrySetResult(std::optional(page.Store->Documents["n1"]));
        // Completes normally even when its read failed: an overtaken open neither throws nor
        // reports.
        first.GetResult();
        EXPECT_EQ(page.View->CurrentNotebook()->Id, "n3") << earlierFails;
        EXPECT_EQ(CellTexts(*page.View->Editor()), std::vector<std::string>{"code:Accrue();"})
            << earlierFails;
        EXPECT_EQ(page.View->OpenFailureText()->Text(), "") << earlierFails;
    }
}

struct Module : ComposedModule {
    std::shared_ptr<FakeNotebooks> Store = std::make_shared<FakeNotebooks>();

    // The service has to be in ModuleServices before Compose runs, because composing builds the
    // module from those services. The store is filled before that too, so the first read finds
    // notebooks.
    Module() {
        Fill(*Store);
        ModuleServices->Notebooks = std::make_shared<NotebookService>(Store);
        Compose("Notebooks");
    }
    NotebooksPage& View() { return *App().NotebooksView(); }
};

TEST(NotebooksController, ShowsThePageRefreshedAndAnswersItsRequests) {
    Module module;
    EXPECT_EQ(module.App().Shell()->CurrentPage().get(), &module.View());
    // The test never refreshes the page itself, so the five lines come from the refresh made when
    // the page was shown.
    EXPECT_EQ(module.View().TreeLines().size(), 5u);

    module.Store->Notebooks.pop_back();
    // Raised directly instead of typing, to test only the controller's answer. Settle lets the
    // refresh it starts finish before the tree is counted.
    module.View().Search()->SearchRequested.Raise("");
    module.Settle();
    EXPECT_EQ(module.View().TreeLines().size(), 4u);

    module.View().NotBuiltRequested.Raise("Save as snippet", "Not yet.");
    // Must stop the test when there is no dialog, since calling back() on an empty list is
    // undefined.
    ASSERT_FALSE(module.Scene->Dialogs().empty());
    auto dialog = std::dynamic_pointer_cast<NotBuiltDialog>(module.Scene->Dialogs().back().Element);
    ASSERT_TRUE(dialog);
    EXPECT_EQ(dialog->Title(), "Save as snippet");
}

TEST(NotebooksController, OpensTheNotebookWhoseLineIsClicked) {
    Module module;
    module.View().TreeLines()[2]->OnClick();
    module.Settle();
    EXPECT_EQ(module.View().CurrentNotebook()->Id, "n1");
    EXPECT_EQ(module.View().Editor()->Cells().size(), 3u);
}

TEST(DataFactoryGoldenTests, TheNotebooksPageInBothThemes) {
    for (bool dark : {true, false}) {
        const std::string theme = dark ? "dark" : "light";
        Module module;
        module.Scene->SetTheme(dark ? ThemeData::Dark() : ThemeData::Light());
        // A reference to the editor's own list, so the assignment below changes what is drawn, and
        // cells[1] further down is the first code cell.
        auto& cells = module.View().Editor()->Cells();
        cells = {
            std::make_shared<NotebookCell>(NotebookCellKind::Markdown, "# Ledger drift"),
            std::make_shared<NotebookCell>(NotebookCellKind::Code, "var rows = Read(\"sales-ledger\");"),
            std::make_shared<NotebookCell>(NotebookCellKind::Code, "rows.Where(r => r.Gross < 0).Count()"),
            std::make_shared<NotebookCell>(NotebookCellKind::Code, "Show(rows.Take(5));")};
        module.View().RunAllButton()->Clicked.Raise();
        // Stopping right after running all three code cells leaves the queue held with two
        // waiting, so the picture includes the strip with both its Resume and Cancel buttons.
        module.View().StopButton()->Clicked.Raise();
        module.View().Editor()->Select(cells[1]);
        auto surface = Gfx::Surface::MakeRaster(1280, 820, 1);
        // All four passes draw onto the same surface and only the final state is compared.
        // Changing their number or the 0.5 step can change the picture wherever something moves
        // over time.
        for (int i = 0; i < 4; ++i)
            module.Scene->Render(surface->GetCanvas(), 0.5f);
        // Each theme has its own golden image, notebooks-dark and notebooks-light, so a change to
        // the page's look needs both renewed.
        EXPECT_TRUE(Gfx::Testing::MatchesGolden(*surface, "datafactory/notebooks-" + theme)) << theme;
    }
}

} // namespace
