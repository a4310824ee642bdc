#pragma once

// What the places list and the place catalogue show about a place: kind labels, the terminals cell,
// the summary line and the list's search. Pure and side-effect free.

#include "Ziverur/Application/LocodeEntry.h"
#include "Ziverur/Application/Place.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace Vantrel::Ziverur::Application {

class PlaceFacts final {
public:
    PlaceFacts() = delete;

    // "Seaport", "Inland city", "Rail terminal", "Inland depot"; a value no kind names gives its number.
    static std::string KindLabel(PlaceKind kind);

    // The kind a directory entry would be as a place, first bit wins: a port (even one that is also a
    // rail terminal) is a seaport, then rail, then multimodal as an inland depot, else an inland city.
    static PlaceKind KindOf(LocodeFunctions functions);

    // The terminals column: the count in decimal digits; the place itself is not read.
    static std::string TerminalCell(const Place& place, int32_t terminalCount);

    // "<authority or kind label>. <n> terminals here." with the singular for exactly one terminal.
    static std::string Summary(const Place& place, int32_t terminalCount);

    // Whether the list's search keeps the place: a blank or missing text keeps every place; otherwise
    // the trimmed text must occur, case aside, in the code, name, authority or country.
    static bool Matches(const Place& place, std::optional<std::string_view> search);
};

} // namespace Vantrel::Ziverur::Application
