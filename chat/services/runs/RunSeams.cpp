#include "Chat/Runtime/Application/RunSeams.h"

namespace Vantrel::Chat::Application {

std::shared_ptr<NoRunnerProbe> NoRunnerProbe::Shared() {
    // Created on the first call; C++ makes this initialisation thread-safe, and later callers
    // share the one instance.
    static const auto shared = std::make_shared<NoRunnerProbe>();
    return shared;
}

vt::Task<RunnerProbeAnswer> NoRunnerProbe::ProbeAsync(Vantrel::Chat::Storage::RunnerData,
                                                      vt::CancellationToken) {
    // The default answer already means "not answered", with no reachable roots.
    co_return RunnerProbeAnswer{};
}

std::shared_ptr<NoRunLauncher> NoRunLauncher::Shared() {
    static const auto shared = std::make_shared<NoRunLauncher>();
    return shared;
}

vt::Task<std::optional<std::string>> NoRunLauncher::StartAsync(Vantrel::Chat::Storage::ChatScheduleData,
                                                               vt::CancellationToken) {
    co_return std::string(Refusal);
}

} // namespace Vantrel::Chat::Application
