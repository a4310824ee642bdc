#include "Ziverur/Application/Rate.h"

namespace Vantrel::Ziverur::Application {

vt::ReadOnlyList<ScalePrice> RatePrice::ScaleList() const {
    return Scale.IsNull() ? vt::ReadOnlyList<ScalePrice>::Empty() : Scale;
}

bool RateSaved::Stored() const {
    return Rate.has_value();
}

} // namespace Vantrel::Ziverur::Application
