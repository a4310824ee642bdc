/*
 * Turns text from elsewhere into a single line of limited length, folding control characters and
 * white space into single spaces.
 */
#include "Application/ForeignText.h"

#include "vt/encoding.h"
#include "vt/text.h"

namespace Vantrel::Application::ForeignText {

namespace {

bool IsControl(char32_t c) {
    // Besides the control codes this covers the line and paragraph separators and the marks that
    // change text direction, which could reorder what is shown around them.
    return c < 0x20 || (c >= 0x7F && c <= 0x9F) || c == 0x2028 || c == 0x2029 ||
           (c >= 0x202A && c <= 0x202E) || (c >= 0x2066 && c <= 0x2069);
}

} // namespace

std::string Printable(std::string_view text, std::size_t maxCharacters) {
    std::string out;
    if (maxCharacters == 0) return out;
    std::size_t count = 0;
    bool space = false;
    for (std::size_t pos = 0; pos < text.size();) {
        char32_t c = vt::encoding::DecodeUtf8(text, pos);
        if (IsControl(c) || vt::text::IsWhiteSpace(c)) {
            // Only remembered here and written before the next visible character, so leading and
            // trailing blanks vanish.
            space = count > 0;
            continue;
        }
        // Room for this character (and the space before it) and, unless it is the last, the ellipsis.
        const std::size_t need = count + (space ? 1 : 0) + 1;
        // With a limit of 3, "abc" fits whole, while "abcd" stops at c and gives "ab…".
        if (need > maxCharacters || (need == maxCharacters && pos < text.size())) {
            out += "\u2026";
            return out;
        }
        if (space) {
            out += ' ';
            ++count;
            space = false;
        }
        vt::encoding::AppendUtf8(out, c);
        ++count;
    }
    return out;
}

} // namespace Vantrel::Application::ForeignText
