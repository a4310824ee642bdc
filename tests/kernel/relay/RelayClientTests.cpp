/*
 * Checks the path of a relay call from typed arguments to a typed result or exception. RelayArgs
 * builds one JSON object, RelayClient sends it with its environment through a transport, and the
 * reply's value is bound to the type asked for, while its fault is turned into an exception. Most
 * tests use a fake transport that answers with a fixed reply; two go over HTTP to a fake install,
 * whose handlers are set before it is started. TestJson supplies the type metadata for all of
 * them.
 */
#include "TestSupport/RelayFakes.h"

#include "Application/GeoRelayJson.h"
#include "Application/Relay/HttpRelayTransport.h"
#include "Application/Relay/RelayArgs.h"
#include "Application/Relay/RelayClient.h"

#include "vt/json_reader.h"

#include <gtest/gtest.h>

namespace {

using namespace relay_tests;
using namespace Vantrel::Application::Relay;

// The quoted name is what ties a fault to this type: a "refused" fault whose Type equals it comes
// out as this exception.
VT_EXCEPTION(AccountingRefusedException, vt::InvalidOperationException,
             "Vantrel.Accounting.Application.AccountingRefusedException")

struct Row {
    std::string Code;
    // A row without a count in the JSON keeps this zero, so {"code":"B"} reads as B with 0.
    int32_t Count = 0;
};
VT_RECORD(Row, "Vantrel.Tests.Row", (Code, Count), ())

using TestJsonContext =
    RelayJsonContext<Row, std::vector<Row>, std::optional<Row>, std::string, int32_t, bool>;
// Built on first use and kept until the program ends, so the reference stays valid for the types
// obtained from it. A type can be asked for only if the alias above lists it.
const TestJsonContext& TestJson() {
    static const TestJsonContext context("TestJson", vt::json::Profiles::Strict());
    return context;
}

// The reply is copied into the handler and given for any call, whatever its module, method or
// arguments.
std::shared_ptr<FakeTransport> Answering(RelayReply reply) {
    return std::make_shared<FakeTransport>([reply](const RelayCall&) { return reply; });
}

// Leaving out the type gives a fault that no refusal mapper can match by name.
RelayReply Fault(std::string code, std::string message = "It failed.",
                 std::optional<std::string> type = std::nullopt) {
    return RelayReply::Failed(
        {.Code = std::move(code), .Message = std::move(message), .Type = std::move(type)});
}

// The outcome of one call as "<type name>|<message>".
std::string Outcome(const RelayReply& reply) {
    // The mapper passed below knows two exception types, so these are the only refusals that can
    // leave as something other than a relay exception.
    RelayClient client(Answering(reply), "test");
    try {
        client
            .InvokeAsync("accounting", "IAccountCommands", "ArchiveAsync", SampleContract,
                         RelayArgs::Empty(),
                         MapRefusals<AccountingRefusedException, vt::KeyNotFoundException>())
            .GetResult();
        return "ok";
    } catch (const vt::Exception& error) {
        // The type name is part of the outcome because a derived exception and its base would
        // otherwise look alike when their messages agree.
        return std::string(error.TypeFullName()) + "|" + error.Message();
    }
}

TEST(RelayClient, TurnsEachFaultIntoItsException) {
    struct Case {
        RelayReply reply;
        std::string expected;
    };
    const std::string relay = "Vantrel.Application.Relay.";
    // Relay exceptions put the code before the message, as in "refused: Closed period.", while a
    // mapped refusal carries the message alone. An empty message gives way to the exception's
    // default text. Codes without an exception type of their own, such as "unauthorized", end as
    // the plain RelayException.
    Case cases[] = {
        {RelayReply{}, "ok"},
        {Fault("not_permitted"), relay + "RelayNotPermittedException|not_permitted: It failed."},
        {Fault("unreachable"), relay + "RelayUnreachableException|unreachable: It failed."},
        {Fault("contract_mismatch"), relay + "RelayContractMismatchException|contract_mismatch: It failed."},
        {Fault("unauthorized", "The relay answered HTTP 401."),
         relay + "RelayException|unauthorized: The relay answered HTTP 401."},
        {Fault("unknown_environment"), relay + "RelayException|unknown_environment: It failed."},
        {Fault("refused", "Closed period.", "Vantrel.Accounting.Application.AccountingRefusedException"),
         "Vantrel.Accounting.Application.AccountingRefusedException|Closed period."},
        {Fault("refused", "", "Vantrel.Accounting.Application.AccountingRefusedException"),
         "Vantrel.Accounting.Application.AccountingRefusedException|Operation is not valid due to the "
         "current "
         "state of the object."},
        {Fault("refused", "No such account.", "System.Collections.Generic.KeyNotFoundException"),
         "System.Collections.Generic.KeyNotFoundException|No such account."},
        // Type names compare exactly; an unknown one stays a relay exception.
        {Fault("refused", "Closed period.", "vantrel.accounting.application.accountingrefusedexception"),
         relay + "RelayException|refused: Closed period."},
        {Fault("refused", "Closed period."), relay + "RelayException|refused: Closed period."},
        // The mapper is asked only for "refused".
        {Fault("failed", "x", "Vantrel.Accounting.Application.AccountingRefusedException"),
         relay + "RelayException|failed: x"},
    };
    // The reply is printed with a mismatch, since the loop gives no other hint of which case
    // failed.
    for (const auto& c : cases)
        EXPECT_EQ(Outcome(c.reply), c.expected) << ToString(c.reply);
}

TEST(RelayClient, ExceptionsCarryTheirFault) {
    auto reply =
        Fault("unreachable", "The install could not be reached; check the connection and try again.");
    try {
        // The empty mapper matters little here: "unreachable" is not a refusal, so no mapper is
        // asked.
        RelayClient::ThrowIfFault(reply, {});
        FAIL();
    } catch (const RelayException& error) {
        // The exception is caught by its base type, and the whole fault must be there, so a caller
        // can look at the code without taking the message apart.
        EXPECT_EQ(error.Fault(), *reply.Fault);
    }
}

TEST(RelayClient, SendsTheCallWithItsEnvironment) {
    // The transport is kept in a variable so that the recorded calls can be read after the client
    // has used it.
    auto transport =
        Answering(RelayReply{.Value = vt::json::Parse(R"([{"code":"A","count":2},{"code":"B"}])")});
    RelayClient client(transport, "staging");
    auto rowsType = RelayJsonTypes::Require<std::vector<Row>>(TestJson());
    RelayArgs args;
    // The names given to Add become the property names of the argument object, and the type beside
    // each value decides how it is written.
    args.Add("customerOrganizationId", std::string("C-9"), RelayJsonTypes::Require<std::string>(TestJson()))
        .Add("acknowledged", true, RelayJsonTypes::Require<bool>(TestJson()));
    auto rows = client
                    .InvokeAsync("ziverur", "IOrderQueries", "ListAsync", SampleContract, args.Build(),
                                 rowsType, {})
                    .GetResult();
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[0], (Row{"A", 2}));
    // The second row had no count in the reply.
    EXPECT_EQ(rows[1], (Row{"B", 0}));
    auto calls = transport->Calls();
    ASSERT_EQ(calls.size(), 1u);
    // The environment comes from the client's constructor, not from the call. The arguments are
    // compared as parsed JSON values.
    EXPECT_EQ(calls[0],
              (RelayCall{.Module = "ziverur",
                         .Port = "IOrderQueries",
                         .Method = "ListAsync",
                         .Environment = "staging",
                         .Args = vt::json::Parse(R"({"customerOrganizationId":"C-9","acknowledged":true})"),
                         .Contract = SampleContract}));
}

