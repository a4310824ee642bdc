#pragma once

// What the desktop composition hands the chat module, and the chat app the module builds from it.

#include "Chat/Data/ModelEndpoint.h"
#include "Chat/Workspace/Presentation/ChatAppShell.h"

#include "Application/PendingWork.h"
#include "Toolkit/Core/FrameDispatcher.h"
#include "Toolkit/Core/UiScene.h"

#include "vt/collections.h"
#include "vt/exception.h"
#include "vt/record.h"
#include "vt/timespan.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace Vantrel::Chat::Composition {

struct ChatAppOptions {
    // The chat app's arguments ("--solution" and a path is the one read); must be given, empty when none.
    vt::ReadOnlyList<std::string> Args;
    // The chat data folder; absent: the per-user folder.
    std::optional<std::string> DataDir;
    // Whether the chat store synchronises with the remote store; absent: DataDir decides.
    std::optional<bool> AllowRemote;
    // The local model server's base address; absent reads as empty.
    std::optional<std::string> ZozirBaseUrl;
    // The model endpoint of agent mode; absent: no agents and no workflow agents.
    std::optional<ModelEndpoint> AgentEndpoint;

    // AllowRemote when given; otherwise on exactly for the per-user folder.
    bool RemoteEnabled() const { return AllowRemote.has_value() ? *AllowRemote : !DataDir.has_value(); }

    // The folder itself when given, else ".vantrel/chat" under the home folder. Each signed-in
    // account's workspace (its store in "cache", its staged prompts, its attachments) has a folder of
    // its own inside it; the skill library is the folder's "skills", shared by the accounts.
    static std::string ChatDirFor(const std::optional<std::string>& dataDir);
};
VT_RECORD(ChatAppOptions, "Vantrel.Chat.ChatAppOptions", (Args, DataDir, AllowRemote, ZozirBaseUrl, AgentEndpoint),
          (RemoteEnabled))

// Who is signed in, as the host knows it: the account's stable id, or none. An optional service; without
// it the chat remote says who it signs in as.
struct ChatAccount {
    static constexpr std::string_view FullName = "Vantrel.Chat.ChatAccount";
    std::function<std::optional<std::string>()> Subject;
};

// The workspace the chat app shows, settled when the chat core is first resolved: the profile's chat
// folder, the signed-in account's folder inside it (the chat folder itself without an account) and
// that account.
struct ChatWorkspace {
    static constexpr std::string_view FullName = "Vantrel.Chat.ChatWorkspace";
    std::string ChatFolder;
    std::string Folder;
    std::optional<std::string> Subject;
};

// A chat app that cannot be built; the message says what to do.
VT_EXCEPTION(ChatAppBuildException, vt::Exception, "Vantrel.Chat.ChatAppBuildException")

// The built chat app.
struct ChatApp {
    std::shared_ptr<UiScene> Scene;
    std::shared_ptr<Presentation::ChatAppShell> Shell;
    std::shared_ptr<Vantrel::Application::PendingWork> Work;
    std::string DataDir;
    std::shared_ptr<FrameDispatcher> Dispatcher;
    std::string Title;
    // Refreshes what the app shows once the module is loaded; frame thread.
    std::function<void()> Reload = [] {};
    // Takes a question from the host into a new chat on the Chats page; frame thread.
    std::function<void(const std::string&)> Ask;
    // At close, on the frame thread: sends what is saved but not yet at the remote store, waiting at
    // most the bound; whether it all went.
    std::function<bool(vt::TimeSpan)> Close;
    // Hosted: the host's way to set the window's theme, which the Theme setting then uses; frame thread.
    std::function<void(std::function<void(bool isLight)>)> UseWindowTheme;
    // Hosted: the window's theme changed another way, and the Theme setting follows; frame thread.
    std::function<void(bool isLight)> WindowThemeChanged;
};

} // namespace Vantrel::Chat::Composition
