#include "DataFactory/Application/FlowLayout.h"

#include <algorithm>
#include <limits>
#include <unordered_map>

namespace Vantrel::DataFactory::Application {

namespace {

constexpr int32_t Unplaced = -1;

// Every id the layout may place: the activities first (by node order, the first of equal ids
// winning), then edge ends that name no activity, in the order edges name them. Ids are
// compared ordinally, so the layout works on small integers from here on.
struct IdTable {
    std::vector<std::string_view> Ids;
    std::unordered_map<std::string_view, int32_t> Index;
    // The node position of each id, or the largest integer for ids no activity has.
    std::vector<int32_t> NodeIndex;

    int32_t Intern(std::string_view id, int32_t nodeIndex) {
        auto [it, added] = Index.try_emplace(id, static_cast<int32_t>(Ids.size()));
        if (added) {
            Ids.push_back(id);
            NodeIndex.push_back(nodeIndex);
        }
        return it->second;
    }
};

} // namespace

vt::ReadOnlyList<FlowSegment> FlowLayout::Compute(const PipelineGraph& graph) {
    const auto& nodes = graph.Nodes.Vector();
    const auto& edges = graph.Edges.Vector();
    IdTable table;
    table.Index.reserve(nodes.size() + edges.size());
    for (size_t i = 0; i < nodes.size(); ++i)
        table.Intern(nodes[i].Id, static_cast<int32_t>(i));
    const int32_t activities = static_cast<int32_t>(table.Ids.size());

    struct Link {
        int32_t From;
        int32_t To;
    };
    std::vector<Link> links;
    links.reserve(edges.size());
    for (const auto& edge : edges) {
        int32_t from = table.Intern(edge.FromId, std::numeric_limits<int32_t>::max());
        int32_t to = table.Intern(edge.ToId, std::numeric_limits<int32_t>::max());
        links.push_back({from, to});
    }
    const size_t count = table.Ids.size();

    // Roots: activities no edge enters; they start at depth 0.
    std::vector<bool> entered(count, false);
    for (const auto& link : links)
        entered[link.To] = true;
    std::vector<int32_t> depth(count, Unplaced);
    // The order in which ids first got a depth breaks ties between ids that name no activity.
    std::vector<int64_t> firstPlaced(count, std::numeric_limits<int64_t>::max());
    int64_t placements = 0;
    for (int32_t i = 0; i < activities; ++i) {
        if (!entered[i] && depth[i] == Unplaced) {
            depth[i] = 0;
            firstPlaced[i] = placements++;
        }
    }

    // Longest path by relaxation, at most one pass more than there are activities (a cycle reachable
    // from a root keeps raising depths until the limit).
    const size_t passes = nodes.size() + 1;
    for (size_t pass = 0; pass < passes; ++pass) {
        bool changed = false;
        for (const auto& link : links) {
            int32_t d = depth[link.From];
            if (d == Unplaced) continue;
            if (depth[link.To] == Unplaced || depth[link.To] < d + 1) {
                if (depth[link.To] == Unplaced) firstPlaced[link.To] = placements++;
                depth[link.To] = d + 1;
                changed = true;
            }
        }
        if (!changed) break;
    }

    // Activities still without a depth each get a row of their own below the rest, in node order.
    int32_t next = Unplaced;
    for (size_t i = 0; i < count; ++i)
        next = std::max(next, depth[i]);
    for (int32_t i = 0; i < activities; ++i) {
        if (depth[i] == Unplaced) {
            depth[i] = ++next;
            firstPlaced[i] = placements++;
        }
    }

    // Rows by depth; within a row by node position, then by when the id was placed.
    std::vector<int32_t> placed;
    placed.reserve(count);
    for (size_t i = 0; i < count; ++i) {
        if (depth[i] != Unplaced) placed.push_back(static_cast<int32_t>(i));
    }
    std::sort(placed.begin(), placed.end(), [&](int32_t a, int32_t b) {
        if (depth[a] != depth[b]) return depth[a] < depth[b];
        if (table.NodeIndex[a] != table.NodeIndex[b]) return table.NodeIndex[a] < table.NodeIndex[b];
        return firstPlaced[a] < firstPlaced[b];
    });

    // The branch key of an id: the label of the first edge entering it.
    std::vector<const std::optional<std::string>*> branch(count, nullptr);
    static const std::optional<std::string> none;
    for (size_t e = 0; e < edges.size(); ++e) {
        if (!branch[links[e].To]) branch[links[e].To] = &edges[e].Branch;
    }

    std::vector<FlowSegment> rows;
    for (size_t start = 0; start < placed.size();) {
        size_t end = start;
        while (end < placed.size() && depth[placed[end]] == depth[placed[start]])
            ++end;
        std::vector<std::pair<const std::optional<std::string>*, std::vector<std::string>>> groups;
        for (size_t i = start; i < end; ++i) {
            int32_t id = placed[i];
            const auto* key = branch[id] ? branch[id] : &none;
            auto group =
                std::find_if(groups.begin(), groups.end(), [&](const auto& g) { return *g.first == *key; });
            if (group == groups.end()) {
                groups.emplace_back(key, std::vector<std::string>{});
                group = std::prev(groups.end());
            }
            group->second.emplace_back(table.Ids[id]);
        }
        std::vector<FlowLane> lanes;
        lanes.reserve(groups.size());
        for (auto& [key, ids] : groups)
            lanes.push_back(FlowLane{.Branch = *key, .NodeIds = std::move(ids)});
        rows.push_back(FlowSegment{.Lanes = std::move(lanes)});
        start = end;
    }
    return rows;
}

vt::ReadOnlyList<FlowSegment> FlowLayoutCache::Get(const PipelineGraph& graph) {
    std::lock_guard guard(m_lock);
    if (m_graph && *m_graph == graph) return m_rows;
    m_rows = FlowLayout::Compute(graph);
    m_graph = graph;
    return m_rows;
}

} // namespace Vantrel::DataFactory::Application
