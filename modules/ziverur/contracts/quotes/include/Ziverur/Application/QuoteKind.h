#pragma once

// What a quote is and where it stands. Kept apart from the quote record so that the container check
// can name the kind without the rest of the quote.

#include "vt/enum.h"

#include <cstdint>

namespace Vantrel::Ziverur::Application {

// A price sheet carries charges only, never container lines.
VT_DEFINE_ENUM(QuoteKind, int32_t, "Vantrel.Ziverur.Application.QuoteKind", (PriceSheet, Quote))

// Only an accepted quote is turned into a booking, after which it is converted.
VT_DEFINE_ENUM(QuoteStatus, int32_t, "Vantrel.Ziverur.Application.QuoteStatus",
               (Draft, Sent, Accepted, Expired, Converted))

} // namespace Vantrel::Ziverur::Application
