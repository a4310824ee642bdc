/*
 * Ties the dictation press and release events of a chat pane or the home page to the one
 * DictationService held in the application state. A press starts recording; a release ends it in a
 * tracked task, whose outcome is posted through the dispatcher back to the surface. The surface
 * steps through state 0 for idle, 1 for recording and 2 while the result is awaited. Install has
 * to have filled the state's service before a surface is attached, so both state-based attach
 * methods call it when the service is absent.
 */
#include "Chat/Workspace/Composition/DictationWiring.h"

#include "Chat/Runtime/Application/DictationService.h"
#include "Chat/Runtime/Application/ProbeSeams.h"
#include "Chat/Workspace/Presentation/ChatHomePage.h"
#include "Chat/Workspace/Presentation/ChatPanel.h"

#include "vt/exception.h"

namespace Vantrel::Chat::Composition {

using Application::DictationOutcome;
using Application::DictationService;

namespace {

// A template because the pane and the home page are used through the same member names here, not
// through a shared base. The layout follows the state change so the surface is arranged for its
// new state.
template <class Surface> void Settle(Surface& surface, int32_t state) {
    surface.SetDictationState(state);
    surface.Layout();
}

template <class Surface> void Begin(const std::shared_ptr<Surface>& surface, DictationService& service) {
    try {
        // State 1 is set after this call returns, so a surface does not show recording when the
        // start threw.
        service.Begin();
    } catch (const std::exception&) {
        // A recorder that will not start leaves the surface idle and says why in the composer's place.
        surface->ShowDictationNotice(std::string(DictationWiring::FailedPrefix) + vt::MessageOf(std::current_exception()));
        Settle(*surface, 0);
        return;
    }
    Settle(*surface, 1);
}

template <class Surface>
vt::Task<> FinishAsync(std::weak_ptr<Surface> weak, std::shared_ptr<DictationService> service,
                       DictationWiring::SendImmediately sendNow, std::shared_ptr<FrameDispatcher> dispatcher) {
    // The exception is kept because it is needed twice: its message goes to the surface, and the
    // exception itself goes to whoever tracks this task.
    std::exception_ptr failure;
    Application::DictationResult result;
    try {
        result = co_await service->EndAsync();
    } catch (...) {
        failure = std::current_exception();
    }
    if (failure) {
        const std::string message = std::string(DictationWiring::FailedPrefix) + vt::MessageOf(failure);
        dispatcher->Post([weak, message] {
            if (auto surface = weak.lock()) {
                surface->ShowDictationNotice(message);
                Settle(*surface, 0);
            }
        });
        // Rethrown after the notice is posted, so the tracked task ends as failed rather than as
        // completed.
        std::rethrow_exception(failure);
    }
    dispatcher->Post([weak, result, sendNow] {
        auto surface = weak.lock();
        if (!surface) return;
        switch (result.Outcome) {
        case DictationOutcome::Text:
            // The setting is asked here, when the text arrives, so a change made during
            // transcription still counts. An empty sendNow means the text is not sent at once.
            surface->AcceptDictation(result.Text, sendNow && sendNow());
            break;
        case DictationOutcome::NothingHeard:
            surface->ShowDictationNotice(std::string(DictationWiring::NothingHeardNotice));
            Settle(*surface, 0);
            break;
        case DictationOutcome::TooShort:
            // A recording that was too short returns to idle without a notice, unlike one in which
            // nothing was heard.
            Settle(*surface, 0);
            break;
        }
    });
}

template <class Surface>
void AttachSurface(const std::shared_ptr<Surface>& surface, std::shared_ptr<DictationService> service,
                   DictationWiring::SendImmediately sendNow, std::shared_ptr<Vantrel::Application::PendingWork> work,
                   std::shared_ptr<FrameDispatcher> dispatcher) {
    // The surface holds the handlers added below, so they refer back to it weakly; a strong
    // pointer would form a cycle.
    std::weak_ptr<Surface> weak = surface;
    surface->DictationPressed.Add([weak, service] {
        if (auto shown = weak.lock()) Begin(shown, *service);
    });
    surface->DictationReleased.Add([weak, service, sendNow, work, dispatcher] {
        auto shown = weak.lock();
        // A press whose start failed leaves nothing recording, so its release must not move the
        // surface to state 2.
        if (!shown || !service->IsRecording()) return;
        Settle(*shown, 2);
        (void)work->Track(FinishAsync<Surface>(weak, service, sendNow, dispatcher));
    });
}

DictationWiring::SendImmediately SendSetting(ChatAppState& state) {
    std::weak_ptr<ChatAppState> weak = state.weak_from_this();
    return [weak] {
        auto current = weak.lock();
        return current && current->Settings.SendDictationImmediately;
    };
}

} // namespace

void DictationWiring::Install(ChatAppState& state) {
    auto recorder = state.Services ? state.Services->GetService<Application::IAudioRecorder>() : nullptr;
    auto transcriber = state.Services ? state.Services->GetService<Application::ISpeechTranscriber>() : nullptr;
    // Decided before the placeholders are filled in below, since afterwards both pointers are set.
    // With a recorder but no transcriber this is false, yet the service is still built, from the
    // real recorder and NoTranscriber.
    state.DictationAvailable = recorder && transcriber;
    if (!recorder) recorder = std::make_shared<Application::NoAudioRecorder>();
    if (!transcriber) transcriber = std::make_shared<Application::NoTranscriber>();
    state.Dictation = std::make_shared<DictationService>(std::move(recorder), std::move(transcriber));
}

void DictationWiring::AttachPane(ChatAppState& state, const std::shared_ptr<Presentation::ChatPanel>& pane) {
    if (!state.Dictation) Install(state);
    if (!state.DictationAvailable) {
        pane->SetShowDictateButton(false);
        return;
    }
    Attach(pane, state.Dictation, SendSetting(state), state.Work, state.Dispatcher);
}

void DictationWiring::AttachHome(ChatAppState& state, const std::shared_ptr<Presentation::ChatHomePage>& home) {
    if (!state.Dictation) Install(state);
    if (!state.DictationAvailable) {
        home->SetDictateVisible(false);
        return;
    }
    // The setting governs visibility alone: the handlers are attached below even when it hides the
    // button.
    home->SetDictateVisible(state.Settings.ShowDictateButton);
    Attach(home, state.Dictation, SendSetting(state), state.Work, state.Dispatcher);
}

void DictationWiring::Attach(const std::shared_ptr<Presentation::ChatPanel>& pane,
                             std::shared_ptr<DictationService> service, SendImmediately sendNow,
                             std::shared_ptr<Vantrel::Application::PendingWork> work,
                             std::shared_ptr<FrameDispatcher> dispatcher) {
    AttachSurface(pane, std::move(service), std::move(sendNow), std::move(work), std::move(dispatcher));
}

void DictationWiring::Attach(const std::shared_ptr<Presentation::ChatHomePage>& home,
                             std::shared_ptr<DictationService> service, SendImmediately sendNow,
                             std::shared_ptr<Vantrel::Application::PendingWork> work,
                             std::shared_ptr<FrameDispatcher> dispatcher) {
    AttachSurface(home, std::move(service), std::move(sendNow), std::move(work), std::move(dispatcher));
}

} // namespace Vantrel::Chat::Composition
