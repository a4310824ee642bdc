#include "Vantrel/Ziverur/Application/ZiverurRelayJsonOptions.h"

namespace Vantrel::Ziverur::Application {

const vt::json::SerializerOptions& ZiverurRelayJsonOptions() {
    static const vt::json::SerializerOptions options = [] {
        // Spelled out rather than trusted to the base profile, since every record of the module and
        // the install's reading of them depend on each of these settings.
        vt::json::SerializerOptions o = vt::json::Profiles::Strict();
        o.Naming = vt::json::NamingPolicy::CamelCase;
        o.CaseInsensitiveNames = false;
        o.WriteNulls = true;
        o.Indented = false;
        o.Enums = vt::json::EnumFormat::Number;
        o.NumbersFromStrings = false;
        o.AllowComments = false;
        o.AllowTrailingCommas = false;
        o.MaxDepth = 64;
        o.Encoder = vt::json::JsonEncoder::Default;
        o.SkipUnknownMembers = true;
        return o;
    }();
    return options;
}

} // namespace Vantrel::Ziverur::Application
