// The local install as a user runs it: the program started on a loopback port with a fresh data folder,
// signed in to through its test approval road, and called through the client's own relay and ports.

#include "TestSupport/InstallSession.h"
#include "TempDirectory.h"

#include "Communications/Application/ChannelStoreRelayClient.h"
#include "Install/InstallStore.h"
#include "Install/TokenKeys.h"
#include "Application/Relay/RelayArgs.h"
#include "Application/Relay/RelayClient.h"
#include "Application/Relay/RelayException.h"
#include "Monitor/Application/FaultStoreReadsRelayClient.h"
#include "Ziverur/Application/ChargedRecordQueriesRelayClient.h"
#include "Ziverur/Application/BookingCommandsRelayClient.h"
#include "Ziverur/Application/BookingQueriesRelayClient.h"
#include "Ziverur/Application/BookingTransitionsRelayClient.h"
#include "Ziverur/Application/ChargeRules.h"
#include "Ziverur/Application/ContainerCommandsRelayClient.h"
#include "Ziverur/Application/ContainerQueriesRelayClient.h"
#include "Ziverur/Application/ContainerTransitionsRelayClient.h"
#include "Ziverur/Application/DispatchBoardRelayClient.h"
#include "Ziverur/Application/DriverCommandsRelayClient.h"
#include "Ziverur/Application/DriverQueriesRelayClient.h"
#include "Ziverur/Application/OperationsQueriesRelayClient.h"
#include "Ziverur/Application/OrderCommandsRelayClient.h"
#include "Ziverur/Application/OrderQueriesRelayClient.h"
#include "Ziverur/Application/ShippingLineQueriesRelayClient.h"
#include "Ziverur/Application/Trips.h"
#include "Ziverur/Application/YardCommandsRelayClient.h"
#include "Ziverur/Application/YardQueriesRelayClient.h"
#include "Ziverur/Application/ZiverurRelayJson.h"
#include "Ziverur/Presentation/BookingEditorPage.h"
#include "Ziverur/Presentation/PageHelpers.h"
#include "Ziverur/Presentation/YardEditorPage.h"

#include "vt/environment.h"

#include "TestSupport/TestControls.h"
#include "Toolkit/Controls/LookupBox.h"
#include "Toolkit/Controls/TextBox.h"

#include <gtest/gtest.h>
#include <httplib.h>

#include <arpa/inet.h>
#include <atomic>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <netinet/in.h>
#include <set>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace {

using namespace Vantrel::Ziverur::Application;
using Vantrel::Application::Relay::RelayArgs;
using Vantrel::Application::Relay::RelayClient;
using Vantrel::Application::Relay::RelayContractMismatchException;
using Vantrel::Application::Relay::RelayException;

using namespace vt::testing::install;

// Gives each test a temporary folder of its own, in which the tests start an install, sign in to
// it and drive the client's relay classes against the running program. The usual path is
// InstallProcess, SignIn, Relay, then typed queries and commands, with a second read to check what
// a command stored. googletest builds a new fixture for each test, so no test sees another's data.
// A test that needs a restart builds another InstallProcess on the same Data() folder, and what
// that folder holds is what the program has to carry on from.
class InstallEndToEnd : public ::testing::Test {
protected:
    vt::testing::TempDirectory temp;
    // The path is the same on each call, so a second InstallProcess, or an InstallStore opened
    // directly, finds what the earlier run left. It is a subfolder of temp, which leaves room
    // beside it for a folder that is not the install's, such as the one holding another signing
    // key.
    std::filesystem::path Data() const { return temp.Path() / "install"; }
};

// A test or benchmark that aborts (an uncaught exception, a failed check) ends the install it started:
// none is left running on its port and data folder.
TEST_F(InstallEndToEnd, TheProgramEndsWhenWhoeverStartedItAborts) {
    // The install is a grandchild of this process, started by the forked child, so its pid has to
    // be passed back through a pipe before the child dies.
    int told[2];
    ASSERT_EQ(::pipe(told), 0);
    // The abort has to happen in a process of its own; raised here it would end the whole test
    // run.
    const pid_t starter = ::fork();
    ASSERT_GE(starter, 0);
    if (starter == 0) {
        ::close(told[0]);
        InstallProcess install(Data());
        const pid_t pid = install.Pid();
        [[maybe_unused]] const auto written = ::write(told[1], &pid, sizeof pid);
        // abort unwinds no stack, so the destructor of `install` does not run. Whatever ends the
        // install must therefore work without any help from the process that started it.
        std::abort();
    }
    ::close(told[1]);
    pid_t install = 0;
    // A short read means no pid arrived. The result is kept rather than asserted at once, because
    // an assertion returns from the test and the starter would then not be reaped by the waitpid
    // below.
    const bool started = ::read(told[0], &install, sizeof install) == sizeof install;
    ::close(told[0]);
    int status = 0;
    ::waitpid(starter, &status, 0);
    ASSERT_TRUE(started);
    // Death by SIGABRT shows the starter got as far as the abort. An ordinary exit would leave the
    // destructor path, not the one under test, as the likely reason for the install ending.
    EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGABRT);
    // Gone, or ended and waiting for whoever inherited it to reap it.
    const auto running = [&] {
        // The first three fields of a process's stat file are its pid, its name and its state, and
        // splitting at white space finds them as long as the name holds no space. Once the process
        // is gone the file does not open, the extraction fails and the result is false.
        std::ifstream stat("/proc/" + std::to_string(install) + "/stat");
        std::string pid, name, state;
        return static_cast<bool>(stat >> pid >> name >> state) && state != "Z";
    };
    // The install ends some time after its starter, not in the same instant, so its state is
    // polled every 50 milliseconds for at most 10 seconds.
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (running() && std::chrono::steady_clock::now() < until)
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    EXPECT_FALSE(running()) << "the install " << install << " still runs";
    // After a failed expectation the install is killed here, so a failing test does not itself
    // leave a program running.
    if (running()) ::kill(install, SIGKILL);
}

