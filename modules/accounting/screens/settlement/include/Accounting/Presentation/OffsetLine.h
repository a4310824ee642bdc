#pragma once

// One open document line on one side of an offset: what is open on it and what the offset takes.

#include "Accounting/Application/Settlement/DocumentLine.h"

#include "vt/decimal.h"

#include <cstdint>
#include <string>

namespace Vantrel::Accounting::Presentation {

struct OffsetLine {
    std::string DocumentId;
    Application::Settlement::DocumentLine Line;
    vt::Decimal Open;
    vt::Decimal Applied;

    // What stays open on the line once the offset takes its part.
    vt::Decimal Balance() const { return Open - Applied; }
    // 0 when the offset takes nothing, 2 when it takes all that is open, 1 in between.
    int32_t Tick() const {
        if (Applied <= vt::Decimal()) return 0;
        return Applied >= Open ? 2 : 1;
    }
};

} // namespace Vantrel::Accounting::Presentation
