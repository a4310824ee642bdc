/*
 * Runs the chat store's relay clients against in-memory transports and checks both the request
 * that goes out and how the reply is read back. RecordingTransport gives replies set beforehand
 * per port and method and hands back the last call; PagingInstall and CirclingInstall work their
 * replies out from the call's arguments. In the paging tests a PagedChatStore sits on a
 * ChatStoreRelayClient and a ChatStorePagesRelayClient that share one RelayClient, so page
 * requests and whole-list requests reach the same transport and can be told apart there. A reply
 * has to be set before the call that needs it.
 */
#include "Chat/Data/Application/ChatClientRegistration.h"
#include "Chat/Data/Application/IChatRemote.h"
#include "Chat/Data/Storage/ChatStorePagesRelayClient.h"
#include "Chat/Data/Storage/ChatStoreRelayClient.h"
#include "Chat/Data/Storage/PagedChatStore.h"

#include "TestSupport/RecordingTransport.h"

#include "vt/exception.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace {

using namespace Vantrel::Chat::Storage;
using namespace Vantrel::Chat::Application;
using Vantrel::Application::Relay::RelayClient;
using Vantrel::Application::Relay::RelayException;
using ziverur_tests::RecordingTransport;

class ChatStoreRelayClientTest : public ::testing::Test {
protected:
    // The three members are built in this order and each takes the one before it, so they cannot
    // be reordered. GoogleTest makes a new fixture for each test, so replies set in one test do
    // not reach another.
    std::shared_ptr<RecordingTransport> transport = std::make_shared<RecordingTransport>();
    std::shared_ptr<RelayClient> relay = std::make_shared<RelayClient>(transport, "dev");
    ChatStoreRelayClient client{relay};
};

TEST_F(ChatStoreRelayClientTest, CallsCarryTheOperationAndItsArgumentsByName) {
    transport->Value("IChatStore", "ListSessionsAsync", "[]");
    transport->Nothing("IChatStore", "DeleteAgentAsync");
    transport->Nothing("IChatStore", "PurgeTombstonesAsync");
    EXPECT_TRUE(client.ListSessionsAsync().GetResult().empty());
    auto call = transport->Last();
    EXPECT_EQ(call.Module, "chat");
    EXPECT_EQ(call.Port, "IChatStore");
    EXPECT_EQ(call.Operation, "ListSessionsAsync");
    EXPECT_EQ(call.Contract, ChatStoreRelayClient::Contract::ListSessionsAsync);
    // A call without arguments still sends an object, not empty text or null.
    EXPECT_EQ(call.ArgsJson, "{}");

    client.DeleteAgentAsync("a1").GetResult();
    EXPECT_EQ(transport->Last().ArgsJson, R"({"id":"a1"})");
    EXPECT_EQ(transport->Last().Contract, ChatStoreRelayClient::Contract::DeleteAgentAsync);

    // The Utc kind is what puts the Z at the end of the text. The default DateTime in the settings
    // test below is written without one.
    client.PurgeTombstonesAsync(vt::DateTime(2026, 1, 30, vt::DateTimeKind::Utc)).GetResult();
    EXPECT_EQ(transport->Last().ArgsJson, R"({"olderThanUtc":"2026-01-30T00:00:00Z"})");
}

TEST_F(ChatStoreRelayClientTest, SettingsTravelWholeInCamelCaseWithNulls) {
    transport->Nothing("IChatStore", "SaveSettingsAsync");
    client.SaveSettingsAsync(ChatSettingsData::Create("m", "")).GetResult();
    const auto args = transport->Last().ArgsJson;
    // rfind with position 0 can match only at the very start, so this is a starts-with check: 0
    // when the prefix fits, npos otherwise. It pins the order of the first members as well as
    // their names, and the whole text is printed on failure.
    EXPECT_EQ(
        args.rfind(
            R"({"settings":{"defaultModel":"m","systemPrompt":"","updatedUtc":"0001-01-01T00:00:00","lastOpenedAt":null,)",
            0),
        0u)
        << args;
    // A setting without a value is written as null, not left out.
    EXPECT_NE(args.find(R"("enabledToolGrants":null)"), std::string::npos);
    // The first brace closes the settings and the second the arguments, so this pins
    // experimentVoiceInput as the last setting and the settings as the last argument.
    EXPECT_NE(args.find(R"("experimentVoiceInput":false}})"), std::string::npos);
}

