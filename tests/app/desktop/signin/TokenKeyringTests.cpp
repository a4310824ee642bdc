/*
 * Runs sign-in sessions against a fake identity server and browser to pin down where their token
 * cache ends up: in an owner-only file when no keyring answers, or in the keyring when one does.
 * Each test points the process's session bus address at a dead socket or at a private daemon, then
 * builds several sessions in turn from one fixture. Those sessions share a cache folder, a browser
 * counter and a log, so a later one shows what an earlier one really stored. The bus address has
 * to be in place before a session that uses the keyring is initialized.
 */
#include "TestSupport/FakeIdentityServer.h"

#include "Desktop/Identity/MsalSignInSession.h"

#include "TempDirectory.h"

#include "vt/io.h"
#include "vt/process.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <thread>

#include <sys/stat.h>

namespace {

using namespace signin_tests;
using Vantrel::Identity::MsalSignInSession;
using Vantrel::Identity::SignInOptions;
using Vantrel::Identity::SignInPlatform;
using Vantrel::Identity::SignInState;

// The session bus the process talks to, for one test; the keyring library reads the real environment.
class BusAddress {
public:
    explicit BusAddress(const std::string& address) {
        // The value is copied because the following setenv may invalidate the pointer from getenv.
        // An empty optional means the variable was unset, which the destructor restores
        // differently from a variable set to an empty string.
        if (const char* old = std::getenv("DBUS_SESSION_BUS_ADDRESS")) m_previous = old;
        ::setenv("DBUS_SESSION_BUS_ADDRESS", address.c_str(), 1);
    }
    ~BusAddress() {
        if (m_previous)
            ::setenv("DBUS_SESSION_BUS_ADDRESS", m_previous->c_str(), 1);
        else
            ::unsetenv("DBUS_SESSION_BUS_ADDRESS");
    }
    // A copy would restore the environment a second time, possibly over a newer address.
    BusAddress(const BusAddress&) = delete;
    BusAddress& operator=(const BusAddress&) = delete;

private:
    std::optional<std::string> m_previous;
};

// A session bus of the test's own with a keyring daemon on it, unlocked with an empty password, whose
// keyrings live in the test's folder. Why it could not start is in Problem.
class PrivateKeyring {
public:
    // A std::exception thrown here ends up in Problem, so construction still completes and the
    // destructor cleans up whichever daemon had started. The folder must outlive this object,
    // since the keyring daemon writes beneath it.
    explicit PrivateKeyring(const vt::testing::TempDirectory& folder) {
        try {
            m_bus = vt::Process::Start({.FileName = "dbus-daemon",
                                        .ArgumentList = {"--session", "--nofork", "--print-address=1"},
                                        .RedirectStandardOutput = true});
            // Blocks until the daemon prints its address on descriptor 1, its standard output.
            // With --nofork the daemon stays the direct child, so killing this process ends the
            // bus itself.
            auto address = m_bus->StandardOutput().ReadLineAsync().GetResult();
            if (!address || address->empty()) {
                Problem = "dbus-daemon printed no address";
                return;
            }
            Address = *address;
            const auto home = (folder / "keyring-home").string();
            vt::Directory::CreateDirectory(home + "/run");
            ::chmod((home + "/run").c_str(), 0700);
            m_keyring = vt::Process::Start(
                {.FileName = "gnome-keyring-daemon",
                 .ArgumentList = {"--foreground", "--unlock", "--components=secrets"},
                 .Environment = {{"DBUS_SESSION_BUS_ADDRESS", Address},
                                 {"HOME", home},
                                 {"XDG_DATA_HOME", home + "/data"},
                                 {"XDG_RUNTIME_DIR", home + "/run"},
                                 {"DISPLAY", std::nullopt}},
                 .RedirectStandardInput = true,
                 .RedirectStandardOutput = true,
                 .RedirectStandardError = true});
            // The password of the new login keyring: an empty line (nothing at all makes no keyring).
            m_keyring->StandardInput().WriteAsync("\n").GetResult();
            m_keyring->StandardInput().FlushAsync().GetResult();
            // Closing the pipe marks the end of the password input.
            m_keyring->StandardInput().Close();
            // Startup is asynchronous, so the bus is polled up to 100 times with 100 ms pauses:
            // about ten seconds of sleeping, plus the time the queries take.
            for (int i = 0; i < 100 && !Answers(); ++i)
                std::this_thread::sleep_for(std::chrono::milliseconds(100));
            if (!Answers()) Problem = "gnome-keyring-daemon did not take the Secret Service name";
        } catch (const std::exception& e) {
            Problem = e.what();
        }
    }
    ~PrivateKeyring() {
        // The keyring daemon goes first, while its bus still exists. Waiting for each exit means
        // neither daemon is running when the folder is later removed. A pointer is null if startup
        // stopped before that process.
        for (auto* process : {&m_keyring, &m_bus})
            if (*process) {
                (*process)->Kill();
                (*process)->WaitForExit();
                (*process)->Dispose();
            }
    }

    std::string Address;
    std::optional<std::string> Problem;

private:
    // Asks the bus itself whether the secrets name has an owner, so the query gets a reply even
    // before the keyring daemon has registered. The address is passed explicitly because
    // BusAddress is not yet in effect.
    bool Answers() const {
        auto ask = vt::Process::Start({.FileName = "dbus-send",
                                       .ArgumentList = {"--bus=" + Address, "--print-reply",
                                                        "--dest=org.freedesktop.DBus", "/org/freedesktop/DBus",
                                                        "org.freedesktop.DBus.NameHasOwner",
                                                        "string:org.freedesktop.secrets"},
                                       .RedirectStandardOutput = true,
                                       .RedirectStandardError = true});
        // Output is drained before waiting, so the child cannot block on a full pipe.
        const auto reply = ask->StandardOutput().ReadToEndAsync().GetResult();
        ask->WaitForExit();
        return reply.find("boolean true") != std::string::npos;
    }

