/*
 * Drives generated relay clients against a recording transport and checks both directions: what a
 * call sends, and what a reply or a fault turns into. A test first registers an answer for a port
 * and operation, then calls the client, takes the result or the exception from the task, and reads
 * the recorded call. Replies become typed results or the default of the result type, while faults
 * become relay exceptions or, for types the port maps, exceptions of the module. The last tests
 * cover construction without a relay and one client used by several threads.
 */
#include "TestSupport/RecordingTransport.h"

#include "Ziverur/Application/Testing/SampleCommandsRelayClient.h"
#include "Ziverur/Application/Testing/SamplePlacesRelayClient.h"
#include "Ziverur/Application/Testing/SampleQueriesRelayClient.h"
#include "Ziverur/Application/Testing/SampleUnsettledRelayClient.h"
#include "Ziverur/Application/ZiverurExceptions.h"

#include "vt/cancellation.h"
#include "vt/exception.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <functional>
#include <limits>
#include <thread>
#include <typeinfo>

namespace {

using namespace ziverur_tests;
using namespace Vantrel::Ziverur::Application;
using namespace Vantrel::Ziverur::Application::Testing;
using Relay::RelayFault;

// The exception a task ends with, or null when it completes.
template <class T> std::exception_ptr FailureOf(vt::Task<T> task) {
    // Only failures that come out of the task are caught. The call that creates the task is
    // evaluated before this function is entered, so an exception thrown there passes it by.
    try {
        task.GetResult();
    } catch (...) {
        return std::current_exception();
    }
    return nullptr;
}

// Matches the way a catch clause does, so a base class of the actual exception counts as well. The
// error must not be null, because rethrowing a null pointer is undefined.
template <class E> bool Is(const std::exception_ptr& error) {
    try {
        std::rethrow_exception(error);
    } catch (const E&) {
        return true;
    } catch (...) {
        return false;
    }
}

// The fault a relay exception carries; none for any other exception.
std::optional<RelayFault> FaultOf(const std::exception_ptr& error) {
    try {
        std::rethrow_exception(error);
    } catch (const Relay::RelayException& e) {
        return e.Fault();
    } catch (...) {
        return std::nullopt;
    }
}

// The three clients share one relay, so a test sees their calls in one record. Members are built
// in order of declaration, which means the relay has to stay above the clients that take it.
class GeneratedClient : public ::testing::Test {
protected:
    RecordingRelay relay;
    SampleQueriesRelayClient queries{relay.Client};
    SampleCommandsRelayClient commands{relay.Client};
    SamplePlacesRelayClient places{relay.Client};

