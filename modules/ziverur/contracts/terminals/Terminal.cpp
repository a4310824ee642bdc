/*
 * Derives simple answers from the fields of terminal records, and spares readers of a row's lists
 * a null check by substituting an empty list.
 */
#include "Ziverur/Application/Terminal.h"

#include "Ziverur/Application/RecordLists.h"

namespace Vantrel::Ziverur::Application {

bool Terminal::FromCatalogue() const {
    return !CatalogueId.empty();
}

bool TerminalSaved::Stored() const {
    return Terminal.has_value();
}

vt::ReadOnlyList<LineCall> TerminalRow::LineCalls() const {
    return ListOrEmpty(Calls);
}

vt::ReadOnlyList<std::string> TerminalRow::Lines() const {
    return ListOrEmpty(LinesCalling);
}

} // namespace Vantrel::Ziverur::Application
