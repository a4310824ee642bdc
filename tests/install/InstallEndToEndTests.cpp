// The local install as a user runs it: the program started on a loopback port with a fresh data folder,
// signed in to through its test approval road, and called through the client's own relay and ports.

#include "InstallProcess.h"
#include "TempDirectory.h"

#include "Carrowen/Install/InstallStore.h"
#include "Carrowen/Install/TokenKeys.h"
#include "Vantrel/Application/Relay/HttpRelayTransport.h"
#include "Vantrel/Application/Relay/RelayArgs.h"
#include "Vantrel/Application/Relay/RelayClient.h"
#include "Vantrel/Application/Relay/RelayException.h"
#include "Vantrel/Ziverur/Application/BookingCommandsRelayClient.h"
#include "Vantrel/Ziverur/Application/BookingQueriesRelayClient.h"
#include "Vantrel/Ziverur/Application/ContainerCommandsRelayClient.h"
#include "Vantrel/Ziverur/Application/ContainerQueriesRelayClient.h"
#include "Vantrel/Ziverur/Application/ContainerTransitionsRelayClient.h"
#include "Vantrel/Ziverur/Application/DispatchBoardRelayClient.h"
#include "Vantrel/Ziverur/Application/DriverCommandsRelayClient.h"
#include "Vantrel/Ziverur/Application/DriverQueriesRelayClient.h"
#include "Vantrel/Ziverur/Application/ShippingLineQueriesRelayClient.h"
#include "Vantrel/Ziverur/Application/OrderCommandsRelayClient.h"
#include "Vantrel/Ziverur/Application/OrderQueriesRelayClient.h"
#include "Vantrel/Ziverur/Application/ZiverurRelayJson.h"

#include "vt/crypto.h"
#include "vt/encoding.h"
#include "vt/http_client.h"
#include "vt/json_reader.h"

#include <gtest/gtest.h>
#include <httplib.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <set>
#include <thread>
#include <sys/stat.h>

