#pragma once

// The skills that come with the program, held in memory: today one, "vantrel-controls", on building and
// checking screens with the solution server's tools. It is offered to an agent only when those tools
// are mounted.

#include "Chat/Runtime/Agents/SkillFrontmatter.h"

#include <string>
#include <string_view>
#include <vector>

namespace Vantrel::Chat {

struct InlineSkillResource {
    std::string Name;
    std::string Content;
};

// A skill of the program's own: its front matter, its instructions and its named resources.
struct InlineSkill {
    SkillFrontmatter Frontmatter;
    std::string Instructions;
    std::vector<InlineSkillResource> Resources;

    // The resource of that exact name, or null.
    const InlineSkillResource* Resource(std::string_view name) const;
};

class BuiltInSkills final {
public:
    BuiltInSkills() = delete;

    static constexpr std::string_view ControlsName = "vantrel-controls";
    // The tool whose presence means the solution server's tools are mounted.
    static constexpr std::string_view ControlsTool = "list_controls";

    static const InlineSkill& Controls();
    static const std::vector<InlineSkill>& All();
    static InlineSkill BuildControls();
    // The controls skill applies only with list_controls among the agent's tools; any other always.
    static bool AppliesTo(const InlineSkill& skill, const std::vector<std::string>& toolNames);
};

} // namespace Vantrel::Chat
