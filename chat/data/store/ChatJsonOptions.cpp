/*
 * Passes the relay's JSON options through unchanged and builds the strict, indented ones the local
 * cache writes its records with.
 */
#include "Chat/Data/Storage/ChatJsonRead.h"
#include "Chat/Data/Storage/ChatRelayJsonOptions.h"

#include "Application/Relay/RelayJsonOptions.h"

namespace Vantrel::Chat::Storage {

const vt::json::SerializerOptions& ChatRelayJsonOptions() {
    return ::Vantrel::Application::Relay::RelayJsonOptions();
}

const vt::json::SerializerOptions& ChatJsonContext() {
    // Built once, even when threads race on the first call.
    static const vt::json::SerializerOptions options = [] {
        auto o = vt::json::Profiles::Strict();
        o.Indented = true;
        o.NewLine = "\r\n";
        o.MaxDepth = 64;
        return o;
    }();
    return options;
}

} // namespace Vantrel::Chat::Storage
