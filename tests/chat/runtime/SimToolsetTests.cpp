// The visual test harness's tools. The run store is an in-memory one of the tests' own; the harness and
// the test runner are played by a `dotnet` stand-in put first on PATH (a shell script that logs its
// arguments, records a run where the harness would, runs slowly, floods its streams or fails), or,
// for the wording of the answers, by a spawn function that stands in for the child process.

#include "Chat/Runtime/Agents/AgentToolAssembly.h"
#include "Chat/Runtime/Agents/BuiltInToolsets.h"
#include "Chat/Runtime/Agents/SimToolset.h"

#include "TempDirectory.h"

#include "vt/exception.h"
#include "vt/io.h"
#include "vt/text.h"

#include <gtest/gtest.h>

#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <thread>

namespace Vantrel::Chat {
namespace {

namespace fs = std::filesystem;
using vt::json::Value;

// Runs newest first. Each line that the harness stand-in appends to its records file ("<id>|<passed>")
// becomes a new run, stamped when the store first sees it.
class FakeSimRuns : public ISimRuns {
public:
    // Read on each Available() call, so a test can make the store unreachable after the toolset
    // was offered it.
    bool available = true;
    std::string recordsFile;
    // One (limit, failingOnly) pair for each RecentAsync call, in call order. Tests read it to see
    // which defaults a tool filled in. LatestAsync leaves no trace here.
    std::vector<std::pair<int32_t, bool>> asked;

    // Inserting at the front is what makes the store newest first; RecordedUtc plays no part in
    // the order. Adding an id a second time keeps both runs, and LatestAsync then finds the later
    // one. It takes the mutex itself, so a caller must not hold it.
    void Add(SimRun run) {
        std::lock_guard lock(m_mutex);
        m_runs.insert(m_runs.begin(), std::move(run));
    }

    bool Available() const override { return available; }

    vt::Task<std::optional<SimRun>> LatestAsync(std::string stateId, vt::CancellationToken) override {
        // Absorb has to come before the lock: it calls Add, which locks the same non-recursive
        // mutex.
        Absorb();
        std::lock_guard lock(m_mutex);
        for (const auto& run : m_runs)
            if (run.StateId == stateId) co_return run;
        co_return std::nullopt;
    }

    vt::Task<std::vector<SimRun>> RecentAsync(int32_t limit, bool failingOnly,
                                              vt::CancellationToken) override {
        Absorb();
        std::lock_guard lock(m_mutex);
        asked.emplace_back(limit, failingOnly);
        std::vector<SimRun> runs;
        // The limit counts runs that got through the filter, not runs looked at. With a passed run
        // in front of a failed one, limit 1 and failingOnly still return the failed one.
        for (const auto& run : m_runs)
            if ((!failingOnly || !run.Passed) && static_cast<int32_t>(runs.size()) < limit)
                runs.push_back(run);
        co_return runs;
    }

private:
    // Rereads the whole records file and turns just the lines past m_seen into runs. After two
    // lines were taken in, a third one is handled with i = 2. A file that does not exist yet
    // yields no lines, so nothing changes.
    void Absorb() {
        if (recordsFile.empty()) return;
        std::ifstream in(recordsFile);
        std::vector<std::string> lines;
        for (std::string line; std::getline(in, line);)
            lines.push_back(line);
        for (size_t i = m_seen; i < lines.size(); ++i) {
            // "grid empty|0" gives the id "grid empty" and a failed run, since any second field
            // other than "1" counts as not passed. A line without a second field makes at(1) throw
            // instead of recording a half-filled run.
            auto parts = vt::text::Split(lines[i], '|');
            SimRun run{.StateId = parts[0], .Summary = parts[0] + " recorded", .Passed = parts.at(1) == "1"};
            // Taken while absorbing, hence after the child wrote its line and after the call that
            // started the child. That lets the run count as new for that call.
            run.RecordedUtc = vt::DateTime::UtcNow();
            run.Commit = "abc123";
            Add(std::move(run));
        }
        // The larger value is kept so that a missing or shortened file cannot move the mark back
        // and replay lines already turned into runs.
        m_seen = std::max(m_seen, lines.size());
    }

    std::mutex m_mutex;
    std::vector<SimRun> m_runs;
    size_t m_seen = 0;
};

// A run with fixed values, so whole answers can be compared as text: 1.23456 is printed as 1.235%
// and the time as 2026-03-04 05:06, without its seconds. The matrix test also relies on this date
// lying before the moment it runs.
SimRun Recorded(std::string id, bool passed = false) {
    SimRun run;
    run.StateId = id;
    run.Summary = id + (passed ? " passed" : " FAILED");
    run.Passed = passed;
    run.ChangedPercent = 1.23456;
    run.RecordedUtc = vt::DateTime(2026, 3, 4, 5, 6, 7, vt::DateTimeKind::Utc);
    run.Commit = "c0ffee";
    return run;
}

std::vector<uint8_t> Bytes(std::string_view text) {
    return {text.begin(), text.end()};
}

// An answer with an image comes as parts with the text first, one without as a plain JSON string.
// This reads the text of either form; a first part that has no text gives an empty string.
std::string TextOf(const ToolOutput& output) {
    if (output.Parts && !output.Parts->empty()) return output.Parts->front().Text.value_or("");
    return output.Json.GetString();
}

// The arguments are logged one per line before anything else happens, so they can be read even
// while a slow run is still going. For the harness, shift drops the program path; "run --only
// slow" then has $1 = run and $3 = slow and takes the run:slow arm. The named states must stand
// before run:*, which would match them too. A command with no third argument matches with nothing
// after the colon, as design-audit does.
const char* const StandIn = R"sh(#!/bin/sh
# Plays the harness (first argument ends in vantrelsim.dll) and the test runner ("test").
root=$(pwd)
for a in "$@"; do printf '%s\n' "$a"; done > "$root/args.txt"
if [ "$1" = "test" ]; then
  cat "$root/test-output.txt"
  exit "$(cat "$root/test-exit" 2>/dev/null || echo 0)"
fi
shift
case "$1:$3" in
  run:slow)
    sleep 300 &
    echo $! > "$root/grandchild.pid"
    sleep 300 ;;
  run:flood)
    head -c 1000000 /dev/zero | tr '\0' 'e' >&2
    head -c 1000000 /dev/zero | tr '\0' 'o'
    echo "$3|1" >> "$root/records.txt" ;;
  run:*)
    echo "rendering $3"
    echo "one warning" >&2
    echo "$3|0" >> "$root/records.txt" ;;
  design-audit:*)
    echo "2 designs unmapped"; exit 3 ;;
