/*
 * Parses the front matter block at the top of a SKILL.md into the four fields this code knows, the
 * body, and the remaining lines kept verbatim so that a later save can write them back. Parse only
 * reads and never validates; the rules belong to AgentSkillFrontmatter. The length limits are not
 * repeated here but measured, by trying those validators with texts of growing length.
 */
#include "Chat/Runtime/Agents/SkillFrontmatter.h"

#include "Chat/Runtime/Agents/AgentSkillFrontmatter.h"

#include "vt/io.h"
#include "vt/text.h"

#include <algorithm>
#include <vector>

namespace Vantrel::Chat {

namespace {

constexpr int32_t ProbeCeiling = 1 << 20;

std::string_view Trimmed(std::string_view text) {
    constexpr std::string_view space = " \t\r\n\v\f";
    size_t start = text.find_first_not_of(space);
    if (start == std::string_view::npos) return {};
    return text.substr(start, text.find_last_not_of(space) - start + 1);
}

// Removes one pair of matching quotes and interprets no escapes. The size test keeps a lone quote
// character from being treated as both ends of a pair.
std::string Unquoted(std::string_view value) {
    if (value.size() >= 2 && (value.front() == '"' || value.front() == '\'') && value.back() == value.front())
        value = value.substr(1, value.size() - 2);
    return std::string(value);
}

std::string Normalised(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (size_t i = 0; i < text.size(); ++i) {
        // Drops the "\r" of a "\r\n" pair and keeps a lone one, so Parse can count on "---\n"
        // being four characters.
        if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n') continue;
        out += text[i];
    }
    return out;
}

} // namespace

// Finds the greatest accepted length by doubling, then halving the interval. It requires that a
// shorter text is accepted whenever a longer one is. With a limit of 500, doubling stops at 256
// because 512 is refused, and the search between 256 and 512 ends at 500. The result is 0 if even
// one character is refused, and never exceeds ProbeCeiling.
int32_t SkillFrontmatterLimits::Probe(const std::function<bool(std::string_view)>& accepts) {
    auto ok = [&](int32_t n) { return accepts(std::string(static_cast<size_t>(n), 'a')); };
    if (!ok(1)) return 0;
    int32_t n = 1;
    while (n < ProbeCeiling && ok(2 * n))
        n *= 2;
    int32_t low = n;
    int32_t high = std::min(2 * n, ProbeCeiling);
    while (low < high) {
        // Rounding up is needed for the loop to end: with low = 499 and high = 500, rounding down
        // would give 499 again and again.
        int32_t mid = low + (high - low + 1) / 2;
        if (ok(mid))
            low = mid;
        else
            high = mid - 1;
    }
    return low;
}

// Measured on the first call and then kept, giving 64, 1024 and 500 with the present validators.
// The probe text consists of the letter "a", which the name rule allows, so length alone decides.
const SkillFrontmatterLimits& SkillFrontmatter::Limits() {
    static const SkillFrontmatterLimits limits{
        SkillFrontmatterLimits::Probe(
            [](std::string_view text) { return !AgentSkillFrontmatter::ValidateName(text); }),
        SkillFrontmatterLimits::Probe(
            [](std::string_view text) { return !AgentSkillFrontmatter::ValidateDescription(text); }),
        SkillFrontmatterLimits::Probe([](std::string_view text) {
            return !AgentSkillFrontmatter::ValidateCompatibility(std::string(text));
        }),
    };
    return limits;
}

std::optional<SkillFrontmatter> SkillFrontmatter::Parse(std::string_view original) {
    std::string text = Normalised(original);
    if (text.size() < 4 || text.compare(0, 4, "---\n") != 0) return std::nullopt;
    // From the line break that ends the opening line, so "---" right after it is an empty block.
    size_t close = text.find("\n---", 3);
    if (close == std::string::npos) return std::nullopt;

    SkillFrontmatter result;
    // For "---\nname: a\n---\nBody" close is 11, so the block is the seven characters from 4, and
    // the body begins at 16 once the line break is skipped. An empty block has close = 3, where
    // the subtraction would wrap around.
    std::string_view block = close > 4 ? std::string_view(text).substr(4, close - 4) : std::string_view();
    size_t bodyStart = close + 4;
    while (bodyStart < text.size() && (text[bodyStart] == '\n' || text[bodyStart] == '\r'))
        ++bodyStart;
    result.Body = bodyStart < text.size() ? text.substr(bodyStart) : std::string();

    std::vector<std::string> unknown;
    bool keepContinuation = true;
    size_t at = 0;
    // With <= the loop also runs once for an empty block, reading one blank line; at then moves
    // past the end and the loop stops.
    while (at <= block.size()) {
        size_t end = block.find('\n', at);
        if (end == std::string_view::npos) end = block.size();
        std::string_view line = block.substr(at, end - at);
        at = end + 1;
        if (vt::text::IsNullOrWhiteSpace(line)) continue;
        // An indented line or list item belongs to the key above it, and is kept only if that
        // key's line went to the unknown ones.
        if (line.front() == ' ' || line.front() == '\t' || line.starts_with("- ")) {
            if (keepContinuation) unknown.emplace_back(line);
            continue;
        }
        size_t colon = line.find(':');
        if (colon == std::string_view::npos || colon == 0) {
            unknown.emplace_back(line);
            keepContinuation = true;
            continue;
        }
        std::string key = vt::text::ToLowerInvariant(Trimmed(line.substr(0, colon)));
        // Only the first colon separates, so "description: Use when: asked" keeps "Use when:
        // asked" as its value.
        std::string_view value = Trimmed(line.substr(colon + 1));
        bool known = key == "name" || key == "description" || key == "license" || key == "compatibility";
        // A block value ("description: >" and indented lines) is kept whole, not read.
        if (!known || value.empty() || value.front() == '>' || value.front() == '|') {
            unknown.emplace_back(line);
            keepContinuation = true;
            continue;
        }
        std::string unquoted = Unquoted(value);
        // If a known key occurs twice with a plain value, the later one wins.
        if (key == "name")
            result.Name = std::move(unquoted);
        else if (key == "description")
            result.Description = std::move(unquoted);
        else if (key == "license")
            result.License = std::move(unquoted);
        else
            result.Compatibility = std::move(unquoted);
        keepContinuation = false;
    }
    result.UnknownLines = vt::ReadOnlyList<std::string>(std::move(unknown));
    return result;
}

// The comparison is exact, including case, and ignores trailing separators, so both "/s/demo" and
// "/s/demo/" match the name "demo".
bool SkillFrontmatter::MatchesDirectory(std::string_view folder) const {
    while (!folder.empty() && (folder.back() == '/' || folder.back() == '\\'))
        folder.remove_suffix(1);
    return vt::Path::GetFileName(folder) == Name;
}

} // namespace Vantrel::Chat
