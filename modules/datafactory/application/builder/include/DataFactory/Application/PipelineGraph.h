#pragma once

// A pipeline as the install keeps it: a directed graph of activities. Graphs are values; an edit
// builds a new graph that shares the records it did not change.

#include "vt/collections.h"
#include "vt/enum.h"
#include "vt/record.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace Vantrel::DataFactory::Application {

// Who wrote an activity: an agent, or the user in the builder (a draft that never ran).
VT_DEFINE_ENUM(ActivityOwner, int32_t, "Vantrel.DataFactory.Application.Builder.ActivityOwner",
               (Agent, Draft))

struct ActivityNode {
    // Unique within its graph, compared ordinally.
    std::string Id;
    std::string Title;
    // The install's activity type; "Draft" for every draft the editor makes.
    std::string Kind;
    ActivityOwner Owner{};
    // The script file behind the activity, as Draft3.cs.
    std::string ClassName;
    int32_t Lines = 0;
    std::optional<std::string> InputDataset;
    std::optional<std::string> OutputDataset;

    bool IsDraft() const { return Owner == ActivityOwner::Draft; }
};
VT_RECORD(ActivityNode, "Vantrel.DataFactory.Application.Builder.ActivityNode",
          (Id, Title, Kind, Owner, ClassName, Lines, InputDataset, OutputDataset), (IsDraft))

struct ActivityEdge {
    std::string FromId;
    std::string ToId;
    // The label under which the target runs (a condition's outcome); none for a plain sequence.
    std::optional<std::string> Branch;
};
VT_RECORD(ActivityEdge, "Vantrel.DataFactory.Application.Builder.ActivityEdge", (FromId, ToId, Branch), ())

struct PipelineGraph {
    std::string PipelineId;
    // In the order of the activity list and of the boxes within a row.
    vt::ReadOnlyList<ActivityNode> Nodes;
    // In order: the first edge entering an activity decides its lane.
    vt::ReadOnlyList<ActivityEdge> Edges;
    // The caption of the trigger that starts the pipeline.
    std::string TriggerLabel;

    // The ids no edge enters, in node order.
    vt::ReadOnlyList<std::string> Roots() const;
    // The ids no edge leaves, in node order.
    vt::ReadOnlyList<std::string> Tails() const;
    // The first activity with that id, or none.
    std::optional<ActivityNode> Node(std::string_view id) const;
};
VT_RECORD(PipelineGraph, "Vantrel.DataFactory.Application.Builder.PipelineGraph",
          (PipelineId, Nodes, Edges, TriggerLabel), (Roots, Tails))

} // namespace Vantrel::DataFactory::Application
