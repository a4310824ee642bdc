#pragma once

// A booking's container lines: as the install keeps them, and as the booking editor sends them back.

#include "vt/record.h"

#include <cstdint>
#include <optional>
#include <string>

namespace Vantrel::Ziverur::Application {

struct BookingContainer {
    std::string BookingRef;
    // The line's place within its booking.
    int32_t Seq = 0;
    std::string Size;
    // Empty until the container is known.
    std::string Number;
    // The line's stored id; lines from before ids were stored have none.
    std::optional<std::string> LineId;

    // The id that orders' container line ids refer to: LineId when there is one (even an empty one),
    // otherwise "BookingRef:Seq".
    std::string Id() const;
    // True exactly when the line has a container number.
    bool Numbered() const;
};
VT_RECORD(BookingContainer, "Vantrel.Ziverur.Application.BookingContainer",
          (BookingRef, Seq, Size, Number, LineId), (Id, Numbered))

// A container line as the booking editor sends it.
struct BookingContainerLine {
    // The existing line it replaces; none for a new line.
    std::optional<std::string> LineId;
    std::string Size;
    // Empty while the container is not yet known.
    std::string Number;
};
VT_RECORD(BookingContainerLine, "Vantrel.Ziverur.Application.BookingContainerLine", (LineId, Size, Number),
          ())

} // namespace Vantrel::Ziverur::Application
