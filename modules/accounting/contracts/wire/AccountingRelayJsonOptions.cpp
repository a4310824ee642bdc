#include "Vantrel/Accounting/Application/AccountingRelayJsonOptions.h"

namespace Vantrel::Accounting::Application {

const vt::json::SerializerOptions& AccountingRelayJsonOptions() {
    static const vt::json::SerializerOptions options = [] {
        // The strict relay profile (camel-case names matched exactly, nulls written, compact, numbers
        // only as numbers, enums as integers, depth 64, the default escaping); members the client does
        // not know are skipped, so the install may add some.
        vt::json::SerializerOptions o = vt::json::Profiles::Strict();
        o.SkipUnknownMembers = true;
        return o;
    }();
    return options;
}

} // namespace Vantrel::Accounting::Application