// One kept connection asked again and again: every answer comes back on it and none tells the client
// to reconnect (the install used to close a connection after its hundredth request).
TEST_F(InstallEndToEnd, AClientKeepsItsConnectionForAsLongAsItAsks) {
    InstallProcess install(Data());
    const int connection = ::socket(AF_INET, SOCK_STREAM, 0);
    ASSERT_GE(connection, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(static_cast<uint16_t>(install.Port()));
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ASSERT_EQ(::connect(connection, reinterpret_cast<sockaddr*>(&address), sizeof(address)), 0);
    // An HTTP/1.1 connection stays open unless one side says otherwise, and this request sends no
    // Connection header, so a close would be the install's own choice.
    const std::string request = "GET /install.json HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n";
    // Bytes received but not yet used live here across requests. A recv can end anywhere in a
    // response, so neither the head nor the body can be assumed to arrive whole.
    std::string pending;
    char buffer[4096];
    for (int n = 0; n < 250; ++n) {
        // MSG_NOSIGNAL turns a write to a closed connection into an error return, which the
        // assertion reports. Without it SIGPIPE would end the test process.
        ASSERT_EQ(::send(connection, request.data(), request.size(), MSG_NOSIGNAL), ssize_t(request.size()));
        size_t end = std::string::npos;
        size_t length = 0;
        // Each pass looks again from the start of pending, so a blank line split between two reads
        // is still found. A response is complete at end + 4 + length bytes: with the blank line at
        // 150 and a body of 300, the loop reads on until it has 454.
        while (true) {
            end = pending.find("\r\n\r\n");
            if (end != std::string::npos) {
                const auto at = pending.find("Content-Length: ");
                ASSERT_NE(at, std::string::npos) << pending;
                // 16 is the length of "Content-Length: ", and stoul stops at the carriage return
                // after the digits.
                length = std::stoul(pending.substr(at + 16));
                if (pending.size() >= end + 4 + length) break;
            }
            const ssize_t received = ::recv(connection, buffer, sizeof(buffer), 0);
            ASSERT_GT(received, 0) << "the install closed the connection after " << n << " requests";
            pending.append(buffer, static_cast<size_t>(received));
        }
        const auto head = pending.substr(0, end);
        EXPECT_EQ(head.rfind("HTTP/1.1 200", 0), 0u) << head;
        EXPECT_EQ(head.find("Connection: close"), std::string::npos) << "request " << n << ": " << head;
        // Exactly one response is removed, so the next search starts at the head of the next one
        // and cannot match the old one again.
        pending.erase(0, end + 4 + length);
    }
    ::close(connection);
}

TEST_F(InstallEndToEnd, RefusesCallsWithoutAGoodTokenOrEnvironment) {
    InstallProcess install(Data());
    const auto tokens = SignIn(install);
    // Builds a call without making it, so that FaultCode can run it and catch its fault. The token
    // and environment are captured by copy, since the parameters are gone by the time the call
    // runs; the install is captured by reference.
    auto listWith = [&](const std::string& token, const std::string& environment = "dev") {
        return [=, &install] { OrderQueriesRelayClient(Relay(install, token, environment)).ListAsync({}).GetResult(); };
    };
    EXPECT_EQ(FaultCode(listWith(tokens.Access)), "none");
    EXPECT_EQ(FaultCode(listWith("")), "unauthorized");
    // Forged: the same claims under another signature, and a token from another install's key.
    auto forged = tokens.Access.substr(0, tokens.Access.rfind('.') + 1) + "AAAA" + tokens.Access.substr(tokens.Access.rfind('.') + 5);
    // The forged token keeps everything up to the last dot and overwrites the first four
    // characters of the signature: "h.p.abcdefgh" becomes "h.p.AAAAefgh". The length and the
    // claims stay the same, so the signature alone can be the reason for the refusal.
    EXPECT_EQ(FaultCode(listWith(forged)), "unauthorized");
    std::filesystem::create_directories(temp.Path() / "elsewhere");
    // The audience and expiry signed with this key are ones the install accepts from its own key.
    // The claims name no role either, yet the expected code is unauthorized and not not_permitted:
    // a bad signature outweighs a missing role.
    Vantrel::Install::TokenKeys otherKey(temp.Path() / "elsewhere");
    EXPECT_EQ(FaultCode(listWith(otherKey.Sign(R"({"aud":"api://carrowen-local","exp":9999999999})"))), "unauthorized");
    // Expired: a token this install signed, past its time.
    Vantrel::Install::TokenKeys ownKey(Data());
    // Opened on the install's own data folder, ownKey signs tokens the running program accepts, so
    // the cases from here on can vary one claim at a time. exp counts seconds since 1970: 1000 is
    // long past, while 9999999999 lies in the year 2286.
    EXPECT_EQ(FaultCode(listWith(ownKey.Sign(R"({"aud":"api://carrowen-local","exp":1000})"))), "unauthorized");
    EXPECT_EQ(FaultCode(listWith(ownKey.Sign(R"({"aud":"api://carrowen-local","exp":9999999999,"roles":["User"]})"))),
              "none");
    // A good token that carries no role of this install may not use it while roles are enforced.
    EXPECT_EQ(FaultCode(listWith(ownKey.Sign(R"({"aud":"api://carrowen-local","exp":9999999999})"))), "not_permitted");
    // The id token is signed by the same key but is no access token.
    EXPECT_EQ(FaultCode(listWith(ownKey.Sign(R"({"aud":"carrowen-desktop","exp":9999999999})"))), "unauthorized");
    // The token is the good one from the first call, and the environment alone differs from the
    // default "dev". The check asks for some fault and does not fix which code it carries.
    EXPECT_NE(FaultCode(listWith(tokens.Access, "prod")), "none");

    // The key is the owner's alone.
    struct stat info {};
    ASSERT_EQ(::stat((Data() / Vantrel::Install::TokenKeys::FileName).c_str(), &info), 0);
    // The mask drops the file type bits from the mode. 0600 leaves read and write to the owner and
    // nothing to the group or others.
    EXPECT_EQ(info.st_mode & 0777, 0600u);
}

TEST_F(InstallEndToEnd, RefreshTokensRenewOnceEach) {
    InstallProcess install(Data());
    const auto tokens = SignIn(install);
    httplib::Client http("127.0.0.1", install.Port());
    // Every call posts the same form apart from the token, so two calls with one token differ in
    // nothing but that it has been used already.
    auto refresh = [&](const std::string& token) {
        return http.Post("/local/oauth2/v2.0/token", httplib::Params{{"grant_type", "refresh_token"},
                                                                      {"client_id", "carrowen-desktop"},
                                                                      {"refresh_token", token}});
    };
    auto renewed = refresh(tokens.Refresh);
    // The result is empty when no response came at all, so it is tested before it is dereferenced
    // for its status.
    ASSERT_TRUE(renewed);
    ASSERT_EQ(renewed->status, 200) << renewed->body;
    // A status of 200 alone would not show that the new access token works, so it is used for a
    // real call.
    EXPECT_EQ(FaultCode([&] { OrderQueriesRelayClient(Relay(install, Member(renewed->body, "access_token"))).ListAsync({}).GetResult(); }),
              "none");
    // The token sent here is the one already spent above, not the one that came with the renewal.
    auto again = refresh(tokens.Refresh);
    ASSERT_TRUE(again);
    EXPECT_EQ(again->status, 400);
}

TEST_F(InstallEndToEnd, AnOperationInAnotherFormIsAContractMismatch) {
    InstallProcess install(Data());
    auto relay = Relay(install, SignIn(install).Access);
    // An id no form of the operation has: the install must refuse it rather than answer.
    EXPECT_THROW(relay->InvokeAsync("ziverur", "IOrderQueries", "ListAsync", std::string("0000000000000000"),
                                    RelayArgs::Empty(), Vantrel::Application::Relay::RefusalMapper())
                     .GetResult(),
                 RelayContractMismatchException);
}

// Each module key reaches that module's ports alone: a port asked for under another module's key is
// one the install does not have.
TEST_F(InstallEndToEnd, APortIsAnsweredUnderItsOwnModulesKeyAlone) {
    InstallProcess install(Data());
    auto relay = Relay(install, SignIn(install).Access);
    // The contract ids come from the typed clients, so each row of the table sends the right id
    // for its operation. A wrong module key is then the one reason left for a fault, and it must
    // show as unknown_method.
    const std::string channels(
        Vantrel::Communications::Application::ChannelStoreRelayClient::Contract::ListAsync);
    const std::string orders(OrderQueriesRelayClient::Contract::ListAsync);
    const std::string apps(Vantrel::Monitor::Application::FaultStoreReadsRelayClient::Contract::AppsAsync);
    // Every port appears once under its own key with the code "none". That row proves the port,
    // method and contract id good, without which an unknown_method in the other rows could come
    // from a misspelt name.
    const struct {
        const char* Module;
        const char* Port;
        std::string Contract;
        const char* Code;
    } cases[] = {
        {"communications", "IChannelStore", channels, "none"},
        {"ziverur", "IChannelStore", channels, "unknown_method"},
        {"ziverur", "IOrderQueries", orders, "none"},
        {"communications", "IOrderQueries", orders, "unknown_method"},
        {"monitor", "IFaultStoreReads", apps, "none"},
        {"ziverur", "IFaultStoreReads", apps, "unknown_method"},
        {"accounting", "IChannelStore", channels, "unknown_method"},
        {"nowhere", "IOrderQueries", orders, "unknown_method"},
    };
    for (const auto& call : cases) {
        // The fault store port is read through AppsAsync and the other two ports through
        // ListAsync. The method must fit the contract id in the same row.
        const auto method = std::string(call.Port) == "IFaultStoreReads" ? "AppsAsync" : "ListAsync";
        EXPECT_EQ(FaultCode([&] {
                      relay
                          ->InvokeAsync(call.Module, call.Port, method, call.Contract, RelayArgs::Empty(),
                                        Vantrel::Application::Relay::RefusalMapper())
                          .GetResult();
                  }),
                  call.Code)
            << call.Module << " " << call.Port;
    }
}

TEST_F(InstallEndToEnd, ListsTheDemoCompanyWithResolvedRows) {
    InstallProcess install(Data());
    auto relay = Relay(install, SignIn(install).Access);
    const auto orders = OrderQueriesRelayClient(relay).ListAsync({}).GetResult();
    ASSERT_FALSE(orders.empty());
    for (const auto& row : orders) {
        // Asserted, not merely expected, because the next line dereferences the customer.
        ASSERT_TRUE(row.Customer.has_value()) << row.Order.Ref;
        EXPECT_EQ(row.Customer->Id, row.Order.CustomerOrganizationId);
        EXPECT_EQ(row.ContainerNumbers.size(), 1u) << row.Order.Ref;
        EXPECT_TRUE(row.Status.has_value());
    }
    OrderQueriesRelayClient orderQueries(relay);
    // The booking is taken from the first listed order, so the answer must contain at least that
    // order.
    const auto ofBooking = orderQueries.ForBookingWithTripsAsync(orders[0].Order.BookingRef, {}).GetResult();
    EXPECT_TRUE(std::ranges::any_of(ofBooking, [&](const BookingOrder& row) { return row.Order.Ref == orders[0].Order.Ref; }));
    // The booking's Orders tab shows the trip the board shows against each order: the same current trip
    // as the orders list's.
    for (const auto& row : ofBooking) {
        const auto listed =
            std::ranges::find_if(orders, [&](const OrderRow& o) { return o.Order.Ref == row.Order.Ref; });
        ASSERT_NE(listed, orders.end()) << row.Order.Ref;
        // Both sides must agree on whether there is a trip before the refs are compared; otherwise
        // the next line could dereference an empty CurrentTrip.
        ASSERT_EQ(row.Current.has_value(), listed->CurrentTrip.has_value()) << row.Order.Ref;
        if (row.Current) { EXPECT_EQ(row.Current->Ref, listed->CurrentTrip->Ref); }
    }
    // Without this the loop above would also pass if neither list showed a trip for any order.
    EXPECT_TRUE(
        std::ranges::any_of(ofBooking, [](const BookingOrder& row) { return row.Current.has_value(); }));
    // The same container is reached by another operation, which takes the whole order, and must
    // carry the number the list had already resolved into the row.
    EXPECT_EQ(orderQueries.ContainerOfAsync(orders[0].Order, {}).GetResult().Num, orders[0].ContainerNumbers[0]);
    EXPECT_FALSE(orderQueries.ChargesAsync(orders[0].Order.Ref, {}).GetResult().empty());
    const auto bookings = BookingQueriesRelayClient(relay).ListAsync({}).GetResult();
    ASSERT_FALSE(bookings.empty());
    EXPECT_TRUE(std::ranges::all_of(bookings, [](const BookingRow& row) { return row.ContainerLines > 0 && row.SteamshipLine; }));
    // A booking's value and charge items are those of its own charge lines, as its editor's Charges tab lists
    // them.
    BookingQueriesRelayClient bookingQueries(relay);
    // Records whether any booking had charge lines at all. If none had, the comparisons in the
    // loop would be of zeros with empty lists and would prove nothing.
    bool charged = false;
    for (const auto& row : bookings) {
        const auto charges = bookingQueries.ChargesAsync(row.Booking.Ref, {}).GetResult();
        std::vector<Charge> all(charges.begin(), charges.end()), pending;
        // The pending lines are picked out on this side from the separately read charges, so the
        // row's totals are checked against a second calculation and not against themselves.
        std::ranges::copy_if(all, std::back_inserter(pending),
                             [](const Charge& c) { return c.State == ChargeState::Pending; });
        EXPECT_EQ(row.ChargeCount, static_cast<int32_t>(all.size())) << row.Booking.Ref;
        EXPECT_EQ(row.PendingCount, static_cast<int32_t>(pending.size())) << row.Booking.Ref;
        // Every line that is not pending counts as invoiced: a booking with 3 lines, 1 of them
        // pending, must show 2.
        EXPECT_EQ(row.InvoicedCount, row.ChargeCount - row.PendingCount) << row.Booking.Ref;
        EXPECT_EQ(row.Value, Charge::Net(all)) << row.Booking.Ref;
        EXPECT_EQ(row.NotYetInvoiced, Charge::Net(pending)) << row.Booking.Ref;
        charged = charged || !all.empty();
    }
    EXPECT_TRUE(charged) << "the demo company has bookings with charges";
    const auto containers = ContainerQueriesRelayClient(relay).ListAsync({}).GetResult();
    ASSERT_FALSE(containers.empty());
    // LfdDays counts down to the last free day and is negative once that day has passed. The row
    // leaves it empty where no count runs, so it is tested before it is read.
    EXPECT_TRUE(std::ranges::any_of(containers, [](const ContainerRow& row) { return row.LfdDays && *row.LfdDays < 0; }));
    EXPECT_TRUE(std::ranges::any_of(containers, [](const ContainerRow& row) { return !row.Orders.empty(); }));
    // The home board and the containers list count the same boxes at or past their last free day: those
    // still at the terminal. A box that has left it shows its last free day but runs no days against it.
    const auto atOrPast = std::ranges::count_if(
        containers, [](const ContainerRow& row) { return row.LfdDays && *row.LfdDays <= 0; });
    // The count includes 0, the last free day itself, as well as the negative values after it.
    // Rows without LfdDays are left out by the filter, which is how boxes that have left the
    // terminal stay out of the comparison.
    EXPECT_EQ(OperationsQueriesRelayClient(relay).SnapshotAsync({}).GetResult().AtOrPastLastFreeDay,
              std::optional<int32_t>(static_cast<int32_t>(atOrPast)));
    // A returned box that still has its LastFreeDay is needed here. With a box that has none, an
    // empty LfdDays would say nothing about the rule.
    const auto gone = std::ranges::find_if(containers, [](const ContainerRow& row) {
        return row.Container.LastFreeDay && row.Container.Status == ContainerStatus::Returned;
    });
    ASSERT_NE(gone, containers.end()) << "the demo company has returned boxes with a last free day";
    EXPECT_EQ(gone->LfdDays, std::nullopt);
}

TEST_F(InstallEndToEnd, DriversAndTheInstallsTodayShowOnTheBoards) {
    InstallProcess install(Data());
    auto relay = Relay(install, SignIn(install).Access);
    const auto today = DispatchBoardRelayClient(relay).TodayAsync({}).GetResult();
    // The install's day is the UTC date, not the local one, so the expected value is taken from
    // the UTC clock too.
    EXPECT_EQ(today, vt::DateOnly::FromDateTime(vt::DateTime::UtcNow()));
    const auto drivers = DriverQueriesRelayClient(relay).ListAsync({}).GetResult();
    ASSERT_EQ(drivers.size(), 6u);
    EXPECT_EQ(std::ranges::count_if(drivers, [](const DriverRow& row) { return row.OffToday; }), 1);
    // With six drivers and one of them off, the search has a driver to find, so its result is
    // dereferenced directly.
    const auto& onDuty = *std::ranges::find_if(drivers, [](const DriverRow& row) { return !row.OffToday; });
    const auto toggled = DriverCommandsRelayClient(relay).ToggleOffTodayAsync(onDuty.Driver.OrganizationId, {}).GetResult();
    // Being off is kept as a date rather than a plain flag, and toggling a driver who is on duty
    // sets it to the install's own day as read above.
    EXPECT_EQ(toggled.OffDutyOn, std::optional<vt::DateOnly>(today));
    // An unknown driver comes back as a fault that the relay throws, unlike the save commands,
    // which return an answer with a Refusal in it.
    EXPECT_EQ(FaultCode([&] { DriverCommandsRelayClient(relay).ToggleOffTodayAsync("nobody", {}).GetResult(); }), "refused");
}

// The module's first load asks for the shipping lines to learn whether the install speaks its contracts.
TEST_F(InstallEndToEnd, ListsTheShippingLinesTheModuleChecksOnItsFirstLoad) {
    InstallProcess install(Data());
    auto relay = Relay(install, SignIn(install).Access);
    const auto lines = ShippingLineQueriesRelayClient(relay).ListAsync({}).GetResult();
    ASSERT_EQ(lines.size(), 4u);
    for (const auto& row : lines) {
        EXPECT_FALSE(row.Line.Scac.empty());
        // The organization is resolved by the install from the line's OrganizationId, so an empty
        // one means a shipping line whose organization was not found.
        EXPECT_TRUE(row.Organization.has_value()) << row.Line.OrganizationId;
    }
}

TEST_F(InstallEndToEnd, SavesRoundTripAndAStaleSaveIsRefused) {
    InstallProcess install(Data());
    auto relay = Relay(install, SignIn(install).Access);
    OrderQueriesRelayClient queries(relay);
    OrderCommandsRelayClient commands(relay);
    // This copy is kept as first read. Both edits below start from it and so carry the same
    // ChangedAt, as two people who opened the order together would.
    const auto read = queries.ListAsync({}).GetResult()[0].Order;

    auto mine = read;
    mine.LaneCode = "LGB-LA";
    const auto saved = commands.SaveAsync(OrderSave{.Order = mine}, {}).GetResult();
    ASSERT_TRUE(saved.Stored()) << saved.Refusal.value_or("");
    // Each stored save gives the order a new ChangedAt. That stamp is what tells a later save
    // whether it was made from the current order.
    EXPECT_NE(saved.Order->ChangedAt, read.ChangedAt);

    // Someone who read the order before that save does not overwrite it.
    auto theirs = read;
    // The lane differs both from the one read and from the one just stored, so if this save got
    // through, the read further down would show it.
    theirs.LaneCode = "LGB-IE";
    const auto stale = commands.SaveAsync(OrderSave{.Order = theirs}, {}).GetResult();
    EXPECT_FALSE(stale.Stored());
    ASSERT_TRUE(stale.Refusal.has_value());
    EXPECT_NE(stale.Refusal->find("changed"), std::string::npos);

    const auto after = queries.ListAsync({}).GetResult();
    const auto found = std::ranges::find_if(after, [&](const OrderRow& row) { return row.Order.Ref == read.Ref; });
    ASSERT_NE(found, after.end());
    EXPECT_EQ(found->Order.LaneCode, std::optional<std::string>("LGB-LA"));
    // Besides the code, the row must carry the lane record the code resolves to after the change.
    ASSERT_TRUE(found->Lane.has_value());
    EXPECT_EQ(found->Lane->Code, "LGB-LA");

    // A container edit the same way, and a move the life cycle does not allow.
    ContainerCommandsRelayClient boxes(relay);
    auto box = ContainerQueriesRelayClient(relay).ListAsync({}).GetResult()[0].Container;
    box.Chassis = "TEST123456";
    const auto boxSaved = boxes.SaveAsync(box, false, {}).GetResult();
    ASSERT_TRUE(boxSaved.Stored()) << boxSaved.Refusal.value_or("");
    // The box is sent exactly as before, because the stored answer was not copied back into it.
    // The same call that succeeded a moment ago is now out of date.
    EXPECT_FALSE(boxes.SaveAsync(box, false, {}).GetResult().Stored());
    // The second argument asks for a creation when true, as in the kill test further down, and
    // this container exists already.
    EXPECT_FALSE(boxes.SaveAsync(box, true, {}).GetResult().Stored());
}

TEST_F(InstallEndToEnd, TheBookingEditorLoadsMovesAndSavesADemoBooking) {
    using Vantrel::Ziverur::Presentation::BookingEditorPage;
    InstallProcess install(Data());
    auto relay = Relay(install, SignIn(install).Access);
    BookingQueriesRelayClient bookings(relay);
    const auto rows = bookings.ListAsync({}).GetResult();
    // The booking has to be Booked for the move to Confirmed, and needs open orders so that the
    // Orders tab has rows and the save can be seen to keep the link between lines and orders.
    const auto withOrders = std::ranges::find_if(rows, [](const BookingRow& row) {
        return row.OpenOrders > 0 && row.Booking.Status == BookingStatus::Booked;
    });
    ASSERT_NE(withOrders, rows.end());
    const auto read = withOrders->Booking;

    // The page gets the same relay clients the application uses, so its loads, moves and saves all
    // reach the running install; no service is replaced by a fake.
    auto page =
        BookingEditorPage::Create(std::make_shared<BookingQueriesRelayClient>(relay), read,
                                  std::make_shared<OrderQueriesRelayClient>(relay),
                                  std::make_shared<BookingTransitionsRelayClient>(relay),
                                  std::make_shared<BookingCommandsRelayClient>(relay),
                                  *Vantrel::Ziverur::Presentation::ZiverurContracts::Over(
                                      Vantrel::Testing::TestControls(), vt::Environment::BaseDirectory()));
    page->SetChargedRecords(std::make_shared<ChargedRecordQueriesRelayClient>(relay));
    // Every Closed event is recorded with its flag, so the test can tell one closing from several
    // and a changed close from an unchanged one.
    std::vector<bool> closed;
    page->Closed.Add([&](bool changed) { closed.push_back(changed); });
    page->LoadAsync().GetResult();
    EXPECT_EQ(page->Refusal(), std::nullopt) << "every read the editor makes is answered";
    EXPECT_EQ(page->ContainersTab()->Values().size(), static_cast<size_t>(withOrders->ContainerLines));
    EXPECT_FALSE(page->OrdersTab()->Values().empty());

    // A move stamps the booking anew; the save after it is still the editor's own, not a stale one.
    page->MoveAsync("Confirmed").GetResult();
    ASSERT_EQ(page->Status(), BookingStatus::Confirmed) << page->Refusal().value_or("");
    page->Form()->Field<Vantrel::TextBox>("vessel")->SetText("CMA CGM Test");
    page->SaveAsync().GetResult();
    // One entry in the list shows that the move left the page open and that the save closed it
    // once, reporting a change. A refused save would leave the list empty, and the page's refusal
    // would then be printed.
    ASSERT_EQ(closed, std::vector<bool>{true}) << page->Refusal().value_or("");

    const auto after = bookings.ListAsync({}).GetResult();
    const auto found = std::ranges::find_if(after, [&](const BookingRow& row) { return row.Booking.Ref == read.Ref; });
    ASSERT_NE(found, after.end());
    EXPECT_EQ(found->Booking.Status, BookingStatus::Confirmed);
    EXPECT_EQ(found->Booking.Vessel, "CMA CGM Test");
    EXPECT_EQ(found->Booking.CustomerOrganizationId, read.CustomerOrganizationId);
    // The edit touched the status and the vessel, so the counts of lines, numbered containers and
    // open orders must equal those read before it. Orders refer to a booking's lines by id; lines
    // stored again under new ids would no longer be found from their orders.
    EXPECT_EQ(found->ContainerLines, withOrders->ContainerLines);
    EXPECT_EQ(found->Numbered, withOrders->Numbered);
    EXPECT_EQ(found->OpenOrders, withOrders->OpenOrders) << "the lines keep the ids their orders name";
}

TEST_F(InstallEndToEnd, TheYardEditorResizesABlockAndCreatesAYardWithANewId) {
    using Vantrel::Ziverur::Presentation::YardEditorPage;
    InstallProcess install(Data());
    auto relay = Relay(install, SignIn(install).Access);
    auto queries = std::make_shared<YardQueriesRelayClient>(relay);
    auto commands = std::make_shared<YardCommandsRelayClient>(relay);
    const auto rows = queries->ListAsync({}).GetResult();
    ASSERT_FALSE(rows.empty());
    const auto read = rows[0];
    ASSERT_FALSE(read.Yard.Blocks.empty());
    std::vector<bool> closed;
    // Opens the editor on an existing yard, or on a new one when given no row. All pages opened
    // this way report into the same closed list, so its length counts the closings over the whole
    // test: 1, then 2, then still 2 after the refused save.
    auto open = [&](std::optional<YardRow> row) {
        auto page =
            YardEditorPage::Create(queries, std::move(row), commands,
                                   *Vantrel::Ziverur::Presentation::ZiverurContracts::Over(
                                       Vantrel::Testing::TestControls(), vt::Environment::BaseDirectory()));
        page->Closed.Add([&](bool saved) { closed.push_back(saved); });
        page->LoadAsync().GetResult();
        return page;
    };

    // The first block grows by two positions; the rest of the yard is sent as it was read.
    auto page = open(read);
    auto place = page->Form()->Field<Vantrel::LookupBox>("place");
    EXPECT_FALSE(place->Rows().empty());
    EXPECT_EQ(place->SelectedId(), read.Yard.PlaceLocode);
    auto blocks = page->Blocks()->Values();
    // The grid holds its cells as text, so the new size is calculated from the stored number and
    // written back as a string: 40 positions become "42".
    const std::string grown = std::to_string(read.Yard.Blocks[0].Positions + 2);
    blocks[0]["positions"] = grown;
    // Values() gave a copy of the grid's rows, so changing it has no effect until the rows are
    // shown again. All of them go back, not just the first, or the other blocks would be missing
    // from the save.
    page->Blocks()->Show(blocks);
    page->SaveAsync().GetResult();
    ASSERT_EQ(closed, std::vector<bool>{true}) << page->Refusal().value_or("");
    const auto after = queries->ListAsync({}).GetResult();
    const auto found = std::ranges::find_if(after, [&](const YardRow& row) { return row.Yard.Id == read.Yard.Id; });
    ASSERT_NE(found, after.end());
    EXPECT_EQ(found->Yard.Blocks[0].Positions, read.Yard.Blocks[0].Positions + 2);
    EXPECT_EQ(found->Yard.Name, read.Yard.Name);
    EXPECT_EQ(found->Yard.PlaceLocode, read.Yard.PlaceLocode);
    EXPECT_EQ(found->Yard.Blocks.size(), read.Yard.Blocks.size());

    // A new yard is sent without an id and stored under one of its own.
    auto fresh = open(std::nullopt);
    fresh->Form()->Field<Vantrel::TextBox>("name")->SetText("Terminal Island Annex");
    fresh->Form()->Field<Vantrel::LookupBox>("place")->SetSelectedIndex(0);
    // The blocks hold 6 and 2 positions, which gives the total of 8 checked below.
    fresh->Blocks()->Show({{{"block", "C"}, {"positions", "6"}}, {{"block", "D"}, {"positions", "2"}}});
    fresh->SaveAsync().GetResult();
    ASSERT_EQ(closed, (std::vector<bool>{true, true})) << fresh->Refusal().value_or("");
    const auto listed = queries->ListAsync({}).GetResult();
    // One more than at the start: resizing the block stored the existing yard again and did not
    // add a second one.
    ASSERT_EQ(listed.size(), rows.size() + 1);
    const auto made = std::ranges::find_if(listed, [](const YardRow& row) { return row.Yard.Name == "Terminal Island Annex"; });
    ASSERT_NE(made, listed.end());
    EXPECT_FALSE(made->Yard.Id.empty());
    // The new id is compared with every id listed before the creation, so reusing an existing
    // yard's id would be caught.
    EXPECT_TRUE(std::ranges::none_of(rows, [&](const YardRow& row) { return row.Yard.Id == made->Yard.Id; }));
    EXPECT_EQ(made->Yard.Positions(), 8);
    EXPECT_FALSE(made->Yard.PlaceLocode.empty());

    // What the install refuses stays in the footer: a block of no positions.
    auto refused = open(*made);
    // The yard opened here was stored a moment ago with a name and a place, which leaves the
    // positions as the thing at fault. Text that is not a number is answered with the same
    // sentence as a number outside 1 to 999.
    refused->Blocks()->Show({{{"block", "C"}, {"positions", "none"}}});
    refused->SaveAsync().GetResult();
    EXPECT_EQ(refused->Refusal(), "A block holds from 1 to 999 positions.");
    EXPECT_EQ(closed.size(), 2u);
}

TEST_F(InstallEndToEnd, DeletesItRefusesKeepTheRecordAndSaySo) {
    InstallProcess install(Data());
    auto relay = Relay(install, SignIn(install).Access);
    const auto bookings = BookingQueriesRelayClient(relay).ListAsync({}).GetResult();
    const auto busy = std::ranges::find_if(bookings, [](const BookingRow& row) { return row.OpenOrders > 0; });
    ASSERT_NE(busy, bookings.end());
    // DeleteAsync answers with a sentence when it refuses and with an empty optional when it has
    // deleted, so success is the empty answer. A refusal does not throw.
    const auto refusal = BookingCommandsRelayClient(relay).DeleteAsync(busy->Booking.Ref, {}).GetResult();
    ASSERT_TRUE(refusal.has_value());
    EXPECT_FALSE(refusal->empty());
    EXPECT_EQ(BookingQueriesRelayClient(relay).ListAsync({}).GetResult().size(), bookings.size());
}

// A new booking keeps the reference typed for it, refuses one another booking holds or one its keys
// cannot carry, and is numbered when none is typed, the number passing over a reference typed by hand.
TEST_F(InstallEndToEnd, ANewBookingKeepsATypedReferenceOrIsNumbered) {
    InstallProcess install(Data());
    auto relay = Relay(install, SignIn(install).Access);
    BookingCommandsRelayClient commands(relay);
    const auto existing = BookingQueriesRelayClient(relay).ListAsync({}).GetResult()[0].Booking;
    // Everything but the reference is the same on each call: a customer taken from a stored
    // booking and one container line. A refusal can then be put down to the reference. The answer
    // is returned as it is, so the caller decides whether a refusal is expected.
    auto make = [&](std::string ref) {
        Booking booking{.Ref = std::move(ref), .CustomerOrganizationId = existing.CustomerOrganizationId};
        return commands
            .SaveAsync(BookingSave{.Booking = booking,
                                   .Create = true,
                                   .Containers = vt::ReadOnlyList<BookingContainerLine>(
                                       std::vector<BookingContainerLine>{{std::nullopt, "40HC", ""}})},
                       {})
            .GetResult();
    };
    const auto typed = make(" B-WALK1 ");
    ASSERT_TRUE(typed.Stored()) << typed.Refusal.value_or("");
    // Spaces around the typed reference are trimmed before it is stored, and the container line is
    // then found under the trimmed reference.
    EXPECT_EQ(typed.Booking->Ref, "B-WALK1");
    EXPECT_EQ(BookingQueriesRelayClient(relay).ContainersAsync("B-WALK1", {}).GetResult().size(), 1u);

    const auto again = make("B-WALK1");
    EXPECT_FALSE(again.Stored());
    EXPECT_EQ(again.Refusal, "Booking B-WALK1 exists already; give another reference or leave it empty to have "
                             "one numbered.");
    // One case has a colon, one a space inside, which is not trimmed as the outer spaces are, and
    // one has nothing but letters and is refused for its 25 characters. All three get the same
    // sentence.
    for (const std::string& bad : std::vector<std::string>{"B:1", "B WALK", std::string(25, 'A')}) {
        const auto refused = make(bad);
        EXPECT_FALSE(refused.Stored()) << bad;
        EXPECT_NE(refused.Refusal.value_or("").find("letters, digits and hyphens"), std::string::npos) << bad;
    }

    // The next number typed by hand first: the numbered booking after it takes the one beyond.
    const auto numbered = make("");
    ASSERT_TRUE(numbered.Stored()) << numbered.Refusal.value_or("");
    ASSERT_TRUE(numbered.Booking->Ref.starts_with("B-2"));
    // substr(2) drops the "B-". If the install gave B-2101, the test types B-2102 by hand and the
    // next automatic booking must be B-2103; a plain count up from the last given number would run
    // into the typed one.
    const auto next = std::stoi(numbered.Booking->Ref.substr(2)) + 1;
    ASSERT_TRUE(make("B-" + std::to_string(next)).Stored());
    const auto after = make("");
    ASSERT_TRUE(after.Stored()) << after.Refusal.value_or("");
    EXPECT_EQ(after.Booking->Ref, "B-" + std::to_string(next + 1));
}

// An order takes a container no other active order carries, and never one container twice: the install
// refuses both, on raising and on saving, and keeps nothing of the refused save. An order stored with
// its containers saves again as it stands.
TEST_F(InstallEndToEnd, AnOrderRefusesAContainerTwiceOrOneAnotherActiveOrderCarries) {
    InstallProcess install(Data());
    auto relay = Relay(install, SignIn(install).Access);
    OrderQueriesRelayClient queries(relay);
    OrderCommandsRelayClient commands(relay);
    const auto rows = queries.ListAsync({}).GetResult();
    // Picks orders with exactly one container line and a known container number that has not been
    // returned. A row without a status counts as active too. The empty second line matters below,
    // where the test fills it in itself.
    auto active = [](const OrderRow& row) {
        return !row.Order.ContainerLineId.empty() && row.Order.SecondContainerLineId.empty() &&
               !row.ContainerNumbers.empty() && (!row.Status || *row.Status != ContainerStatus::Returned);
    };
    // Two orders under way on one booking: a line of the booking is one the other order may pick.
    auto carrier = rows.end(), other = rows.end();
    // Looks for the first active order that has a later active one on the same booking. With
    // active orders A on booking 1 and B and C on booking 2, A finds no partner, so carrier moves
    // on to B and other becomes C. When other is found carrier is set as well, so asserting other
    // covers both.
    for (auto at = rows.begin(); at != rows.end() && other == rows.end(); ++at) {
        if (!active(*at)) continue;
        carrier = at;
        other = std::find_if(std::next(at), rows.end(), [&](const OrderRow& row) {
            return active(row) && row.Order.BookingRef == at->Order.BookingRef;
        });
    }
    ASSERT_NE(other, rows.end());
    const auto number = carrier->ContainerNumbers[0];

    auto taken = other->Order;
    // The other order now names the container line the carrier already holds, on the same booking.
    taken.ContainerLineId = carrier->Order.ContainerLineId;
    auto twice = other->Order;
    twice.SecondContainerLineId = twice.ContainerLineId;
    // Each case looks for a sentence of its own, since a refusal for some other reason, such as an
    // outdated stamp, would also come back as not stored.
    const std::vector<std::pair<Order, std::string>> cases{
        {taken, "Container " + number + " is on order " + carrier->Order.Ref + ", which is still under way"},
        {twice, "is this order's first container already"}};
    for (const auto& [order, sentence] : cases) {
        const auto saved = commands.SaveAsync(OrderSave{.Order = order}, {}).GetResult();
        EXPECT_FALSE(saved.Stored()) << sentence;
        EXPECT_NE(saved.Refusal.value_or("").find(sentence), std::string::npos) << saved.Refusal.value_or("");
    }
    // With its reference and stamp cleared, the carrier's own order becomes a new order for the
    // same container. The refusal must name the carrier, which is still under way.
    auto raised = carrier->Order;
    raised.Ref.clear();
    raised.ChangedAt.reset();
    const auto refused = commands.RaiseAsync(raised, {}).GetResult();
    EXPECT_FALSE(refused.Stored());
    EXPECT_NE(refused.Refusal.value_or("").find(carrier->Order.Ref), std::string::npos) << refused.Refusal.value_or("");

    const auto after = queries.ListAsync({}).GetResult();
    EXPECT_EQ(after.size(), rows.size()) << "no order was raised";
    const auto kept = std::ranges::find_if(after, [&](const OrderRow& row) { return row.Order.Ref == other->Order.Ref; });
    ASSERT_NE(kept, after.end());
    EXPECT_EQ(kept->Order.ContainerLineId, other->Order.ContainerLineId);
    EXPECT_EQ(kept->Status, other->Status) << "the other order's container status is its own still";
    // This is the order as read before the refused saves. That it is stored shows they did not
    // move its stamp, and that an order's own container is not taken for one carried by another
    // order.
    const auto same = commands.SaveAsync(OrderSave{.Order = other->Order}, {}).GetResult();
    EXPECT_TRUE(same.Stored()) << same.Refusal.value_or("");
}

TEST_F(InstallEndToEnd, EditsSurviveARestartAndSignInsRenewAcrossIt) {
    std::string ref;
    std::string refresh;
    {
        // The inner scope ends the first program before the second one starts, so two are not
        // running on the same data folder at once.
        InstallProcess install(Data());
        const auto tokens = SignIn(install);
        refresh = tokens.Refresh;
        auto relay = Relay(install, tokens.Access);
        auto order = OrderQueriesRelayClient(relay).ListAsync({}).GetResult()[1].Order;
        ref = order.Ref;
        // A value is removed here rather than changed. The missing lane must be stored as missing,
        // or the old code would come back after the restart.
        order.LaneCode = std::nullopt;
        ASSERT_TRUE(OrderCommandsRelayClient(relay).SaveAsync(OrderSave{.Order = order}, {}).GetResult().Stored());
        install.Stop();
    }
    InstallProcess install(Data());
    // The client takes its port from the second process, since the first one's port need not be in
    // use any more.
    httplib::Client http("127.0.0.1", install.Port());
    // The refresh token was issued by the first run, so the second can accept it only if the data
    // folder keeps what is needed to recognise it.
    auto renewed = http.Post("/local/oauth2/v2.0/token", httplib::Params{{"grant_type", "refresh_token"},
                                                                          {"client_id", "carrowen-desktop"},
                                                                          {"refresh_token", refresh}});
    ASSERT_TRUE(renewed);
    ASSERT_EQ(renewed->status, 200) << renewed->body;
    auto relay = Relay(install, Member(renewed->body, "access_token"));
    const auto rows = OrderQueriesRelayClient(relay).ListAsync({}).GetResult();
    const auto found = std::ranges::find_if(rows, [&](const OrderRow& row) { return row.Order.Ref == ref; });
    ASSERT_NE(found, rows.end());
    EXPECT_FALSE(found->Order.LaneCode.has_value());
}

// Saves go on in a loop while the program is killed outright, three times over on the same data folder:
// every container whose creation it acknowledged is there after each restart, the order's last
// acknowledged edit with it, and the file the last kill left opens cleanly and is sound.
TEST_F(InstallEndToEnd, NothingAcknowledgedIsLostWhenTheProgramIsKilledMidWrite) {
    // These four values are carried through all the rounds. The saver thread writes to them and
    // the main thread reads them before that thread starts or after it is joined, which is why
    // they need no lock.
    std::vector<std::string> acknowledged;
    std::optional<vt::DateTimeOffset> lastEdit;
    std::string orderRef;
    int next = 0;
    auto expectEverySave = [&](const std::shared_ptr<RelayClient>& relay) {
        std::set<std::string> listed;
        for (const auto& row : ContainerQueriesRelayClient(relay).ListAsync({}).GetResult())
            listed.insert(row.Container.Num);
        for (const auto& num : acknowledged)
            EXPECT_TRUE(listed.contains(num)) << num << " was acknowledged but is gone";
        // Before the first acknowledged edit there is no order to check, and orderRef may still be
        // empty.
        if (!lastEdit) return;
        const auto orders = OrderQueriesRelayClient(relay).ListAsync({}).GetResult();
        const auto found = std::ranges::find_if(orders, [&](const OrderRow& row) { return row.Order.Ref == orderRef; });
        ASSERT_NE(found, orders.end());
        ASSERT_TRUE(found->Order.ChangedAt.has_value());
        // The edit in flight at the kill may or may not have been kept; the acknowledged one is.
        EXPECT_GE(*found->Order.ChangedAt, *lastEdit);
    };
    for (const int killAfter : {8, 25, 50}) {
        InstallProcess install(Data());
        auto relay = Relay(install, SignIn(install).Access);
        // Each round first checks what the rounds before it were promised, on a newly started
        // program. In the first round both records are empty and nothing is compared.
        expectEverySave(relay);
        const auto orders = OrderQueriesRelayClient(relay).ListAsync({}).GetResult();
        if (orderRef.empty()) orderRef = orders[0].Order.Ref;
        // The order is read afresh because an edit cut off by the last kill may have been stored.
        // Its stamp would then be newer than lastEdit, and a save made from the older copy would
        // be refused as outdated.
        auto order = std::ranges::find_if(orders, [&](const OrderRow& row) { return row.Order.Ref == orderRef; })->Order;
        // saves, ended and killed are read by one thread while the other may be writing them, so
        // they are atomic.
        std::atomic<int> saves{0};
        std::atomic<bool> ended{false}, killed{false};
        std::thread saver([&] {
            ContainerCommandsRelayClient boxes(relay);
            OrderCommandsRelayClient edits(relay);
            try {
                for (;;) {
                    char num[16];
                    // Four letters and seven digits, with the closing zero byte, take 12 of the 16
                    // bytes; the first number is KILU0000000.
                    std::snprintf(num, sizeof num, "KILU%07d", next);
                    const auto created =
                        boxes.SaveAsync(Container{.Num = num, .Size = "40", .SteamshipLineOrganizationId = "org-line-msc",
                                                  .Status = ContainerStatus::Available},
                                        true, {})
                            .GetResult();
                    if (!created.Stored()) {
                        ADD_FAILURE() << created.Refusal.value_or("");
                        break;
                    }
                    // The number is noted once the answer has arrived and not before the call, so
                    // a container cut off by the kill is never expected to exist.
                    acknowledged.emplace_back(num);
                    ++next;
                    const auto edited = edits.SaveAsync(OrderSave{.Order = order}, {}).GetResult();
                    if (!edited.Stored()) {
                        ADD_FAILURE() << edited.Refusal.value_or("");
                        break;
                    }
                    // The stored order replaces the sent one, because it carries the new stamp.
                    // Sent again with the old one, the next edit would be refused and the loop
                    // would stop.
                    order = *edited.Order;
                    lastEdit = order.ChangedAt;
                    // One count stands for a pair: a container created and an order edit, both
                    // acknowledged.
                    ++saves;
                }
            } catch (const std::exception& error) {
                // The program went away in the middle of a call; before that, nothing may fail.
                if (!killed) ADD_FAILURE() << "a save failed before the kill: " << error.what();
            }
            // Set however the loop was left. Without it a saver that stopped early would keep the
            // main thread waiting for a count that is never reached.
            ended = true;
        });
        while (saves < killAfter && !ended)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        // Set before the kill, so the saver already sees it when its call breaks off. In the other
        // order a failure caused by the kill could be reported as one that came before it.
        killed = true;
        install.Kill();
        saver.join();
        // The saver keeps going until the kill takes effect, so the count may be higher than asked
        // for but not lower.
        EXPECT_GE(saves.load(), killAfter);
        // The container being saved at the kill may have been kept without its answer reaching us: the
        // next round starts from a number nobody has asked for.
        ++next;
    }
    {
        // The store is opened straight after the last kill, before another install touches the
        // file, and the scope closes it again before the next one starts.
        Vantrel::Install::InstallStore store(Data() / "install.sqlite");
        EXPECT_EQ(store.CheckIntegrity(), "ok");
    }
    InstallProcess install(Data());
    expectEverySave(Relay(install, SignIn(install).Access));
    // The rounds ask for 8, 25 and 50 saves, so at least 83 containers must have been
    // acknowledged. This shows the checks above had something to look for.
    EXPECT_GE(acknowledged.size(), 8u + 25u + 50u);
}

// ---- an order saved with its charge lines and trips ---------------------------------------------------

vt::Decimal Money(std::string_view text) {
    // Amounts are written as text and parsed to decimals, so 150.25 is exact and comparisons need
    // no tolerance.
    return vt::Decimal::ParseInvariant(text);
}

ChargeLineInput Line(std::string code, std::string_view qty, std::string_view rate,
                     ChargeDirection direction = ChargeDirection::Income, std::string payee = {}) {
    // No Id is set, which makes this a new line to the install. The amount is not given either; it
    // comes back calculated from the quantity and the rate.
    return ChargeLineInput{.ChargeCodeId = std::move(code), .Description = "", .Qty = Money(qty), .Unit = "container",
                           .Rate = Money(rate), .Direction = direction, .PayeeId = std::move(payee)};
}

// Turns a stored charge back into the form a save takes. Keeping the Id is what makes the install
// treat it as the same line; without it the line would be added as a new one and the stored one
// dropped.
ChargeLineInput Again(const Charge& charge) {
    return ChargeLineInput{.Id = charge.Id, .ChargeCodeId = charge.ChargeCodeId, .Description = charge.Description,
                           .Qty = charge.Qty, .Unit = charge.Unit, .Rate = charge.Rate, .Direction = charge.Direction,
                           .PayeeId = charge.PayeeId, .Scope = charge.Scope, .ContainerLineId = charge.ContainerLineId,
                           .Provenance = charge.Provenance};
}

// The order's rows, charges and trips as the client reads them.
struct OrderView {
    OrderRow Row;
    vt::ReadOnlyList<Charge> Charges;
    vt::ReadOnlyList<TripRow> Trips;
};

// Adds helpers for orders saved together with charge lines and trips. Cleared and Deletable choose
// suitable orders from the demo company by their state and not by a fixed reference, and View
// reads the result back.
class OrderSaves : public InstallEndToEnd {
protected:
    // Gathers the order's list row, charges and trips in three separate reads. A missing order
    // throws, since googletest's fatal assertions cannot be used in a function that returns a
    // value.
    OrderView View(const std::shared_ptr<RelayClient>& relay, const std::string& ref) {
        OrderQueriesRelayClient queries(relay);
        const auto rows = queries.ListAsync({}).GetResult();
        const auto row = std::ranges::find_if(rows, [&](const OrderRow& r) { return r.Order.Ref == ref; });
        if (row == rows.end()) throw std::runtime_error("no order " + ref);
        return {*row, queries.ChargesAsync(ref, {}).GetResult(), queries.TripsAsync(ref, {}).GetResult()};
    }

    // An order of the demo company with nothing billed or done yet, saved once without its charge lines
    // and trips, so a test starts from an order that has none.
    static Order Cleared(const std::shared_ptr<RelayClient>& relay, int skip = 0) {
        OrderQueriesRelayClient queries(relay);
        OrderCommandsRelayClient commands(relay);
        for (const auto& row : queries.ListAsync({}).GetResult()) {
            // A row with fewer pending lines than lines has an invoiced one, which a save may not
            // remove.
            if (row.PendingCount != row.ChargeCount) continue;
            std::vector<std::string> trips;
            bool done = false;
            for (const auto& trip : queries.TripsAsync(row.Order.Ref, {}).GetResult()) {
                done = done || trip.Trip.Status == TripStatus::Completed;
                trips.push_back(trip.Trip.Ref);
            }
            // skip is counted down just for orders that qualify, because `done` is tested first.
            // With skip at 1, the first suitable order lowers it to 0 and is passed over, and the
            // second is used.
            if (done || skip-- > 0) continue;
            // Charges is the full list of lines the order should have, so an empty list removes
            // them all. Trips are removed by naming them, which is why their refs were collected
            // above.
            const auto saved = commands
                                   .SaveAsync(OrderSave{.Order = row.Order,
                                                        .Charges = vt::ReadOnlyList<ChargeLineInput>(std::vector<ChargeLineInput>{}),
                                                        .RemovedTrips = vt::ReadOnlyList<std::string>(std::move(trips))},
                                              {})
                                   .GetResult();
            if (!saved.Stored()) throw std::runtime_error(saved.Refusal.value_or("not stored"));
            // The stored copy carries the stamp of this save, so the caller can save it again at
            // once without being refused as outdated.
            return *saved.Order;
        }
        throw std::runtime_error("no order without billed lines or completed trips");
    }

    // An order the install lets go of: its container is not on the road.
    static Order Deletable(const vt::ReadOnlyList<OrderRow>& rows) {
        // An order whose container has no status is accepted as well; out-gated and at the
        // customer are the two states that rule an order out.
        const auto row = std::ranges::find_if(rows, [](const OrderRow& r) {
            return !r.Status || (*r.Status != ContainerStatus::OutGated && *r.Status != ContainerStatus::AtCustomer);
        });
        if (row == rows.end()) throw std::runtime_error("no order off the road");
        return row->Order;
    }
};

TEST_F(OrderSaves, KeepsChargesAndTripsAndTheListTotalsThem) {
    InstallProcess install(Data());
    auto relay = Relay(install, SignIn(install).Access);
    OrderCommandsRelayClient commands(relay);
    const auto order = Cleared(relay);
    const auto terminal = ContainerQueriesRelayClient(relay).TerminalChoicesAsync({}).GetResult()[0];
    const auto driver = DriverQueriesRelayClient(relay).ListAsync({}).GetResult()[0].Driver;

    // The first trip has a date and a driver and the second has neither, so both the filled and
    // the empty form of these fields make the round trip.
    OrderSave save{.Order = order,
                   .Charges = {Line("DRAY", "2", "150.25"), Line("DRIVER", "1", "80", ChargeDirection::Expense, driver.OrganizationId)},
                   .RaisedTrips = {TripDraft{.Type = TripType::PullFromTerminal,
                                             .From = TripEnd{TripEndKind::Terminal, terminal.Id},
                                             .To = TripEnd{TripEndKind::Site, "WH-9"},
                                             .Date = vt::DateOnly(2026, 12, 18),
                                             .DriverId = driver.OrganizationId},
                                   TripDraft{.Type = TripType::EmptyReturn,
                                             .From = TripEnd{TripEndKind::Site, "WH-9"},
                                             .To = TripEnd{TripEndKind::Terminal, terminal.Id}}}};
    const auto saved = commands.SaveAsync(save, {}).GetResult();
    ASSERT_TRUE(saved.Stored()) << saved.Refusal.value_or("");

    auto view = View(relay, order.Ref);
    ASSERT_EQ(view.Charges.size(), 2u);
    EXPECT_EQ(view.Charges[0].Amount, Money("300.50"));
    EXPECT_EQ(view.Charges[1].Amount, Money("80"));
    for (int i = 0; i < 2; ++i) {
        EXPECT_EQ(view.Charges[i].Line, i + 1);
        EXPECT_EQ(view.Charges[i].OwnerKind, ChargeOwnerKind::Order);
        EXPECT_EQ(view.Charges[i].State, ChargeState::Pending);
        EXPECT_TRUE(view.Charges[i].Id.starts_with(order.Ref + ":")) << view.Charges[i].Id;
    }
    ASSERT_EQ(view.Trips.size(), 2u);
    EXPECT_EQ(view.Trips[0].Trip.Seq, 1);
    EXPECT_EQ(view.Trips[1].Trip.Seq, 2);
    // The terminal was sent as an id and comes back as its name, while a site comes back as the
    // text that was typed.
    EXPECT_EQ(view.Trips[0].From, terminal.Name);
    EXPECT_EQ(view.Trips[0].To, "WH-9");
    EXPECT_EQ(view.Trips[0].Driver, std::optional<std::string>(driver.First + " " + driver.Last));
    EXPECT_FALSE(view.Trips[1].Driver.has_value());
    EXPECT_EQ(view.Row.ChargeCount, 2);
    EXPECT_EQ(view.Row.PendingCount, 2);
    EXPECT_EQ(view.Row.TripCount, 2);
    // Income less expense: 2 × 150.25 is 300.50, and taking off the driver's 80 leaves 220.50.
    // Nothing is invoiced yet, so the part still to be invoiced is the same.
    EXPECT_EQ(view.Row.Value, Money("220.50"));
    EXPECT_EQ(view.Row.NotYetInvoiced, Money("220.50"));
    EXPECT_EQ(view.Row.CurrentTrip, std::optional<Trip>(view.Trips[0].Trip));
    EXPECT_EQ(view.Row.TripList().size(), 2u);

    // The editor's next save: one line changed, one dropped, one added; a trip changed, one removed.
    auto edited = Again(view.Charges[0]);
    edited.Qty = Money("3");
    auto move = view.Trips[0].Trip;
    // Charge lines are compared as a whole list: the DRIVER line is left out and so removed, and
    // CHASSIS has no id and so is added. Trips change by ref, and an edit replaces the trip's
    // details entirely, so what the draft leaves out is cleared. The order comes from the last
    // answer, for its current stamp.
    const auto next = commands.SaveAsync(OrderSave{.Order = *saved.Order,
                                                  .Charges = {edited, Line("CHASSIS", "2", "35")},
                                                  .RemovedTrips = {view.Trips[1].Trip.Ref},
                                                  .EditedTrips = {TripEdit{move.Ref, TripDraft{.Type = move.Type,
                                                                                              .From = move.From,
                                                                                              .To = move.To,
                                                                                              .Start = vt::TimeOnly(7, 30)}}}},
                                         {}).GetResult();
    ASSERT_TRUE(next.Stored()) << next.Refusal.value_or("");
    view = View(relay, order.Ref);
    ASSERT_EQ(view.Charges.size(), 2u);
    EXPECT_EQ(view.Charges[0].Id, edited.Id);
    EXPECT_EQ(view.Charges[0].Amount, Money("450.75"));
    EXPECT_EQ(view.Charges[1].ChargeCodeId, "CHASSIS");
    ASSERT_EQ(view.Trips.size(), 1u);
    EXPECT_EQ(view.Trips[0].Trip.Ref, move.Ref);
    EXPECT_EQ(view.Trips[0].Trip.Start, std::optional<vt::TimeOnly>(vt::TimeOnly(7, 30)));
    // What the row no longer holds is cleared: the date and the driver.
    EXPECT_FALSE(view.Trips[0].Trip.Date.has_value());
    EXPECT_FALSE(view.Trips[0].Trip.DriverId.has_value());
    // 3 × 150.25 is 450.75 and 2 × 35 is 70, which makes 520.75; the expense line is gone and no
    // longer reduces it.
    EXPECT_EQ(view.Row.Value, Money("520.75"));
    EXPECT_EQ(view.Row.TripCount, 1);

    // Deleting the order takes its charges and trips with it.
    const auto rows = OrderQueriesRelayClient(relay).ListAsync({}).GetResult();
    const auto gone = Deletable(rows);
    // The order is given a charge and a trip first. Without them the empty lists after the
    // deletion would prove nothing.
    ASSERT_TRUE(commands.SaveAsync(OrderSave{.Order = gone, .Charges = {Line("DRAY", "1", "10")},
                                             .RaisedTrips = {save.RaisedTrips[1]}}, {}).GetResult().Stored());
    EXPECT_EQ(commands.DeleteAsync(gone.Ref, {}).GetResult(), std::nullopt);
    EXPECT_TRUE(OrderQueriesRelayClient(relay).ChargesAsync(gone.Ref, {}).GetResult().empty());
    EXPECT_TRUE(OrderQueriesRelayClient(relay).TripsAsync(gone.Ref, {}).GetResult().empty());
}

// A refused save keeps nothing of itself: not the order, not the lines before the one refused.
TEST_F(OrderSaves, ARefusedSaveKeepsNothing) {
    InstallProcess install(Data());
    auto relay = Relay(install, SignIn(install).Access);
    OrderCommandsRelayClient commands(relay);
    // The order starts without lines or trips, so any found at the end can only come from a save
    // that was refused.
    auto order = Cleared(relay, 1);
    const auto before = View(relay, order.Ref);
    auto changed = order;
    changed.LaneCode = std::nullopt;

    const auto noType = TripDraft{.From = TripEnd{TripEndKind::Site, "A"}, .To = TripEnd{TripEndKind::Site, "B"}};
    const auto withNobody = TripDraft{.Type = TripType::DeliverToConsignee, .From = TripEnd{TripEndKind::Site, "A"},
                                      .To = TripEnd{TripEndKind::Site, "B"}, .DriverId = "nobody"};
    auto unknownLine = Line("DRAY", "1", "10");
    // The id has the form of one of this order's lines, its reference and a colon, but no stored
    // line has it.
    unknownLine.Id = order.Ref + ":999999";
    // In most cases a good part goes ahead of the bad one: a valid line before the unknown one, or
    // a valid line with a faulty trip. An install that stored as it went would leave that good
    // part behind. The first case takes its sentence from ChargeRules itself, so client and
    // install must word the rule alike.
    const std::vector<std::pair<OrderSave, std::string>> cases{
        {OrderSave{.Order = changed, .Charges = {Line("DRAY", "0", "10")}},
         *ChargeRules::Refusal(std::vector<ChargeLineInput>{Line("DRAY", "0", "10")})},
        {OrderSave{.Order = changed, .Charges = {Line("DRAY", "1", "10"), unknownLine}}, "no longer on order"},
        {OrderSave{.Order = changed, .Charges = {Line("DRAY", "1", "10")}, .RaisedTrips = {noType}}, "needs its type"},
        {OrderSave{.Order = changed, .Charges = {Line("DRAY", "1", "10")}, .RaisedTrips = {withNobody}}, "no driver nobody"},
        {OrderSave{.Order = changed, .RemovedTrips = {"T-1"}}, "not on order"},
    };
    // All the cases send the same stamp. If one refused save had moved it, the next would be
    // refused as outdated and its sentence would not match.
    for (const auto& [save, sentence] : cases) {
        const auto answer = commands.SaveAsync(save, {}).GetResult();
        EXPECT_FALSE(answer.Stored()) << sentence;
        EXPECT_NE(answer.Refusal.value_or("").find(sentence), std::string::npos) << answer.Refusal.value_or("");
    }
    const auto after = View(relay, order.Ref);
    EXPECT_EQ(after.Row.Order.ChangedAt, before.Row.Order.ChangedAt);
    EXPECT_EQ(after.Row.Order.LaneCode, before.Row.Order.LaneCode);
    EXPECT_TRUE(after.Charges.empty());
    EXPECT_TRUE(after.Trips.empty());
}

// Lines an invoice has billed stay as billed: they are neither changed nor removed, and their order is
// not deleted; the row tells the invoiced part from the pending one.
TEST_F(OrderSaves, InvoicedLinesStayAsBilled) {
    std::string ref;
    std::vector<Charge> charges;
    {
        InstallProcess install(Data());
        auto relay = Relay(install, SignIn(install).Access);
        // A deletable order is chosen so that the refusal to delete it at the end comes from the
        // invoiced line and not from a container on the road.
        const auto order = Deletable(OrderQueriesRelayClient(relay).ListAsync({}).GetResult());
        ref = order.Ref;
        ASSERT_TRUE(OrderCommandsRelayClient(relay)
                        .SaveAsync(OrderSave{.Order = order, .Charges = {Line("DRAY", "1", "100"), Line("FUEL", "1", "12.5")}}, {})
                        .GetResult()
                        .Stored());
        // The program is stopped before its database file is opened directly below.
        install.Stop();
    }
    // Billing is not served here yet: the line is marked invoiced in the store itself.
    {
        Vantrel::Install::InstallStore store(Data() / "install.sqlite");
        store.Write([&](Vantrel::Install::InstallStore::Session& session) {
            for (const auto& [key, json] : session.List("charge")) {
                // The record is read and written with the relay's JSON options, so the restarted
                // install finds the charge in the form it expects.
                auto charge = vt::json::Deserialize<Charge>(json, ZiverurRelayJson().Options());
                if (charge.OwnerRef != ref || charge.ChargeCodeId != "DRAY") continue;
                charge.State = ChargeState::Invoiced;
                // Writing under the key it was listed with replaces the record and does not add a
                // second one.
                session.Put("charge", key, vt::json::Serialize(charge, ZiverurRelayJson().Options()));
            }
        });
    }
    InstallProcess install(Data());
    auto relay = Relay(install, SignIn(install).Access);
    OrderCommandsRelayClient commands(relay);
    const auto view = View(relay, ref);
    ASSERT_EQ(view.Charges.size(), 2u);
    EXPECT_EQ(view.Row.PendingCount, 1);
    // The row's value still covers both lines, 100 and 12.5, while the part not yet invoiced drops
    // to the 12.5 of the FUEL line.
    EXPECT_EQ(view.Row.Value, Money("112.5"));
    EXPECT_EQ(view.Row.NotYetInvoiced, Money("12.5"));

    auto raised = Again(view.Charges[0]);
    raised.Rate = Money("120");
    // The first case sends both lines with the billed one's rate raised. The second leaves the
    // billed line out, which asks for its removal, since the list is taken as complete.
    const std::vector<std::pair<vt::ReadOnlyList<ChargeLineInput>, std::string>> cases{
        {{raised, Again(view.Charges[1])}, "invoiced; it cannot be changed"},
        {{Again(view.Charges[1])}, "invoiced; it cannot be removed"},
    };
    for (const auto& [lines, sentence] : cases) {
        const auto answer = commands.SaveAsync(OrderSave{.Order = view.Row.Order, .Charges = lines}, {}).GetResult();
        EXPECT_NE(answer.Refusal.value_or("").find(sentence), std::string::npos) << answer.Refusal.value_or("");
    }
    // Sent back as billed, the line passes, and the pending one may change.
    auto fuel = Again(view.Charges[1]);
    // 2 × 12.5 gives the 25 expected as not yet invoiced; the billed 100 stays out of it.
    fuel.Qty = Money("2");
    const auto kept = commands.SaveAsync(OrderSave{.Order = view.Row.Order, .Charges = {Again(view.Charges[0]), fuel}}, {}).GetResult();
    ASSERT_TRUE(kept.Stored()) << kept.Refusal.value_or("");
    EXPECT_EQ(View(relay, ref).Row.NotYetInvoiced, Money("25"));

    const auto refusal = commands.DeleteAsync(ref, {}).GetResult();
    ASSERT_TRUE(refusal.has_value());
    EXPECT_NE(refusal->find("invoiced"), std::string::npos) << *refusal;
}

} // namespace
