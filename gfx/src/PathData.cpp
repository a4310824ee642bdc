/*
 * Parses SVG path text into a Path in one forward pass, throwing a FormatException that in most
 * cases names the offset. PathData::Parse limits the length and runs a Parser; its outer loop
 * reads command letters and its inner loop repeats a command while more numbers follow. Apply
 * reads the arguments, makes them absolute and calls the matching Path method. It also keeps the
 * pen position, contour start and last control point, which relative and smooth commands depend
 * on.
 */
#include "Gfx/PathData.h"

#include "vt/exception.h"

#include <fmt/format.h>

#include <charconv>
#include <cmath>

namespace Vantrel::Gfx {

namespace {

bool IsSpace(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f';
}
bool IsDigit(char c) {
    return c >= '0' && c <= '9';
}

std::string Describe(char c) {
    if (c >= 0x20 && c < 0x7F) return fmt::format("'{}'", c);
    // The cast keeps bytes from 0x80 up positive; where char is signed, 0xC3 would otherwise be
    // formatted as a negative number.
    return fmt::format("the byte 0x{:02X}", static_cast<unsigned char>(c));
}

// One pass over the text; every command ends up as absolute coordinates in the path.
class Parser {
public:
    // Holds only a view, so the text must outlive the parser. Run moves the path out, so a parser
    // serves for one run.
    explicit Parser(std::string_view text) : m_text(text) {}

    Path Run() {
        SkipSpace();
        if (m_pos < m_text.size() && m_text[m_pos] != 'M' && m_text[m_pos] != 'm')
            throw vt::FormatException(
                fmt::format("The path data must start with a move command (M or m), but has {} at offset {}.",
                            Describe(m_text[m_pos]), m_pos));
        while (true) {
            SkipSpace();
            if (m_pos >= m_text.size()) break;
            char c = m_text[m_pos];
            if (!IsCommand(c))
                throw vt::FormatException(
                    fmt::format("The path data has an unexpected {} at offset {}.", Describe(c), m_pos));
            ++m_pos;
            char command = c;
            bool first = true;
            while (true) {
                // Runs before any look for numbers, so a command without its arguments is reported
                // by Number or Flag. Z takes none and leaves at once, so a number after it is an
                // unexpected character.
                Apply(command);
                if (command == 'Z' || command == 'z') break;
                SkipSeparator();
                if (!AtNumber()) break;
                // Coordinates that follow a move are line-tos.
                if (first && (command == 'M' || command == 'm')) command = command == 'M' ? 'L' : 'l';
                first = false;
            }
        }
        return std::move(m_path);
    }

private:
    static bool IsCommand(char c) {
        switch (c) {
        case 'M':
        case 'm':
        case 'L':
        case 'l':
        case 'H':
        case 'h':
        case 'V':
        case 'v':
        case 'C':
        case 'c':
        case 'S':
        case 's':
        case 'Q':
        case 'q':
        case 'T':
        case 't':
        case 'A':
        case 'a':
        case 'Z':
        case 'z':
            return true;
        default:
            return false;
        }
    }

    void SkipSpace() {
        while (m_pos < m_text.size() && IsSpace(m_text[m_pos]))
            ++m_pos;
    }
    // White space with at most one comma in it.
    void SkipSeparator() {
        SkipSpace();
        if (m_pos < m_text.size() && m_text[m_pos] == ',') {
            ++m_pos;
            SkipSpace();
        }
    }
    bool AtNumber() const {
        if (m_pos >= m_text.size()) return false;
        char c = m_text[m_pos];
        // Only a peek: a lone '-' passes, and Number then reports it.
        return IsDigit(c) || c == '.' || c == '-' || c == '+';
    }

    [[noreturn]] void Missing(char command, const char* what) const {
        // The end is handled separately because there is no character left to describe.
        if (m_pos >= m_text.size())
            throw vt::FormatException(fmt::format(
                "The path data ends at offset {} where the '{}' command needs {}.", m_pos, command, what));
        throw vt::FormatException(
            fmt::format("The path data has {} at offset {} where the '{}' command needs {}.",
                        Describe(m_text[m_pos]), m_pos, command, what));
    }

    float Number(char command) {
        SkipSeparator();
        std::size_t start = m_pos;
        // std::from_chars does not accept a leading '+', so it is skipped by hand. The check after
        // it refuses "+-5", which would otherwise be read as -5.
        if (m_pos < m_text.size() && m_text[m_pos] == '+') {
            ++m_pos;
            if (m_pos >= m_text.size() || !(IsDigit(m_text[m_pos]) || m_text[m_pos] == '.'))
                Missing(command, "a number");
        }
        if (m_pos >= m_text.size()) Missing(command, "a number");
        const char* begin = m_text.data() + m_pos;
        const char* end = m_text.data() + m_text.size();
        double value = 0;
        // Stops at the first character that cannot belong to the number, so "10-5" yields 10 and
        // -5, and "1.5.5" yields 1.5 and .5.
        auto [next, error] = std::from_chars(begin, end, value);
        if (error == std::errc::invalid_argument) Missing(command, "a number");
        // std::from_chars also reads "inf" and "nan", which the finite test refuses. The size
        // bound keeps the value within float's range.
        if (error == std::errc::result_out_of_range || !std::isfinite(value) || std::abs(value) > 1e30)
            throw vt::FormatException(
                fmt::format("The path data has a number out of range at offset {}.", start));
        m_pos = std::size_t(next - m_text.data());
        return float(value);
    }

