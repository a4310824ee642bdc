/*
 * Works out which tool grants are in force by joining the fixed catalogue with the grants passed
 * in by the caller. Find is the common lookup: Effective uses it to drop unknown names, Mounts to
 * tell governed tools from ungoverned ones, and IsReadOnly to read the declared risk. Nothing is
 * stored between calls except two constant lists built on first use.
 */
#include "Chat/Data/ChatToolPolicy.h"

#include <algorithm>
#include <vector>

namespace Vantrel::Chat {

namespace {

bool Holds(const Names& list, std::string_view name) {
    return std::ranges::any_of(list, [&](const std::string& item) { return item == name; });
}

bool Holds(const std::vector<std::string>& list, std::string_view name) {
    return std::ranges::find(list, name) != list.end();
}

} // namespace

const Grants& ChatToolPolicy::Catalog() {
    static const Grants catalog{
        ChatToolGrant{.Name = "read_file", .Risk = "read-only", .DefaultEnabled = true},
        ChatToolGrant{.Name = "list_files", .Risk = "read-only", .DefaultEnabled = true},
        ChatToolGrant{.Name = "write_file",
                      .Risk = "rw \u00b7 staged folders only",
                      .DefaultEnabled = true,
                      .Scoped = true},
        ChatToolGrant{.Name = "render_form", .Risk = "read-only", .DefaultEnabled = true},
        ChatToolGrant{.Name = "run_shell", .Risk = "rw"},
        ChatToolGrant{.Name = "http_fetch", .Risk = "network"}};
    return catalog;
}

const Names& ChatToolPolicy::DefaultEnabled() {
    static const Names names = DefaultEnabledWith(Grants::Empty());
    return names;
}

Names ChatToolPolicy::DefaultEnabledWith(const Grants& contributed) {
    std::vector<std::string> names;
    // The catalogue comes first here and in Find, so a contributed grant that reuses a built-in
    // name never replaces the built-in one in a lookup.
    for (const auto* grants : {&Catalog(), &contributed})
        for (const auto& grant : *grants)
            if (grant.DefaultEnabled) names.push_back(grant.Name);
    return Names(std::move(names));
}

// The pointer leads into the catalogue or into the contributed list, so it must not be used after
// that list is gone.
const ChatToolGrant* ChatToolPolicy::Find(std::string_view name, const Grants& contributed) {
    for (const auto* grants : {&Catalog(), &contributed})
        for (const auto& grant : *grants)
            if (grant.Name == name) return &grant;
    return nullptr;
}

Names ChatToolPolicy::Effective(const Names& enabled, const Names& agentGrants, const Grants& contributed) {
    // Null and empty differ: a null list brings in the defaults, while an empty one enables
    // nothing.
    const Names from = enabled.IsNull() ? DefaultEnabledWith(contributed) : enabled;
    std::vector<std::string> names;
    for (const auto& name : from) {
        if (!Find(name, contributed)) continue;
        // The agent's list can only narrow the enabled one: with read_file enabled and read_file
        // and run_shell granted, only read_file results.
        if (!agentGrants.IsNull() && !Holds(agentGrants, name)) continue;
        names.push_back(name);
    }
    return Names(std::move(names));
}

bool ChatToolPolicy::Mounts(std::string_view name, const Names& granted, const Grants& contributed) {
    return !Find(name, contributed) || Holds(granted, name);
}

bool ChatToolPolicy::IsReadOnly(std::string_view name, const Grants& contributed) {
    // An unknown name counts as not read-only, which AgentScope's MayHold relies on to refuse it
    // to an agent without projects.
    const auto* grant = Find(name, contributed);
    return grant && grant->Risk == "read-only";
}

Names ChatToolPolicy::KeepUnoffered(const Names& ticked, const Names& offered, const Names& previous) {
    std::vector<std::string> names;
    auto add = [&](const std::string& name) {
        if (!Holds(names, name)) names.push_back(name);
    };
    for (const auto& name : ticked)
        add(name);
    // An offered name that is not ticked was deliberately cleared, so it goes. With a ticked, a
    // and b offered, and b and c previous, the result is a, c.
    for (const auto& name : previous)
        if (!Holds(offered, name)) add(name);
    return Names(std::move(names));
}

} // namespace Vantrel::Chat
