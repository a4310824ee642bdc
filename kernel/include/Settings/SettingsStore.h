#pragma once

// The values of the settings that differ from their defaults, each kept with its source, and typed
// reads that fall back to the definition's default.

#include "Settings/SettingsSchema.h"

#include "vt/event.h"
#include "vt/object.h"
#include "vt/ordered_map.h"
#include "vt/text.h"

#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>

namespace Vantrel::Settings {

class SettingsStore {
public:
    // Where Set writes: Workspace; any other source writes the user values.
    static constexpr int32_t UserSource = 0;
    static constexpr int32_t WorkspaceSource = 1;

    // Null schema: ArgumentNullException naming "schema".
    explicit SettingsStore(std::shared_ptr<const SettingsSchema> schema);

    const SettingsSchema& Schema() const { return *m_schema; }

    // Source 1 writes the workspace values, any other source the user values; a null value removes
    // the id from that source. Raises Changed afterwards.
    void Set(std::string_view id, vt::Object value, int32_t source = UserSource);
    // A value that applies only while the given language is asked for (names compared ignoring case).
    void SetForLanguage(std::string_view language, std::string_view id, vt::Object value);

    // The language's value, else the workspace value, else the user value, else the definition's
    // default; null when the id has no definition.
    vt::Object Get(std::string_view id, std::optional<std::string_view> language = std::nullopt) const;
    // "Language", "Workspace", "User" or "Default", by the same order of lookup.
    std::string SourceOf(std::string_view id, std::optional<std::string_view> language = std::nullopt) const;

    // Typed reads never fail: a missing or unreadable value gives the type's zero value.
    bool GetBool(std::string_view id, std::optional<std::string_view> language = std::nullopt) const;
    int32_t GetInt(std::string_view id, std::optional<std::string_view> language = std::nullopt) const;
    double GetDouble(std::string_view id, std::optional<std::string_view> language = std::nullopt) const;
    std::string GetString(std::string_view id, std::optional<std::string_view> language = std::nullopt) const;

    // Raised after every Set, on the thread that set the value.
    vt::Event<> Changed;

private:
    using Values = vt::OrderedMap<std::string, vt::Object>;
    using LanguageValues = vt::OrderedMap<std::string, Values, vt::text::OrdinalIgnoreCaseHash,
                                          vt::text::OrdinalIgnoreCaseEqual>;
    enum class Source { Language, Workspace, User, Default, None };

    // The value and where it came from, under the lock.
    std::pair<vt::Object, Source> Lookup(std::string_view id, std::optional<std::string_view> language) const;

    std::shared_ptr<const SettingsSchema> m_schema;
    mutable std::mutex m_mutex;
    Values m_user;
    Values m_workspace;
    LanguageValues m_languages;
};

} // namespace Vantrel::Settings
