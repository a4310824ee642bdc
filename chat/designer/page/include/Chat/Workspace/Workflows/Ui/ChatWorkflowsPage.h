#pragma once

// The workflow designer screen: the library on the left, the canvas with the validation footer in
// the middle, and the inspector, the run pane and the events pane as tabs on the right, with a
// splitter on each side of the canvas. The page holds no workflow logic: it lays its parts out, keeps
// the header texts and the summary the inspector shows, hands the canvas's selection to the inspector
// and turns what the user asks for into events; whoever opens, saves, validates and runs workflows
// listens to them and calls back into the operations below.

#include "Chat/Workspace/Workflows/Ui/WorkflowCanvas.h"
#include "Chat/Workspace/Workflows/Ui/WorkflowEventsPane.h"
#include "Chat/Workspace/Workflows/Ui/WorkflowInspector.h"
#include "Chat/Workspace/Workflows/Ui/WorkflowLibraryPanel.h"
#include "Chat/Workspace/Workflows/Ui/WorkflowRunPane.h"
#include "Chat/Workspace/Workflows/Ui/WorkflowValidationFooter.h"

#include "Toolkit/Controls/Button.h"
#include "Toolkit/Controls/TabControl.h"
#include "Toolkit/Core/Label.h"
#include "Toolkit/Core/Panel.h"

#include "vt/event.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace Vantrel::Workflows::Ui {

class ChatWorkflowsPage : public Panel {
public:
    static constexpr float NarrowWidth = 760;
    static constexpr float FitPadding = 80;

    // The drag handle between two panes: a short bar that follows the pointer while pressed.
    class PaneSplitter : public UiElement {
    public:
        explicit PaneSplitter(std::function<void(float)> dragged);
        void OnPointerMove(const PointerEvent& e) override;
        void OnDraw(Gfx::Canvas& canvas) override;

    private:
        std::function<void(float)> m_dragged;
    };

    // The "Workflows ›" part of a narrow page's title: pressing it lays the library over the canvas, or
    // folds it away again.
    class Crumb : public UiElement {
    public:
        explicit Crumb(std::function<void()> pressed);
        void OnClick() override;
        void OnDraw(Gfx::Canvas& canvas) override;

    private:
        std::function<void()> m_pressed;
    };

    ChatWorkflowsPage();

    // --- what the page asks for ----------------------------------------------------------------------
    vt::Event<WorkflowLibraryRow> WorkflowOpenRequested;
    vt::Event<> NewWorkflowRequested;
    vt::Event<WorkflowLibraryRow, WorkflowRowAction> RowActionRequested;
    vt::Event<> SaveWorkflowRequested;
    vt::Event<> RunRequested;
    vt::Event<> RunStopRequested;
    vt::Event<WorkflowEdit> Edited;
    vt::Event<WorkflowSummary> WorkflowEdited;
    // Z with Control or Super while the page is shown (with Shift as well: redo); see HandleAccelerator.
    vt::Event<> UndoRequested;
    vt::Event<> RedoRequested;

    // --- what the page is told ------------------------------------------------------------------------
    void SetGraph(std::shared_ptr<WorkflowGraph> graph, const std::string& name);
    void SetValidation(std::vector<WorkflowIssue> issues);
    bool NothingOpen() const { return m_nothingOpen; }
    void SetNothingOpen(bool value);
    void RefreshSummary();
    void ShowRunTab();
    // An undo or redo reached this snapshot: the canvas shows the graph read from it with nothing
    // selected, and the inspector follows. The caller revalidates.
    void RestoreSnapshot(const std::string& snapshot);
    // For the scene's accelerator handler while the page is shown: raises UndoRequested or
    // RedoRequested for Z with Control or Super and answers whether it did.
    bool HandleAccelerator(const KeyEvent& e);
    // A workflow whose document did not read: the status says so, the library keeps the row listed as
    // unreadable (until it opens), and the graph shown stays as it was.
    void ShowUnreadable(const std::string& workflowId);
    static constexpr std::string_view UnreadableStatus =
        "That workflow could not be opened \u2014 its document is unreadable.";
    const std::string& Description() const { return m_description; }
    void SetDescription(std::string value) { m_description = std::move(value); }
    const std::string& FilePath() const { return m_filePath; }
    void SetFilePath(std::string value) { m_filePath = std::move(value); }
    int32_t WarningCount() const { return m_warningCount; }
    bool IsNarrow() const { return Bounds().Width() < NarrowWidth; }
    // A narrow page shows its library only while the crumb has opened it; a workflow picked there, or
    // New, folds it away. A wide page always shows it.
    bool IsLibraryOpen() const { return m_libraryOpen; }
    void SetLibraryOpen(bool open);
    void SetInspectorOpen(bool open);
    static constexpr float OverlayLibraryWidth = 260;
    // A narrow page has no room for the tabs beside the canvas: they are laid over its right side while
    // a step or connection is selected (or a run is shown), and fold away when nothing is or when the
    // library opens.
    bool IsInspectorOpen() const { return m_inspectorOpen; }
    static constexpr float OverlayTabsWidth = 300;