esac
)sh";

// Gives each test its own repository tree, run store and PATH. Tests that build a SimToolset
// directly start the shell script as a real child process; those that use Scripted() start no
// process and choose the exit code and output through answer.
class SimToolsetTest : public ::testing::Test {
protected:
    vt::testing::TempDirectory temp;
    // Read while the fixture is constructed, so before SetUp changes PATH. An unset PATH becomes
    // an empty string, because a std::string must not be built from a null pointer.
    std::string oldPath = std::getenv("PATH") ? std::getenv("PATH") : "";
    // Shared with the toolsets, so runs that a test adds later are seen by a toolset that already
    // exists.
    std::shared_ptr<FakeSimRuns> runs = std::make_shared<FakeSimRuns>();
    std::string root;
    std::string program;
    // What the stand-in spawn function was asked to run, and what it answers.
    std::vector<std::vector<std::string>> spawned;
    SimProcessResult answer{0, ""};

    void SetUp() override {
        fs::path bin = temp.Path() / "bin";
        fs::create_directories(bin);
        // The stream is a temporary and closes at the end of this statement. That matters because
        // Linux refuses to execute a file that is still open for writing.
        std::ofstream(bin / "dotnet") << StandIn;
        // A newly written file has no execute bit, and without one the script could not be started
        // as dotnet.
        fs::permissions(bin / "dotnet", fs::perms::owner_all);
        ::setenv("PATH", (bin.string() + ":" + oldPath).c_str(), 1);
        // One level below the temporary folder, so that a test can also start a search from above
        // the repository and find nothing.
        root = (temp.Path() / "repo").string();
        fs::path release = fs::path(root) / "designer/tools/VantrelSim/bin/Release/net10.0";
        fs::create_directories(release);
        program = (release / "vantrelsim.dll").string();
        std::ofstream(program) << "harness";
        runs->recordsFile = root + "/records.txt";
    }
    void TearDown() override { ::setenv("PATH", oldPath.c_str(), 1); }

    // Joins the logged arguments with '|', which shows where one argument ends: an id with a space
    // stays in one piece, as in "--only|grid empty". The script overwrites the log on each start,
    // so this is the latest call.
    std::string Args() const {
        std::ifstream in(root + "/args.txt");
        std::string all, line;
        while (std::getline(in, line))
            all += (all.empty() ? "" : "|") + line;
        return all;
    }

    // A toolset whose child processes are the stand-in spawn function.
    std::shared_ptr<SimToolset> Scripted() {
        auto sim = std::make_shared<SimToolset>(program, root, runs);
        // Captures the fixture, not a copy of answer, so a test can assign a new answer between
        // calls on the same toolset. The argument list recorded here begins with the program path
        // for harness commands and with "test" for the test runner.
        sim->SetSpawnDotnet([this](std::vector<std::string> arguments, vt::CancellationToken) {
            spawned.push_back(arguments);
            return vt::Task<SimProcessResult>::FromResult(answer);
        });
        return sim;
    }

    // Goes through the tool's function and its JSON arguments, as opposed to the C++ method, so
    // argument names and default values are covered as well. An unknown tool name marks the test
    // as failed and returns an empty string, and the test carries on.
    std::string Call(SimToolset& sim, std::string_view name, Value arguments = Value::Object()) {
        for (const auto& tool : sim.Tools())
            if (tool.Name == name) return TextOf(tool.Function->InvokeAsync(arguments, {}).GetResult());
        ADD_FAILURE() << "no tool " << name;
        return {};
    }
};

