/*
 * Lets an agent drive a visual test harness and read back what it recorded. The tools turn JSON
 * arguments into coroutine calls that read the run store, start dotnet through a replaceable spawn
 * function or show images to a judge function, and they answer in text written for a model. Where
 * a command can do nothing and still exit well, the answer goes by the store or the output instead
 * of the exit code alone. Coroutines and tool closures share ownership of one state object, so a
 * call under way does not depend on the toolset staying alive.
 */
#include "Chat/Runtime/Agents/SimToolset.h"

#include "Chat/Runtime/Agents/McpClient.h"
#include "Chat/Runtime/Agents/ToolArguments.h"
#include "Chat/Runtime/Agents/ToolBuildSearch.h"

#include "vt/crypto.h"
#include "vt/culture.h"
#include "vt/encoding.h"
#include "vt/environment.h"
#include "vt/exception.h"
#include "vt/format.h"
#include "vt/io.h"
#include "vt/number_parse.h"
#include "vt/process.h"
#include "vt/regex.h"
#include "vt/text.h"

#include <algorithm>
#include <filesystem>

namespace Vantrel::Chat {

namespace fs = std::filesystem;

// Shared by the toolset, its tools and running calls. The mutex guards the judge, the spawn
// function and the time-out, which setters may change at any moment; the program, root and store
// are written only in the constructor and are read without the lock.
struct SimToolset::State {
    // The harness build, passed to dotnet as its first argument rather than started itself.
    std::string program;
    // The working directory of the child processes and the base of the baseline folder.
    std::string root;
    // May be null: the read helpers then answer as if nothing had been recorded.
    std::shared_ptr<ISimRuns> runs;
    std::mutex mutex;
    JudgeFunction judge;
    SpawnFunction spawnDotnet;
    vt::TimeSpan timeout = vt::TimeSpan::FromMinutes(10);

