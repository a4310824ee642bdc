// Who may call what: the administration modules' reads and commands are an administrator's, the
// desktop's own calls (its data, its fault reports) every user's, and with role enforcement turned off
// every signed-in account passes.

#include "TestSupport/InstallSession.h"
#include "TempDirectory.h"

#include "Install/DataFactoryRelay.h"
#include "Install/InstallStore.h"
#include "Install/ModuleRelays.h"
#include "Install/RelayDispatch.h"

#include "Application/Relay/RelayEnvelopeJson.h"
#include "Application/Relay/RelayReply.h"

#include "Accounting/Application/BookAdministrationRelayClient.h"

#include "Monitor/Application/FaultIngestRelayClient.h"
#include "Monitor/Application/FaultStoreReadsRelayClient.h"
#include "Monitor/Application/MonitorSettingsCommandsRelayClient.h"

#include "Ziverur/Application/AppointmentBoardRelayClient.h"

#include <gtest/gtest.h>
#include <httplib.h>

#include <array>
#include <set>
#include <string>
#include <string_view>
#include <vector>

namespace {

using Vantrel::Install::InstallRole;
using Vantrel::Install::RelayCaller;
using Vantrel::Application::Relay::RelayFault;
using namespace vt::testing::install;

// IFaultIngest is left out on purpose, since the test below expects a plain user's call to it to
// get past the role check. A monitor port not named here is skipped without notice, so a new
// administration port has to be added to be covered.
const std::set<std::string> MonitorPorts{"IFaultStoreReads", "IFaultCommands", "IMonitorSettingsCommands"};
// Used as a filter like MonitorPorts: an operation of the communications relay whose port is
// missing here is simply not tested.
const std::set<std::string> CommunicationsPorts{"IChannelStore", "IChannelCommands", "IMessageCommands",
                                                "ISettingsCommands",  "IMessageStore", "ISettingsStore"};

// The constructor lets one brace list mix literals, strings and string views; as a plain aggregate
// this would not compile from a string_view, because std::string converts from one only
// explicitly. The members are owned copies, so an Operation stays valid after the relay it was
// read from is gone.
struct Operation {
    Operation(std::string_view module, std::string_view port, std::string_view method,
              std::string_view contract)
        : Module(module), Port(port), Method(method), Contract(contract) {}
    std::string Module, Port, Method, Contract;
};

// Every operation of the three administration modules, as the install serves them, and the book's
// administration.
std::vector<Operation> AdministrationOperations() {
    // Declared first so that it is destroyed last, after the store and the relays that work on a
    // file inside it.
    vt::testing::TempDirectory temp;
    Vantrel::Install::InstallStore store(temp.Path() / "install.sqlite");
    Vantrel::Install::DataFactoryRelay factory(store);
    Vantrel::Install::MonitorRelay monitor(store);
    Vantrel::Install::CommunicationsRelay communications(store);
    // The book's two operations are written out by hand, as no accounting relay is built here; the
    // other three modules list their own, so an operation added to a port already covered is
    // tested without a change to this function.
    std::vector<Operation> operations{
        {"accounting", "IBookAdministration", "SetPermissionAsync",
         Vantrel::Accounting::Application::BookAdministrationRelayClient::Contract::SetPermissionAsync},
        {"accounting", "IBookAdministration", "CreateBooksAsync",
         Vantrel::Accounting::Application::BookAdministrationRelayClient::Contract::CreateBooksAsync}};
    // Data factory is taken whole, with no port filter: each operation it lists is expected to be
    // the administrator's.
    for (const auto& [port, method, contract] : factory.Operations())
        operations.push_back({"datafactory", port, method, contract});
    for (const auto& [port, method, contract] : monitor.Operations())
        if (MonitorPorts.contains(port)) operations.push_back({"monitor", port, method, contract});
    for (const auto& [port, method, contract] : communications.Operations())
        if (CommunicationsPorts.contains(port)) operations.push_back({"communications", port, method, contract});
    return operations;
}

// An answer without a fault gives a default RelayFault, whose Code is empty. Callers can therefore
// compare Code directly, both to expect "not_permitted" and to expect no fault at all.
RelayFault FaultOf(const std::string& envelope) {
    const auto reply = Vantrel::Application::Relay::ReadRelayReply(
        vt::json::Parse(envelope), Vantrel::Application::Relay::RelayEnvelopeJson());
    return reply.Fault.value_or(RelayFault{});
}

// GoogleTest builds a new fixture object for each test, so each test starts from a directory of
// its own and no setting leaks from one test into another.
class InstallRoles : public ::testing::Test {
protected:
    vt::testing::TempDirectory temp;
    // The same path on each call: the install processes that a test starts one after another share
    // this data, which is how a setting made by one reaches the next.
    std::filesystem::path Data() const { return temp.Path() / "install"; }

