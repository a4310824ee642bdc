#pragma once

// Which tools an agent may use. Six built-in tools are gated (the catalogue); modules contribute more
// grants of their own. The settings' enabled grants, an agent's own grants and the contributed grants
// decide which tools are mounted. Names compare ordinally; every list returned is a new one.

#include "vt/collections.h"
#include "vt/record.h"

#include <optional>
#include <string>
#include <string_view>

namespace Vantrel::Chat {

struct ChatToolGrant {
    // One name, one tool, one grant row.
    std::string Name;
    // "read-only" marks a grant that cannot change anything.
    std::string Risk;
    bool DefaultEnabled = false;
    // The tool acts only inside the folders staged for it.
    bool Scoped = false;
    // The contributing module; absent for the built-in catalogue.
    std::optional<std::string> ModuleId;
    // For a contributed tool, the question asked before each call.
    std::optional<std::string> ApprovalQuestion;
};
VT_RECORD(ChatToolGrant, "Vantrel.Chat.ChatToolGrant",
          (Name, Risk, DefaultEnabled, Scoped, ModuleId, ApprovalQuestion), ())

// A module's group of agent tools as the agent editor offers it.
struct ChatToolModule {
    std::string ModuleId;
    std::string Scope;
};
VT_RECORD(ChatToolModule, "Vantrel.Chat.ChatToolModule", (ModuleId, Scope), ())

using Names = vt::ReadOnlyList<std::string>;
using Grants = vt::ReadOnlyList<ChatToolGrant>;

class ChatToolPolicy final {
public:
    ChatToolPolicy() = delete;

    static const Grants& Catalog();
    // The catalogue's default-enabled names: read_file, list_files, write_file, render_form.
    static const Names& DefaultEnabled();
    // The default-enabled names of the catalogue, then of the contributed grants.
    static Names DefaultEnabledWith(const Grants& contributed);
    // The grants in force for one agent, in the enabled list's order: known names only, and only those
    // the agent's grants hold when it has a list. A null enabled list means the defaults.
    static Names Effective(const Names& enabled, const Names& agentGrants, const Grants& contributed);
    // A tool that no grant governs is always mounted.
    static bool Mounts(std::string_view name, const Names& granted, const Grants& contributed);
    static bool IsReadOnly(std::string_view name, const Grants& contributed);
    // The ticked names, then the previous names the editor did not offer; each name once.
    static Names KeepUnoffered(const Names& ticked, const Names& offered, const Names& previous);
    // The first known grant of that name: catalogue first, then contributed.
    static const ChatToolGrant* Find(std::string_view name, const Grants& contributed);
};

} // namespace Vantrel::Chat
