/*
 * Pins the JSON form of relay calls and replies, and the rule that rewrites a fault when an app
 * and an install disagree. Calls are built by one helper and serialized with the options from
 * RelayEnvelopeJson(); the results are compared as exact text, read back, or printed. The
 * reconcile tests pass the same sample call, so its module, port and method turn up in the
 * expected message. Each test builds its own values, and none depends on another having run.
 */
#include "TestSupport/RelayFakes.h"

#include "Application/Relay/RelayCall.h"
#include "Application/Relay/RelayEnvelopeJson.h"
#include "Application/Relay/RelayReply.h"
#include "Application/Relay/RelayVersion.h"

#include "vt/json_reader.h"

#include <gtest/gtest.h>

namespace {

using namespace Vantrel::Application::Relay;
using relay_tests::SampleContract;
using vt::json::Value;

Value Json(std::string_view text) {
    return vt::json::Parse(text);
}

// Passing std::nullopt leaves the call without a contract, while omitting the argument gives it
// the sample one. The arguments default to a one-member object, so a test changes just the part it
// is about.
RelayCall Call(std::optional<std::string> contract = SampleContract,
               Value args = Json(R"({"code":"A-1"})")) {
    return RelayCall{.Module = "ziverur",
                     .Port = "IOrderQueries",
                     .Method = "ListAsync",
                     .Environment = "test",
                     .Args = std::move(args),
                     .Contract = std::move(contract)};
}

// The text is serialized while the table is being built, before the first comparison. An exception
// from the serializer therefore ends the whole test instead of failing one named row.
struct WriteCase {
    const char* name;
    std::string text;
    std::string expected;
};

TEST(RelayEnvelopeJson, WritesTheWireFormByteForByte) {
    const auto& options = RelayEnvelopeJson();
    // Absent parts differ by member: a missing contract, value, type or role is left out
    // altogether, but a call with an empty Value still writes "args":{}. Member order is part of
    // the expected text, so reordering the fields of a record breaks these rows.
    WriteCase cases[] = {
        {"call with contract", vt::json::Serialize(Call(), options),
         R"({"module":"ziverur","port":"IOrderQueries","method":"ListAsync","environment":"test","args":{"code":"A-1"},"contract":")" +
             std::string(SampleContract) + R"("})"},
        {"call without contract keeps args", vt::json::Serialize(Call(std::nullopt), options),
         R"({"module":"ziverur","port":"IOrderQueries","method":"ListAsync","environment":"test","args":{"code":"A-1"}})"},
        {"call without parameters", vt::json::Serialize(Call(std::nullopt, Value()), options),
         R"({"module":"ziverur","port":"IOrderQueries","method":"ListAsync","environment":"test","args":{}})"},
        {"reply with value", vt::json::Serialize(RelayReply{.Value = Json("[1,2]")}, options),
         R"({"value":[1,2]})"},
        {"empty reply", vt::json::Serialize(RelayReply{}, options), "{}"},
        {"fault without type or role",
         vt::json::Serialize(
             RelayReply::Failed({.Code = "failed", .Message = "The relay answered HTTP 500."}), options),
         R"({"fault":{"code":"failed","message":"The relay answered HTTP 500."}})"},
        {"fault with type and role",
         vt::json::Serialize(RelayReply::Failed({.Code = "not_permitted",
                                                 .Message = "Admins only.",
                                                 .Type = "Vantrel.X.Refused",
                                                 .Required = InstallRole::Admin}),
                             options),
         R"({"fault":{"code":"not_permitted","message":"Admins only.","type":"Vantrel.X.Refused","required":"Admin"}})"},
        {"text is escaped by the default encoder",
         vt::json::Serialize(RelayReply::Failed({.Code = "x", .Message = "<é>"}), options),
         R"({"fault":{"code":"x","message":"\u003C\u00E9\u003E"}})"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.text, c.expected) << c.name;
}

TEST(RelayEnvelopeJson, ReadsRepliesExactlyAndLeniently) {
    const auto& options = RelayEnvelopeJson();
    // Returns the reply by value. The one-line checks below reach into that temporary within a
    // single expression; where several members are looked at, the reply is kept in a variable.
    auto read = [&](std::string_view text) { return vt::json::Deserialize<RelayReply>(text, options); };

    // A role may come as its name or its number: "User" and 2 are both accepted, and 2 reads as
    // Admin.
    EXPECT_EQ(read(R"({"fault":{"code":"c","message":"m","required":"User"}})").Fault->Required,
              InstallRole::User);
    EXPECT_EQ(read(R"({"fault":{"code":"c","message":"m","required":2}})").Fault->Required,
              InstallRole::Admin);
    // A null value is no value; unknown members are ignored.
    auto nullValue = read(R"({"value":null,"extra":[1],"fault":null})");
    EXPECT_FALSE(nullValue.Value.has_value());
    EXPECT_FALSE(nullValue.Fault.has_value());
    // Names are case-sensitive: "Value" is not "value".
    EXPECT_FALSE(read(R"({"Value":5})").Value.has_value());
    // The value keeps the text it arrived with: 1.50 must not come back as 1.5, which would happen
    // if it passed through a floating-point number.
    auto withValue = read(R"({"value":{"a":1.50}})");
    ASSERT_TRUE(withValue.Value.has_value());
    EXPECT_EQ(withValue.Value->GetRawText(), R"({"a":1.50})");
    // A fault member that is not a fault object is not a reply.
    EXPECT_THROW(read(R"({"fault":"broken"})"), vt::JsonException);
    EXPECT_THROW(read("[1]"), vt::JsonException);
    // Leniency stops at role names: an unknown one fails the whole reply rather than leaving the
    // role unset.
    EXPECT_THROW(read(R"({"fault":{"code":"c","message":"m","required":"Owner"}})"), vt::JsonException);
}

