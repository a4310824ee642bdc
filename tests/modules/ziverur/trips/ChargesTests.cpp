/*
 * Checks the rules for charge lines, the net of a set of charges, and the JSON form of the charge
 * records. Refusal returns the sentence of the winning check, and Fault names the line and part
 * behind that same sentence, so the tests hold the two against each other. Most cases begin with
 * GoodLine or MakeCharge and change one thing. Amounts are exact decimals that keep their scale
 * when written but compare by value.
 */
#include "WireForm.h"
#include "Ziverur/Application/Charge.h"
#include "Ziverur/Application/ChargeCodeSummary.h"
#include "Ziverur/Application/ChargeLineInput.h"
#include "Ziverur/Application/ChargeRules.h"
#include "Ziverur/Application/ZiverurRelayJsonOptions.h"

#include "vt/exception.h"
#include "vt/json_bind.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace {

using ziverur_tests::Read;
using ziverur_tests::Write;

using namespace Vantrel::Ziverur::Application;

// Parsing from text keeps both the exact value and the scale, which a floating-point literal could
// not do.
vt::Decimal Dec(std::string_view text) {
    return vt::Decimal::ParseInvariant(text);
}

// One sentence covers code, quantity and rate, so the sentence alone does not tell which of them
// failed.
constexpr const char* NeedsCode =
    "Each charge needs a code, a quantity above zero, and a rate of zero or more.";
constexpr const char* UnknownUnit = "A charge's unit is one of container, move, day, mile, hour or each.";
constexpr const char* NeedsPayee =
    "An expense line needs its payee \u2014 the driver or subcontractor it pays.";

// A line that passes every check; each case changes one thing.
ChargeLineInput GoodLine() {
    // Direction and PayeeId are left at their defaults, income and empty. That passes because only
    // an expense needs a payee.
    return ChargeLineInput{.ChargeCodeId = "CC-DRAY",
                           .Description = "Drayage",
                           .Qty = Dec("1"),
                           .Unit = "move",
                           .Rate = Dec("450.00")};
}

// Only direction and amount vary, so two charges made here with the same direction can differ in
// nothing but the amount.
Charge MakeCharge(ChargeDirection direction, std::string_view amount) {
    return Charge{.Id = "WO-1:1",
                  .OwnerKind = ChargeOwnerKind::Order,
                  .OwnerRef = "WO-1",
                  .Line = 1,
                  .ChargeCodeId = "CC-DRAY",
                  .Direction = direction,
                  .Amount = Dec(amount)};
}

