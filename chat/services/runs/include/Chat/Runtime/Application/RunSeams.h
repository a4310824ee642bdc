#pragma once

// The two ways out to runners. This build has no runner service: the launcher always refuses and the
// probe always reports that the runner did not answer, so schedules are stored and validated only.

#include "Chat/Data/Storage/ChatScheduleData.h"
#include "Chat/Data/Storage/RunnerData.h"

#include "vt/cancellation.h"
#include "vt/task.h"

#include <memory>
#include <optional>
#include <string>

namespace Vantrel::Chat::Application {

struct RunnerProbeAnswer {
    bool Answered = false;
    vt::ReadOnlyList<std::string> ReachableRoots = vt::ReadOnlyList<std::string>::Empty();
};

class IRunnerProbe {
public:
    static constexpr std::string_view FullName = "Vantrel.Chat.Application.IRunnerProbe";
    virtual ~IRunnerProbe() = default;
    virtual vt::Task<RunnerProbeAnswer> ProbeAsync(Vantrel::Chat::Storage::RunnerData runner,
                                                   vt::CancellationToken cancellation = {}) = 0;
};

class IRunLauncher {
public:
    static constexpr std::string_view FullName = "Vantrel.Chat.Application.IRunLauncher";
    virtual ~IRunLauncher() = default;
    // Nothing when the run started, else the sentence that says why not.
    virtual vt::Task<std::optional<std::string>> StartAsync(Vantrel::Chat::Storage::ChatScheduleData schedule,
                                                            vt::CancellationToken cancellation = {}) = 0;
};

class NoRunnerProbe final : public IRunnerProbe {
public:
    static std::shared_ptr<NoRunnerProbe> Shared();
    vt::Task<RunnerProbeAnswer> ProbeAsync(Vantrel::Chat::Storage::RunnerData runner,
                                           vt::CancellationToken cancellation = {}) override;
};

class NoRunLauncher final : public IRunLauncher {
public:
    static constexpr std::string_view Refusal =
        "This build has no runner configured, so nothing can start it.";
    static std::shared_ptr<NoRunLauncher> Shared();
    vt::Task<std::optional<std::string>> StartAsync(Vantrel::Chat::Storage::ChatScheduleData schedule,
                                                    vt::CancellationToken cancellation = {}) override;
};

} // namespace Vantrel::Chat::Application
