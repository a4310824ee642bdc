/*
 * Shows a workflow graph on a zoomable surface and lets the user edit it. Pointer, key and menu
 * input change the graph's lists of nodes and edges directly, update a selection held as ids, and
 * raise Edited when an edit is complete. Run states are queued under a lock and reach the graph at
 * the next layout. Positions are in content units, so sizes meant in screen pixels are divided by
 * the zoom. While drawing, a hash of what is shown decides whether the curves and label places
 * worked out earlier can be used again.
 */
#include "Chat/Workspace/Workflows/Ui/WorkflowCanvas.h"

#include "Chat/Workspace/Workflows/Ui/WorkflowNodeMetrics.h"
#include "Chat/Workspace/Workflows/Ui/WorkflowText.h"

#include "Toolkit/Core/Theme.h"
#include "Toolkit/Core/UiScene.h"

#include "Gfx/Canvas.h"
#include "Gfx/Path.h"

#include "vt/guid.h"

#include <fmt/format.h>

#include <algorithm>
#include <bit>
#include <cmath>
#include <unordered_set>

namespace Vantrel::Workflows::Ui {
namespace {

// Title is the name a new step starts with; Label is the small line at the top of its box.
struct KindText {
    WorkflowStepKind Kind;
    std::string_view Title;
    std::string_view Label;
};

// Each kind needs a row here: DefaultTitle and KindLabel fall back to the Output texts for a kind
// they do not find, so a forgotten row would show as an output step.
constexpr KindText KindTexts[] = {
    {WorkflowStepKind::Agent, "Agent", "AGENT"},
    {WorkflowStepKind::Tool, "Tool", "TOOL"},
    {WorkflowStepKind::Condition, "Condition", "CONDITION"},
    {WorkflowStepKind::Approval, "Approval", "APPROVAL"},
    {WorkflowStepKind::FanOut, "Fan out", "FAN-OUT"},
    {WorkflowStepKind::FanIn, "Fan in", "FAN-IN"},
    {WorkflowStepKind::SetVariable, "Set variable", "SET"},
    {WorkflowStepKind::SubWorkflow, "Sub-workflow", "SUB-WORKFLOW"},
    {WorkflowStepKind::Output, "Output", "OUTPUT"},
};

// The order of rows is the order of entries in the "Add node" menu; the second text appears there
// in the place of a shortcut.
constexpr WorkflowCanvas::PaletteEntry PaletteEntries[] = {
    {"Agent", "Run one of your Chat agents", WorkflowStepKind::Agent},
    {"Tool", "Call one tool from the catalog or MCP", WorkflowStepKind::Tool},
    {"Condition", "Switch \u2014 ordered cases + a default path", WorkflowStepKind::Condition},
    {"Approval", "Pause and ask a human; approve \u00b7 deny paths", WorkflowStepKind::Approval},
    {"Fan-out", "Split into parallel branches", WorkflowStepKind::FanOut},
    {"Fan-in", "Wait for the branches taken, then merge", WorkflowStepKind::FanIn},
    {"Set variable", "Write a value any later node can read", WorkflowStepKind::SetVariable},
    {"Sub-workflow", "Run another workflow as one step", WorkflowStepKind::SubWorkflow},
    {"Output", "Terminal \u2014 what the run returns", WorkflowStepKind::Output},
};

// Step text offsets from the step's top-left corner, and the room the texts keep from both sides.
constexpr float TextInset = 9;
constexpr float KindBaseline = 14;
constexpr float TitleBaseline = 30;
constexpr float DetailBaseline = 44;
constexpr float ConditionFontSize = 9.5f;
constexpr float ConditionOutline = 3;
// The 18 is TextInset on both sides, 2 * 9, so the two have to change together.
constexpr float TextRoom = WorkflowNodeMetrics::Width - 18;
constexpr float ArrowLength = 7;
// A share of the arrow's length, not a length itself: 7 * 0.42 gives 2.94 pixels to each side of
// the line.
constexpr float ArrowHalfWidth = 0.42f;
// How far a condition label may reach beyond its connection's curve (half a long label's width).
// A finding of the validator shows as a dot in the step's top-right corner.
constexpr float IssueMarkInset = 10;
constexpr float IssueMarkRadius = 4;

// Takes the first eight hex digits of a new GUID after the prefix, for example n3fa81c07 for a
// step. The prefix tells steps and connections apart.
std::string ShortId(char prefix) {
    return prefix + vt::Guid::NewGuid().ToString("N").substr(0, 8);
}

// Keeps the first of each id and the order: b, a, b becomes b, a.
std::vector<std::string> Distinct(const vt::ReadOnlyList<std::string>& list) {
    std::vector<std::string> out;
    for (const auto& id : list)
        if (std::find(out.begin(), out.end(), id) == out.end()) out.push_back(id);
    return out;
}

bool Contains(const std::vector<std::string>& list, const std::string& id) {
    return std::find(list.begin(), list.end(), id) != list.end();
}

// Zero takes the plural form, as in "0 steps".
std::string Plural(int count, std::string_view one, std::string_view many) {
    return count == 1 ? fmt::format("1 {}", one) : fmt::format("{} {}", count, many);
}

// No steps and 2 connections give "Delete 2 connections"; 1 step and 3 connections give "Delete 1
// step and 3 connections".
std::string DeleteSummary(int steps, int connections) {
    if (steps == 0) return "Delete " + Plural(connections, "connection", "connections");
    std::string text = "Delete " + Plural(steps, "step", "steps");
    if (connections > 0) text += " and " + Plural(connections, "connection", "connections");
    return text;
}

std::string MoveSummary(size_t count) {
    return "Move " + Plural(static_cast<int>(count), "step", "steps");
}

std::string PointText(Gfx::Point p) {
    return fmt::format("{},{}", p.X, p.Y);
}

} // namespace

// Starting with an empty graph, and SetGraph putting an empty one in the place of null, keeps
// m_graph non-null, which the other methods rely on when they use it unchecked.
WorkflowCanvas::WorkflowCanvas() : m_graph(std::make_shared<WorkflowGraph>()) {
    SetSnapUnit(GridSize);
}

std::string WorkflowCanvas::DefaultTitle(WorkflowStepKind kind) {
    for (const auto& row : KindTexts)
        if (row.Kind == kind) return std::string(row.Title);
    return "Output";
}

std::string WorkflowCanvas::KindLabel(WorkflowStepKind kind) {
    for (const auto& row : KindTexts)
        if (row.Kind == kind) return std::string(row.Label);
    return "OUTPUT";
}

std::span<const WorkflowCanvas::PaletteEntry> WorkflowCanvas::Palette() {
    return PaletteEntries;
}

void WorkflowCanvas::SetGraph(std::shared_ptr<WorkflowGraph> graph) {
    m_graph = graph ? std::move(graph) : std::make_shared<WorkflowGraph>();
    // A drag in progress is dropped, since its start positions belong to steps of the previous
    // graph. The selection and the findings stay as they are; they are held by id, not by pointer.
    m_gesture = Gesture::None;
    m_dragStarts.clear();
}

// --- selection ---------------------------------------------------------------------------------------

WorkflowSelection WorkflowCanvas::Selection() const {
    return {vt::ReadOnlyList<std::string>(m_selectedNodes), vt::ReadOnlyList<std::string>(m_selectedEdges)};
}

// The selection's lists are written here, and the other methods come through it. Duplicates are
// removed first, then an unchanged selection returns without raising the event. The comparison
// includes order, so a, b after b, a counts as a change.
void WorkflowCanvas::SetSelection(const WorkflowSelection& selection) {
    auto nodes = Distinct(selection.NodeIds);
    auto edges = Distinct(selection.EdgeIds);
    if (nodes == m_selectedNodes && edges == m_selectedEdges) return;
    m_selectedNodes = std::move(nodes);
    m_selectedEdges = std::move(edges);
    SelectionChanged.Raise(Selection());
}

// Flips or sets one id in list, where nodeList says whether that is the list of nodes or of edges.
// With nodes a, b and edge e selected, an additive toggle of b leaves a and e; a plain one leaves
// b alone.
void WorkflowCanvas::Toggle(std::vector<std::string>& list, std::vector<std::string>& other,
                            const std::string& id, bool additive, bool nodeList) {
    // Works on copies, because list and other are the members that SetSelection compares with and
    // then overwrites.
    std::vector<std::string> toggled;
    std::vector<std::string> kept;
    if (additive) {
        toggled = list;
        if (auto at = std::find(toggled.begin(), toggled.end(), id); at != toggled.end())
            toggled.erase(at);
        else
            toggled.push_back(id);
        kept = other;
    } else {
        toggled = {id};
    }
    if (nodeList)
        SetSelection({vt::ReadOnlyList<std::string>(toggled), vt::ReadOnlyList<std::string>(kept)});
    else
        SetSelection({vt::ReadOnlyList<std::string>(kept), vt::ReadOnlyList<std::string>(toggled)});
}

void WorkflowCanvas::ClearSelection() {
    SetSelection(WorkflowSelection::Empty());
}

bool WorkflowCanvas::IsNodeSelected(const std::string& id) const {
    return Contains(m_selectedNodes, id);
}

bool WorkflowCanvas::IsEdgeSelected(const std::string& id) const {
    return Contains(m_selectedEdges, id);
}

void WorkflowCanvas::CenterOn(const std::string& stepId) {
    const WorkflowGraphNode* node = m_graph->Node(stepId);
    // An id that is not in the graph leaves the view where it is.
    if (!node) return;
    const Gfx::Rect r = WorkflowGraph::RectOf(*node);
    ZoomPanSurface::CenterOn({r.CenterX(), r.CenterY()});
}

Gfx::Rect WorkflowCanvas::ContentBounds() const {
    return m_graph->ContentBounds();
}

// --- findings ----------------------------------------------------------------------------------------

void WorkflowCanvas::SetIssues(const std::vector<WorkflowIssue>& issues) {
    m_issues.clear();
    for (const auto& issue : issues) {
        // A finding without a step has no box to be marked on and is skipped.
        if (!issue.NodeId) continue;
        // One severity is kept for each step. The first finding sets it and a later one replaces
        // it only when it is an error, so an error shows wherever it stands in the list.
        auto [at, added] = m_issues.emplace(*issue.NodeId, issue.Severity);
        if (!added && issue.Severity == WorkflowIssueSeverity::Error) at->second = WorkflowIssueSeverity::Error;
    }
}

std::optional<WorkflowIssueSeverity> WorkflowCanvas::IssueOf(const std::string& stepId) const {
    const auto at = m_issues.find(stepId);
    if (at == m_issues.end()) return std::nullopt;
    return at->second;
}

// --- run states --------------------------------------------------------------------------------------

void WorkflowCanvas::PostRunState(const std::string& stepId, WorkflowRunState state) {
    // Only the queue is touched here, under the lock; the graph has no lock of its own and is left
    // to DrainRunStates. The new state therefore shows after the next layout.
    std::lock_guard lock(m_runStateLock);
    m_runStates.push_back({false, stepId, state});
}

void WorkflowCanvas::PostRunReset() {
    std::lock_guard lock(m_runStateLock);
    // States still waiting would be wiped by the reset anyway, so they are dropped. Those posted
    // afterwards queue behind the reset entry and survive it.
    m_runStates.clear();
    m_runStates.push_back({true, {}, WorkflowRunState::Idle});
}

void WorkflowCanvas::DrainRunStates() {
    std::vector<RunStateEntry> taken;
    {
        std::lock_guard lock(m_runStateLock);
        if (m_runStates.empty()) return;
        // The swap empties the queue in one short step, so a thread posting a state does not wait
        // while the graph is updated.
        taken.swap(m_runStates);
    }
    // Entries are applied in the order they were posted, so the last state for a step wins. A
    // state for a step that has since been deleted is ignored.
    for (const auto& entry : taken) {
        if (entry.Reset) {
            for (auto& node : m_graph->Nodes) node.RunState = WorkflowRunState::Idle;
        } else if (auto* node = m_graph->Node(entry.Id)) {
            node->RunState = entry.State;
        }
    }
}

void WorkflowCanvas::Layout() {
    // Runs before the base layout so that the waiting states are already in the graph when the
    // surface is laid out.
    DrainRunStates();
    ZoomPanSurface::Layout();
}

// --- hit testing -------------------------------------------------------------------------------------

std::optional<WorkflowPort> WorkflowCanvas::PortAt(Gfx::Point point) const {
    // The radius is in screen pixels: at zoom 0.5 it covers twice as many content units, so a port
    // is as easy to hit at any zoom.
    const float reach = PortHitRadius / Zoom();
    const auto near = [&](Gfx::Point centre) {
        const float dx = centre.X - point.X, dy = centre.Y - point.Y;
        return dx * dx + dy * dy <= reach * reach;
    };
    // Goes backwards because later steps are drawn on top. Within a step the out ports come first,
    // and the first port in reach is taken, not the nearest.
    for (auto node = m_graph->Nodes.rbegin(); node != m_graph->Nodes.rend(); ++node) {
        const Gfx::Rect rect = WorkflowGraph::RectOf(*node);
        for (int32_t i = 0; i < node->OutPortCount; ++i)
            if (near(WorkflowNodeMetrics::PortCentre(rect, WorkflowPortSide::Out, i, node->OutPortCount)))
                return WorkflowPort{node->Id, WorkflowPortSide::Out, i};
        for (int32_t i = 0; i < node->InPortCount; ++i)
            if (near(WorkflowNodeMetrics::PortCentre(rect, WorkflowPortSide::In, i, node->InPortCount)))
                return WorkflowPort{node->Id, WorkflowPortSide::In, i};
    }
    return std::nullopt;
}

const WorkflowGraphNode* WorkflowCanvas::NodeAt(Gfx::Point point) const {
    for (auto node = m_graph->Nodes.rbegin(); node != m_graph->Nodes.rend(); ++node) {
        const Gfx::Rect r = WorkflowGraph::RectOf(*node);
        // The left and top borders belong to the step, the right and bottom ones do not.
        if (point.X >= r.Left && point.X < r.Right && point.Y >= r.Top && point.Y < r.Bottom) return &*node;
    }
    return nullptr;
}

const WorkflowGraphEdge* WorkflowCanvas::EdgeAt(Gfx::Point point) {
    // The lower bound keeps the division finite when the zoom is close to zero.
    const float reach = EdgeHitDistance / std::max(0.01f, Zoom());
    for (const auto& edge : m_graph->Edges)
        if (WorkflowNodeMetrics::DistanceToPolyline(Polyline(edge), point) <= reach) return &edge;
    return nullptr;
}

const std::vector<Gfx::Point>& WorkflowCanvas::Polyline(const WorkflowGraphEdge& edge) {
    return Curve(edge).Points;
}

// Keeps one curve for each connection id and works it out again when an end has moved. The ends
// are taken from the ports on each call, so moving a step needs no separate invalidation. The
// reference returned points into m_curves and is good until that entry is erased.
const WorkflowCanvas::CachedCurve& WorkflowCanvas::Curve(const WorkflowGraphEdge& edge) {
    const Gfx::Point a = m_graph->PortCentre(edge.From);
    const Gfx::Point b = m_graph->PortCentre(edge.To);
    // A first request creates an empty entry here; its empty Points are what mark it as not yet
    // worked out.
    auto& cached = m_curves[edge.Id];
    // Unmoved ends keep the curve: the key's text is only made again when an end point moved.
    if (!cached.Points.empty() && cached.From == a && cached.To == b) return cached;
    std::string key = edge.Id + "|" + PointText(a) + "|" + PointText(b);
    if (cached.Key != key || cached.Points.empty()) {
        cached.Points = WorkflowNodeMetrics::EdgePolyline(a, b, CurveSegments);
        cached.Key = std::move(key);
        // Starts as a box of no size at the source port and grows with each sampled point.
        // DrawEdge uses it to skip connections outside the view.
        Gfx::Rect bounds{a.X, a.Y, a.X, a.Y};
        for (const auto& p : cached.Points)
            bounds = {std::min(bounds.Left, p.X), std::min(bounds.Top, p.Y), std::max(bounds.Right, p.X),
                      std::max(bounds.Bottom, p.Y)};
        cached.Bounds = bounds;
    }
    cached.From = a;
    cached.To = b;
    return cached;
}

Gfx::Rect WorkflowCanvas::VisibleContent() const {
    const auto viewport = Viewport();
    const auto tl = ToContent({viewport.Left, viewport.Top});
    const auto br = ToContent({viewport.Right, viewport.Bottom});
    // Room for outlines and port circles beyond a step's rectangle, in content units at any zoom.
    const float margin = 4 / std::max(0.01f, Zoom()) + PortRadius;
    // At zoom 2 the margin is 4 / 2 = 2 content units plus the port radius.
    return {tl.X - margin, tl.Y - margin, br.X + margin, br.Y + margin};
}

// --- pointer -----------------------------------------------------------------------------------------

bool WorkflowCanvas::OnContentPointerDown(const PointerEvent& e, Gfx::Point contentPoint) {
    const bool extending =
        vt::HasFlag(e.Modifiers, KeyModifiers::Shift) || vt::HasFlag(e.Modifiers, KeyModifiers::Control);
    m_pressPoint = contentPoint;
    m_moved = false;
    // Ports go before steps, because a port's reach overlaps the box it sits on and the step would
    // otherwise take the press. A press on an in port falls through and is treated like one on the
    // step or connection there.
    if (auto port = PortAt(contentPoint); port && port->Side == WorkflowPortSide::Out) {
        m_gesture = Gesture::Connecting;
        m_connectionSource = *port;
        m_connectionPointer = contentPoint;
        return true;
    }
    if (const WorkflowGraphNode* node = NodeAt(contentPoint)) {
        // The id is copied because Toggle raises SelectionChanged, and a handler that changes the
        // graph could leave node dangling.
        const std::string id = node->Id;
        if (extending)
            Toggle(m_selectedNodes, m_selectedEdges, id, true, true);
        else if (!IsNodeSelected(id))
            Toggle(m_selectedNodes, m_selectedEdges, id, false, true);
        m_gesture = Gesture::Moving;
        // A plain press on a step already selected keeps the whole selection, so that all of it
        // can be dragged. The step is remembered here, and the selection narrows to it on release
        // if no drag came of the press.
        m_pressCollapse = extending ? std::nullopt : std::optional<std::string>(id);
        // Filled after the toggle, so a step just taken out of the selection is not among those
        // that move.
        m_dragStarts.clear();
        for (const auto& selected : m_selectedNodes)
            if (const WorkflowGraphNode* step = m_graph->Node(selected))
                m_dragStarts.push_back({step->Id, {step->X, step->Y}});
        return true;
    }
    if (const WorkflowGraphEdge* edge = EdgeAt(contentPoint)) {
        // No gesture is started, so moving the pointer after pressing a connection drags nothing.
        Toggle(m_selectedEdges, m_selectedNodes, edge->Id, extending, false);
        return true;
    }
    return false;
}

void WorkflowCanvas::OnContentPointerMove(const PointerEvent&, Gfx::Point contentPoint) {
    if (m_gesture == Gesture::Moving) {
        // Measured from the press point and added to the start positions, not to the current ones,
        // so that snapping on each move does not add up.
        const Gfx::Point d = contentPoint - m_pressPoint;
        // The distance is the sum of both axes in screen pixels: an offset of 1, 1 at zoom 2
        // counts as 4. Once set, the flag stays set even if the pointer comes back to where it
        // started.
        if ((std::abs(d.X) + std::abs(d.Y)) * Zoom() > DragThreshold) m_moved = true;
        for (const auto& start : m_dragStarts)
            if (WorkflowGraphNode* node = m_graph->Node(start.Id)) {
                node->X = Snap(start.Position.X + d.X);
                node->Y = Snap(start.Position.Y + d.Y);
            }
    } else if (m_gesture == Gesture::Connecting) {
        m_connectionPointer = contentPoint;
    }
}

void WorkflowCanvas::OnContentPointerUp(const PointerEvent&, Gfx::Point) {
    // The gesture is cleared before any event is raised, so a handler finds the canvas at rest.
    const Gesture gesture = m_gesture;
    m_gesture = Gesture::None;
    if (gesture == Gesture::Moving) {
        if (m_moved) {
            // The steps already moved during the drag; this reports the whole drag as one edit.
            Edited.Raise({WorkflowEditKind::MoveNodes, std::string("move"), MoveSummary(m_dragStarts.size())});
        } else if (m_pressCollapse) {
            // A click without a drag narrows the selection to the pressed step. A press with Shift
            // or Control leaves m_pressCollapse empty, and its toggle stands.
            SetSelection({vt::ReadOnlyList<std::string>({*m_pressCollapse}), {}});
        }
        m_dragStarts.clear();
        m_pressCollapse.reset();
    } else if (gesture == Gesture::Connecting) {
        const WorkflowPort source = m_connectionSource;
        m_connectionSource = {};
        // The target is looked up at the last position the gesture recorded, the same point the
        // preview line is drawn to.
        const auto target = PortAt(m_connectionPointer);
        // A release away from a port, or over one the graph refuses, ends the gesture without an
        // edit.
        if (!target || !m_graph->CanConnect(source, *target)) return;
        WorkflowGraphEdge edge;
        edge.Id = ShortId('e');
        edge.From = source;
        edge.To = *target;
        m_graph->Edges.push_back(edge);
        // The new connection is selected before Edited is raised, so a handler of the edit already
        // sees it as the selection.
        SetSelection({{}, vt::ReadOnlyList<std::string>({edge.Id})});
        Edited.Raise({WorkflowEditKind::Connect, edge.Id, "Connect two steps"});
    }
}

// Selects steps whose boxes overlap the rectangle and connections with at least one sampled curve
// point inside it, replacing the earlier selection.
void WorkflowCanvas::OnMarqueeCommitted(const Gfx::Rect& rect) {
    std::vector<std::string> nodes;
    std::vector<std::string> edges;
    for (const auto& node : m_graph->Nodes)
        if (!WorkflowGraph::RectOf(node).Intersect(rect).IsEmpty()) nodes.push_back(node.Id);
    for (const auto& edge : m_graph->Edges)
        for (const auto& p : Polyline(edge))
            if (p.X >= rect.Left && p.X < rect.Right && p.Y >= rect.Top && p.Y < rect.Bottom) {
                edges.push_back(edge.Id);
                break;
            }
    SetSelection({vt::ReadOnlyList<std::string>(std::move(nodes)), vt::ReadOnlyList<std::string>(std::move(edges))});
}

// --- menus -------------------------------------------------------------------------------------------

bool WorkflowCanvas::OnContextRequested(const PointerEvent& e) {
    // Both points are needed: the menu opens at the screen position, while a step added from it is
    // placed at the content position.
    const Gfx::Point screen{e.X, e.Y};
    const Gfx::Point content = ToContent(screen);
    std::vector<std::shared_ptr<MenuItem>> items;
    if (const WorkflowGraphNode* node = NodeAt(content)) {
        const std::string id = node->Id;
        // The menu's Cut and Delete work on the selection, so a step outside it is selected first.
        // If the step is already selected, the rest of the selection stays.
        if (!IsNodeSelected(id)) SetSelection({vt::ReadOnlyList<std::string>({id}), {}});
        items = StepMenu(id);
    } else {
        items = CanvasMenu(content);
    }
    if (auto scene = Scene()) scene->OpenContextMenu(vt::ReadOnlyList<std::shared_ptr<MenuItem>>(items), screen);
    return true;
}

std::vector<std::shared_ptr<MenuItem>> WorkflowCanvas::CanvasMenu(Gfx::Point contentPoint) {
    // The items hold the canvas weakly: an open menu does not keep it alive, and a click after it
    // is gone does nothing.
    std::weak_ptr<UiElement> weak = weak_from_this();
    const auto self = [weak] { return std::static_pointer_cast<WorkflowCanvas>(weak.lock()); };
    auto add = std::make_shared<MenuItem>("Add node");
    for (const auto& entry : Palette()) {
        auto item = std::make_shared<MenuItem>(std::string(entry.Label));
        item->SetShortcutText(std::string(entry.Secondary));
        const WorkflowStepKind kind = entry.Kind;
        // The point is captured when the menu is built, so the step lands where the menu was asked
        // for.
        item->Clicked.Add([self, kind, contentPoint] {
            if (auto canvas = self()) canvas->AddNode(kind, contentPoint);
        });
        add->Items().push_back(std::move(item));
    }
    auto paste = std::make_shared<MenuItem>("Paste");
    // Evaluated once, when the menu is built; Paste looks at the clipboard again for itself.
    paste->SetIsEnabled(HasClipboard());
    paste->Clicked.Add([self, contentPoint] {
        if (auto canvas = self()) canvas->Paste(contentPoint);
    });
    auto fit = std::make_shared<MenuItem>("Zoom to fit");
    fit->Clicked.Add([self] {
        if (auto canvas = self()) canvas->FitToView(FitPadding);
    });
    return {add, paste, MenuItem::MakeSeparator(), fit};
}

// Cut, Copy and Duplicate share one signature and are passed as member pointers bound to stepId.
// Deleting takes no id and so gets a handler of its own.
std::vector<std::shared_ptr<MenuItem>> WorkflowCanvas::StepMenu(const std::string& stepId) {
    std::weak_ptr<UiElement> weak = weak_from_this();
    const auto self = [weak] { return std::static_pointer_cast<WorkflowCanvas>(weak.lock()); };
    const auto item = [&](std::string text, void (WorkflowCanvas::*action)(const std::string&)) {
        auto entry = std::make_shared<MenuItem>(std::move(text));
        entry->Clicked.Add([self, action, stepId] {
            if (auto canvas = self()) ((*canvas).*action)(stepId);
        });
        return entry;
    };
    auto remove = std::make_shared<MenuItem>("Delete node");
    remove->SetTextColor(Theme().Colors.StatusFail);
    int connections = 0;
    for (const auto& edge : m_graph->Edges)
        connections += edge.From.NodeId == stepId || edge.To.NodeId == stepId;
    if (connections > 0) remove->SetShortcutText("removes " + Plural(connections, "connection", "connections"));
    remove->Clicked.Add([self] {
        if (auto canvas = self()) canvas->DeleteSelection();
    });
    return {item("Cut", &WorkflowCanvas::Cut), item("Copy", &WorkflowCanvas::Copy),
            item("Duplicate", &WorkflowCanvas::Duplicate), MenuItem::MakeSeparator(), remove};
}

// --- edits -------------------------------------------------------------------------------------------

std::string WorkflowCanvas::AddNode(WorkflowStepKind kind, Gfx::Point point) {
    return AddStep(kind, point, nullptr);
}

// The one place where steps are added; AddNode, Paste and Duplicate all end here. With looks
// given, the title, detail and number of out ports come from it, while the id is new and neither
// the start flag nor the run state is taken over.
std::string WorkflowCanvas::AddStep(WorkflowStepKind kind, Gfx::Point point, const WorkflowGraphNode* looks) {
    WorkflowGraphNode node;
    node.Id = ShortId('n');
    node.Kind = kind;
    node.Title = DefaultTitle(kind);
    node.X = Snap(point.X);
    node.Y = Snap(point.Y);
    node.InPortCount = 1;
    // An output step has no way out, an approval has one each for approve and deny, and the rest
    // begin with one. A pasted condition with four out ports gets its four from looks just below.
    node.OutPortCount = kind == WorkflowStepKind::Output ? 0 : kind == WorkflowStepKind::Approval ? 2 : 1;
    if (looks) {
        node.Title = looks->Title;
        node.Detail = looks->Detail;
        node.OutPortCount = looks->OutPortCount;
    }
    // Copied out because node is moved from on the next line and the id is still needed for the
    // selection, the event and the result.
    const std::string id = node.Id;
    m_graph->Nodes.push_back(std::move(node));
    SetSelection({vt::ReadOnlyList<std::string>({id}), {}});
    Edited.Raise({WorkflowEditKind::AddNode, id, "Add " + DefaultTitle(kind)});
    return id;
}

void WorkflowCanvas::DeleteSelection() {
    if (m_selectedNodes.empty() && m_selectedEdges.empty()) return;
    const size_t edgesBefore = m_graph->Edges.size();
    const size_t nodesBefore = m_graph->Nodes.size();
    // A connection goes when it is selected or when either of its steps is, so that none is left
    // with a missing end. Both erasures ask the selection, which is why it is cleared only after
    // them.
    std::erase_if(m_graph->Edges, [this](const WorkflowGraphEdge& edge) {
        return IsEdgeSelected(edge.Id) || IsNodeSelected(edge.From.NodeId) || IsNodeSelected(edge.To.NodeId);
    });
    std::erase_if(m_graph->Nodes, [this](const WorkflowGraphNode& node) { return IsNodeSelected(node.Id); });
    // Counted from the sizes because connections removed along with a step need not be selected:
    // deleting one step with two connections gives "Delete 1 step and 2 connections".
    const int connections = static_cast<int>(edgesBefore - m_graph->Edges.size());
    const int steps = static_cast<int>(nodesBefore - m_graph->Nodes.size());
    // The selection may hold ids the graph no longer has; then nothing was removed and no edit is
    // reported.
    if (connections == 0 && steps == 0) return;
    ClearSelection();
    Edited.Raise({WorkflowEditKind::Delete, std::string("delete"), DeleteSummary(steps, connections)});
}

void WorkflowCanvas::Copy(const std::string& stepId) {
    if (const WorkflowGraphNode* node = m_graph->Node(stepId)) m_clipboard = ClipboardStep{*node};
}

void WorkflowCanvas::Cut(const std::string& stepId) {
    if (!m_graph->Node(stepId)) return;
    // The copy has to come first, while the step is still in the graph. DeleteSelection goes by
    // the selection and not by stepId, so the step must be selected, as it is when the step menu
    // opens.
    Copy(stepId);
    DeleteSelection();
}

void WorkflowCanvas::Paste(Gfx::Point point) {
    if (!m_clipboard) return;
    // If the copied step is still in the graph, its present state is pasted, including changes
    // made since the copy. After a cut, or once it is deleted, the stored copy is used.
    const WorkflowGraphNode* live = m_graph->Node(m_clipboard->Copy.Id);
    const WorkflowGraphNode source = live ? *live : m_clipboard->Copy;
    AddStep(source.Kind, point, &source);
}

void WorkflowCanvas::Duplicate(const std::string& stepId) {
    const WorkflowGraphNode* node = m_graph->Node(stepId);
    if (!node) return;
    // Taken by value so that the source does not point into the Nodes vector, which AddStep grows.
    const WorkflowGraphNode source = *node;
    AddStep(source.Kind, {source.X + DuplicateOffset, source.Y + DuplicateOffset}, &source);
}

void WorkflowCanvas::MoveSelection(Gfx::Point offset) {
    // Ids without a step are not counted, and with none moved no edit is raised.
    size_t moved = 0;
    for (const auto& id : m_selectedNodes)
        if (WorkflowGraphNode* node = m_graph->Node(id)) {
            node->X = Snap(node->X + offset.X);
            node->Y = Snap(node->Y + offset.Y);
            ++moved;
        }
    if (moved > 0) Edited.Raise({WorkflowEditKind::MoveNodes, std::string("move"), MoveSummary(moved)});
}

bool WorkflowCanvas::OnKeyDown(const KeyEvent& e) {
    // Key combinations that count as shortcuts are left unhandled, for others to take.
    if (e.IsShortcut()) return false;
    // Shift makes each move five times as long.
    const float step = e.Shift() ? KeyStep * 5 : KeyStep;
    switch (e.Key) {
    case Key::Delete:
    case Key::Backspace:
        DeleteSelection();
        return true;
    case Key::Left:
        MoveSelection({-step, 0});
        return true;
    case Key::Right:
        MoveSelection({step, 0});
        return true;
    case Key::Up:
        MoveSelection({0, -step});
        return true;
    case Key::Down:
        MoveSelection({0, step});
        return true;
    default:
        return false;
    }
}

// --- drawing -----------------------------------------------------------------------------------------

void WorkflowCanvas::Draw(Gfx::Canvas& canvas) {
    // The look this frame works out holds for every pass of its drawing (the strips a pan uncovers
    // included), and for them only.
    struct Drawing {
        WorkflowCanvas& canvas;
        // Clearing in a destructor means the flag and the look are reset even when the base
        // drawing throws. m_drawn is kept, so the next frame can use it again if its look is the
        // same.
        ~Drawing() {
            canvas.m_drawing = false;
            canvas.m_frameLook.reset();
        }
    } drawing{*this};
    m_drawing = true;
    ZoomPanSurface::Draw(canvas);
}

const WorkflowCanvas::DrawnLook& WorkflowCanvas::Drawn() {
    // Outside a frame there is no look to compare, so everything is worked out again. The graph
    // pointer guards against another graph having been set, and the count against reading past
    // Curves, which DrawContent indexes by edge.
    const bool same = m_frameLook && m_drawn.Look && *m_drawn.Look == *m_frameLook &&
                      m_drawn.Graph == m_graph.get() && m_drawn.Curves.size() == m_graph->Edges.size();
    if (same) return m_drawn;
    // Curves are kept by edge id; those of connections no longer in the graph are dropped here, before
    // the pointers are taken, so that the pointers hold while the look does and a long editing session
    // does not keep every connection it ever drew.
    if (m_curves.size() > m_graph->Edges.size()) {
        std::unordered_set<std::string_view> live;
        for (const auto& edge : m_graph->Edges) live.insert(edge.Id);
        std::erase_if(m_curves, [&](const auto& entry) { return !live.contains(entry.first); });
    }
    m_drawn.Look = m_frameLook;
    m_drawn.Graph = m_graph.get();
    m_drawn.Curves.clear();
    m_drawn.Curves.reserve(m_graph->Edges.size());
    for (const auto& edge : m_graph->Edges) m_drawn.Curves.push_back(&Curve(edge));
    m_drawn.Labels.clear();
    m_drawn.LabelEdges.clear();
    if (LabelsVisible()) {
        // Labels come back sorted by place and without the unconditional connections, so this map
        // leads each one back to the index of its edge.
        std::unordered_map<std::string_view, size_t> edgeIndex;
        for (size_t i = 0; i < m_graph->Edges.size(); ++i) edgeIndex.emplace(m_graph->Edges[i].Id, i);
        m_drawn.Labels = ConditionLabels();
        for (const auto& label : m_drawn.Labels) m_drawn.LabelEdges.push_back(edgeIndex.at(label.EdgeId));
    }
    return m_drawn;
}

void WorkflowCanvas::DrawContent(Gfx::Canvas& canvas) {
    // What lies outside the view, or outside the part of it being drawn (the strip a pan uncovers), is
    // left out.
    Gfx::Rect visible = VisibleContent();
    const auto clip = canvas.LocalClipBounds();
    const float margin = 4 / std::max(0.01f, Zoom()) + PortRadius;
    // The clip gets the same margin as the view, so that a port or outline crossing the edge of a
    // strip is drawn in full.
    visible = visible.Intersect(Gfx::Rect::FromLTRB(clip.Left - margin, clip.Top - margin, clip.Right + margin,
                                                    clip.Bottom + margin));
    if (visible.IsEmpty()) return;
    // Curves and labels stay what they were while the look does: a pan's strips find them ready.
    const auto& drawn = Drawn();
    const auto& edges = m_graph->Edges;
    // Curves[i] belongs to edges[i]; both follow the graph's order.
    for (size_t i = 0; i < edges.size(); ++i) DrawEdge(canvas, edges[i], *drawn.Curves[i], visible);
    // The conditions over every line, so that no later connection is drawn across an earlier label.
    for (size_t i = 0; i < drawn.Labels.size(); ++i)
        if (drawn.Labels[i].Box.Intersects(visible)) DrawConditionLabel(canvas, edges[drawn.LabelEdges[i]], drawn.Labels[i]);
    // Steps come last and cover the lines running beneath them. Their order also sets which one
    // NodeAt finds on top.
    for (const auto& node : m_graph->Nodes) DrawNode(canvas, node, visible);
}

void WorkflowCanvas::DrawContentOverlay(Gfx::Canvas& canvas) {
    // The preview is drawn apart from the content, and its pointer position is not part of
    // ContentLook, so moving it does not change the look.
    if (m_gesture == Gesture::Connecting) DrawConnectionPreview(canvas);
}

// Hashes what DrawContent shows. Anything new that the drawing depends on has to be mixed in here
// too, or a change to it would leave the look the same and the earlier curves and labels in use.
std::optional<uint64_t> WorkflowCanvas::ContentLook() {
    uint64_t seed = 0;
    // The result depends on order as well as on values, so two steps trading places in the list
    // give another look.
    const auto mix = [&seed](uint64_t value) { seed ^= value + 0x9e3779b97f4a7c15ULL + (seed << 6) + (seed >> 2); };
    const auto text = [&mix](std::string_view value) { mix(std::hash<std::string_view>{}(value)); };
    const auto number = [&mix](float value) { mix(std::bit_cast<uint32_t>(value)); };
    mix(reinterpret_cast<uintptr_t>(&Theme()));
    number(Zoom());
    for (const auto& node : m_graph->Nodes) {
        text(node.Id);
        text(node.Title);
        // Uses the text that is actually shown, since the m_detailText callback can answer
        // differently while the graph stays the same.
        text(DetailTextOf(node));
        number(node.X);
        number(node.Y);
        // Three small values share one number: kind 2, run state 1 and the start flag set give
        // 0x200010001.
        mix(uint64_t(node.Kind) << 32 | uint64_t(node.RunState) << 16 | uint64_t(node.IsStart));
        mix(uint64_t(uint32_t(node.InPortCount)) << 32 | uint32_t(node.OutPortCount));
        const auto issue = IssueOf(node.Id);
        // The added 1 keeps a severity with the value 0 apart from no finding at all.
        mix(issue ? uint64_t(*issue) + 1 : 0);
    }
    mix(m_graph->Nodes.size());
    for (const auto& edge : m_graph->Edges) {
        text(edge.Id);
        text(edge.Condition);
        for (const auto* port : {&edge.From, &edge.To}) {
            text(port->NodeId);
            mix(uint64_t(port->Side) << 32 | uint32_t(port->Index));
        }
    }
    mix(m_graph->Edges.size());
    for (const auto& id : m_selectedNodes) text(id);
    // The counts mark where each list ends. Without them, one id selected as a step would feed in
    // the same values as that id selected as a connection.
    mix(m_selectedNodes.size());
    for (const auto& id : m_selectedEdges) text(id);
    mix(m_selectedEdges.size());
    // Kept only while a frame is being drawn; a call at another time just returns the hash.
    if (m_drawing) m_frameLook = seed;
    return seed;
}

void WorkflowCanvas::DrawEdge(Gfx::Canvas& canvas, const WorkflowGraphEdge& edge, const CachedCurve& curve,
                              const Gfx::Rect& visible) {
    const auto& points = curve.Points;
    if (points.size() < 2) return;
    // A connection reaches beyond its sampled points by its arrowhead; its label is drawn on its own.
    const float reach = ArrowLength / Zoom();
    // Compares boxes only, so a curve that bends round the view may still be drawn; one wholly to
    // one side is skipped.
    if (curve.Bounds.Right + reach < visible.Left || curve.Bounds.Left - reach > visible.Right ||
        curve.Bounds.Bottom + reach < visible.Top || curve.Bounds.Top - reach > visible.Bottom)
        return;
    const auto& colors = Theme().Colors;
    const float zoom = Zoom();
    const bool selected = IsEdgeSelected(edge.Id);
    const Gfx::Color color = selected ? colors.Accent : colors.TextMuted;
    // The line is drawn as a path between its two ends, not through the sampled points. Dividing
    // by the zoom keeps it 1.5 or 2 pixels wide at any zoom.
    canvas.DrawPath(WorkflowNodeMetrics::EdgePath(points.front(), points.back()),
                    Gfx::Paint::MakeStroke(color, (selected ? 2.0f : 1.5f) / zoom));

    const auto head = WorkflowNodeMetrics::ArrowheadAt(points);
    const float length = ArrowLength / zoom;
    const float half = length * ArrowHalfWidth;
    // With the tip at 100, 50, direction 1, 0 and zoom 1, the base is 93, 50 and the two back
    // corners are 93, 52.94 and 93, 47.06.
    const Gfx::Point base = head.Tip - head.Direction * length;
    const Gfx::Point normal{-head.Direction.Y, head.Direction.X};
    Gfx::Path arrow;
    arrow.MoveTo(head.Tip.X, head.Tip.Y)
        .LineTo(base.X + normal.X * half, base.Y + normal.Y * half)
        .LineTo(base.X - normal.X * half, base.Y - normal.Y * half)
        .Close();
    canvas.DrawPath(arrow, Gfx::Paint(color));
}

// Places the condition texts in two passes: first each one just above the middle of its curve,
// then, from the top down, moved clear of those already placed. Edge ids go with the labels
// because sorting loses the graph's order.
std::vector<WorkflowCanvas::ConditionLabel> WorkflowCanvas::ConditionLabels() {
    const float zoom = std::max(0.01f, Zoom());
    const auto font = Theme().Typography.Font(ConditionFontSize);
    const auto metrics = font.Metrics();
    // The outline reaches half its width past the glyphs; a gap of two pixels keeps two outlines apart.
    const float pad = ConditionOutline / 2 / zoom;
    const float gap = 2 / zoom;
    std::vector<ConditionLabel> labels;
    for (const auto& edge : m_graph->Edges) {
        if (edge.Condition.empty()) continue;
        const auto& points = Curve(edge).Points;
        if (points.size() < 2) continue;
        const Gfx::Point mid = WorkflowNodeMetrics::PolylineMidpoint(points);
        const float width = font.MeasureText(edge.Condition);
        const Gfx::Point baseline{mid.X, mid.Y - 4 / zoom};
        // Ascent is negative, as it is measured upwards from the baseline. With zoom 1, baseline
        // 100, ascent -9 and descent 2, the pad of 1.5 gives a box from 89.5 to 103.5.
        labels.push_back({edge.Id,
                          Gfx::Rect::FromLTRB(mid.X - width / 2 - pad, baseline.Y + metrics.Ascent - pad,
                                              mid.X + width / 2 + pad, baseline.Y + metrics.Descent + pad),
                          baseline});
    }
    // From the top down (then from the left, then in the graph's order), each label that meets one
    // already placed moves below it, until it meets none.
    std::stable_sort(labels.begin(), labels.end(), [](const ConditionLabel& a, const ConditionLabel& b) {
        return a.Box.Top != b.Box.Top ? a.Box.Top < b.Box.Top : a.Box.Left < b.Box.Left;
    });
    for (size_t i = 1; i < labels.size(); ++i) {
        auto& label = labels[i];
        // A move may bring the label onto one it was already checked against, so the check runs
        // again until a full round moves nothing. It ends because labels only move down, and each
        // placed one can push a label once at most.
        for (bool moved = true; moved;) {
            moved = false;
            for (size_t j = 0; j < i; ++j) {
                const auto& placed = labels[j].Box;
                const bool meets = label.Box.Left < placed.Right + gap && placed.Left < label.Box.Right + gap &&
                                   label.Box.Top < placed.Bottom + gap && placed.Top < label.Box.Bottom + gap;
                if (!meets) continue;
                // With a placed label ending at 20, a gap of 2 and this one starting at 15, it
                // moves by 7 to 22, where the two no longer meet.
                const float by = placed.Bottom + gap - label.Box.Top;
                label.Box = Gfx::Rect::FromLTRB(label.Box.Left, label.Box.Top + by, label.Box.Right, label.Box.Bottom + by);
                // The text is drawn from the baseline, so it has to move together with the box.
                label.Baseline.Y += by;
                moved = true;
            }
        }
    }
    return labels;
}

void WorkflowCanvas::DrawConditionLabel(Gfx::Canvas& canvas, const WorkflowGraphEdge& edge,
                                        const ConditionLabel& label) {
    const auto& colors = Theme().Colors;
    const auto font = Theme().Typography.Font(ConditionFontSize);
    // The outline is drawn first and the text over it, so only the outer half of the 3 pixels
    // shows and clears the line behind the letters. Round joins keep sharp corners of glyphs from
    // growing spikes.
    auto outline = Gfx::Paint::MakeStroke(colors.AppBackground, ConditionOutline / Zoom());
    outline.StrokeJoin = Gfx::StrokeJoin::Round;
    canvas.DrawSimpleText(edge.Condition, label.Baseline.X, label.Baseline.Y, font, outline, Gfx::TextAlign::Center);
    canvas.DrawSimpleText(edge.Condition, label.Baseline.X, label.Baseline.Y, font, Gfx::Paint(colors.AccentText),
                          Gfx::TextAlign::Center);
}

std::string WorkflowCanvas::DetailTextOf(const WorkflowGraphNode& node) const {
    // The callback, when set, goes first; if it returns empty text, the step's own detail is
    // shown.
    std::string text = m_detailText ? m_detailText(node) : std::string();
    return text.empty() ? node.Detail : text;
}

void WorkflowCanvas::DrawNode(Gfx::Canvas& canvas, const WorkflowGraphNode& node, const Gfx::Rect& visible) {
    const Gfx::Rect rect = WorkflowGraph::RectOf(node);
    const float zoom = Zoom();
    // A step reaches beyond its box by its ports at the sides and by its border's smoothing all round:
    // a step just outside the view still shows those in it.
    const float side = PortRadius + 2 / zoom, edge = 2 / zoom;
    if (!Gfx::Rect::FromLTRB(rect.Left - side, rect.Top - edge, rect.Right + side, rect.Bottom + edge).Intersects(visible))
        return;
    const auto& colors = Theme().Colors;
    const bool selected = IsNodeSelected(node.Id);
    canvas.DrawRoundRect(rect, StepCornerRadius, StepCornerRadius, Gfx::Paint(colors.Surface));
    Gfx::Color border = colors.Border;
    // Selection takes precedence, so a selected step does not show its run state in the border.
    // States other than the three below keep the ordinary border.
    if (selected)
        border = colors.Accent;
    else if (node.RunState == WorkflowRunState::Waiting)
        border = colors.StatusNew;
    else if (node.RunState == WorkflowRunState::Running)
        border = colors.Accent;
    else if (node.RunState == WorkflowRunState::Failed)
        border = colors.StatusFail;
    canvas.DrawRoundRect(rect, StepCornerRadius, StepCornerRadius,
                         Gfx::Paint::MakeStroke(border, (selected ? 1.8f : 1.0f) / zoom));

    // When labels are hidden the step's three lines of text are skipped, while its box, finding
    // mark and ports are still drawn.
    if (LabelsVisible()) {
        const auto& type = Theme().Typography;
        const float x = rect.Left + TextInset;
        canvas.DrawSimpleText(KindLabel(node.Kind), x, rect.Top + KindBaseline, type.Font(9),
                              Gfx::Paint(node.IsStart ? colors.AccentText : colors.TextMuted));
        const auto titleFont = type.Font(11.5f);
        canvas.DrawSimpleText(WorkflowText::Ellipsize(node.Title, TextRoom, titleFont), x, rect.Top + TitleBaseline,
                              titleFont, Gfx::Paint(colors.Text));
        const std::string detail = DetailTextOf(node);
        if (!detail.empty()) {
            const auto detailFont = type.MonoFont(9.5f);
            canvas.DrawSimpleText(WorkflowText::Ellipsize(detail, TextRoom, detailFont), x,
                                  rect.Top + DetailBaseline, detailFont, Gfx::Paint(colors.TextMuted));
        }
    }

    if (const auto issue = IssueOf(node.Id)) {
        const Gfx::Color mark = *issue == WorkflowIssueSeverity::Error ? colors.StatusFail : colors.StatusNew;
        canvas.DrawCircle(rect.Right - IssueMarkInset, rect.Top + IssueMarkInset, IssueMarkRadius, Gfx::Paint(mark));
    }

    // A port is a dot with a ring of the background around it, 1 screen pixel wide on its edge: drawn
    // as two fills, which rasterise faster than a fill and a stroke.
    const Gfx::Paint fill(colors.TextMuted);
    const Gfx::Paint ring(colors.AppBackground);
    // Half a pixel in content units. At zoom 0.1 it is 5 units and may exceed the port's radius,
    // which is why the inner circle is held at zero or above.
    const float half = 0.5f / zoom;
    const auto port = [&](Gfx::Point c) {
        canvas.DrawCircle(c.X, c.Y, PortRadius + half, ring);
        canvas.DrawCircle(c.X, c.Y, std::max(0.0f, PortRadius - half), fill);
    };
    for (int32_t i = 0; i < node.OutPortCount; ++i)
        port(WorkflowNodeMetrics::PortCentre(rect, WorkflowPortSide::Out, i, node.OutPortCount));
    // A start step is drawn without in ports.
    if (!node.IsStart)
        for (int32_t i = 0; i < node.InPortCount; ++i)
            port(WorkflowNodeMetrics::PortCentre(rect, WorkflowPortSide::In, i, node.InPortCount));
}

void WorkflowCanvas::DrawConnectionPreview(Gfx::Canvas& canvas) {
    const auto& colors = Theme().Colors;
    const float zoom = Zoom();
    auto dashed = Gfx::Paint::MakeStroke(colors.Accent, 1.5f / zoom);
    // Dashes of 6 pixels with gaps of 4, whatever the zoom.
    dashed.Dash = std::make_shared<const std::vector<float>>(std::vector<float>{6 / zoom, 4 / zoom});
    canvas.DrawPath(WorkflowNodeMetrics::EdgePath(m_graph->PortCentre(m_connectionSource), m_connectionPointer),
                    dashed);
    const Gfx::Paint marker(colors.Accent);
    for (const auto& node : m_graph->Nodes) {
        const Gfx::Rect rect = WorkflowGraph::RectOf(node);
        for (int32_t i = 0; i < node.InPortCount; ++i) {
            const WorkflowPort target{node.Id, WorkflowPortSide::In, i};
            // The same test decides on release whether the connection is made, so the ports marked
            // here are the ones that will accept it.
            if (!m_graph->CanConnect(m_connectionSource, target)) continue;
            const auto c = WorkflowNodeMetrics::PortCentre(rect, WorkflowPortSide::In, i, node.InPortCount);
            canvas.DrawCircle(c.X, c.Y, TargetMarkerRadius, marker);
        }
    }
}

} // namespace Vantrel::Workflows::Ui
