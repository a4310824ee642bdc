// What one signed-in user can make the install program keep or spend: a delete of a chat record that is
// not there keeps nothing; a fault report is cut to a fault's bounds and one user's reports to that
// user's share, the oldest going first; a shared record's text is held to what its field needs; whole
// lists asked for at once are made in their turns within one budget of memory, and one larger than an
// answer is sent is refused with a sentence; a body of millions of small values costs a few times its
// size; and a date at the calendar's end is refused with a sentence, never answered 500.

#include "TestSupport/InstallSession.h"
#include "ProcessMemory.h"
#include "TempDirectory.h"

#include "Install/BoundedServer.h"
#include "Install/InstallStore.h"
#include "Install/ModuleRelays.h"

#include "Monitor/Application/Fault.h"
#include "Monitor/Application/MonitorRelayJson.h"

#include "vt/json_bind.h"
#include "vt/json_reader.h"

#include <gtest/gtest.h>
#include <httplib.h>

#include <atomic>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <fstream>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

namespace {

using namespace vt::testing::install;
namespace M = Vantrel::Monitor::Application;

struct Answer {
    int Status = 0;
    std::string Body;
};

// One relay call as a client sends it, its arguments as JSON text.
Answer CallRelay(const InstallProcess& install, const std::string& token, std::string_view module,
                 std::string_view port, std::string_view method, std::string_view contract, const std::string& args) {
    httplib::Client http("127.0.0.1", install.Port());
    http.set_read_timeout(120, 0);
    http.set_write_timeout(120, 0);
    std::string body = R"({"environment":"dev","module":")" + std::string(module) + R"(","port":")" + std::string(port) +
                       R"(","method":")" + std::string(method) + R"(","contract":")" + std::string(contract) +
                       R"(","args":)";
    body += args;
    body += '}';
    const auto answer = http.Post("/data/relay/call", {{"Authorization", "Bearer " + token}}, body, "application/json");
    if (!answer) return {};
    return {answer->status, answer->body};
}

// The member of an answer's envelope ("value", or "fault"'s "message").
vt::json::Value ValueOf(const Answer& answer) {
    const auto parsed = vt::json::Parse(answer.Body);
    const auto* value = parsed.TryGetProperty("value");
    return value ? *value : vt::json::Value();
}
std::string FaultMessage(const Answer& answer) {
    try {
        const auto parsed = vt::json::Parse(answer.Body);
        if (const auto* fault = parsed.TryGetProperty("fault")) return fault->GetProperty("message").GetString();
    } catch (const std::exception&) {
    }
    return {};
}

// What the data folder's files take, in MiB.
double FolderMiB(const std::filesystem::path& folder) {
    uintmax_t bytes = 0;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(folder))
        if (entry.is_regular_file()) bytes += entry.file_size();
    return static_cast<double>(bytes) / (1 << 20);
}

std::string Quoted(std::string_view text) {
    return vt::json::Value::String(std::string(text)).GetRawText();
}

class InstallBounds : public ::testing::Test {
protected:
    vt::testing::TempDirectory temp;
};

// ---- Chat deletes -------------------------------------------------------------------------------------

