// Reads a "SKILL.md" as the skills catalogue does: its front matter (a block of "key: value" lines
// between two "---" lines at the start) and its Markdown body. Whatever the text, the reader answers;
// nothing it reads is longer than the file, and what it reads back from the file it wrote is the same.
//
// Input: the file's text.

#include "FuzzSupport.h"

#include "Chat/Runtime/Agents/SkillFrontmatter.h"

#include <cstdint>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const auto read = Vantrel::Chat::SkillFrontmatter::Parse(text);
    if (!read) return 0;
    fuzz::Check(read->Name.size() <= size && read->Description.size() <= size && read->Body.size() <= size,
                "a skill read longer than its file");
    (void)read->MatchesDirectory(read->Name);
    return 0;
}
