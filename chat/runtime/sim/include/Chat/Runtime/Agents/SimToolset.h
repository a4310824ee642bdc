#pragma once

// The visual test harness as agent tools: read recorded runs and review threads, run one state or a
// matrix of states, triage a moved render with a multimodal judge, record a first-pass design verdict,
// check design coverage, run a design review, and run one test project. The harness (vantrelsim.dll)
// and the test runner are separate programs started through `dotnet`; a child process never holds the
// calling thread: its output is read and its exit awaited asynchronously, it is killed with its whole
// process tree at the time-out, and a cancelled call ends it too.
//
// Whatever a model says comes back as a worklist entry, never as a verdict: the agent can fail states
// and record findings as "chat-agent", but it cannot pin a baseline or replace someone else's verdict,
// and a test run counts only when the test runner's own summary shows tests ran.

#include "Chat/Runtime/Agents/AgentTool.h"
#include "Chat/Runtime/Agents/ISimRuns.h"
#include "Chat/Runtime/Agents/ToolBuildSearch.h"

#include "vt/cancellation.h"
#include "vt/services.h"
#include "vt/task.h"
#include "vt/timespan.h"

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace Vantrel::Chat {

struct SimProcessResult {
    int32_t ExitCode = 0;
    std::string Output;
};

// Where the harness was found: its program file and the folder above it that holds designer/.
using SimHarness = ToolBuild;

enum class SimJudgement { Legit, Regression, Unsure };

class SimToolset {
public:
    using SpawnFunction =
        std::function<vt::Task<SimProcessResult>(std::vector<std::string> arguments, vt::CancellationToken)>;
    using JudgeFunction = std::function<vt::Task<std::string>(std::vector<std::vector<uint8_t>> images,
                                                              std::string prompt, vt::CancellationToken)>;

    static constexpr std::array<std::string_view, 4> Scopes = {"controls", "components", "animations", "all"};

    SimToolset(std::string harnessProgram, std::string root, std::shared_ptr<ISimRuns> runs = nullptr);

    // The store is present and reachable, and a file exists at the (non-blank) program path.
    static bool Available(const std::optional<std::string>& harnessProgram,
                          const std::shared_ptr<ISimRuns>& runs);
    // From the base folder upward, at most eight folders: the first that holds the Release build of the
    // harness, else the Debug one.
    static std::optional<SimHarness> FindSim(const std::string& baseFolder);
    // The toolset over the harness found from the base folder and the container's run store; none when
    // either is missing or the store is unreachable.
    static std::shared_ptr<SimToolset> FromServices(vt::ServiceProvider& services,
                                                    const std::string& baseFolder);

    // The ten tools, built on the first read and kept.
    const std::vector<AgentTool>& Tools() const;

    JudgeFunction Judge() const;
    void SetJudge(JudgeFunction judge);
    // Runs `dotnet` in the root folder; replaceable so that callers can stand in for the child process.
    SpawnFunction SpawnDotnet() const;
    void SetSpawnDotnet(SpawnFunction spawn);
    // Ten minutes unless set.
    vt::TimeSpan Timeout() const;
    void SetTimeout(vt::TimeSpan timeout);

    // `dotnet <harness> <arguments>`.
    vt::Task<SimProcessResult> SpawnAsync(std::vector<std::string> arguments,
                                          vt::CancellationToken cancellation = {});

    vt::Task<std::string> ListRunsAsync(bool failingOnly, int32_t limit,
                                        vt::CancellationToken cancellation = {});
    vt::Task<ToolOutput> ReadRunAsync(std::string testId, vt::CancellationToken cancellation = {});
    vt::Task<std::string> ReadReviewAsync(std::string testId, vt::CancellationToken cancellation = {});
    vt::Task<std::string> RunStateAsync(std::string testId, vt::CancellationToken cancellation = {});
    vt::Task<std::string> JudgeRenderAsync(std::string testId, vt::CancellationToken cancellation = {});
    vt::Task<std::string> RecordFindingAsync(std::string testId, std::string verdict, std::string note,
                                             vt::CancellationToken cancellation = {});
    vt::Task<std::string> CheckDesignCoverageAsync(vt::CancellationToken cancellation = {});
    vt::Task<std::string> RunMatrixAsync(std::string scope, std::string only,
                                         vt::CancellationToken cancellation = {});
    vt::Task<std::string> RunDesignReviewAsync(std::string only, int32_t limit,
                                               vt::CancellationToken cancellation = {});
    vt::Task<std::string> RunDotnetTestsAsync(std::string project, vt::CancellationToken cancellation = {});

    // The baseline file root/designer/tools/VantrelSim/baselines/<state>.png; none when it does not
    // exist or the state id leads outside that folder.
    std::optional<std::vector<uint8_t>> LoadBaseline(const std::string& stateId) const;

    static std::string Describe(const SimRun& run);
    static std::string Rubric(const SimRun& run, size_t imageCount);
    static std::string Sha(std::span<const uint8_t> bytes);
    // The running program when it is dotnet itself, otherwise "dotnet" looked up on PATH.
    static std::string DotnetPath(const std::optional<std::string>& programPath = std::nullopt);
    // The first n characters followed by "…" when the text is longer.
    static std::string Trim(std::string_view text, int32_t limit);
    static SimJudgement Classify(const std::optional<std::string>& answer);

    struct State;

private:
    std::shared_ptr<State> m_state;
    mutable std::once_flag m_built;
    mutable std::vector<AgentTool> m_tools;
};

} // namespace Vantrel::Chat
