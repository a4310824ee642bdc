#pragma once

// Reading chat records forgivingly. Records keep growing members, and a file written before a member
// existed still loads with that member at its default: binding starts from a fresh record, whose
// member initialisers are the records' initial values, so only the members a text holds are changed,
// and a member present as null stays null. The cache's own format (ChatJsonContext): camelCase names
// matched exactly, every member written (null as null), indented with two spaces and CR LF, enums as
// numbers, the web-safe escaping; strict reading (no comments, no trailing commas, depth 64).

#include "vt/json.h"
#include "vt/json_bind.h"
#include "vt/json_options.h"

#include <optional>
#include <string_view>

namespace Vantrel::Chat::Storage {

const vt::json::SerializerOptions& ChatJsonContext();

class ChatJsonRead final {
public:
    ChatJsonRead() = delete;

    // The bound record, or nothing for the literal null; JsonException for text that is not JSON or
    // does not bind.
    template <class T>
    static std::optional<T> Deserialize(std::string_view text,
                                        const vt::json::SerializerOptions& options = ChatJsonContext()) {
        const auto root = vt::json::Parse(text, options.ToReaderOptions());
        if (root.IsNull()) return std::nullopt;
        return vt::json::Read<T>(root, options);
    }
};

} // namespace Vantrel::Chat::Storage
