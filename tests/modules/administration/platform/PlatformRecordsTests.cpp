#include "Vantrel/Platform/PlatformCatalogueRecords.h"
#include "Vantrel/Platform/PlatformClient.h"

#include <fmt/format.h>
#include <gtest/gtest.h>

#include <sstream>

using namespace Vantrel::Platform::Client;

TEST(PlatformRecordsTests, CredentialsStayOutOfPrintedForms) {
    SetConnectorBody connector{
        .BaseUrl = "https://erp.example.com", .AuthHeaderName = "X-Key", .Secret = "hunter2"};
    MintedChannelKey key{.Id = "k-1", .Key = "ck_live_123"};
    std::ostringstream streamed;
    streamed << connector << key;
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
    auto plan = vt::json::Deserialize<PromoteResultView>(
        R"({"DryRun":true,"version":"3","toEnvironment":null,"plan":{"collectionsToCreate":["a"],"indexesToEnsure":[],)"
        R"("entities":[{"entity":"Order","isNew":true,"attributesAdded":[],"attributesRemoved":[],"suspectedRenames":[],)"
        R"("ownershipNewlyEnabled":false}],"entitiesRemoved":[],"warnings":[]}})",
        PlatformClientJson());
    EXPECT_TRUE(plan.DryRun);
    EXPECT_EQ(plan.Version, 3);
    EXPECT_EQ(plan.Plan.Entities[0].Entity, "Order");
    EXPECT_TRUE(plan.Plan.Entities[0].Renames.IsNull());
    EXPECT_EQ(vt::json::Serialize(EnforcementBody{.Enforcement = true}, PlatformClientJson()),
              R"({"enforcement":true})");
    EXPECT_EQ(ToString(EmptyBody{}), "EmptyBody { }");
}