TEST_F(InstallBounds, ADeleteOfAChatRecordThatIsNotThereKeepsNothing) {
    InstallProcess install(temp.Path() / "install");
    const auto tokens = SignIn(install);
    struct Kind {
        const char* Method;
        const char* Contract;
    };
    const std::vector<Kind> kinds{{"DeleteSessionAsync", "b333688805c5a63c"},
                                  {"DeleteProjectAsync", "0fa1d92008724207"},
                                  {"DeleteAgentAsync", "29d8fc7194c154cf"},
                                  {"DeleteRunnerAsync", "f2bf709e55d497b8"},
                                  {"DeleteWorkflowAsync", "27136e8c9878a6dd"}};
    auto tombstones = [&] {
        return ValueOf(CallRelay(install, tokens.Access, "chat", "IChatStore", "ListTombstonesAsync",
                                 "6e2fbfd590ad4bc5", "{}"));
    };
    const auto before = tombstones().GetArrayLength();
    const double folderBefore = FolderMiB(install.Data());
    // Ids as long as an id may be, none of them kept: each delete used to keep a tombstone of twice that.
    for (int i = 0; i < 400; ++i) {
        const auto& kind = kinds[static_cast<size_t>(i) % kinds.size()];
        const auto id = std::to_string(i) + std::string(4000, 'a');
        const auto answer = CallRelay(install, tokens.Access, "chat", "IChatStore", kind.Method, kind.Contract,
                                      R"({"id":)" + Quoted(id) + "}");
        ASSERT_EQ(answer.Status, 200) << kind.Method << ": " << answer.Body.substr(0, 300);
        ASSERT_EQ(FaultMessage(answer), "") << kind.Method;
    }
    EXPECT_EQ(tombstones().GetArrayLength(), before) << "a delete of what is not there kept a tombstone";
    std::printf("[ deletes  ] 400 deletes of absent ids: the data folder from %.1f to %.1f MiB\n", folderBefore,
                FolderMiB(install.Data()));

    // A record that is there is deleted and leaves its tombstone, as a client that never saw it needs.
    const std::string project = R"({"project":{"id":"kept-one","name":"Kept"}})";
    ASSERT_EQ(FaultMessage(CallRelay(install, tokens.Access, "chat", "IChatStore", "SaveProjectAsync",
                                     "fd9746c52a1b2dab", project)),
              "");
    ASSERT_EQ(FaultMessage(CallRelay(install, tokens.Access, "chat", "IChatStore", "DeleteProjectAsync",
                                     "0fa1d92008724207", R"({"id":"kept-one"})")),
              "");
    const auto after = tombstones();
    ASSERT_EQ(after.GetArrayLength(), before + 1);
    bool found = false;
    for (const auto& tombstone : after.EnumerateArray())
        found = found || tombstone.GetRawText().find("kept-one") != std::string::npos;
    EXPECT_TRUE(found) << after.GetRawText();
}

// ---- Faults -------------------------------------------------------------------------------------------

std::string FaultArgs(const std::string& message, const std::string& stack, size_t contexts, size_t contextBytes,
                      int64_t at, const std::string& id = "") {
    vt::OrderedMap<std::string, std::string> context;
    for (size_t i = 0; i < contexts; ++i)
        context.Set("value" + std::to_string(i), std::string(contextBytes, 'c'));
    const M::Fault fault{.Id = id,
                         .Origin = M::FaultOrigin{.App = "Carrowen", .Module = "tests"},
                         .Level = M::FaultLevel::Error,
                         .Type = "System.InvalidOperationException",
                         .Message = message,
                         .StackTrace = stack,
                         .At = vt::DateTimeOffset(vt::DateTime(at), vt::TimeSpan()),
                         .Context = vt::ReadOnlyMap<std::string, std::string>(std::move(context))};
    return R"({"fault":)" + vt::json::Serialize(fault, M::MonitorRelayJson().Options()) + "}";
}

constexpr int64_t Start = 639000000000000000;

