/*
 * Holds the setting definitions by id and refuses those that break the rules on defaults and
 * labels. Register runs its checks before storing, so a refused definition leaves the schema
 * unchanged. Find and All then hand out shared pointers to the stored definitions, not copies of
 * them.
 */
#include "Settings/SettingsSchema.h"

#include "vt/exception.h"
#include "vt/text.h"

#include <algorithm>

namespace Vantrel::Settings {

// Decides which kinds must carry a Default. A kind not listed here counts as no value, so a new
// value kind must be added or Register will accept it without one.
bool IsValueKind(SettingKind kind) {
    switch (kind) {
    case SettingKind::Bool:
    case SettingKind::Int:
    case SettingKind::Double:
    case SettingKind::String:
    case SettingKind::Enum:
        return true;
    default:
        return false;
    }
}

void SettingsSchema::Register(std::shared_ptr<SettingDefinition> definition) {
    vt::ArgumentException::ThrowIfNull(definition, "definition");
    const SettingDefinition& d = *definition;
    if (d.Kind == SettingKind::Action && !d.Default.IsNull()) {
        throw vt::ArgumentException(
            "'" + d.Id +
                "' is an Action and carries a Default. An action is a verb; it has no "
                "value to fall back to.",
            "definition");
    }
    if (IsValueKind(d.Kind) && d.Default.IsNull()) {
        throw vt::ArgumentException(
            "'" + d.Id + "' is a " + vt::EnumName(d.Kind) +
                " with no Default. A value with nothing to fall back to cannot be reset.",
            "definition");
    }
    if (d.Kind == SettingKind::Action && d.Label.empty()) {
        throw vt::ArgumentException(
            "'" + d.Id + "' is an Action with no Label. Its button would be captioned with its id.",
            "definition");
    }
    m_definitions.Set(d.Id, std::move(definition));
}

std::vector<std::shared_ptr<SettingDefinition>> SettingsSchema::All() const {
    std::vector<std::shared_ptr<SettingDefinition>> all = m_definitions.Values();
    // Sorts by category, then by id within it. The comparison is ordinal, so upper case comes
    // before lower case: "Zoom" sorts ahead of "apple".
    std::stable_sort(all.begin(), all.end(), [](const auto& a, const auto& b) {
        if (int c = vt::text::CompareOrdinal(a->Category, b->Category); c != 0) return c < 0;
        return vt::text::CompareOrdinal(a->Id, b->Id) < 0;
    });
    return all;
}

std::shared_ptr<SettingDefinition> SettingsSchema::Find(std::string_view id) const {
    const auto* found = m_definitions.TryGetValue(std::string(id));
    // An unknown id gives null rather than an exception; SettingsStore::Lookup relies on this.
    return found ? *found : nullptr;
}

} // namespace Vantrel::Settings