// Assembles the tools for an agent that has both document and solution tools, and checks order,
// approval questions and risks. The first two come from the document toolset, the other ten from
// this one.
TEST_F(SimToolsetTest, AnAgentWithSolutionToolsIsOfferedTheTenToolsLastWithTheirQuestionsAndRisks) {
    vt::ServiceCollection services;
    services.AddSingleton<ISimRuns>(runs);
    auto provider = services.BuildServiceProvider();
    // Found from a folder below the repository, as the program's own folder is.
    fs::create_directories(fs::path(root) / "build/app");
    BuiltInToolsets builtIn;
    builtIn.Sim = SimToolset::FromServices(*provider, root + "/build/app");
    ASSERT_TRUE(builtIn.Sim);
    builtIn.Documents =
        std::make_shared<DocumentToolset>(std::vector<ProjectDocument>{{"a.txt", Bytes("a")}});
    AgentToolAssembly assembly({});
    Storage::ChatAgentData agent;
    agent.SolutionTools = true;
    agent.FolderTools = true;
    auto tools = assembly.Assemble(&agent, {}, builtIn.For(&agent));

    struct Expected {
        std::string name;
        std::optional<std::string> question;
    };
    // A tool without a question runs without asking. The loop below ties the risk to it: a
    // question goes with "rw", no question with "read-only".
    const std::vector<Expected> expected = {
        {"list_documents", std::nullopt},
        {"read_document", std::nullopt},
        {"list_sim_runs", std::nullopt},
        {"read_sim_run", std::nullopt},
        {"read_sim_review", std::nullopt},
        {"run_sim_state", "Run the visual test harness — allow run_sim_state?"},
        {"judge_sim_render", std::nullopt},
        {"record_sim_finding", "Record a review verdict on a test state — allow record_sim_finding?"},
        {"check_design_coverage", std::nullopt},
        {"run_matrix", "Run the library matrix (renders many states) — allow run_matrix?"},
        {"run_design_review",
         "Run a gemma4 design review (records first-pass verdicts) — allow run_design_review?"},
        {"run_dotnet_tests", "Build and run a test suite — allow run_dotnet_tests?"},
    };
    // Must stop the test on a mismatch, because the loop indexes expected with positions taken
    // from tools.
    ASSERT_EQ(tools.size(), expected.size());
    for (size_t i = 0; i < tools.size(); ++i) {
        SCOPED_TRACE(expected[i].name);
        EXPECT_EQ(tools[i].Name, expected[i].name);
        EXPECT_EQ(tools[i].ApprovalQuestion, expected[i].question);
        EXPECT_EQ(tools[i].Risk, expected[i].question ? "rw" : "read-only");
        EXPECT_FALSE(tools[i].Description.empty());
    }

    agent.SolutionTools = false;
    // Of the twelve tools the two document tools stay, since FolderTools is still set.
    EXPECT_EQ(assembly.Assemble(&agent, {}, builtIn.For(&agent)).size(), 2u);
}

// Each check takes away one condition at a time: the registered store, a harness at or above the
// start folder, the search distance, and a store that can be reached.
TEST_F(SimToolsetTest, TheToolsAreNotOfferedWithoutAHarnessOrAReachableRunStore) {
    vt::ServiceCollection none;
    // The harness is in place under root here, so the missing ISimRuns service is the reason for
    // the refusal.
    EXPECT_FALSE(SimToolset::FromServices(*none.BuildServiceProvider(), root));

    vt::ServiceCollection services;
    services.AddSingleton<ISimRuns>(runs);
    auto provider = services.BuildServiceProvider();
    EXPECT_FALSE(SimToolset::FromServices(*provider, temp.Path().string()))
        << "the harness is below, not above";
    // Eight folders at most: the base folder and seven ancestors.
    fs::path deep = fs::path(root) / "1/2/3/4/5/6/7";
    fs::create_directories(deep / "8");
    // Starting at folder 7, the search looks at 7, 6, 5, 4, 3, 2, 1 and then the root, which is
    // the eighth and last. Starting at 8, the root would be the ninth and is not reached.
    EXPECT_TRUE(SimToolset::FromServices(*provider, deep.string()));
    EXPECT_FALSE(SimToolset::FromServices(*provider, (deep / "8").string()));
    runs->available = false;
    EXPECT_FALSE(SimToolset::FromServices(*provider, root));

    EXPECT_FALSE(SimToolset::Available(std::string(" "), runs));
    // The Debug build is taken when there is no Release one.
    fs::remove_all(fs::path(root) / "designer/tools/VantrelSim/bin/Release");
    fs::path debug = fs::path(root) / "designer/tools/VantrelSim/bin/Debug/net10.0/vantrelsim.dll";
    fs::create_directories(debug.parent_path());
    std::ofstream(debug) << "harness";
    // FindSim looks at folders alone: it succeeds although the store is still marked unavailable.
    // The Root it reports is the folder that holds designer/, not the one the search began in.
    auto found = SimToolset::FindSim(root + "/1");
    ASSERT_TRUE(found);
    EXPECT_EQ(found->Program, debug.string());
    EXPECT_EQ(found->Root, root);
}

TEST_F(SimToolsetTest, ListingRunsAsksTheStoreAndSaysWhyThereIsNothing) {
    SimToolset sim(program, root, runs);
    // An empty store and an empty failing list get different sentences, because "nothing has run"
    // and "nothing fails" call for different next steps.
    EXPECT_EQ(Call(sim, "list_sim_runs"),
              "No runs recorded. The harness has not run, or $VANTRELSIM_MONGO is not set.");
    EXPECT_EQ(Call(sim, "list_sim_runs", Value::Object().Add("failingOnly", Value::Bool(true))),
              "No failing states in the recorded runs.");
    // Neither call passed a limit, so 25 is the tool's default.
    EXPECT_EQ(runs->asked, (std::vector<std::pair<int32_t, bool>>{{25, false}, {25, true}}));

    runs->Add(Recorded("button.hover", true));
    runs->Add(Recorded("grid.empty"));
    // Both runs carry the same RecordedUtc, so the order in the answer is the store's own: the one
    // added last comes first.
    EXPECT_EQ(Call(sim, "list_sim_runs", Value::Object().Add("limit", Value::Number(5))),
              "2 run(s), newest first:\r\n  grid.empty FAILED\r\n  button.hover passed\r\n");
    // A toolset built without any store answers as it does for an empty one.
    EXPECT_EQ(SimToolset(program, root).ListRunsAsync(false, 25).GetResult(),
              "No runs recorded. The harness has not run, or $VANTRELSIM_MONGO is not set.");
}

