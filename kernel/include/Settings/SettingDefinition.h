#pragma once

// One setting that a module contributes to the settings surface.

#include "vt/enum.h"
#include "vt/object.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace Vantrel::Settings {

// Bool to Enum are value kinds; Action is a button; List and Custom are edited by the contributor's
// own editor element.
VT_DEFINE_ENUM(SettingKind, int32_t, "Vantrel.Settings.SettingKind",
               (Bool, Int, Double, String, Enum, Action, List, Custom))

// True for the kinds that hold a value and so need a default.
bool IsValueKind(SettingKind kind);

// Created empty and filled in by the contributor.
struct SettingDefinition {
    // The schema's key, dotted and led by the module key ("host.environment").
    std::string Id;
    SettingKind Kind = SettingKind::Bool;
    // Short caption; the button text of an Action.
    std::string Label;
    std::string Description;
    // Group heading on the surface; empty means "Other".
    std::string Category;
    // The value when none is stored: required for value kinds, forbidden for an Action.
    vt::Object Default;
    // The options of an Enum setting.
    std::optional<std::vector<std::string>> Choices;
    // The range of an Int or Double setting; none leaves that end open.
    std::optional<double> Minimum;
    std::optional<double> Maximum;
    // A marker for contributors; neither the store nor the surface reads it.
    int32_t Level = 0;
    // Shown without an editor and without a reset button.
    bool ReadOnly = false;
};

} // namespace Vantrel::Settings
