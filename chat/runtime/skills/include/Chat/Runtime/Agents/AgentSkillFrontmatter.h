#pragma once

// The checks that decide whether a skill's front matter is valid: a name of lower-case letters, digits
// and single inner hyphens, a description, and an optional compatibility note, each within its length.
// Each check gives nothing when it accepts, else the reason.

#include <optional>
#include <string>
#include <string_view>

namespace Vantrel::Chat {

class AgentSkillFrontmatter final {
public:
    AgentSkillFrontmatter() = delete;

    static std::optional<std::string> ValidateName(std::string_view name);
    static std::optional<std::string> ValidateDescription(std::string_view description);
    static std::optional<std::string> ValidateCompatibility(const std::optional<std::string>& compatibility);
};

} // namespace Vantrel::Chat
