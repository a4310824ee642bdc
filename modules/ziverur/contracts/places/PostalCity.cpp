/*
 * Takes the count from Codes itself, so the two always agree.
 */
#include "Ziverur/Application/PostalCity.h"

namespace Vantrel::Ziverur::Application {

int32_t PostalCity::PostalCodes() const {
    return Codes.Count();
}

} // namespace Vantrel::Ziverur::Application
