// What the install makes of records it cannot read and saves it must not take: a damaged record is
// left out of the lists (and counted beside them) and refused where it is asked for, and a save with a
// status out of range or a move its lifecycle forbids is refused with a sentence and stores nothing.

#include "TempDirectory.h"

#include "Install/AccountingRelay.h"
#include "Install/DemoCompany.h"
#include "Install/InstallStore.h"
#include "Install/ModuleRelays.h"
#include "Install/ZiverurRelay.h"

#include "Ziverur/Application/BookingQueriesRelayClient.h"
#include "Ziverur/Application/Container.h"
#include "Ziverur/Application/ContainerCommandsRelayClient.h"
#include "Ziverur/Application/ContainerQueriesRelayClient.h"
#include "Ziverur/Application/ContainerRow.h"
#include "Ziverur/Application/ContainerTransitionsRelayClient.h"
#include "Ziverur/Application/DispatchBoardRelayClient.h"
#include "Ziverur/Application/Lifecycle.h"
#include "Ziverur/Application/OperationsQueriesRelayClient.h"
#include "Ziverur/Application/OrderQueriesRelayClient.h"
#include "Ziverur/Application/ZiverurRelayJson.h"

#include "Accounting/Application/InvoiceQueriesRelayClient.h"
#include "Accounting/Application/SettingsQueriesRelayClient.h"

#include "Communications/Application/ChannelStoreRelayClient.h"

#include "Monitor/Application/FaultStoreReadsRelayClient.h"

#include "vt/json_bind.h"
#include "vt/json_reader.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <string>
#include <string_view>
#include <tuple>

namespace {

using namespace Vantrel::Ziverur::Application;
using Vantrel::Install::DemoCompany;
using Vantrel::Install::InstallStore;
using Vantrel::Install::ZiverurRelay;

// Calls the relay directly in this process, with no install program or sign-in, so a test can put
// raw text under a record's key through the store and then look at the reply exactly as the relay
// wrote it.
class BadRecords : public ::testing::Test {
protected:
    // The order of these three matters: the store opens its file inside the directory and the
    // relay is built over the store. Members are destroyed in reverse, so the relay and the store
    // are gone before the directory object is.
    vt::testing::TempDirectory temp;
    InstallStore store{temp.Path() / "install.sqlite"};
    ZiverurRelay relay{store};

    // Fills the same store the relay serves, dated by the relay's own day, so each test starts
    // with readable containers to damage or move.
    void SetUp() override { DemoCompany::FillIfEmpty(store, relay.Today()); }

