/*
 * Joins code and name around a spaced middle dot, trimming neither.
 */
#include "Ziverur/Application/IsoCountry.h"

namespace Vantrel::Ziverur::Application {

std::string IsoCountry::ComposedLabel() const {
    return Code + " \u00B7 " + Name;
}

} // namespace Vantrel::Ziverur::Application
