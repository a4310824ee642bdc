/*
 * Builds the page's controls once in the constructor, then brings them up to date through Rebind,
 * which reads the editor, its queue and the connection box, rewrites the inspector's facts and
 * ends in Layout. Run, stop, resume and cancel act on the editor's queue directly, while searching
 * and opening are raised as events for the controller to answer with RefreshAsync or OpenAsync.
 * Both coroutines read from the service first and switch through the dispatcher before they change
 * a control. ShowTree and ShowSnippets rebuild the lines on the left; ShowDocument replaces the
 * editor's cells and the current notebook.
 */
#include "DataFactory/Presentation/Notebooks/NotebooksPage.h"

#include "DataFactory/Presentation/Notebooks/InspectorBody.h"
#include "DataFactory/Presentation/Notebooks/NotebookTreeLine.h"
#include "DataFactory/Presentation/ScreenParts.h"

#include "Toolkit/Core/FrameSwitchAwaitable.h"
#include "Toolkit/Core/TextOf.h"
#include "Toolkit/Core/UiScene.h"

#include "vt/exception.h"
#include "vt/format.h"
#include "vt/text.h"

#include <algorithm>
#include <limits>

namespace Vantrel::DataFactory::Presentation::Notebooks {

using namespace Application;
using Presentation::ToolButton;

namespace {

constexpr const char* Dash = "\u2014";
constexpr const char* Blanks = "   ";
constexpr float LineHeight = 26;
constexpr float LineTextSize = 12.5f;
// Between the sentence that says why a notebook did not open and the editor below it.
constexpr float FailureGap = 8;

// One label width for the three inspector grids, so that their values start in the same column on
// each tab.
std::shared_ptr<FactsGrid> Facts() {
    auto facts = std::make_shared<FactsGrid>();
    facts->SetLabelWidth(96);
    return facts;
}

// The order of the list is the order on screen, because InspectorBody stacks its children from the
// top; a grid therefore comes before its note.
std::shared_ptr<InspectorBody> Body(std::initializer_list<std::shared_ptr<UiElement>> children) {
    auto body = std::make_shared<InspectorBody>();
    for (const auto& child : children)
        body->Children().Add(child);
    return body;
}

// Stacks the lines 26 apart from the top; a line that would end below the limit is not shown.
void Stack(const std::vector<std::shared_ptr<TextBlock>>& lines, float left, float top, float width,
           float limit) {
    // The position advances for hidden lines too, so once one line passes the limit the later ones
    // do as well. A hidden line gets an empty rectangle but stays a child of the page.
    float y = top;
    for (const auto& line : lines) {
        line->Place(y + LineHeight > limit ? Gfx::Rect{} : Gfx::Rect::FromXYWH(left, y, width, LineHeight));
        y += LineHeight;
    }
}

} // namespace

NotebooksPage::NotebooksPage(std::shared_ptr<NotebookService> service,
                             std::shared_ptr<FrameDispatcher> dispatcher)
    : ServiceWidthPage(std::move(service), std::move(dispatcher)) {
    m_search = std::make_shared<SearchBox>();
    m_search->SetPlaceholder("Search notebooks\u2026");
    m_emptyTree = TextOf("", LineTextSize);
    m_snippetsHeading = TextOf("SNIPPETS", 11, true);
    m_editor = std::make_shared<Notebook>(std::make_shared<NotebookQueue>());
    m_runAll = ToolButton("Run all", ButtonVariant::Secondary, IconGlyph::Play);
    m_stop = ToolButton("Stop", ButtonVariant::Subtle, IconGlyph::Pause);
    m_overflow = ToolButton("", ButtonVariant::Subtle, IconGlyph::More);
    m_connection = std::make_shared<ComboBox>();
    m_connection->SetPlaceholder("Connection");
    m_resume = ToolButton("Resume", ButtonVariant::Secondary);
    m_cancelQueued = ToolButton("Cancel queued", ButtonVariant::Subtle);

    m_sessionFacts = Facts();
    m_cellFacts = Facts();
    m_cellNote = TextOf("", LineTextSize);
    m_notebookFacts = Facts();
    m_notebookNote =
        TextOf("A notebook run never writes to a sink and never appears in Monitoring.", LineTextSize);
    m_inspector = std::make_shared<TabControl>();
    m_inspector->Tabs() = {std::make_shared<TabItem>("Session", Body({m_sessionFacts})),
                           std::make_shared<TabItem>("Cell", Body({m_cellFacts, m_cellNote})),
                           std::make_shared<TabItem>("Notebook", Body({m_notebookFacts, m_notebookNote}))};
    m_inspector->SetSelectedIndex(0);
    m_openFailure = TextOf("", LineTextSize);

    const auto queue = m_editor->Queue();
    Keep(m_runAll->Clicked.Subscribe([this] { Queue(m_editor->Cells()); }));
    Keep(m_stop->Clicked.Subscribe([this] {
        m_editor->Queue()->Stop();
        Rebind();
    }));
    Keep(m_resume->Clicked.Subscribe([this] {
        m_editor->Queue()->Resume();
        Rebind();
    }));
    Keep(m_cancelQueued->Clicked.Subscribe([this] {
        m_editor->Queue()->Cancel();
        Rebind();
    }));
    Keep(m_overflow->Clicked.Subscribe([this] { OpenMenu(); }));
    // Typing only marks a refresh as due and raises nothing here; an explicit search also raises
    // the event that the controller acts on.
    Keep(m_search->TextChanged.Subscribe([this](const std::string&) { m_refreshDue = true; }));
    Keep(m_search->SearchRequested.Subscribe([this](const std::string&) {
        m_refreshDue = true;
        SearchRequested.Raise();
    }));
    Keep(m_editor->SelectionChanged.Subscribe([this](const std::shared_ptr<NotebookCell>&) { Rebind(); }));
    // The queue can change without one of the page's buttons being clicked, so the toolbar follows
    // its event as well. Rebind only reads the queue and issues no command to it.
    Keep(queue->Changed.Subscribe([this] { Rebind(); }));
    Keep(m_editor->RunCellRequested.Subscribe(
        [this](const std::shared_ptr<NotebookCell>& cell) { Queue({cell}); }));
    Keep(m_connection->SelectionChanged.Subscribe([this](int32_t) { Rebind(); }));

    // The element type is spelled out because the controls are shared pointers to different
    // classes and a braced list deduces a single type. The resume and cancel buttons are siblings
    // of the editor, although Layout puts them inside its queue strip.
    for (const std::shared_ptr<UiElement>& child : std::initializer_list<std::shared_ptr<UiElement>>{
             m_search, m_emptyTree, m_snippetsHeading, m_editor, m_runAll, m_stop, m_overflow, m_connection,
             m_resume, m_cancelQueued, m_inspector, m_openFailure})
        Children().Add(child);
    // Must stay last: Rebind and the Layout it ends in dereference the controls made above without
    // checking for null.
    Rebind();
}

// Takes the cells by value, so "Run all" hands over a snapshot of the editor's list rather than
// the list itself.
void NotebooksPage::Queue(std::vector<std::shared_ptr<NotebookCell>> cells) {
    m_editor->Queue()->Enqueue(cells);
    Rebind();
}

// Does not refresh the page; both menu commands that call it follow up with Rebind.
void NotebooksPage::ClearOutputs() {
    for (const auto& cell : m_editor->Cells())
        cell->ClearOutput();
}

// The cell goes to the end of the notebook, wherever the selection is. It is added before it is
// selected, so that a Rebind set off by the selection already finds it among the cells.
void NotebooksPage::AddCell(NotebookCellKind kind) {
    auto cell = std::make_shared<NotebookCell>(kind, "");
    m_editor->Cells().push_back(cell);
    m_editor->Select(cell);
    Rebind();
}

// Compares pointers, not contents, so two cells with the same source are still told apart. With
// the third of five cells selected the result is 2.
std::optional<size_t> NotebooksPage::SelectedIndex() const {
    const auto& selected = m_editor->SelectedCell();
    if (!selected) return std::nullopt;
    const auto& cells = m_editor->Cells();
    const auto found = std::find(cells.begin(), cells.end(), selected);
    if (found == cells.end()) return std::nullopt;
    return static_cast<size_t>(found - cells.begin());
}

std::vector<std::shared_ptr<MenuItem>> NotebooksPage::MenuItems() {
    auto item = [](std::string text, std::function<void()> action) {
        auto entry = std::make_shared<MenuItem>(std::move(text));
        // The items live in the menu, which closes long before the page goes.
        entry->Clicked.Add(std::move(action));
        return entry;
    };
    return {item("Run selected cell",
                 [this] {
                     if (const auto& cell = m_editor->SelectedCell())
                         Queue({cell});
                     else
                         Rebind();
                 }),
            item("Run above",
                 [this] {
                     // Stops short of the selected cell: index 2 of five queues cells 0 and 1. The
                     // condition tests whether there is an index, not whether it is nonzero, so
                     // index 0 gets through and queues an empty list.
                     if (const auto index = SelectedIndex())
                         Queue({m_editor->Cells().begin(), m_editor->Cells().begin() + *index});
                 }),
            item("Run below",
                 [this] {
                     // Starts at the selected cell itself: index 2 of five queues cells 2, 3 and
                     // 4. The braces hold two iterators, which do not convert to cell pointers, so
                     // they build the vector from the range.
                     if (const auto index = SelectedIndex())
                         Queue({m_editor->Cells().begin() + *index, m_editor->Cells().end()});
                 }),
            item("Restart kernel",
                 [this] {
                     // The reset comes first because it ends a started cell; the outputs are then
                     // cleared when that cell no longer runs. "Clear all outputs" below leaves the
                     // queue alone.
                     m_editor->Queue()->Reset();
                     ClearOutputs();
                     Rebind();
                 }),
            item("Clear all outputs",
                 [this] {
                     ClearOutputs();
                     Rebind();
                 }),
            item("Add code cell", [this] { AddCell(NotebookCellKind::Code); }),
            item("Add markdown cell", [this] { AddCell(NotebookCellKind::Markdown); }),
            MenuItem::MakeSeparator(),
            item("Save as snippet\u2026", [this] {
                NotBuiltRequested.Raise("Save as snippet",
                                        "The save-to-folder picker is not drawn yet. Snippets "
                                        "can be inserted meanwhile.");
            })};
}

void NotebooksPage::OpenMenu() {
    // A page that is in no scene has nowhere to show a menu, so the click does nothing. Otherwise
    // the items are built afresh and open under the button's lower left corner.
    auto scene = Scene();
    if (!scene) return;
    const auto anchor = m_overflow->Bounds();
    scene->OpenContextMenu(vt::ReadOnlyList<std::shared_ptr<MenuItem>>(MenuItems()),
                           {anchor.Left, anchor.Bottom});
}

vt::Task<> NotebooksPage::RefreshAsync(vt::CancellationToken cancellation) {
    // Cleared before the first await, so that typing while the reads are under way sets it again
    // and is not lost.
    m_refreshDue = false;
    auto service = m_service;
    auto tree = co_await service->TreeAsync(m_search->Text(), cancellation);
    // The second, unfiltered read exists only so that ShowTree can tell an empty library from a
    // search without matches.
    const auto all = co_await service->TreeAsync(std::nullopt, cancellation);
    // The code may resume on another thread after a read, so each read is followed by this switch
    // before members or children are changed.
    co_await FrameSwitchAwaitable(m_dispatcher);
    m_tree = std::move(tree);
    ShowTree(all);

    // The vector holds the pointers needed to take the lines out of the page, so it is cleared
    // only afterwards. The old snippets are gone from here until the new groups arrive, and stay
    // gone if that read fails.
    for (const auto& [line, snippet] : m_snippetLines)
        Children().Remove(line.get());
    m_snippetLines.clear();
    // Places the new tree lines now, without waiting for the snippets and connections.
    Layout();
    const auto groups = co_await service->SnippetGroupsAsync(cancellation);
    co_await FrameSwitchAwaitable(m_dispatcher);
    ShowSnippets(groups);

    const auto connections = co_await service->Store()->ConnectionsAsync(cancellation);
    co_await FrameSwitchAwaitable(m_dispatcher);
    // Filled only while the box is empty, so a later refresh leaves the list, and with it the
    // user's choice, untouched.
    if (m_connection->Items().empty()) m_connection->Items().assign(connections.begin(), connections.end());
    Rebind();
}

vt::Task<> NotebooksPage::OpenAsync(NotebookSummary notebook, vt::CancellationToken cancellation) {
    // Each open takes a number and compares it after the read. If A takes 1 and B takes 2, A's
    // answer finds 2 in m_opens and is dropped, whether it brought a document or a failure.
    const auto open = ++m_opens;
    auto service = m_service;
    std::optional<NotebookDocument> document;
    bool failed = false;
    try {
        document = co_await service->Store()->DocumentAsync(notebook.Id, cancellation);
    } catch (const vt::OperationCanceledException&) {
        // Caught ahead of the general handler, so that a cancelled open ends the task as cancelled
        // instead of being reported as a notebook that could not be read.
        throw;
    } catch (const std::exception&) {
        // Only a flag is set here because a coroutine cannot await inside a catch block, and the
        // switch through the dispatcher has to come before the message is shown.
        failed = true;
    }
    co_await FrameSwitchAwaitable(m_dispatcher);
    // A later click wins: a slow answer to an earlier one must not replace what the user asked for last.
    if (open != m_opens) co_return;
    if (document) {
        ShowDocument(*document);
        co_return;
    }
    const auto named = "\u201c" + notebook.Title + "\u201d";
    // A missing document without an exception means the store no longer has the notebook, hence
    // the two sentences. m_current and the cells are not touched; the Rebind below lets Layout
    // make room for the text.
    m_openFailure->SetText(failed ? named + " could not be read, so the notebook shown before stays open."
                                  : named + " is no longer in the install, so the notebook shown before "
                                            "stays open.");
    Rebind();
}

void NotebooksPage::ShowDocument(const NotebookDocument& document) {
    m_openFailure->SetText("");
    // The queue, the editing cell and the selection are let go before the cell list is cleared, so
    // that none of them is left pointing at a cell of the old notebook.
    m_editor->Queue()->Reset();
    m_editor->SetEditingCell(nullptr);
    // Back to the top while the old cells still set how far it can scroll: the new notebook starts at
    // its first cell.
    m_editor->OnScroll(std::numeric_limits<float>::max(), 0);
    m_editor->Select(nullptr);
    auto& cells = m_editor->Cells();
    cells.clear();
    for (const auto& seed : document.Cells)
        cells.push_back(std::make_shared<NotebookCell>(
            seed.IsMarkdown ? NotebookCellKind::Markdown : NotebookCellKind::Code, seed.Source));
    // Set only once the new cells are in place. A Rebind set off by the steps above therefore
    // still sees the old notebook's summary.
    m_current = document.Summary;
    // The run labels belong to the notebook they were recorded for.
    m_runLabels.clear();
    Rebind();
}

// Expects m_tree to hold the filtered tree already and uses the unfiltered one only to choose the
// empty text. The new lines have no place until the caller runs Layout.
void NotebooksPage::ShowTree(const vt::ReadOnlyList<NotebookTreeNode>& all) {
    for (const auto& line : m_treeLines)
        Children().Remove(line.get());
    m_treeLines.clear();
    for (const auto& node : m_tree) {
        m_treeLines.push_back(TextOf(node.Folder, LineTextSize, true));
        // The click handler copies the summary, so a line keeps its own when RefreshAsync replaces
        // m_tree before the old lines are removed.
        for (const auto& notebook : node.Notebooks) {
            auto line = std::make_shared<NotebookTreeLine>(
                Blanks + notebook.Title +
                (notebook.Owner == NotebookOwner::Agent ? std::string(Blanks) + "agent" : ""));
            line->SetFontSize(LineTextSize);
            // The line lives only in this page, which outlives it.
            line->Clicked.Add([this, notebook] { OpenRequested.Raise(notebook); });
            m_treeLines.push_back(std::move(line));
        }
    }
    for (const auto& line : m_treeLines)
        Children().Add(line);
    m_emptyTree->SetText(!m_tree.empty() ? ""
                         : all.empty()   ? "No notebooks yet"
                                         : "No notebook matches this search.");
}

// Appends without clearing, so the caller must have emptied m_snippetLines and removed its lines
// from the page first.
void NotebooksPage::ShowSnippets(const vt::ReadOnlyList<NotebookSnippetGroup>& groups) {
    for (const auto& group : groups) {
        // A heading is paired with a snippet that carries only its group, which lets headings and
        // snippets share one list in display order. The group keeps its own spelling; only the
        // shown text is in capitals.
        m_snippetLines.emplace_back(TextOf(vt::text::ToUpperInvariant(group.Group), 11, true),
                                    NotebookSnippet{.Group = group.Group});
        for (const auto& snippet : group.Snippets)
            m_snippetLines.emplace_back(TextOf(Blanks + snippet.Label, LineTextSize), snippet);
    }
    for (const auto& [line, snippet] : m_snippetLines)
        Children().Add(line);
}

void NotebooksPage::Rebind() {
    const auto& queue = *m_editor->Queue();
    const bool running = queue.RunningCell() != nullptr;
    m_stop->SetIsEnabled(running);

    // The connection box wins over the current notebook's own connection, and a dash stands for
    // neither. The choice shows on the Session tab only; the Notebook tab goes on showing the
    // notebook's own.
    std::string connection = Dash;
    if (auto chosen = m_connection->SelectedItem())
        connection = *chosen;
    else if (m_current && m_current->Connection)
        connection = *m_current->Connection;
    // Running is tested before held, so a held queue whose cell is still running reads "busy" and
    // turns to "held" only when nothing runs.
    m_sessionFacts->Show({{"Kernel", "C# script \u00b7 .NET 10"},
                          {"State", running          ? "busy"
                                    : queue.IsHeld() ? "held"
                                                     : "idle"},
                          {"Queued", std::to_string(queue.WaitingCells().size())},
                          {"Connection", connection}});

    const auto& cell = m_editor->SelectedCell();
    const bool markdown = cell && cell->Kind() == NotebookCellKind::Markdown;
    // The facts of a code cell are fixed texts; neither the cell nor the connection box changes
    // them.
    if (!cell)
        m_cellFacts->Show({{"Cell", Dash}});
    else if (markdown)
        m_cellFacts->Show({{"Language", "Markdown"}});
    else
        m_cellFacts->Show(
            {{"Language", "C# script"}, {"Connection", "Inherit"}, {"Timeout", "120 s"}, {"Cache", "off"}});
    m_cellNote->SetText(markdown ? "A markdown cell does not run, so it has no connection, timeout or cache."
                                 : "");

    if (!m_current) {
        m_notebookFacts->Show({{"Notebook", Dash}});
    } else {
        const auto& n = *m_current;
        // The cell count comes from the editor, so a notebook opened with five cells shows 6 after
        // one is added.
        m_notebookFacts->Show(
            {{"Folder", n.Folder},
             {"Owner", n.Owner == NotebookOwner::Agent ? "agent" : "you"},
             {"Connection", n.Connection.value_or(Dash)},
             {"Cells", std::to_string(m_editor->Cells().size())},
             {"Last run", m_runLabels.empty() ? n.LastRunLabel() : m_runLabels.back()},
             {"Committed", n.Committed ? vt::ToString(*n.Committed, "dd MMM HH:mm") : std::string("never")}});
    }
    // Needed on each Rebind because the buttons in the queue strip and the failure text are shown
    // or hidden by Layout.
    Layout();
}

void NotebooksPage::Layout() {
    const auto b = Bounds();
    const float c = TreeWidth;
    const float h = TreeHeight;
    const float u = InspectorWidth;
    const float column = std::max(0.0f, c - 20);
    m_search->Place(Gfx::Rect::FromXYWH(b.Left + 10, b.Top + 10, column, 28));
    // Between 46 and 300 there is room for nine lines: the ninth ends at 46 + 9 * 26 = 280, and a
    // tenth would end at 306.
    Stack(m_treeLines, b.Left + 10, b.Top + 46, column, b.Top + h);
    m_emptyTree->SetIsVisible(m_treeLines.empty());
    m_emptyTree->Place(Gfx::Rect::FromXYWH(b.Left + 10, b.Top + 46, column, 20));
    m_snippetsHeading->Place(Gfx::Rect::FromXYWH(b.Left + 10, b.Top + h + 8, column, 16));
    std::vector<std::shared_ptr<TextBlock>> snippets;
    for (const auto& [line, snippet] : m_snippetLines)
        snippets.push_back(line);
    Stack(snippets, b.Left + 10, b.Top + h + 28, column, b.Bottom - 10);

    m_inspector->Place(Gfx::Rect::FromLTRB(b.Right - u, b.Top, b.Right, b.Bottom));
    const float x0 = b.Left + c + 7;
    // On a page 1300 wide the editor starts at 255 and gets 1300 - 312 - 7 - 255 = 726, enough for
    // the connection box. At 1200 it gets 626 and the box is hidden. A page too narrow for the
    // side columns gives 0, not a negative width.
    const float e = std::max(0.0f, b.Right - u - 7 - x0);
    m_editorWidth = e;
    const float y = b.Top + 10;
    m_runAll->Place(Gfx::Rect::FromXYWH(x0 + 10, y, 92, 28));
    m_stop->Place(Gfx::Rect::FromXYWH(x0 + 110, y, 80, 28));
    m_overflow->Place(Gfx::Rect::FromXYWH(x0 + 198, y, 36, 28));
    const bool roomForConnection = e >= ConnectionShownFrom;
    m_connection->SetIsVisible(roomForConnection);
    m_connection->Place(roomForConnection ? Gfx::Rect::FromXYWH(x0 + 242, y, 180, 28) : Gfx::Rect{});
    const bool failure = !m_openFailure->Text().empty();
    m_openFailure->SetIsVisible(failure);
    m_openFailure->Place(failure ? Gfx::Rect::FromXYWH(x0 + 10, b.Top + 46, std::max(0.0f, e - 20), 20)
                                 : Gfx::Rect{});
    // A narrow editor wraps the sentence; the editor starts below however many lines it takes.
    if (failure) m_openFailure->Layout();
    // Read after the text has laid itself out, since that can change its height. If it stays 20
    // high, the editor starts 46 + 20 + 8 = 74 below the top instead of 46.
    const float editorTop = failure ? m_openFailure->Bounds().Bottom + FailureGap : b.Top + 46;
    m_editor->Place(Gfx::Rect::FromLTRB(x0, editorTop, x0 + e, std::max(editorTop, b.Bottom)));
    // The strip's bounds are asked for below, so the editor has to be laid out in its new
    // rectangle first.
    m_editor->Layout();

    const auto& queue = *m_editor->Queue();
    const bool banner = m_editor->ShowsQueueStrip();
    m_cancelQueued->SetIsVisible(banner);
    m_resume->SetIsVisible(banner && queue.IsHeld());
    if (banner) {
        // Cancel is 120 wide and ends 10 from the strip's right edge; Resume is 90 wide with a gap
        // of 8 before it. For a strip ending at 1000, Cancel spans 870 to 990 and Resume 772 to
        // 862.
        const auto strip = m_editor->QueueStripBounds();
        const auto cancel =
            Gfx::Rect::FromLTRB(strip.Right - 130, strip.Top + 3, strip.Right - 10, strip.Bottom - 3);
        m_cancelQueued->Place(cancel);
        m_resume->Place(queue.IsHeld() ? Gfx::Rect::FromLTRB(cancel.Left - 8 - 90, cancel.Top,
                                                             cancel.Left - 8, cancel.Bottom)
                                       : Gfx::Rect{});
    } else {
        // Emptied as well as hidden, so that no old rectangle is left lying over the editor.
        m_cancelQueued->Place(Gfx::Rect{});
        m_resume->Place(Gfx::Rect{});
    }
    Panel::Layout();
}

} // namespace Vantrel::DataFactory::Presentation::Notebooks
