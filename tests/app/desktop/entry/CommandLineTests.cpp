/*
 * Drives the desktop launch from raw arguments to exit code and checks what it prints. The tests
 * pass argument lists to ZiverurLaunch::Parse, ScreenWalk::DirectoryOf and ZiverurEntry::Run; Run
 * gets a callback in place of the window, so a test can see that a launch got that far or make it
 * fail there. An accepted launch ends with 0, a refused command line with 2, a failure after
 * parsing with 1. The fixture sets HOME first, because the default profile folder is derived from
 * it.
 */
#include "Desktop/ScreenWalk.h"
#include "Desktop/ZiverurAppManifest.h"
#include "Desktop/ZiverurAppOptions.h"
#include "Desktop/ZiverurEntry.h"
#include "Desktop/ZiverurLaunch.h"

#include "VariablesScope.h"

#include "vt/exception.h"
#include "vt/io.h"

#include "TempDirectory.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <stdexcept>

#include <unistd.h>

#include <sstream>
#include <string>
#include <vector>

namespace Vantrel::Desktop {
namespace {

using Args = std::vector<std::string>;

// DataDirMessage, DbMessage and WalkDirectoryMessage stand without the prefix and the parameter
// suffix, which the refusal test adds. WalkIsolatedLine is a whole line because it is compared as
// printed, and it carries no parameter suffix.
constexpr std::string_view DataDirMessage = "'--data-dir' needs a directory: '--data-dir <dir>'.";
constexpr std::string_view DbMessage =
    "'--db' is not a Carrowen flag: this app reaches its data through an install (Connect, or "
    "data.url for a local data API). Remove it, or use "
    "'--data-dir <dir>' for an isolated launch.";
constexpr std::string_view WalkDirectoryMessage = "'--screen-walk' needs a directory: '--screen-walk <dir>'.";
constexpr std::string_view WalkIsolatedLine =
    "[carrowen] '--screen-walk' needs an isolated profile: add '--data-dir <dir>'.\n";

std::string Unknown(std::string_view argument) {
    return "Unknown argument '" + std::string(argument) +
           "'. This launch accepts: --allow-remote, --connect, --data-dir, --screen-walk.";
}

struct EntryResult {
    int ExitCode;
    std::string Out;
    std::string Error;
};

EntryResult RunEntry(const Args& args) {
    std::ostringstream out;
    std::ostringstream error;
    // The window part is followed, not opened: a test never opens a window.
    int code = ZiverurEntry::Run(args, out, error,
                                 [](const ZiverurAppManifest& manifest, const ZiverurAppOptions&, bool,
                                    std::ostream& windowOut, std::ostream&) {
                                     // This line goes to the captured output, so an empty Out
                                     // after a refusal also shows that the window callback did not
                                     // run.
                                     windowOut << manifest.Title << " would open its window.\n";
                                     return 0;
                                 });
    return {code, out.str(), error.str()};
}

class CommandLineTest : public ::testing::Test {
protected:
    testing::VariablesScope m_variables;
    CommandLineTest() { m_variables.Set("HOME", "/home/tester"); }
};

TEST_F(CommandLineTest, OptionsFromAcceptedCommandLines) {
    struct Case {
        Args Arguments;
        std::string DataDir;
        bool AllowRemote;
        bool Isolated;
        bool ReachesRemote;
    };
    // ReachesRemote holds when the profile is not isolated or --allow-remote is given: '--data-dir
    // /p' alone yields false, and adding --allow-remote turns it true. A repeated --data-dir keeps
    // the last value, a value with a single dash such as '-profile' is still a directory, and
    // words without two leading dashes are ignored.
    const std::vector<Case> cases = {
        {{}, "/home/tester/.vantrel/ziverur", false, false, true},
        {{"--allow-remote"}, "/home/tester/.vantrel/ziverur", true, false, true},
        {{"--data-dir", "/p", "--allow-remote"}, "/p", true, true, true},
        {{"--data-dir", "/p"}, "/p", false, true, false},
        {{"--data-dir", "/first", "--data-dir", "second"}, "second", false, true, false},
        {{"--data-dir", "-profile"}, "-profile", false, true, false},
        {{"--data-dir", "rel/dir", "--connect"}, "rel/dir", false, true, false},
        {{"word", "-x", "-", "", "--connect"}, "/home/tester/.vantrel/ziverur", false, false, true},
        {{"--screen-walk", "out", "--data-dir", "p"}, "p", false, true, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::PrintToString(c.Arguments));
        auto options = ZiverurLaunch::Parse(c.Arguments, "ziverur");
        EXPECT_EQ(options.DataDir, c.DataDir);
        EXPECT_EQ(options.AllowRemote, c.AllowRemote);
        EXPECT_EQ(options.Isolated, c.Isolated);
        EXPECT_EQ(options.ReachesRemote(), c.ReachesRemote);
    }
}

// Every refusal of the command line, through the parser and through the entry: the parser's message
// is the sentence plus the parameter suffix, and the entry prints it on one line behind the prefix.
TEST_F(CommandLineTest, RefusalsAreOneLineOnStandardErrorWithExitCodeTwo) {
    struct Case {
        Args Arguments;
        std::string Sentence;
        bool FromParser; // false: the screen walk's own refusal, raised after parsing
    };
    // A directory value is refused when it is missing, blank or begins with two dashes. --db has a
    // sentence of its own that comes first: it replaces the missing-directory sentence in
    // '--data-dir --db' and the unknown-argument one in '--Connect --db', although --Connect
    // stands earlier.
    const std::vector<Case> cases = {
        {{"--data-dir"}, std::string(DataDirMessage), true},
        {{"--data-dir", "--connect"}, std::string(DataDirMessage), true},
        {{"--data-dir", ""}, std::string(DataDirMessage), true},
        {{"--data-dir", "   "}, std::string(DataDirMessage), true},
        {{"--data-dir", "--"}, std::string(DataDirMessage), true},
        {{"--data-dir", "/a", "--data-dir"}, std::string(DataDirMessage), true},
        {{"--data-dir", "--db"}, std::string(DbMessage), true},
        {{"--db"}, std::string(DbMessage), true},
        {{"--Connect", "--db"}, std::string(DbMessage), true},
        {{"--Connect"}, Unknown("--Connect"), true},
        {{"--"}, Unknown("--"), true},
        {{"--data-dir=x"}, Unknown("--data-dir=x"), true},
        {{"--verbose", "--connect"}, Unknown("--verbose"), true},
        {{"--screen-walk"}, std::string(WalkDirectoryMessage), false},
        {{"--screen-walk", "--connect"}, std::string(WalkDirectoryMessage), false},
        {{"--data-dir", "p", "--screen-walk", ""}, std::string(WalkDirectoryMessage), false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::PrintToString(c.Arguments));
        const std::string message = c.Sentence + " (Parameter 'args')";
        if (c.FromParser) {
            try {
                ZiverurLaunch::Parse(c.Arguments, "ziverur");
                ADD_FAILURE() << "accepted";
            } catch (const vt::ArgumentException& e) {
                EXPECT_EQ(e.ParamName(), "args");
                EXPECT_EQ(e.Message(), message);
            }
        } else {
            // The parser lets these lines through, so the refusal that RunEntry sees below has to
            // come from the screen walk. A missing folder is also reported ahead of the missing
            // profile: '--screen-walk' alone gets WalkDirectoryMessage, not WalkIsolatedLine.
            EXPECT_NO_THROW(ZiverurLaunch::Parse(c.Arguments, "ziverur"));
            try {
                ScreenWalk::DirectoryOf(c.Arguments);
                ADD_FAILURE() << "accepted";
            } catch (const vt::ArgumentException& e) {
                EXPECT_EQ(e.ParamName(), "args");
                EXPECT_EQ(e.Message(), message);
            }
        }
        auto result = RunEntry(c.Arguments);
        EXPECT_EQ(result.ExitCode, 2);
        EXPECT_EQ(result.Error, "[carrowen] " + message + "\n");
        EXPECT_EQ(result.Out, "");
    }
}

TEST_F(CommandLineTest, ScreenWalkNeedsAnIsolatedProfile) {
    auto result = RunEntry({"--screen-walk", "shots"});
    EXPECT_EQ(result.ExitCode, 2);
    EXPECT_EQ(result.Error, WalkIsolatedLine);

    // --allow-remote does not make a profile isolated.
    EXPECT_EQ(RunEntry({"--allow-remote", "--screen-walk", "shots"}).Error, WalkIsolatedLine);

    // The first --screen-walk wins, giving 'shots' and not 'b', whereas a repeated --data-dir
    // keeps its last value.
    EXPECT_EQ(
        ScreenWalk::DirectoryOf(Args{"--data-dir", "p", "--screen-walk", "shots", "--screen-walk", "b"}),
        "shots");
    EXPECT_EQ(ScreenWalk::DirectoryOf(Args{"--data-dir", "p"}), std::nullopt);
}

TEST_F(CommandLineTest, AcceptedLaunchRunsAndEndsWithZero) {
    // The screen walk really runs: give it a profile and an output folder of its own.
    vt::testing::TempDirectory temp;
    const std::string profile = (temp / "profile").string(), shots = (temp / "shots").string();
    // The last row needs --data-dir as well, because a walk without an isolated profile would be
    // refused with 2. The other rows end in the callback of RunEntry, whose line makes Out
    // non-empty.
    for (const Args& args : {Args{}, Args{"word", "-x"}, Args{"--connect"},
                             Args{"--data-dir", profile, "--screen-walk", shots}}) {
        SCOPED_TRACE(::testing::PrintToString(args));
        auto result = RunEntry(args);
        EXPECT_EQ(result.ExitCode, 0);
        EXPECT_EQ(result.Error, "");
        EXPECT_NE(result.Out, "");
    }
}

// These command lines are well formed, so parsing succeeds and the failure comes from the work
// that follows; that is the difference between exit code 1 here and 2 for a refusal.
TEST_F(CommandLineTest, EveryFailedRoadEndsWithOneAndItsSentence) {
    // A screen walk whose profile or output folder cannot be made: a plain file, a dangling link, a
    // name longer than the system takes, a folder without rights.
    vt::testing::TempDirectory temp;
    const std::string file = (temp / "file").string();
    vt::File::WriteAllText(file, "x");
    const std::string dangling = (temp / "dangling").string();
    ::symlink((temp / "nowhere" / "deeper").string().c_str(), dangling.c_str());
    // Linux limits one path component to 255 bytes on its usual file systems, so 5000 characters
    // fail whatever the rights of the user.
    const std::string longName = (temp / std::string(5000, 'a')).string();
    // /proc/self refuses new folders even to root, so that row holds whoever runs the tests.
    for (const Args& args : {Args{"--data-dir", file, "--screen-walk", (temp / "shots").string()},
                             Args{"--data-dir", dangling + "/p", "--screen-walk", (temp / "shots").string()},
                             Args{"--data-dir", longName, "--screen-walk", (temp / "shots").string()},
                             Args{"--data-dir", (temp / "p").string(), "--screen-walk", file + "/shots"},
                             Args{"--data-dir", "/proc/self", "--screen-walk", (temp / "s").string()}}) {
        SCOPED_TRACE(args[1] + " " + args[3]);
        auto result = RunEntry(args);
        EXPECT_EQ(result.ExitCode, 1);
        // The wording is not fixed here, only the shape: rfind with position 0 matches the prefix
        // at the very start, the size check demands text after it, and a single newline means a
        // single line.
        EXPECT_EQ(result.Error.rfind("[carrowen] ", 0), 0u) << result.Error;
        EXPECT_GT(result.Error.size(), std::string("[carrowen] \n").size());
        EXPECT_EQ(std::count(result.Error.begin(), result.Error.end(), '\n'), 1);
    }

    // The window road: whatever escapes it, running out of memory included, is one sentence and 1.
    const std::vector<std::pair<std::function<void()>, std::string>> failures = {
        {[] { throw std::bad_alloc(); }, "[carrowen] Carrowen ran out of memory and stopped.\n"},
        {[] { throw std::out_of_range("index 7 is out of range"); }, "[carrowen] index 7 is out of range\n"},
        {[] { throw vt::InvalidOperationException("The install refused."); },
         "[carrowen] The install refused.\n"},
        {[] { throw 42; }, "[carrowen] Carrowen stopped after an unexpected failure.\n"}};
    // Each function throws inside the window callback, so Run has to catch it. An out_of_range or
    // InvalidOperationException shows its own message, a bad_alloc gets a fixed sentence, and the
    // thrown 42 is no std::exception, so a handler for that type alone would let it escape.
    for (const auto& [fail, line] : failures) {
        std::ostringstream out, error;
        int code = ZiverurEntry::Run(Args{}, out, error,
                                     [&fail](const ZiverurAppManifest&, const ZiverurAppOptions&, bool,
                                             std::ostream&, std::ostream&) -> int {
                                         fail();
                                         return 0;
                                     });
        EXPECT_EQ(code, 1);
        if (line.find("unexpected") != std::string::npos) {
            EXPECT_EQ(error.str().rfind("[carrowen] ", 0), 0u);
        } else {
            EXPECT_EQ(error.str(), line);
        }
    }
}

TEST_F(CommandLineTest, ConnectIsExactAndLeavesTheOptionsAlone) {
    EXPECT_TRUE(ZiverurLaunch::Connect(Args{"a", "--connect"}));
    // Neither case folding nor trimming is applied: the first argument differs by a capital, the
    // second by a trailing space.
    EXPECT_FALSE(ZiverurLaunch::Connect(Args{"--Connect", "--connect "}));
    // Parse accepts --connect but leaves no trace of it in the options, so a caller that needs it
    // has to ask Connect.
    EXPECT_EQ(ZiverurLaunch::Parse(Args{"--connect"}, "ziverur"), ZiverurLaunch::Parse(Args{}, "ziverur"));
}

TEST_F(CommandLineTest, OptionsAreARecord) {
    // ReachesRemote is not set here, yet it appears in the text: it is computed from the other two
    // flags, and an isolated profile without --allow-remote gives False.
    auto options = ZiverurAppOptions{.DataDir = "/p", .AllowRemote = false, .Isolated = true};
    EXPECT_EQ(
        ToString(options),
        "ZiverurAppOptions { DataDir = /p, AllowRemote = False, Isolated = True, ReachesRemote = False }");
    EXPECT_EQ(options, (ZiverurAppOptions{.DataDir = "/p", .Isolated = true}));
    EXPECT_NE(options, (ZiverurAppOptions{.DataDir = "/p", .AllowRemote = true, .Isolated = true}));
}

TEST_F(CommandLineTest, DefaultProfileFolderIsUnderTheHomeFolder) {
    EXPECT_EQ(ZiverurAppOptions::DefaultDataDirFor("ziverur-admin"), "/home/tester/.vantrel/ziverur-admin");
}

TEST(ZiverurAppsTest, ManifestsAndTheirRules) {
    EXPECT_EQ(ZiverurApps::Desktop().Title, "Carrowen");
    EXPECT_EQ(ZiverurApps::Desktop().ProfileDirectory, "ziverur");
    // Each call returns the same object, so a manifest can be recognized by its address; the
    // administration test below relies on this.
    EXPECT_EQ(&ZiverurApps::Desktop(), &ZiverurApps::Desktop());
    EXPECT_NO_THROW(ZiverurApps::Desktop().Validate());
    EXPECT_NO_THROW(ZiverurApps::Admin().Validate());

    struct Case {
        ZiverurAppManifest Manifest;
        std::string Message;
        std::string Param;
    };
    // A title of blanks counts as missing. The profile directory has to be one plain folder name:
    // joined to the default path, '..' would turn '/home/tester/.vantrel/..' into the home folder
    // itself, and 'a/b' would add a level.
    const std::vector<Case> cases = {
        {{.Title = " ", .ProfileDirectory = "p"},
         "a manifest needs a window title (Parameter 'Title')",
         "Title"},
        {{.Title = "T", .ProfileDirectory = ""},
         "'' is not a profile directory name (Parameter 'ProfileDirectory')",
         "ProfileDirectory"},
        {{.Title = "T", .ProfileDirectory = "a/b"},
         "'a/b' is not a profile directory name (Parameter 'ProfileDirectory')",
         "ProfileDirectory"},
        {{.Title = "T", .ProfileDirectory = ".."},
         "'..' is not a profile directory name (Parameter 'ProfileDirectory')",
         "ProfileDirectory"},
    };
    for (const auto& c : cases) {
        try {
            c.Manifest.Validate();
            ADD_FAILURE() << ToString(c.Manifest);
        } catch (const vt::ArgumentException& e) {
            EXPECT_EQ(e.Message(), c.Message);
            EXPECT_EQ(e.ParamName(), c.Param);
        }
    }
}

} // namespace
} // namespace Vantrel::Desktop

