/*
 * Builds the two texts derived from a fault's fields afresh at each call: the printed origin and,
 * through FaultFingerprint, the grouping key.
 */
#include "Monitor/Application/Fault.h"

#include "Monitor/Application/FaultFingerprint.h"

namespace Vantrel::Monitor::Application {

std::string ToString(const FaultOrigin& origin) {
    std::string text = origin.App + " \u00b7 " + origin.Module;
    if (origin.Surface) text += " \u00b7 " + *origin.Surface;
    return text;
}

std::string Fault::Fingerprint() const {
    return FaultFingerprint::Of(Type, StackTrace);
}

} // namespace Vantrel::Monitor::Application