TEST(RelayClient, NoValueGivesTheDefault) {
    // A reply that has no value and one whose value is JSON null must give the same result.
    for (auto reply : {RelayReply{}, RelayReply{.Value = vt::json::Value::Null()}}) {
        RelayClient client(Answering(reply), "offline");
        // The default is that of the type asked for: zero for an integer, an empty optional for
        // the row below.
        EXPECT_EQ(client
                      .InvokeAsync("m", "IP", "CountAsync", std::nullopt, RelayArgs::Empty(),
                                   RelayJsonTypes::Require<int32_t>(TestJson()), {})
                      .GetResult(),
                  0);
        EXPECT_FALSE(client
                         .InvokeAsync("m", "IP", "FindAsync", std::nullopt, RelayArgs::Empty(),
                                      RelayJsonTypes::Require<std::optional<Row>>(TestJson()), {})
                         .GetResult()
                         .has_value());
        // This overload takes no result type, so a reply without a value is simply a success.
        EXPECT_NO_THROW(
            client.InvokeAsync("m", "IP", "RunAsync", std::nullopt, RelayArgs::Empty(), {}).GetResult());
    }
}

// The reader's own error reaches the caller: it is no fault of the install's, and it names the value
// that did not fit.
TEST(RelayClient, AValueThatDoesNotFitFailsWithTheReadersError) {
    // The type parameter is generic because each check asks for another result type. It returns
    // the name of the exception that was thrown.
    auto failure = [](auto type, const char* value) {
        RelayClient client(Answering(RelayReply{.Value = vt::json::Parse(value)}), "test");
        try {
            (void)client.InvokeAsync("m", "IP", "CountAsync", std::nullopt, RelayArgs::Empty(), type, {})
                .GetResult();
        } catch (const RelayException&) {
            // This handler has to stand before the general one, which would also catch a relay
            // exception and return its name. After it, control goes on to the failure at the end.
            ADD_FAILURE() << value << " became a relay failure";
        } catch (const vt::Exception& error) {
            return std::string(error.TypeFullName());
        }
        // Reached when the value was read without an error, or after a relay exception was caught.
        ADD_FAILURE() << value;
        return std::string();
    };
    // The three values miss in different ways: text for a number, an object for a list, and a
    // wrong type inside a member.
    EXPECT_EQ(failure(RelayJsonTypes::Require<int32_t>(TestJson()), R"("text")"),
              "System.Text.Json.JsonException");
    EXPECT_EQ(failure(RelayJsonTypes::Require<std::vector<Row>>(TestJson()), R"({"code":"A"})"),
              "System.Text.Json.JsonException");
    EXPECT_EQ(failure(RelayJsonTypes::Require<Row>(TestJson()), R"({"count":"many"})"),
              "System.Text.Json.JsonException");
}

