// Reads one chat record of each kind as the chat module meets it: from a file of the cache folder on
// this machine, and from a reply of the install's chat store over the relay. Whatever the text, the
// cache reads an unreadable file as absent (and lists the rest), and the relay's reading either binds
// the record or fails with the JSON exception its callers expect; nothing crashes.
//
// Input: byte 0 picks the kind (sessions, projects, agents, runners, schedules, workflows, runs,
// tombstones), the rest is the text of the record's file and of the relay's value.

#include "FuzzSupport.h"

#include "Chat/Data/Storage/ChatRelayJsonOptions.h"
#include "Chat/Data/Storage/ChatTombstone.h"
#include "Chat/Data/Storage/LocalChatCache.h"

#include "vt/exception.h"
#include "vt/json_bind.h"
#include "vt/json_reader.h"

#include <array>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <string_view>

namespace {

using namespace Vantrel::Chat::Storage;

void Write(const std::filesystem::path& path, std::string_view text) {
    std::filesystem::create_directories(path.parent_path());
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(text.data(), static_cast<std::streamsize>(text.size()));
}

// The relay's value read as the chat store's client reads it.
template <class T> void FromRelay(std::string_view text) {
    try {
        (void)vt::json::Read<T>(vt::json::Parse(text), ChatRelayJsonOptions());
    } catch (const vt::JsonException&) {
    }
}

struct Kind {
    const char* Folder;
    std::function<void(LocalChatCache&)> List;
    std::function<void(std::string_view)> Relay;
};

const std::array<Kind, 8>& Kinds() {
    static const std::array<Kind, 8> kinds{{
        {"sessions", [](LocalChatCache& c) {
             (void)c.ListSessions();
             (void)c.LoadSessionAsync("fuzz").GetResult();
         }, FromRelay<ChatSessionData>},
        {"projects", [](LocalChatCache& c) { (void)c.ListProjectsAsync().GetResult(); }, FromRelay<ChatProjectData>},
        {"agents", [](LocalChatCache& c) { (void)c.ListAgentsAsync().GetResult(); }, FromRelay<ChatAgentData>},
        {"runners", [](LocalChatCache& c) { (void)c.ListRunnersAsync().GetResult(); }, FromRelay<RunnerData>},
        {"schedules", [](LocalChatCache& c) { (void)c.ListSchedulesAsync().GetResult(); }, FromRelay<ChatScheduleData>},
        {"workflows", [](LocalChatCache& c) { (void)c.ListWorkflowsAsync().GetResult(); }, FromRelay<WorkflowData>},
        {"runs", [](LocalChatCache& c) { (void)c.ListRunsAsync().GetResult(); }, FromRelay<AgentRunData>},
        {"", [](LocalChatCache& c) { (void)c.ListTombstonesAsync().GetResult(); }, FromRelay<ChatTombstone>},
    }};
    return kinds;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static fuzz::Folder folder;
    if (size < 1) return 0;
    const auto& kind = Kinds()[data[0] % Kinds().size()];
    const std::string_view text(reinterpret_cast<const char*>(data) + 1, size - 1);
    const auto cache = folder.Path() / "cache";
    std::error_code ignored;
    std::filesystem::remove_all(cache, ignored);
    Write(*kind.Folder ? cache / kind.Folder / "fuzz.json" : cache / "tombstones.json", text);
    LocalChatCache local(cache.string());
    kind.List(local);
    kind.Relay(text);
    return 0;
}
