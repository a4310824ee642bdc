/*
 * Resolves a driver's display name through successive fallbacks, and judges a save by the returned
 * driver alone.
 */
#include "Ziverur/Application/ZiverurDriver.h"

#include "vt/text.h"

namespace Vantrel::Ziverur::Application {

std::string DriverRow::RegisteredName() const {
    if (Organization.has_value()) return Organization->Name;
    // Trimming drops the joining space when one part is empty: "" and "Diaz" give "Diaz".
    return vt::text::Trim(Driver.First + " " + Driver.Last);
}

std::string DriverRow::Name() const {
    if (!Driver.TradingName.empty()) return Driver.TradingName;
    if (Organization.has_value() && Organization->TradingName.has_value() &&
        !Organization->TradingName->empty())
        return *Organization->TradingName;
    return RegisteredName();
}

bool DriverSaved::Stored() const {
    // Refusal is not consulted, so its text never changes the answer.
    return Driver.has_value();
}

} // namespace Vantrel::Ziverur::Application
