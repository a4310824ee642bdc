#include "vt/process.h"

#include "EnvironmentEntries.h"
#include "TempDirectory.h"

#include "vt/exception.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <thread>

#include <sys/wait.h>
#include <unistd.h>

namespace {

// Generous: only a broken implementation ever waits this long.
const vt::TimeSpan Patience = vt::TimeSpan::FromSeconds(30);

std::shared_ptr<vt::Process> StartShell(const std::string& script, bool redirectInput = false) {
    return vt::Process::Start({.FileName = "/bin/sh",
                               .ArgumentList = {"-c", script},
                               .RedirectStandardInput = redirectInput,
                               .RedirectStandardOutput = true,
                               .RedirectStandardError = true});
}

TEST(ProcessTests, ExitCodesAreReportedAndTheChildIsReaped) {
    struct Case {
        std::string script;
        int32_t exitCode;
    };
    for (const auto& c :
         std::vector<Case>{{"exit 0", 0}, {"exit 3", 3}, {"exit 255", 255}, {"kill -TERM $$", 143}}) {
        auto process = StartShell(c.script);
        ASSERT_TRUE(process->WaitForExit(Patience)) << c.script;
        EXPECT_TRUE(process->HasExited());
        EXPECT_EQ(process->ExitCode(), c.exitCode) << c.script;
        // Reaped: the pid is no longer our child.
        EXPECT_EQ(::waitpid(process->Id(), nullptr, WNOHANG), -1);
        EXPECT_EQ(errno, ECHILD);
    }
}

// A child's I/O thread outlives the process object for a moment and then ends: nothing of it is kept
// once the child is gone, so a process started and dropped leaves no thread behind.
TEST(ProcessTests, AChildsHelperThreadsEndAfterItAndItsObjectAreGone) {
    const auto before = vt::Process::HelperThreadsRunning();
    {
        auto process = StartShell("read line; echo \"$line\"", true);
        EXPECT_GT(vt::Process::HelperThreadsRunning(), before);
        process->StandardInput().WriteLineAsync("bye").GetResult();
    }
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (vt::Process::HelperThreadsRunning() > before && std::chrono::steady_clock::now() < until)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    EXPECT_EQ(vt::Process::HelperThreadsRunning(), before);
}

TEST(ProcessTests, OutputAndErrorArriveSeparatelyWithArgumentsTakenLiterally) {
    // Arguments are argv, not shell text: the quote and the semicolon reach the script as they are.
    auto process = vt::Process::Start(
        {.FileName = "/bin/sh",
         .ArgumentList = {"-c", "printf '%s\\n' \"$1\"; echo oops >&2", "sh", "it's; $HOME"},
         .RedirectStandardOutput = true,
         .RedirectStandardError = true});
    EXPECT_EQ(process->StandardOutput().ReadLineAsync().GetResult(), "it's; $HOME");
    EXPECT_EQ(process->StandardOutput().ReadLineAsync().GetResult(), std::nullopt);
    EXPECT_EQ(process->StandardError().ReadToEndAsync().GetResult(), "oops\n");
    process->WaitForExitAsync().GetResult();
    EXPECT_EQ(process->ExitCode(), 0);
}

TEST(ProcessTests, InputIsEchoedThroughCat) {
    auto process = vt::Process::Start(
        {.FileName = "/bin/cat", .RedirectStandardInput = true, .RedirectStandardOutput = true});
    auto& input = process->StandardInput();
    input.WriteLineAsync("first line").GetResult();
    input.WriteAsync("sec").GetResult();
    input.WriteAsync("ond\r\nthird\rfourth").GetResult();
    input.FlushAsync().GetResult();
    EXPECT_EQ(process->StandardOutput().ReadLineAsync().GetResult(), "first line");
    input.Close();
    EXPECT_THROW((void)input.WriteAsync("late"), vt::ObjectDisposedException);
    auto& output = process->StandardOutput();
    EXPECT_EQ(output.ReadLineAsync().GetResult(), "second");
    EXPECT_EQ(output.ReadLineAsync().GetResult(), "third");
    EXPECT_EQ(output.ReadLineAsync().GetResult(), "fourth"); // the last line needs no ending
    EXPECT_EQ(output.ReadLineAsync().GetResult(), std::nullopt);
    EXPECT_TRUE(process->WaitForExit(Patience));
    EXPECT_EQ(process->ExitCode(), 0);
}

TEST(ProcessTests, ManyLinesAndInvalidUtf8AreReadWhole) {
    auto process = StartShell("i=0; while [ $i -lt 20000 ]; do echo line$i; i=$((i+1)); done; "
                              "printf 'bad \\377 byte\\n'; echo many errors >&2");
    auto& output = process->StandardOutput();
    for (int i = 0; i < 20000; ++i) {
        auto line = output.ReadLineAsync().GetResult();
        ASSERT_EQ(line, "line" + std::to_string(i));
    }
    EXPECT_EQ(output.ReadLineAsync().GetResult(), "bad \xEF\xBF\xBD byte");
    EXPECT_EQ(output.ReadToEndAsync().GetResult(), "");
    EXPECT_EQ(process->StandardError().ReadLineAsync().GetResult(), "many errors");
}

TEST(ProcessTests, AMissingProgramFailsWithTheSystemsText) {
    try {
        (void)vt::Process::Start({.FileName = "carrowen-no-such-program"});
        FAIL() << "starting a missing program must fail";
    } catch (const vt::Win32Exception& error) {
        EXPECT_EQ(error.NativeErrorCode(), ENOENT);
        EXPECT_NE(error.Message().find("carrowen-no-such-program"), std::string::npos);
        EXPECT_NE(error.Message().find("No such file or directory"), std::string::npos);
    }
    EXPECT_THROW((void)vt::Process::Start({.FileName = "/bin/sh", .WorkingDirectory = "/no/such/folder"}),
                 vt::Win32Exception);
    EXPECT_THROW((void)vt::Process::Start({}), vt::InvalidOperationException);
}

TEST(ProcessTests, KillEndsTheChildAndItsGroup) {
    // The shell starts a grandchild that would outlive it; killing the tree ends both.
    auto process = StartShell("sleep 300 & echo $!; wait");
    EXPECT_FALSE(process->StandardOutput().ReadLineAsync().GetResult()->empty()); // the grandchild's pid
    EXPECT_FALSE(process->HasExited());
    EXPECT_THROW((void)process->ExitCode(), vt::InvalidOperationException);
    process->Kill(true);
    ASSERT_TRUE(process->WaitForExit(Patience));
    EXPECT_EQ(process->ExitCode(), 128 + SIGKILL);
    // The grandchild holds the output pipe open for 300 s unless it died too.
    EXPECT_EQ(process->StandardOutput().ReadToEndAsync().GetResult(), "");
    EXPECT_NO_THROW(process->Kill()); // already gone: nothing happens
}

TEST(ProcessTests, WaitsAndReadsHonourCancellationAndTheirOwnRules) {
    auto process = StartShell("read line; echo got $line", true);
    vt::CancellationTokenSource cancel;
    auto wait = process->WaitForExitAsync(cancel.Token());
    auto read = process->StandardOutput().ReadLineAsync(cancel.Token());
    EXPECT_THROW((void)process->StandardOutput().ReadLineAsync(), vt::InvalidOperationException);
    EXPECT_FALSE(process->WaitForExit(vt::TimeSpan::Zero()));
    cancel.Cancel();
    EXPECT_THROW(wait.GetResult(), vt::OperationCanceledException);
    EXPECT_THROW(read.GetResult(), vt::OperationCanceledException);
    EXPECT_TRUE(read.IsCanceled());
    EXPECT_FALSE(process->HasExited()); // canceling a wait leaves the child alone

    process->StandardInput().WriteLineAsync("x").GetResult();
    EXPECT_EQ(process->StandardOutput().ReadLineAsync().GetResult(), "got x"); // nothing was lost
    process->WaitForExitAsync().GetResult();
    EXPECT_TRUE(process->WaitForExitAsync(cancel.Token()).IsCanceled()); // an already canceled token
}

TEST(ProcessTests, EnvironmentAndWorkingDirectoryReachTheChild) {
    vt::testing::TempDirectory temp;
    ::setenv("CARROWEN_PROCESS_TEST_DROP", "inherited", 1);
    auto process = vt::Process::Start(
        {.FileName = "/bin/sh",
         .ArgumentList = {"-c", "pwd; echo \"$EXTRA|${CARROWEN_PROCESS_TEST_DROP-unset}\""},
         .WorkingDirectory = temp.Path().string(),
         .Environment = {{"EXTRA", "added"}, {"CARROWEN_PROCESS_TEST_DROP", std::nullopt}},
         .RedirectStandardOutput = true});
    ::unsetenv("CARROWEN_PROCESS_TEST_DROP");
    auto& output = process->StandardOutput();
    EXPECT_EQ(output.ReadLineAsync().GetResult(), std::filesystem::canonical(temp.Path()).string());
    EXPECT_EQ(output.ReadLineAsync().GetResult(), "added|unset");
}

// Every line the child's `env` prints: its environment's entries as it got them.
std::vector<std::string> ChildEntries(vt::ProcessStartInfo start) {
    start.FileName = "env";
    start.RedirectStandardOutput = true;
    auto process = vt::Process::Start(start);
    std::vector<std::string> lines;
    while (auto line = process->StandardOutput().ReadLineAsync().GetResult())
        lines.push_back(*line);
    process->WaitForExit();
    return lines;
}

TEST(ProcessTests, AChildInheritsOnlyWellFormedEntriesItIsAllowedWhateverTheirSpelling) {
    auto has = [](const std::vector<std::string>& lines, std::string_view entry) {
        return std::ranges::find(lines, entry) != lines.end();
    };
    vt::testing::EnvironmentEntries extra({"NOEQUALS_SECRET", "=X", "KEPT=first", "KEPT=second", "kept=lower",
                                           "GONE=1", "KEPT"});
    // Removing a variable removes it however its entry is written.
    auto removed = ChildEntries({.Environment = {{"NOEQUALS_SECRET", std::nullopt}, {"GONE", std::nullopt}}});
    EXPECT_FALSE(has(removed, "NOEQUALS_SECRET"));
    EXPECT_FALSE(has(removed, "GONE=1"));
    EXPECT_TRUE(has(removed, "KEPT=first"));

    // With a rule only exact names written NAME=value pass, the first of a repeated one.
    auto ruled = ChildEntries({.Inherits = [](std::string_view name) { return name == "KEPT" || name == "PATH"; },
                               .Environment = {{"ADDED", "yes"}}});
    std::vector<std::string> names;
    for (const auto& line : ruled)
        names.push_back(line.substr(0, line.find('=')));
    std::ranges::sort(names);
    EXPECT_EQ(names, (std::vector<std::string>{"ADDED", "KEPT", "PATH"})) << ::testing::PrintToString(ruled);
    EXPECT_TRUE(has(ruled, "KEPT=first"));
    EXPECT_TRUE(has(ruled, "ADDED=yes"));
}

TEST(ProcessTests, ARuleThatAllowsAPrefixPassesOnlyNamesAShellCouldSet) {
    // Entries whose names start with an allowed prefix but hold bytes that are not UTF-8, a line break,
    // a space or a tab, or start with a digit: none reaches the child, however the rule answers.
    vt::testing::EnvironmentEntries extra({"LC_\xff\xfe=bytes", "LC_\nX=split", "LC_ \tX=spaced", "LC_TIME=C",
                                           "LC_9=digit", "9LC=leading", "_LC_OK=under"});
    auto lines = ChildEntries({.Inherits = [](std::string_view name) {
        return name.starts_with("LC_") || name.starts_with("9") || name.starts_with("_LC");
    }});
    std::vector<std::string> names;
    for (const auto& line : lines)
        names.push_back(line.substr(0, line.find('=')));
    std::ranges::sort(names);
    // "X=split" would show as its own line had the entry with a line break passed.
    EXPECT_EQ(names, (std::vector<std::string>{"LC_9", "LC_TIME", "_LC_OK"})) << ::testing::PrintToString(lines);

    for (const auto& [name, wellFormed] : std::vector<std::pair<std::string, bool>>{
             {"PATH", true}, {"lc_all", true}, {"_", true}, {"A1_b", true}, {"", false}, {"1A", false},
             {"A-B", false}, {"A B", false}, {"A\nB", false}, {"\xc3\xa9", false}, {"A.B", false}})
        EXPECT_EQ(vt::IsVariableName(name), wellFormed) << ::testing::PrintToString(name);
}

TEST(ProcessTests, OnlyTheStandardStreamsAreInherited) {
    // /proc/self/fd of the child lists 0, 1, 2 and the folder ls itself opened.
    auto process = StartShell("ls /proc/$$/fd");
    auto listing = process->StandardOutput().ReadToEndAsync().GetResult();
    EXPECT_EQ(listing, "0\n1\n2\n") << listing;
}

TEST(ProcessTests, StreamsThatWereNotRedirectedAndDisposalAreRefused) {
    auto process = vt::Process::Start({.FileName = "/bin/sh", .ArgumentList = {"-c", "exit 0"}});
    EXPECT_THROW(process->StandardInput(), vt::InvalidOperationException);
    EXPECT_THROW(process->StandardOutput(), vt::InvalidOperationException);
    EXPECT_THROW(process->StandardError(), vt::InvalidOperationException);
    process->WaitForExitAsync().GetResult();
    process->Dispose();
    process->Dispose();
    EXPECT_THROW(process->StandardOutput(), vt::ObjectDisposedException);
    EXPECT_EQ(process->ExitCode(), 0);
}

TEST(ProcessTests, WritingToAChildThatStoppedReadingFailsTheWrite) {
    auto process = vt::Process::Start(
        {.FileName = "/bin/sh", .ArgumentList = {"-c", "exec 0<&-; exit 0"}, .RedirectStandardInput = true});
    process->WaitForExit();
    std::string big(1 << 20, 'x');
    EXPECT_THROW(process->StandardInput().WriteAsync(big).GetResult(), vt::IOException);
}

} // namespace