// Three outcomes, three texts: a passed run shows no pixel figure, a new one says it has no
// baseline, and a failed one with a baseline gives the changed share and how to go on.
TEST_F(SimToolsetTest, ARunIsDescribedByWhatItsOutcomeCalledFor) {
    // ChangedPercent is set on this run too, yet the text leaves it out because the run passed.
    SimRun passed = Recorded("a", true);
    passed.Description = "the hover state";
    passed.Design = "button.png";
    EXPECT_EQ(SimToolset::Describe(passed),
              "a passed\r\n  what it covers: the hover state\r\n  design: button.png\r\n"
              "  recorded 2026-03-04 05:06 at c0ffee.\r\n");
    SimRun fresh = Recorded("b");
    // New takes precedence over the pixel figure: without a baseline the 1.235% would compare
    // against nothing.
    fresh.New = true;
    fresh.Design = "grid.png";
    fresh.DesignVerdict = "matches";
    EXPECT_EQ(SimToolset::Describe(fresh), "b FAILED\r\n  design: grid.png — matches\r\n"
                                           "  no baseline yet, so there is nothing to compare against.\r\n"
                                           "  recorded 2026-03-04 05:06 at c0ffee.\r\n");
    SimRun moved = Recorded("c");
    moved.SizeChanged = true;
    EXPECT_EQ(SimToolset::Describe(moved),
              "c FAILED\r\n  1.235% of pixels changed, and the image size changed — read "
              "the review thread before judging whether that is drift or a fix.\r\n"
              "  recorded 2026-03-04 05:06 at c0ffee.\r\n");
}

TEST_F(SimToolsetTest, ReadingARunShowsTheDiffImageBeforeTheRender) {
    SimToolset sim(program, root, runs);
    SimRun both = Recorded("both");
    both.Render = Bytes("render");
    both.Diff = Bytes("diff");
    SimRun renderOnly = Recorded("render");
    renderOnly.Render = Bytes("render");
    runs->Add(both);
    runs->Add(renderOnly);
    // Neither a render nor a diff, so there is no image to attach.
    runs->Add(Recorded("bare"));

    auto output = sim.ReadRunAsync("both").GetResult();
    ASSERT_TRUE(output.Parts);
    // One text part and one image, although the run holds two images: the diff is chosen, and the
    // render serves only when there is no diff, as the "render" run shows.
    ASSERT_EQ(output.Parts->size(), 2u);
    EXPECT_EQ(output.Parts->at(0).Text, SimToolset::Describe(both));
    EXPECT_EQ(output.Parts->at(1).Data, Bytes("diff"));
    EXPECT_EQ(output.Parts->at(1).MediaType, "image/png");
    EXPECT_EQ(sim.ReadRunAsync("render").GetResult().Parts->at(1).Data, Bytes("render"));
    auto bare = sim.ReadRunAsync("bare").GetResult();
    // Without an image the answer falls back to a plain JSON string with the same description.
    EXPECT_FALSE(bare.Parts);
    EXPECT_EQ(bare.Json.GetString(), SimToolset::Describe(Recorded("bare")));
    EXPECT_EQ(Call(sim, "read_sim_run", Value::Object().Add("testId", Value::String("gone"))),
              "No recorded run for 'gone'. Check the id, or run it first with run_sim_state.");
}

TEST_F(SimToolsetTest, AReviewThreadIsReadOldestFirstWithWhoSaidWhat) {
    SimToolset sim(program, root, runs);
    SimRun quiet = Recorded("quiet");
    // A design verdict can exist without a thread, and the answer must not hide it behind "no
    // review thread yet".
    quiet.DesignVerdict = "differs";
    runs->Add(quiet);
    runs->Add(Recorded("silent"));
    SimRun judged = Recorded("judged");
    // The entries are stored oldest first and come out in that order. The second one has no tier
    // and no question, so its heading ends after the verdict and its "asked:" line is left out.
    judged.Review = {{vt::DateTime(2026, 1, 2, 3, 4, 0, vt::DateTimeKind::Utc), "gemma4", "differs",
                      "first-pass", "Does the header match?", "The header is taller."},
                     {vt::DateTime(2026, 1, 3, 10, 0, 0, vt::DateTimeKind::Utc), "ana", "matches",
                      std::nullopt, std::nullopt, "Checked by eye."}};
    judged.LastReviewTier = "person";
    runs->Add(judged);

    EXPECT_EQ(sim.ReadReviewAsync("quiet").GetResult(),
              "quiet has no review thread yet, but carries a design verdict: differs.");
    EXPECT_EQ(sim.ReadReviewAsync("silent").GetResult(), "silent has no review thread yet.");
    EXPECT_EQ(sim.ReadReviewAsync("nope").GetResult(), "No recorded run for 'nope'.");
    EXPECT_EQ(sim.ReadReviewAsync("judged").GetResult(),
              "judged — review thread, oldest first:\r\n"
              "  [2026-01-02 03:04] gemma4 · differs · first-pass\r\n"
              "      asked: Does the header match?\r\n"
              "      The header is taller.\r\n"
              "  [2026-01-03 10:00] ana · matches\r\n"
              "      Checked by eye.\r\n"
              "  last reviewed at the person tier.\r\n");
}

// Input is checked before anything is spawned; after that, the harness's exit code and its wording
// together decide what the agent is told.
TEST_F(SimToolsetTest, AFindingIsRecordedAsTheChatAgentAndNeverOverAnotherVerdict) {
    auto sim = Scripted();
    EXPECT_EQ(sim->RecordFindingAsync("s", "maybe", "looked").GetResult(),
              "verdict must be 'matches' or 'differs'.");
    EXPECT_EQ(sim->RecordFindingAsync("s", "matches", "   ").GetResult(),
              "A verdict without a note is not reviewable — say what you actually checked.");
    EXPECT_TRUE(spawned.empty()) << "a refused verdict runs nothing";

    struct Case {
        SimProcessResult harness;
        std::string expected;
    };
    // Exit code 0 is not enough to claim success: the third case exits with 0 but says "not
    // saved". The second is recognised by its wording about overwriting. Any other failure, like
    // the last, quotes the output cut to 300 characters, so 400 x's become 300 and an ellipsis.
    const std::vector<Case> cases = {
        {{0, "saved"}, "Recorded: s design differs (as chat-agent) — the border is gone"},
        {{1, "Verdict NOT saved; this does NOT OVERWRITE ana's verdict"},
         "Not recorded: s already carries a verdict from someone else, and an agent verdict does not replace "
         "one. "
         "Read the thread with read_sim_review."},
        {{0, "not saved: no run at HEAD"},
         "Not recorded: there is no run for s at the current commit. Run it first with run_sim_state."},
        {{2, std::string(400, 'x')},
         "The harness refused the verdict (exit 2): " + std::string(300, 'x') + "…"},
    };
    for (const auto& c : cases) {
        answer = c.harness;
        // " Differs " is accepted: the verdict is trimmed and put in lower case, and the argument
        // list below shows the harness receiving "differs".
        EXPECT_EQ(sim->RecordFindingAsync("s", " Differs ", "the border is gone").GetResult(), c.expected);
    }
    EXPECT_EQ(spawned.back(), (std::vector<std::string>{program, "design", "--only", "s", "differs",
                                                        "the border is gone", "--by", "chat-agent"}));
}

