#pragma once

// The host's own part of every composition: the profile's host settings and the clock, and the walk
// over a manifest's module registrations.

#include "Desktop/CompositionContext.h"
#include "Desktop/ZiverurAppManifest.h"

#include "vt/services.h"

#include <memory>

namespace Vantrel::Desktop {

class HostComposition final {
public:
    HostComposition() = delete;

    // Registers the host settings as the IHostSettingsStore singleton (the profile's own when none is
    // given) and the system clock as the TimeProvider singleton. Returns a context without a relay.
    static CompositionContext AddHostCore(vt::ServiceCollection& services, const ZiverurAppOptions& options,
                                          std::shared_ptr<ProfileHostSettings> hostSettings = nullptr,
                                          std::shared_ptr<const ProcessVariables> variables = nullptr);

    // Validates the manifest, then calls each entry's registration: Modules in order, then the
    // headless modules in order.
    static vt::ServiceCollection& AddManifest(vt::ServiceCollection& services,
                                              const ZiverurAppManifest& manifest,
                                              const CompositionContext& context);

    // Some module of the manifest is keyed "monitor", so the app's faults are captured.
    static bool ReportsFaults(const ZiverurAppManifest& manifest);
};

} // namespace Vantrel::Desktop
