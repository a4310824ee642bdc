/*
 * Reads a price's scale as a list that is never null, and a save's outcome from whether it carries
 * a rate.
 */
#include "Ziverur/Application/Rate.h"

#include "Ziverur/Application/RecordLists.h"

namespace Vantrel::Ziverur::Application {

vt::ReadOnlyList<ScalePrice> RatePrice::ScaleList() const {
    return ListOrEmpty(Scale);
}

bool RateSaved::Stored() const {
    return Rate.has_value();
}

} // namespace Vantrel::Ziverur::Application
