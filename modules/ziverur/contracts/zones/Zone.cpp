#include "Ziverur/Application/Zone.h"

#include "Ziverur/Application/ZoneListing.h"

namespace Vantrel::Ziverur::Application {

bool Zone::IsFallback() const {
    return Kind == ZoneKind::Fallback;
}

// Whether ValidTo is a membership's last day or the first day after it is the install's affair; the
// client only asks whether an end is recorded at all.
bool ZoneMembership::IsOpen() const {
    return !ValidTo.has_value();
}

int32_t ZoneRow::OpenCodes() const {
    return Codes.Count();
}

} // namespace Vantrel::Ziverur::Application
