#pragma once

// The designer graph as one compact JSON text, the form the undo history keeps. Run states and port
// sides are not written; reading checks nothing beyond the JSON itself, since only Write makes these
// texts.

#include "Chat/Runtime/Workflows/Ui/WorkflowGraph.h"

#include <string>
#include <string_view>

namespace Vantrel::Workflows::Ui {

class WorkflowGraphSnapshot final {
public:
    WorkflowGraphSnapshot() = delete;

    static std::string Write(const WorkflowGraph& graph);
    // Member names match in any letter case. A JSON null fails with a JsonException; text that is not
    // JSON fails with the reader's own error.
    static WorkflowGraph Read(std::string_view snapshot);
};

} // namespace Vantrel::Workflows::Ui
