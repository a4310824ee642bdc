/*
 * Checks the shipping line and organization records in their JSON form: member order, defaults for
 * members left out, and computed members that are written but not read back. Most tests write a
 * record and compare the exact text, or read a short text and look at what was filled in. Lists
 * compare by identity, so equal content is checked through the JSON instead, and a null list is
 * kept apart from an empty one.
 */
#include "WireForm.h"
#include "Ziverur/Application/OrganizationRow.h"
#include "Ziverur/Application/ShippingLine.h"
#include "Ziverur/Application/ShippingLineEditing.h"
#include "Ziverur/Application/ZiverurRelayJsonOptions.h"

#include "vt/json_bind.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using ziverur_tests::Read;
using ziverur_tests::Write;

using namespace Vantrel::Ziverur::Application;

// The id is worked out from the two parts on each call. With no line the colon stays, which gives
// ":T9".
TEST(LineTerminal, IdJoinsLineAndTerminal) {
    EXPECT_EQ((LineTerminal{.LineOrganizationId = "L1", .TerminalId = "T9"}.Id()), "L1:T9");
    EXPECT_EQ((LineTerminal{.TerminalId = "T9"}.Id()), ":T9");
    const auto json = Write(LineTerminal{.LineOrganizationId = "L1", .TerminalId = "T9"});
    EXPECT_EQ(json,
              R"({"lineOrganizationId":"L1","terminalId":"T9","services":"","empties":"","freeTime":"",)"
              R"("chassisPool":"","appointmentSystem":"","dualTransactions":null,"id":"L1:T9"})");
    // The "X:Y" on the wire is ignored, because the id comes from the line and terminal that were
    // read.
    EXPECT_EQ(Read<LineTerminal>(R"({"lineOrganizationId":"L1","terminalId":"T9","id":"X:Y"})").Id(),
              "L1:T9");
}

TEST(ShippingLineSaved, StoredOnlyWithALine) {
    // An organization may have been created although the line was refused. Stored looks at Line,
    // so CreatedOrganizationId does not make it true.
    const ShippingLineSaved refused{.Refusal = "The SCAC is taken.", .CreatedOrganizationId = "ORG-7"};
    EXPECT_FALSE(refused.Stored());
    EXPECT_TRUE(
        (ShippingLineSaved{.Line = ShippingLine{.OrganizationId = "ORG-7", .Scac = "MAEU"}}.Stored()));
    EXPECT_EQ(
        Write(refused),
        R"({"line":null,"refusal":"The SCAC is taken.","createdOrganizationId":"ORG-7","stored":false})");
    // A "stored" of true with no line still reads as not stored.
    EXPECT_FALSE(Read<ShippingLineSaved>(R"({"stored":true})").Stored());
}

TEST(ShippingLine, WireFormKeepsTheRateScaleAndDefaults) {
    const ShippingLine line{
        .OrganizationId = "ORG-1",
        .Scac = "MAEU",
        .PerDiem = PerDiemSchedule{
            .FreeDays = 4,
            .Tiers = {PerDiemTier{
                .SizeGroup = "All", .FromDay = 1, .DailyRate = vt::Decimal::ParseInvariant("125.50")}}}};
    // The rate must come out as 125.50, not 125.5: the decimal keeps the scale it was parsed with.
    const auto json = Write(line);
    EXPECT_EQ(json, R"({"organizationId":"ORG-1","scac":"MAEU","deskContactId":"","perDiem":{"freeDays":4,)"
                    R"("tiers":[{"sizeGroup":"All","fromDay":1,"toDay":null,"dailyRate":125.50}]}})");
    const auto read = Read<ShippingLine>(json);
    // The tier list is a new list on reading, so the records differ while their contents agree.
    EXPECT_NE(read, line);
    EXPECT_EQ(Write(read), json);
    const auto bare = Read<ShippingLine>(R"({"organizationId":"ORG-2","scac":"CMDU"})");
    EXPECT_EQ(bare.DeskContactId, "");
    EXPECT_EQ(bare.PerDiem, std::nullopt);
}

TEST(ShippingLineDraft, ReadsDeclaredDefaults) {
    // The text leaves out isNew, deskContactId and perDiem to show their defaults; a draft counts
    // as new unless told otherwise.
    const auto draft =
        Read<ShippingLineDraft>(R"({"organizationId":null,"newOrganizationName":"Acme","scac":"ACME"})");
    EXPECT_TRUE(draft.IsNew);
    EXPECT_EQ(draft.DeskContactId, "");
    EXPECT_EQ(draft.PerDiem, std::nullopt);
    EXPECT_EQ(draft.OrganizationId, std::nullopt);
    const ShippingLineSave save{.Draft = draft};
    EXPECT_EQ(Write(save), R"({"draft":{"organizationId":null,"newOrganizationName":"Acme","scac":"ACME",)"
                           R"("deskContactId":"","isNew":true,"perDiem":null},"terminalIds":null})");
}

TEST(OrganizationRow, OperatedTerminalsIsNeverNull) {
    // Operated is left unset and stays null, while OperatedTerminals turns that null into an empty
    // list that callers can walk without a check.
    const OrganizationRow row{.Organization = OrganizationSummary{.Id = "ORG-1", .Name = "Pier Ops"}};
    EXPECT_TRUE(row.Operated.IsNull());
    EXPECT_FALSE(row.OperatedTerminals().IsNull());
    EXPECT_TRUE(row.OperatedTerminals().empty());
    const auto json = Write(row);
    // Matches the tail of the text, closing brace included, so these three must be the last
    // members and in this order.
    EXPECT_NE(json.find(R"("operated":null,"driver":null,"operatedTerminals":[]})"), std::string::npos)
        << json;

    const vt::ReadOnlyList<Terminal> operated{Terminal{.Id = "T1", .Name = "Pier T"}};
    const OrganizationRow operating{.Organization = row.Organization, .Operated = operated};
    // The same list, not a copy of it.
    EXPECT_TRUE(operating.OperatedTerminals() == operated);
}

TEST(OrganizationRow, ReadsMissingMembersWithTheirDefaults) {
    // The text carries operatedTerminals but no operated. The computed member is not read back, so
    // the terminal T1 does not appear in the row.
    const auto row = Read<OrganizationRow>(R"({"organization":{"id":"ORG-1","name":"Acme","status":0,)"
                                           R"("address":{},"roles":[0]},"classes":["Customer"],"people":[],)"
                                           R"("operatedTerminals":[{"id":"T1"}]})");
    EXPECT_EQ(row.Line, std::nullopt);
    EXPECT_EQ(row.LineTerminals, 0);
    EXPECT_TRUE(row.Operated.IsNull());
    EXPECT_EQ(row.Driver, std::nullopt);
    EXPECT_TRUE(row.OperatedTerminals().empty());
    ASSERT_EQ(row.Classes.size(), 1u);
    EXPECT_EQ(row.Classes[0], "Customer");
}

} // namespace
