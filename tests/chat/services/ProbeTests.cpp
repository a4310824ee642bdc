#include "Chat/Runtime/Application/ClientModelProbe.h"
#include "Chat/Runtime/Application/ConnectionProbeService.h"
#include "Chat/Runtime/Application/DiagnosticsReport.h"
#include "Chat/Runtime/Application/DictationService.h"

#include "TestSupport/ServiceFixture.h"

#include "vt/task_combinators.h"

namespace {

using namespace chat_tests;
using namespace Vantrel::Chat::Application;

// Answers after a set time on the test's clock, or fails with a set message.
class ScriptedModelProbe final : public IModelProbe {
public:
    ScriptedModelProbe(const vt::TimeProvider& clock, vt::TimeSpan answerAfter)
        : m_clock(clock), m_after(answerAfter) {}
    std::optional<std::string> failure;
    std::vector<std::string> models{"a", "b", "c"};
    std::optional<std::string> seenKey;
    std::string seenBaseUrl;

    vt::Task<vt::ReadOnlyList<std::string>> ListModelsAsync(ProviderAccount account,
                                                            std::optional<std::string> key,
                                                            vt::CancellationToken cancellation) override {
        seenKey = key;
        seenBaseUrl = account.BaseUrl;
        if (failure) throw vt::InvalidOperationException(*failure);
        if (m_after > vt::TimeSpan::Zero()) co_await vt::Delay(m_after, m_clock, cancellation);
        co_return vt::ReadOnlyList<std::string>(models);
    }

private:
    const vt::TimeProvider& m_clock;
    vt::TimeSpan m_after;
};

class ProbeTest : public ServiceTest {
protected:
    ProviderAccount account{.Id = "box", .DisplayName = "Box", .BaseUrl = "  http://127.0.0.1:11434/v1  "};
};

TEST_F(ProbeTest, AReachableAccountReportsItsModelsAndTime) {
    auto probe = std::make_shared<ScriptedModelProbe>(fakeClock, vt::TimeSpan::Zero());
    ConnectionProbeService service(probe, nullptr, clock);
    const auto result = service.TestAsync(account, std::string()).GetResult();
    EXPECT_TRUE(result.Reachable);
    EXPECT_EQ(result.Line, "\u25CF reachable \u00B7 0 ms \u00B7 3 models \u00B7 capabilities probed below");
    EXPECT_EQ(probe->seenBaseUrl, "http://127.0.0.1:11434/v1");
    EXPECT_FALSE(probe->seenKey) << "an empty key counts as none";
    probe->models = {"qwen"};
    EXPECT_EQ(service.TestAsync(account, std::string()).GetResult().Line,
              "\u25CF reachable \u00B7 0 ms \u00B7 1 model \u00B7 capabilities probed below");

    ConnectionProbeService none(std::make_shared<ClientModelProbe>(), nullptr, clock);
    EXPECT_EQ(none.TestAsync(account, std::nullopt).GetResult().Line,
              "\u25CF reachable \u00B7 0 ms \u00B7 0 models \u00B7 capabilities probed below");
}

TEST_F(ProbeTest, AnEndpointThatNeverAnswersIsUnreachableAfterFifteenSeconds) {
    ConnectionProbeService service(
        std::make_shared<ScriptedModelProbe>(fakeClock, vt::TimeSpan::FromSeconds(20)), nullptr, clock);
    auto pending = service.TestAsync(account, std::nullopt);
    fakeClock.Advance(vt::TimeSpan::FromSeconds(14));
    EXPECT_FALSE(pending.IsCompleted());
    fakeClock.Advance(vt::TimeSpan::FromSeconds(1));
    const auto result = pending.GetResult();
    EXPECT_FALSE(result.Reachable);
    EXPECT_TRUE(result.Line.starts_with("\u00D7 unreachable \u00B7 ")) << result.Line;
}

TEST_F(ProbeTest, TheCallersOwnCancellationIsNoResult) {
    ConnectionProbeService service(
        std::make_shared<ScriptedModelProbe>(fakeClock, vt::TimeSpan::FromSeconds(20)), nullptr, clock);
    vt::CancellationTokenSource caller;
    auto pending = service.TestAsync(account, std::nullopt, caller.Token());
    fakeClock.Advance(vt::TimeSpan::FromSeconds(2));
    caller.Cancel();
    EXPECT_THROW(pending.GetResult(), vt::OperationCanceledException);
}

TEST_F(ProbeTest, AFailureLineNeverRepeatsTheKeyOrAPassword) {
    auto probe = std::make_shared<ScriptedModelProbe>(fakeClock, vt::TimeSpan::Zero());
    probe->failure = "GET http://ada:hunter2@models.example/v1/models refused bearer sk-live-42";
    ConnectionProbeService service(probe, nullptr, clock);
    const auto result = service.TestAsync(account, std::string("sk-live-42")).GetResult();
    EXPECT_FALSE(result.Reachable);
    EXPECT_EQ(result.Line.find("hunter2"), std::string::npos) << result.Line;
    EXPECT_EQ(result.Line.find("sk-live-42"), std::string::npos) << result.Line;
    EXPECT_NE(result.Line.find("models.example"), std::string::npos) << result.Line;
}

TEST_F(ProbeTest, TheModelClientIsDisposedAlsoWhenListingFails) {
    struct Client final : Vantrel::Chat::IModelClient {
        bool* disposed;
        explicit Client(bool* d) : disposed(d) {}
        vt::AsyncGenerator<Vantrel::Chat::ChatDelta> StreamAsync(Vantrel::Chat::ChatRequest,
                                                                 vt::CancellationToken) override {
            co_return;
        }
        vt::Task<std::vector<std::string>> ListModelsAsync(vt::CancellationToken) override {
            throw vt::IOException("no route");
        }
        void Dispose() override { *disposed = true; }
    };
    struct Factory final : IModelClientFactory {
        bool disposed = false;
        std::shared_ptr<Vantrel::Chat::IModelClient> Create(const ProviderAccount&,
                                                            const std::optional<std::string>&) override {
            return std::make_shared<Client>(&disposed);
        }
    };
    auto factory = std::make_shared<Factory>();
    ClientModelProbe probe(factory);
    EXPECT_THROW(probe.ListModelsAsync(account, std::nullopt).GetResult(), vt::IOException);
    EXPECT_TRUE(factory->disposed);
}

TEST_F(ProbeTest, TheDiagnosticsReportNamesCountsAndTheFolderOnly) {
    EXPECT_EQ(
        DiagnosticsReport::Compose("Carrowen 1.0", "local only", 0, 0, 0, "/home/ada/.vantrel/chat", Now()),
        "Vantrel Chat diagnostics \u2014 2026-12-19 09:00:00Z\nCarrowen 1.0\nStorage: local only\n"
        "Sessions: 0 \u00B7 Agents: 0 \u00B7 Projects: 0\nData folder: /home/ada/.vantrel/chat");

    auto settings = ChatSettingsData::Create("m", "");
    settings.Accounts = {ProviderAccount{.Id = "box", .BaseUrl = "https://ada:hunter2@models.example/v1"}};
    cache->SaveSettingsAsync(settings).GetResult();
    cache->SaveSession(ChatSessionData::Create("s1", "m", {}, Now()));
    const auto report =
        DiagnosticsReport::ComposeAsync(*cache, "Carrowen 1.0", "local only", cache->Folder(), Now())
            .GetResult();
    EXPECT_NE(report.find("Sessions: 1 \u00B7 Agents: 0"), std::string::npos);
    EXPECT_EQ(report.find("hunter2"), std::string::npos);
    EXPECT_EQ(report.find("models.example"), std::string::npos);
    EXPECT_EQ(StorageStatusText::For(NoStorageProbe().ProbeAsync().GetResult()),
              "\u00B7 this app has no storage probe");
}

TEST(Dictation, ThisBuildCannotRecordAndEndingWithoutARecordingIsTooShort) {
    DictationService service(nullptr, nullptr);
    try {
        service.Begin();
        FAIL() << "the recorder started";
    } catch (const vt::InvalidOperationException& e) {
        EXPECT_STREQ(e.what(), "This build has no audio recorder configured.");
    }
    EXPECT_FALSE(service.IsRecording());
    EXPECT_EQ(service.EndAsync().GetResult(), DictationResult::TooShort());
}

TEST(Dictation, TheTranscriptIsTrimmed) {
    struct Recorder final : IAudioRecorder {
        int starts = 0;
        void Start() override { ++starts; }
        std::vector<uint8_t> Stop() override { return {1, 2}; }
    };
    struct Transcriber final : ISpeechTranscriber {
        std::string text;
        vt::Task<std::string> TranscribeAsync(std::vector<uint8_t>, vt::CancellationToken) override {
            co_return text;
        }
    };
    auto recorder = std::make_shared<Recorder>();
    auto transcriber = std::make_shared<Transcriber>();
    DictationService service(recorder, transcriber);
    transcriber->text = "  book the 9:30 slot \n";
    service.Begin();
    service.Begin();
    EXPECT_EQ(recorder->starts, 1);
    EXPECT_EQ(service.EndAsync().GetResult(),
              (DictationResult{.Outcome = DictationOutcome::Text, .Text = "book the 9:30 slot"}));
    transcriber->text = "   ";
    service.Begin();
    EXPECT_EQ(service.EndAsync().GetResult(), DictationResult::NothingHeard());
    EXPECT_FALSE(service.IsRecording());
}

} // namespace
