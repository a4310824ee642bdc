/*
 * Works out the version this app reports and rewords faults that come from the app and the install
 * being of different versions. Both sides are compared without the "+" suffix, so two builds of
 * one version count as equal.
 */
#include "Application/Relay/RelayVersion.h"

#include "vt/text.h"

#include <fmt/format.h>

namespace Vantrel::Application::Relay {

namespace {

std::string_view BeforePlus(std::string_view version) {
    auto plus = version.find('+');
    return plus == std::string_view::npos ? version : version.substr(0, plus);
}

} // namespace

// Falls back to "unknown" when no version is defined or nothing is left before the "+".
const std::string& RelayVersion::Client() {
    // The build stamps its version (possibly with "+<commit>") into CARROWEN_VERSION.
    static const std::string client = [] {
#ifdef CARROWEN_VERSION
        std::string version(BeforePlus(CARROWEN_VERSION));
        if (!vt::text::IsNullOrWhiteSpace(version)) return version;
#endif
        return std::string("unknown");
    }();
    return client;
}

RelayFault RelayVersion::Reconcile(const RelayFault& fault, const RelayCall& call,
                                   const std::optional<std::string>& installVersion,
                                   std::string_view clientVersion) {
    if (!installVersion || vt::text::IsNullOrWhiteSpace(*installVersion)) return fault;
    std::string_view install = BeforePlus(*installVersion);
    // An unknown method counts as a mismatch only when the versions differ. With install
    // "2.1.0+ab" and client "2.0.0" the fault is rewritten; with client "2.1.0" it stays as it
    // was. clientVersion is compared as given, so pass it without a suffix.
    bool rewrite =
        fault.Code == "contract_mismatch" || (fault.Code == "unknown_method" && install != clientVersion);
    if (!rewrite) return fault;
    RelayFault rewritten = fault;
    rewritten.Code = "contract_mismatch";
    rewritten.Message =
        fmt::format("This app ({}) and the install ({}) don't agree on {}/{}.{}; update whichever is older.",
                    clientVersion, install, call.Module, call.Port, call.Method);
    return rewritten;
}

} // namespace Vantrel::Application::Relay
