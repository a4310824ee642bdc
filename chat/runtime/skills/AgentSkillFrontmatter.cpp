/*
 * Checks a skill's name, description and compatibility one field at a time, each check returning
 * nullopt for an accepted value or a sentence saying why it was refused. The checks share no state
 * and need no order among themselves. SkillCatalog::Scan applies all three to a skill folder,
 * SkillFiles::Scaffold the name check alone, and SkillFrontmatter::Limits calls them repeatedly to
 * find out the longest text they accept.
 */
#include "Chat/Runtime/Agents/AgentSkillFrontmatter.h"

#include "vt/text.h"

#include <cstdint>

namespace Vantrel::Chat {

namespace {

constexpr int32_t MaxName = 64;
constexpr int32_t MaxDescription = 1024;
constexpr int32_t MaxCompatibility = 500;

bool IsLowerAlphanumeric(char c) {
    return (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9');
}

// Lower-case letters and digits, hyphens only between two of them.
bool IsSkillName(std::string_view name) {
    if (name.empty() || name.front() == '-' || name.back() == '-') return false;
    for (size_t i = 0; i < name.size(); ++i) {
        if (name[i] == '-') {
            // Looking one character ahead stays in range, because a name ending in a hyphen was
            // already refused; "a--b" fails here at i = 1.
            if (name[i + 1] == '-') return false;
        } else if (!IsLowerAlphanumeric(name[i])) {
            return false;
        }
    }
    return true;
}

} // namespace

std::optional<std::string> AgentSkillFrontmatter::ValidateName(std::string_view name) {
    if (vt::text::IsNullOrWhiteSpace(name)) return "Skill name is required.";
    // Tested before the character rule, so a name that breaks both is reported as too long.
    if (vt::text::Utf16Length(name) > MaxName)
        return "Skill name must be " + std::to_string(MaxName) + " characters or fewer.";
    if (!IsSkillName(name))
        return "Skill name must use only lowercase letters, numbers, and hyphens, and must not start or end "
               "with a hyphen or contain consecutive hyphens.";
    return std::nullopt;
}

std::optional<std::string> AgentSkillFrontmatter::ValidateDescription(std::string_view description) {
    if (vt::text::IsNullOrWhiteSpace(description)) return "Skill description is required.";
    if (vt::text::Utf16Length(description) > MaxDescription)
        return "Skill description must be " + std::to_string(MaxDescription) + " characters or fewer.";
    return std::nullopt;
}

std::optional<std::string>
AgentSkillFrontmatter::ValidateCompatibility(const std::optional<std::string>& compatibility) {
    // An absent compatibility is accepted, and so is an empty one, since length is the only rule
    // for this field.
    if (!compatibility) return std::nullopt;
    if (vt::text::Utf16Length(*compatibility) > MaxCompatibility)
        return "Skill compatibility must be " + std::to_string(MaxCompatibility) + " characters or fewer.";
    return std::nullopt;
}

} // namespace Vantrel::Chat
