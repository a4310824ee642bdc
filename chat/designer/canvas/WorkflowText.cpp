/*
 * Fits UTF-8 text for display: one function cuts it between code points to a given width, the
 * other folds it into a single line.
 */
#include "Chat/Workspace/Workflows/Ui/WorkflowText.h"

#include <vector>

namespace Vantrel::Workflows::Ui {
namespace {

constexpr std::string_view Ellipsis = "\u2026";

// Byte offsets where each code point starts, and the text's length at the end.
std::vector<size_t> CodePointStarts(std::string_view text) {
    std::vector<size_t> starts;
    for (size_t i = 0; i < text.size(); ++i)
        if ((static_cast<unsigned char>(text[i]) & 0xC0) != 0x80) starts.push_back(i);
    // The end entry makes starts[n] the byte length of the first n code points: "aé" gives 0, 1,
    // 3.
    starts.push_back(text.size());
    return starts;
}

} // namespace

std::string WorkflowText::Ellipsize(std::string_view text, float width, const Gfx::Font& font) {
    if (text.empty() || width <= 0 || font.MeasureText(text) <= width) return std::string(text);
    const auto starts = CodePointStarts(text);
    const auto fits = [&](size_t count) {
        std::string candidate(text.substr(0, starts[count]));
        candidate += Ellipsis;
        return font.MeasureText(candidate) <= width;
    };
    size_t lo = 0, hi = starts.size() - 1;
    // Relies on longer prefixes not measuring narrower. Count 0 is never measured, so the ellipsis
    // alone is returned even if too wide.
    while (lo < hi) {
        // Rounds up because with lo 0 and hi 1, a mid of 0 that fits would loop forever.
        const size_t mid = (lo + hi + 1) / 2;
        if (fits(mid))
            lo = mid;
        else
            hi = mid - 1;
    }
    std::string result(text.substr(0, starts[lo]));
    result += Ellipsis;
    return result;
}

std::string WorkflowText::OneLine(std::string_view text) {
    std::string line;
    line.reserve(text.size());
    for (size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (c == '\r' || c == '\n') {
            // A CRLF pair yields one separator, but "\n\n" yields two.
            if (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
            line += " \u00b7 ";
        } else if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F) {
            line += ' ';
        } else {
            line += c;
        }
    }
    return line;
}

} // namespace Vantrel::Workflows::Ui