// A type the context does not declare fails on asking, with a sentence naming both.
TEST(RelayJsonTypes, AnUndeclaredTypeNamesTheContextAndTheType) {
    // The question comes wrapped in a lambda so that Require runs inside the try block.
    const auto refusal = [](auto ask) {
        try {
            ask();
        } catch (const vt::InvalidOperationException& error) {
            return error.Message();
        }
        return std::string("(declared)");
    };
    EXPECT_EQ(refusal([] { (void)RelayJsonTypes::Require<double>(TestJson()); }),
              "TestJson has no metadata for Double; declare it with [JsonSerializable].");
    // Declaring a list of rows does not cover a list of strings. The message gives the generic
    // type's name without its element type, hence List`1.
    EXPECT_EQ(refusal([] { (void)RelayJsonTypes::Require<std::vector<std::string>>(TestJson()); }),
              "TestJson has no metadata for List`1; declare it with [JsonSerializable].");
    // The optional row passes because it is listed in the context in its own right, next to the
    // plain row.
    EXPECT_EQ(refusal([] { (void)RelayJsonTypes::Require<std::optional<Row>>(TestJson()); }), "(declared)");
}

// Over HTTP the transport hands the value to the client where it parsed the reply: the same results,
// refusals and faults as through a transport that carries the value back.
TEST(RelayClient, OverHttpReadsTheValueWhereTheReplyWasParsed) {
    FakeInstall install;
    // The body is copied into the handler, because the handler runs long after this lambda has
    // returned.
    auto answer = [&install](std::string method, std::string body) {
        install.On(std::move(method), [body](const RelayCall&, vt::testing::LoopbackResponse& out) {
            out.Body = body;
            out.ContentType = "application/json";
        });
    };
    answer("ListAsync", R"({"value":[{"code":"A","count":2},{"code":"B"}]})");
    answer("NothingAsync", R"({"value":null})");
    // The value is an object where the client will ask for a list.
    answer("BrokenAsync", R"({"value":{"code":"A"}})");
    // The value would read without trouble, so this shows that a fault counts even beside a usable
    // value.
    answer("DeniedAsync", R"({"value":[{"code":"A"}],"fault":{"code":"not_permitted","message":"No."}})");
    // A list is read element by element as the reply is read: an element that does not fit is named as
    // a whole read names it, a fault after it still wins, the last of a repeated value counts, and
    // nothing else the reply carries is needed to read it.
    answer("BadRowAsync", R"({"value":[{"code":"A"},{"code":"B","count":"many"}]})");
    // The unreadable row comes before the fault, so an error raised on the spot would hide it. The
    // nested trace is unknown content that has to be skipped whole.
    answer(
        "BadRowDeniedAsync",
        R"({"value":[{"count":"many"}],"fault":{"code":"not_permitted","message":"No.","trace":[[1],{"a":2}]}})");
    answer("RepeatedAsync", R"({"value":[{"code":"A"}],"value":[{"code":"B"}],"notice":{"rows":[1,2,3]}})");
    // The later empty list must clear the row that was already read from the first.
    answer("EmptyAsync", R"({"value":[{"code":"A"}],"value":[]})");
    // Past 64 KiB a reply is read on the pool rather than where it arrived.
    std::string many = R"({"value":[)";
    // Each row takes at least 22 characters, so 4000 rows with their commas come to more than
    // 100,000 bytes, well over the 65,536 at which the reading moves.
    for (int i = 0; i < 4000; ++i)
        many += (i ? "," : "") + std::string(R"({"code":"C","count":)") + std::to_string(i) + "}";
    answer("ManyAsync", many + "]}");
    install.Start();
    auto http = std::make_shared<vt::http::HttpClient>();
    // The "relay/" prefix given to the transport below is relative to this address.
    http->SetBaseAddress(vt::Uri(install.DataAddress()));
    RelayClient client(std::make_shared<HttpRelayTransport>(http, "relay/"), "test");
    const auto rowsType = RelayJsonTypes::Require<std::vector<Row>>(TestJson());
    // Errors pass straight through to the caller, so the checks below can tell a relay exception
    // from a reading error.
    auto invoke = [&](std::string method) {
        return client
            .InvokeAsync("m", "IP", std::move(method), std::nullopt, RelayArgs::Empty(), rowsType, {})
            .GetResult();
    };

    EXPECT_EQ(invoke("ListAsync"), (std::vector<Row>{{"A", 2}, {"B", 0}}));
    EXPECT_TRUE(invoke("NothingAsync").empty());
    auto rows = invoke("ManyAsync");
    ASSERT_EQ(rows.size(), 4000u);
    // The count equals the loop index, so the last row shows that the order was kept to the end.
    EXPECT_EQ(rows.back(), (Row{"C", 3999}));
    try {
        (void)invoke("BrokenAsync");
        ADD_FAILURE() << "an unreadable value was read";
    } catch (const RelayException&) {
        ADD_FAILURE() << "an unreadable value became a relay failure";
    } catch (const vt::JsonException&) {
    }
    EXPECT_THROW((void)invoke("DeniedAsync"), RelayNotPermittedException);
    try {
        (void)invoke("BadRowAsync");
        ADD_FAILURE() << "an unreadable element was read";
    } catch (const vt::JsonException& error) {
        // The path starts at the list itself, not at the reply around it, so "value" does not
        // appear. Index 1 is the second row, whose count is text.
        EXPECT_EQ(error.Path(), "$[1].count");
    }
    EXPECT_THROW((void)invoke("BadRowDeniedAsync"), RelayNotPermittedException);
    // Just the second list remains; joining the two would give A and B.
    EXPECT_EQ(invoke("RepeatedAsync"), (std::vector<Row>{{"B", 0}}));
    EXPECT_TRUE(invoke("EmptyAsync").empty());
}

