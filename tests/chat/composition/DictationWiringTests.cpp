/*
 * Dictation is driven here from press to release with a fake recorder and transcriber registered
 * as services, once for the chat pane and once for the home page. A press moves the surface from
 * state 0 to 1, a release to 2, and the finished transcription returns it to 0 with text or a
 * notice. The transcription runs as tracked work and its outcome is applied through the
 * dispatcher, so tests wait for idle first and drain second. The fakes are shared with the
 * fixture, which lets a test change their answers after the app state is built.
 */
#include "TestSupport/AppStateFixture.h"

#include "Chat/Runtime/Application/DictationService.h"
#include "Chat/Runtime/Application/ProbeSeams.h"
#include "Chat/Workspace/Composition/DictationWiring.h"
#include "Chat/Workspace/Presentation/ChatHomePage.h"
#include "Chat/Workspace/Presentation/ChatPanel.h"
#include "Chat/Workspace/Presentation/ChatWorkbench.h"

#include "vt/exception.h"

namespace Vantrel::Chat::Testing {
namespace {

using Composition::DictationWiring;

// A recorder that hands back the bytes the test set, or refuses to start.
class FakeRecorder final : public Application::IAudioRecorder {
public:
    // A refused start throws before the count goes up, so Starts counts only recordings that
    // really began.
    bool Refuse = false;
    int Starts = 0;
    void Start() override {
        if (Refuse) throw vt::InvalidOperationException("The microphone is busy.");
        ++Starts;
    }
    // The bytes are fixed and independent of Start, since the fake transcriber ignores the audio
    // it is given.
    std::vector<uint8_t> Stop() override { return {1, 2, 3}; }
};

// A transcriber that answers the text the test set, or fails with its message.
class FakeTranscriber final : public Application::ISpeechTranscriber {
public:
    std::string Text;
    std::optional<std::string> Failure;
    // Text and Failure are read at the moment of the call; later changes by the test affect only
    // the next dictation.
    vt::Task<std::string> TranscribeAsync(std::vector<uint8_t>, vt::CancellationToken = {}) override {
        return Answer(Text, Failure);
    }

private:
    // A coroutine with parameters taken by value, so it keeps its own copies. A set failure wins
    // over any text, and it surfaces through the task instead of being thrown at the caller.
    static vt::Task<std::string> Answer(std::string text, std::optional<std::string> failure) {
        if (failure) throw vt::InvalidOperationException(*failure);
        co_return text;
    }
};

class DictationWiringTest : public AppStateTest {
protected:
    std::shared_ptr<FakeRecorder> m_recorder = std::make_shared<FakeRecorder>();
    std::shared_ptr<FakeTranscriber> m_transcriber = std::make_shared<FakeTranscriber>();

    // Registers the very instances the fixture holds, so the tests can steer and inspect what the
    // app state uses.
    void BuildWithDictation() {
        Build([&](vt::ServiceCollection& services) {
            services.AddSingleton<Application::IAudioRecorder>(m_recorder);
            services.AddSingleton<Application::ISpeechTranscriber>(m_transcriber);
        });
    }

