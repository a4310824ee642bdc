/*
 * Finds the line ranges spanned by brackets and turns a set of collapsed lines into the list of
 * lines still shown. Regions scans the text once with a stack, passing over strings and comments,
 * then sorts. RegionStartingAt searches by halving and depends on that order. Lines count from
 * zero.
 */
#include "Toolkit/Views/JsonView.h"

#include <algorithm>

namespace Vantrel {

std::vector<FoldRegion> JsonFolding::Regions(std::string_view text) {
    std::vector<FoldRegion> regions;
    std::vector<std::pair<char, int32_t>> stack;
    int32_t line = 0;
    bool inString = false;
    const size_t n = text.size();
    for (size_t i = 0; i < n; ++i) {
        const char c = text[i];
        if (inString) {
            if (c == '\\') {
                // Skipping the escaped character keeps \" from ending the string; a newline is
                // left for the next pass so that it is counted.
                if (i + 1 < n && text[i + 1] != '\n') ++i;
            } else if (c == '"') {
                inString = false;
            } else if (c == '\n') {
                inString = false;
                ++line;
            }
            continue;
        }
        if (c == '/' && i + 1 < n && text[i + 1] == '/') {
            const size_t end = text.find('\n', i);
            if (end == std::string_view::npos) break;
            // The loop's increment then lands on the newline, which counts the line.
            i = end - 1;
        } else if (c == '/' && i + 1 < n && text[i + 1] == '*') {
            const size_t close = text.find("*/", i + 2);
            const size_t end = close == std::string_view::npos ? n : close + 2;
            line += static_cast<int32_t>(std::count(text.begin() + i, text.begin() + end, '\n'));
            i = end - 1;
        } else if (c == '\n') {
            ++line;
        } else if (c == '"') {
            inString = true;
        } else if (c == '{' || c == '[') {
            stack.emplace_back(c, line);
        } else if ((c == '}' || c == ']') && !stack.empty()) {
            // A closer takes the innermost open bracket, whatever its kind. Pairs within one line
            // give no region.
            const auto [open, start] = stack.back();
            stack.pop_back();
            if (start < line) regions.push_back({start, line, open});
        }
    }
    std::sort(regions.begin(), regions.end(), [](const FoldRegion& a, const FoldRegion& b) {
        // Of regions sharing a start line, the longest comes first, so the search finds 0-5 before
        // 0-4.
        return a.StartLine != b.StartLine ? a.StartLine < b.StartLine : a.EndLine > b.EndLine;
    });
    return regions;
}

const FoldRegion* JsonFolding::RegionStartingAt(const std::vector<FoldRegion>& regions, int32_t line) {
    const auto it = std::lower_bound(regions.begin(), regions.end(), line,
                                     [](const FoldRegion& r, int32_t l) { return r.StartLine < l; });
    return it != regions.end() && it->StartLine == line ? &*it : nullptr;
}

std::vector<int32_t> JsonFolding::VisibleLines(int32_t lineCount, const std::vector<FoldRegion>& regions,
                                               const std::set<int32_t>& collapsed) {
    std::vector<int32_t> lines;
    lines.reserve(static_cast<size_t>(std::max(lineCount, 0)));
    for (int32_t i = 0; i < lineCount; ++i) {
        lines.push_back(i);
        if (!collapsed.contains(i)) continue;
        // Collapsing a region 2-5 in seven lines leaves 0, 1, 2, 6: the closing line is hidden
        // too, and folds inside are passed over.
        if (const auto* region = RegionStartingAt(regions, i)) i = region->EndLine;
    }
    return lines;
}

} // namespace Vantrel
