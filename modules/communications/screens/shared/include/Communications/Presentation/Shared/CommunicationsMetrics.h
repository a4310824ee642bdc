#pragma once

// The communications pages' widths: how many tile columns a width holds.

#include <cstdint>

namespace Vantrel::Communications::Presentation::Shared {

class CommunicationsMetrics final {
public:
    CommunicationsMetrics() = delete;
    // 4 from 1480 px, 2 from 900, else 1.
    static int32_t TileColumns(float width);
};

} // namespace Vantrel::Communications::Presentation::Shared