TEST(RelayClient, CancellationStaysACancellation) {
    RelayClient client(Answering(RelayReply{}), "test");
    vt::CancellationTokenSource source;
    // Cancelled before the call, so the outcome does not depend on how fast the transport answers.
    source.Cancel();
    // InvokeAsync still returns a task here, and the cancellation shows when its result is asked
    // for.
    auto task =
        client.InvokeAsync("m", "IP", "RunAsync", std::nullopt, RelayArgs::Empty(), {}, source.Token());
    EXPECT_THROW(task.GetResult(), vt::OperationCanceledException);
    // The task must end as cancelled and not as failed, which the exception type alone does not
    // prove.
    EXPECT_TRUE(task.IsCanceled());
}

TEST(RelayClient, RefusesAMissingTransportOrBlankEnvironment) {
    try {
        // The constructor itself refuses, before any call is made.
        RelayClient client(nullptr, "test");
        FAIL();
    } catch (const vt::ArgumentNullException& error) {
        EXPECT_EQ(error.ParamName(), "transport");
    }
    // Blank covers the empty string, spaces and a tab, and a plain check for emptiness would let
    // the last two pass.
    for (const char* environment : {"", "   ", "\t"}) {
        try {
            RelayClient client(Answering({}), environment);
            FAIL() << '"' << environment << '"';
        } catch (const vt::ArgumentException& error) {
            EXPECT_EQ(error.ParamName(), "environment");
        }
    }
    EXPECT_EQ(RelayClient(Answering({}), "offline").Environment(), "offline");
}

