#pragma once

// One charge line as the charges tab sends it to the install for rating. The install answers each
// with a RatedLine carrying the same key.

#include "vt/decimal.h"
#include "vt/record.h"

#include <string>

namespace Vantrel::Ziverur::Application {

struct RatingInput {
    // The tab's own key for the line (its position in the tab's list); echoed back unchanged.
    std::string Key;
    std::string ChargeCodeId;
    vt::Decimal Qty;
    // The container size the line prices.
    std::string Size;
};
VT_RECORD(RatingInput, "Vantrel.Ziverur.Application.RatingInput", (Key, ChargeCodeId, Qty, Size), ())

} // namespace Vantrel::Ziverur::Application
