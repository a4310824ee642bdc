#pragma once

// What the terminals list shows about a terminal: kind labels, the port and operator cells, the line
// count, the summary sentence and the list's search, and the rule naming what a terminal still lacks.
// Pure and side-effect free.

#include "Ziverur/Application/Terminal.h"

#include "vt/collections.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace Vantrel::Ziverur::Application {

class TerminalFacts final {
public:
    TerminalFacts() = delete;

    // "Marine", "Rail ramp", "Depot", "CFS"; a value no kind names gives its number.
    static std::string KindLabel(TerminalKind kind);

    // The listed port's composed label, else the bare port code, else "no port".
    static std::string PortCell(const TerminalRow& row);

    // The operator's name, else "not in Accounting" when the terminal names an organisation the books
    // did not return, else "to pick".
    static std::string OperatorCell(const TerminalRow& row);

    // The number of lines calling, counted from LinesCalling (Calls is not counted).
    static int32_t LineCount(const TerminalRow& row);

    // "<kind> at <port>, registered as <operator>. Gate <hours>. Appointments through <system>."
    static std::string Summary(const TerminalRow& row);

    // Whether the list's search keeps the row: a blank or missing text keeps every row; otherwise the
    // trimmed text must occur, case aside, in the name, FIRMS code, port cell or operator cell.
    static bool Matches(const TerminalRow& row, std::optional<std::string_view> search);

    // The text trimmed, or an em dash when nothing is left.
    static std::string Dash(std::optional<std::string_view> text);
};

class TerminalRules final {
public:
    TerminalRules() = delete;

    // "operator", "time zone", "gate hours", in that order, for each of those that is empty (a value
    // of blanks counts as present). A new list on every call.
    static vt::ReadOnlyList<std::string> StillMissing(const Terminal& terminal);
};

} // namespace Vantrel::Ziverur::Application
