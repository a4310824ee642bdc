#pragma once

// The arrangement of a pipeline graph in rows: one row per step of the flow (the longest path from a
// root), each row split into lanes by the branch label under which its activities are entered.
// Positions in pixels are the flow view's business.

#include "DataFactory/Application/PipelineGraph.h"

#include "vt/collections.h"
#include "vt/record.h"

#include <mutex>
#include <optional>
#include <string>

namespace Vantrel::DataFactory::Application {

struct FlowLane {
    // None for activities entered without a label, or not entered at all.
    std::optional<std::string> Branch;
    // In the graph's node order; ids that name no activity last.
    vt::ReadOnlyList<std::string> NodeIds;
};
VT_RECORD(FlowLane, "Vantrel.DataFactory.Application.Builder.FlowLane", (Branch, NodeIds), ())

struct FlowSegment {
    // Never empty.
    vt::ReadOnlyList<FlowLane> Lanes;
    bool IsBranch() const { return Lanes.size() >= 2; }
};
VT_RECORD(FlowSegment, "Vantrel.DataFactory.Application.Builder.FlowSegment", (Lanes), (IsBranch))

class FlowLayout {
public:
    FlowLayout() = delete;
    // The rows of the graph, top to bottom. Activities no root reaches (islands of cycles, graphs
    // without roots) each get a row of their own below the others, in node order; an edge's target
    // that names no activity still takes a place in its row.
    static vt::ReadOnlyList<FlowSegment> Compute(const PipelineGraph& graph);
};

// Keeps the last layout and hands it out again while the graph is the same value (its node and
// edge lists the same objects), so a view that lays out on every frame computes a graph once.
// Safe to share between threads.
class FlowLayoutCache {
public:
    vt::ReadOnlyList<FlowSegment> Get(const PipelineGraph& graph);

private:
    std::mutex m_lock;
    std::optional<PipelineGraph> m_graph;
    vt::ReadOnlyList<FlowSegment> m_rows;
};

} // namespace Vantrel::DataFactory::Application