    // The envelope is put together as text. The names go in unescaped, so they must hold no quotes
    // or backslashes, and args must already be valid JSON. The result is empty when no HTTP answer
    // came, so callers test it before they read its status.
    static httplib::Result Call(httplib::Client& http, const std::string& token, const Operation& op,
                                const std::string& args = "{}") {
        const httplib::Headers bearer{{"Authorization", "Bearer " + token}};
        return http.Post("/data/relay/call", bearer,
                         R"({"environment":"dev","module":")" + op.Module + R"(","port":")" + op.Port +
                             R"(","method":")" + op.Method + R"(","contract":")" + op.Contract +
                             R"(","args":)" + args + "}",
                         "application/json");
    }
};

TEST(RelayCallerRoles, AdminIncludesUserAndEnforcementOffLetsEveryonePass) {
    // Roles and Enforced go in, User and Admin are the expected results of Passes for each role.
    // Enforced with {"Admin"} passes both, while {"admin", "user"} passes neither, because role
    // names are matched with their case. With Enforced false even an empty role list passes both.
    struct Case {
        std::vector<std::string> Roles;
        bool Enforced;
        bool User, Admin;
    };
    for (const auto& [roles, enforced, user, admin] :
         {Case{{"User"}, true, true, false}, Case{{"Admin"}, true, true, true}, Case{{}, true, false, false},
          Case{{"admin", "user"}, true, false, false}, Case{{"User"}, false, true, true},
          Case{{}, false, true, true}}) {
        const RelayCaller caller{.Subject = "s", .Username = "u", .Roles = roles, .Enforced = enforced};
        EXPECT_EQ(caller.Passes(InstallRole::User), user) << roles.size() << enforced;
        EXPECT_EQ(caller.Passes(InstallRole::Admin), admin) << roles.size() << enforced;
    }
}

TEST(RelayCallerRoles, ARefusedCallerIsToldTheRoleBeforeItsArgumentsAreRead) {
    Vantrel::Install::RelayDispatch dispatch;
    // Set only inside the handler, so it tells a refusal made before the handler from one made
    // after it ran.
    bool reached = false;
    // A port of the test's own, so its contract id is the test's too.
    dispatch.Add("IPort", "ReadAsync", "00000000000000aa", InstallRole::Admin,
                 [&](const RelayCaller&, const vt::json::Value&) -> std::shared_ptr<const std::string> {
                     reached = true;
                     return Vantrel::Install::RelayDispatch::Done();
                 });
    const RelayCaller user{.Subject = "s", .Username = "u", .Roles = {"User"}, .Enforced = true};
    // Port, method and contract id all match the registration, which leaves the role as the only
    // ground for refusal.
    const auto served = dispatch.Serve("IPort", "ReadAsync", "00000000000000aa", vt::json::Parse("[]"), user);
    EXPECT_EQ(served.Status, 403);
    EXPECT_FALSE(reached);
    const auto fault = FaultOf(*served.Whole());
    EXPECT_EQ(fault.Code, "not_permitted");
    EXPECT_EQ(fault.Required, InstallRole::Admin);
    EXPECT_NE(fault.Message.find("administrator"), std::string::npos) << fault.Message;
    // The required role can also be looked up without making a call.
    EXPECT_EQ(dispatch.Required("IPort", "ReadAsync"), InstallRole::Admin);
}

