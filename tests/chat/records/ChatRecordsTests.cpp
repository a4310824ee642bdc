#include "Chat/Data/Application/AccountsSave.h"
#include "Chat/Data/ModelEndpoint.h"
#include "Chat/Data/Storage/ChatAgentData.h"
#include "Chat/Data/Storage/ChatJsonRead.h"
#include "Chat/Data/Storage/ChatScheduleData.h"
#include "Chat/Data/Storage/ChatSessionData.h"
#include "Chat/Data/Storage/ChatSettingsData.h"
#include "Chat/Data/Storage/RunnerData.h"

#include "vt/exception.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

namespace {

using namespace Vantrel::Chat;
using namespace Vantrel::Chat::Storage;

const vt::DateTime Now(2026, 12, 19, 9, 0, 0, vt::DateTimeKind::Utc);

vt::ReadOnlyList<ChatMessage> Conversation(std::vector<ChatMessage> messages) {
    return vt::ReadOnlyList<ChatMessage>(std::move(messages));
}

TEST(ChatSessionData, TitleFromTheFirstUserMessage) {
    const std::string sixty(60, 'x');
    struct Case {
        const char* Name;
        std::vector<ChatMessage> Messages;
        std::string Title;
    };
    const Case cases[] = {
        {"61 characters", {{ChatRole::User, sixty + "y"}}, sixty + "\u2026"},
        {"60 stays whole", {{ChatRole::User, sixty}}, sixty},
        {"two lines", {{ChatRole::User, "hello\r\nworld"}}, "hello world"},
        {"separators", {{ChatRole::User, "a\u2028b\u0085c\fd\re"}}, "a b c d e"},
        {"no user message", {{ChatRole::System, "sys"}, {ChatRole::Assistant, "hi"}}, "New chat"},
        {"first user wins",
         {{ChatRole::Assistant, "hi"}, {ChatRole::User, "ask"}, {ChatRole::User, "again"}},
         "ask"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ChatSessionData::Create("s1", "m", Conversation(c.Messages), Now).Title, c.Title) << c.Name;
    // Cutting never splits a surrogate pair.
    const auto emoji = ChatSessionData::Create(
        "s1", "m", Conversation({{ChatRole::User, std::string(59, 'x') + "\U0001F600z"}}), Now);
    EXPECT_EQ(emoji.Title, std::string(59, 'x') + "\u2026");
}

TEST(ChatSessionData, TranscriptRoundTripAndAgents) {
    const ChatMessage withImage{ChatRole::Assistant, "see",
                                vt::ReadOnlyList<ChatImage>{{std::vector<uint8_t>{1, 2, 3}, "image/png"}}};
    auto session = ChatSessionData::Create("s1", "m", Conversation({{ChatRole::User, "q"}, withImage}), Now);
    ASSERT_EQ(session.Messages.size(), 2u);
    EXPECT_EQ(session.Messages[1].Role, "Assistant");
    EXPECT_TRUE(session.Messages[0].Images.IsNull());
    EXPECT_EQ(session.Messages[1].Images[0].Base64, "AQID");
    const auto back = session.ToTranscript();
    EXPECT_EQ(back[1].Images[0].Data.Vector(), (std::vector<uint8_t>{1, 2, 3}));
    EXPECT_EQ(back[1].Role, ChatRole::Assistant);

    const auto later = Now + vt::TimeSpan::FromMinutes(1);
    const auto withAgent = session.WithAgent("a1", later);
    EXPECT_EQ(withAgent.AgentIds.Vector(), std::vector<std::string>{"a1"});
    EXPECT_EQ(withAgent.UpdatedUtc, later);
    const auto again = withAgent.WithAgent("a1", later + vt::TimeSpan::FromMinutes(1));
    EXPECT_EQ(again.UpdatedUtc, later);
    EXPECT_EQ(again, withAgent);
    EXPECT_EQ(session.WithAgent(std::nullopt, later).UpdatedUtc, Now);
}

TEST(StoredMessage, RolesReadByExactNameOrNumber) {
    struct Case {
        const char* Stored;
        ChatRole Role;
    } const cases[] = {
        {"Assistant", ChatRole::Assistant}, {"2", ChatRole::Assistant}, {"0", ChatRole::System},
        {"assistant", ChatRole::User},      {"", ChatRole::User},       {"7", ChatRole::User}};
    for (const auto& c : cases)
        EXPECT_EQ((StoredMessage{c.Stored, "t"}.ToMessage().Role), c.Role) << c.Stored;
    EXPECT_THROW(
        (StoredMessage{"User", "t", vt::ReadOnlyList<StoredImage>{{"not base64!", "image/png"}}}.ToMessage()),
        vt::FormatException);
}

TEST(ProjectDocument, OneMebibyteAtMost) {
    std::vector<uint8_t> bytes(ProjectDocument::MaxBytes);
    EXPECT_TRUE(ProjectDocument::FromFile("a.bin", bytes, Now).has_value());
    bytes.push_back(0);
    EXPECT_FALSE(ProjectDocument::FromFile("a.bin", bytes, Now).has_value());
}

TEST(ChatJsonRead, MissingMembersTakeTheirInitialValues) {
    const auto schedule = ChatJsonRead::Deserialize<ChatScheduleData>(
        R"({"id":"s","agentId":"a","prompt":"p","cadence":1,"createdUtc":"2026-01-01T00:00:00Z","updatedUtc":"2026-01-01T00:00:00Z","IntervalMinutes":5})");
    ASSERT_TRUE(schedule);
    EXPECT_EQ(schedule->Cadence, ScheduleCadence::Daily);
    EXPECT_EQ(schedule->IntervalMinutes, 60) << "a capitalised member is not the member";
    EXPECT_EQ(schedule->DayOfWeek, vt::DayOfWeek::Monday);
    EXPECT_EQ(schedule->TimeOfDay, vt::TimeOnly(2, 0));
    EXPECT_EQ(schedule->Mode, ChatInteractionMode::Plan);
    EXPECT_TRUE(schedule->Enabled);
    EXPECT_EQ(schedule->Name, "");
    EXPECT_FALSE(schedule->ProjectId);

    const auto session =
        ChatJsonRead::Deserialize<ChatSessionData>(R"({"id":"s1","title":"t","projectId":null})");
    ASSERT_TRUE(session);
    EXPECT_FALSE(session->ProjectId);
    EXPECT_TRUE(session->Folders.empty() && !session->Folders.IsNull());
    EXPECT_TRUE(session->Messages.empty() && !session->Messages.IsNull());

    const auto settings =
        ChatJsonRead::Deserialize<ChatSettingsData>(R"({"defaultModel":"m","readingWidth":null,
        "accounts":[{"id":"x","displayName":"X","baseUrl":"http://h","capabilities":{"agentMode":true,"tools":false,"inlineImages":false,"imageAttach":false},"requiresApiKey":true}]})");
    ASSERT_TRUE(settings);
    EXPECT_EQ(settings->HistoryBudgetChars, 60000);
    EXPECT_TRUE(settings->ExperimentSplitView);
    EXPECT_FALSE(settings->ReadingWidth) << "a member present as null stays null";
    EXPECT_EQ(settings->Accounts[0].Kind, "openai-compatible");
    EXPECT_EQ(ChatJsonRead::Deserialize<ProviderAccount>(R"({"id":"x","kind":null})")->Kind,
              "openai-compatible");
    EXPECT_EQ(ChatJsonRead::Deserialize<ProviderAccount>(R"({"id":"x","kind":"ollama"})")->Kind, "ollama");

    EXPECT_FALSE(ChatJsonRead::Deserialize<ChatSessionData>("null"));
    EXPECT_THROW(ChatJsonRead::Deserialize<ChatSessionData>(""), vt::JsonException);
    EXPECT_THROW(ChatJsonRead::Deserialize<ChatSessionData>(R"({"id":"s",})"), vt::JsonException);
    EXPECT_THROW(ChatJsonRead::Deserialize<ChatAgentData>(R"({"id":"a","enabled":null})"), vt::JsonException);
    const auto agent = ChatJsonRead::Deserialize<ChatAgentData>(R"({"id":"a","name":"n"})");
    EXPECT_TRUE(agent->Enabled);
    EXPECT_TRUE(agent->ToolGrants.IsNull());
}

TEST(ChatSettingsSanitiser, BringsValuesBackIntoRange) {
    auto s = ChatSettingsData::Create("m", "p");
    s.FontScale = 0.5f;
    s.LineHeight = std::numeric_limits<float>::infinity();
    s.ReadingWidth = 100;
    s.MaxToolCalls = -7;
    s.ToolTimeoutSeconds = 0;
    s.HistoryBudgetChars = 10;
    s.Theme = "Dark";
    s.DefaultInteractionMode = "AUTO";
    s.LogLevel = "warning";
    s.ComposerSendKey = "cmdenter";
    s.KeepSessionDays = -3;
    const auto clean = ChatSettingsSanitiser::Sanitise(s);
    EXPECT_EQ(clean.FontScale, 0.8f);
    EXPECT_EQ(clean.LineHeight, 1.55f);
    EXPECT_EQ(clean.ReadingWidth, 630.0f);
    EXPECT_EQ(clean.MaxToolCalls, 1);
    EXPECT_EQ(clean.ToolTimeoutSeconds, 5);
    EXPECT_EQ(clean.HistoryBudgetChars, 4000);
    EXPECT_EQ(clean.Theme, "dark");
    EXPECT_EQ(clean.DefaultInteractionMode, "manual");
    EXPECT_EQ(clean.LogLevel, "Warning");
    EXPECT_EQ(clean.ComposerSendKey, "enter");
    EXPECT_EQ(clean.KeepSessionDays, 0);
    EXPECT_EQ(s.FontScale, 0.5f) << "the argument is not changed";

    s.FontScale = std::nanf("");
    s.ReadingWidth = std::nullopt;
    s.MaxToolCalls = 501;
    EXPECT_EQ(ChatSettingsSanitiser::Sanitise(s).FontScale, 1.08f);
    EXPECT_FALSE(ChatSettingsSanitiser::Sanitise(s).ReadingWidth);
    EXPECT_EQ(ChatSettingsSanitiser::Sanitise(s).MaxToolCalls, 500);
    s.FontScale = 3;
    s.ReadingWidth = 5000;
    EXPECT_EQ(ChatSettingsSanitiser::Sanitise(s).FontScale, 1.6f);
    EXPECT_EQ(ChatSettingsSanitiser::Sanitise(s).ReadingWidth, 2000.0f);
}

TEST(AccountCatalog, ZozirFirstAndNeverStored) {
    const ProviderAccount stored{.Id = "zozir", .DisplayName = "fake"};
    const ProviderAccount other{.Id = "o1", .DisplayName = "Other", .BaseUrl = "http://o"};
    auto settings = ChatSettingsData::Create("", "");
    settings.Accounts = vt::ReadOnlyList<ProviderAccount>{stored, other};
    const auto all = AccountCatalog::All(settings, "http://127.0.0.1:8710/");
    ASSERT_EQ(all.size(), 2u);
    EXPECT_EQ(all[0], ProviderAccount::Zozir("http://127.0.0.1:8710/"));
    EXPECT_EQ(all[1], other);
    settings.ActiveAccountId = "gone";
    EXPECT_EQ(AccountCatalog::Active(settings, "z").Id, "zozir");
    settings.ActiveAccountId = "o1";
    EXPECT_EQ(AccountCatalog::Active(settings, "z"), other);
    EXPECT_EQ(AccountCatalog::Upsert(settings.Accounts, stored), settings.Accounts) << "the same list object";
    const auto renamed = vt::With(other, [](auto& a) { a.DisplayName = "Renamed"; });
    const auto upserted = AccountCatalog::Upsert(vt::ReadOnlyList<ProviderAccount>{other, stored}, renamed);
    ASSERT_EQ(upserted.size(), 2u);
    EXPECT_EQ(upserted[1], renamed);
    EXPECT_EQ(AccountCatalog::Remove(upserted, "o1").size(), 1u);
    EXPECT_NE(other, vt::With(other, [](auto& a) { a.Kind = "ollama"; }));
}

TEST(PrintedForms, AddressesNeverShowUserInfo) {
    const ProviderAccount account{
        .Id = "o1", .DisplayName = "O", .BaseUrl = "https://ada:s3cret@models.example/v1"};
    const auto text = ToString(account);
    EXPECT_EQ(text.find("s3cret"), std::string::npos) << text;
    EXPECT_NE(text.find("https://***@models.example/v1"), std::string::npos) << text;
    const auto runner = RunnerData{.Id = "r", .DisplayName = "R", .BaseUrl = "http://u:p@10.0.0.2:8710/"};
    EXPECT_EQ(ToString(runner).find("u:p"), std::string::npos);
    EXPECT_EQ(RedactUserInfo("http://host/a@b"), "http://host/a@b");
    EXPECT_EQ(RedactUserInfo("no scheme"), "no scheme");
}

TEST(AgentRunData, EndAndDuration) {
    const auto run = AgentRunData::Start("r1", "a1", "Running a workflow", Now, AgentRunTrigger::Manual);
    EXPECT_TRUE(run.IsRunning());
    EXPECT_EQ(run.Duration(Now + vt::TimeSpan::FromMinutes(2)), vt::TimeSpan::FromMinutes(2));
    const auto done = AgentRunData::End(run, AgentRunStatus::Done, "Ran a workflow",
                                        Now + vt::TimeSpan::FromMinutes(1), "step");
    EXPECT_FALSE(done.FailingTask);
    EXPECT_EQ(done.Duration(Now + vt::TimeSpan::FromHours(5)), vt::TimeSpan::FromMinutes(1));
    const auto failed = AgentRunData::End(run, AgentRunStatus::Failed, "Workflow failed", Now, "step");
    EXPECT_EQ(failed.FailingTask, "step");
    const auto json = vt::json::Serialize(failed, ChatJsonContext());
    EXPECT_NE(json.find("\"isRunning\": false"), std::string::npos);
    auto edited = json;
    edited.replace(edited.find("\"isRunning\": false"), 18, "\"isRunning\": true");
    EXPECT_FALSE(ChatJsonRead::Deserialize<AgentRunData>(edited)->IsRunning());
}

TEST(RunnerReach, FoldersAndAbandonedRuns) {
    EXPECT_TRUE(RunnerReach::Contains("/work", "/work/a"));
    EXPECT_FALSE(RunnerReach::Contains("/work", "/workshop"));
    EXPECT_TRUE(RunnerReach::Contains("/work/", "/work"));
    EXPECT_FALSE(RunnerReach::Contains("/work", "/Work/a"));
    EXPECT_FALSE(RunnerReach::Contains("", "/work"));
    EXPECT_TRUE(RunnerReach::Contains("C:\\work", "C:\\work\\a")) << "either separator";

    const RunnerData runner{.Id = "r", .DisplayName = "Shed"};
    const std::vector<FolderNeed> needs{{"Alpha", "/data/a"}, {"Beta", "/data/b"}};
    EXPECT_EQ(RunnerReach::Refusal(
                  runner,
                  {.Status = RunnerStatus::Down, .ReachableRoots = vt::ReadOnlyList<std::string>{"/data/a"}},
                  needs),
              "Shed cannot run this agent: it has no path to /data/b, which Beta is linked to.");
    EXPECT_FALSE(RunnerReach::Refusal(runner, {.Status = RunnerStatus::Down}, needs));
    EXPECT_FALSE(RunnerReach::Refusal(
        runner, {.Status = RunnerStatus::Unknown, .ReachableRoots = vt::ReadOnlyList<std::string>{"/x"}},
        needs));

    auto run = [&](std::optional<std::string> runnerId, AgentRunStatus status, int minutesAgo) {
        auto r = AgentRunData::Start("r", "a", "v", Now, AgentRunTrigger::Manual);
        r.Status = status;
        r.RunnerId = std::move(runnerId);
        r.UpdatedUtc = Now - vt::TimeSpan::FromMinutes(minutesAgo);
        return r;
    };
    const auto abandoned = RunnerReach::Abandoned(
        {run(std::nullopt, AgentRunStatus::Running, 60), run("r", AgentRunStatus::Done, 60),
         run("r", AgentRunStatus::Running, 5), run("r", AgentRunStatus::Running, 11)},
        Now, vt::TimeSpan::FromMinutes(10));
    ASSERT_EQ(abandoned.size(), 1u);
    EXPECT_EQ(abandoned[0].UpdatedUtc, Now - vt::TimeSpan::FromMinutes(11));
}

TEST(SchedulePolicy, FirstRefusalWins) {
    ChatScheduleData schedule{.Id = "s", .AgentId = "a", .Prompt = " ", .Mode = ChatInteractionMode::Manual};
    EXPECT_EQ(SchedulePolicy::Refusal(schedule)->substr(0, 48),
              "A schedule cannot ask for approval on every call");
    schedule.Mode = ChatInteractionMode::Auto;
    EXPECT_EQ(SchedulePolicy::Refusal(schedule),
              "A schedule needs a prompt: there is nobody to type one when it fires.");
    schedule.Prompt = "check";
    schedule.IntervalMinutes = 0;
    EXPECT_EQ(SchedulePolicy::Refusal(schedule),
              "An interval of less than a minute would make every check due at once.");
    schedule.Cadence = ScheduleCadence::Daily;
    EXPECT_FALSE(SchedulePolicy::Refusal(schedule));
}

} // namespace

