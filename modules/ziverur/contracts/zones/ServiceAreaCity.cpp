/*
 * Joins name and state unconditionally, so an empty state leaves ", ".
 */
#include "Ziverur/Application/ServiceAreaCity.h"

namespace Vantrel::Ziverur::Application {

std::string ServiceAreaCity::Label() const {
    return Name + ", " + State;
}

} // namespace Vantrel::Ziverur::Application
