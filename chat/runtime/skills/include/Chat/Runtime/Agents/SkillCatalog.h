#pragma once

// Finds the skills under skill roots: folders one or two levels below a root that hold a "SKILL.md".
// Roots come in order of precedence, built-ins before all of them; a name (ignoring case) already taken
// is reported as shadowed, and a folder that is not a valid skill as invalid, while the scan goes on.

#include "Chat/Runtime/Agents/BuiltInSkills.h"
#include "Chat/Runtime/Agents/SkillEntry.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace Vantrel::Chat {

class SkillCatalog final {
public:
    SkillCatalog() = delete;

    static const std::vector<std::string_view>& ResourceExtensions();
    static const std::vector<std::string_view>& ScriptExtensions();

    // Throws what the file system throws, other than an I/O error while reading one "SKILL.md" (an issue).
    static SkillScanResult Scan(const std::vector<std::string>& roots,
                                const std::optional<std::vector<SkillEntry>>& builtIns);
    static SkillEntry FromBuiltIn(const InlineSkill& skill, std::vector<std::string> resourceNames);
    // Files in the folder and its direct sub-folders with one of the extensions (any case), as sorted
    // relative paths; the top "SKILL.md" left out when asked.
    static std::vector<std::string> Discover(const std::string& folder,
                                             const std::vector<std::string_view>& extensions,
                                             bool leaveOutSkillFile);
    // The skill folders of a root, in pre-order to the given depth.
    static std::vector<std::string> SkillFolders(const std::string& root);
};

} // namespace Vantrel::Chat
