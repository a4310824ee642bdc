/*
 * Checks the small formula language used for conditions in three stages: recognising a formula by
 * its leading '=', checking it against a scope of known names, and evaluating it over values that
 * are held as text. Checking reports a problem as a sentence, while boolean evaluation has no
 * error channel and turns each failure into false. The limits on size and work get a test of their
 * own. The last test derives the scope from a document instead of building it by hand.
 */
#include "Chat/Runtime/Workflows/WorkflowExpression.h"

#include "Chat/Data/Workflows/WorkflowJson.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace Vantrel::Workflows {
namespace {

// Declares count under both Workflow.Inputs and Local, but name and ok under Local alone. That is
// why Workflow.Inputs.name is rejected below while Local.name is accepted.
WorkflowScope CountScope() {
    WorkflowScope scope;
    scope.Input("count", WorkflowValueType::Number)
        .Local("count", WorkflowValueType::Number, "the run's input form")
        .Local("name", WorkflowValueType::Text, "Set name")
        .Local("ok", WorkflowValueType::Boolean, "Set ok");
    return scope;
}

TEST(WorkflowExpressionTest, RecognisesFormulasAndTheirBodies) {
    EXPECT_TRUE(WorkflowExpression::IsExpression(std::string("  =Local.count > 0")));
    // The white space before '=' and the sign itself are dropped, but the space at the end stays
    // in the body.
    EXPECT_EQ(WorkflowExpression::Body("  =Local.count > 0 "), "Local.count > 0 ");
    EXPECT_FALSE(WorkflowExpression::IsExpression(std::string("Local.count")));
    EXPECT_FALSE(WorkflowExpression::IsExpression(std::string("   ")));
    EXPECT_FALSE(WorkflowExpression::IsExpression(std::nullopt));
}

TEST(WorkflowExpressionTest, CheckReportsTheFirstProblemAsOneSentence) {
    struct Case {
        std::optional<std::string> text;
        std::string error; // empty: ok
    };
    // An absent or blank condition is accepted, while other text without '=' is refused, even
    // "approve", which edges leaving an approval step use. Word and symbol operators may be mixed,
    // as in And with ||.
    const std::vector<Case> cases = {
        {std::nullopt, ""},
        {"  ", ""},
        {"=Local.count > 0", ""},
        {"=Workflow.Inputs.count >= 2 And Local.name = \"x\" || !Local.ok", ""},
        {"=If(Local.count > 3, \"many\", \"few\") & Len(Trim(Local.name)) = \"few4\"", ""},
        {"=Not (Local.count = 1) && StartsWith(Lower(Local.name), \"a\")", ""},
        {"Local.count > 0", "An expression must start with '=' (for example =Local.count > 0)."},
        {"approve", "An expression must start with '=' (for example =Local.count > 0)."},
        {"= ", "'=' on its own is not an expression."},
        {"=Local.missing > 0", "Name isn't valid. 'Local.missing' isn't recognized."},
        {"=Workflow.Inputs.name = 1", "Name isn't valid. 'Workflow.Inputs.name' isn't recognized."},
        {"=Frobnicate(1)", "'Frobnicate' is an unknown or unsupported function."},
        {"=Len(1, 2)", "Invalid number of arguments to Len: received 2, expected 1."},
        {"=Local > 1", "'Local' is a record"},
        {"=Local", "'Local' is a record"},
        {"=Local.count >", "The formula ends where a value was expected."},
        {"=(Local.count > 0", "The formula ends where ')' was expected."},
        {"=\"open", "is not closed with a double quote"},
        {"=Local.count > 0 0", "Unexpected characters. The formula contains '0'"},
        {"=1 # 2", "Unexpected characters. The formula contains '#'"},
    };
    for (const auto& c : cases) {
        auto result = WorkflowExpression::Check(c.text, CountScope());
        if (c.error.empty()) {
            EXPECT_TRUE(result.Ok) << c.text.value_or("(absent)") << ": " << result.Error.value_or("");
        } else {
            EXPECT_FALSE(result.Ok) << c.text.value_or("(absent)");
            // The expected text may be just a part of the message, so the cases need not repeat a
            // whole sentence.
            EXPECT_NE(result.Error.value_or("").find(c.error), std::string::npos)
                << c.text.value_or("(absent)") << " → " << result.Error.value_or("");
        }
    }
}

TEST(WorkflowExpressionTest, EvaluatesConditionsOverTextValues) {
    // The values are plain strings, so the evaluator has to convert: "3" takes part in arithmetic
    // and comparisons, and "true" serves as a boolean.
    const WorkflowValues values{
        {"count", "3"}, {"name", "Oslo"}, {"word", "abc"}, {"ok", "true"}, {"empty", ""}};
    // Lists which values also appear under Workflow.Inputs. "name" is not among them, so it can be
    // read through Local only.
    const std::vector<std::string> inputs{"count"};
    struct Case {
        std::optional<std::string> text;
        bool expected;
    };
    // Only a real boolean true gives true; numbers, text and errors all give false. Three times 2
    // plus 1 is 7; Mod(-7, 3) is 2 because the result takes the divisor's sign; Round(2.5, 0) goes
    // up to 3. Joining binds tighter than '=', so "Oslo-3" is built before it is compared.
    // EndsWith ignores case, whereas '=' on text does not.
    const std::vector<Case> cases = {
        {std::nullopt, true},
        {" ", true},
        {"=Local.count > 2", true},
        {"=Local.count > 3", false},
        {"=Workflow.Inputs.count = 3", true},
        {"=Workflow.Inputs.name = \"Oslo\"", false}, // not an input: blank
        {"=Local.name = \"Oslo\" And Local.ok", true},
        {"=Local.name = \"oslo\"", false},    // text equality is exact
        {"=Local.word > 1", false},           // text that is no number: an error value
        {"=Not(Local.word > 1)", false},      // the error passes through Not
        {"=false And Local.word > 1", false}, // short circuit
        {"=true Or Local.word > 1", true},
        {"=1", false}, // a number is not true
        {"=\"true\"", false},
        {"=Local.missing = \"\"", true}, // blank equals empty text
        {"=IsBlank(Local.empty) && IsBlank(Local.missing)", true},
        {"=Len(Local.name) = 4 && Upper(Local.name) = \"OSLO\"", true},
        {"=Local.count * 2 + 1 = 7 && 2 ^ 3 = 8 && Mod(-7, 3) = 2", true},
        {"=1 / 0 = 1", false},
        {"=Value(\"1,000.5\") = 1000.5", true},
        {"=Local.name & \"-\" & Local.count = \"Oslo-3\"", true},
        {"=Coalesce(Local.missing, Local.name) = \"Oslo\"", true},
        {"=If(Local.count > 5, false, Local.count > 1)", true},
        {"=Round(2.5, 0) = 3 && Max(1, Local.count, 2) = 3", true},
        {"=EndsWith(Local.name, \"LO\") && Left(Local.name, 2) = \"Os\"", true},
        {"=Local.count <> 3", false},
        {"=Local.count", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(WorkflowExpression::EvaluateBool(c.text, values, &inputs), c.expected)
            << c.text.value_or("(absent)");
    // The same formula is true in the table above, where the input names are passed.
    EXPECT_FALSE(WorkflowExpression::EvaluateBool(std::string("=Workflow.Inputs.count = 3"), values, nullptr))
        << "without input names the inputs record is empty";
}

TEST(WorkflowExpressionTest, LimitsEndAFormulaWithASentence) {
    const WorkflowScope scope = CountScope();
    auto check = [&](const std::string& text) {
        return WorkflowExpression::Check(text, scope).Error.value_or("");
    };
    // The length limit counts characters, spaces included, so 5000 spaces and a single digit are
    // already too much.
    EXPECT_NE(check("=" + std::string(5000, ' ') + "1").find("longer than 4096"), std::string::npos);
    // 70 open brackets exceed the limit of 64, and the 60 in the next check stay below it, which
    // brackets the limit from both sides.
    EXPECT_NE(check("=" + std::string(70, '(') + "1" + std::string(70, ')')).find("nests more than 64"),
              std::string::npos);
    EXPECT_TRUE(
        WorkflowExpression::Check("=" + std::string(60, '(') + "1" + std::string(60, ')') + " = 1", scope)
            .Ok);
    std::string chain = "=1";
    // 300 additions in a row use no brackets, so the nesting limit does not name them; a separate
    // limit on chained operators does.
    for (int i = 0; i < 300; ++i)
        chain += "+1";
    EXPECT_NE(check(chain).find("chains more than 256"), std::string::npos);

    // Joining a large value with itself repeatedly would build gigabytes; the budget stops it first.
    std::string doubling = "=Len(Local.big";
    // 40 joins stay well below the chain limit of 256, so the formula still compiles and only the
    // budget at evaluation can stop it.
    for (int i = 0; i < 40; ++i)
        doubling += " & Local.big";
    doubling += ") > 0";
    // One value of 1,048,576 characters makes each join costly while the formula itself stays
    // short.
    const WorkflowValues big{{"big", std::string(1 << 20, 'x')}};
    // Evaluate keeps the reason in the outcome, whereas EvaluateBool, called last, reduces the
    // same failure to false.
    auto outcome = WorkflowExpression::Compile(doubling)->Evaluate(big, nullptr);
    EXPECT_FALSE(outcome.IsBoolean);
    EXPECT_NE(outcome.Error.value_or("").find("steps, so it was stopped"), std::string::npos);
    EXPECT_FALSE(WorkflowExpression::EvaluateBool(doubling, big, nullptr));
}

TEST(WorkflowExpressionTest, DocumentScopeListsInputsTwiceAndNamedVariables) {
    auto document = WorkflowJson::Deserialize(R"({
      "inputs": [{"name": "count", "type": "Number"}, {"name": " "}, {"name": "flag", "type": "boolean"}],
      "nodes": [{"id": "s1", "kind": "setVariable", "title": "Keep city", "properties": {"name": "city"}},
                {"id": "s2", "kind": "setVariable", "properties": {"name": 4}},
                {"id": "s3", "kind": "setVariable", "properties": {"name": " "}},
                {"id": "s4", "kind": "setVariable", "properties": {"name": "zip"}}]})");
    // The input with a blank name and the variable steps named 4 and " " add nothing, since none
    // of them has a usable name.
    auto scope = WorkflowScope::ForDocument(document);
    // Inputs come first in document order, each under Workflow.Inputs and then Local, followed by
    // the variables in step order. The third field tells where a name comes from: the step's
    // title, or its id when there is no title, as with s4.
    std::vector<WorkflowSymbol> expected = {
        {"Workflow.Inputs.count", WorkflowValueType::Number, "run input"},
        {"Local.count", WorkflowValueType::Number, "the run's input form"},
        {"Workflow.Inputs.flag", WorkflowValueType::Boolean, "run input"},
        {"Local.flag", WorkflowValueType::Boolean, "the run's input form"},
        {"Local.city", WorkflowValueType::Text, "Keep city"},
        {"Local.zip", WorkflowValueType::Text, "s4"},
    };
    EXPECT_EQ(scope.Symbols, expected);
    EXPECT_EQ(WorkflowScope::TypeOf(std::string("choice")), WorkflowValueType::Text);
    // Type names are read in any letter case, and "choice" counts as text.
    EXPECT_EQ(WorkflowScope::TypeOf(std::string("JSON")), WorkflowValueType::Json);
}

} // namespace
} // namespace Vantrel::Workflows