TEST(ZiverurChargeRules, RefusalTakesTheFirstFailingCheckInOrder) {
    // Starts from a fresh good line on each call, so a change made for one case cannot carry over
    // to the next.
    const auto with = [](auto change) {
        auto line = GoodLine();
        change(line);
        return line;
    };
    const struct {
        const char* name;
        ChargeLineInput line;
        // The sentence expected for the line, or nullopt when it is accepted.
        std::optional<std::string> refusal;
    } cases[] = {
        {"good", GoodLine(), std::nullopt},
        {"no code", with([](auto& l) { l.ChargeCodeId = ""; }), NeedsCode},
        {"blank code", with([](auto& l) { l.ChargeCodeId = "   "; }), NeedsCode},
        {"qty 0", with([](auto& l) { l.Qty = Dec("0"); }), NeedsCode},
        {"qty 0.000", with([](auto& l) { l.Qty = Dec("0.000"); }), NeedsCode},
        {"qty -1", with([](auto& l) { l.Qty = Dec("-1"); }), NeedsCode},
        {"qty 0.001", with([](auto& l) { l.Qty = Dec("0.001"); }), std::nullopt},
        {"rate 0", with([](auto& l) { l.Rate = Dec("0"); }), std::nullopt},
        {"rate -0.01", with([](auto& l) { l.Rate = Dec("-0.01"); }), NeedsCode},
        {"padded unit", with([](auto& l) { l.Unit = " mile "; }), std::nullopt},
        {"tab unit", with([](auto& l) { l.Unit = "\teach\n"; }), std::nullopt},
        {"empty unit", with([](auto& l) { l.Unit = ""; }), std::nullopt},
        {"blank unit", with([](auto& l) { l.Unit = "  "; }), std::nullopt},
        {"Mile", with([](auto& l) { l.Unit = "Mile"; }), UnknownUnit},
        {"miles", with([](auto& l) { l.Unit = "miles"; }), UnknownUnit},
        {"box", with([](auto& l) { l.Unit = "box"; }), UnknownUnit},
        {"income without payee", with([](auto& l) { l.PayeeId = ""; }), std::nullopt},
        {"expense with payee", with([](auto& l) {
             l.Direction = ChargeDirection::Expense;
             l.PayeeId = "D1";
         }),
         std::nullopt},
        {"expense without payee", with([](auto& l) { l.Direction = ChargeDirection::Expense; }), NeedsPayee},
        {"expense blank payee", with([](auto& l) {
             l.Direction = ChargeDirection::Expense;
             l.PayeeId = " ";
         }),
         NeedsPayee},
        // One line failing everything reports the first check.
        {"all wrong", with([](auto& l) {
             l.Qty = Dec("0");
             l.Unit = "box";
             l.Direction = ChargeDirection::Expense;
         }),
         NeedsCode},
    };
    // Each line is checked alone here, which leaves only the order of the checks within one line
    // to decide the result.
    for (const auto& c : cases)
        EXPECT_EQ(ChargeRules::Refusal(std::vector<ChargeLineInput>{c.line}), c.refusal) << c.name;
}

TEST(ZiverurChargeRules, AnEarlierCheckOnALaterLineWins) {
    // Each of the three lines fails a different check: unit, quantity and payee. Pairing them
    // shows which check comes first.
    auto box = GoodLine();
    box.Unit = "box";
    auto zero = GoodLine();
    zero.Qty = Dec("0");
    auto unpaid = GoodLine();
    unpaid.Direction = ChargeDirection::Expense;

    // The order of the checks outranks the order of the lines. The unit fault is on the first line
    // and the zero quantity on the second, yet the quantity sentence is given. In the same way,
    // unit goes before payee in the next one.
    EXPECT_EQ(ChargeRules::Refusal(std::vector{box, zero}), NeedsCode);
    EXPECT_EQ(ChargeRules::Refusal(std::vector{unpaid, box}), UnknownUnit);
    EXPECT_EQ(ChargeRules::Refusal(std::vector{GoodLine(), unpaid}), NeedsPayee);
    // No lines means nothing to refuse.
    EXPECT_EQ(ChargeRules::Refusal(std::vector<ChargeLineInput>{}), std::nullopt);

    // The fault names the line and the part the winning check refuses.
    auto noRate = GoodLine();
    noRate.Rate = Dec("-1");
    const struct {
        std::vector<ChargeLineInput> lines;
        // Counted from zero, so the second line of a pair is 1.
        size_t line;
        // Tells quantity from rate, which share one sentence. In the last case both lines fail the
        // same first check, so there the earlier line wins and its rate is named.
        ChargeRules::LinePart part;
    } faults[] = {
        {{box, zero}, 1, ChargeRules::LinePart::Quantity},
        {{unpaid, box}, 1, ChargeRules::LinePart::Unit},
        {{GoodLine(), unpaid}, 1, ChargeRules::LinePart::Payee},
        {{noRate, zero}, 0, ChargeRules::LinePart::Rate},
    };
    for (const auto& f : faults) {
        const auto fault = ChargeRules::Fault(f.lines);
        // Stops the test when there is no fault, because the lines after it dereference the
        // result.
        ASSERT_TRUE(fault);
        EXPECT_EQ(fault->Line, f.line);
        EXPECT_EQ(fault->Part, f.part);
        // Both entry points must agree on the sentence for the same lines.
        EXPECT_EQ(fault->Sentence, ChargeRules::Refusal(f.lines));
    }
    EXPECT_FALSE(ChargeRules::Fault(std::vector{GoodLine()}));
}

