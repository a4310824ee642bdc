#pragma once

// A quote's container lines: as the install stores and returns them, and as the quote editor sends them
// inside a save. The install numbers the lines; the editor only lists sizes and counts.

#include "vt/record.h"

#include <cstdint>
#include <string>

namespace Vantrel::Ziverur::Application {

struct QuoteContainer {
    std::string QuoteRef;
    // The line's number within its quote, as the install gave it.
    int32_t Seq = 0;
    std::string Size;
    int32_t Qty = 1;
    std::string Note;

    // "QuoteRef:Seq", the id of a line that belongs to its quote.
    std::string Id() const;
};
VT_RECORD(QuoteContainer, "Vantrel.Ziverur.Application.QuoteContainer", (QuoteRef, Seq, Size, Qty, Note),
          (Id))

// One line as the editor sends it; the install assigns its number when it stores it.
struct QuoteContainerLine {
    std::string Size;
    int32_t Qty = 0;
    std::string Note;
};
VT_RECORD(QuoteContainerLine, "Vantrel.Ziverur.Application.QuoteContainerLine", (Size, Qty, Note), ())

} // namespace Vantrel::Ziverur::Application