// The report is built from the runs in the store that date from after the matrix started. The
// harness's own output is quoted only when there are none.
TEST_F(SimToolsetTest, AMatrixReportsOnlyWhatReachedTheStore) {
    auto sim = Scripted();
    EXPECT_EQ(sim->RunMatrixAsync("widgets", "").GetResult(),
              "scope must be one of: controls, components, animations, all.");
    EXPECT_TRUE(spawned.empty());

    runs->Add(Recorded("older")); // recorded before the matrix started: not this matrix's
    answer = {0, "all green"};
    // The scope is trimmed and put in lower case before it is checked. An empty filter adds no
    // --only argument, as the next check shows.
    EXPECT_EQ(sim->RunMatrixAsync(" Controls", "").GetResult(),
              "The matrix recorded NOTHING for scope 'controls' (exit 0). Output: all green");
    EXPECT_EQ(spawned.back(), (std::vector<std::string>{program, "matrix", "controls"}));
    // With a filter in play the answer names it, because a misspelt control name matches nothing
    // and the harness still exits with 0.
    EXPECT_EQ(
        sim->RunMatrixAsync("all", "Buton").GetResult(),
        "The matrix recorded NOTHING for scope 'all' with only='Buton' — a filter matching nothing prints "
        "green, so check the control name (exit 0). Output: all green");
    EXPECT_EQ(spawned.back(), (std::vector<std::string>{program, "matrix", "all", "--only", "Buton"}));

    // Replaces the spawn function so that runs appear in the store while the call is under way, as
    // a real matrix would make them. Calls through it are not added to spawned.
    sim->SetSpawnDotnet([this](std::vector<std::string>, vt::CancellationToken) {
        auto now = vt::DateTime::UtcNow();
        for (int i = 0; i < 23; ++i) {
            SimRun run = Recorded("f" + std::to_string(i));
            // Overrides the fixed date from Recorded, which lies before the start and would leave
            // the run out of the report.
            run.RecordedUtc = now;
            runs->Add(run);
        }
        SimRun fresh = Recorded("fresh");
        fresh.New = true;
        SimRun skipped = Recorded("skipped");
        skipped.Skipped = true;
        SimRun passed = Recorded("passed", true);
        // These three bring the total to 23 + 3 = 26. The new and the skipped run also have Passed
        // == false, but are not counted as failing, so that number stays at 23.
        for (auto* run : {&fresh, &skipped, &passed}) {
            run->RecordedUtc = now;
            runs->Add(*run);
        }
        return vt::Task<SimProcessResult>::FromResult(SimProcessResult{1, ""});
    });
    std::string report = sim->RunMatrixAsync("components", "").GetResult();
    std::string listed;
    // Twenty failures at most are named, newest first: f22 down to f3. The remaining f2, f1 and f0
    // become "3 more".
    for (int i = 22; i >= 3; --i)
        listed += "\n  f" + std::to_string(i) + " FAILED";
    EXPECT_EQ(report,
              "26 state(s) recorded · 23 failing · 1 new (no baseline).\nFailing:" + listed +
                  "\n  … and 3 more\nFailing is a WORKLIST — pinning is a review act and is not available "
                  "here.");
    // The matrix asks for up to 200 runs, passed ones included, because it needs them for the
    // total.
    EXPECT_EQ(runs->asked.back(), (std::pair<int32_t, bool>{200, false}));
}

TEST_F(SimToolsetTest, ADesignReviewNeedsAFilterAndIsReportedAsAWorklist) {
    auto sim = Scripted();
    // A blank filter is refused before anything starts, so a review cannot run over every state by
    // accident.
    EXPECT_TRUE(Call(*sim, "run_design_review", Value::Object().Add("only", Value::String(" ")))
                    .starts_with("Say which states to review (only=<id or substring>)"));
    EXPECT_TRUE(spawned.empty());
    // A nonzero exit does not turn the review into an error: the code is shown in the first line
    // and the output follows as usual.
    answer = {4, "3 flags"};
    std::string text = Call(*sim, "run_design_review", Value::Object().Add("only", Value::String("grid")));
    EXPECT_TRUE(
        text.starts_with("gemma4 design review finished (exit 4).\n3 flags\n\nThese flags are a WORKLIST"));
    // The limit of 5 is the default, since the call gave none.
    EXPECT_EQ(spawned.back(),
              (std::vector<std::string>{program, "design-review", "--only", "grid", "--limit", "5"}));
}

