#pragma once

// Hold-to-talk dictation on a surface that has a "Dictate" button (a conversation pane, the home page):
// pressing starts the recorder, letting go stops it, has the recording transcribed off the frame thread
// and puts the text into the surface's composer, sending it at once when the settings ask for that.
// Without both a recorder and a transcriber from the host, dictation is off and no surface shows the
// button.

#include "Chat/Workspace/Composition/ChatAppComposition.h"

#include <functional>
#include <memory>
#include <string_view>

namespace Vantrel::Chat::Application {
class DictationService;
}
namespace Vantrel::Chat::Presentation {
class ChatHomePage;
}

namespace Vantrel::Chat::Composition {

class DictationWiring final {
public:
    DictationWiring() = delete;

    static constexpr std::string_view NothingHeardNotice = "Nothing heard \u2014 hold Dictate and speak, then let go";
    static constexpr std::string_view FailedPrefix = "Dictation failed: ";

    using SendImmediately = std::function<bool()>;

    // The state's dictation service over the host's recorder and transcriber (or the silent ones), and
    // whether dictation can work at all.
    static void Install(ChatAppState& state);
    // The pane's or home page's button wired to the state's service, or hidden when dictation is off.
    static void AttachPane(ChatAppState& state, const std::shared_ptr<Presentation::ChatPanel>& pane);
    static void AttachHome(ChatAppState& state, const std::shared_ptr<Presentation::ChatHomePage>& home);

    static void Attach(const std::shared_ptr<Presentation::ChatPanel>& pane,
                       std::shared_ptr<Application::DictationService> service, SendImmediately sendNow,
                       std::shared_ptr<Vantrel::Application::PendingWork> work,
                       std::shared_ptr<FrameDispatcher> dispatcher);
    static void Attach(const std::shared_ptr<Presentation::ChatHomePage>& home,
                       std::shared_ptr<Application::DictationService> service, SendImmediately sendNow,
                       std::shared_ptr<Vantrel::Application::PendingWork> work,
                       std::shared_ptr<FrameDispatcher> dispatcher);
};

} // namespace Vantrel::Chat::Composition
