#pragma once

// The settings page's "Edit as JSON" text: a sectioned document with a schema marker, a scope and five
// sections of settings. Reading never loses what the user typed: members this build does not know are
// reported as warnings and carried over, so writing the parsed settings with them puts them back;
// values that cannot be used are errors, one sentence each, and keep that setting's current value.
// The accounts, the active account and the two time stamps are not part of the document.

#include "Chat/Data/Storage/ChatSettingsData.h"

#include "vt/json.h"
#include "vt/record.h"

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

namespace Vantrel::Chat::Storage {

struct SettingsProblem {
    // 1-based line of a syntax error; 1 for a root that is not an object; 0 when not tied to a line.
    int32_t Line = 0;
    std::string Message;
    bool IsError = false;
};
VT_RECORD(SettingsProblem, "Vantrel.Chat.Storage.SettingsProblem", (Line, Message, IsError), ())

struct SettingsParse {
    // Absent when the text could not be read as a document at all.
    std::optional<ChatSettingsData> Settings;
    vt::ReadOnlyList<SettingsProblem> Problems = vt::ReadOnlyList<SettingsProblem>::Empty();

    bool CanSave() const;
};
VT_RECORD(SettingsParse, "Vantrel.Chat.Storage.SettingsParse", (Settings, Problems), (CanSave))

class SettingsDocument final {
public:
    SettingsDocument() = delete;

    static constexpr std::string_view Schema = "vantrel://schemas/chat-settings/1";

    enum class ValueType { Text, Flag, OptionalFlag, Float, OptionalFloat, Integer, TextList };
    // Monostate is an absent value.
    using FieldValue =
        std::variant<std::monostate, std::string, bool, float, int32_t, vt::ReadOnlyList<std::string>>;

    struct Field {
        std::string Property;
        ValueType Type = ValueType::Text;
        std::function<FieldValue(const ChatSettingsData&)> Get;
        std::function<ChatSettingsData(const ChatSettingsData&, const FieldValue&)> Set;
    };
    struct Section {
        std::string Name;
        std::vector<std::pair<std::string, Field>> Keys;
    };

    // The five sections in document order; built once.
    static const std::vector<Section>& Sections();
    // The members kept from the settings a document is applied to.
    static const std::vector<std::string>& Unmapped();

    // Carried members of an earlier reading go back where they were found.
    static std::string ToJson(const ChatSettingsData& settings, const vt::json::Value* carried = nullptr);
    // The parse, and the members the mapping does not know (an empty object when there were none).
    static std::pair<SettingsParse, vt::json::Value> Parse(std::string_view text,
                                                           const ChatSettingsData& current);
};

} // namespace Vantrel::Chat::Storage