TEST_F(ChatStoreRelayClientTest, AbsentValuesAndRefusals) {
    // A reply with no value and a reply whose value is JSON null must both come back as an empty
    // result, not as a default-built record.
    transport->Nothing("IChatStore", "LoadSessionAsync");
    EXPECT_FALSE(client.LoadSessionAsync("x").GetResult());
    transport->Value("IChatStore", "LoadSettingsAsync", "null");
    EXPECT_FALSE(client.LoadSettingsAsync().GetResult());
    // The fault names another module's exception type. The client must still throw RelayException
    // and keep the fault's code inside it, so callers catch one type whatever the far side names.
    transport->Fault("IChatStore", "SaveAgentAsync",
                     {.Code = "refused",
                      .Message = "No.",
                      .Type = "Vantrel.Accounting.Application.InvoiceRefusedException"});
    try {
        client.SaveAgentAsync(ChatAgentData::Create("a", "A", vt::DateTime())).GetResult();
        // Reached only when the call did not throw. Another exception type would pass the catch
        // below and fail the test as well.
        FAIL();
    } catch (const RelayException& error) {
        EXPECT_EQ(error.TypeFullName(), RelayException::FullName) << "never a module's own exception";
        EXPECT_EQ(error.Fault().Code, "refused");
    }
}

TEST(ChatClientRegistration, RegistersTheRelayRemote) {
    EXPECT_THROW(ChatStoreRelayClient(nullptr), vt::ArgumentNullException);
    vt::ServiceCollection services;
    EXPECT_THROW(ChatClientRegistration::AddChatClient(services, nullptr), vt::ArgumentNullException);
    auto relay = std::make_shared<RelayClient>(std::make_shared<RecordingTransport>(), "dev");
    ChatClientRegistration::AddChatClient(services, relay);
    auto provider = services.BuildServiceProvider();
    auto remote = provider->GetRequiredService<IChatRemote>();
    auto store = remote->OpenStore();
    // The store comes back as an interface pointer, so the cast is how the test sees that the
    // paged kind was registered and not the bare relay client.
    EXPECT_NE(std::dynamic_pointer_cast<PagedChatStore>(store), nullptr) << "the lists follow the install's pages";
    EXPECT_EQ(remote->OpenStore(), store) << "the same client every time";
    // No reply was set on this transport for the retrieval, and the result is still an empty list.
    EXPECT_TRUE(remote->RetrieveAsync("q").GetResult().empty());
}

// An install that keeps agents by id and serves them a page at a time, as many as asked for after the
// continuation, or (as an older install) only whole. `Between` runs before each page of a listing after
// its first (given the page's number), as another client's changes would.
class PagingInstall final : public Vantrel::Application::Relay::IRelayTransport {
public:
    // Put in ascending order in place by each page served. A whole listing gives them in whatever
    // order they stand.
    std::vector<std::string> Ids;
    bool ServesPages = true;
    std::function<void(int page)> Between;
    std::vector<std::string> Asked;  // each page call's arguments; "whole" for a whole list

    // Answers three ways: a whole list, one page, or an unknown_method fault for other methods
    // and, when ServesPages is off, for pages too.
    vt::Task<Vantrel::Application::Relay::RelayReply> SendAsync(Vantrel::Application::Relay::RelayCall call,
                                                                vt::CancellationToken) override {
        using Vantrel::Application::Relay::RelayReply;
        if (call.Method == "ListAgentsAsync") {
            Asked.push_back("whole");
            co_return RelayReply{.Value = vt::json::Parse(Items(Ids.begin(), Ids.end()))};
        }
        if (call.Method == "ListAgentsPageAsync") {
            // An absent or null continuation means a new listing and sets the count back to 1, so
            // Between never runs before a first page.
            const auto* from = call.Args.TryGetProperty("continuation");
            m_pages = from && !from->IsNull() ? m_pages + 1 : 1;
            // Comes before the ServesPages check and before the sort, so whatever Between changes
            // already holds for the page being asked for.
            if (m_pages > 1 && Between) Between(m_pages);
        }
        if (call.Method != "ListAgentsPageAsync" || !ServesPages)
            co_return RelayReply::Failed({.Code = "unknown_method", .Message = "This install has no " + call.Method + "."});
        // A refused page call has returned above, so it leaves no entry here.
        Asked.push_back(call.Args.GetRawText());
        // upper_bound needs sorted ids, and a test or Between may have replaced them since the
        // last page.
        std::sort(Ids.begin(), Ids.end());
        const auto* size = call.Args.TryGetProperty("pageSize");
        const auto* after = call.Args.TryGetProperty("continuation");
        // Starts at the first id greater than the continuation, so that id need not exist any
        // more. After "a2", the ids a0, a1, a2, a4, a5, a6 go on at a4.
        auto from = after && !after->IsNull() ? std::upper_bound(Ids.begin(), Ids.end(), after->GetString()) : Ids.begin();
        // Takes no more than is left: with five ids and a page size of 2, the third page holds a5
        // alone.
        auto to = from + std::min<std::ptrdiff_t>(size->GetInt32(), Ids.end() - from);
        // The continuation is the last id served, or null once the end is reached. A full last
        // page therefore brings no empty one after it, and an empty page takes the null branch, so
        // the step back from its end is not made.
        const auto next = to == Ids.end() ? std::string("null") : "\"" + *(to - 1) + "\"";
        co_return RelayReply{.Value = vt::json::Parse(R"({"items":)" + Items(from, to) + R"(,"continuation":)" + next + "}")};
    }

private:
    // Number of the current page within its listing, counted from 1.
    int m_pages = 0;
    // Ids are pasted in without JSON escaping, so tests must use ids free of quotes and
    // backslashes.
    template <class It> static std::string Items(It from, It to) {
        std::string text = "[";
        for (auto at = from; at != to; ++at)
            text += std::string(at == from ? "" : ",") + R"({"id":")" + *at + R"(","name":"Agent"})";
        return text + "]";
    }
};