// Walks through the refusals first, each of which must come before the judge is asked, and then
// through the judge's answers and its failure.
TEST_F(SimToolsetTest, JudgingARenderRefusesWhatCannotBeComparedAndNeverGivesAVerdict) {
    auto sim = Scripted();
    // No run "x" exists, yet the answer is about the judge: that is checked before the run is
    // looked up.
    EXPECT_EQ(sim->JudgeRenderAsync("x").GetResult(),
              "No multimodal judge is wired, so nothing can be looked at. "
              "read_sim_run still gives you the numbers.");
    std::vector<std::vector<uint8_t>> shown;
    std::string answerText = "  regression\nThe header text overlaps the toolbar.  ";
    bool judgeFails = false;
    // The captures are references, so changing answerText or judgeFails further down alters what
    // the same judge does on the next call. Both runs that reach it carry a diff, which is why the
    // prompt has to mention a third image.
    sim->SetJudge([&](std::vector<std::vector<uint8_t>> images, std::string prompt,
                      vt::CancellationToken) -> vt::Task<std::string> {
        shown = images;
        EXPECT_NE(prompt.find("Image 3 highlights WHERE they differ."), std::string::npos);
        if (judgeFails) throw vt::IOException("model offline");
        co_return answerText;
    });

    SimRun both = Recorded("both");
    // Skipped wins over New and over the missing render when a run is more than one of them.
    both.Skipped = both.New = true;
    runs->Add(both);
    EXPECT_EQ(sim->JudgeRenderAsync("both").GetResult(), "both was skipped — there is nothing to look at.");
    SimRun blank = Recorded("blank");
    runs->Add(blank);
    EXPECT_EQ(sim->JudgeRenderAsync("blank").GetResult(), "blank recorded no render — nothing to look at.");

    // The baseline on disk was re-pinned after the run: it is not what the render was compared with.
    fs::path baselines = fs::path(root) / "designer/tools/VantrelSim/baselines";
    fs::create_directories(baselines);
    std::ofstream(baselines / "disk.png") << "new pin";
    SimRun disk = Recorded("disk");
    disk.Render = Bytes("render");
    disk.Diff = Bytes("diff");
    // The run remembers the hash of the baseline it was compared with. The file on disk now has
    // other bytes, so its hash differs and showing it would mislead the judge.
    disk.BaselineHash = SimToolset::Sha(Bytes("old pin"));
    runs->Add(disk);
    EXPECT_EQ(
        sim->JudgeRenderAsync("disk").GetResult(),
        "disk's pinned baseline has changed since this run was recorded, so the image on disk is not what it "
        "was compared against. Re-run it with run_sim_state, then judge.");
    EXPECT_TRUE(shown.empty()) << "the judge is not asked";

    disk.BaselineHash = SimToolset::Sha(Bytes("new pin"));
    // Added again under the same id. The store returns the newest, now with a hash that fits the
    // file on disk.
    runs->Add(disk);
    std::string regression = sim->JudgeRenderAsync("disk").GetResult();
    // The judge's answer is trimmed, its first word selects the heading, and the full text follows
    // below it.
    EXPECT_TRUE(
        regression.starts_with("disk: possible REGRESSION (1.235% of pixels changed)\nregression\nThe header "
                               "text overlaps the toolbar.\n\nThis is a "
                               "worklist entry, not a verdict."))
        << regression;
    // The order is baseline, render, diff; the prompt refers to the images by number, so it must
    // not change.
    EXPECT_EQ(shown, (std::vector<std::vector<uint8_t>>{Bytes("new pin"), Bytes("render"), Bytes("diff")}));

    // The run's own baseline is what it was compared with: no hash is checked.
    SimRun own = disk;
    own.StateId = "own";
    own.Baseline = Bytes("carried");
    // Fits neither image on purpose: a baseline carried by the run is used as it is, and no
    // own.png exists on disk to fall back on.
    own.BaselineHash = "0000000000000000";
    own.SizeChanged = true;
    runs->Add(own);
    answerText = "Legit. Scrollbar moved.";
    std::string legit = sim->JudgeRenderAsync("own").GetResult();
    EXPECT_TRUE(
        legit.starts_with("own: LEGIT re-pin, in the judge's reading (1.235% of pixels changed, size "
                          "changed)\nLegit. Scrollbar moved.\n\nThis is a worklist entry, not a verdict."));
    EXPECT_EQ(shown.front(), Bytes("carried"));

    judgeFails = true;
    // An exception from the judge becomes an answer that says UNJUDGED, so a failed call cannot be
    // taken for a good or bad reading.
    EXPECT_EQ(sim->JudgeRenderAsync("own").GetResult(),
              "The judge could not be reached, so own is UNJUDGED: model offline");
    EXPECT_EQ(sim->JudgeRenderAsync("nothing").GetResult(),
              "No recorded run for 'nothing'. Run it first with run_sim_state.");
}

TEST(SimToolsetRules, AnAnswerIsClassifiedByItsFirstWordOnly) {
    const std::vector<std::pair<std::optional<std::string>, SimJudgement>> cases = {
        {"   Regression: the label is clipped", SimJudgement::Regression},
        {"REGRESSION", SimJudgement::Regression},
        {"Legit. Only the thumb moved.", SimJudgement::Legit},
        {"I think this is LEGIT", SimJudgement::Unsure},
        {"UNSURE", SimJudgement::Unsure},
        {std::nullopt, SimJudgement::Unsure},
    };
    for (const auto& [answer, expected] : cases)
        EXPECT_EQ(SimToolset::Classify(answer), expected) << answer.value_or("(none)");
}