// The same rules apply to a record list as to a vector. An empty list is accepted, but a null one
// is a caller's error and throws instead of giving a sentence.
TEST(ZiverurChargeRules, RecordListsAreCheckedAndANullListIsRefused) {
    auto zero = GoodLine();
    zero.Qty = Dec("0");
    EXPECT_EQ(ChargeRules::Refusal(vt::ReadOnlyList<ChargeLineInput>{GoodLine(), zero}), NeedsCode);
    EXPECT_EQ(ChargeRules::Refusal(vt::ReadOnlyList<ChargeLineInput>::Empty()), std::nullopt);
    try {
        ChargeRules::Refusal(vt::ReadOnlyList<ChargeLineInput>());
        // Reached only if nothing was thrown. FAIL records the failure and returns, so the catch
        // below does not swallow it.
        FAIL() << "a null list was accepted";
    } catch (const vt::ArgumentNullException& e) {
        EXPECT_EQ(e.ParamName(), "lines");
    }
}

TEST(ZiverurChargeRules, UnitWordsAreSixInAFixedOrderAndShared) {
    const auto& words = ChargeRules::UnitWords();
    EXPECT_EQ(words.Vector(), (std::vector<std::string>{"container", "move", "day", "mile", "hour", "each"}));
    // Compares addresses: callers get a reference to one shared list, which is not built again on
    // each call.
    EXPECT_EQ(&words, &ChargeRules::UnitWords());
    EXPECT_EQ(words, ChargeRules::UnitWords()); // the same list object every time
}

TEST(ZiverurCharges, NetIsIncomeLessExpenseExactly) {
    // An empty set nets to zero. Income adds and expense subtracts, so 100 + 50 - 30 gives 120,
    // and a set of expenses alone goes below zero: -12.5 - 0.25 = -12.75.
    EXPECT_EQ(Charge::Net(std::vector<Charge>{}), vt::Decimal::Zero);
    EXPECT_EQ(Charge::Net(std::vector{MakeCharge(ChargeDirection::Income, "100"),
                                      MakeCharge(ChargeDirection::Income, "50"),
                                      MakeCharge(ChargeDirection::Expense, "30")}),
              Dec("120"));
    EXPECT_EQ(Charge::Net(std::vector{MakeCharge(ChargeDirection::Expense, "12.5"),
                                      MakeCharge(ChargeDirection::Expense, "0.25")}),
              Dec("-12.75"));
    // No binary rounding creeps in: 0.1 + 0.2 - 0.3 is exactly zero.
    const auto tenths = Charge::Net(std::vector{MakeCharge(ChargeDirection::Income, "0.1"),
                                                MakeCharge(ChargeDirection::Income, "0.2"),
                                                MakeCharge(ChargeDirection::Expense, "0.3")});
    EXPECT_TRUE(tenths.IsZero());

    // The sum of the one charge is compared by value, so 10.50 equals 10.5.
    EXPECT_EQ(Charge::Net(vt::ReadOnlyList<Charge>{MakeCharge(ChargeDirection::Income, "10.50")}),
              Dec("10.5"));
    // A null list throws here too, unlike an empty one, which nets to zero.
    try {
        Charge::Net(vt::ReadOnlyList<Charge>());
        FAIL() << "a null list was accepted";
    } catch (const vt::ArgumentNullException& e) {
        EXPECT_EQ(e.ParamName(), "charges");
    }
}

