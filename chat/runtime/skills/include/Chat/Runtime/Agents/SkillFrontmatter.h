#pragma once

// The front matter of a "SKILL.md": a block between two "---" lines at the very start of the file, of
// "key: value" lines, followed by the skill's Markdown instructions. The name, description, licence and
// compatibility are read; every other line of the block is kept as it stands, so a save writes it back.

#include "vt/collections.h"
#include "vt/record.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace Vantrel::Chat {

// The longest accepted name, description and compatibility, read off the checks themselves.
struct SkillFrontmatterLimits {
    int32_t MaxName = 0;
    int32_t MaxDescription = 0;
    int32_t MaxCompatibility = 0;

    // The longest run of "a" the check accepts (0 when it refuses one letter), up to 2^20.
    static int32_t Probe(const std::function<bool(std::string_view)>& accepts);
};
VT_RECORD(SkillFrontmatterLimits, "Vantrel.Chat.SkillFrontmatter.Limits",
          (MaxName, MaxDescription, MaxCompatibility), ())

struct SkillFrontmatter {
    std::string Name;
    std::string Description;
    std::optional<std::string> License;
    std::optional<std::string> Compatibility;
    // Front-matter lines not interpreted here, verbatim and in file order.
    vt::ReadOnlyList<std::string> UnknownLines = vt::ReadOnlyList<std::string>::Empty();
    std::string Body;

    // Nothing when the text has no front-matter block.
    static std::optional<SkillFrontmatter> Parse(std::string_view text);
    // Whether the name is the folder's own name (trailing separators aside), case included.
    bool MatchesDirectory(std::string_view folder) const;
    // Computed once, at first use.
    static const SkillFrontmatterLimits& Limits();
};
VT_RECORD(SkillFrontmatter, "Vantrel.Chat.SkillFrontmatter",
          (Name, Description, License, Compatibility, UnknownLines, Body), ())

} // namespace Vantrel::Chat
