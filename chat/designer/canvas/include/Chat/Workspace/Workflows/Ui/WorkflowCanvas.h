#pragma once

// The workflow designer's drawing surface: the designer graph as rounded step boxes with ports and
// curved connections on zoomable graph paper. The user selects (click, Shift or Control click,
// marquee), moves steps (drag, arrow keys), draws connections from an output port to an input port,
// adds, cuts, copies, pastes, duplicates and deletes steps (context menus, Delete and Backspace). Every
// change to the graph is announced as a WorkflowEdit; while a workflow runs, run states posted from any
// thread colour the step borders from the next layout pass on.

#include "Chat/Workspace/Workflows/Ui/WorkflowDesignerRecords.h"
#include "Chat/Runtime/Workflows/Ui/WorkflowGraph.h"

#include "Toolkit/Controls/MenuItem.h"
#include "Toolkit/Controls/ZoomPanSurface.h"

#include "vt/event.h"

#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <span>
#include <string>
#include <unordered_map>
#include <vector>

namespace Vantrel::Workflows::Ui {

class WorkflowCanvas : public ZoomPanSurface {
public:
    static constexpr float GridSize = 10;
    static constexpr float FitPadding = 80;
    static constexpr float PortHitRadius = 9;
    static constexpr float EdgeHitDistance = 6;
    static constexpr float DragThreshold = 3;
    static constexpr float LabelZoom = 0.55f;
    static constexpr float StepCornerRadius = 6;
    static constexpr float PortRadius = 3.5f;
    static constexpr float TargetMarkerRadius = 5.6f;
    static constexpr float DuplicateOffset = 24;
    static constexpr int32_t CurveSegments = 24;
    // Content units one arrow-key press moves the selection; with Shift, five times as far.
    static constexpr float KeyStep = 10;

    struct PaletteEntry {
        std::string_view Label;
        std::string_view Secondary;
        WorkflowStepKind Kind;
    };

    WorkflowCanvas();

    static std::string DefaultTitle(WorkflowStepKind kind);
    static std::string KindLabel(WorkflowStepKind kind);
    static std::span<const PaletteEntry> Palette();

    // The graph shown; replaced as a whole (never null). The inspector edits the same nodes.
    const std::shared_ptr<WorkflowGraph>& Graph() const { return m_graph; }
    void SetGraph(std::shared_ptr<WorkflowGraph> graph);

    const std::vector<std::string>& SelectedNodeIds() const { return m_selectedNodes; }
    const std::vector<std::string>& SelectedEdgeIds() const { return m_selectedEdges; }
    WorkflowSelection Selection() const;
    // Duplicates dropped; raises SelectionChanged only when something differs.
    void SetSelection(const WorkflowSelection& selection);
    using ZoomPanSurface::CenterOn;
    // Pans so that the step's centre is at the viewport's centre; nothing for an unknown id.
    void CenterOn(const std::string& stepId);
    bool LabelsVisible() const { return Zoom() >= LabelZoom; }
    // The words a step's detail line shows, e.g. an agent's name for the id it holds; the detail itself
    // while none is given or it answers nothing.
    void SetDetailText(std::function<std::string(const WorkflowGraphNode&)> text) { m_detailText = std::move(text); }
    std::string DetailTextOf(const WorkflowGraphNode& node) const;
    // Where each labelled connection's condition is written, in content coordinates: the box its text
    // and outline take and the text's baseline. A label sits above its curve's midpoint unless an
    // earlier one (from the top) is there already; then it goes below it, so that labels meeting at
    // one place (an approval's approve and deny to one step) each read whole.
    struct ConditionLabel {
        std::string EdgeId;
        Gfx::Rect Box;
        Gfx::Point Baseline;
    };
    std::vector<ConditionLabel> ConditionLabels();

    // The validator's findings as marks on the steps they name: an error mark wins over a warning.
    void SetIssues(const std::vector<WorkflowIssue>& issues);
    // The mark a step carries; none when it has no finding.
    std::optional<WorkflowIssueSeverity> IssueOf(const std::string& stepId) const;

    // Any thread: taken over at the next layout pass.
    void PostRunState(const std::string& stepId, WorkflowRunState state);
    void PostRunReset();

    vt::Event<WorkflowSelection> SelectionChanged;
    vt::Event<WorkflowEdit> Edited;

    // --- the operations the pointer, the menus and the keys use -----------------------------------
    // Adds a step at the point (snapped), selects it alone and answers its id.
    std::string AddNode(WorkflowStepKind kind, Gfx::Point point);
    void DeleteSelection();
    void Copy(const std::string& stepId);
    void Cut(const std::string& stepId);
    void Paste(Gfx::Point point);
    void Duplicate(const std::string& stepId);
    bool HasClipboard() const { return m_clipboard.has_value(); }
    // Moves every selected step by the offset, snapped, as one "move" edit.
    void MoveSelection(Gfx::Point offset);

