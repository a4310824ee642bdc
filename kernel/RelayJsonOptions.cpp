/*
 * Builds the strict JSON profile once, loosened to skip unknown members, and hands every caller
 * the same shared instance.
 */
#include "Application/Relay/RelayJsonOptions.h"

namespace Vantrel::Application::Relay {

const vt::json::SerializerOptions& RelayJsonOptions() {
    static const vt::json::SerializerOptions options = [] {
        vt::json::SerializerOptions o = vt::json::Profiles::Strict();
        o.SkipUnknownMembers = true;
        return o;
    }();
    return options;
}

} // namespace Vantrel::Application::Relay
