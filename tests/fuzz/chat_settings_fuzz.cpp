// Reads the chat settings document as the chat module meets it: "settings.json" of the cache folder on
// this machine, and the settings the install's chat store sends over the relay. Whatever the text, the
// cache reads an unreadable document as absent, and the relay's reading either binds the settings or
// fails with the JSON exception its callers expect; what the cache reads, it writes and reads back.
//
// Input: the document's text.

#include "FuzzSupport.h"

#include "Chat/Data/Storage/ChatRelayJsonOptions.h"
#include "Chat/Data/Storage/ChatSettingsData.h"
#include "Chat/Data/Storage/LocalChatCache.h"

#include "vt/exception.h"
#include "vt/json_bind.h"
#include "vt/json_reader.h"

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace Vantrel::Chat::Storage;
    static fuzz::Folder folder;
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const auto cache = folder.Path() / "cache";
    std::filesystem::create_directories(cache);
    {
        std::ofstream out(cache / "settings.json", std::ios::binary | std::ios::trunc);
        out.write(text.data(), static_cast<std::streamsize>(text.size()));
    }
    LocalChatCache local(cache.string());
    if (const auto read = local.LoadSettingsAsync().GetResult()) {
        local.SaveSettingsAsync(*read).GetResult();
        const auto again = local.LoadSettingsAsync().GetResult();
        fuzz::Check(again.has_value(), "settings the cache wrote that it cannot read back");
    }
    try {
        (void)vt::json::Read<ChatSettingsData>(vt::json::Parse(text), ChatRelayJsonOptions());
    } catch (const vt::JsonException&) {
    }
    return 0;
}
