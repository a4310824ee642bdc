#include "Application/GeoRelayJsonOptions.h"

namespace Vantrel::Application {

// The ziverur relay options: the strict profile as it is.
const vt::json::SerializerOptions& GeoRelayJsonOptions() {
    return vt::json::Profiles::Strict();
}

} // namespace Vantrel::Application
