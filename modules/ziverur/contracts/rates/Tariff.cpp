/*
 * Treats a null and an empty party id alike, as standard.
 */
#include "Ziverur/Application/Tariff.h"

namespace Vantrel::Ziverur::Application {

bool Tariff::IsStandard() const {
    return !PartyOrganizationId || PartyOrganizationId->empty();
}

} // namespace Vantrel::Ziverur::Application