    // Gives the latest call only, so it must be read before the next one is made.
    RecordedCall Sent() { return relay.Transport->Last(); }
};

// Sets neither the kind nor the end of the window nor the note; these appear in the JSON below all
// the same.
SampleAppointment Visit() {
    return SampleAppointment{.Ref = "A-17",
                             .TerminalId = "T4",
                             .Date = vt::DateOnly(2025, 3, 4),
                             .Window = vt::TimeOnly(8, 30),
                             .ContainerNum = "ABCU1234567",
                             .Status = SampleStatus::Confirmed};
}

// The wire form of Visit(), used both as a reply and as the expected argument. Status 1 is
// Confirmed, and the end, 09:00, is half an hour after the window's start of 08:30.
constexpr const char* VisitJson =
    R"({"ref":"A-17","terminalId":"T4","date":"2025-03-04","window":"08:30:00",)"
    R"("containerNum":"ABCU1234567","kind":0,"status":1,"changedAt":null,)"
    R"("end":"09:00:00","note":""})";

TEST_F(GeneratedClient, CallCarriesModulePortOperationContractAndEnvironment) {
    // The answer has to be registered before the call; an operation without one fails with
    // "unknown_method", as a later test shows.
    relay.Transport->Value("ISampleQueries", "ContainersAsync", R"(["ABCU1234567","MSCU7654321"])");

    auto numbers = queries.ContainersAsync("B-1001").GetResult();

    ASSERT_EQ(numbers.size(), 2u);
    EXPECT_EQ(numbers[1], "MSCU7654321");
    auto call = Sent();
    EXPECT_EQ(call.Module, "ziverur");
    EXPECT_EQ(call.Port, "ISampleQueries");
    EXPECT_EQ(call.Operation, "ContainersAsync");
    // Compared with the client's own constant, so the value does not have to be repeated here.
    EXPECT_EQ(call.Contract, SampleQueriesRelayClient::Contract::ContainersAsync);
    EXPECT_EQ(call.Environment, "test");
    EXPECT_EQ(call.ArgsJson, R"({"reference":"B-1001"})");
}

TEST_F(GeneratedClient, ArgumentsAreOneObjectKeyedByParameterName) {
    // Each operation in the table needs some answer for its call to complete. Only the arguments
    // are checked here, so the replies are as small as their types allow.
    relay.Transport->Value("ISampleQueries", "ChoicesAsync", "[]");
    relay.Transport->Nothing("ISampleQueries", "FindAsync");
    relay.Transport->Nothing("ISampleCommands", "MoveAsync");
    relay.Transport->Nothing("ISampleCommands", "TouchAsync");
    relay.Transport->Value("ISampleCommands", "SaveAsync", VisitJson);
    relay.Transport->Value("ISampleQueries", "WindowsAsync", "{}");
    relay.Transport->Value("ISampleQueries", "ListAsync", "[]");

    struct Case {
        const char* name;
        // Hides the differing result types, so all the calls fit in one table.
        std::function<void()> call;
        const char* args;
    };
    const Case cases[] = {
        {"no parameters", [&] { queries.ListAsync().GetResult(); }, "{}"},
        {"no parameters, no result", [&] { commands.TouchAsync().GetResult(); }, "{}"},
        {"null text", [&] { queries.FindAsync(std::nullopt).GetResult(); }, R"({"reference":null})"},
        {"empty collection",
         [&] { queries.ChoicesAsync(vt::ReadOnlyList<std::string>::Empty(), true).GetResult(); },
         R"({"used":[],"gensets":true})"},
        {"null collection", [&] { queries.ChoicesAsync(nullptr, false).GetResult(); },
         R"({"used":null,"gensets":false})"},
        {"collection",
         [&] {
             queries.ChoicesAsync(vt::ReadOnlyList<std::string>{"C1", "C2"}, false).GetResult();
         },
         R"({"used":["C1","C2"],"gensets":false})"},
        {"enum as its integer", [&] { commands.MoveAsync("A-17", SampleStatus::Missed).GetResult(); },
         R"({"reference":"A-17","to":2})"},
        {"whole record with computed members", [&] { commands.SaveAsync(Visit(), true).GetResult(); },
         R"({"visit":)"
         "{\"ref\":\"A-17\",\"terminalId\":\"T4\",\"date\":\"2025-03-04\",\"window\":\"08:30:00\","
         "\"containerNum\":\"ABCU1234567\",\"kind\":0,\"status\":1,\"changedAt\":null,\"end\":\"09:00:00\","
         "\"note\":\"\"}"
         R"(,"create":true})"},
        {"escaped text", [&] { queries.FindAsync("é<&'").GetResult(); },
         R"({"reference":"\u00E9\u003C\u0026\u0027"})"},
    };
    for (const auto& c : cases) {
        c.call();
        EXPECT_EQ(Sent().ArgsJson, c.args) << c.name;
    }

    // An instant keeps its offset, zero included, as "+00:00" and never "Z".
    queries
        .WindowsAsync(SampleKind::ExportDrop, vt::DateTimeOffset(2025, 3, 4, 8, 30, 0, vt::TimeSpan::Zero()))
        .GetResult();
    // Parsed and not compared as raw text, so the check on the instant does not depend on how the
    // plus sign is escaped.
    auto sent = vt::json::Parse(Sent().ArgsJson);
    // The raw text has no quotes, which shows that the kind was sent as a number.
    EXPECT_EQ(sent.GetProperty("kind").GetRawText(), "2");
    EXPECT_EQ(sent.GetProperty("at").GetString(), "2025-03-04T08:30:00+00:00");
}

TEST_F(GeneratedClient, ResultsAreReadInTheWireForm) {
    relay.Transport->Value("ISampleQueries", "ListAsync",
                           std::string("[") + VisitJson + "," + VisitJson + "]");
    auto visits = queries.ListAsync().GetResult();
    ASSERT_EQ(visits.size(), 2u);
    EXPECT_EQ(visits[0], Visit());

    relay.Transport->Value("ISampleQueries", "FindAsync", VisitJson);
    EXPECT_EQ(queries.FindAsync("A-17").GetResult(), Visit());

    relay.Transport->Value("ISampleCommands", "DeleteAsync", R"("Container A-17 is on an open order.")");
    EXPECT_EQ(commands.DeleteAsync("A-17").GetResult(), "Container A-17 is on an open order.");

    // Times are accepted with and without seconds: "08:30:00" and "09:00" both read.
    relay.Transport->Value("ISampleQueries", "WindowsAsync", R"({"T4":["08:30:00","09:00"]})");
    auto windows = queries.WindowsAsync(SampleKind::ImportPickup, std::nullopt).GetResult();
    ASSERT_EQ(windows.Count(), 1);
    EXPECT_EQ(windows.At("T4")[1], vt::TimeOnly(9, 0));
}

TEST_F(GeneratedClient, ReplyWithoutValueGivesTheResultTypesDefault) {
    for (auto operation : {"TodayAsync", "FindAsync", "ListAsync"})
        relay.Transport->Nothing("ISampleQueries", operation);
    relay.Transport->Nothing("ISampleCommands", "DeleteAsync");
    relay.Transport->Nothing("ISamplePlaces", "NameAsync");

    // Each type falls back to its own default: the date to January 1 of year 1, an optional to
    // none, a list to null and a string to empty text.
    EXPECT_EQ(queries.TodayAsync().GetResult(), vt::DateOnly(1, 1, 1));
    EXPECT_EQ(queries.FindAsync("A-17").GetResult(), std::nullopt);
    // The list is null and not empty, so a caller has to tell the two apart before relying on its
    // contents.
    EXPECT_TRUE(queries.ListAsync().GetResult().IsNull());
    EXPECT_EQ(commands.DeleteAsync("A-17").GetResult(), std::nullopt);
    EXPECT_EQ(places.NameAsync("NLRTM").GetResult(), "");

    // A JSON null is no value either.
    relay.Transport->Value("ISampleCommands", "DeleteAsync", "null");
    EXPECT_EQ(commands.DeleteAsync("A-17").GetResult(), std::nullopt);
}

TEST_F(GeneratedClient, ValueOfAnOperationWithoutResultIsIgnored) {
    // The operation has no result type to read this into, so even an unexpected object does no
    // harm to the call.
    relay.Transport->Value("ISampleCommands", "TouchAsync", R"({"unexpected":true})");
    EXPECT_NO_THROW(commands.TouchAsync().GetResult());
}

TEST_F(GeneratedClient, MalformedReplyValueFailsWithTheReadersError) {
    // Three kinds of mismatch: a date without leading zeros, an enum given by name where the wire
    // uses integers, and an object in place of a list.
    relay.Transport->Value("ISampleQueries", "TodayAsync", R"("2025-3-4")");
    relay.Transport->Value("ISampleQueries", "ListAsync", R"([{"ref":"A-17","kind":"EmptyReturn"}])");
    relay.Transport->Value("ISampleQueries", "ContainersAsync", R"({"not":"a list"})");
    // Expects an error from the reader itself. The relay handler stands first, so a reading error
    // that had been turned into a relay failure is reported and not accepted by the general
    // handler.
    auto failure = [](auto&& call, const std::string& operation) {
        try {
            (void)call().GetResult();
            ADD_FAILURE() << operation;
        } catch (const Vantrel::Application::Relay::RelayException&) {
            ADD_FAILURE() << operation << " became a relay failure";
        } catch (const vt::Exception&) {
        }
    };
    failure([&] { return queries.TodayAsync(); }, "ISampleQueries.TodayAsync");
    failure([&] { return queries.ListAsync(); }, "ISampleQueries.ListAsync");
    failure([&] { return queries.ContainersAsync("B-1"); }, "ISampleQueries.ContainersAsync");
}

TEST_F(GeneratedClient, ArgumentThatCannotBeWrittenFailsBeforeAnythingIsSent) {
    // JSON has no number for NaN, so this record cannot be written.
    SampleCharge charge{.Id = "C1", .Miles = std::numeric_limits<double>::quiet_NaN()};
    // Nothing asks for the result here: the exception comes from the call itself, before there is
    // a task to wait on.
    EXPECT_THROW((void)commands.RateAsync(charge), vt::JsonException);
    EXPECT_TRUE(relay.Transport->Calls().empty());
}

TEST_F(GeneratedClient, CancellationTokenIsPassedOnAndNeverSent) {
    relay.Transport->Value("ISampleQueries", "ContainersAsync", "[]");
    vt::CancellationTokenSource source;
    // Cancelled before the call is made, so the outcome does not depend on timing.
    source.Cancel();
    auto failure = FailureOf(queries.ContainersAsync("B-1", source.Token()));
    EXPECT_TRUE(Is<vt::OperationCanceledException>(failure));
    // The call is recorded even though its token was already cancelled, and the arguments hold the
    // reference alone.
    EXPECT_EQ(Sent().ArgsJson, R"({"reference":"B-1"})");
}

// Which exception each fault becomes, port by port.
TEST_F(GeneratedClient, FaultsBecomeRelayOrModuleExceptions) {
    // These are the type names as a fault carries them. They are matched exactly, so one with a
    // different first letter is not recognised.
    const std::string accounting = "Vantrel.Ziverur.Application.AccountingNotComposedException";
    const std::string catalogue = "Vantrel.Ziverur.Application.TerminalCatalogueUnavailableException";
    const std::string locode = "Vantrel.Ziverur.Application.LocodeDirectoryUnavailableException";
    struct Case {
        const char* name;
        std::function<vt::Task<>()> call;
        std::string port, operation;
        RelayFault fault;
        std::string expectedType;
        std::string expectedMessage;
    };
    // Wrapping each call in a coroutine without a result gives all three the same signature. Such
    // a lambda reaches its captures through its closure, which must outlive the task; the table
    // holds a copy for the whole loop.
    auto queriesCall = [&]() -> vt::Task<> { co_await queries.ContainersAsync("B-1"); };
    auto commandsCall = [&]() -> vt::Task<> { co_await commands.DeleteAsync("A-17"); };
    auto placesCall = [&]() -> vt::Task<> { co_await places.NameAsync("NLRTM"); };
    // A module exception needs three things together: the code "refused", a type name that matches
    // exactly, and a port that maps this type. Otherwise the code picks the relay exception, so
    // "not_permitted" wins even with a mapped type, and an unknown code gives the general one.
    // Relay messages read "code: sentence". Module exceptions carry the sentence alone, or their
    // type's default message if it is empty.
    const Case cases[] = {
        {"mapped refusal",
         queriesCall,
         "ISampleQueries",
         "ContainersAsync",
         {.Code = "refused", .Message = "Accounting is not part of this install.", .Type = accounting},
         std::string(AccountingNotComposedException::FullName),
         "Accounting is not part of this install."},
        {"mapped refusal without a sentence",
         queriesCall,
         "ISampleQueries",
         "ContainersAsync",
         {.Code = "refused", .Message = "", .Type = accounting},
         std::string(AccountingNotComposedException::FullName),
         "Operation is not valid due to the current state of the object."},
        {"second mapped type",
         queriesCall,
         "ISampleQueries",
         "ContainersAsync",
         {.Code = "refused", .Message = "No catalogue here.", .Type = catalogue},
         std::string(TerminalCatalogueUnavailableException::FullName),
         "No catalogue here."},
        {"type differing only in case",
         queriesCall,
         "ISampleQueries",
         "ContainersAsync",
         {.Code = "refused",
          .Message = "No.",
          .Type = "Vantrel.Ziverur.Application.accountingNotComposedException"},
         std::string(Relay::RelayException::FullName),
         "refused: No."},
        {"type the port does not map",
         queriesCall,
         "ISampleQueries",
         "ContainersAsync",
         {.Code = "refused", .Message = "No.", .Type = locode},
         std::string(Relay::RelayException::FullName),
         "refused: No."},
        {"refusal without a type",
         queriesCall,
         "ISampleQueries",
         "ContainersAsync",
         {.Code = "refused", .Message = "No."},
         std::string(Relay::RelayException::FullName),
         "refused: No."},
        {"port that maps nothing",
         commandsCall,
         "ISampleCommands",
         "DeleteAsync",
         {.Code = "refused", .Message = "Accounting is missing.", .Type = accounting},
         std::string(Relay::RelayException::FullName),
         "refused: Accounting is missing."},
        {"directory exception without a sentence",
         placesCall,
         "ISamplePlaces",
         "NameAsync",
         {.Code = "refused", .Message = "", .Type = locode},
         std::string(LocodeDirectoryUnavailableException::FullName),
         "Exception of type 'Vantrel.Ziverur.Application.LocodeDirectoryUnavailableException' was thrown."},
        {"not permitted",
         queriesCall,
         "ISampleQueries",
         "ContainersAsync",
         {.Code = "not_permitted", .Message = "Ask an administrator.", .Type = accounting},
         std::string(Relay::RelayNotPermittedException::FullName),
         "not_permitted: Ask an administrator."},
        {"unreachable",
         commandsCall,
         "ISampleCommands",
         "DeleteAsync",
         {.Code = "unreachable", .Message = "The install could not be reached."},
         std::string(Relay::RelayUnreachableException::FullName),
         "unreachable: The install could not be reached."},
        {"contract mismatch",
         placesCall,
         "ISamplePlaces",
         "NameAsync",
         {.Code = "contract_mismatch", .Message = "Update the app."},
         std::string(Relay::RelayContractMismatchException::FullName),
         "contract_mismatch: Update the app."},
        {"code the client does not know",
         queriesCall,
         "ISampleQueries",
         "ContainersAsync",
         {.Code = "quota_exceeded", .Message = "The install is over its quota.", .Type = accounting},
         std::string(Relay::RelayException::FullName),
         "quota_exceeded: The install is over its quota."},
        {"failed",
         commandsCall,
         "ISampleCommands",
         "DeleteAsync",
         {.Code = "failed", .Message = "It broke."},
         std::string(Relay::RelayException::FullName),
         "failed: It broke."},
    };
    for (const auto& c : cases) {
        // Several cases use the same port and operation, so each fault has to replace the one
        // registered before it.
        relay.Transport->Fault(c.port, c.operation, c.fault);
        auto failure = FailureOf(c.call());
        // Must stop the test on null, because the checks below rethrow the exception.
        ASSERT_TRUE(failure) << c.name;
        // Compares the exact type. Is<> would not do, since it also accepts a base class and could
        // not tell the general relay exception from a special one.
        EXPECT_EQ(vt::TypeFullNameOf(failure), c.expectedType) << c.name;
        EXPECT_EQ(vt::MessageOf(failure), c.expectedMessage) << c.name;
        if (Is<Relay::RelayException>(failure)) {
            // The fault arrives whole, including an unknown code or a type name that the port does
            // not map.
            EXPECT_EQ(FaultOf(failure), c.fault) << c.name;
        }
    }
}

TEST_F(GeneratedClient, UnknownOperationIsARelayFailureNotAnEmptyResult) {
    // No answer is registered for this operation. The failure keeps that apart from a reply
    // without a value, which would give a null list.
    auto failure = FailureOf(queries.ListAsync());
    ASSERT_TRUE(FaultOf(failure).has_value());
    EXPECT_EQ(FaultOf(failure)->Code, "unknown_method");
}

TEST_F(GeneratedClient, ModuleExceptionsKeepNothingButTheSentence) {
    relay.Transport->Fault("ISampleQueries", "ContainersAsync",
                           {.Code = "refused",
                            .Message = "No accounting.",
                            .Type = "Vantrel.Ziverur.Application.AccountingNotComposedException"});
    auto failure = FailureOf(queries.ContainersAsync("B-1"));
    EXPECT_TRUE(Is<AccountingNotComposedException>(failure));
    // Code that handles invalid operations in general catches this one too, but a handler for
    // relay exceptions does not, and there is no fault to read from it.
    EXPECT_TRUE(Is<vt::InvalidOperationException>(failure));
    EXPECT_FALSE(Is<Relay::RelayException>(failure));
}

TEST(GeneratedClientConstruction, MissingRelayIsRefused) {
    // The client is refused at construction, so a missing relay does not wait for the first call
    // to show up.
    auto check = [](auto make) {
        try {
            make();
            ADD_FAILURE() << "no exception";
        } catch (const vt::ArgumentNullException& e) {
            EXPECT_EQ(e.ParamName(), "relay");
        }
    };
    check([] { SampleQueriesRelayClient client(nullptr); });
    check([] { SampleUnsettledRelayClient client(nullptr); });
}

TEST(GeneratedClientThreads, CallsFromManyThreadsAtOnce) {
    RecordingRelay relay;
    relay.Transport->Value("ISampleQueries", "ContainersAsync", R"(["X"])");
    // A fresh client type's first calls race to fill its type information.
    SampleQueriesRelayClient client(relay.Client);
    std::vector<std::thread> threads;
    // Atomic because all the threads add to it.
    std::atomic<int> answered{0};
    for (int i = 0; i < 8; ++i)
        threads.emplace_back([&] {
            // Eight threads with 25 calls each make the 200 expected below. An exception that
            // escaped from here would end the whole process, not just fail the test.
            for (int j = 0; j < 25; ++j)
                if (client.ContainersAsync("B-" + std::to_string(j)).GetResult().size() == 1) ++answered;
        });
    // All threads are joined before the totals are read. They also use the client and the counter
    // by reference, so they must be finished before these go out of scope.
    for (auto& thread : threads)
        thread.join();
    EXPECT_EQ(answered.load(), 200);
    // The second total shows that the shared transport recorded every call and lost none under
    // contention.
    EXPECT_EQ(relay.Transport->Calls().size(), 200u);
}

} // namespace