namespace Vantrel::Desktop {

TEST_F(CommandLineTest, TheAdministrationEntryOpensItsOwnManifestAndProfile) {
    std::ostringstream out;
    std::ostringstream error;
    const ZiverurAppManifest* opened = nullptr;
    std::string dataDir;
    // Records what the entry hands over instead of opening anything. Only the address of the
    // manifest is kept, so the checks below test identity, not equal content.
    auto follow = [&](const ZiverurAppManifest& manifest, const ZiverurAppOptions& options, bool,
                      std::ostream&, std::ostream&) {
        opened = &manifest;
        dataDir = options.DataDir;
        return 0;
    };
    EXPECT_EQ(ZiverurEntry::Run(ZiverurApps::Admin(), Args{}, out, error, follow), 0);
    EXPECT_EQ(opened, &ZiverurApps::Admin());
    EXPECT_EQ(dataDir, "/home/tester/.vantrel/ziverur-admin");
    // The desktop's entry keeps opening the desktop.
    EXPECT_EQ(ZiverurEntry::Run(Args{}, out, error, follow), 0);
    EXPECT_EQ(opened, &ZiverurApps::Desktop());
    EXPECT_EQ(dataDir, "/home/tester/.vantrel/ziverur");
    // The refusals are the same lines.
    EXPECT_EQ(ZiverurEntry::Run(ZiverurApps::Admin(), Args{"--Connect"}, out, error, follow), 2);
    // The stream is shared by all three runs, so comparing its whole text also shows that the two
    // accepted ones printed no error.
    EXPECT_EQ(error.str(), "[carrowen] " + Unknown("--Connect") + " (Parameter 'args')\n");
}

} // namespace Vantrel::Desktop
