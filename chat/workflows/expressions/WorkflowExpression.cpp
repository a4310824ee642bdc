/*
 * Builds the set of names a workflow expression may use and answers whether an expression is valid
 * and whether it holds. ForDocument collects symbols from the run inputs and the setVariable
 * nodes. Check then splits those symbols by prefix into the two type tables that the parsed
 * formula is checked against. EvaluateBool skips that check and goes through Compile straight to
 * evaluation, so it must cope with text that Check would refuse.
 */
#include "Chat/Runtime/Workflows/WorkflowExpression.h"

#include "vt/text.h"

namespace Vantrel::Workflows {
namespace {

constexpr std::string_view LocalPrefix = "Local.";
constexpr std::string_view InputPrefix = "Workflow.Inputs.";

} // namespace

WorkflowScope& WorkflowScope::Input(std::string name, WorkflowValueType type) {
    Symbols.push_back({std::string(InputPrefix) + name, type, "run input"});
    return *this;
}

WorkflowScope& WorkflowScope::Local(std::string name, WorkflowValueType type, std::string origin) {
    Symbols.push_back({std::string(LocalPrefix) + name, type, std::move(origin)});
    return *this;
}

// Inputs go in before nodes because Check keeps the first symbol of a name. With a number input
// "count" and a setVariable node "count", Local.count stays Number.
WorkflowScope WorkflowScope::ForDocument(const WorkflowDocument& document) {
    WorkflowScope scope;
    for (const auto& input : document.Inputs) {
        if (vt::text::IsNullOrWhiteSpace(input.Name)) continue;
        const WorkflowValueType type = TypeOf(input.Type);
        // An input is reachable under two paths, Workflow.Inputs.name and Local.name, with the
        // same type.
        scope.Input(input.Name, type).Local(input.Name, type, "the run's input form");
    }
    for (const auto& node : document.Nodes) {
        if (node.Kind != "setVariable") continue;
        auto name = node.Setting("name");
        if (!name || vt::text::IsNullOrWhiteSpace(*name)) continue;
        scope.Local(*name, WorkflowValueType::Text, node.Title ? *node.Title : node.Id);
    }
    return scope;
}

// A missing or unrecognised type counts as Text. Case is ignored, so "Number" and "number" agree.
WorkflowValueType WorkflowScope::TypeOf(const std::optional<std::string>& type) {
    if (!type) return WorkflowValueType::Text;
    const std::string lower = vt::text::ToLowerInvariant(*type);
    if (lower == "number") return WorkflowValueType::Number;
    if (lower == "boolean") return WorkflowValueType::Boolean;
    if (lower == "json") return WorkflowValueType::Json;
    return WorkflowValueType::Text;
}

bool WorkflowExpression::IsExpression(const std::optional<std::string>& text) {
    if (!text || vt::text::IsNullOrWhiteSpace(*text)) return false;
    const std::string trimmed = vt::text::TrimStart(*text);
    return !trimmed.empty() && trimmed.front() == '=';
}

// Drops leading white space and one '=', so " =a > 1" gives "a > 1". Text without '=' passes
// through.
std::string WorkflowExpression::Body(std::string_view text) {
    std::string body = vt::text::TrimStart(text);
    if (!body.empty() && body.front() == '=') body.erase(0, 1);
    return body;
}

WorkflowExpressionResult WorkflowExpression::Check(const std::optional<std::string>& text,
                                                   const WorkflowScope& scope) {
    if (!text || vt::text::IsNullOrWhiteSpace(*text)) return {};
    // This test must precede Body, which accepts text with or without the '='.
    if (!IsExpression(text))
        return {false, "An expression must start with '=' (for example =Local.count > 0)."};
    const std::string body = Body(*text);
    if (vt::text::IsNullOrWhiteSpace(body)) return {false, "'=' on its own is not an expression."};
    WorkflowFieldTypes inputs;
    WorkflowFieldTypes locals;
    for (const auto& symbol : scope.Symbols) {
        // The first symbol of a name decides its type.
        if (symbol.Path.starts_with(InputPrefix))
            inputs.try_emplace(symbol.Path.substr(InputPrefix.size()), symbol.Type);
        else if (symbol.Path.starts_with(LocalPrefix))
            locals.try_emplace(symbol.Path.substr(LocalPrefix.size()), symbol.Type);
    }
    auto error = WorkflowFormula::Parse(body)->Check(locals, inputs);
    if (!error) return {};
    // An empty message is still a failure, so it gets a general text instead of passing as valid.
    return {false, error->empty() ? std::string("The expression is not valid.") : *error};
}

std::shared_ptr<const WorkflowFormula> WorkflowExpression::Compile(std::string_view text) {
    return WorkflowFormula::Parse(Body(text));
}

// Missing or blank text holds, so a condition left empty does not block. A result that is an
// error, or is not a boolean, counts as false.
bool WorkflowExpression::EvaluateBool(const std::optional<std::string>& text, const WorkflowValues& values,
                                      const std::vector<std::string>* names) {
    if (!text || vt::text::IsNullOrWhiteSpace(*text)) return true;
    auto result = Compile(*text)->Evaluate(values, names);
    return result.IsBoolean && result.Value;
}

} // namespace Vantrel::Workflows
