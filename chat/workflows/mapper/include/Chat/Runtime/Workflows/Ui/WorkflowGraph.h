#pragma once

// The designer's flat view of a workflow: steps with a kind, a title, one line of detail, a position
// and their port counts, and connections from one step's output port to another's input port. This is
// the data the document mapper fills and reads; the canvas's geometry is built on it.

#include "Gfx/Point.h"
#include "Gfx/Rect.h"

#include "vt/collections.h"
#include "vt/enum.h"
#include "vt/record.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace Vantrel::Workflows::Ui {

VT_DEFINE_ENUM(WorkflowStepKind, int32_t, "Vantrel.Workflows.Ui.WorkflowStepKind",
               (Agent, Tool, Condition, Approval, FanOut, FanIn, SetVariable, SubWorkflow, Output))

VT_DEFINE_ENUM(WorkflowRunState, int32_t, "Vantrel.Workflows.Ui.WorkflowRunState",
               (Idle, Waiting, Running, Done, Failed, Skipped))

VT_DEFINE_ENUM(WorkflowPortSide, int32_t, "Vantrel.Workflows.Ui.WorkflowPortSide", (In, Out))

struct WorkflowPort {
    std::string NodeId;
    WorkflowPortSide Side = WorkflowPortSide::In;
    int32_t Index = 0;
};
VT_RECORD(WorkflowPort, "Vantrel.Workflows.Ui.WorkflowPort", (NodeId, Side, Index), ())

class WorkflowGraphNode {
public:
    std::string Id;
    WorkflowStepKind Kind = WorkflowStepKind::Agent;
    std::string Title;
    std::string Detail;
    float X = 0;
    float Y = 0;
    int32_t InPortCount = 1;
    int32_t OutPortCount = 1;
    WorkflowRunState RunState = WorkflowRunState::Idle;
    bool IsStart = false;
};

class WorkflowGraphEdge {
public:
    std::string Id;
    std::string Condition;
    WorkflowPort From;
    WorkflowPort To;
};

// List order of the nodes is drawing order: the last is drawn on top and hit first.
class WorkflowGraph {
public:
    std::vector<WorkflowGraphNode> Nodes;
    std::vector<WorkflowGraphEdge> Edges;

    // The first with that id (ordinal); null for an absent id or no match.
    const WorkflowGraphNode* Node(const std::optional<std::string>& id) const;
    WorkflowGraphNode* Node(const std::optional<std::string>& id);
    const WorkflowGraphEdge* Edge(const std::optional<std::string>& id) const;
    WorkflowGraphEdge* Edge(const std::optional<std::string>& id);

    // The geometry below is the designer's (chat/designer/graph).
    static Gfx::Rect RectOf(const WorkflowGraphNode& node);
    // (0, 0) for a port on a missing step; a side without ports counts as one.
    Gfx::Point PortCentre(const WorkflowPort& port) const;
    // The union of every step's rectangle; (0, 0, 0, 0) without steps.
    Gfx::Rect ContentBounds() const;
    // Whether a connection from `from` to `to` may be drawn; when not, the sentence that says why.
    bool CanConnect(const WorkflowPort& from, const WorkflowPort& to, std::string* refusal = nullptr) const;
};

VT_DEFINE_ENUM(WorkflowInputKind, int32_t, "Vantrel.Workflows.Ui.WorkflowInputKind",
               (Text, Number, Boolean, Choice, Json))

// One field of the run form.
struct WorkflowInputField {
    std::string Name;
    std::string Label;
    WorkflowInputKind Kind = WorkflowInputKind::Text;
    bool Required = false;
    std::optional<std::string> Default;
    vt::ReadOnlyList<std::string> Choices = vt::ReadOnlyList<std::string>::Empty();
};
VT_RECORD(WorkflowInputField, "Vantrel.Workflows.Ui.WorkflowInputField",
          (Name, Label, Kind, Required, Default, Choices), ())

VT_DEFINE_ENUM(WorkflowIssueSeverity, int32_t, "Vantrel.Workflows.Ui.WorkflowIssueSeverity", (Error, Warning))

// One problem as the designer shows it.
struct WorkflowIssue {
    std::string Code;
    WorkflowIssueSeverity Severity = WorkflowIssueSeverity::Error;
    std::string Message;
    std::optional<std::string> NodeId;
    std::optional<std::string> EdgeId;
};
VT_RECORD(WorkflowIssue, "Vantrel.Workflows.Ui.WorkflowIssue", (Code, Severity, Message, NodeId, EdgeId), ())

} // namespace Vantrel::Workflows::Ui
