#pragma once

// The chat module's face towards the desktop: its registration in the service container and the
// hosted module "chat", whose construction builds the whole chat app on the calling thread.

#include "Chat/Workspace/Composition/ChatAppOptions.h"

#include "Application/IChatHost.h"
#include "Application/IWindowTheme.h"
#include "Application/Screens/IHostedModule.h"

#include "vt/disposable.h"
#include "vt/services.h"
#include "vt/timespan.h"

#include <memory>
#include <string_view>

namespace Vantrel::Chat::Composition {

class ChatModuleRegistration final {
public:
    ChatModuleRegistration() = delete;
    // The options, the chat core and the hosted module, each only while it is not registered yet.
    // Null options: ArgumentNullException ("options").
    static vt::ServiceCollection& AddChatModule(vt::ServiceCollection& services,
                                                std::shared_ptr<const ChatAppOptions> options);
    // The local store over the chat folder's "cache", the remote sync and its mirror, the agent tool
    // assembly and the model probe (each only while absent), then the chat services.
    static vt::ServiceCollection& AddChatCore(vt::ServiceCollection& services);
};

class ChatHostedModule final : public Vantrel::Application::IHostedModule,
                               public Vantrel::Application::IChatHost,
                               public Vantrel::Application::IWindowTheme,
                               public vt::IDisposable {
public:
    static constexpr std::string_view FullName = "Vantrel.Chat.ChatHostedModule";
    // How long closing waits for the chats still on their way to the remote store.
    static vt::TimeSpan CloseBound() { return vt::TimeSpan::FromSeconds(5); }

    // Builds the chat app now, on this thread; a failed build propagates. Null options:
    // ArgumentNullException ("options").
    ChatHostedModule(vt::IServiceProvider& services, std::shared_ptr<const ChatAppOptions> options);

    // Runs the composition to completion on the calling thread.
    static ChatApp Compose(std::shared_ptr<const ChatAppOptions> options, vt::IServiceProvider& services);

    std::string Key() const override { return "chat"; }
    std::string Label() const override { return "Chat"; }
    IconGlyph Glyph() const override { return IconGlyph::Chat; }
    std::shared_ptr<UiElement> Shell() const override { return m_app.Shell; }
    // Continues on the frame thread, then runs the app's Reload; a cancelled token fails before it.
    vt::Task<> LoadAsync(vt::CancellationToken cancellation = {}) override;
    // The question becomes the first message of a new chat on the Chats page.
    void Ask(const std::string& question) override;
    // The Theme setting chooses the host's window's theme, and follows it when it changes another way.
    void UseWindowTheme(std::function<void(bool isLight)> apply) override;
    void WindowThemeChanged(bool isLight) override;
    // The app's own shortcuts (its scene's accelerator handler), for the host's scene.
    bool HandleShortcut(const KeyEvent& e) override;

    // Once, when the container is disposed (the app closes or signs out): what the app saved goes to
    // the remote store first, within CloseBound.
    void Dispose() override;

    const ChatApp& App() const { return m_app; }
    const std::shared_ptr<const ChatAppOptions>& Options() const { return m_options; }

private:
    std::shared_ptr<const ChatAppOptions> m_options;
    ChatApp m_app;
    bool m_closed = false;
};

} // namespace Vantrel::Chat::Composition
