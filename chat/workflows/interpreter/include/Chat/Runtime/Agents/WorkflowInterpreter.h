#pragma once

// Turns a valid workflow document into a runnable step graph: one node per working step (three for an
// approval: ask, request port, resume), and edges, switches, fan-outs and fan-in barriers that
// reproduce the document's connections and conditions. Routing steps (conditions, fan-outs) become no
// node of their own: they are expressed on the connections that enter them.

#include "Chat/Runtime/Agents/StepGraph.h"
#include "Chat/Runtime/Agents/WorkflowBuildContext.h"
#include "Chat/Runtime/Agents/WorkflowRegistry.h"
#include "Chat/Data/Workflows/WorkflowDocument.h"
#include "Chat/Runtime/Workflows/WorkflowValidator.h"

#include <memory>

namespace Vantrel::Chat::Agents {

class WorkflowInterpreter final {
public:
    WorkflowInterpreter() = delete;

    // Throws WorkflowBuildException for a document with errors and for every graph it cannot wire.
    static std::shared_ptr<const StepGraph>
    Build(const Vantrel::Workflows::WorkflowDocument& document, const WorkflowBuildContext& context,
          std::shared_ptr<const WorkflowRegistry> registry = nullptr,
          const Vantrel::Workflows::IWorkflowReferenceResolver* references = nullptr);
    // The condition of a connection as the graph tests it: approve, deny, or a formula.
    static StepPredicate Predicate(const std::string& when,
                                   const Vantrel::Workflows::WorkflowDocument& document);
};

} // namespace Vantrel::Chat::Agents
