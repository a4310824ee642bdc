#include "Ziverur/Application/OrganizationRow.h"

namespace Vantrel::Ziverur::Application {

vt::ReadOnlyList<Terminal> OrganizationRow::OperatedTerminals() const {
    return Operated.IsNull() ? vt::ReadOnlyList<Terminal>::Empty() : Operated;
}

} // namespace Vantrel::Ziverur::Application
