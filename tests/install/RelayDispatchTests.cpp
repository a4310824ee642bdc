// The install's replies in the relay's own vocabulary: what the dispatch answers for an operation it
// does not serve, a contract id it does not know, arguments it cannot read and a handler's refusal,
// read back as the client reads them.

#include "TempDirectory.h"

#include "Install/InstallStore.h"
#include "Install/RelayDispatch.h"
#include "Install/ZiverurRelay.h"

#include "Application/Relay/RelayEnvelopeJson.h"
#include "Application/Relay/RelayException.h"
#include "Application/Relay/RelayReply.h"
#include "Ziverur/Application/DriverCommandsRelayClient.h"
#include "Ziverur/Application/DriverQueriesRelayClient.h"
#include "Ziverur/Application/ZiverurExceptions.h"

#include "vt/date_only.h"
#include "vt/exception.h"
#include "vt/json_reader.h"

#include <gtest/gtest.h>

namespace {

using Vantrel::Install::InstallStore;
using Vantrel::Install::RelayDispatch;
using Vantrel::Install::ZiverurRelay;
using Vantrel::Application::Relay::RelayEnvelopeJson;
using Vantrel::Application::Relay::RelayFault;
using Vantrel::Application::Relay::RelayReply;

RelayFault FaultOf(const std::string& envelope) {
    auto reply = Vantrel::Application::Relay::ReadRelayReply(vt::json::Parse(envelope), RelayEnvelopeJson());
    EXPECT_TRUE(reply.Fault) << envelope;
    return reply.Fault.value_or(RelayFault{});
}

TEST(RelayDispatch, FaultsOfTheCallItselfComeInTheRelaysCodes) {
    vt::testing::TempDirectory temp;
    InstallStore store(temp.Path() / "install.sqlite");
    ZiverurRelay relay(store);
    struct Case {
        const char* Method;
        std::string_view Contract;
        const char* Args;
        const char* Code;
        const char* Says;
    };
    // "0000000000000000" is an id no operation has: the unknown method and the operation called in a
    // form the install does not serve.
    const Case cases[] = {
        {"NoSuchAsync", "0000000000000000", "{}", "unknown_method",
         "This install has no IDriverQueries.NoSuchAsync."},
        {"OrganizationAsync", "0000000000000000", "{}", "contract_mismatch", "in another form"},
        {"OrganizationAsync",
         Vantrel::Ziverur::Application::DriverQueriesRelayClient::Contract::OrganizationAsync, "{}",
         "bad_request", "The call has no argument 'organizationId'."},
        {"OrganizationAsync",
         Vantrel::Ziverur::Application::DriverQueriesRelayClient::Contract::OrganizationAsync,
         R"({"organizationId":7})", "bad_request", "The argument 'organizationId' could not be read"},
    };
    for (const auto& c : cases) {
        const auto fault =
            FaultOf(relay.Call("IDriverQueries", c.Method, c.Contract, vt::json::Parse(c.Args)));
        EXPECT_EQ(fault.Code, c.Code) << c.Method << " " << c.Args;
        EXPECT_NE(fault.Message.find(c.Says), std::string::npos) << fault.Message;
        EXPECT_FALSE(fault.Type);
    }
    // A handler's refusal: "refused" with its sentence.
    const auto refused = FaultOf(
        relay.Call("IDriverCommands", "ToggleOffTodayAsync",
                   Vantrel::Ziverur::Application::DriverCommandsRelayClient::Contract::ToggleOffTodayAsync,
                   vt::json::Parse(R"({"organizationId":"nobody"})")));
    EXPECT_EQ(refused.Code, "refused");
    EXPECT_EQ(refused.Message, "There is no driver nobody.");
}

// An argument of the wrong kind is refused by saying which part of it is wrong and what it must be, in
// this install's words rather than the reader's type names.
TEST(RelayDispatch, AnUnreadableArgumentSaysWhatItMustBe) {
    const auto wire = vt::json::SerializerOptions{};
    const auto refusal = [&](auto read) -> std::string {
        try {
            read();
        } catch (const Vantrel::Application::Relay::RelayException& refused) {
            EXPECT_EQ(refused.Fault().Code, "bad_request");
            return refused.Fault().Message;
        }
        return "read";
    };
    const auto args = vt::json::Parse(R"({"code":7,"tags":["a",2],"count":"x","on":1,"when":true})");
    EXPECT_EQ(refusal([&] { RelayDispatch::Arg<std::string>(args, "code", wire); }),
              "The argument 'code' could not be read: code must be text.");
    EXPECT_EQ(refusal([&] { RelayDispatch::Arg<std::vector<std::string>>(args, "tags", wire); }),
              "The argument 'tags' could not be read: tags[1] must be text.");
    EXPECT_EQ(refusal([&] { RelayDispatch::Arg<int32_t>(args, "count", wire); }),
              "The argument 'count' could not be read: count must be a whole number.");
    EXPECT_EQ(refusal([&] { RelayDispatch::Arg<bool>(args, "on", wire); }),
              "The argument 'on' could not be read: on must be true or false.");
    EXPECT_EQ(refusal([&] { RelayDispatch::Arg<std::optional<std::string>>(args, "when", wire); }),
              "The argument 'when' could not be read: when must be text.");
    // A member inside a record is named by its place in the argument.
    EXPECT_EQ(refusal([&] {
                  RelayDispatch::Arg<std::vector<Vantrel::Application::Relay::RelayFault>>(
                      vt::json::Parse(R"({"faults":[{"code":"x","message":3}]})"), "faults", RelayEnvelopeJson());
              }),
              "The argument 'faults' could not be read: faults[0].message must be text.");
}

// A refusal that names one of the module's exceptions travels with its full type name, which the
// port's client maps back to that exception.
TEST(RelayDispatch, ARefusalNamingAModuleExceptionBecomesThatExceptionAtTheClient) {
    using Vantrel::Ziverur::Application::AccountingNotComposedException;
    RelayDispatch dispatch;
    // A port of the test's own, so its contract id is the test's too.
    dispatch.Add("IPort", "ReadAsync", "00000000000000aa", Vantrel::Install::InstallRole::User,
                 [](const Vantrel::Install::RelayCaller&, const vt::json::Value&) -> std::shared_ptr<const std::string> {
                     throw Vantrel::Install::Refused("Accounting is not composed here.",
                                                      AccountingNotComposedException::FullName);
                 });
    EXPECT_THROW(dispatch.Add("IPort", "ReadAsync", "00000000000000aa", Vantrel::Install::InstallRole::User, {}),
                 vt::InvalidOperationException);
    const auto fault =
        FaultOf(*dispatch.Reply("IPort", "ReadAsync", "00000000000000aa", vt::json::Parse("{}")));
    EXPECT_EQ(fault.Code, "refused");
    EXPECT_EQ(fault.Type, std::optional<std::string>(std::string(AccountingNotComposedException::FullName)));
    const auto mapped = Vantrel::Application::Relay::MapRefusals<AccountingNotComposedException>()(fault);
    ASSERT_TRUE(mapped);
    try {
        std::rethrow_exception(mapped);
    } catch (const AccountingNotComposedException& error) {
        EXPECT_STREQ(error.what(), "Accounting is not composed here.");
    }
}

// A date a handler works out past the calendar's end, where no handler refused it first naming its field,
// is refused with a sentence; any other argument out of range is still the install's own fault.
TEST(RelayDispatch, ADateWorkedOutPastTheCalendarIsRefusedWithASentence) {
    RelayDispatch dispatch;
    dispatch.Add("IPort", "DueAsync", "00000000000000ab", Vantrel::Install::InstallRole::User,
                 [](const Vantrel::Install::RelayCaller&, const vt::json::Value&) -> std::shared_ptr<const std::string> {
                     const auto due = vt::DateOnly::MaxValue().AddDays(1);
                     return RelayDispatch::Enveloped("\"" + std::to_string(due.DayNumber()) + "\"");
                 });
    dispatch.Add("IPort", "OtherAsync", "00000000000000ac", Vantrel::Install::InstallRole::User,
                 [](const Vantrel::Install::RelayCaller&, const vt::json::Value&) -> std::shared_ptr<const std::string> {
                     throw vt::ArgumentOutOfRangeException("index", "9", "Index was out of range.");
                 });
    const auto fault = FaultOf(*dispatch.Reply("IPort", "DueAsync", "00000000000000ab", vt::json::Parse("{}")));
    EXPECT_EQ(fault.Code, "refused");
    EXPECT_TRUE(fault.Message.starts_with("A date of this call lies so near the calendar's end")) << fault.Message;
    EXPECT_THROW(dispatch.Reply("IPort", "OtherAsync", "00000000000000ac", vt::json::Parse("{}")),
                 vt::ArgumentOutOfRangeException);
}

} // namespace