namespace {

TEST(PrintedForms, SecretsNeverShow) {
    const Vantrel::Chat::ModelEndpoint endpoint{
        .BaseUrl = "http://me:pw@127.0.0.1:11434/v1", .ApiKey = "sk-live-123", .CertificatePin = "AB:CD"};
    const auto text = ToString(endpoint);
    EXPECT_EQ(
        text,
        "ModelEndpoint { BaseUrl = http://***@127.0.0.1:11434/v1, ApiKey = ***, CertificatePin = AB:CD }");
    EXPECT_NE(endpoint, vt::With(endpoint, [](auto& e) { e.ApiKey = "other"; }))
        << "the key still takes part in equality";

    const Vantrel::Chat::Application::AccountsSave save{
        .Accounts = vt::ReadOnlyList<ProviderAccount>::Empty(),
        .ActiveAccountId = "o1",
        .KeyToSave = std::pair<std::string, std::string>{"o1", "sk-live-456"},
        .Created = true};
    const auto saved = ToString(save);
    EXPECT_EQ(saved.find("sk-live"), std::string::npos) << saved;
    EXPECT_NE(saved.find("KeyToSave = (o1, ***)"), std::string::npos) << saved;
    EXPECT_NE(fmt::format("{}", save).find("***"), std::string::npos);
}

} // namespace
