#pragma once

// The "Notebooks" destination: the notebooks' folder tree with its search and the snippet library on
// the left, a notebook editor with its run toolbar in the middle and an inspector of the session, the
// selected cell and the notebook on the right. The page stages and queues cells but runs none: the
// editor's queue has no runner, so a started cell runs until it is stopped, cancelled or reset. A
// notebook's line in the tree opens it: its cells fill the editor and it becomes the current notebook.
// The cells are never saved back; a refresh reloads the tree, the snippets and the connections, step
// by step, and leaves the editor as it is.

#include "DataFactory/Application/NotebookService.h"
#include "Markup/Entity/ShellWidthPage.h"
#include "Toolkit/Controls/Button.h"
#include "Toolkit/Controls/ComboBox.h"
#include "Toolkit/Controls/MenuItem.h"
#include "Toolkit/Controls/SearchBox.h"
#include "Toolkit/Controls/TabControl.h"
#include "Toolkit/Core/FrameDispatcher.h"
#include "Toolkit/Core/Panel.h"
#include "Toolkit/Core/TextBlock.h"
#include "Toolkit/Views/FactsGrid.h"
#include "Toolkit/Views/Notebook.h"

#include "vt/cancellation.h"
#include "vt/event.h"
#include "vt/task.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace Vantrel::DataFactory::Presentation::Notebooks {

class NotebooksPage final : public Markup::ServiceWidthPage<Application::NotebookService, Panel> {
public:
    static constexpr float TreeWidth = 248;
    static constexpr float TreeHeight = 300;
    static constexpr float InspectorWidth = 312;
    // Below this editor width the toolbar has no room for the connection box.
    static constexpr float ConnectionShownFrom = 660;

    explicit NotebooksPage(std::shared_ptr<Application::NotebookService> service,
                           std::shared_ptr<FrameDispatcher> dispatcher = nullptr);

    // Title and message of a command that is not built yet.
    vt::Event<std::string, std::string> NotBuiltRequested;
    // The search box asked to search; the controller refreshes the page.
    vt::Event<> SearchRequested;
    // A notebook's line was clicked; the controller opens it with OpenAsync.
    vt::Event<Application::NotebookSummary> OpenRequested;

    // Reloads the tree, then the snippets, then the connections; a failed read leaves what the steps
    // before it applied.
    vt::Task<> RefreshAsync(vt::CancellationToken cancellation = {});

    // Reads the notebook's document and, unless a later open started meanwhile, makes it current, fills
    // the editor with its cells and resets the run queue. A failed read says so above the editor and
    // keeps the notebook shown before; it does not fail the task.
    vt::Task<> OpenAsync(Application::NotebookSummary notebook, vt::CancellationToken cancellation = {});

    // The overflow menu's items, in order.
    std::vector<std::shared_ptr<MenuItem>> MenuItems();
    // Updates the toolbar and the inspector from the editor and its queue, and lays the page out.
    void Rebind();

    const std::shared_ptr<SearchBox>& Search() const { return m_search; }
    const std::shared_ptr<TextBlock>& EmptyTreeText() const { return m_emptyTree; }
    const std::shared_ptr<Notebook>& Editor() const { return m_editor; }
    const std::shared_ptr<Button>& RunAllButton() const { return m_runAll; }
    const std::shared_ptr<Button>& StopButton() const { return m_stop; }
    const std::shared_ptr<Button>& OverflowButton() const { return m_overflow; }
    const std::shared_ptr<ComboBox>& ConnectionBox() const { return m_connection; }
    const std::shared_ptr<Button>& ResumeButton() const { return m_resume; }
    const std::shared_ptr<Button>& CancelQueuedButton() const { return m_cancelQueued; }
    const std::shared_ptr<TabControl>& Inspector() const { return m_inspector; }
    const std::shared_ptr<FactsGrid>& SessionFacts() const { return m_sessionFacts; }
    const std::shared_ptr<FactsGrid>& CellFacts() const { return m_cellFacts; }
    const std::shared_ptr<TextBlock>& CellNote() const { return m_cellNote; }
    const std::shared_ptr<FactsGrid>& NotebookFacts() const { return m_notebookFacts; }
    // Why the last open failed; empty and hidden when it did not.
    const std::shared_ptr<TextBlock>& OpenFailureText() const { return m_openFailure; }
    const std::optional<Application::NotebookSummary>& CurrentNotebook() const { return m_current; }
    const vt::ReadOnlyList<Application::NotebookTreeNode>& Tree() const { return m_tree; }
    const std::vector<std::shared_ptr<TextBlock>>& TreeLines() const { return m_treeLines; }
    const std::vector<std::pair<std::shared_ptr<TextBlock>, Application::NotebookSnippet>>&
    SnippetLines() const {
        return m_snippetLines;
    }
    // Set by typing or asking to search, cleared when a refresh starts.
    bool IsRefreshDue() const { return m_refreshDue; }

    void Layout() override;

private:
    void Queue(std::vector<std::shared_ptr<NotebookCell>> cells);
    void ClearOutputs();
    void AddCell(NotebookCellKind kind);
    void OpenMenu();
    // The selected cell's place in the editor; none without a selection or when it is not there.
    std::optional<size_t> SelectedIndex() const;
    void ShowTree(const vt::ReadOnlyList<Application::NotebookTreeNode>& all);
    void ShowDocument(const Application::NotebookDocument& document);
    void ShowSnippets(const vt::ReadOnlyList<Application::NotebookSnippetGroup>& groups);

    std::shared_ptr<SearchBox> m_search;
    std::shared_ptr<TextBlock> m_emptyTree;
    std::shared_ptr<TextBlock> m_snippetsHeading;
    std::shared_ptr<Notebook> m_editor;
    std::shared_ptr<Button> m_runAll;
    std::shared_ptr<Button> m_stop;
    std::shared_ptr<Button> m_overflow;
    std::shared_ptr<ComboBox> m_connection;
    std::shared_ptr<Button> m_resume;
    std::shared_ptr<Button> m_cancelQueued;
    std::shared_ptr<TabControl> m_inspector;
    std::shared_ptr<FactsGrid> m_sessionFacts;
    std::shared_ptr<FactsGrid> m_cellFacts;
    std::shared_ptr<TextBlock> m_cellNote;
    std::shared_ptr<FactsGrid> m_notebookFacts;
    std::shared_ptr<TextBlock> m_notebookNote;
    std::shared_ptr<TextBlock> m_openFailure;
    vt::ReadOnlyList<Application::NotebookTreeNode> m_tree;
    std::vector<std::shared_ptr<TextBlock>> m_treeLines;
    std::vector<std::pair<std::shared_ptr<TextBlock>, Application::NotebookSnippet>> m_snippetLines;
    std::optional<Application::NotebookSummary> m_current;
    // Counts the opens started, so that only the newest one applies its answer.
    uint64_t m_opens = 0;
    std::vector<std::string> m_runLabels;
    bool m_refreshDue = false;
    float m_editorWidth = 0;
};

} // namespace Vantrel::DataFactory::Presentation::Notebooks
