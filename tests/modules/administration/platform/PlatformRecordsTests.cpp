/*
 * Checks the records of the platform client in memory, without a server: how they print, how they
 * are read from JSON and what they write back. Reading and writing go through the options of
 * PlatformClientJson(), so the tests pin down both the records' fields and the leniency of those
 * options. The company record follows one path end to end: JSON becomes a CompanyView, its
 * CompanyBody part is serialized, and that text is read back and compared.
 */
#include "Administration/Application/PlatformAdminRecords.h"
#include "Administration/Platform/PlatformCatalogueRecords.h"
#include "Administration/Platform/PlatformClient.h"

#include <fmt/format.h>
#include <gtest/gtest.h>

#include <sstream>

using namespace Vantrel::Administration::Platform;

TEST(PlatformRecordsTests, CredentialsStayOutOfPrintedForms) {
    SetConnectorBody connector{
        .BaseUrl = "https://erp.example.com", .AuthHeaderName = "X-Key", .Secret = "hunter2"};
    MintedChannelKey key{.Id = "k-1", .Key = "ck_live_123"};
    std::ostringstream streamed;
    streamed << connector << key;
    // ToString, fmt and operator<< are separate ways to text, so a secret masked in one may still
    // show in another; a failure prints the text that leaked.
    for (const std::string& text :
         {ToString(connector), ToString(key), fmt::format("{} {}", connector, key), streamed.str()}) {
        EXPECT_EQ(text.find("hunter2"), std::string::npos) << text;
        EXPECT_EQ(text.find("ck_live_123"), std::string::npos) << text;
    }
    EXPECT_EQ(ToString(key), "MintedChannelKey { Id = k-1, Key = *** }");
    // The wire form still carries the credential: only printed forms leave it out.
    EXPECT_NE(vt::json::Serialize(connector, PlatformClientJson()).find("hunter2"), std::string::npos);
}

TEST(PlatformRecordsTests, AnswersReadLeniently) {
    // DryRun is capitalised and version is a quoted number, yet both must land in their fields:
    // "3" becomes 3. A null toEnvironment must not stop the read.
    auto plan = vt::json::Deserialize<PromoteResultView>(
        R"({"DryRun":true,"version":"3","toEnvironment":null,"plan":{"collectionsToCreate":["a"],"indexesToEnsure":[],)"
        R"("entities":[{"entity":"Order","isNew":true,"attributesAdded":[],"attributesRemoved":[],"suspectedRenames":[],)"
        R"("ownershipNewlyEnabled":false}],"entitiesRemoved":[],"warnings":[]}})",
        PlatformClientJson());
    EXPECT_TRUE(plan.DryRun);
    EXPECT_EQ(plan.Version, 3);
    EXPECT_EQ(plan.Plan.Entities[0].Entity, "Order");
    // The JSON has suspectedRenames but no renames; a list that was not sent stays null and is not
    // turned into an empty one.
    EXPECT_TRUE(plan.Plan.Entities[0].Renames.IsNull());
    EXPECT_EQ(vt::json::Serialize(EnforcementBody{.Enforcement = true}, PlatformClientJson()),
              R"({"enforcement":true})");
    EXPECT_EQ(ToString(EmptyBody{}), "EmptyBody { }");
}

TEST(PlatformRecordsTests, TheStoresOwnRecordsReadTheCompanyProfile) {
    using namespace Vantrel::Administration::Application;
    auto company = vt::json::Deserialize<CompanyView>(
        R"({"legalName":"Acme Hauling","address":{"city":"Oakland"},"fiscalYearStartMonth":"7",)"
        R"("emailDomains":["acme.example"],"isComplete":false,"missing":["scac"]})",
        PlatformClientJson());
    EXPECT_EQ(company.Address.City, "Oakland");
    EXPECT_EQ(company.FiscalYearStartMonth, 7);
    EXPECT_EQ(company.Missing[0], "scac");
    EXPECT_EQ(company.LegalName, "Acme Hauling");
    // What the app sends back is the profile without what only the platform knows.
    const CompanyBody& body = company;
    // The static type CompanyBody decides what is written, so the view's isComplete does not reach
    // the text.
    const auto sent = vt::json::Serialize(body, PlatformClientJson());
    EXPECT_NE(sent.find(R"("legalName":"Acme Hauling")"), std::string::npos) << sent;
    EXPECT_EQ(sent.find("isComplete"), std::string::npos) << sent;
    EXPECT_EQ(vt::json::Deserialize<CompanyBody>(sent, PlatformClientJson()), body);
    auto health = vt::json::Deserialize<MakerClientHealthView>(R"({"status":"ok","platform":"factory"})",
                                                               PlatformClientJson());
    EXPECT_EQ(health.Platform, "factory");
}
