#include "Vantrel/Communications/Application/CommunicationsRelayJsonOptions.h"

namespace Vantrel::Communications::Application {

const vt::json::SerializerOptions& CommunicationsRelayJsonOptions() {
    static const vt::json::SerializerOptions options = [] {
        // The strict profile is the relay's: camel case matched exactly, nulls written, compact, enums
        // and numbers only as numbers; members the client does not know are skipped.
        vt::json::SerializerOptions o = vt::json::Profiles::Strict();
        o.SkipUnknownMembers = true;
        return o;
    }();
    return options;
}

} // namespace Vantrel::Communications::Application
