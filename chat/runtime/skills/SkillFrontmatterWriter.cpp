/*
 * Turns a SkillFrontmatter into the text of a skill file. Render puts the block together line by
 * line and sends the values it knows through Scalar, where NeedsQuotes decides between the plain
 * and the quoted form. The lines in UnknownLines and the body bypass Scalar and go out unchanged.
 */
#include "Chat/Runtime/Agents/SkillFrontmatterWriter.h"

#include "vt/text.h"

namespace Vantrel::Chat {

namespace {

bool IsSpace(char c) {
    return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\v' || c == '\f';
}

// The value must not be empty, since front() and back() are read; Scalar answers an empty one
// before it asks.
bool NeedsQuotes(std::string_view value) {
    constexpr std::string_view indicators = "!\"#%&'*->?@[`{|";
    return value.find(": ") != std::string_view::npos || value.back() == ':' ||
           value.find_first_of("\r\n\"") != std::string_view::npos ||
           indicators.find(value.front()) != std::string_view::npos || IsSpace(value.front()) ||
           IsSpace(value.back());
}

} // namespace

std::string SkillFrontmatterWriter::Scalar(const std::optional<std::string>& value) {
    if (!value || value->empty()) return "\"\"";
    if (!NeedsQuotes(*value)) return *value;
    std::string quoted = "\"";
    for (char c : *value) {
        // A backslash would start an escape inside double quotes, so it is doubled: a "b" comes
        // out as "a \"b\"".
        if (c == '\\')
            quoted += "\\\\";
        else if (c == '"')
            quoted += "\\\"";
        else if (c == '\n')
            quoted += "\\n";
        else
            quoted += c;
    }
    return quoted + "\"";
}

std::string SkillFrontmatterWriter::Render(const SkillFrontmatter& frontmatter) {
    std::string text = "---\n";
    text += "name: " + Scalar(frontmatter.Name) + "\n";
    text += "description: " + Scalar(frontmatter.Description) + "\n";
    // A blank optional value drops its key, while name and description are written even when
    // empty, as "".
    if (frontmatter.License && !vt::text::IsNullOrWhiteSpace(*frontmatter.License))
        text += "license: " + Scalar(frontmatter.License) + "\n";
    if (frontmatter.Compatibility && !vt::text::IsNullOrWhiteSpace(*frontmatter.Compatibility))
        text += "compatibility: " + Scalar(frontmatter.Compatibility) + "\n";
    for (const auto& line : frontmatter.UnknownLines)
        text += line + "\n";
    text += "---\n\n";
    return text + frontmatter.Body;
}

} // namespace Vantrel::Chat
