#pragma once

// What a quote is and where it stands. Kept apart from the quote record so that the container check
// can name the kind without the rest of the quote.

#include "vt/enum.h"

#include <cstdint>

namespace Vantrel::Ziverur::Application {

// A price sheet carries charges only, never container lines.
enum class QuoteKind : int32_t { PriceSheet = 0, Quote = 1 };
VT_ENUM(QuoteKind, "Vantrel.Ziverur.Application.QuoteKind", (PriceSheet, Quote))

// Only an accepted quote is turned into a booking, after which it is converted.
enum class QuoteStatus : int32_t { Draft = 0, Sent = 1, Accepted = 2, Expired = 3, Converted = 4 };
VT_ENUM(QuoteStatus, "Vantrel.Ziverur.Application.QuoteStatus", (Draft, Sent, Accepted, Expired, Converted))

} // namespace Vantrel::Ziverur::Application
