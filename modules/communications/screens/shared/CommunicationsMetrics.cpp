/*
 * Picks the tile column count, testing the widest limit first: 1479 gives 2, 899 gives 1.
 */
#include "Communications/Presentation/Shared/CommunicationsMetrics.h"

namespace Vantrel::Communications::Presentation::Shared {

int32_t CommunicationsMetrics::TileColumns(float width) {
    if (width >= 1480) return 4;
    if (width >= 900) return 2;
    return 1;
}

} // namespace Vantrel::Communications::Presentation::Shared
