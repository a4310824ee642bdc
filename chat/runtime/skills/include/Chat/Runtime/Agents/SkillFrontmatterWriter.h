#pragma once

// Writes a "SKILL.md" from its front matter: the known keys first in a fixed order, then the lines kept
// from the file, then the body. A value that YAML would read otherwise is written in double quotes.

#include "Chat/Runtime/Agents/SkillFrontmatter.h"

#include <optional>
#include <string>

namespace Vantrel::Chat {

class SkillFrontmatterWriter final {
public:
    SkillFrontmatterWriter() = delete;

    static std::string Render(const SkillFrontmatter& frontmatter);
    static std::string Scalar(const std::optional<std::string>& value);
};

} // namespace Vantrel::Chat