TEST(RelayEnvelopeJson, CallRoundTrips) {
    auto call = Call();
    auto back =
        vt::json::Deserialize<RelayCall>(vt::json::Serialize(call, RelayEnvelopeJson()), RelayEnvelopeJson());
    // Equality covers the arguments too, so parsed JSON has to compare equal to the JSON it was
    // written from. Equal calls must also share a hash code.
    EXPECT_EQ(back, call);
    EXPECT_EQ(GetHashCode(back), GetHashCode(call));
    auto other = Call("0000000000000000"); // another id than the sample's
    EXPECT_NE(other, call);
}

TEST(RelayEnvelopeRecords, PrintTheirMembers) {
    // An absent optional prints as nothing, which leaves "Type = ," here and two spaces before the
    // closing brace in the reply below.
    EXPECT_EQ(ToString(RelayFault{.Code = "refused", .Message = "No.", .Required = InstallRole::User}),
              "RelayFault { Code = refused, Message = No., Type = , Required = User }");
    EXPECT_EQ(
        ToString(Call()),
        R"(RelayCall { Module = ziverur, Port = IOrderQueries, Method = ListAsync, Environment = test, Args = {"code":"A-1"}, Contract = )" +
            std::string(SampleContract) + " }");
    EXPECT_EQ(ToString(RelayReply{.Value = Json("3")}), "RelayReply { Value = 3, Fault =  }");
    // The two faults are built separately, so this holds only if replies compare by content.
    EXPECT_EQ(RelayReply::Failed({.Code = "a", .Message = "b"}),
              RelayReply::Failed({.Code = "a", .Message = "b"}));
}

// The rewritten flag is needed beside expectedCode because the code alone can't tell: a
// contract_mismatch between equal versions keeps its code but gets a new message.
struct ReconcileCase {
    const char* name;
    std::string code;
    std::optional<std::string> installVersion;
    std::string expectedCode;
    bool rewritten;
};

// The client is passed in as 1.3.0, so the rows don't depend on the real build. "1.4.0+abc" is cut
// to 1.4.0, differs, and turns unknown_method into contract_mismatch; "1.3.0+def" is cut to 1.3.0,
// matches, and the fault stays as it was.
TEST(RelayVersion, ReconcilesContractFaults) {
    ReconcileCase cases[] = {
        {"404 from a newer install", "unknown_method", "1.4.0+abc", "contract_mismatch", true},
        {"404 from the same version", "unknown_method", "1.3.0+def", "unknown_method", false},
        {"mismatch with equal versions", "contract_mismatch", "1.3.0", "contract_mismatch", true},
        {"mismatch without header", "contract_mismatch", std::nullopt, "contract_mismatch", false},
        {"blank header", "unknown_method", "  ", "unknown_method", false},
        {"other codes stay", "forbidden", "9.9.9", "forbidden", false},
        {"versions compare case-sensitively", "unknown_method", "1.3.0-RC", "contract_mismatch", true},
    };
    auto call = Call();
    for (const auto& c : cases) {
        RelayFault fault{.Code = c.code, .Message = "original", .Type = "T", .Required = InstallRole::User};
        auto result = RelayVersion::Reconcile(fault, call, c.installVersion, "1.3.0");
        EXPECT_EQ(result.Code, c.expectedCode) << c.name;
        if (c.rewritten) {
            // Without a '+', find gives npos and substr keeps the whole version. The optional may
            // be dereferenced here because each row marked as rewritten has an install version.
            auto install = c.installVersion->substr(0, c.installVersion->find('+'));
            EXPECT_EQ(result.Message,
                      "This app (1.3.0) and the install (" + install +
                          ") don't agree on ziverur/IOrderQueries.ListAsync; update whichever is older.")
                << c.name;
            // Code and message are replaced, but the fault's type and required role must survive
            // the rewrite.
            EXPECT_EQ(result.Type, fault.Type);
            EXPECT_EQ(result.Required, fault.Required);
        } else {
            EXPECT_EQ(result, fault) << c.name;
        }
    }
}

TEST(RelayVersion, ClientHasNoBuildSuffix) {
    const auto& client = RelayVersion::Client();
    EXPECT_FALSE(client.empty());
    EXPECT_EQ(client.find('+'), std::string::npos);
}

} // namespace