TEST(ZiverurChargeWire, ChargeReadsMissingMembersAsTheirDefaults) {
    // Only the leading members up to the amount are given. The rest must take their defaults,
    // among them a quantity of 1 and a provenance of "Unrated", not zero and empty text.
    const auto charge = Read<Charge>(R"({"id":"WO-1:1","ownerKind":2,"ownerRef":"WO-1","line":1,)"
                                     R"("chargeCodeId":"CC-DRAY","scope":1,"direction":1,"amount":12.50})");
    EXPECT_EQ(charge.State, ChargeState::Pending);
    EXPECT_EQ(charge.Provenance, "Unrated");
    EXPECT_EQ(charge.MovedFrom, std::nullopt);
    EXPECT_EQ(charge.Description, "");
    EXPECT_EQ(charge.Qty, Dec("1"));
    EXPECT_EQ(charge.Unit, "");
    EXPECT_TRUE(charge.Rate.IsZero());
    EXPECT_EQ(charge.InvoiceId, std::nullopt);
    EXPECT_EQ(charge.Scope, ChargeScope::PerContainer);
    EXPECT_EQ(charge.Direction, ChargeDirection::Expense);

    // The amount keeps its scale on the way back out; every member is written, nulls included.
    EXPECT_EQ(Write(charge),
              R"({"id":"WO-1:1","ownerKind":2,"ownerRef":"WO-1","line":1,"chargeCodeId":"CC-DRAY",)"
              R"("scope":1,"direction":1,"amount":12.50,"state":0,"provenance":"Unrated",)"
              R"("movedFrom":null,"description":"","qty":1,"unit":"","rate":0,"invoiceId":null,)"
              R"("payeeId":"","containerLineId":""})");
    EXPECT_EQ(Read<Charge>(Write(charge)), charge);
    // Amounts must be JSON numbers and enums their numeric values. A quoted amount or an enum name
    // throws and is not converted.
    EXPECT_THROW(Read<Charge>(R"({"amount":"12.50"})"), vt::JsonException);
    EXPECT_THROW(Read<Charge>(R"({"direction":"Expense"})"), vt::JsonException);
}

TEST(ZiverurChargeWire, ChargesCompareAmountsByValue) {
    // The scales differ, so the two would be written differently, but equality looks at the value.
    // The changed provenance then shows that other members count as well.
    auto a = MakeCharge(ChargeDirection::Income, "12.5");
    auto b = MakeCharge(ChargeDirection::Income, "12.50");
    EXPECT_EQ(a, b);
    b.Provenance = "Rated by R-1";
    EXPECT_NE(a, b);
}

TEST(ZiverurChargeWire, LineInputsAndCodeSummariesReadWithDefaults) {
    // Members left out read as an income line with header scope, and texts as empty. Provenance
    // and id are optional and stay unset, so they are written back as null and not as empty text.
    const auto line = Read<ChargeLineInput>(
        R"({"id":null,"chargeCodeId":"CC-FSC","description":"Fuel","qty":2,"unit":"mile","rate":3.10})");
    EXPECT_EQ(line.Direction, ChargeDirection::Income);
    EXPECT_EQ(line.Scope, ChargeScope::Header);
    EXPECT_EQ(line.PayeeId, "");
    EXPECT_EQ(line.ContainerLineId, "");
    EXPECT_EQ(line.Provenance, std::nullopt);
    EXPECT_EQ(line.Id, std::nullopt);
    EXPECT_EQ(Write(line), R"({"id":null,"chargeCodeId":"CC-FSC","description":"Fuel","qty":2,"unit":"mile",)"
                           R"("rate":3.10,"direction":0,"payeeId":"","scope":0,"containerLineId":"",)"
                           R"("provenance":null})");

    // The two accounts are missing from the text. They read as empty, equal to a summary built
    // without them, and are written back as "".
    const auto code =
        Read<ChargeCodeSummary>(R"({"id":"CC-1","code":"DRAY","name":"Drayage","isRetired":true})");
    EXPECT_EQ(code, (ChargeCodeSummary{.Id = "CC-1", .Code = "DRAY", .Name = "Drayage", .IsRetired = true}));
    EXPECT_EQ(Write(code), R"({"id":"CC-1","code":"DRAY","name":"Drayage","isRetired":true,)"
                           R"("incomeAccount":"","expenseAccount":""})");
}

} // namespace
