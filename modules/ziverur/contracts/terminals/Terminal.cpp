#include "Ziverur/Application/Terminal.h"

namespace Vantrel::Ziverur::Application {

bool Terminal::FromCatalogue() const {
    return !CatalogueId.empty();
}

bool TerminalSaved::Stored() const {
    return Terminal.has_value();
}

vt::ReadOnlyList<LineCall> TerminalRow::LineCalls() const {
    return Calls.IsNull() ? vt::ReadOnlyList<LineCall>::Empty() : Calls;
}

vt::ReadOnlyList<std::string> TerminalRow::Lines() const {
    return LinesCalling.IsNull() ? vt::ReadOnlyList<std::string>::Empty() : LinesCalling;
}

} // namespace Vantrel::Ziverur::Application
