/*
 * Hands out the operated terminals through ListOrEmpty, so an absent list reads as empty.
 */
#include "Ziverur/Application/OrganizationRow.h"

#include "Ziverur/Application/RecordLists.h"

namespace Vantrel::Ziverur::Application {

vt::ReadOnlyList<Terminal> OrganizationRow::OperatedTerminals() const {
    return ListOrEmpty(Operated);
}

} // namespace Vantrel::Ziverur::Application
