#include "Ziverur/Application/Tariffs.h"

namespace Vantrel::Ziverur::Application {

int32_t TariffRow::Rates() const {
    return Lines.Count();
}

std::string TariffRules::RatesOnIt(int32_t count) {
    return std::to_string(count) + " rates are on this tariff. Archive it instead.";
}

} // namespace Vantrel::Ziverur::Application
