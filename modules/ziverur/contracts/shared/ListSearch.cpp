/*
 * Matches a row against typed text one cell at a time, so text spanning two cells finds nothing.
 */
#include "Ziverur/Application/ListSearch.h"

#include "vt/text.h"

#include <algorithm>

namespace Vantrel::Ziverur::Application {

bool ListSearch::Keeps(std::optional<std::string_view> search,
                       std::initializer_list<std::string_view> cells) {
    auto text = vt::text::Trim(search.value_or(std::string_view()));
    if (text.empty()) return true;
    // With text present, a row without cells is dropped.
    return std::any_of(cells.begin(), cells.end(),
                       [&](std::string_view cell) { return vt::text::ContainsIgnoreCase(cell, text); });
}

} // namespace Vantrel::Ziverur::Application
