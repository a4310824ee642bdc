#include "Communications/Presentation/CommunicationsMetrics.h"

namespace Vantrel::Communications::Shared {

int32_t CommunicationsMetrics::TileColumns(float width) {
    if (width >= 1480) return 4;
    if (width >= 900) return 2;
    return 1;
}

} // namespace Vantrel::Communications::Shared
