#pragma once

// What the skills library shows of skills: one entry per offered skill (a folder on disk or a built-in),
// the problems a scan found (a folder that is not a valid skill, or a name already taken by a source of
// higher precedence), and the editable fields of one skill.

#include "vt/collections.h"
#include "vt/enum.h"
#include "vt/record.h"

#include <cstdint>
#include <optional>
#include <string>

namespace Vantrel::Chat {

VT_DEFINE_ENUM(SkillSource, int32_t, "Vantrel.Chat.SkillSource", (Folder, BuiltIn))

struct SkillEntry {
    std::string Name;
    std::string Description;
    SkillSource Source = SkillSource::Folder;
    // Absent for a built-in.
    std::optional<std::string> FolderPath;
    // Paths relative to the skill folder, "/" between their parts.
    vt::ReadOnlyList<std::string> Resources;
    vt::ReadOnlyList<std::string> Scripts;
    bool ReadOnly = false;

    // "Built-in", or the name of the folder that holds the skill folder.
    std::string SourceLabel() const;
    bool HasScripts() const { return !Scripts.empty(); }
};
VT_RECORD(SkillEntry, "Vantrel.Chat.SkillEntry",
          (Name, Description, Source, FolderPath, Resources, Scripts, ReadOnly), (SourceLabel, HasScripts))

VT_DEFINE_ENUM(SkillIssueKind, int32_t, "Vantrel.Chat.SkillIssueKind", (Invalid, Shadowed))

struct SkillIssue {
    std::string FolderPath;
    SkillIssueKind Kind = SkillIssueKind::Invalid;
    std::string Message;
};
VT_RECORD(SkillIssue, "Vantrel.Chat.SkillIssue", (FolderPath, Kind, Message), ())

struct SkillScanResult {
    vt::ReadOnlyList<SkillEntry> Skills;
    vt::ReadOnlyList<SkillIssue> Issues;
};
VT_RECORD(SkillScanResult, "Vantrel.Chat.SkillScanResult", (Skills, Issues), ())

// What the skill editor shows and gives back.
struct SkillDraft {
    std::string Name;
    std::string Description;
    std::optional<std::string> License;
    std::optional<std::string> Compatibility;
    std::string Body;
};
VT_RECORD(SkillDraft, "Vantrel.Chat.SkillDraft", (Name, Description, License, Compatibility, Body), ())

} // namespace Vantrel::Chat
