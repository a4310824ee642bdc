#pragma once

// What a module shell shows, independent of how it was written down: the rail's destinations, the
// actions at its head, the header's actions and badges, and the footer. Shell documents are read into
// these records; the module shell builds its rail from them. Lists and maps compare by identity, as
// list members of records always do here.

#include "vt/collections.h"
#include "vt/record.h"
#include "vt/text.h"

#include <optional>
#include <string>

namespace Vantrel {

// One destination of the navigation rail. Every member may be missing.
struct ShellRailEntry {
    std::optional<std::string> Key;
    std::optional<std::string> Glyph;
    std::optional<std::string> Text;
    std::optional<std::string> Nav;
    std::optional<std::string> Group;
};
VT_RECORD(ShellRailEntry, "Vantrel.ShellRailEntry", (Key, Glyph, Text, Nav, Group), ())

// One header action or one action at the head of the rail; Name is what a host matches on.
struct ShellHeaderAction {
    std::optional<std::string> Name;
    std::optional<std::string> Label;
    std::optional<std::string> Glyph;
};
VT_RECORD(ShellHeaderAction, "Vantrel.ShellHeaderAction", (Name, Label, Glyph), ())

// Context keys are matched without regard to case.
using ShellContextMap = vt::ReadOnlyMap<std::string, vt::ReadOnlyList<ShellRailEntry>,
                                        vt::text::OrdinalIgnoreCaseHash, vt::text::OrdinalIgnoreCaseEqual>;

namespace ShellDefaults {
// The unset collections are shared empty instances, so that two descriptions built from the same
// lists compare equal whether or not they leave the optional collections out.
const ShellContextMap& NoContexts();
const vt::ReadOnlyList<std::string>& NoBadges();
const vt::ReadOnlyList<ShellHeaderAction>& NoActions();
} // namespace ShellDefaults

struct ShellDescription {
    std::optional<std::string> Title;
    vt::ReadOnlyList<ShellRailEntry> Sections;
    vt::ReadOnlyList<ShellRailEntry> Bottom;
    vt::ReadOnlyList<std::string> Footer;
    ShellContextMap Contexts = ShellDefaults::NoContexts();
    vt::ReadOnlyList<std::string> Badges = ShellDefaults::NoBadges();
    vt::ReadOnlyList<ShellHeaderAction> Actions = ShellDefaults::NoActions();
    vt::ReadOnlyList<ShellHeaderAction> Lead = ShellDefaults::NoActions();
    std::optional<std::string> Default;
};
VT_RECORD(ShellDescription, "Vantrel.ShellDescription",
          (Title, Sections, Bottom, Footer, Contexts, Badges, Actions, Lead, Default), ())

} // namespace Vantrel