TEST_F(InstallBounds, AFaultIsKeptCutAsALogCutsIt) {
    InstallProcess install(temp.Path() / "install");
    const auto tokens = SignIn(install);
    const double folderBefore = FolderMiB(install.Data());
    // A message of 1 MiB and 40 values of 1 MiB each: each report used to be kept whole.
    for (int i = 0; i < 8; ++i) {
        const auto answer = CallRelay(install, tokens.Access, "monitor", "IFaultIngest", "IngestAsync", "3565d43ee7854bbc",
                                      FaultArgs(std::string(1 << 20, 'm'), "at Here()\n" + std::string((1 << 20) - 10, 's'), 40,
                                                1 << 20, Start + i));
        ASSERT_EQ(answer.Status, 200) << answer.Body.substr(0, 300);
        ASSERT_EQ(FaultMessage(answer), "");
    }
    const double folderAfter = FolderMiB(install.Data());
    std::printf("[ faults   ] 8 faults of 81 MiB: the data folder from %.1f to %.1f MiB\n", folderBefore, folderAfter);
    EXPECT_LT(folderAfter - folderBefore, 16.0);

    const auto groups = CallRelay(install, tokens.Access, "monitor", "IFaultStoreReads", "GroupsAsync", "0f136564864f6636",
                                  R"({"query":{"take":1000,"includeResolved":true}})");
    ASSERT_EQ(groups.Status, 200) << groups.Body.substr(0, 300);
    std::string fingerprint;
    const auto listed = ValueOf(groups);
    for (const auto& group : listed.EnumerateArray())
        if (group.GetProperty("type").GetString() == "System.InvalidOperationException")
            fingerprint = group.GetProperty("fingerprint").GetString();
    ASSERT_FALSE(fingerprint.empty());
    const auto occurrences = CallRelay(install, tokens.Access, "monitor", "IFaultStoreReads", "OccurrencesAsync",
                                       "ad86a81b1c173bc7", R"({"fingerprint":)" + Quoted(fingerprint) + R"(,"take":1})");
    ASSERT_EQ(occurrences.Status, 200) << occurrences.Body.substr(0, 300);
    const auto fault = vt::json::Deserialize<std::vector<M::Fault>>(
        vt::json::Serialize(ValueOf(occurrences)), M::MonitorRelayJson().Options());
    ASSERT_EQ(fault.size(), 1u) << occurrences.Body.substr(0, 300);
    const auto& kept = fault.front();
    // What fits, then the mark with the length it had.
    EXPECT_LT(kept.Message.size(), size_t(17) << 10);
    EXPECT_TRUE(kept.Message.ends_with("[cut: 1048576 bytes in all]")) << kept.Message.substr(kept.Message.size() - 60);
    ASSERT_TRUE(kept.StackTrace);
    EXPECT_TRUE(kept.StackTrace->starts_with("at Here()\n"));
    EXPECT_LT(kept.StackTrace->size(), size_t(65) << 10);
    ASSERT_EQ(kept.Context.size(), 40u);
    for (const auto& [name, value] : kept.Context)
        EXPECT_TRUE(value.size() < (size_t(5) << 10) && value.ends_with("[cut: 1048576 bytes in all]")) << name;
}

TEST_F(InstallBounds, OneUsersFaultsKeepToTheirShareTheOldestGoingFirst) {
    InstallProcess install(temp.Path() / "install");
    const auto tokens = SignIn(install);
    // Each report as large as a fault is kept (about 340 KiB): 260 of them are past a user's 64 MiB.
    constexpr int Reports = 260;
    for (int i = 0; i < Reports; ++i) {
        const auto answer =
            CallRelay(install, tokens.Access, "monitor", "IFaultIngest", "IngestAsync", "3565d43ee7854bbc",
                      FaultArgs("report " + std::to_string(i) + " " + std::string(16000, 'm'),
                                "at Share()\n" + std::string(64000, 's'), 64, 4000, Start + i));
        ASSERT_EQ(answer.Status, 200) << i << ": " << answer.Body.substr(0, 300);
    }
    const double before = vt::testing::PeakResidentMiB(install.Pid());
    const auto groups = ValueOf(CallRelay(install, tokens.Access, "monitor", "IFaultStoreReads", "GroupsAsync",
                                          "0f136564864f6636", R"({"query":{"take":1000,"includeResolved":true}})"));
    std::string fingerprint;
    int32_t count = 0;
    for (const auto& group : groups.EnumerateArray())
        if (group.GetProperty("message").GetString().starts_with("report ")) {
            fingerprint = group.GetProperty("fingerprint").GetString();
            count = group.GetProperty("count").GetInt32();
        }
    ASSERT_FALSE(fingerprint.empty());
    // The groups are read a run of occurrences at a time, not the whole store at once: the read takes
    // less than the occurrences it reads (the store's own pages it maps count here).
    std::printf("[ share    ] the groups read: the install's peak from %.0f to %.0f MiB\n", before,
                vt::testing::PeakResidentMiB(install.Pid()));
    EXPECT_LT(vt::testing::PeakResidentMiB(install.Pid()) - before, 64.0);
    std::printf("[ share    ] %d reports of 340 KiB: %d kept, the data folder at %.1f MiB\n", Reports, count,
                FolderMiB(install.Data()));
    EXPECT_LT(count, Reports);
    EXPECT_GT(count, 150);
    const auto occurrences = vt::json::Deserialize<std::vector<M::Fault>>(
        vt::json::Serialize(ValueOf(CallRelay(install, tokens.Access, "monitor", "IFaultStoreReads", "OccurrencesAsync",
                                              "ad86a81b1c173bc7",
                                              R"({"fingerprint":)" + Quoted(fingerprint) + R"(,"take":1000})"))),
        M::MonitorRelayJson().Options());
    ASSERT_EQ(std::ssize(occurrences), count);
    // The newest are kept, the oldest went.
    EXPECT_TRUE(occurrences.front().Message.starts_with("report " + std::to_string(Reports - 1) + " "));
    for (const auto& fault : occurrences)
        EXPECT_FALSE(fault.Message.starts_with("report 0 ")) << "the oldest report was kept";
}

