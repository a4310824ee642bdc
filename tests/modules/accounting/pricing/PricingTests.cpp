/*
 * Checks the derived texts and date lookups of charge codes and tariffs, then the JSON form of the
 * pricing records. The first two tests build records in memory and compare what the rules return.
 * The last one reads JSON text into a record, writes it out again and expects the same characters.
 * The tests share no state, so each can run alone.
 */
#include "AccountingWire.h"

#include "Accounting/Application/Pricing/Pricing.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using namespace accounting_tests;
using namespace Vantrel::Accounting::Application::Pricing;

TEST(ChargeCodeRules, FamilyAndEditNote) {
    // The family is the part before the first hyphen, trimmed and upper-cased: " dem - 20 " gives
    // "DEM" and "a-b-c" gives "A". With no hyphen, or nothing in front of it, the family is empty.
    const std::pair<const char*, const char*> families[] = {
        {"fsc-road", "FSC"}, {" dem - 20 ", "DEM"}, {"-X", ""}, {"STORAGE", ""}, {"a-b-c", "A"}, {"", ""}};
    for (const auto& [code, family] : families)
        EXPECT_EQ(ChargeCodeRules::FamilyOf(code), family) << "'" << code << "'";

    ChargeCode code{
        .Id = "1", .Code = "FSC", .Name = "Fuel", .IncomeAccount = "4000", .ExpenseAccount = "5000"};
    EXPECT_EQ(ChargeCodeRules::EditNote(code), "No tariff uses this code yet.");
    code.TariffCount = 1;
    EXPECT_EQ(ChargeCodeRules::EditNote(code),
              "1 tariffs use this code. Editing it does not restate lines already rated.");
    code.TariffCount = 12;
    EXPECT_EQ(ChargeCodeRules::EditNote(code),
              "12 tariffs use this code. Editing it does not restate lines already rated.");
}

TEST(Tariff, VersionInForceAndProvenance) {
    Tariff tariff{
        .Id = "T1",
        .Code = "DRAY",
        .Name = "Drayage",
        .OrganizationId = std::nullopt,
        .OrganizationName = std::nullopt,
        .Versions = {TariffVersion{vt::DateOnly(2025, 1, 1), vt::DateOnly(2025, 3, 31), Money("110"), "move"},
                     TariffVersion{vt::DateOnly(2025, 4, 1), std::nullopt, Money("125"), "container"}}};
    // Both ends of a version's range count as in force, so 31 March still has the rate 110 and 1
    // April has 125. A date before the first version finds none.
    EXPECT_EQ(tariff.On(vt::DateOnly(2025, 3, 31))->Rate, Money("110"));
    EXPECT_EQ(tariff.On(vt::DateOnly(2025, 4, 1))->Rate, Money("125"));
    EXPECT_EQ(tariff.On(vt::DateOnly(2024, 12, 31)), std::nullopt);
    EXPECT_EQ(tariff.Provenance(vt::DateOnly(2025, 2, 1)),
              "110.00 per move from the standard tariff, effective 1 Jan 2025 until 31 Mar 2025.");
    EXPECT_EQ(tariff.Provenance(vt::DateOnly(2024, 2, 1)), "No tariff is in force on this date.");

    // With an organization set, the text names it instead of the standard tariff, and a version
    // without an end date drops the "until" part.
    tariff.OrganizationId = "ORG-1";
    tariff.OrganizationName = "Acme";
    EXPECT_EQ(tariff.Provenance(vt::DateOnly(2026, 1, 1)),
              "125.00 per container from Acme's tariff, effective 1 Apr 2025.");

    // Overlapping versions: the earlier in the list wins.
    Tariff overlapping{.Versions = {TariffVersion{vt::DateOnly(2025, 1, 1), std::nullopt, Money("1"), "x"},
                                    TariffVersion{vt::DateOnly(2025, 2, 1), std::nullopt, Money("2"), "x"}}};
    // 1 June lies in both open-ended versions, so the result depends on list order and not on the
    // later start.
    EXPECT_EQ(overlapping.On(vt::DateOnly(2025, 6, 1))->Rate, Money("1"));
}

TEST(PricingWire, RecordsRoundTripByteForByte) {
    // The comparison is on text, so key order, explicit nulls and the two decimals of 125.00 all
    // have to survive, not just the values.
    const std::string code = R"({"id":"1","code":"FSC-ROAD","name":"Fuel","incomeAccount":"4000",)"
                             R"("expenseAccount":"5000","isRetired":false,"tariffCount":3})";
    EXPECT_EQ(RoundTrip<ChargeCode>(code), code);
    const std::string codeOutcome = R"({"saved":)" + code + R"(,"refusal":null})";
    EXPECT_EQ(RoundTrip<ChargeCodeOutcome>(codeOutcome), codeOutcome);
    const std::string tariff = R"({"id":"T1","code":"DRAY","name":"Drayage","organizationId":"ORG-1",)"
                               R"("organizationName":null,"versions":[{"effectiveFrom":"2025-04-01",)"
                               R"("effectiveTo":null,"rate":125.00,"unit":"container"}]})";
    EXPECT_EQ(RoundTrip<Tariff>(tariff), tariff);
    const std::string rateOutcome = R"({"saved":null,"refusal":"The rate is not a number."})";
    EXPECT_EQ(RoundTrip<RateOutcome>(rateOutcome), rateOutcome);
}

} // namespace
