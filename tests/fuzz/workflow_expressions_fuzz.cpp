// Reads arbitrary bytes as a workflow formula: checking and evaluating never throw and always end
// (the step budget and the length, nesting and chain limits hold), a condition's answer agrees with its
// evaluation, and a formula that checks against its scope evaluates without naming an unknown field.
// Bytes that open with "{" are also read as a workflow document, which must validate without throwing
// and write back to a text that reads to the same text again.
#include "Chat/Runtime/Workflows/WorkflowExpression.h"
#include "Chat/Data/Workflows/WorkflowJson.h"
#include "Chat/Runtime/Workflows/WorkflowValidator.h"

#include "vt/exception.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

namespace {

using namespace Vantrel::Workflows;

void Fail(const char* what) {
    std::fprintf(stderr, "broken: %s\n", what);
    std::abort();
}

const WorkflowScope& Scope() {
    static const WorkflowScope scope = [] {
        WorkflowScope s;
        s.Input("count", WorkflowValueType::Number)
            .Local("count", WorkflowValueType::Number, "the run's input form")
            .Local("name", WorkflowValueType::Text, "Name")
            .Local("ok", WorkflowValueType::Boolean, "Ok")
            .Local("big", WorkflowValueType::Text, "Big");
        return s;
    }();
    return scope;
}

const WorkflowValues& Values() {
    static const WorkflowValues values{
        {"count", "3"}, {"name", "Oslo"}, {"ok", "true"}, {"big", std::string(64 * 1024, 'x')}};
    return values;
}

void Formula(std::string_view text) {
    const std::string formula(text);
    const std::vector<std::string> inputs{"count"};
    auto checked = WorkflowExpression::Check(formula, Scope());
    if (!checked.Ok && (!checked.Error || checked.Error->empty())) Fail("a failed check without a sentence");
    auto outcome = WorkflowExpression::Compile(formula)->Evaluate(Values(), &inputs);
    if (outcome.Error && outcome.IsBoolean) Fail("an evaluation that is both an error and a boolean");
    const bool condition = WorkflowExpression::EvaluateBool(formula, Values(), &inputs);
    if (WorkflowExpression::IsExpression(formula) && condition != (outcome.IsBoolean && outcome.Value))
        Fail("the condition disagrees with its evaluation");
    if (checked.Ok && WorkflowExpression::IsExpression(formula) && outcome.Error &&
        outcome.Error->starts_with("Name isn't valid"))
        Fail("a formula that checks names a field evaluation cannot find");
}

void Document(std::string_view text) {
    WorkflowDocument document;
    try {
        document = WorkflowJson::Deserialize(text);
    } catch (const vt::JsonException&) {
        return;
    }
    (void)WorkflowValidator::Validate(document);
    const std::string written = WorkflowJson::Serialize(document);
    if (WorkflowJson::Serialize(WorkflowJson::Deserialize(written)) != written)
        Fail("a document's written form does not read back to itself");
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    Formula(text);
    if (!text.empty() && text.front() == '{') Document(text);
    return 0;
}