// Past the store's bound for all users together, anyone's oldest go first; a report sent again is kept once.
TEST(FaultStoreBounds, PastTheStoresBoundTheOldestOfAnyUserGoFirst) {
    vt::testing::TempDirectory temp;
    Vantrel::Install::InstallStore store(temp.Path() / "install.sqlite");
    int64_t now = Start;
    Vantrel::Install::MonitorRelay monitor(
        store, [&] { return vt::DateTimeOffset(vt::DateTime(now), vt::TimeSpan()); },
        Vantrel::Install::RequestLimits{.FaultBytesPerUser = size_t(2) << 20, .FaultBytesInAll = size_t(3) << 20});
    auto ingest = [&](const std::string& subject, int i) {
        Vantrel::Install::RelayCaller caller{.Subject = subject, .Roles = {"User"}};
        now += 10;
        return *monitor.Serve("IFaultIngest", "IngestAsync", "3565d43ee7854bbc",
                              vt::json::Parse(FaultArgs(subject + " " + std::to_string(i) + " ",
                                                        "at All()\n" + std::string(60000, 's'), 0, 0, Start + i)),
                              caller)
                    .Whole();
    };
    auto kept = [&](const std::string& prefix) {
        return store.Read([&](Vantrel::Install::InstallStore::Session& s) {
            int n = 0;
            for (const auto& [key, json] : s.List("fault"))
                n += json.find(R"("message":")" + prefix) != std::string::npos ? 1 : 0;
            return n;
        });
    };
    // Each report keeps about 60 KiB: 40 of one user's take 2.4 MiB, past that user's 2 MiB.
    for (int i = 0; i < 40; ++i)
        ASSERT_EQ(ingest("ann", i), R"({"value":null})");
    const int annKept = kept("ann ");
    EXPECT_LT(annKept, 40);
    EXPECT_GT(annKept, 25);
    // Another user's reports take the store past 3 MiB in all: Ann's, the oldest, go first.
    for (int i = 0; i < 30; ++i)
        ASSERT_EQ(ingest("bob", i), R"({"value":null})");
    EXPECT_EQ(kept("bob "), 30);
    EXPECT_LT(kept("ann "), annKept);
    EXPECT_LT((kept("ann ") + kept("bob ")) * 60000, 3 << 20);
    // The same report again (its id, its time) is kept once.
    const auto again = FaultArgs("again", "at Again()", 0, 0, Start, "same-report");
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(*monitor
                       .Serve("IFaultIngest", "IngestAsync", "3565d43ee7854bbc", vt::json::Parse(again),
                              Vantrel::Install::RelayCaller{.Subject = "bob", .Roles = {"User"}})
                       .Whole(),
                   R"({"value":null})");
    EXPECT_EQ(kept("again"), 1);
}