    std::shared_ptr<vt::Process> m_bus;
    std::shared_ptr<vt::Process> m_keyring;
};

struct KeyringFixture {
    FakeIdentityServer identity;
    FakeBrowser browser;
    vt::testing::TempDirectory folder;
    std::vector<std::string> logged;

    // Every session gets the same cache folder and client settings, so a second call acts like a
    // restart of the application. Passing false keeps the session on the file even if a keyring is
    // available.
    std::shared_ptr<MsalSignInSession> Make(bool keyring) {
        SignInOptions options{.ClientId = identity.ClientId,
                              .Authority = identity.Authority(),
                              .Scopes = std::vector<std::string>{"api://install/Data.ReadWrite"},
                              .RedirectUri = "http://127.0.0.1",
                              .CacheDirectory = (folder / "cache").string(),
                              .KeychainService = "com.carrowen.tokencache.test"};
        // The log callback captures this, so the fixture must outlive its sessions; the tests
        // declare it first for that reason.
        return std::make_shared<MsalSignInSession>(
            options, SignInPlatform{.OpenBrowser = browser.Launcher(),
                                    .Keyring = keyring,
                                    .Log = [this](const std::string& line) { logged.push_back(line); }});
    }
};

TEST(TokenKeyring, WithoutAKeyringTheOwnerOnlyFileKeepsTheTokensAndTheLogSaysSoOnce) {
    KeyringFixture f;
    // Nothing listens on this path, so connecting to the bus fails whatever desktop the test runs
    // on.
    BusAddress nowhere("unix:path=" + (f.folder / "no-bus").string());
    auto session = f.Make(true);
    session->InitializeAsync().GetResult();
    session->SignInAsync().GetResult();
    ASSERT_EQ(session->State(), SignInState::SignedIn) << session->Message().value_or("");
    ASSERT_TRUE(vt::File::Exists(session->CacheFilePath()));
    struct stat info {};
    ASSERT_EQ(::stat(session->CacheFilePath().c_str(), &info), 0);
    // The mask drops the file type bits from st_mode; 0600 leaves read and write for the owner and
    // nothing for group or others.
    EXPECT_EQ(info.st_mode & 0777, 0600u);
    // This session never calls SignInAsync, so being signed in proves the file was read back. It
    // also shares the log, so the single line expected below covers both sessions.
    auto again = f.Make(true);
    again->InitializeAsync().GetResult();
    EXPECT_EQ(again->State(), SignInState::SignedIn);
    ASSERT_EQ(f.logged.size(), 1u);
    EXPECT_EQ(f.logged.front(), "No keyring answered on the session bus, so the sign-in keeps its tokens in the "
                                "owner-only file '" +
                                    session->CacheFilePath() + "'.");
}

TEST(TokenKeyring, WithAKeyringTheTokensLeaveTheFileAndStayThere) {
    KeyringFixture f;
    PrivateKeyring keyring(f.folder);
    // Must precede the use of Address, which may be empty after a failed start. A machine without
    // the daemons skips the test instead of failing it.
    if (keyring.Problem) GTEST_SKIP() << "No keyring daemon could be started for the test: " << *keyring.Problem;
    BusAddress bus(keyring.Address);

    // A cache written to the file before the keyring answered: the user stays signed in.
    auto before = f.Make(false);
    before->InitializeAsync().GetResult();
    before->SignInAsync().GetResult();
    ASSERT_EQ(before->State(), SignInState::SignedIn) << before->Message().value_or("");
    const auto file = before->CacheFilePath();
    ASSERT_TRUE(vt::File::Exists(file));
    const std::string refreshSeen = vt::File::ReadAllText(file);
    // Shows that the file holds "refresh-" as readable text; otherwise the later searches for its
    // absence would prove nothing.
    ASSERT_NE(refreshSeen.find("refresh-"), std::string::npos);

    auto moved = f.Make(true);
    moved->InitializeAsync().GetResult();
    EXPECT_EQ(moved->State(), SignInState::SignedIn) << "the cache was lost on its way into the keyring";
    EXPECT_FALSE(vt::File::Exists(file)) << "the file still holds the tokens";
    EXPECT_TRUE(f.logged.empty());
    // The one opening came from the first sign-in, so the move needed no new prompt.
    EXPECT_EQ(f.browser.Opened.load(), 1);

    // Later starts read the keyring; renewals are kept there, never in a file.
    auto later = f.Make(true);
    later->InitializeAsync().GetResult();
    EXPECT_EQ(later->State(), SignInState::SignedIn);
    EXPECT_EQ(f.browser.Opened.load(), 1);
    // Scans the whole cache folder, since tokens could also be left under another file name.
    for (const auto& entry : vt::Directory::EnumerateFiles((f.folder / "cache").string()))
        EXPECT_EQ(vt::File::ReadAllText(entry).find("refresh-"), std::string::npos) << entry;

    // Forgetting the account removes it from the keyring too.
    later->ForgetAsync(f.identity.Username).GetResult();
    // A fresh session has no accounts in memory from the earlier ones, so an empty list shows the
    // stored entry is gone.
    auto after = f.Make(true);
    after->InitializeAsync().GetResult();
    EXPECT_TRUE(after->Accounts().empty());
}

} // namespace
