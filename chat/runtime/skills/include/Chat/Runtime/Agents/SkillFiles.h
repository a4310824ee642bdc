#pragma once

// A skill folder's files: its "SKILL.md" read into the editor's draft and written back from it (the
// front-matter lines the editor does not show are kept), a new folder made from a template, and a
// folder retired into ".trash" beside it rather than deleted.

#include "Chat/Runtime/Agents/SkillEntry.h"

#include "vt/datetime.h"

#include <optional>
#include <string>

namespace Vantrel::Chat {

class SkillFiles final {
public:
    SkillFiles() = delete;

    static SkillDraft Load(const std::string& folder);
    // Writes "SKILL.md" through a temporary file beside it, so a failed write leaves the old one whole.
    static void Save(const std::string& folder, const SkillDraft& draft);
    // Throws ArgumentException (parameter "name") for a refused name and IOException when the folder
    // exists. Returns the new folder's path.
    static std::string Scaffold(const std::string& root, const std::string& name,
                                const std::string& description);
    // Moves the folder to ".trash/<name>-<yyyyMMddHHmmss of now, UTC>" beside it; returns the new path.
    static std::string Retire(const std::string& folder, std::optional<vt::DateTime> utcNow = std::nullopt);
};

} // namespace Vantrel::Chat