// A paged store with a page size of 2, small enough that a few ids need several pages. Both
// clients share one relay, and so one install, whose Asked then shows the requests of both in
// order.
struct PagedStore {
    std::shared_ptr<PagingInstall> install = std::make_shared<PagingInstall>();
    std::shared_ptr<RelayClient> relay = std::make_shared<RelayClient>(install, "dev");
    PagedChatStore store{std::make_shared<ChatStoreRelayClient>(relay), std::make_shared<ChatStorePagesRelayClient>(relay), 2};

    // Reads a full listing and keeps only the ids, in the order the store returned them.
    std::vector<std::string> Listed() {
        std::vector<std::string> ids;
        for (const auto& agent : store.ListAgentsAsync().GetResult())
            ids.push_back(agent.Id);
        return ids;
    }
};

TEST(PagedChatStore, FollowsThePagesToTheLast) {
    PagedStore paged;
    EXPECT_TRUE(paged.Listed().empty());
    // An empty list costs exactly one request, and the first request spells its continuation out
    // as null.
    EXPECT_EQ(paged.install->Asked, std::vector<std::string>{R"({"pageSize":2,"continuation":null})"});

    paged.install->Ids = {"a1", "a2", "a3", "a4", "a5"};
    paged.install->Asked.clear();
    EXPECT_EQ(paged.Listed(), (std::vector<std::string>{"a1", "a2", "a3", "a4", "a5"}));
    EXPECT_EQ(paged.install->Asked, (std::vector<std::string>{R"({"pageSize":2,"continuation":null})",
                                                              R"({"pageSize":2,"continuation":"a2"})",
                                                              R"({"pageSize":2,"continuation":"a4"})"}));

    // Another client adds one record behind the listing and one ahead of it, and deletes one ahead.
    paged.install->Asked.clear();
    // The first page gave a1 and a2. The ids change just before page 2, which goes on after a2 and
    // yields a4 and a5, then page 3 yields a6. a0 sorts before the continuation and is missed this
    // time; a3 is gone before it was reached.
    paged.install->Between = [&](int page) {
        if (page != 2) return;
        paged.install->Ids = {"a0", "a1", "a2", "a4", "a5", "a6"};
    };
    EXPECT_EQ(paged.Listed(), (std::vector<std::string>{"a1", "a2", "a4", "a5", "a6"})) << "none twice, none lost ahead";
    paged.install->Between = {};
    EXPECT_EQ(paged.Listed(), (std::vector<std::string>{"a0", "a1", "a2", "a4", "a5", "a6"})) << "the next listing has it";
}

TEST(PagedChatStore, AnInstallWithoutPagesIsListedWhole) {
    PagedStore paged;
    paged.install->Ids = {"a1", "a2", "a3"};
    // The page call is now answered with unknown_method, which the store must take as a sign to
    // ask for the whole list, not as a failure.
    paged.install->ServesPages = false;
    EXPECT_EQ(paged.Listed(), (std::vector<std::string>{"a1", "a2", "a3"}));
    EXPECT_EQ(paged.Listed(), (std::vector<std::string>{"a1", "a2", "a3"}));
    ASSERT_EQ(paged.install->Asked.size(), 2u);
    EXPECT_EQ(paged.install->Asked, (std::vector<std::string>{"whole", "whole"})) << "asked for pages once only";
}