TEST(SimToolsetRules, HashesTrimsAndTheDotnetProgram) {
    // The first 16 hexadecimal digits of the SHA-256 of the bytes.
    EXPECT_EQ(SimToolset::Sha(Bytes("abc")), "ba7816bf8f01cfea");
    EXPECT_EQ(SimToolset::Trim("short", 5), "short");
    // The limit applies to the text that is kept; the ellipsis comes on top of it. Text exactly as
    // long as the limit, like "short" with 5, stays unchanged.
    EXPECT_EQ(SimToolset::Trim("longer", 4), "long…");
    // The path of the running program is reused if its file name is dotnet, with any letter case
    // and with or without .exe. For another program, or none, the plain name is returned and left
    // to the PATH lookup.
    EXPECT_EQ(SimToolset::DotnetPath(std::string("/usr/share/dotnet/dotnet")), "/usr/share/dotnet/dotnet");
    EXPECT_EQ(SimToolset::DotnetPath(std::string("/opt/DotNet.exe")), "/opt/DotNet.exe");
    EXPECT_EQ(SimToolset::DotnetPath(std::string("/usr/bin/carrowen")), "dotnet");
    EXPECT_EQ(SimToolset::DotnetPath(), "dotnet");
}

TEST_F(SimToolsetTest, ABaselineIsReadOnlyFromTheBaselinesFolder) {
    SimToolset sim(program, root, runs);
    fs::path harness = fs::path(root) / "designer/tools/VantrelSim";
    fs::create_directories(harness / "baselines/grid");
    std::ofstream(harness / "baselines/grid/empty.png") << "pin";
    // Really exists, so the first three ids below are refused for where they lead and not because
    // the file is absent.
    std::ofstream(harness / "secret.png") << "outside";
    EXPECT_EQ(sim.LoadBaseline("grid/empty"), Bytes("pin"));
    // One id climbs out directly, one through an existing subfolder, and one is absolute;
    // appending an absolute path to a std::filesystem::path replaces the folder in front of it.
    for (const std::string& id :
         std::vector<std::string>{"../secret", "grid/../../secret", (harness / "secret").string(), "missing"})
        EXPECT_FALSE(sim.LoadBaseline(id)) << id;
}

// An exit code of 0 proves little here: a build without tests and an empty suite exit with 0 as
// well. The answer therefore rests on the totals in the summary line.
TEST_F(SimToolsetTest, ATestRunCountsOnlyWhenTheRunnersSummaryShowsTestsRan) {
    auto sim = Scripted();
    const std::string refusal =
        "Name one test project (a path ending in .csproj) — whole-solution runs are the "
        "orchestrator's job, one bounded suite at a time.";
    for (std::string project : {"", "a.sln", "x.cspr", "   "})
        EXPECT_EQ(sim->RunDotnetTestsAsync(project).GetResult(), refusal) << project;
    // Ends in .csproj and would pass the first check, but its leading dash would make the command
    // line treat it as an option.
    EXPECT_EQ(sim->RunDotnetTestsAsync("-p:Out=/tmp/x.csproj").GetResult(),
              "'-p:Out=/tmp/x.csproj' is not a project path: it would be read as an option of dotnet test.");
    EXPECT_TRUE(spawned.empty());

    struct Case {
        std::string project;
        SimProcessResult runner;
        std::string expected;
    };
    // 500 + 16 = 516 characters, so the tail of 400 in the last case starts at position 116: 384
    // b's and then the final sentence.
    const std::string build = std::string(500, 'b') + "Build succeeded.";
    // The ending is compared without regard to case, and ".csproj" alone will do. When tests
    // failed, the failure lines are quoted after the totals, without the "boom" line. A total of 0
    // is reported as a problem despite the exit code.
    const std::vector<Case> cases = {
        {"T.CSPROJ",
         {0, "Passed!  - Failed:     0, Passed:    12, Skipped:     1, Total:    13"},
         "T.CSPROJ: 12/13 passed."},
        {".csproj",
         {1, "  Failed A.B [1 ms]\n  Error Message:\n   boom\nFailed!  - Failed: 2, Passed: 10, Skipped: 0, "
             "Total: 12"},
         ".csproj: 2 FAILED, 10 passed of 12.\n  Failed A.B [1 ms]\n  Error Message:"},
        {"t/T.csproj",
         {0, "Passed! - Failed: 0, Passed: 0, Skipped: 0, Total: 0"},
         "ZERO tests ran in t/T.csproj (exit 0) — an empty suite reporting success is the matched-nothing "
         "trap. Check "
         "the project and any filter."},
        {"t/T.csproj",
         {0, build},
         "NO TEST SUMMARY in the output (exit 0) — a build alone is not a test run, and tests may be "
         "silently gone. "
         "Output tail: " +
             build.substr(build.size() - 400)},
    };
    for (const auto& c : cases) {
        answer = c.runner;
        EXPECT_EQ(sim->RunDotnetTestsAsync(c.project).GetResult(), c.expected);
        EXPECT_EQ(spawned.back(), (std::vector<std::string>{"test", c.project, "--nologo", "-v", "q"}));
    }
}

TEST_F(SimToolsetTest, RunningAStateReportsTheNewRecordOrSaysThatNoneWasMade) {
    // Through the stand-in: the harness is given its arguments one by one, runs in the root folder and
    // records the run in the store.
    SimToolset sim(program, root, runs);
    std::string text = Call(sim, "run_sim_state", Value::Object().Add("testId", Value::String("grid empty")));
    // The figure is 0.000% because a run made from the records file sets no ChangedPercent.
    EXPECT_TRUE(text.starts_with("grid empty recorded\r\n  0.000% of pixels changed")) << text;
    // The space in the id does not split it into two arguments.
    EXPECT_EQ(Args(), program + "|run|--only|grid empty");

    // Uses the same store, which by now holds "grid empty". That is a different id from "grid", so
    // no new record is found, and the output is cut from 450 to 400 characters.
    auto scripted = Scripted();
    answer = {7, std::string(450, 'z')};
    EXPECT_EQ(scripted->RunStateAsync("grid").GetResult(),
              "The harness produced no new record for 'grid' (exit 7). Output: " + std::string(400, 'z') +
                  "…");
}