    // Hit testing in content coordinates, the step drawn on top first.
    std::optional<WorkflowPort> PortAt(Gfx::Point point) const;
    const WorkflowGraphNode* NodeAt(Gfx::Point point) const;
    const WorkflowGraphEdge* EdgeAt(Gfx::Point point);
    // How many connections' curves the canvas keeps worked out.
    size_t KeptCurves() const { return m_curves.size(); }
    // The connection's sampled curve, cached until one of its ends moves.
    const std::vector<Gfx::Point>& Polyline(const WorkflowGraphEdge& edge);

    std::vector<std::shared_ptr<MenuItem>> CanvasMenu(Gfx::Point contentPoint);
    std::vector<std::shared_ptr<MenuItem>> StepMenu(const std::string& stepId);
    bool IsConnecting() const { return m_gesture == Gesture::Connecting; }
    bool IsMovingSteps() const { return m_gesture == Gesture::Moving; }

    // --- surface and element hooks -----------------------------------------------------------------
    Gfx::Rect ContentBounds() const override;
    bool OnContentPointerDown(const PointerEvent& e, Gfx::Point contentPoint) override;
    void OnContentPointerMove(const PointerEvent& e, Gfx::Point contentPoint) override;
    void OnContentPointerUp(const PointerEvent& e, Gfx::Point contentPoint) override;
    void OnMarqueeCommitted(const Gfx::Rect& contentRect) override;
    void ClearSelection() override;
    void Draw(Gfx::Canvas& canvas) override;
    void DrawContent(Gfx::Canvas& canvas) override;
    void DrawContentOverlay(Gfx::Canvas& canvas) override;
    // Changes with every step, connection, selection, mark and run state the canvas draws, and with the
    // theme.
    std::optional<uint64_t> ContentLook() override;
    bool OnContextRequested(const PointerEvent& e) override;
    bool OnKeyDown(const KeyEvent& e) override;
    void Layout() override;

private:
    enum class Gesture { None, Moving, Connecting };
    struct DragStart {
        std::string Id;
        Gfx::Point Position;
    };
    struct CachedCurve {
        std::string Key;
        Gfx::Point From;
        Gfx::Point To;
        std::vector<Gfx::Point> Points;
        // The sampled points' bounds, for leaving out connections that lie outside the view.
        Gfx::Rect Bounds;
    };
    // The step as it was when cut or copied; while a step with its id is still in the graph, that
    // step's values at the time of pasting win (a rename after copying shows in the paste).
    struct ClipboardStep {
        WorkflowGraphNode Copy;
    };
    struct RunStateEntry {
        bool Reset = false;
        std::string Id;
        WorkflowRunState State = WorkflowRunState::Idle;
    };

    void Toggle(std::vector<std::string>& list, std::vector<std::string>& other, const std::string& id,
                bool additive, bool nodeList);
    void DrainRunStates();
    const CachedCurve& Curve(const WorkflowGraphEdge& edge);
    // The content area the viewport shows, widened so that strokes and labels at its edges still draw.
    Gfx::Rect VisibleContent() const;
    // What the drawing of one look needs of every connection: its curve (in the graph's order) and the
    // condition labels with the index of the connection each belongs to.
    struct DrawnLook {
        std::optional<uint64_t> Look;
        const WorkflowGraph* Graph = nullptr;
        std::vector<const CachedCurve*> Curves;
        std::vector<ConditionLabel> Labels;
        std::vector<size_t> LabelEdges;
    };
    // Worked out again unless this frame's look is the one they were worked out for.
    const DrawnLook& Drawn();
    void DrawEdge(Gfx::Canvas& canvas, const WorkflowGraphEdge& edge, const CachedCurve& curve,
                  const Gfx::Rect& visible);
    void DrawConditionLabel(Gfx::Canvas& canvas, const WorkflowGraphEdge& edge, const ConditionLabel& label);
    void DrawNode(Gfx::Canvas& canvas, const WorkflowGraphNode& node, const Gfx::Rect& visible);
    void DrawConnectionPreview(Gfx::Canvas& canvas);
    // A new step of the kind at the point; with looks, their title, detail and output port count.
    std::string AddStep(WorkflowStepKind kind, Gfx::Point point, const WorkflowGraphNode* looks);
    bool IsNodeSelected(const std::string& id) const;
    bool IsEdgeSelected(const std::string& id) const;

    std::shared_ptr<WorkflowGraph> m_graph;
    std::function<std::string(const WorkflowGraphNode&)> m_detailText;
    std::vector<std::string> m_selectedNodes;
    std::vector<std::string> m_selectedEdges;
    std::optional<ClipboardStep> m_clipboard;
    Gesture m_gesture = Gesture::None;
    Gfx::Point m_pressPoint;
    bool m_moved = false;
    std::optional<std::string> m_pressCollapse;
    std::vector<DragStart> m_dragStarts;
    WorkflowPort m_connectionSource;
    Gfx::Point m_connectionPointer;
    std::unordered_map<std::string, CachedCurve> m_curves;
    // While the canvas draws: the look of this frame, once worked out.
    bool m_drawing = false;
    std::optional<uint64_t> m_frameLook;
    DrawnLook m_drawn;
    std::unordered_map<std::string, WorkflowIssueSeverity> m_issues;

    std::mutex m_runStateLock;
    std::vector<RunStateEntry> m_runStates;
};

} // namespace Vantrel::Workflows::Ui
