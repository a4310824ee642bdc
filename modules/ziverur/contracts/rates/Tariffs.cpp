/*
 * Counts a tariff's rates and words the message that names the count, singular for exactly one.
 */
#include "Ziverur/Application/Tariffs.h"

namespace Vantrel::Ziverur::Application {

int32_t TariffRow::Rates() const {
    return Lines.Count();
}

std::string TariffRules::RatesOnIt(int32_t count) {
    if (count == 1) return "1 rate is on this tariff. Archive it instead.";
    return std::to_string(count) + " rates are on this tariff. Archive it instead.";
}

} // namespace Vantrel::Ziverur::Application
