#pragma once

// Every setting definition the modules contribute, by id, with the rules a definition must meet.

#include "Settings/SettingDefinition.h"

#include "vt/ordered_map.h"

#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace Vantrel::Settings {

class SettingsSchema {
public:
    // Checks the definition's rules (ArgumentException naming "definition"), then stores it under its
    // Id; a later definition with the same Id replaces the earlier one.
    void Register(std::shared_ptr<SettingDefinition> definition);

    // Every definition ordered by Category, then Id (both ordinal), as a new list.
    std::vector<std::shared_ptr<SettingDefinition>> All() const;

    // The definition with this Id (exact, case-sensitive), or null.
    std::shared_ptr<SettingDefinition> Find(std::string_view id) const;

private:
    vt::OrderedMap<std::string, std::shared_ptr<SettingDefinition>> m_definitions;
};

} // namespace Vantrel::Settings