TEST_F(SimToolsetTest, AChildsExitCodeAndBothStreamsComeBackTrimmed) {
    SimToolset sim(program, root, runs);
    // The program path is not in this list, yet the script shifts one argument away, so SpawnAsync
    // has to put the path in front itself.
    auto ran = sim.SpawnAsync({"design-audit"}).GetResult();
    EXPECT_EQ(ran.ExitCode, 3);
    EXPECT_EQ(ran.Output, "2 designs unmapped");
    EXPECT_TRUE(sim.CheckDesignCoverageAsync().GetResult().starts_with(
        "DESIGN COVERAGE FAILED (exit 3) — designs exist that no state maps and no waiver names:\n2 designs "
        "unmapped"));
    ran = sim.SpawnAsync({"run", "--only", "one"}).GetResult();
    EXPECT_EQ(ran.ExitCode, 0);
    // Standard output comes first, then a newline, then standard error, and the whole is trimmed
    // at the end. The blank line is the output's own final newline followed by the joining one.
    EXPECT_EQ(ran.Output, "rendering one\n\none warning");
    // A child that fills both pipes is read on both at once and does not stall.
    ran = sim.SpawnAsync({"run", "--only", "flood"}).GetResult();
    // 1,000,000 bytes from each stream and one newline between them. The script writes standard
    // error first, so a parent that read standard output to its end before the other would block
    // along with the child. The front and back characters show that output still precedes errors.
    EXPECT_EQ(ran.Output.size(), 2000001u);
    EXPECT_EQ(ran.Output.front(), 'o');
    EXPECT_EQ(ran.Output.back(), 'e');
}

TEST_F(SimToolsetTest, AChildThatCannotStartFailsTheTool) {
    ::setenv("PATH", (temp.Path() / "nowhere").c_str(), 1);
    SimToolset sim(program, root, runs);
    // The fourth tool in the order the toolset lists them; the check of its name keeps a
    // reordering from testing another tool.
    const auto& tool = sim.Tools()[3];
    ASSERT_EQ(tool.Name, "run_sim_state");
    try {
        (void)tool.Function->InvokeAsync(Value::Object().Add("testId", Value::String("a")), {}).GetResult();
        FAIL() << "no failure";
    } catch (const vt::InvalidOperationException& error) {
        // A missing dotnet is thrown as an exception and not returned as text, unlike a harness
        // that starts and then fails.
        EXPECT_STREQ(error.what(), "could not start dotnet");
    }
}

// Tells whether the process named in the file still runs, by reading its state from /proc. A
// missing or empty file leaves pid at 0 and counts as not alive.
bool Alive(const std::string& pidFile) {
    std::ifstream in(pidFile);
    int pid = 0;
    in >> pid;
    if (pid <= 0) return false;
    // A killed child whose parent went first may linger as a zombie until it is reaped: that is dead.
    std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
    std::string line;
    // No stat entry means the process has ended and was reaped.
    if (!std::getline(stat, line)) return false;
    // The program name stands in parentheses and may itself contain spaces or parentheses, so the
    // last one is searched for. The state letter comes two characters later: in "123 (sleep) S 1"
    // the parenthesis is at 10 and the S at 12.
    auto close = line.rfind(')');
    return close != std::string::npos && close + 2 < line.size() && line[close + 2] != 'Z';
}

// SIGKILL takes effect at once, but a loaded machine may take a moment to show it.
bool Gone(const std::string& pidFile) {
    // Waits up to 200 times 25 ms, about five seconds, and then checks once more, so a process
    // that lives on yields false.
    for (int i = 0; i < 200 && Alive(pidFile); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(25));
    return !Alive(pidFile);
}

void AwaitFile(const std::string& path) {
    // Gives up silently after about five seconds; the caller has to check for itself that the file
    // appeared.
    for (int i = 0; i < 200 && !fs::exists(path); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(25));
}

TEST_F(SimToolsetTest, AChildPastTheTimeOutIsKilledWithEverythingItStarted) {
    SimToolset sim(program, root, runs);
    // Long enough for a loaded machine to start the child and its own child before the time-out.
    sim.SetTimeout(vt::TimeSpan::FromSeconds(3));
    // A time-out comes back as an ordinary answer with exit code -1. The limit is printed in whole
    // minutes, so three seconds read as 0.
    std::string text = sim.RunStateAsync("slow").GetResult();
    EXPECT_EQ(text,
              "The harness produced no new record for 'slow' (exit -1). Output: timed out after 0 minutes");
    ASSERT_TRUE(fs::exists(root + "/grandchild.pid")) << "the child started one of its own";
    // The pid belongs to the background sleep, not to the shell that was spawned. Killing the
    // shell alone would leave it running for up to 300 seconds. Gone is also true without a pid
    // file, hence the check just above.
    EXPECT_TRUE(Gone(root + "/grandchild.pid"));
}

TEST_F(SimToolsetTest, ARunningChildHoldsNoThreadAndACancelledCallEndsIt) {
    SimToolset sim(program, root, runs);
    vt::CancellationTokenSource stop;
    const auto& tool = sim.Tools()[3];
    auto call =
        tool.Function->InvokeAsync(Value::Object().Add("testId", Value::String("slow")), stop.Token());
    // The call came back while the child runs: nothing waits on this thread.
    AwaitFile(root + "/grandchild.pid");
    // Has to hold before the cancellation; otherwise the final check would also pass for a process
    // that never ran.
    EXPECT_TRUE(Alive(root + "/grandchild.pid"));
    EXPECT_FALSE(call.IsCompleted());
    stop.Cancel();
    // Cancelling surfaces as an exception, in contrast to the time-out, which is reported as text.
    EXPECT_THROW((void)call.GetResult(), vt::OperationCanceledException);
    EXPECT_TRUE(Gone(root + "/grandchild.pid"));
}

} // namespace
} // namespace Vantrel::Chat
