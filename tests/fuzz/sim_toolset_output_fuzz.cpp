// Reads what the visual test harness and the test runner print, as the sim toolset's agent tools do:
// a state run, a matrix run, a design review, the design coverage and one test project's run. Whatever
// a child prints and whatever it exits with, each tool answers with text for the agent (or fails with
// a sentence); nothing crashes, and a test run counts only when the runner's summary says tests ran.
//
// Input: byte 0 is the child's exit code, byte 1 picks the tool, the rest is what the child printed.

#include "FuzzSupport.h"

#include "Chat/Runtime/Agents/SimToolset.h"

#include "vt/exception.h"

#include <cstdint>
#include <string>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using Vantrel::Chat::SimProcessResult;
    static fuzz::Folder folder;
    if (size < 2) return 0;
    static Vantrel::Chat::SimToolset sim((folder.Path() / "VantrelSim.dll").string(), folder.Path().string());
    const SimProcessResult printed{.ExitCode = static_cast<int8_t>(data[0]),
                                   .Output = std::string(reinterpret_cast<const char*>(data) + 2, size - 2)};
    sim.SetSpawnDotnet([printed](std::vector<std::string>, vt::CancellationToken) {
        return vt::Task<SimProcessResult>::FromResult(printed);
    });
    std::string answer;
    try {
        switch (data[1] % 5) {
        case 0:
            answer = sim.RunDotnetTestsAsync("Tests/Tests.csproj").GetResult();
            // A counted run names the project and its figures; any other answer says why it is not one.
            if (answer.starts_with("Tests/Tests.csproj: "))
                fuzz::Check(printed.Output.find("Total:") != std::string::npos, "a run counted without a summary");
            break;
        case 1:
            answer = sim.RunStateAsync("controls/button/default").GetResult();
            break;
        case 2:
            answer = sim.RunMatrixAsync("all", "").GetResult();
            break;
        case 3:
            answer = sim.RunDesignReviewAsync("", 5).GetResult();
            break;
        default:
            answer = sim.CheckDesignCoverageAsync().GetResult();
            break;
        }
    } catch (const vt::Exception& failure) {
        fuzz::Check(*failure.what() != '\0', "a failure without a sentence");
        return 0;
    }
    fuzz::Check(!answer.empty(), "a tool that answered nothing");
    return 0;
}
