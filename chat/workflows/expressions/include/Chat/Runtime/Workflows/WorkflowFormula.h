#pragma once

// One parsed formula of the workflows' Power Fx subset: literals (numbers, "text", true, false), dotted
// names (Local.x, Workflow.Inputs.x), comparisons (= <> < <= > >=), And Or Not && || !, arithmetic
// (+ - * / ^), text joining (&), parentheses and a small library of functions. Parsing bounds the
// formula's length and nesting; evaluation has a step budget, so a condition that arrives in a
// synchronised document can never hold a run's thread. No input or output, no regular expressions, no
// side effects: a formula only reads the values it is given.
//
// At run time every value arrives as text. Comparing with a number reads the text as a number (with
// the invariant culture); text that is not a number makes the comparison an error value, which a
// condition treats as false.

#include "vt/enum.h"
#include "vt/ordered_map.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace Vantrel::Workflows {

VT_DEFINE_ENUM(WorkflowValueType, int32_t, "Vantrel.Workflows.WorkflowValueType",
               (Text, Number, Boolean, Json))

// A name's value as a formula sees it at run time.
using WorkflowValues = vt::OrderedMap<std::string, std::string>;
// A formula's field types when checking: name to type.
using WorkflowFieldTypes = std::unordered_map<std::string, WorkflowValueType>;

// What an evaluation gave: a boolean, some other value, or an error value with its sentence.
struct WorkflowEvaluation {
    bool IsBoolean = false;
    bool Value = false;
    std::optional<std::string> Error;
};

class WorkflowFormula {
public:
    static constexpr size_t MaxLength = 4096;
    static constexpr int32_t MaxDepth = 64;
    // The longest chain of operations (a + b + c …) a formula may hold.
    static constexpr int32_t MaxHeight = 256;
    static constexpr int64_t StepBudget = 100000;

    struct Node;

    // Never throws for a bad formula: the formula then holds its syntax error.
    static std::shared_ptr<const WorkflowFormula> Parse(std::string_view body);
    ~WorkflowFormula();

    const std::optional<std::string>& SyntaxError() const { return m_syntaxError; }
    // The first problem with the names, functions and types, as one sentence; nothing when it checks.
    std::optional<std::string> Check(const WorkflowFieldTypes& locals,
                                     const WorkflowFieldTypes& inputs) const;
    // Locals are every value; Workflow.Inputs only the values named in `inputNames` (none when null or
    // empty). A formula with a syntax error evaluates to that error.
    WorkflowEvaluation Evaluate(const WorkflowValues& values,
                                const std::vector<std::string>* inputNames) const;

private:
    WorkflowFormula();

    std::vector<Node> m_nodes;
    int32_t m_root = -1;
    std::optional<std::string> m_syntaxError;
};

} // namespace Vantrel::Workflows
