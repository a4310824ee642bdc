#pragma once

// Edits one pipeline graph with unlimited undo and redo. Every change builds a new graph and makes it
// current; the histories hold earlier graphs, which share their unchanged records. Used on the frame
// thread only.

#include "DataFactory/Application/PipelineGraph.h"

#include "vt/event.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace Vantrel::DataFactory::Application {

class GraphEditor {
public:
    explicit GraphEditor(PipelineGraph graph);

    const PipelineGraph& Graph() const { return m_graph; }
    bool CanUndo() const { return !m_undo.empty(); }
    bool CanRedo() const { return !m_redo.empty(); }

    // Raised after every commit, and after each undo or redo that changed the graph.
    vt::Event<> Changed;

    void Undo();
    void Redo();

    // A new draft for the current graph ("draft-<n>", Draft<n>.cs, the lowest free n); the graph is
    // not changed.
    ActivityNode Draft(std::string_view title) const;
    // A new draft in front of the activity: the edges entering it now enter the draft, which leads
    // into it. A target no activity has gets the draft appended and an edge to that id.
    ActivityNode InsertBefore(std::string_view targetId, std::string_view title);
    // A new draft after every tail.
    ActivityNode AddAtEnd(std::string_view title);
    // Nothing happens for an unknown id, the same title or a blank one.
    void Rename(std::string_view id, std::string_view title);
    // A draft copy "<id>-<k>" titled "<title> <k>" with the source's connections; none for an
    // unknown id.
    std::optional<ActivityNode> Duplicate(std::string_view id);
    // Removes the activity and joins each predecessor to each successor, once.
    void Delete(std::string_view id);

private:
    void Commit(PipelineGraph graph);
    // Brings back the last graph of one history, the shown graph going onto the other: undo and redo
    // are mirror images. Nothing changes while the history to come back from is empty.
    void Restore(std::vector<PipelineGraph>& from, std::vector<PipelineGraph>& onto);

    PipelineGraph m_graph;
    std::vector<PipelineGraph> m_undo;
    std::vector<PipelineGraph> m_redo;
};

} // namespace Vantrel::DataFactory::Application