namespace {

using namespace Vantrel::Ziverur::Application;
using Vantrel::Application::Relay::HttpRelayTransport;
using Vantrel::Application::Relay::RelayArgs;
using Vantrel::Application::Relay::RelayClient;
using Vantrel::Application::Relay::RelayContractMismatchException;
using Vantrel::Application::Relay::RelayException;

// The install program, running until the object goes.
class InstallProcess : public vt::testing::InstallProcess {
public:
    explicit InstallProcess(const std::filesystem::path& data)
        : vt::testing::InstallProcess(CARROWEN_INSTALL_PROGRAM, data) {}
};

struct Tokens {
    std::string Access;
    std::string Refresh;
};

std::string Member(const std::string& json, std::string_view name) {
    const auto value = vt::json::Parse(json);
    const auto* member = value.TryGetProperty(name);
    return member ? member->GetString() : std::string();
}

// The browser road: authorize (approved at once), then the code and its verifier for tokens.
Tokens SignIn(const InstallProcess& install) {
    httplib::Client http("127.0.0.1", install.Port());
    const std::string verifier = "a-verifier-long-enough-for-the-pkce-check-0123456789";
    const auto challenge = vt::Base64Url::Encode(vt::crypto::Sha256(verifier));
    const std::string redirect = "http://127.0.0.1:1/signed-in";
    auto authorized = http.Get("/local/oauth2/v2.0/authorize?client_id=carrowen-desktop&response_type=code"
                               "&redirect_uri=" + httplib::detail::encode_query_param(redirect) +
                               "&code_challenge=" + challenge + "&code_challenge_method=S256&state=s1&nonce=n1");
    if (!authorized || authorized->status != 302) throw std::runtime_error("no approval");
    const auto location = authorized->get_header_value("Location");
    const auto code = location.substr(location.find("code=") + 5, location.find("&state") - location.find("code=") - 5);
    auto token = http.Post("/local/oauth2/v2.0/token",
                           httplib::Params{{"grant_type", "authorization_code"}, {"client_id", "carrowen-desktop"},
                                           {"code", code}, {"code_verifier", verifier}, {"redirect_uri", redirect}});
    if (!token || token->status != 200) throw std::runtime_error("no token: " + (token ? token->body : ""));
    return {Member(token->body, "access_token"), Member(token->body, "refresh_token")};
}

std::shared_ptr<RelayClient> Relay(const InstallProcess& install, const std::string& token,
                                   const std::string& environment = "dev") {
    auto client = std::make_shared<vt::http::HttpClient>();
    client->SetBaseAddress(vt::Uri(install.Base() + "data/"));
    if (!token.empty()) client->DefaultRequestHeaders().Add("Authorization", "Bearer " + token);
    return std::make_shared<RelayClient>(std::make_shared<HttpRelayTransport>(client, "relay/"), environment);
}

std::string FaultCode(const std::function<void()>& call) {
    try {
        call();
    } catch (const RelayException& error) {
        return error.Fault().Code;
    }
    return "none";
}

class InstallEndToEnd : public ::testing::Test {
protected:
    vt::testing::TempDirectory temp;
    std::filesystem::path Data() const { return temp.Path() / "install"; }
};

TEST_F(InstallEndToEnd, RefusesCallsWithoutAGoodTokenOrEnvironment) {
    InstallProcess install(Data());
    const auto tokens = SignIn(install);
    auto listWith = [&](const std::string& token, const std::string& environment = "dev") {
        return [=, &install] { OrderQueriesRelayClient(Relay(install, token, environment)).ListAsync({}).GetResult(); };
    };
    EXPECT_EQ(FaultCode(listWith(tokens.Access)), "none");
    EXPECT_EQ(FaultCode(listWith("")), "unauthorized");
    // Forged: the same claims under another signature, and a token from another install's key.
    auto forged = tokens.Access.substr(0, tokens.Access.rfind('.') + 1) + "AAAA" + tokens.Access.substr(tokens.Access.rfind('.') + 5);
    EXPECT_EQ(FaultCode(listWith(forged)), "unauthorized");
    std::filesystem::create_directories(temp.Path() / "elsewhere");
    Carrowen::Install::TokenKeys otherKey(temp.Path() / "elsewhere");
    EXPECT_EQ(FaultCode(listWith(otherKey.Sign(R"({"aud":"api://carrowen-local","exp":9999999999})"))), "unauthorized");
    // Expired: a token this install signed, past its time.
    Carrowen::Install::TokenKeys ownKey(Data());
    EXPECT_EQ(FaultCode(listWith(ownKey.Sign(R"({"aud":"api://carrowen-local","exp":1000})"))), "unauthorized");
    EXPECT_EQ(FaultCode(listWith(ownKey.Sign(R"({"aud":"api://carrowen-local","exp":9999999999})"))), "none");
    // The id token is signed by the same key but is no access token.
    EXPECT_EQ(FaultCode(listWith(ownKey.Sign(R"({"aud":"carrowen-desktop","exp":9999999999})"))), "unauthorized");
    EXPECT_NE(FaultCode(listWith(tokens.Access, "prod")), "none");

    // The key is the owner's alone.
    struct stat info {};
    ASSERT_EQ(::stat((Data() / Carrowen::Install::TokenKeys::FileName).c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0600u);
}

TEST_F(InstallEndToEnd, RefreshTokensRenewOnceEach) {
    InstallProcess install(Data());
    const auto tokens = SignIn(install);
    httplib::Client http("127.0.0.1", install.Port());
    auto refresh = [&](const std::string& token) {
        return http.Post("/local/oauth2/v2.0/token", httplib::Params{{"grant_type", "refresh_token"},
                                                                      {"client_id", "carrowen-desktop"},
                                                                      {"refresh_token", token}});
    };
    auto renewed = refresh(tokens.Refresh);
    ASSERT_TRUE(renewed);
    ASSERT_EQ(renewed->status, 200) << renewed->body;
    EXPECT_EQ(FaultCode([&] { OrderQueriesRelayClient(Relay(install, Member(renewed->body, "access_token"))).ListAsync({}).GetResult(); }),
              "none");
    auto again = refresh(tokens.Refresh);
    ASSERT_TRUE(again);
    EXPECT_EQ(again->status, 400);
}

TEST_F(InstallEndToEnd, AnOperationInAnotherFormIsAContractMismatch) {
    InstallProcess install(Data());
    auto relay = Relay(install, SignIn(install).Access);
    EXPECT_THROW(relay->InvokeAsync("ziverur", "IOrderQueries", "ListAsync", std::string("0000000000000000"),
                                    RelayArgs::Empty(), Vantrel::Application::Relay::RefusalMapper())
                     .GetResult(),
                 RelayContractMismatchException);
}

TEST_F(InstallEndToEnd, ListsTheDemoCompanyWithResolvedRows) {
    InstallProcess install(Data());
    auto relay = Relay(install, SignIn(install).Access);
    const auto orders = OrderQueriesRelayClient(relay).ListAsync({}).GetResult();
    ASSERT_FALSE(orders.empty());
    for (const auto& row : orders) {
        ASSERT_TRUE(row.Customer.has_value()) << row.Order.Ref;
        EXPECT_EQ(row.Customer->Id, row.Order.CustomerOrganizationId);
        EXPECT_EQ(row.ContainerNumbers.size(), 1u) << row.Order.Ref;
        EXPECT_TRUE(row.Status.has_value());
    }
    OrderQueriesRelayClient orderQueries(relay);
    const auto ofBooking = orderQueries.ForBookingWithTripsAsync(orders[0].Order.BookingRef, {}).GetResult();
    EXPECT_TRUE(std::ranges::any_of(ofBooking, [&](const BookingOrder& row) { return row.Order.Ref == orders[0].Order.Ref; }));
    EXPECT_EQ(orderQueries.ContainerOfAsync(orders[0].Order, {}).GetResult().Num, orders[0].ContainerNumbers[0]);
    EXPECT_TRUE(orderQueries.ChargesAsync(orders[0].Order.Ref, {}).GetResult().empty());
    const auto bookings = BookingQueriesRelayClient(relay).ListAsync({}).GetResult();
    ASSERT_FALSE(bookings.empty());
    EXPECT_TRUE(std::ranges::all_of(bookings, [](const BookingRow& row) { return row.ContainerLines > 0 && row.SteamshipLine; }));
    const auto containers = ContainerQueriesRelayClient(relay).ListAsync({}).GetResult();
    ASSERT_FALSE(containers.empty());
    EXPECT_TRUE(std::ranges::any_of(containers, [](const ContainerRow& row) { return row.LfdDays && *row.LfdDays < 0; }));
    EXPECT_TRUE(std::ranges::any_of(containers, [](const ContainerRow& row) { return !row.Orders.empty(); }));
}

TEST_F(InstallEndToEnd, DriversAndTheInstallsTodayShowOnTheBoards) {
    InstallProcess install(Data());
    auto relay = Relay(install, SignIn(install).Access);
    const auto today = DispatchBoardRelayClient(relay).TodayAsync({}).GetResult();
    EXPECT_EQ(today, vt::DateOnly::FromDateTime(vt::DateTime::UtcNow()));
    const auto drivers = DriverQueriesRelayClient(relay).ListAsync({}).GetResult();
    ASSERT_EQ(drivers.size(), 6u);
    EXPECT_EQ(std::ranges::count_if(drivers, [](const DriverRow& row) { return row.OffToday; }), 1);
    const auto& onDuty = *std::ranges::find_if(drivers, [](const DriverRow& row) { return !row.OffToday; });
    const auto toggled = DriverCommandsRelayClient(relay).ToggleOffTodayAsync(onDuty.Driver.OrganizationId, {}).GetResult();
    EXPECT_EQ(toggled.OffDutyOn, std::optional<vt::DateOnly>(today));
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
        EXPECT_TRUE(row.Organization.has_value()) << row.Line.OrganizationId;
    }
}

TEST_F(InstallEndToEnd, SavesRoundTripAndAStaleSaveIsRefused) {
    InstallProcess install(Data());
    auto relay = Relay(install, SignIn(install).Access);
    OrderQueriesRelayClient queries(relay);
    OrderCommandsRelayClient commands(relay);
    const auto read = queries.ListAsync({}).GetResult()[0].Order;

    auto mine = read;
    mine.LaneCode = "LGB-LA";
    const auto saved = commands.SaveAsync(OrderSave{.Order = mine}, {}).GetResult();
    ASSERT_TRUE(saved.Stored()) << saved.Refusal.value_or("");
    EXPECT_NE(saved.Order->ChangedAt, read.ChangedAt);

    // Someone who read the order before that save does not overwrite it.
    auto theirs = read;
    theirs.LaneCode = "LGB-IE";
    const auto stale = commands.SaveAsync(OrderSave{.Order = theirs}, {}).GetResult();
    EXPECT_FALSE(stale.Stored());
    ASSERT_TRUE(stale.Refusal.has_value());
    EXPECT_NE(stale.Refusal->find("changed"), std::string::npos);

    const auto after = queries.ListAsync({}).GetResult();
    const auto found = std::ranges::find_if(after, [&](const OrderRow& row) { return row.Order.Ref == read.Ref; });
    ASSERT_NE(found, after.end());
    EXPECT_EQ(found->Order.LaneCode, std::optional<std::string>("LGB-LA"));
    ASSERT_TRUE(found->Lane.has_value());
    EXPECT_EQ(found->Lane->Code, "LGB-LA");

    // A container edit the same way, and a move the life cycle does not allow.
    ContainerCommandsRelayClient boxes(relay);
    auto box = ContainerQueriesRelayClient(relay).ListAsync({}).GetResult()[0].Container;
    box.Chassis = "TEST123456";
    const auto boxSaved = boxes.SaveAsync(box, false, {}).GetResult();
    ASSERT_TRUE(boxSaved.Stored()) << boxSaved.Refusal.value_or("");
    EXPECT_FALSE(boxes.SaveAsync(box, false, {}).GetResult().Stored());
    EXPECT_FALSE(boxes.SaveAsync(box, true, {}).GetResult().Stored());
}

TEST_F(InstallEndToEnd, DeletesItRefusesKeepTheRecordAndSaySo) {
    InstallProcess install(Data());
    auto relay = Relay(install, SignIn(install).Access);
    const auto bookings = BookingQueriesRelayClient(relay).ListAsync({}).GetResult();
    const auto busy = std::ranges::find_if(bookings, [](const BookingRow& row) { return row.OpenOrders > 0; });
    ASSERT_NE(busy, bookings.end());
    const auto refusal = BookingCommandsRelayClient(relay).DeleteAsync(busy->Booking.Ref, {}).GetResult();
    ASSERT_TRUE(refusal.has_value());
    EXPECT_FALSE(refusal->empty());
    EXPECT_EQ(BookingQueriesRelayClient(relay).ListAsync({}).GetResult().size(), bookings.size());
}

TEST_F(InstallEndToEnd, EditsSurviveARestartAndSignInsRenewAcrossIt) {
    std::string ref;
    std::string refresh;
    {
        InstallProcess install(Data());
        const auto tokens = SignIn(install);
        refresh = tokens.Refresh;
        auto relay = Relay(install, tokens.Access);
        auto order = OrderQueriesRelayClient(relay).ListAsync({}).GetResult()[1].Order;
        ref = order.Ref;
        order.LaneCode = std::nullopt;
        ASSERT_TRUE(OrderCommandsRelayClient(relay).SaveAsync(OrderSave{.Order = order}, {}).GetResult().Stored());
        install.Stop();
    }
    InstallProcess install(Data());
    httplib::Client http("127.0.0.1", install.Port());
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
        expectEverySave(relay);
        const auto orders = OrderQueriesRelayClient(relay).ListAsync({}).GetResult();
        if (orderRef.empty()) orderRef = orders[0].Order.Ref;
        auto order = std::ranges::find_if(orders, [&](const OrderRow& row) { return row.Order.Ref == orderRef; })->Order;
        std::atomic<int> saves{0};
        std::atomic<bool> ended{false}, killed{false};
        std::thread saver([&] {
            ContainerCommandsRelayClient boxes(relay);
            OrderCommandsRelayClient edits(relay);
            try {
                for (;;) {
                    char num[16];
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
                    acknowledged.emplace_back(num);
                    ++next;
                    const auto edited = edits.SaveAsync(OrderSave{.Order = order}, {}).GetResult();
                    if (!edited.Stored()) {
                        ADD_FAILURE() << edited.Refusal.value_or("");
                        break;
                    }
                    order = *edited.Order;
                    lastEdit = order.ChangedAt;
                    ++saves;
                }
            } catch (const std::exception& error) {
                // The program went away in the middle of a call; before that, nothing may fail.
                if (!killed) ADD_FAILURE() << "a save failed before the kill: " << error.what();
            }
            ended = true;
        });
        while (saves < killAfter && !ended)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        killed = true;
        install.Kill();
        saver.join();
        EXPECT_GE(saves.load(), killAfter);
    }
    {
        Carrowen::Install::InstallStore store(Data() / "install.sqlite");
        EXPECT_EQ(store.CheckIntegrity(), "ok");
    }
    InstallProcess install(Data());
    expectEverySave(Relay(install, SignIn(install).Access));
    EXPECT_GE(acknowledged.size(), 8u + 25u + 50u);
}

} // namespace