// ---- Shared records' texts ----------------------------------------------------------------------------

TEST_F(InstallBounds, ASharedRecordsTextLongerThanItsFieldIsRefusedNamingTheField) {
    InstallProcess install(temp.Path() / "install");
    const auto tokens = SignIn(install);
    const auto places = ValueOf(CallRelay(install, tokens.Access, "ziverur", "IPlaceQueries", "ListAsync",
                                          "bea29f689e3ed963", "{}"));
    ASSERT_GT(places.GetArrayLength(), 0);
    const auto organizations = ValueOf(CallRelay(install, tokens.Access, "accounting", "IOrganizationQueries",
                                                 "RosterAsync", "3b1b0c4f571108e8", R"({"query":"","shown":0})"));
    ASSERT_GT(organizations.GetArrayLength(), 0);
    struct Case {
        const char* Module;
        const char* Port;
        const char* Contract;
        const char* Argument;
        vt::json::Value Record;
        const char* Member;
        size_t Characters;
        const char* Said;
    };
    const std::vector<Case> cases{
        {"ziverur", "IPlaceCommands", "16a8bf619f942507", "place", places[0], "name", 1 << 20,
         "place.name is longer than the 256 characters this install keeps for a name, a title or a kind; shorten it."},
        {"ziverur", "IPlaceCommands", "16a8bf619f942507", "place", places[0], "name", 257,
         "place.name is longer than the 256 characters"},
        {"accounting", "IOrganizationCommands", "2b1f12326256fc5e", "organization", organizations[0], "name", 1 << 20,
         "organization.name is longer than the 256 characters"},
        {"accounting", "IOrganizationCommands", "2b1f12326256fc5e", "organization", organizations[0], "notes", 20000,
         "organization.notes is longer than the 16,384 characters this install keeps for a description, a note or an "
         "address; shorten it."},
    };
    const double folderBefore = FolderMiB(install.Data());
    for (const auto& c : cases) {
        auto record = c.Record;
        // Characters of two bytes, where the text is not as long as a record's text may be at all: the
        // bound counts characters, not bytes.
        std::string text;
        if (c.Characters >= (size_t(1) << 20))
            text.assign(c.Characters, 'x');
        else
            for (size_t i = 0; i < c.Characters; ++i)
                text += "\xC3\xA9";
        record.Set(c.Member, vt::json::Value::String(text));
        const auto answer = CallRelay(install, tokens.Access, c.Module, c.Port, "SaveAsync", c.Contract,
                                      "{\"" + std::string(c.Argument) + "\":" + record.GetRawText() + "}");
        EXPECT_EQ(answer.Status, 400) << c.Port << " " << c.Member << ": " << answer.Body.substr(0, 300);
        EXPECT_TRUE(FaultMessage(answer).starts_with(c.Said)) << FaultMessage(answer);
    }
    EXPECT_LT(FolderMiB(install.Data()) - folderBefore, 1.0);

    // At its bound the text is kept.
    auto place = places[0];
    std::string name;
    for (int i = 0; i < 256; ++i)
        name += "\xC3\xA9";
    place.Set("name", vt::json::Value::String(name));
    const auto saved = CallRelay(install, tokens.Access, "ziverur", "IPlaceCommands", "SaveAsync", "16a8bf619f942507",
                                 "{\"place\":" + place.GetRawText() + "}");
    EXPECT_EQ(saved.Status, 200) << saved.Body.substr(0, 300);
    EXPECT_EQ(FaultMessage(saved), "");
}

// ---- Whole lists asked for at once ----------------------------------------------------------------------

// A place as long as its fields allow: a name, a country and a time zone of 256 characters and an authority
// of 16,384, each character of four bytes (about 69 KiB).
std::string LargestPlace(int number) {
    std::string code = "Q";
    for (int digit = 0, n = number; digit < 4; ++digit, n /= 36)
        code += "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ"[n % 36];
    const auto of = [](size_t characters) {
        std::string text;
        text.reserve(characters * 4);
        for (size_t i = 0; i < characters; ++i)
            text += "\xF0\x9F\x9A\x9A";
        return Quoted(text);
    };
    static const std::string shortText = of(256), longText = of(16384);
    return R"({"place":{"locode":")" + code + R"(","name":)" + shortText + R"(,"kind":0,"authority":)" +
           longText + R"(,"country":)" + shortText + R"(,"timeZone":)" + shortText + "}}";
}

