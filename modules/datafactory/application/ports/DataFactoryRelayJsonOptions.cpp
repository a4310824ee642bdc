#include "Vantrel/DataFactory/Application/DataFactoryRelayJsonOptions.h"

namespace Vantrel::DataFactory::Application {

const vt::json::SerializerOptions& DataFactoryRelayJsonOptions() {
    static const vt::json::SerializerOptions options = [] {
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

} // namespace Vantrel::DataFactory::Application
