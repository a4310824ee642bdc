#include "Vantrel/Application/GeoRelayJson.h"

#include "vt/json_options.h"

namespace Vantrel::Application {

const GeoRelayJsonContext& GeoRelayJson() {
    // The ziverur relay options: the strict profile as it is.
    static const GeoRelayJsonContext context(vt::json::Profiles::Strict());
    return context;
}

} // namespace Vantrel::Application