// Saves `count` ziverur records from eight callers at once, the arguments of the i-th as `args` gives them:
// how many were kept (the first refusal is shown).
int SavedAtOnce(const InstallProcess& install, const std::string& token, std::string_view port,
                std::string_view contract, int count, const std::function<std::string(int)>& args) {
    constexpr int Savers = 8;
    std::vector<std::thread> savers;
    std::atomic<int> kept{0}, refused{0};
    for (int s = 0; s < Savers; ++s)
        savers.emplace_back([&, s] {
            for (int i = s; i < count; i += Savers) {
                const auto saved = CallRelay(install, token, "ziverur", port, "SaveAsync", contract, args(i));
                if (saved.Status == 200 && saved.Body.find("\"refusal\":null") != std::string::npos)
                    ++kept;
                else if (refused++ == 0)
                    std::printf("%d %s\n", saved.Status, saved.Body.substr(0, 300).c_str());
            }
        });
    for (auto& saver : savers)
        saver.join();
    return kept.load();
}

TEST_F(InstallBounds, WholeListsAskedForAtOnceKeepToTheAnswersBudget) {
    InstallProcess install(temp.Path() / "install");
    const auto tokens = SignIn(install);
    // 1,500 places at the bounds of their fields: a list of every place answers over 100 MiB.
    constexpr int Places = 1500;
    ASSERT_EQ(SavedAtOnce(install, tokens.Access, "IPlaceCommands", "16a8bf619f942507", Places, LargestPlace), Places);
    const double before = vt::testing::PeakResidentMiB(install.Pid());
    // Eight whole lists at once, and a short list beside them that is answered as it always is. A list
    // told to wait for its turn (a slow machine makes them one by one past the budget's wait) asks again,
    // as a caller told to retry does.
    constexpr int Lists = 8;
    std::vector<Answer> answers(Lists);
    std::vector<std::thread> listers;
    for (int l = 0; l < Lists; ++l)
        listers.emplace_back([&, l] {
            for (int attempt = 0; attempt < 6; ++attempt) {
                answers[l] =
                    CallRelay(install, tokens.Access, "ziverur", "IPlaceQueries", "ListAsync", "bea29f689e3ed963", "{}");
                if (answers[l].Status != 503) break;
                std::this_thread::sleep_for(std::chrono::seconds(1));
            }
        });
    const auto beside =
        CallRelay(install, tokens.Access, "chat", "IChatStore", "ListProjectsAsync", "388a91a77de9260e", "{}");
    for (auto& lister : listers)
        lister.join();
    const double peak = vt::testing::PeakResidentMiB(install.Pid());
    std::printf("[ lists    ] eight lists of %.0f MiB at once: the install's peak from %.0f to %.0f MiB\n",
                answers.front().Body.size() / double(1 << 20), before, peak);
    EXPECT_EQ(beside.Status, 200);
    EXPECT_EQ(FaultMessage(beside), "");
    for (const auto& answer : answers) {
        ASSERT_EQ(answer.Status, 200) << answer.Body.substr(0, 300);
        EXPECT_GT(answer.Body.size(), size_t(100) << 20);
        EXPECT_EQ(answer.Body.size(), answers.front().Body.size());
    }
    EXPECT_GE(ValueOf(answers.front()).GetArrayLength(), size_t(Places));
    // Made each beside the others, they took the install past 3 GiB; in their turns, a few lists' worth.
    EXPECT_LT(peak - before, 1200.0);
}