    // Press, release, and everything that follows applied.
    void Dictate(Presentation::ChatPanel& pane) {
        pane.DictationPressed.Raise();
        pane.DictationReleased.Raise();
        // A failed transcription also faults its tracked task; the tracker has reported it by now.
        try {
            m_state->Work->WhenIdleAsync().Wait();
        } catch (const std::exception&) {
        }
        // The transcript or notice is applied to the pane here, so checks made before this call
        // would still see the state after release.
        m_state->Dispatcher->Drain();
    }
};

TEST_F(DictationWiringTest, WithoutARecorderNoSurfaceOffersDictation) {
    Build();
    EXPECT_FALSE(m_state->DictationAvailable);
    EXPECT_FALSE(m_state->MainPane->ShowDictateButton());
    m_state->Workbench->ToggleSplit();
    ASSERT_TRUE(m_state->Workbench->SecondPane());
    EXPECT_FALSE(m_state->Workbench->SecondPane()->ShowDictateButton());
    auto home = std::make_shared<Presentation::ChatHomePage>();
    // Switched on first, so that finding it off afterwards shows AttachHome hid the button and not
    // that it was hidden by default.
    home->SetDictateVisible(true);
    DictationWiring::AttachHome(*m_state, home);
    EXPECT_FALSE(home->DictateVisible());
}

TEST_F(DictationWiringTest, ATranscriptGoesIntoTheComposerAndIsSentAtOnceWhenTheSettingsSaySo) {
    BuildWithDictation();
    auto& pane = *m_state->MainPane;
    EXPECT_TRUE(pane.ShowDictateButton());

    m_transcriber->Text = "  load the reefer  ";
    // Press and release are written out instead of calling Dictate, because states 1 and 2 can be
    // seen only between the steps.
    pane.DictationPressed.Raise();
    EXPECT_EQ(pane.DictationState(), 1);
    pane.DictationReleased.Raise();
    EXPECT_EQ(pane.DictationState(), 2);
    m_state->Work->WhenIdleAsync().Wait();
    m_state->Dispatcher->Drain();
    EXPECT_EQ(pane.DictationState(), 0);
    EXPECT_EQ(pane.Composer()->Text(), "load the reefer");
    EXPECT_TRUE(pane.Messages().empty());

    // The first transcript is still in the composer. The second is added after a space and the
    // whole is sent as one message, which leaves the composer empty.
    m_state->Settings.SendDictationImmediately = true;
    m_transcriber->Text = "and send it";
    Dictate(pane);
    EXPECT_EQ(pane.Composer()->Text(), "");
    ASSERT_FALSE(pane.Messages().empty());
    EXPECT_EQ(pane.Messages()[0].Text, "load the reefer and send it");
}

TEST_F(DictationWiringTest, SilenceRefusalsAndFailuresLeaveTheSurfaceIdleWithANotice) {
    BuildWithDictation();
    auto& pane = *m_state->MainPane;

    // Letting go without a recording changes nothing.
    pane.DictationReleased.Raise();
    EXPECT_EQ(pane.DictationState(), 0);
    EXPECT_FALSE(pane.DictationNotice());

    // A transcript of nothing but spaces counts as silence and gives the fixed notice, with no
    // text to insert.
    m_transcriber->Text = "   ";
    Dictate(pane);
    EXPECT_EQ(pane.DictationState(), 0);
    EXPECT_EQ(pane.DictationNotice(), std::string(DictationWiring::NothingHeardNotice));

    m_transcriber->Failure = "The speech service is offline.";
    Dictate(pane);
    EXPECT_EQ(pane.DictationState(), 0);
    EXPECT_EQ(pane.DictationNotice(), "Dictation failed: The speech service is offline.");

    // The failure set above remains, yet the notice names the microphone: a recorder that cannot
    // start ends the attempt at the press, before any transcription. No waiting is needed, and the
    // state never stays at 1.
    m_recorder->Refuse = true;
    pane.DictationPressed.Raise();
    EXPECT_EQ(pane.DictationState(), 0);
    EXPECT_EQ(pane.DictationNotice(), "Dictation failed: The microphone is busy.");
}

TEST_F(DictationWiringTest, TheHomePageDictatesThroughTheSameService) {
    BuildWithDictation();
    auto home = std::make_shared<Presentation::ChatHomePage>();
    DictationWiring::AttachHome(*m_state, home);
    EXPECT_TRUE(home->DictateVisible());
    m_transcriber->Text = "what is due today";
    home->DictationPressed.Raise();
    EXPECT_EQ(home->DictationState(), 1);
    home->DictationReleased.Raise();
    m_state->Work->WhenIdleAsync().Wait();
    m_state->Dispatcher->Drain();
    EXPECT_EQ(home->DictationState(), 0);
    // The home page's press reached the same recorder that the fixture registered, and started it
    // just once.
    EXPECT_EQ(m_recorder->Starts, 1);
}

} // namespace
} // namespace Vantrel::Chat::Testing
