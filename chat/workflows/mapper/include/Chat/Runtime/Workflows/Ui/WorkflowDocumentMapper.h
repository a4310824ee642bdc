#pragma once

// Between the workflow document and the designer's graph: a document becomes a graph when it opens and
// the graph a document again for validating, saving and running. What the graph has no place for (the
// settings it does not show, the description, the inputs) comes back from the previous document.

#include "Chat/Runtime/Workflows/Ui/WorkflowGraph.h"
#include "Chat/Data/Workflows/WorkflowDocument.h"
#include "Chat/Runtime/Workflows/WorkflowValidator.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace Vantrel::Workflows::Ui {

class WorkflowDocumentMapper final {
public:
    WorkflowDocumentMapper() = delete;

    // An unknown kind gives Output.
    static WorkflowStepKind StepOf(std::string_view kind);
    static std::string KindOf(WorkflowStepKind kind);
    // The setting a kind shows as its detail, or nothing.
    static std::optional<std::string> SettingOf(WorkflowStepKind kind);

    static WorkflowGraph ToGraph(const WorkflowDocument& document);
    static WorkflowDocument ToDocument(const WorkflowGraph& graph, std::string name,
                                       const WorkflowDocument* previous);
    static std::vector<WorkflowInputField> ToInputFields(const WorkflowDocument& document);
    static std::vector<WorkflowIssue> ToIssues(const std::vector<WorkflowProblem>& problems);
};

} // namespace Vantrel::Workflows::Ui