TEST_F(InstallBounds, AListLargerThanOneAnswerIsRefusedWithASentenceAndTheInstallGoesOn) {
    InstallProcess install(temp.Path() / "install");
    const auto tokens = SignIn(install);
    // 480 terminals of one operator, each named with 256 four-byte characters: each row of the list names
    // every other terminal its operator runs, so the list comes to some 670 MiB from a few hundred KiB of
    // records.
    constexpr int Terminals = 480;
    std::string name;
    for (int i = 0; i < 256; ++i)
        name += "\xF0\x9F\x9A\x9A";
    const auto args = R"({"terminal":{"id":"","name":)" + Quoted(name) +
                      R"(,"operatorOrganizationId":"org-one","firms":"","kind":0,"portLocode":""}})";
    ASSERT_EQ(SavedAtOnce(install, tokens.Access, "ITerminalCommands", "e1771c86af0b90fb", Terminals,
                          [&](int) { return args; }),
              Terminals);
    const auto list = [&] {
        return CallRelay(install, tokens.Access, "ziverur", "ITerminalQueries", "ListAsync", "6425b4eaba033237", "{}");
    };
    constexpr std::string_view Said = ", more than the install sends in one answer (640 MiB); narrow it with a search or "
                                      "a filter, or remove what is no longer needed, then ask again.";
    const auto refused = list();
    EXPECT_EQ(refused.Status, 200);
    const auto sentence = FaultMessage(refused);
    std::printf("[ largest  ] %s (the install's peak at %.0f MiB)\n", sentence.substr(0, 40).c_str(),
                vt::testing::PeakResidentMiB(install.Pid()));
    EXPECT_TRUE(sentence.starts_with("This list comes to ") && sentence.ends_with(Said)) << sentence;
    // Asked for again while the store takes in nothing, it is refused with the same sentence.
    EXPECT_EQ(FaultMessage(list()), sentence);
    // The install goes on answering the other lists.
    const auto places = CallRelay(install, tokens.Access, "ziverur", "IPlaceQueries", "ListAsync", "bea29f689e3ed963", "{}");
    EXPECT_EQ(places.Status, 200);
    EXPECT_EQ(FaultMessage(places), "");
    EXPECT_GT(ValueOf(places).GetArrayLength(), 0);
}

// ---- Bodies of many small values -----------------------------------------------------------------------

TEST_F(InstallBounds, ABodyOfMillionsOfSmallValuesCostsAFewTimesItsSize) {
    InstallProcess install(temp.Path() / "install");
    const auto tokens = SignIn(install);
    // An argument the call does not take: 30 million zeros, 60 MiB. Read whole, it took over 2 GiB.
    std::string zeros = "{\"filler\":[0";
    zeros.reserve(size_t(61) << 20);
    while (zeros.size() < (size_t(60) << 20))
        zeros += ",0";
    zeros += "]}";
    const double before = vt::testing::PeakResidentMiB(install.Pid());
    const auto answer =
        CallRelay(install, tokens.Access, "chat", "IChatStore", "ListProjectsAsync", "388a91a77de9260e", zeros);
    const double peak = vt::testing::PeakResidentMiB(install.Pid());
    std::printf("[ values   ] a body of 60 MiB of zeros: the install's peak from %.0f to %.0f MiB\n", before, peak);
    EXPECT_EQ(answer.Status, 400) << answer.Body.substr(0, 300);
    EXPECT_EQ(FaultMessage(answer), "The call holds more values than this install reads from a call of its size; send "
                                    "what the operation takes, a part at a time.");
    EXPECT_LT(peak - before, 4 * 60.0);
    // A call of the same size in one text is read, and refused for its argument's length alone.
    const auto text = CallRelay(install, tokens.Access, "chat", "IChatStore", "ListProjectsAsync", "388a91a77de9260e",
                                "{\"filler\":\"" + std::string(size_t(60) << 20, 'x') + "\"}");
    EXPECT_NE(FaultMessage(text).find("longer than this install takes"), std::string::npos) << text.Body.substr(0, 300);
    // The next call is answered.
    const auto listed = CallRelay(install, tokens.Access, "chat", "IChatStore", "ListProjectsAsync", "388a91a77de9260e", "{}");
    EXPECT_EQ(listed.Status, 200);
    EXPECT_EQ(FaultMessage(listed), "");
}

