#pragma once

// Formulas on workflow connections and set-variable values: text that starts with "=" (after leading
// white space) is a formula, anything else plain text. A formula sees two records: Workflow.Inputs
// (the run's inputs) and Local (the message's variables, the inputs among them). Checking types the
// names against a document's scope; evaluating turns a condition into true or false, where every
// outcome other than a boolean (a number, text, blank or an error) counts as false.

#include "Chat/Data/Workflows/WorkflowDocument.h"
#include "Chat/Runtime/Workflows/WorkflowFormula.h"

#include "vt/enum.h"
#include "vt/record.h"

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace Vantrel::Workflows {

struct WorkflowSymbol {
    // "Workflow.Inputs.<name>" or "Local.<name>".
    std::string Path;
    WorkflowValueType Type = WorkflowValueType::Text;
    // Where the name comes from, for people.
    std::string Origin;
};
VT_RECORD(WorkflowSymbol, "Vantrel.Workflows.WorkflowSymbol", (Path, Type, Origin), ())

class WorkflowScope {
public:
    std::vector<WorkflowSymbol> Symbols;

    WorkflowScope& Input(std::string name, WorkflowValueType type);
    WorkflowScope& Local(std::string name, WorkflowValueType type, std::string origin);

    static WorkflowScope ForDocument(const WorkflowDocument& document);
    static WorkflowValueType TypeOf(const std::optional<std::string>& type);
};

struct WorkflowExpressionResult {
    bool Ok = true;
    std::optional<std::string> Error;
};

class WorkflowExpression final {
public:
    WorkflowExpression() = delete;

    static bool IsExpression(const std::optional<std::string>& text);
    static std::string Body(std::string_view text);
    static WorkflowExpressionResult Check(const std::optional<std::string>& text, const WorkflowScope& scope);
    // Blank text is true.
    static bool EvaluateBool(const std::optional<std::string>& text, const WorkflowValues& values,
                             const std::vector<std::string>* names);
    // The formula of a condition parsed once, for conditions that are evaluated many times.
    static std::shared_ptr<const WorkflowFormula> Compile(std::string_view text);
};

} // namespace Vantrel::Workflows