// A failure after the first page is the listing's own, and a continuation that does not move on stops
// the listing rather than asking for the same page for ever.
TEST(PagedChatStore, FailuresPartWayEndTheListing) {
    PagedStore paged;
    paged.install->Ids = {"a1", "a2", "a3"};
    // Page 1 gives a1 and a2; before page 2 the install stops serving pages, so the same
    // unknown_method now arrives part way. Falling back here would leave a "whole" entry in Asked,
    // which the count below rules out.
    paged.install->Between = [&](int) { paged.install->ServesPages = false; };
    EXPECT_THROW(paged.Listed(), RelayException);
    EXPECT_EQ(std::count(paged.install->Asked.begin(), paged.install->Asked.end(), "whole"), 0);

    auto transport = std::make_shared<RecordingTransport>();
    auto relay = std::make_shared<RelayClient>(transport, "dev");
    PagedChatStore stuck(std::make_shared<ChatStoreRelayClient>(relay), std::make_shared<ChatStorePagesRelayClient>(relay));
    // The same reply answers each request: asking for what follows p1 brings p1 again, with the
    // continuation that was just used.
    transport->Value("IChatStorePages", "ListProjectsPageAsync", R"({"items":[{"id":"p1","name":"P"}],"continuation":"p1"})");
    EXPECT_THROW(stuck.ListProjectsAsync().GetResult(), vt::InvalidOperationException);
    // A page without records must not hide a continuation that stands still.
    transport->Value("IChatStorePages", "ListProjectsPageAsync", R"({"items":[],"continuation":"p1"})");
    EXPECT_THROW(stuck.ListProjectsAsync().GetResult(), vt::InvalidOperationException);

    // Both clients are required, and a page size of 0 is refused at construction.
    EXPECT_THROW(PagedChatStore(nullptr, std::make_shared<ChatStorePagesRelayClient>(relay)), vt::ArgumentNullException);
    EXPECT_THROW(PagedChatStore(std::make_shared<ChatStoreRelayClient>(relay), nullptr), vt::ArgumentNullException);
    EXPECT_THROW(PagedChatStore(std::make_shared<ChatStoreRelayClient>(relay), std::make_shared<ChatStorePagesRelayClient>(relay), 0),
                 vt::ArgumentOutOfRangeException);
}

// An install whose pages of projects lead round in a circle: p1, p2, p1, ... (it gives up after 40
// pages, so a listing that does not notice ends with the same records many times over).
class CirclingInstall final : public Vantrel::Application::Relay::IRelayTransport {
public:
    // Page requests answered so far; refused calls are not counted.
    int Pages = 0;

    vt::Task<Vantrel::Application::Relay::RelayReply> SendAsync(Vantrel::Application::Relay::RelayCall call,
                                                                vt::CancellationToken) override {
        using Vantrel::Application::Relay::RelayReply;
        if (call.Method != "ListProjectsPageAsync")
            co_return RelayReply::Failed({.Code = "unknown_method", .Message = "This install has no " + call.Method + "."});
        const auto* after = call.Args.TryGetProperty("continuation");
        // p2 follows p1, and anything else, a null continuation included, gives p1.
        const std::string id = after && !after->IsNull() && after->GetString() == "p1" ? "p2" : "p1";
        // The count goes up before the comparison, so the 40th page is the one that ends with
        // null.
        const std::string next = ++Pages >= 40 ? "null" : "\"" + id + "\"";
        co_return RelayReply{.Value = vt::json::Parse(R"({"items":[{"id":")" + id + R"(","name":"P"}],"continuation":)" +
                                                      next + "}")};
    }
};

TEST(PagedChatStore, PagesThatLeadBackToAnEarlierOneEndTheListing) {
    auto install = std::make_shared<CirclingInstall>();
    auto relay = std::make_shared<RelayClient>(install, "dev");
    PagedChatStore store(std::make_shared<ChatStoreRelayClient>(relay), std::make_shared<ChatStorePagesRelayClient>(relay));
    EXPECT_THROW(store.ListProjectsAsync().GetResult(), vt::InvalidOperationException);
    // The third page's continuation, p1, differs from the p2 just before it. Comparing with the
    // last continuation alone would miss the circle, so the store has to remember earlier ones
    // too.
    EXPECT_EQ(install->Pages, 3) << "p1 and p2 read, then the page after p2 leads back to p1";
}

} // namespace