TEST(RelayArgs, BuildsOneObjectInDeclarationOrder) {
    EXPECT_EQ(vt::json::Serialize(RelayArgs::Empty()), "{}");
    RelayArgs nothing;
    EXPECT_EQ(vt::json::Serialize(nothing.Build()), "{}");
    // A builder can be built once; a second Build throws, even when nothing was added.
    EXPECT_THROW(nothing.Build(), vt::InvalidOperationException);

    vt::json::Value built;
    {
        // The inner block destroys the builder before the value is looked at.
        RelayArgs args;
        // The names are not in alphabetical order, so sorted output would show up as a difference
        // below.
        args.Add("laneCode", std::string("L<1>"), RelayJsonTypes::Require<std::string>(TestJson()))
            .Add("row", Row{"A", 1}, RelayJsonTypes::Require<Row>(TestJson()))
            .Add("alertId", 7, RelayJsonTypes::Require<int32_t>(TestJson()));
        built = args.Build();
    }
    // The value outlives its builder.
    EXPECT_EQ(vt::json::Serialize(built),
              R"({"laneCode":"L\u003C1\u003E","row":{"code":"A","count":1},"alertId":7})");
}

// The whole road over a socket: arguments, envelope, fake install, reply, bound result.
TEST(RelayClientLoopback, CallsTheFakeInstall) {
    FakeInstall install;
    // The handler echoes the code it was sent, so the row read back proves that the argument
    // arrived. The "extra" member has no place in Row and must be passed over.
    install.On("FindAsync", [](const RelayCall& call, vt::testing::LoopbackResponse& out) {
        auto code = call.Args.GetProperty("code").GetString();
        out.Body = R"({"value":{"code":")" + code + R"(","count":3,"extra":true}})";
        out.ContentType = "application/json";
    });
    // The reply has the HTTP status 409 as well as a fault in its body. The client must go by the
    // fault, or the refusal would not reach the mapper.
    install.Reply("ArchiveAsync",
                  RelayReply::Failed({.Code = "refused",
                                      .Message = "Closed period.",
                                      .Type = "Vantrel.Accounting.Application.AccountingRefusedException"}),
                  409);
    install.Start();
    auto http = std::make_shared<vt::http::HttpClient>();
    http->SetBaseAddress(vt::Uri(install.DataAddress()));
    RelayClient client(std::make_shared<HttpRelayTransport>(http, "relay/"), "test");
    // One mapper serves all three calls; a call that succeeds is not affected by it.
    auto mapper = MapRefusals<AccountingRefusedException>();

    RelayArgs args;
    args.Add("code", std::string("A-7"), RelayJsonTypes::Require<std::string>(TestJson()));
    auto row = client
                   .InvokeAsync("ziverur", "IRowQueries", "FindAsync", SampleContract, args.Build(),
                                RelayJsonTypes::Require<std::optional<Row>>(TestJson()), mapper)
                   .GetResult();
    EXPECT_EQ(row, (Row{"A-7", 3}));
    EXPECT_THROW(client
                     .InvokeAsync("accounting", "IAccountCommands", "ArchiveAsync", SampleContract,
                                  RelayArgs::Empty(), mapper)
                     .GetResult(),
                 AccountingRefusedException);
    // No handler was set for this method, and what the install answers to that must surface as a
    // relay exception.
    EXPECT_THROW(
        client.InvokeAsync("ziverur", "IRowQueries", "GoneAsync", std::nullopt, RelayArgs::Empty(), mapper)
            .GetResult(),
        RelayException);
    // The call without a handler counts too, so it did reach the install, and none of the three
    // was sent twice.
    EXPECT_EQ(install.Requests().size(), 3u);
}

} // namespace