    // Returns the whole envelope, not its value, because the tests check which of the members
    // value, fault and notice are present. The arguments are parsed here, so they must be valid
    // JSON text.
    vt::json::Value Call(const char* port, const char* method, std::string_view contract,
                         const std::string& args = "{}") {
        return vt::json::Parse(relay.Call(port, method, contract, vt::json::Parse(args)));
    }
    // For replies that hold a value only: the member is dereferenced without a check. The reply
    // stays in a named variable while the member taken from it is read.
    std::vector<ContainerRow> Containers() {
        const auto reply =
            Call("IContainerQueries", "ListAsync", ContainerQueriesRelayClient::Contract::ListAsync);
        return vt::json::Read<std::vector<ContainerRow>>(*reply.TryGetProperty("value"),
                                                         ZiverurRelayJson().Options());
    }
    // Gives an empty string when the reply has no fault, or the fault lacks the member, so a
    // comparison with an expected code fails as an ordinary expectation and no null is
    // dereferenced.
    static std::string FaultOf(const vt::json::Value& reply, std::string_view member) {
        const auto* fault = reply.TryGetProperty("fault");
        const auto* text = fault ? fault->TryGetProperty(member) : nullptr;
        return text ? text->GetString() : std::string();
    }
};

TEST_F(BadRecords, AnUnreadableRecordIsLeftOutOfEveryListCountedAndRefusedByItsKey) {
    const auto before = Containers();
    ASSERT_GT(before.size(), 2u);
    // The second row is used, which the size check above makes sure exists. A container's number
    // is also its key in the store, so the write below replaces that record and adds none.
    const auto damaged = before[1].Container.Num;
    // This is well-formed JSON whose num is a number where text belongs, so it parses and fails
    // only when bound to a container. Text that does not parse at all has its own test below.
    store.Write([&](InstallStore::Session& session) { session.Put("container", damaged, R"({"num":5})"); });

    // Orders, bookings, the dispatch board and the operations snapshot are asked as well as the
    // containers: one bad container must not turn any of these replies into a fault.
    for (const auto& [port, method, contract] :
         {std::tuple{"IOrderQueries", "ListAsync", OrderQueriesRelayClient::Contract::ListAsync},
          std::tuple{"IBookingQueries", "ListAsync", BookingQueriesRelayClient::Contract::ListAsync},
          std::tuple{"IContainerQueries", "ListAsync", ContainerQueriesRelayClient::Contract::ListAsync},
          std::tuple{"IDispatchBoard", "BoardAsync", DispatchBoardRelayClient::Contract::BoardAsync},
          std::tuple{"IOperationsQueries", "SnapshotAsync",
                     OperationsQueriesRelayClient::Contract::SnapshotAsync}}) {
        const auto reply = Call(port, method, contract);
        EXPECT_TRUE(reply.TryGetProperty("value")) << port << ": " << reply.GetRawText().substr(0, 300);
        EXPECT_FALSE(reply.TryGetProperty("fault")) << port << ": " << reply.GetRawText().substr(0, 300);
    }
    const auto listed =
        Call("IContainerQueries", "ListAsync", ContainerQueriesRelayClient::Contract::ListAsync);
    const auto* notice = listed.TryGetProperty("notice");
    ASSERT_TRUE(notice);
    // Both the count and the record's kind and key are looked for, since a count alone would not
    // tell a user which record to mend.
    EXPECT_NE(notice->GetString().find("1 stored record could not be read"), std::string::npos)
        << notice->GetString();
    EXPECT_NE(notice->GetString().find("container '" + damaged + "'"), std::string::npos)
        << notice->GetString();
    const auto after = Containers();
    // One row fewer, together with the damaged number being absent, shows that the bad record
    // alone was dropped and no readable row went with it.
    EXPECT_EQ(after.size(), before.size() - 1);
    EXPECT_TRUE(
        std::ranges::none_of(after, [&](const ContainerRow& row) { return row.Container.Num == damaged; }));

    // Asked for by its key, the record cannot be quietly skipped as in a list. The message must
    // say it cannot be read, which tells this case from a number that is not stored.
    const auto moved = Call("IContainerTransitions", "TransitionAsync",
                            ContainerTransitionsRelayClient::Contract::TransitionAsync,
                            "{\"num\":\"" + damaged + "\",\"to\":1}");
    EXPECT_EQ(FaultOf(moved, "code"), "refused");
    EXPECT_NE(FaultOf(moved, "message").find("cannot be read"), std::string::npos)
        << FaultOf(moved, "message");

    // Saved again whole, it is listed again and the notice goes.
    store.Write([&](InstallStore::Session& session) {
        // The copy read before the damage is written back with the same JSON options the lists are
        // read with. Afterwards the notice member must be absent, not merely count zero.
        session.Put("container", damaged,
                    vt::json::Serialize(before[1].Container, ZiverurRelayJson().Options()));
    });
    EXPECT_EQ(Containers().size(), before.size());
    EXPECT_FALSE(Call("IContainerQueries", "ListAsync", ContainerQueriesRelayClient::Contract::ListAsync)
                     .TryGetProperty("notice"));
}

TEST_F(BadRecords, ASaveWithAStatusOutOfRangeOrAMoveItsLifecycleForbidsStoresNothing) {
    const auto box = Containers()[0].Container;
    // Reads the stored record without binding it to a container, so the comparisons with its first
    // state notice any rewrite, not just a changed status.
    const auto stored = [&] {
        return store.Read([&](InstallStore::Session& s) { return s.Get("container", box.Num); });
    };
    const auto was = stored();
    const auto wire = ZiverurRelayJson().Options();
    auto asText = vt::json::Serialize(box, wire);
    // Builds the status member as the wire writes it, so it can be swapped inside otherwise valid
    // text: a status written as 2 would turn "status":2 into "status":99. The opening quote keeps
    // the search from matching the tail of a longer member name. The assertion matters because
    // replacing at a position not found would throw.
    const auto status = std::string("\"status\":") + vt::json::Serialize(box.Status, wire);
    ASSERT_NE(asText.find(status), std::string::npos) << asText;
    // One value above the range, one below it, and the largest a signed 32-bit integer holds.
    for (const char* outOfRange : {"99", "-1", "2147483647"}) {
        auto text = asText;
        text.replace(text.find(status), status.size(), std::string("\"status\":") + outOfRange);
        const auto reply =
            Call("IContainerCommands", "SaveAsync", ContainerCommandsRelayClient::Contract::SaveAsync,
                 "{\"container\":" + text + ",\"create\":false}");
        // A status out of range is answered as a fault, unlike the forbidden move below, which
        // comes back as a value carrying a refusal.
        EXPECT_EQ(FaultOf(reply, "code"), "bad_request")
            << outOfRange << ": " << reply.GetRawText().substr(0, 300);
        EXPECT_EQ(stored(), was);
    }

    // The forbidden status is worked out from the lifecycle, not written in, so the test follows
    // changes to the allowed moves. The current status is passed over because staying put is no
    // move. The loop does not stop at a match, so the last forbidden status in enumeration order
    // is used.
    const auto next = Lifecycle::Next(box.Status, box.PriorStatus);
    std::optional<ContainerStatus> forbidden;
    for (auto candidate : vt::EnumValues<ContainerStatus>())
        if (candidate != box.Status && std::ranges::find(next, candidate) == next.end())
            forbidden = candidate;
    ASSERT_TRUE(forbidden);
    auto moved = box;
    moved.Status = *forbidden;
    const auto reply =
        Call("IContainerCommands", "SaveAsync", ContainerCommandsRelayClient::Contract::SaveAsync,
             "{\"container\":" + vt::json::Serialize(moved, wire) + ",\"create\":false}");
    // The status sent is a real one, so the call is read normally and the save itself answers,
    // with its reason in Refusal.
    const auto saved = vt::json::Read<ContainerSaved>(*reply.TryGetProperty("value"), wire);
    ASSERT_TRUE(saved.Refusal);
    EXPECT_NE(saved.Refusal->find("cannot move from"), std::string::npos) << *saved.Refusal;
    EXPECT_EQ(stored(), was);
}

// Text that is not JSON at all under one record of each kind the administration and accounting reads
// list: each read still answers, without that record.
TEST_F(BadRecords, TextThatIsNotJsonUnderARecordLeavesTheReadsAnswering) {
    Vantrel::Install::AccountingRelay accounting{store};
    Vantrel::Install::CommunicationsRelay communications{store};
    Vantrel::Install::MonitorRelay monitor{store};
    // Maps each module name in the table below to its relay, all three over the one store. The
    // pointers are to locals of this test, and a name missing here would make at() throw.
    const std::map<std::string_view, Vantrel::Install::ModuleRelay*> relays{
        {"accounting", &accounting}, {"communications", &communications}, {"monitor", &monitor}};
    store.Write([&](InstallStore::Session& session) {
        for (const auto* kind : {"acc.invoice", "acc.bill", "acc.permission", "acc.party", "channel", "fault"})
            session.Put(kind, "zz-damaged", "not json at all");
    });
    for (const auto& [module, port, method, contract] :
         {std::tuple{"accounting", "IInvoiceQueries", "TotalsAsync",
                     Vantrel::Accounting::Application::InvoiceQueriesRelayClient::Contract::TotalsAsync},
          std::tuple{
              "accounting", "IInvoiceQueries", "CustomerChoicesAsync",
              Vantrel::Accounting::Application::InvoiceQueriesRelayClient::Contract::CustomerChoicesAsync},
          std::tuple{
              "accounting", "ISettingsQueries", "PermissionsAsync",
              Vantrel::Accounting::Application::SettingsQueriesRelayClient::Contract::PermissionsAsync},
          std::tuple{"communications", "IChannelStore", "ListAsync",
                     Vantrel::Communications::Application::ChannelStoreRelayClient::Contract::ListAsync},
          std::tuple{"monitor", "IFaultStoreReads", "AppsAsync",
                     Vantrel::Monitor::Application::FaultStoreReadsRelayClient::Contract::AppsAsync}}) {
        const auto text = relays.at(module)->Call(port, method, contract, vt::json::Parse("{}"));
        const auto reply = vt::json::Parse(text);
        // Only that each read answers is checked here; the notice and the rows returned are not
        // looked at.
        EXPECT_TRUE(reply.TryGetProperty("value")) << method << ": " << text.substr(0, 300);
        EXPECT_FALSE(reply.TryGetProperty("fault")) << method << ": " << text.substr(0, 300);
    }
}

} // namespace