// ---- The calendar's end ---------------------------------------------------------------------------------

TEST_F(InstallBounds, DatesAtTheCalendarsEndsAreRefusedWithASentenceNeverA500) {
    InstallProcess install(temp.Path() / "install");
    const auto tokens = SignIn(install);
    const auto organizations = ValueOf(CallRelay(install, tokens.Access, "accounting", "IOrganizationQueries",
                                                 "RosterAsync", "3b1b0c4f571108e8", R"({"query":"","shown":0})"));
    ASSERT_GT(organizations.GetArrayLength(), 0);
    const auto customer = Quoted(organizations[0].GetProperty("id").GetString());
    const std::string lines = R"([{"description":"Drayage","quantity":1,"unitPrice":100}])";
    auto draft = [&](const std::string& issued) {
        return CallRelay(install, tokens.Access, "accounting", "IInvoiceCommands", "CreateDraftAsync", "38a4b0aa8a126d0c",
                         R"({"customerId":)" + customer + R"(,"issued":")" + issued + R"(","lines":)" + lines + R"(,"due":null})");
    };
    auto refusal = [](const Answer& answer) {
        const auto value = ValueOf(answer);
        const auto* refused = value.ValueKind() == vt::json::JsonValueKind::Object ? value.TryGetProperty("refusal") : nullptr;
        return refused && refused->ValueKind() == vt::json::JsonValueKind::String ? refused->GetString()
                                                                                  : FaultMessage(answer);
    };
    for (const char* issued : {"9999-12-31", "9999-12-15"}) {
        const auto answer = draft(issued);
        EXPECT_EQ(answer.Status, 200) << issued << ": " << answer.Body.substr(0, 300);
        EXPECT_TRUE(refusal(answer).starts_with("The issue date ")) << issued << ": " << refusal(answer);
        EXPECT_NE(refusal(answer).find("leaves no room in the calendar for the invoice's due date"), std::string::npos)
            << refusal(answer);
    }
    const auto early = draft("9999-11-01");
    EXPECT_EQ(refusal(early), "") << early.Body.substr(0, 300);

    // Periods and days at either end of the calendar are answered, never with a 500.
    struct Case {
        const char* Module;
        const char* Port;
        const char* Method;
        const char* Contract;
        const char* Args;
    };
    const std::vector<Case> cases{
        {"accounting", "IReportQueries", "RunAsync", "5f8461b48a6e924a",
         R"({"statement":0,"period":"Dec 9999","basis":0,"comparative":true})"},
        {"accounting", "IReportQueries", "RunAsync", "5f8461b48a6e924a",
         R"({"statement":1,"period":"Jan 0001","basis":1,"comparative":true})"},
        {"accounting", "IDashboardQueries", "LoadAsync", "3dc8ffcb3cd8d8fd",
         R"({"asAt":"0001-01-01","period":{"label":"Jan 0001"}})"},
        {"accounting", "IDashboardQueries", "LoadAsync", "3dc8ffcb3cd8d8fd",
         R"({"asAt":"9999-12-31","period":{"label":"Dec 9999"}})"},
        {"monitor", "IFaultStoreReads", "CountsAsync", "196e24fda51ce613",
         R"({"query":{"today":"0001-01-03","days":30,"newSince":"0001-01-01T00:00:00+00:00","arrivingSince":"0001-01-01T00:00:00+00:00"}})"},
    };
    for (const auto& c : cases) {
        const auto answer = CallRelay(install, tokens.Access, c.Module, c.Port, c.Method, c.Contract, c.Args);
        EXPECT_NE(answer.Status, 500) << c.Port << "." << c.Method << " " << c.Args << ": " << answer.Body.substr(0, 300);
        EXPECT_EQ(answer.Body.find("un-representable"), std::string::npos) << c.Args << ": " << answer.Body.substr(0, 300);
    }
}

} // namespace