    // Hands out a copy, so the judge runs with the lock released and a later SetJudge does not
    // disturb a call already under way.
    JudgeFunction Judge() {
        std::lock_guard lock(mutex);
        return judge;
    }
    // Copied under the lock for the same reason: a child may run for minutes, and setters must not
    // wait for it.
    SpawnFunction Spawner() {
        std::lock_guard lock(mutex);
        return spawnDotnet;
    }
};

namespace {

using StatePtr = std::shared_ptr<SimToolset::State>;

constexpr char Line[] = "\r\n";
// Relative to the root; both the search for the harness build and the baseline lookup start from
// it.
constexpr std::string_view HarnessFolder = "designer/tools/VantrelSim";
// How many recent runs a matrix call reads back before it drops those older than its own start.
constexpr int32_t MatrixReadBack = 200;
// How many failing states a matrix answer names; the rest are only counted.
constexpr size_t MatrixListed = 20;

// The value is already a percentage and is not scaled here; callers add the sign. The invariant
// culture keeps the number's form the same on every machine.
std::string Percent(double value) {
    return vt::ToString(value, "F3", vt::CultureInfo::InvariantCulture());
}

std::string Minute(const vt::DateTime& at) {
    return vt::ToString(at, "yyyy-MM-dd HH:mm", vt::CultureInfo::InvariantCulture());
}

// Absent and empty count alike as not filled; text made only of spaces does count as filled.
bool Filled(const std::optional<std::string>& text) {
    return text && !text->empty();
}

// The last n characters, or all of the text when it is shorter.
std::string Tail(const std::string& text, int32_t n) {
    // Lengths are in UTF-16 units, not bytes: a text of 600 units with n = 400 is cut from unit
    // 200 on.
    int32_t length = vt::text::Utf16Length(text);
    return length <= n ? text : vt::text::Utf16Substring(text, length - n);
}

// Takes its arguments by value, like the coroutines below: the frame then owns them, where a
// reference could dangle once the caller's expression has ended.
vt::Task<std::optional<SimRun>> LatestAsync(StatePtr state, std::string stateId,
                                            vt::CancellationToken cancellation) {
    // Without a store the answer is the same as for a state that never ran, so callers handle one
    // case only.
    if (!state->runs) co_return std::nullopt;
    co_return co_await state->runs->LatestAsync(std::move(stateId), cancellation);
}

vt::Task<std::vector<SimRun>> RecentAsync(StatePtr state, int32_t limit, bool failingOnly,
                                          vt::CancellationToken cancellation) {
    if (!state->runs) co_return std::vector<SimRun>{};
    co_return co_await state->runs->RecentAsync(limit, failingOnly, cancellation);
}

// Runs one child to its end without holding the calling thread: both streams are read at once, so a
// child that fills one cannot stall; past the time-out the child and everything it started are
// killed, and a cancelled call kills them as well before it ends.
vt::Task<SimProcessResult> RunChildAsync(std::string root, vt::TimeSpan timeout,
                                         std::vector<std::string> arguments,
                                         vt::CancellationToken cancellation) {
    // A call that is already cancelled ends here, before any child exists that would have to be
    // killed.
    cancellation.ThrowIfCancellationRequested();
    vt::ProcessStartInfo start{.FileName = SimToolset::DotnetPath(),
                               .ArgumentList = std::move(arguments),
                               .WorkingDirectory = root,
                               .RedirectStandardOutput = true,
                               .RedirectStandardError = true};
    // A test suite or the harness has no business with the program's keys and tokens: it gets what the
    // dotnet tools read to run (their own DOTNET_/NUGET_/MSBUILD settings, a temporary folder) and no
    // more, whatever the other variables are called.
    start.Inherits = McpClient::InheritedVariables({"TMPDIR", "TERM"}, {"DOTNET_", "NUGET_", "MSBUILD"});
    std::shared_ptr<vt::Process> process;
    // Only a failed start is translated into this message; other exceptions pass through
    // unchanged.
    try {
        process = vt::Process::Start(start);
    } catch (const vt::Win32Exception&) {
        throw vt::InvalidOperationException("could not start dotnet");
    }
    vt::Using released(process);
    // One token stands for both the caller's cancellation and the time-out, so the wait and the
    // two reads end on whichever comes first. Which of them it was is sorted out after the
    // clean-up.
    auto limit = vt::CancellationTokenSource::CreateLinkedTokenSource({cancellation});
    limit.CancelAfter(timeout);
    auto token = limit.Token();
    auto output = process->StandardOutput().ReadToEndAsync(token);
    auto errors = process->StandardError().ReadToEndAsync(token);
    std::string out;
    std::string err;
    // C++ allows no co_await inside a catch block, so the handler below stays empty and this flag
    // moves the clean-up, which has to await the readers, behind it.
    bool finished = false;
    try {
        co_await process->WaitForExitAsync(token);
        out = co_await output;
        err = co_await errors;
        finished = true;
    } catch (const vt::OperationCanceledException&) {
    }
    if (!finished) {
        // Has to come before the cancellation check further down, which may throw: in the other
        // order a cancelled call would leave its child running.
        process->Kill(true);
        // The readers end with the cancelled token; they are awaited so that nothing outlives the call.
        try {
            (void)co_await output;
        } catch (const vt::Exception&) {
        }
        // Awaited in a try block of its own, so a failure of the first reader does not skip the
        // second.
        try {
            (void)co_await errors;
        } catch (const vt::Exception&) {
        }
        // Tells the two causes apart: the caller's cancellation goes on as an exception, while a
        // time-out is returned as an ordinary result that the tools can report.
        cancellation.ThrowIfCancellationRequested();
        // The exit code -1 stands for a child that never finished by itself. The cast drops
        // fractions, so a time-out of 90 seconds reads as 1 minute.
        co_return SimProcessResult{-1, "timed out after " +
                                           std::to_string(static_cast<int64_t>(timeout.TotalMinutes())) +
                                           " minutes"};
    }
    // Standard output comes first and the error stream after it, in one text, so callers search a
    // single string for the harness's messages.
    co_return SimProcessResult{process->ExitCode(), vt::text::Trim(out + "\n" + err)};
}

// Puts the harness program in front, since dotnet expects it before the harness's own arguments:
// {"design-audit"} becomes {program, "design-audit"}. The spawn function is fetched per call, so a
// replacement takes effect from the next one.
vt::Task<SimProcessResult> SpawnHarnessAsync(StatePtr state, std::vector<std::string> arguments,
                                             vt::CancellationToken cancellation) {
    arguments.insert(arguments.begin(), state->program);
    co_return co_await state->Spawner()(std::move(arguments), cancellation);
}

vt::Task<std::string> ListRunsAsync(StatePtr state, bool failingOnly, int32_t limit,
                                    vt::CancellationToken cancellation) {
    auto runs = co_await RecentAsync(state, limit, failingOnly, cancellation);
    // An empty list is answered in words, and the wording depends on the filter: no failing state
    // is good news, while no run at all points to the set-up.
    if (runs.empty())
        co_return failingOnly ? "No failing states in the recorded runs."
                              : "No runs recorded. The harness has not run, or $VANTRELSIM_MONGO is not set.";
    std::string text = std::to_string(runs.size()) + " run(s), newest first:" + Line;
    for (const auto& run : runs)
        text += "  " + run.Summary + Line;
    co_return text;
}

// Gives the description of the latest run and, when the run has one, a picture beside it.
vt::Task<ToolOutput> ReadRunAsync(StatePtr state, std::string testId, vt::CancellationToken cancellation) {
    auto run = co_await LatestAsync(state, testId, cancellation);
    if (!run)
        co_return ToolOutput::FromText("No recorded run for '" + testId +
                                       "'. Check the id, or run it first with run_sim_state.");
    std::string text = SimToolset::Describe(*run);
    // The diff wins over the plain render. Both operands are members of the same type, so this
    // binds to the run's own optional and copies no image; the run has to stay alive until the
    // bytes are handed over below.
    const auto& image = run->Diff ? run->Diff : run->Render;
    if (!image) co_return ToolOutput::FromText(std::move(text));
    co_return ToolOutput::FromParts({{.Text = std::move(text)}, {.Data = *image, .MediaType = "image/png"}});
}

vt::Task<std::string> ReadReviewAsync(StatePtr state, std::string testId,
                                      vt::CancellationToken cancellation) {
    auto run = co_await LatestAsync(state, testId, cancellation);
    if (!run) co_return "No recorded run for '" + testId + "'.";
    // A state can carry a design verdict without any thread, so the verdict is still reported here
    // instead of being lost behind "no review".
    if (run->Review.empty())
        co_return testId + " has no review thread yet" +
            (Filled(run->DesignVerdict) ? ", but carries a design verdict: " + *run->DesignVerdict + "."
                                        : ".");
    // Nothing is sorted here: the heading holds only as long as the store delivers the notes
    // oldest first.
    std::string text = testId + " — review thread, oldest first:" + Line;
    for (const auto& note : run->Review) {
        // A note takes a heading line with time, author and verdict, then the question if one was
        // asked, then its text, indented deeper than the heading.
        text += "  [" + Minute(note.At) + "] " + note.Who + " · " + note.Verdict;
        if (note.Tier) text += " · " + *note.Tier;
        text += Line;
        if (Filled(note.Question)) text += "      asked: " + *note.Question + Line;
        text += "      " + note.Text + Line;
    }
    if (run->LastReviewTier) text += "  last reviewed at the " + *run->LastReviewTier + " tier." + Line;
    co_return text;
}

// Runs one state and proves the run by the store: the latest record is read before and after, and
// only a changed time stamp counts as a new result.
vt::Task<std::string> RunStateAsync(StatePtr state, std::string testId, vt::CancellationToken cancellation) {
    // Must be read before the harness starts, or there would be nothing to tell an old record from
    // a new one.
    auto before = co_await LatestAsync(state, testId, cancellation);
    std::vector<std::string> arguments{"run", "--only", testId};
    auto ran = co_await SpawnHarnessAsync(state, std::move(arguments), cancellation);
    auto after = co_await LatestAsync(state, testId, cancellation);
    // A first record counts as new. With an earlier record at 10:00, a later reading of 10:00
    // means nothing was stored, while 10:05 means this run was. The exit code is not consulted; it
    // only appears in the message below.
    if (after && (!before || before->RecordedUtc != after->RecordedUtc))
        co_return SimToolset::Describe(*after);
    co_return "The harness produced no new record for '" + testId + "' (exit " +
        std::to_string(ran.ExitCode) + "). Output: " + SimToolset::Trim(ran.Output, 400);
}

// Finds the pinned image of a state by its id, which comes from the model and is therefore
// confined to the baseline folder before the disk is touched.
std::optional<std::vector<uint8_t>> LoadBaselineFile(const std::string& root, const std::string& stateId) {
    // Normalising works on the text alone and resolves "..", so both paths can be compared piece
    // by piece.
    fs::path folder = (fs::path(root) / HarnessFolder / "baselines").lexically_normal();
    fs::path file = (folder / (stateId + ".png")).lexically_normal();
    // Compares whole path components, not characters. The id "grid/row" gives
    // baselines/grid/row.png and passes; "../baselines2/row" gives baselines2/row.png, which
    // differs at the last folder component and is refused, although its text begins like the
    // folder's.
    auto [end, rest] = std::mismatch(folder.begin(), folder.end(), file.begin(), file.end());
    // Only a file named below the folder: an absolute id or one that climbs out with ".." is nothing.
    if (fs::path(stateId).has_root_path() || end != folder.end() || rest == file.end()) return std::nullopt;
    // With the error code a failing file check reads as "no baseline" instead of throwing.
    std::error_code error;
    if (!fs::is_regular_file(file, error)) return std::nullopt;
    return vt::File::ReadAllBytes(file.string());
}

// Shows the baseline and the new render to the judge and reports its reading. The states that
// cannot be judged are answered first, each with its own reason, so the judge is called only with
// a complete pair of images. Nothing is recorded.
vt::Task<std::string> JudgeRenderAsync(StatePtr state, std::string testId,
                                       vt::CancellationToken cancellation) {
    // One copy serves the whole call, so the function checked here is the very one called below.
    auto judge = state->Judge();
    if (!judge)
        co_return "No multimodal judge is wired, so nothing can be looked at. read_sim_run still gives you "
                  "the "
                  "numbers.";
    auto run = co_await LatestAsync(state, testId, cancellation);
    if (!run) co_return "No recorded run for '" + testId + "'. Run it first with run_sim_state.";
    if (run->Skipped) co_return testId + " was skipped — there is nothing to look at.";
    if (run->New)
        co_return testId +
            " has no pinned baseline, so there is nothing to compare it against. A first render is "
            "for a person to approve, not for triage.";
    if (!run->Render) co_return testId + " recorded no render — nothing to look at.";
    // The image stored with the run is preferred, because it is what the render was compared with;
    // the file on disk is only a substitute.
    std::optional<std::vector<uint8_t>> baseline = run->Baseline;
    if (!baseline) {
        baseline = LoadBaselineFile(state->root, testId);
        if (!baseline)
            co_return testId + "'s run carries no baseline image and none is on disk, so there is nothing to "
                               "compare against.";
        // The file may have been re-pinned since the run: then it is not what the render was diffed with.
        if (Filled(run->BaselineHash) && *run->BaselineHash != SimToolset::Sha(*baseline))
            co_return testId +
                "'s pinned baseline has changed since this run was recorded, so the image on disk "
                "is not what it was compared against. Re-run it with run_sim_state, then judge.";
    }
    // The order is fixed by the rubric, which calls image 1 the baseline, image 2 the render and
    // image 3 the diff. The baseline is moved from here and must not be read afterwards.
    std::vector<std::vector<uint8_t>> images{std::move(*baseline), *run->Render};
    if (run->Diff) images.push_back(*run->Diff);
    // Built before the images are moved into the judge call, since their number decides whether
    // the prompt mentions a third image.
    std::string prompt = SimToolset::Rubric(*run, images.size());
    std::string answer;
    std::optional<std::string> failure;
    try {
        answer = co_await judge(std::move(images), std::move(prompt), cancellation);
    } catch (const vt::OperationCanceledException&) {
        // The caller's own cancellation has to go on as an exception. A cancellation that arose
        // inside the judge, such as a time-out of its own, becomes a failure text instead.
        if (cancellation.IsCancellationRequested()) throw;
        failure = "the request was cancelled";
    } catch (const std::exception& error) {
        failure = error.what();
    }
    // A failed call is UNJUDGED and is never classified, which keeps it apart from UNSURE, the
    // outcome of an answer that did arrive.
    if (failure)
        co_return "The judge could not be reached, so " + testId +
            " is UNJUDGED: " + SimToolset::Trim(*failure, 200);
    std::string reading;
    // Classify returns one of these three values, so the reading is filled on every path that gets
    // here.
    switch (SimToolset::Classify(answer)) {
    case SimJudgement::Legit:
        reading = ": LEGIT re-pin, in the judge's reading";
        break;
    case SimJudgement::Regression:
        reading = ": possible REGRESSION";
        break;
    case SimJudgement::Unsure:
        reading = ": UNSURE — escalate to a person";
        break;
    }
    // The judge's words follow in full, so the reader can weigh the classification against them;
    // only whitespace around them is cut.
    co_return testId + reading + " (" + Percent(run->ChangedPercent) + "% of pixels changed" +
        (run->SizeChanged ? ", size changed" : "") + ")\n" + vt::text::Trim(answer) +
        "\n\nThis is a worklist entry, not a verdict. Machine judgement of a render has been measured\n"
        "at roughly 3 real findings to 13 false, and the same state judged twice has flipped, so\n"
        "nothing here is settled until somebody opens it. Recording is a separate, approved call\n"
        "(record_sim_finding), and pinning a baseline is not available to you at all.";
}

// Passes a verdict to the harness, which does the recording, and turns its reply into an answer.
// Bad input is refused before any process starts.
vt::Task<std::string> RecordFindingAsync(StatePtr state, std::string testId, std::string verdict,
                                         std::string note, vt::CancellationToken cancellation) {
    // Case and surrounding spaces are forgiven: " Matches " is passed on as "matches".
    std::string v = vt::text::ToLowerInvariant(vt::text::Trim(verdict));
    if (v != "matches" && v != "differs") co_return "verdict must be 'matches' or 'differs'.";
    if (vt::text::IsNullOrWhiteSpace(note))
        co_return "A verdict without a note is not reviewable — say what you actually checked.";
    // The note is one list element, so spaces and quotes in it need no escaping. The author is
    // fixed here and cannot be chosen by the model.
    std::vector<std::string> arguments{"design", "--only", testId, v, note, "--by", "chat-agent"};
    auto ran = co_await SpawnHarnessAsync(state, std::move(arguments), cancellation);
    // The known refusals are looked for before the exit code, since each calls for a different
    // next step. The phrases must agree with the harness's own wording; a reworded message would
    // fall through to the exit code checks below.
    if (vt::text::ContainsIgnoreCase(ran.Output, "does not overwrite"))
        co_return "Not recorded: " + testId +
            " already carries a verdict from someone else, and an agent verdict does not replace one. Read "
            "the "
            "thread with read_sim_review.";
    if (vt::text::ContainsIgnoreCase(ran.Output, "NOT saved"))
        co_return "Not recorded: there is no run for " + testId +
            " at the current commit. Run it first with "
            "run_sim_state.";
    if (ran.ExitCode == 0) co_return "Recorded: " + testId + " design " + v + " (as chat-agent) — " + note;
    co_return "The harness refused the verdict (exit " + std::to_string(ran.ExitCode) +
        "): " + SimToolset::Trim(ran.Output, 300);
}

// Goes by the exit code alone: zero means clean. The start of the output, up to 900 units, is
// added in both cases.
vt::Task<std::string> CheckDesignCoverageAsync(StatePtr state, vt::CancellationToken cancellation) {
    std::vector<std::string> arguments{"design-audit"};
    auto ran = co_await SpawnHarnessAsync(state, std::move(arguments), cancellation);
    std::string excerpt = SimToolset::Trim(ran.Output, 900);
    if (ran.ExitCode == 0)
        co_return "Design coverage clean — every design is mapped or explicitly waived.\n" + excerpt;
    co_return "DESIGN COVERAGE FAILED (exit " + std::to_string(ran.ExitCode) +
        ") — designs exist that no state maps and no waiver names:\n" + excerpt;
}

vt::Task<std::string> RunMatrixAsync(StatePtr state, std::string scope, std::string only,
                                     vt::CancellationToken cancellation) {
    // The lower-case form is used from here on, for the check, the command and the messages, so
    // "All" works like "all".
    std::string s = vt::text::ToLowerInvariant(vt::text::Trim(scope));
    const auto& scopes = SimToolset::Scopes;
    // An unknown scope is refused before the harness starts, and the answer lists the valid ones
    // so that the model can correct itself.
    if (std::find(scopes.begin(), scopes.end(), s) == scopes.end())
        co_return "scope must be one of: " + vt::text::Join(", ", scopes) + ".";
    // Taken before the harness starts, so that it lies before every record this call can produce;
    // taken later, it would cut off the first ones.
    vt::DateTime started = vt::DateTime::UtcNow();
    std::vector<std::string> arguments{"matrix", s};
    // Without a filter the option is left out altogether, since an empty value after "--only"
    // would still be a filter argument.
    if (!only.empty()) {
        arguments.push_back("--only");
        arguments.push_back(only);
    }
    auto ran = co_await SpawnHarnessAsync(state, std::move(arguments), cancellation);
    std::vector<SimRun> recorded;
    // Only what reached the store counts: a harness that prints green but records nothing ran nothing.
    auto recent = co_await RecentAsync(state, MatrixReadBack, false, cancellation);
    // Keeps what was recorded at or after the start, including the very same instant. The runs are
    // moved out, so the list they came from must not be used again.
    for (auto& run : recent)
        if (run.RecordedUtc >= started) recorded.push_back(std::move(run));
    if (recorded.empty())
        co_return "The matrix recorded NOTHING for scope '" + s + "'" +
            (only.empty() ? ""
                          : " with only='" + only +
                                "' — a filter matching nothing prints green, so check the control name") +
            " (exit " + std::to_string(ran.ExitCode) + "). Output: " + SimToolset::Trim(ran.Output, 300);
    // These point into the list of recorded runs, which must neither grow nor be reordered from
    // here on.
    std::vector<const SimRun*> failing;
    size_t fresh = 0;
    for (const auto& run : recorded) {
        if (run.New) ++fresh;
        // A new state has no baseline to fail against and a skipped one was not compared, so
        // neither is failing. Of 10 runs with 2 new, 1 skipped and 3 that did not pass otherwise,
        // the answer says 10 recorded, 3 failing, 2 new; the skipped one shows only in the total.
        if (!run.Passed && !run.Skipped && !run.New) failing.push_back(&run);
    }
    std::string text = std::to_string(recorded.size()) + " state(s) recorded · " +
                       std::to_string(failing.size()) + " failing · " + std::to_string(fresh) +
                       " new (no baseline).";
    if (failing.empty()) co_return text;
    text += "\nFailing:\n";
    // The heading already ends its line, so the first entry brings only its indent and each later
    // one starts a line itself.
    for (size_t i = 0; i < failing.size() && i < MatrixListed; ++i)
        text += (i ? "\n  " : "  ") + failing[i]->Summary;
    // With 23 failing states, 20 are listed and this adds "… and 3 more".
    if (failing.size() > MatrixListed)
        text += "\n  … and " + std::to_string(failing.size() - MatrixListed) + " more";
    co_return text + "\nFailing is a WORKLIST — pinning is a review act and is not available here.";
}

// Starts the model review for the states that match a filter and returns the start of the
// harness's output. It does not read the store back, so the answer shows the exit code and leaves
// the judgement to the reader.
vt::Task<std::string> RunDesignReviewAsync(StatePtr state, std::string only, int32_t limit,
                                           vt::CancellationToken cancellation) {
    // A blank filter is refused rather than read as "everything".
    if (vt::text::IsNullOrWhiteSpace(only))
        co_return "Say which states to review (only=<id or substring>) — a whole-suite sweep is minutes of "
                  "model "
                  "time and a person should choose to spend it.";
    std::vector<std::string> arguments{"design-review", "--only", only, "--limit", std::to_string(limit)};
    auto ran = co_await SpawnHarnessAsync(state, std::move(arguments), cancellation);
    co_return "gemma4 design review finished (exit " + std::to_string(ran.ExitCode) + ").\n" +
        SimToolset::Trim(ran.Output, 900) +
        "\n\nThese flags are a WORKLIST, never a verdict: this model's visual judgement has been measured at "
        "roughly 3 real findings to 13 false, and the same state has flipped verdict between runs. Only a "
        "flag "
        "somebody OPENS counts — read the render before recording anything.";
}

// Runs one test project and believes only the counts in its summary line. A build without tests,
// an empty suite and a failing suite each get an answer of their own, so none of them can pass for
// success.
vt::Task<std::string> RunDotnetTestsAsync(StatePtr state, std::string project,
                                          vt::CancellationToken cancellation) {
    // The suffix ".csproj" is 7 characters long, so nothing shorter can be a project path.
    if (vt::text::IsNullOrWhiteSpace(project) || vt::text::Utf16Length(project) < 7 ||
        !vt::text::EndsWithIgnoreCase(project, ".csproj"))
        co_return "Name one test project (a path ending in .csproj) — whole-solution runs are the "
                  "orchestrator's "
                  "job, one bounded suite at a time.";
    // The project is one argument of `dotnet test`; one that starts with a dash would be read as an option
    // (a property, a logger, a diagnostics file) and change what the command does.
    if (project.starts_with("-"))
        co_return "'" + project + "' is not a project path: it would be read as an option of dotnet test.";
    std::vector<std::string> arguments{"test", project, "--nologo", "-v", "q"};
    // Calls the spawn function directly: this is a plain dotnet command, and the harness program
    // must not be put in front of it.
    auto ran = co_await state->Spawner()(std::move(arguments), cancellation);
    // Built once, on the first call. Group 2 is the failed count, 3 passed, 4 skipped and 5 the
    // total: "Passed! - Failed: 0, Passed: 12, Skipped: 1, Total: 13" gives 0, 12, 1 and 13.
    static const vt::Regex Summary(
        R"((Passed|Failed)!\s*-\s*Failed:\s*(\d+),\s*Passed:\s*(\d+),\s*Skipped:\s*(\d+),\s*Total:\s*(\d+))");
    auto match = Summary.Match(ran.Output);
    std::string exit = std::to_string(ran.ExitCode);
    // Shows the end of the output instead of its beginning, as the last lines tell best why a run
    // stopped short of its summary.
    if (!match.Success())
        co_return "NO TEST SUMMARY in the output (exit " + exit +
            ") — a build alone is not a test run, and tests may be silently gone. Output tail: " +
            Tail(ran.Output, 400);
    const auto& invariant = vt::CultureInfo::InvariantCulture();
    // The pattern lets only digits into these groups, so the parser never meets a sign or an empty
    // text.
    int32_t failed = vt::Int32::Parse(match.Groups()[2].Value(), invariant);
    int32_t passed = vt::Int32::Parse(match.Groups()[3].Value(), invariant);
    int32_t total = vt::Int32::Parse(match.Groups()[5].Value(), invariant);
    if (total == 0)
        co_return "ZERO tests ran in " + project + " (exit " + exit +
            ") — an empty suite reporting success is the matched-nothing trap. Check the project and any "
            "filter.";
    // Skipped tests stay in the total: 12 passed and 1 skipped of 13 reads "12/13 passed".
    if (failed == 0)
        co_return project + ": " + std::to_string(passed) + "/" + std::to_string(total) + " passed.";
    std::vector<std::string> telling;
    // The space after "Failed" matters: it picks the lines that name a failed test and passes over
    // a summary that starts with "Failed!", whose counts are already in the answer.
    for (auto& line : vt::text::Split(ran.Output, '\n'))
        if (line.find("Failed ") != std::string::npos || line.find("Error Message") != std::string::npos)
            telling.push_back(std::move(line));
    co_return project + ": " + std::to_string(failed) + " FAILED, " + std::to_string(passed) + " passed of " +
        std::to_string(total) + ".\n" + SimToolset::Trim(vt::text::Join("\n", telling), 600);
}

// One definition for the tools that work on a single state, so the model sees the same name and
// description in each.
ToolParameter TestId() {
    return {.Name = "testId", .Description = "the state id, as the harness records it"};
}

// Adapts a body that answers in plain text to the tool interface, which expects a ToolOutput.
// Tools that return pictures cannot use it and build their ToolFunction directly.
std::shared_ptr<ToolFunction>
Text(std::string name, std::string description, std::vector<ToolParameter> parameters,
     std::function<vt::Task<std::string>(const vt::json::Value&, vt::CancellationToken)> body) {
    return std::make_shared<ToolFunction>(
        std::move(name), std::move(description), std::move(parameters),
        [body = std::move(body)](const vt::json::Value& arguments,
                                 vt::CancellationToken token) -> vt::Task<ToolOutput> {
            // The inner coroutine captures nothing and gets the body, the arguments and the token
            // as parameters, which are copied into its frame. As a capturing coroutine it would
            // reach them through the closure, which may be gone when the coroutine resumes.
            return [](auto run, vt::json::Value given, vt::CancellationToken stop) -> vt::Task<ToolOutput> {
                co_return ToolOutput::FromText(co_await run(given, stop));
            }(body, arguments, token);
        });
}

// The question decides the risk label: a tool that asks first is "rw", one without a question is
// "read-only".
AgentTool Tool(std::shared_ptr<ToolFunction> function, std::optional<std::string> question = std::nullopt) {
    // Worked out first, because the next statement moves the question away.
    std::string risk = question ? "rw" : "read-only";
    AgentTool tool = AgentTool::FromFunction(std::move(function), std::move(question));
    tool.Risk = std::move(risk);
    return tool;
}

// Joins the action and the tool's name: "Build and run a test suite — allow run_dotnet_tests?".
std::string Ask(std::string_view what, std::string_view name) {
    return std::string(what) + " — allow " + std::string(name) + "?";
}

// Builds the tool list. Every handler copies the shared state pointer, so a tool that was handed
// out keeps working on the same state and sees a judge, spawn function or time-out set later.
std::vector<AgentTool> BuildTools(const StatePtr& state) {
    using ToolArguments::TextOrEmpty;
    std::vector<AgentTool> tools;
    tools.push_back(Tool(Text("list_sim_runs",
                              "Lists what the visual test harness last recorded: which states passed, failed "
                              "or are new, with their diff "
                              "percentages. Pass failingOnly=true for just the ones needing attention.",
                              {{.Name = "failingOnly",
                                .Type = "boolean",
                                .Description = "only the states needing attention",
                                .Required = false},
                               {.Name = "limit",
                                .Type = "integer",
                                .Description = "how many runs, 25 unless given",
                                .Required = false}},
                              [state](const vt::json::Value& arguments, vt::CancellationToken token) {
                                  // The defaults have to agree with the descriptions the model
                                  // reads above: 25 runs, and all states instead of the failing
                                  // ones.
                                  return ListRunsAsync(
                                      state, ToolArguments::Boolean(arguments, "failingOnly").value_or(false),
                                      ToolArguments::Integer(arguments, "limit").value_or(25), token);
                              })));
    // Built without the text wrapper, because its answer may hold an image part as well.
    tools.push_back(Tool(std::make_shared<ToolFunction>(
        "read_sim_run",
        "Reads one state's latest recorded run — pass/fail, diff percentage, which design it is mapped to, "
        "and the "
        "current verdict. Shows the diff image in the transcript.",
        std::vector<ToolParameter>{TestId()},
        [state](const vt::json::Value& arguments, vt::CancellationToken token) {
            return ReadRunAsync(state, TextOrEmpty(arguments, "testId"), token);
        })));
    tools.push_back(
        Tool(Text("read_sim_review",
                  "Reads a state's review thread: every verdict and note, who said it, and when. Use this "
                  "before recording "
                  "anything, so you can see whether a person has already judged it.",
                  {TestId()}, [state](const vt::json::Value& arguments, vt::CancellationToken token) {
                      return ReadReviewAsync(state, TextOrEmpty(arguments, "testId"), token);
                  })));
    tools.push_back(
        Tool(Text("run_sim_state",
                  "Runs ONE state through the visual harness and reports what was recorded. Renders the "
                  "screen offscreen and compares it to its pinned baseline.",
                  {TestId()},
                  [state](const vt::json::Value& arguments, vt::CancellationToken token) {
                      return RunStateAsync(state, TextOrEmpty(arguments, "testId"), token);
                  }),
             Ask("Run the visual test harness", "run_sim_state")));
    // Carries no approval question: it looks at a render and stores nothing. Recording is left to
    // the next tool, which does ask.
    tools.push_back(
        Tool(Text("judge_sim_render",
                  "LOOKS at a state whose render moved: compares the pinned baseline against the new render "
                  "and classifies the "
                  "change as a legitimate re-pin, a real regression, or unsure. Returns a worklist entry, "
                  "never a verdict — "
                  "recording one is a separate call.",
                  {TestId()}, [state](const vt::json::Value& arguments, vt::CancellationToken token) {
                      return JudgeRenderAsync(state, TextOrEmpty(arguments, "testId"), token);
                  })));
    tools.push_back(Tool(Text("record_sim_finding",
                              "Records what you found about a state against its design: verdict is 'matches' "
                              "or 'differs', with a "
                              "note saying what you actually checked. Recorded as the chat agent — it can "
                              "never replace a verdict "
                              "somebody else gave.",
                              {TestId(),
                               {.Name = "verdict", .Description = "'matches' or 'differs'"},
                               {.Name = "note", .Description = "what you actually checked"}},
                              [state](const vt::json::Value& arguments, vt::CancellationToken token) {
                                  return RecordFindingAsync(state, TextOrEmpty(arguments, "testId"),
                                                            TextOrEmpty(arguments, "verdict"),
                                                            TextOrEmpty(arguments, "note"), token);
                              }),
                         Ask("Record a review verdict on a test state", "record_sim_finding")));
    tools.push_back(
        Tool(Text("check_design_coverage",
                  "Checks that every design PNG is either mapped to a sim state or explicitly waived (the "
                  "design gate's step 1). Read-only: it never syncs or rewrites the manifest.",
                  {}, [state](const vt::json::Value&, vt::CancellationToken token) {
                      return CheckDesignCoverageAsync(state, token);
                  })));
    tools.push_back(Tool(
        Text("run_matrix",
             "Runs the library visual-regression matrix for a scope (controls, components, animations, or "
             "all), "
             "optionally filtered to one control with 'only'. Renders every state and diffs against pinned "
             "baselines. It can FAIL states; it can never pin them.",
             {{.Name = "scope", .Description = "controls, components, animations or all"},
              {.Name = "only", .Description = "one control's name", .Required = false}},
             [state](const vt::json::Value& arguments, vt::CancellationToken token) {
                 return RunMatrixAsync(state, TextOrEmpty(arguments, "scope"), TextOrEmpty(arguments, "only"),
                                       token);
             }),
        Ask("Run the library matrix (renders many states)", "run_matrix")));
    tools.push_back(Tool(
        Text("run_design_review",
             "Asks gemma4 to compare states' renders against their design PNGs (two-image review). Verdicts "
             "are "
             "recorded as gemma4's first pass. The output is a WORKLIST of places to look, never a verdict — "
             "this "
             "model's visual judgement has been measured wrong more often than right, so nothing it flags is "
             "settled "
             "until a person opens it.",
             {{.Name = "only", .Description = "a state id or a part of one"},
              {.Name = "limit",
               .Type = "integer",
               .Description = "how many states, 5 unless given",
               .Required = false}},
             [state](const vt::json::Value& arguments, vt::CancellationToken token) {
                 // The default of 5 is also promised in the parameter's description; the two have
                 // to change together.
                 return RunDesignReviewAsync(state, TextOrEmpty(arguments, "only"),
                                             ToolArguments::Integer(arguments, "limit").value_or(5), token);
             }),
        Ask("Run a gemma4 design review (records first-pass verdicts)", "run_design_review")));
    // Has to stay the last tool added, since the flag set after it reaches this entry through
    // tools.back().
    tools.push_back(Tool(Text("run_dotnet_tests",
                              "Builds and runs one test project's suite (a path like "
                              "tests/Chat/Vantrel.Chat.Tests/Vantrel.Chat.Tests."
                              "csproj) and reports the counts. 'Build succeeded' alone is never success — "
                              "tests must actually have "
                              "run.",
                              {{.Name = "project", .Description = "the test project's .csproj path"}},
                              [state](const vt::json::Value& arguments, vt::CancellationToken token) {
                                  return RunDotnetTestsAsync(state, TextOrEmpty(arguments, "project"), token);
                              }),
                         Ask("Build and run a test suite", "run_dotnet_tests")));
    // A build runs the project's own code, outside the harness.
    tools.back().Destructive = true;
    return tools;
}

} // namespace

SimToolset::SimToolset(std::string harnessProgram, std::string root, std::shared_ptr<ISimRuns> runs)
    : m_state(std::make_shared<State>()) {
    // No lock is needed yet, as nobody else can hold the new state.
    m_state->program = std::move(harnessProgram);
    m_state->root = std::move(root);
    m_state->runs = std::move(runs);
    // The state owns the spawn function, so a shared pointer captured in it would form a cycle and
    // the state would never be freed.
    std::weak_ptr<State> weak = m_state;
    m_state->spawnDotnet = [weak](std::vector<std::string> arguments, vt::CancellationToken cancellation) {
        auto state = weak.lock();
        // Reached when a copy of the function taken from SpawnDotnet() is called after the last
        // owner of the state has gone.
        if (!state) throw vt::ObjectDisposedException("SimToolset");
        vt::TimeSpan timeout;
        {
            // The block ends the lock before the child starts. The child works with this copy, so
            // a later SetTimeout changes only children started after it.
            std::lock_guard lock(state->mutex);
            timeout = state->timeout;
        }
        return RunChildAsync(state->root, timeout, std::move(arguments), cancellation);
    };
}

// Says whether the toolset can work at all: a store that reports itself available and a harness
// file that exists. The disk is asked last, after the null and blank cases are out of the way.
bool SimToolset::Available(const std::optional<std::string>& harnessProgram,
                           const std::shared_ptr<ISimRuns>& runs) {
    if (!runs || !runs->Available()) return false;
    if (!harnessProgram || vt::text::IsNullOrWhiteSpace(*harnessProgram)) return false;
    return vt::File::Exists(*harnessProgram);
}

std::optional<SimHarness> SimToolset::FindSim(const std::string& baseFolder) {
    return FindToolBuild(baseFolder, HarnessFolder, "vantrelsim.dll");
}

// Gives null when the store, the harness build or either one's readiness is missing, so the caller
// must check the result before using it.
std::shared_ptr<SimToolset> SimToolset::FromServices(vt::ServiceProvider& services,
                                                     const std::string& baseFolder) {
    auto runs = services.GetService<ISimRuns>();
    // Asked first, because without a store the search for a build would be wasted.
    if (!runs) return nullptr;
    auto harness = FindSim(baseFolder);
    if (!harness || !Available(harness->Program, runs)) return nullptr;
    return std::make_shared<SimToolset>(harness->Program, harness->Root, std::move(runs));
}

const std::vector<AgentTool>& SimToolset::Tools() const {
    // Built on first use, once even when several threads ask together. If building throws, the
    // next call tries again. The list is not changed afterwards, so the returned reference stays
    // good as long as the toolset lives.
    std::call_once(m_built, [this] { m_tools = BuildTools(m_state); });
    return m_tools;
}

SimToolset::JudgeFunction SimToolset::Judge() const {
    return m_state->Judge();
}

// An empty function is allowed and takes the judge away; judging then answers that none is wired.
void SimToolset::SetJudge(JudgeFunction judge) {
    std::lock_guard lock(m_state->mutex);
    m_state->judge = std::move(judge);
}

SimToolset::SpawnFunction SimToolset::SpawnDotnet() const {
    return m_state->Spawner();
}

void SimToolset::SetSpawnDotnet(SpawnFunction spawn) {
    // Unlike the judge, this may not be empty: the harness and test calls invoke it without
    // checking.
    if (!spawn) throw vt::ArgumentNullException("spawn");
    std::lock_guard lock(m_state->mutex);
    m_state->spawnDotnet = std::move(spawn);
}

vt::TimeSpan SimToolset::Timeout() const {
    std::lock_guard lock(m_state->mutex);
    return m_state->timeout;
}

// Read by the default spawn function at each start. A replacement set through SetSpawnDotnet is
// not given this value and has to limit its children itself.
void SimToolset::SetTimeout(vt::TimeSpan timeout) {
    std::lock_guard lock(m_state->mutex);
    m_state->timeout = timeout;
}

vt::Task<SimProcessResult> SimToolset::SpawnAsync(std::vector<std::string> arguments,
                                                  vt::CancellationToken cancellation) {
    return SpawnHarnessAsync(m_state, std::move(arguments), cancellation);
}

vt::Task<std::string> SimToolset::ListRunsAsync(bool failingOnly, int32_t limit,
                                                vt::CancellationToken cancellation) {
    // The qualifier is needed: inside the class the bare name would find this member instead of
    // the function at namespace level. The forwarding methods below do the same.
    return Chat::ListRunsAsync(m_state, failingOnly, limit, cancellation);
}

vt::Task<ToolOutput> SimToolset::ReadRunAsync(std::string testId, vt::CancellationToken cancellation) {
    return Chat::ReadRunAsync(m_state, std::move(testId), cancellation);
}

vt::Task<std::string> SimToolset::ReadReviewAsync(std::string testId, vt::CancellationToken cancellation) {
    return Chat::ReadReviewAsync(m_state, std::move(testId), cancellation);
}

vt::Task<std::string> SimToolset::RunStateAsync(std::string testId, vt::CancellationToken cancellation) {
    return Chat::RunStateAsync(m_state, std::move(testId), cancellation);
}

vt::Task<std::string> SimToolset::JudgeRenderAsync(std::string testId, vt::CancellationToken cancellation) {
    return Chat::JudgeRenderAsync(m_state, std::move(testId), cancellation);
}

vt::Task<std::string> SimToolset::RecordFindingAsync(std::string testId, std::string verdict,
                                                     std::string note, vt::CancellationToken cancellation) {
    return Chat::RecordFindingAsync(m_state, std::move(testId), std::move(verdict), std::move(note),
                                    cancellation);
}

vt::Task<std::string> SimToolset::CheckDesignCoverageAsync(vt::CancellationToken cancellation) {
    return Chat::CheckDesignCoverageAsync(m_state, cancellation);
}

vt::Task<std::string> SimToolset::RunMatrixAsync(std::string scope, std::string only,
                                                 vt::CancellationToken cancellation) {
    return Chat::RunMatrixAsync(m_state, std::move(scope), std::move(only), cancellation);
}

vt::Task<std::string> SimToolset::RunDesignReviewAsync(std::string only, int32_t limit,
                                                       vt::CancellationToken cancellation) {
    return Chat::RunDesignReviewAsync(m_state, std::move(only), limit, cancellation);
}

vt::Task<std::string> SimToolset::RunDotnetTestsAsync(std::string project,
                                                      vt::CancellationToken cancellation) {
    return Chat::RunDotnetTestsAsync(m_state, std::move(project), cancellation);
}

// Shares the lookup the judge call falls back on, so the same confinement to the baseline folder
// holds here.
std::optional<std::vector<uint8_t>> SimToolset::LoadBaseline(const std::string& stateId) const {
    return LoadBaselineFile(m_state->root, stateId);
}

// Writes one run as indented lines under its summary. Lines for absent details are left out, and
// the closing line with time and commit is always there.
std::string SimToolset::Describe(const SimRun& run) {
    std::string text = run.Summary + Line;
    if (Filled(run.Description)) text += "  what it covers: " + *run.Description + Line;
    if (Filled(run.Design))
        text +=
            "  design: " + *run.Design + (Filled(run.DesignVerdict) ? " — " + *run.DesignVerdict : "") + Line;
    // Tested before the result, because a percentage means nothing without a baseline. A run that
    // passed gets neither of these lines.
    if (run.New)
        text += std::string("  no baseline yet, so there is nothing to compare against.") + Line;
    else if (!run.Passed)
        text += "  " + Percent(run.ChangedPercent) + "% of pixels changed" +
                (run.SizeChanged ? ", and the image size changed" : "") +
                " — read the review thread before judging whether that is drift or a fix." + Line;
    text += "  recorded " + Minute(run.RecordedUtc) + " at " + run.Commit + "." + Line;
    return text;
}

// Writes the judge's instructions. The three answer words must stay in step with Classify, which
// looks for them at the start of the reply.
std::string SimToolset::Rubric(const SimRun& run, size_t imageCount) {
    std::string text =
        "You are triaging a visual regression in a desktop UI test suite.\n\n"
        "Image 1 is the PINNED BASELINE — what this screen looked like when a person last approved it.\n"
        "Image 2 is the NEW RENDER of the same screen.\n";
    // Two images are the baseline and the render; a third is there only when the run has a diff,
    // and without it the prompt must not speak of one.
    if (imageCount > 2) text += "Image 3 highlights WHERE they differ.";
    text += "\nThe state is '" + run.StateId + "'";
    if (Filled(run.Description)) text += " — " + *run.Description;
    text +=
        ".\n\nJudge only what you can SEE in the two images.\n"
        "If you can see no difference, answer LEGIT and say so plainly: re-encodes and sub-pixel shifts are "
        "common in this suite. Never describe a difference you cannot see.\n\n"
        "Answer with exactly one of these words first, on its own line:\n"
        "LEGIT — the change is expected and the baseline should be re-pinned.\n"
        "REGRESSION — something looks broken or wrong.\n"
        "UNSURE — the images do not tell.\n"
        "Then one or two sentences on what you actually see, naming the region that changed.\n\n"
        "Known LEGIT classes in this suite: a growing toolbox or gallery shifts a scrollbar thumb by a "
        "fraction "
        "of a percent; adding pages fails many gallery states identically; some diffs are byte-different but "
        "pixel-identical re-encodes.\n"
        "REGRESSION looks like: text overlapping other text, an element clipped by its container or off the "
        "edge, a control that has lost its fill or border, a layout that collapsed to one column.\n\n"
        "Say UNSURE rather than guess. A wrong LEGIT is the one answer that causes real damage: it pins a "
        "defect "
        "as correct.";
    return text;
}

std::string SimToolset::Sha(std::span<const uint8_t> bytes) {
    // Keeps the first 16 of the 64 hexadecimal digits, that is 8 of the hash's 32 bytes. The
    // result is compared with the hash stored in a run, so length and letter case must not change
    // on one side alone.
    return vt::Convert::ToHexStringLower(vt::crypto::Sha256(bytes)).substr(0, 16);
}

// Reuses the running dotnet host when the program was started through it, so children get the same
// one; otherwise the bare name is left to the system's search path. "/usr/share/dotnet/dotnet"
// comes back unchanged, "/opt/app/chat" gives "dotnet".
std::string SimToolset::DotnetPath(const std::optional<std::string>& programPath) {
    std::string program = programPath ? *programPath : vt::Environment::ProcessPath();
    // The stem leaves the extension out, so "dotnet.exe" matches as well.
    if (vt::text::EqualsIgnoreCase(fs::path(program).stem().string(), "dotnet")) return program;
    return "dotnet";
}

// Shortens a text and leaves its whitespace alone. It keeps the beginning, where Tail keeps the
// end. A text of exactly the limit is unchanged; a longer one is cut to the limit and gets the
// ellipsis on top, so the result can be one unit longer than the limit.
std::string SimToolset::Trim(std::string_view text, int32_t limit) {
    if (vt::text::Utf16Length(text) <= limit) return std::string(text);
    return vt::text::Utf16Left(text, limit) + "…";
}

// Looks only at how the answer begins, in any letter case and after leading whitespace.
// "Legitimate change" therefore counts as Legit, while "Not a regression" matches neither word. A
// missing, empty or unexpected answer is Unsure, so an unclear reply never reads as approval.
SimJudgement SimToolset::Classify(const std::optional<std::string>& answer) {
    std::string reading = vt::text::TrimStart(answer.value_or(""));
    if (vt::text::StartsWithIgnoreCase(reading, "regression")) return SimJudgement::Regression;
    if (vt::text::StartsWithIgnoreCase(reading, "legit")) return SimJudgement::Legit;
    return SimJudgement::Unsure;
}

} // namespace Vantrel::Chat
