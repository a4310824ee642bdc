// Composite formatting: "{index[,alignment][:format]}" holes filled from the arguments, as .NET's
// string.Format reads them.

#include "vt/exception.h"
#include "vt/format.h"

namespace vt::detail {
namespace {

// .NET's limits on an index and a width: six digits at most.
constexpr int HoleNumberLimit = 1'000'000;

[[noreturn]] void ThrowBadComposite() {
    throw FormatException("Input string was not in a correct format.");
}

bool IsAsciiDigit(char c) {
    return c >= '0' && c <= '9';
}

// Width counts UTF-16 code units, as .NET pads.
size_t Utf16Length(std::string_view text) {
    // "é" is C3 A9: only C3 counts, giving 1. A four-byte character counts twice at its lead byte,
    // giving 2.
    size_t units = 0;
    for (unsigned char c : text) {
        if ((c & 0xC0) != 0x80) ++units; // a lead or ASCII byte starts a character
        if (c >= 0xF0) ++units;          // four-byte sequences are surrogate pairs
    }
    return units;
}

// Needs at least one digit at pos and leaves pos on the first character after the number. The
// limit is tested after each digit, so value cannot overflow an int however long the run of
// digits.
int ReadNumber(std::string_view format, size_t& pos) {
    if (pos >= format.size() || !IsAsciiDigit(format[pos])) ThrowBadComposite();
    int value = 0;
    do {
        value = value * 10 + (format[pos++] - '0');
        if (value >= HoleNumberLimit) ThrowBadComposite();
    } while (pos < format.size() && IsAsciiDigit(format[pos]));
    return value;
}

void SkipSpaces(std::string_view format, size_t& pos) {
    while (pos < format.size() && format[pos] == ' ')
        ++pos;
}

} // namespace

// Alternates between copying literal text and filling one hole. With an argument that renders as
// "ab", "a{{{0,-4}|" gives "a{ab  |": the first two braces become one, then the hole is padded on
// the right to four.
std::string FormatComposite(const CultureInfo& culture, std::string_view format,
                            const FormatArgument* arguments, size_t count) {
    std::string out;
    out.reserve(format.size() + 16 * count);
    size_t pos = 0;
    while (true) {
        // Literal text up to the next hole; doubled braces stand for themselves.
        while (pos < format.size()) {
            const char ch = format[pos];
            if (ch == '}') {
                if (pos + 1 < format.size() && format[pos + 1] == '}') {
                    out += '}';
                    pos += 2;
                    continue;
                }
                ThrowBadComposite();
            }
            if (ch == '{') {
                if (pos + 1 < format.size() && format[pos + 1] == '{') {
                    out += '{';
                    pos += 2;
                    continue;
                }
                // pos stays on the '{', which is how the check after the loop tells a hole from
                // the end of the text.
                break;
            }
            out += ch;
            ++pos;
        }
        if (pos >= format.size()) break;
        ++pos; // past '{'

        // Spaces are skipped only after the index, so "{0 }" is accepted and "{ 0}" throws.
        const int index = ReadNumber(format, pos);
        SkipSpaces(format, pos);
        bool leftAlign = false;
        int width = 0;
        if (pos < format.size() && format[pos] == ',') {
            ++pos;
            SkipSpaces(format, pos);
            if (pos < format.size() && format[pos] == '-') {
                leftAlign = true;
                ++pos;
            }
            width = ReadNumber(format, pos);
            SkipSpaces(format, pos);
        }
        std::string_view itemFormat;
        if (pos >= format.size()) ThrowBadComposite();
        if (format[pos] == ':') {
            const size_t start = ++pos;
            while (true) {
                // The item format runs to the first '}' and has no brace escapes. "{0:}" yields an
                // empty format, the same as "{0}".
                if (pos >= format.size() || format[pos] == '{') ThrowBadComposite();
                if (format[pos] == '}') break;
                ++pos;
            }
            itemFormat = format.substr(start, pos - start);
        } else if (format[pos] != '}') {
            ThrowBadComposite();
        }
        ++pos; // past '}'

        // Checked once the hole is fully parsed, so a malformed hole is reported before a bad
        // index. ReadNumber takes digits only, so index is not negative and the cast keeps its
        // value.
        if (static_cast<size_t>(index) >= count)
            throw FormatException("Index (zero based) must be greater than or equal to zero and less than "
                                  "the size of the argument list.");
        const size_t start = out.size();
        // The argument writes straight into out; start marks where its text begins, for measuring
        // it and for inserting padding in front.
        arguments[index].append(out, arguments[index].value, itemFormat, culture);
        const size_t length = Utf16Length(std::string_view(out).substr(start));
        // Width is a minimum: longer text is never cut, and a hole without alignment has width 0
        // and gets no padding.
        if (length < static_cast<size_t>(width)) {
            const size_t padding = static_cast<size_t>(width) - length;
            if (leftAlign)
                out.append(padding, ' ');
            else
                out.insert(start, padding, ' ');
        }
    }
    return out;
}

} // namespace vt::detail
