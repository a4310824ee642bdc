#pragma once

// The skills an agent may use: the built-in skills that apply to its tools, then the skill folders of its
// projects' roots and of the user's root (a folder holding "SKILL.md": front matter with a name and a
// description, then Markdown instructions, with resource files beside it). The agent is told the skills'
// names and descriptions and gets two tools: load_skill for a skill's instructions and
// read_skill_resource for one of its resources. A resource name never reaches outside its skill's
// folder, links included, and the file it names is opened without following a final link.

#include "Chat/Runtime/Agents/AgentTool.h"
#include "Chat/Runtime/Agents/SkillEntry.h"

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace Vantrel::Chat {

struct SkillMount {
    std::vector<std::filesystem::path> ProjectRoots;
    std::optional<std::filesystem::path> GlobalRoot;
    // The skills on disk the agent may use.
    std::vector<std::string> EnabledFileSkills;
};

class ChatSkillsProvider {
public:
    // Built-in skills that apply to the tools first, then the project roots, then the global root; a later
    // skill of an earlier skill's name (ignoring case) is dropped, and of the skills on disk only enabled
    // ones (exact names) are kept.
    explicit ChatSkillsProvider(const SkillMount& mount, const std::vector<std::string>& toolNames = {});

    const std::vector<SkillEntry>& Skills() const { return m_skills; }
    // The instruction text listing the skills; empty when there are none.
    std::string Instructions() const;
    // load_skill and read_skill_resource; they never ask for approval.
    std::vector<AgentTool> Tools() const;

    std::string LoadSkill(const std::string& name) const;
    // Throws UnauthorizedAccessException for a name outside the skill's folder or a final link, and
    // FileNotFoundException for a file that is not there.
    std::string ReadResource(const std::string& skill, const std::string& resource) const;

private:
    const SkillEntry* Find(const std::string& name) const;

    std::vector<SkillEntry> m_skills;
};

} // namespace Vantrel::Chat