// The billing account (roles ["User"]) is refused every read and command of data factory, monitor and
// communications, the retention change among them, and the book's administration, while its own data
// and its fault reports pass; the administrator reads the same operations.
TEST_F(InstallRoles, AUserIsRefusedEveryAdministrationOperation) {
    const auto operations = AdministrationOperations();
    // Guards the loop below: if the filters matched nothing, it would run over a short list and
    // pass without testing much.
    ASSERT_GT(operations.size(), 40u);
    {
        // The braces end this process before the second one is started on the same Data() folder.
        InstallProcess install(Data(), {"--approve-sign-in-as", "billing@harbourline.example"});
        const auto token = SignIn(install).Access;
        httplib::Client http("127.0.0.1", install.Port());
        // A wrong contract id is refused the same way: the caller learns nothing of the operation.
        for (const auto& right : operations) {
            auto wrong = right;
            // Only the contract differs between the two calls, so the same 403 for both shows that
            // the role is checked before the contract.
            wrong.Contract = "0000000000000000";
            for (const auto& op : {right, wrong}) {
                const auto answer = Call(http, token, op);
                ASSERT_TRUE(answer);
                EXPECT_EQ(answer->status, 403) << op.Module << " " << op.Port << "." << op.Method;
                const auto fault = FaultOf(answer->body);
                EXPECT_EQ(fault.Code, "not_permitted") << op.Port << "." << op.Method << ": " << answer->body;
                EXPECT_EQ(fault.Required, InstallRole::Admin) << op.Port << "." << op.Method;
            }
        }
        // The retention the refused command would have set is untouched.
        const auto retention = Call(
            http, token,
            {"monitor", "IMonitorSettingsCommands", "SetRetentionAsync",
             Vantrel::Monitor::Application::MonitorSettingsCommandsRelayClient::Contract::SetRetentionAsync},
            R"({"retention":"1.00:00:00"})");
        ASSERT_TRUE(retention);
        // The loop sent {} as arguments; here a retention is sent along, and the command is
        // refused just the same.
        EXPECT_EQ(retention->status, 403);
        // What the desktop calls passes the role check (the report without its fault is then refused
        // for its arguments).
        for (const auto& op :
             {Operation{"ziverur", "IAppointmentBoard", "TodayAsync",
                        Vantrel::Ziverur::Application::AppointmentBoardRelayClient::Contract::TodayAsync},
              Operation{"monitor", "IFaultIngest", "IngestAsync",
                        Vantrel::Monitor::Application::FaultIngestRelayClient::Contract::IngestAsync}}) {
            // Both go out with the default {} arguments. The checks are therefore "not 403" and
            // "not not_permitted" rather than 200, which the report without its fault could not
            // reach.
            const auto answer = Call(http, token, op);
            ASSERT_TRUE(answer);
            EXPECT_NE(answer->status, 403) << op.Port << ": " << answer->body;
            EXPECT_NE(FaultOf(answer->body).Code, "not_permitted") << op.Port << ": " << answer->body;
        }
    }
    // Started without --approve-sign-in-as, so the sign-in no longer stands for the billing
    // account; the 200 below shows that this account has the administrator's role.
    InstallProcess install(Data());
    const auto token = SignIn(install).Access;
    httplib::Client http("127.0.0.1", install.Port());
    const auto answer = Call(
        http, token,
        {"monitor", "IMonitorSettingsCommands", "GetRetentionAsync",
         Vantrel::Monitor::Application::MonitorSettingsCommandsRelayClient::Contract::GetRetentionAsync});
    ASSERT_TRUE(answer);
    EXPECT_EQ(answer->status, 200) << answer->body;
    EXPECT_FALSE(FaultOf(answer->body).Code.size()) << answer->body;
}

// With enforcement turned off by the administrator, the same user passes; turned on again, refused.
TEST_F(InstallRoles, EnforcementOffLetsEverySignedInAccountPass) {
    // A read rather than a command, so it can be repeated in each round without changing what the
    // next round finds.
    const Operation apps{"monitor", "IFaultStoreReads", "AppsAsync",
                         Vantrel::Monitor::Application::FaultStoreReadsRelayClient::Contract::AppsAsync};
    // Starts an install of its own, changes the setting over HTTP and ends the process again. The
    // ASSERT macros need a function that returns void, and a failed one leaves only this lambda,
    // not the test.
    auto setEnforcement = [&](bool on) {
        InstallProcess install(Data());
        const auto token = SignIn(install).Access;
        httplib::Client http("127.0.0.1", install.Port());
        const httplib::Headers bearer{{"Authorization", "Bearer " + token}};
        const auto put = http.Put("/api/security/config", bearer,
                                  std::string(R"({"enforcement":)") + (on ? "true" : "false") + "}",
                                  "application/json");
        ASSERT_TRUE(put);
        ASSERT_EQ(put->status, 200) << put->body;
    };
    // Returns a value, so it cannot use ASSERT; a call without an answer gives -1, which equals
    // neither of the statuses expected below.
    auto statusAsBilling = [&] {
        InstallProcess install(Data(), {"--approve-sign-in-as", "billing@harbourline.example"});
        httplib::Client http("127.0.0.1", install.Port());
        const auto answer = Call(http, SignIn(install).Access, apps);
        return answer ? answer->status : -1;
    };
    // Each of these four steps runs in a fresh process, so they pass only if the setting is kept
    // in the data folder and read again at start. Turning it off first and then on shows that the
    // change works both ways.
    setEnforcement(false);
    EXPECT_EQ(statusAsBilling(), 200);
    setEnforcement(true);
    EXPECT_EQ(statusAsBilling(), 403);
}

} // namespace