    // Takes exactly one character, because flags may be written without separators: "0110 5" is
    // flag 0, flag 1, x 10 and y 5, where Number would swallow "0110" whole.
    bool Flag(char command) {
        SkipSeparator();
        if (m_pos < m_text.size() && (m_text[m_pos] == '0' || m_text[m_pos] == '1'))
            return m_text[m_pos++] == '1';
        Missing(command, "an arc flag (0 or 1)");
    }

    void Apply(char command) {
        // Lower-case letters come after upper-case ones in ASCII, 32 apart: 'c' is 99 and 'C' 67.
        // The offsets are fixed here, so all points of one relative curve count from its start.
        bool relative = command >= 'a';
        float ox = relative ? m_current.X : 0, oy = relative ? m_current.Y : 0;
        char upper = relative ? char(command - 32) : command;
        Point reflected = m_current;
        switch (upper) {
        case 'M': {
            // Declarators in one declaration are evaluated left to right, so x is read before y.
            // Calls placed in an argument list would have no such fixed order.
            float x = Number(command) + ox, y = Number(command) + oy;
            m_path.MoveTo(x, y);
            m_current = m_start = {x, y};
            m_lastControl = m_current;
            break;
        }
        case 'L': {
            float x = Number(command) + ox, y = Number(command) + oy;
            LineTo(x, y);
            break;
        }
        case 'H': {
            float x = Number(command) + ox;
            LineTo(x, m_current.Y);
            break;
        }
        case 'V': {
            float y = Number(command) + oy;
            LineTo(m_current.X, y);
            break;
        }
        case 'C': {
            float x1 = Number(command) + ox, y1 = Number(command) + oy;
            float x2 = Number(command) + ox, y2 = Number(command) + oy;
            float x = Number(command) + ox, y = Number(command) + oy;
            Cubic({x1, y1}, {x2, y2}, {x, y});
            break;
        }
        case 'S': {
            // The control point is mirrored through the pen only after another cubic: pen (10, 10)
            // and last control (8, 6) give (12, 14). Otherwise it is the pen itself.
            if (m_previous == 'C' || m_previous == 'S')
                reflected = {2 * m_current.X - m_lastControl.X, 2 * m_current.Y - m_lastControl.Y};
            float x2 = Number(command) + ox, y2 = Number(command) + oy;
            float x = Number(command) + ox, y = Number(command) + oy;
            Cubic(reflected, {x2, y2}, {x, y});
            break;
        }
        case 'Q': {
            float x1 = Number(command) + ox, y1 = Number(command) + oy;
            float x = Number(command) + ox, y = Number(command) + oy;
            Quad({x1, y1}, {x, y});
            break;
        }
        case 'T': {
            if (m_previous == 'Q' || m_previous == 'T')
                reflected = {2 * m_current.X - m_lastControl.X, 2 * m_current.Y - m_lastControl.Y};
            float x = Number(command) + ox, y = Number(command) + oy;
            Quad(reflected, {x, y});
            break;
        }
        case 'A': {
            float rx = Number(command), ry = Number(command), rotation = Number(command);
            bool large = Flag(command), sweep = Flag(command);
            float x = Number(command) + ox, y = Number(command) + oy;
            m_path.SvgArcTo(rx, ry, rotation, large, sweep, x, y);
            m_current = m_lastControl = {x, y};
            break;
        }
        case 'Z':
            m_path.Close();
            // Matches the point where Path resumes after Close: "M10 10 l5 0 z l0 5" draws its
            // last line from (10, 10) to (10, 15).
            m_current = m_lastControl = m_start;
            break;
        }
        // Stored in upper case so that the tests for S and T cover relative commands too.
        m_previous = upper;
    }

    void LineTo(float x, float y) {
        m_path.LineTo(x, y);
        m_current = m_lastControl = {x, y};
    }
    void Cubic(Point c1, Point c2, Point end) {
        m_path.CubicTo(c1.X, c1.Y, c2.X, c2.Y, end.X, end.Y);
        m_lastControl = c2;
        m_current = end;
    }
    void Quad(Point c, Point end) {
        m_path.QuadTo(c.X, c.Y, end.X, end.Y);
        m_lastControl = c;
        m_current = end;
    }

    std::string_view m_text;
    std::size_t m_pos = 0;
    Path m_path;
    Point m_current;
    Point m_start;
    Point m_lastControl;
    char m_previous = 0;
};

} // namespace

Path PathData::Parse(std::string_view data) {
    if (data.size() > MaxLength)
        throw vt::FormatException(fmt::format("The path data is {} characters long; at most {} are accepted.",
                                              data.size(), MaxLength));
    return Parser(data).Run();
}

} // namespace Vantrel::Gfx
