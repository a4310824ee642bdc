#pragma once

// The search box of the ziverur lists: which rows a typed text keeps.

#include <initializer_list>
#include <optional>
#include <string_view>

namespace Vantrel::Ziverur::Application {

class ListSearch final {
public:
    ListSearch() = delete;

    // Whether the search keeps a row: a blank or missing text keeps every row; otherwise the trimmed
    // text must occur, case aside, in one of the row's searched cells.
    static bool Keeps(std::optional<std::string_view> search, std::initializer_list<std::string_view> cells);
};

} // namespace Vantrel::Ziverur::Application