    // --- the parts, for whoever wires the page ---------------------------------------------------------
    const std::shared_ptr<WorkflowCanvas>& Canvas() const { return m_canvas; }
    const std::shared_ptr<WorkflowInspector>& Inspector() const { return m_inspector; }
    const std::shared_ptr<WorkflowRunPane>& RunPane() const { return m_runPane; }
    const std::shared_ptr<WorkflowEventsPane>& EventsPane() const { return m_eventsPane; }
    const std::shared_ptr<WorkflowLibraryPanel>& Library() const { return m_library; }
    const std::shared_ptr<WorkflowValidationFooter>& Footer() const { return m_footer; }
    const std::shared_ptr<TabControl>& Tabs() const { return m_tabs; }
    const std::shared_ptr<Label>& TitleLabel() const { return m_title; }
    const std::shared_ptr<Label>& NameLabel() const { return m_name; }
    const std::shared_ptr<Label>& StatusLabel() const { return m_status; }
    const std::shared_ptr<Label>& ZoomLabel() const { return m_zoom; }
    const std::shared_ptr<Button>& SaveButton() const { return m_save; }
    const std::shared_ptr<Button>& FitButton() const { return m_fit; }
    const std::shared_ptr<PaneSplitter>& LeftSplitter() const { return m_leftSplitter; }
    const std::shared_ptr<PaneSplitter>& RightSplitter() const { return m_rightSplitter; }
    const std::shared_ptr<Crumb>& CrumbTarget() const { return m_crumb; }
    // On a narrow page the workflow's name in the title: it shows the workflow's own properties (its
    // name, description and file) over the canvas, and hides them again.
    const std::shared_ptr<Crumb>& NameTarget() const { return m_nameCrumb; }

    // The widths the user dragged the splitters to take this pointer x.
    void DragLibraryTo(float x);
    void DragTabsTo(float x);

    void Layout() override;

private:
    void RefreshZoom();
    void RefreshTitle();

    std::shared_ptr<Label> m_title;
    std::shared_ptr<Label> m_name;
    std::shared_ptr<Label> m_status;
    std::shared_ptr<Button> m_save;
    std::shared_ptr<Button> m_fit;
    std::shared_ptr<Label> m_zoom;
    std::shared_ptr<WorkflowLibraryPanel> m_library;
    std::shared_ptr<WorkflowCanvas> m_canvas;
    std::shared_ptr<TabControl> m_tabs;
    std::shared_ptr<WorkflowInspector> m_inspector;
    std::shared_ptr<WorkflowRunPane> m_runPane;
    std::shared_ptr<WorkflowEventsPane> m_eventsPane;
    std::shared_ptr<WorkflowValidationFooter> m_footer;
    std::shared_ptr<PaneSplitter> m_leftSplitter;
    std::shared_ptr<PaneSplitter> m_rightSplitter;
    std::shared_ptr<Crumb> m_crumb;
    std::shared_ptr<Crumb> m_nameCrumb;
    bool m_libraryOpen = false;
    bool m_inspectorOpen = false;
    // Over the canvas while the library is laid over it: a press there folds the library away.
    std::shared_ptr<UiElement> m_scrim;
    // Under the tabs laid over the canvas, so that the canvas does not show through them.
    std::shared_ptr<UiElement> m_tabsGround;

    bool m_nothingOpen = true;
    std::string m_description;
    std::string m_filePath;
    int32_t m_warningCount = 0;
    float m_libraryWidth = 0;
    bool m_libraryDragged = false;
    float m_tabsWidth = 0;
    bool m_tabsDragged = false;
    float m_currentTabsWidth = 0;
};

} // namespace Vantrel::Workflows::Ui
