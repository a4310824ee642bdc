/*
 * Checks the settings that one profile keeps in host-settings.json, from the text on disk to the
 * rules on its values. The profile tests get an object from ProfileHostSettings::For, call Set,
 * and then compare the file text or read it back, often with a second object. Set checks the
 * value, keeps what other writers have stored and replaces the file as a whole; a refusal is an
 * exception and leaves the file as it was. HostSettingsContributor reads the same object to
 * describe the environment in a settings schema.
 */
#include "Desktop/HostSettingKeys.h"
#include "Desktop/HostSettingsContributor.h"
#include "Desktop/ProfileHostSettings.h"
#include "Settings/SettingsSchema.h"

#include "TempDirectory.h"

#include "vt/exception.h"
#include "vt/io.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <string>
#include <thread>
#include <vector>

namespace Vantrel::Desktop {
namespace {

class ProfileHostSettingsTest : public ::testing::Test {
protected:
    vt::testing::TempDirectory m_temp;
    // Uses m_temp, so it has to stay declared after it: members are initialized in declaration
    // order.
    ZiverurAppOptions m_options{.DataDir = (m_temp / "profile").string(), .Isolated = true};

    std::string FilePath() const { return (m_temp / "profile" / "host-settings.json").string(); }
    std::string FileText() const { return vt::File::ReadAllText(FilePath()); }
    void WriteFile(std::string_view text) {
        vt::Directory::CreateDirectory(m_options.DataDir);
        vt::File::WriteAllText(FilePath(), text);
    }
};

TEST_F(ProfileHostSettingsTest, WritesTheWholeMapIndentedThroughATemporaryFile) {
    auto settings = ProfileHostSettings::For(m_options);
    EXPECT_EQ(settings->FilePath(), FilePath());
    EXPECT_FALSE(vt::File::Exists(FilePath())); // made only by the first write, folder included

    settings->Set("host.environment", "dev");
    settings->Set("host.theme", "  light ");
    settings->Set("x.text", "a\"<é");
    EXPECT_EQ(FileText(), "{\n  \"host.environment\": \"dev\",\n  \"host.theme\": \"light\",\n"
                          "  \"x.text\": \"a\\u0022\\u003C\\u00E9\"\n}");
    EXPECT_FALSE(vt::File::Exists(FilePath() + ".tmp"));
    auto bytes = vt::File::ReadAllBytes(FilePath());
    ASSERT_FALSE(bytes.empty());
    EXPECT_EQ(bytes[0], '{'); // no byte-order mark

    // A new object reads back what the first one wrote, in the same order.
    auto again = ProfileHostSettings::For(m_options);
    EXPECT_EQ(again->Get("host.theme"), "light");
    EXPECT_EQ(again->Get("x.text"), "a\"<é");

    // A blank value removes the key; an empty map is written as an empty object.
    settings->Set("host.theme", " ");
    settings->Set("x.text", "");
    EXPECT_EQ(settings->Get("host.theme"), std::nullopt);
    EXPECT_EQ(FileText(), "{\n  \"host.environment\": \"dev\"\n}");
}

TEST_F(ProfileHostSettingsTest, UnreadableFilesReadAsEmptyButAreNeverOverwritten) {
    // One slip in a hand-edited file must not cost every other setting (nor let another environment
    // through the once-per-profile guard): the write is refused with a sentence naming the file.
    const std::vector<std::pair<std::string, std::string>> bad = {
        {"[1, 2]", "does not hold a JSON object"},
        {"not json", "could not be read"},
        {"{\"a\": 1}", "the value of 'a' is not text"},
        {"{\"host.environment\": \"prod\", \"a\": \"x\",}", "could not be read"}};
    // Nothing is salvaged from a bad file: the last row has a readable 'prod' in front of its
    // trailing comma, yet the environment reads as unset. Get stays quiet about the damage; the
    // exception comes from Set, when a write would lose the old text.
    for (const auto& [text, reason] : bad) {
        SCOPED_TRACE(text);
        WriteFile(text);
        auto settings = ProfileHostSettings::For(m_options);
        EXPECT_EQ(settings->Get("a"), std::nullopt);
        try {
            settings->Set("host.environment", "dev");
            ADD_FAILURE() << "overwrote a file it could not read";
        } catch (const vt::IOException& e) {
            EXPECT_NE(e.Message().find(FilePath()), std::string::npos) << e.Message();
            EXPECT_NE(e.Message().find(reason), std::string::npos) << e.Message();
        }
        EXPECT_EQ(FileText(), text);
        // The refused 'dev' must not linger in memory either, or the object would report a value
        // that the file does not hold.
        EXPECT_EQ(settings->Get("host.environment"), std::nullopt);
    }

    // JSON null and an empty file hold nothing to lose: they read as empty and the next write replaces
    // them.
    for (std::string text : {"null", "", " \n"}) {
        WriteFile(text);
        auto settings = ProfileHostSettings::For(m_options);
        settings->Set("b", "1");
        EXPECT_EQ(FileText(), "{\n  \"b\": \"1\"\n}");
    }

    // A byte-order mark is skipped, a null value is no value, and a repeated key keeps its last value.
    WriteFile("\xEF\xBB\xBF{\"a\": \"1\", \"n\": null, \"a\": \"2\"}");
    auto settings = ProfileHostSettings::For(m_options);
    EXPECT_EQ(settings->Get("a"), "2");
    EXPECT_EQ(settings->Get("n"), std::nullopt);
}

TEST_F(ProfileHostSettingsTest, HostileFilesAreRefusedWithoutFollowingOrBlocking) {
    vt::Directory::CreateDirectory(m_options.DataDir);
    const std::string elsewhere = (m_temp / "elsewhere.json").string();
    vt::File::WriteAllText(elsewhere, "{\"a\": \"x\"}");
    struct Case {
        std::string Name;
        std::function<void()> Make;
        std::string Reason;
    };
    // Each function plants something other than a small regular file at the settings path. For
    // 'large' the comma operator first writes '{}' and then yields the path; truncate extends the
    // file to 3 << 30 bytes (3 GiB), as a hole on file systems that support it, and LL is needed
    // because the result exceeds a 32-bit int.
    const std::vector<Case> cases = {
        {"link", [&] { ::symlink(elsewhere.c_str(), FilePath().c_str()); }, "symbolic link"},
        {"pipe", [&] { ::mkfifo(FilePath().c_str(), 0600); }, "pipe"},
        {"folder", [&] { vt::Directory::CreateDirectory(FilePath()); }, "folder"},
        {"large", [&] { ::truncate((WriteFile("{}"), FilePath()).c_str(), 3LL << 30); }, "larger than"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        // Clears what the previous row left, folder included. For a link it removes the link and
        // not its target, and a path that does not exist is no error.
        std::filesystem::remove_all(FilePath());
        c.Make();
        auto settings = ProfileHostSettings::For(m_options); // returns at once, even for a pipe
        // The link's target does hold 'a' with the value 'x', so an empty result shows that the
        // link was not followed.
        EXPECT_EQ(settings->Get("a"), std::nullopt);
        try {
            settings->Set("b", "1");
            ADD_FAILURE() << "wrote over " << c.Name;
        } catch (const vt::IOException& e) {
            EXPECT_NE(e.Message().find(c.Reason), std::string::npos) << e.Message();
        }
    }
    EXPECT_EQ(vt::File::ReadAllText(elsewhere), "{\"a\": \"x\"}"); // the link's target is untouched

    // A link planted under the old fixed temporary name leads nowhere now.
    std::filesystem::remove_all(FilePath());
    ::symlink(elsewhere.c_str(), (FilePath() + ".tmp").c_str());
    ProfileHostSettings::For(m_options)->Set("b", "1");
    EXPECT_EQ(vt::File::ReadAllText(elsewhere), "{\"a\": \"x\"}");
    EXPECT_EQ(FileText(), "{\n  \"b\": \"1\"\n}");
}

TEST_F(ProfileHostSettingsTest, InstancesOnOneProfileKeepEachOthersKeys) {
    // Writers in child processes, each with its own object read before the others wrote: every key
    // survives, readers never see a half-written file, and no temporary file is left behind.
    constexpr int Writers = 12;
    std::vector<pid_t> children;
    for (int i = 0; i < Writers; ++i) {
        // Processes rather than threads, so an ordinary mutex in memory cannot order the writers;
        // only something they share outside their own memory can.
        pid_t pid = ::fork();
        if (pid == 0) {
            int code = 0;
            try {
                auto settings = ProfileHostSettings::For(m_options);
                for (int round = 0; round < 5; ++round)
                    settings->Set("key." + std::to_string(i), std::to_string(round));
                if (i == 0) settings->Set("host.environment", "dev");
            } catch (...) {
                // A failure has to travel in the exit code, since anything recorded in the child's
                // memory is lost to the parent. Leaving by _exit then skips destructors and exit
                // handlers, so the child does not tear down the fixture it inherited.
                code = 1;
            }
            ::_exit(code);
        }
        children.push_back(pid);
    }
    for (pid_t pid : children) {
        int status = 0;
        ::waitpid(pid, &status, 0);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    }
    // Opened after the last child has ended. Five rounds store '0' to '4' under one key per
    // writer, so '4' has to remain for each.
    auto settings = ProfileHostSettings::For(m_options);
    for (int i = 0; i < Writers; ++i)
        EXPECT_EQ(settings->Get("key." + std::to_string(i)), "4") << i;
    EXPECT_EQ(settings->Get("host.environment"), "dev");
    for (const auto& file : vt::Directory::EnumerateFiles(m_options.DataDir))
        EXPECT_EQ(file.find(".tmp"), std::string::npos) << file;
}

TEST_F(ProfileHostSettingsTest, KeysAreExactAndMustNotBeBlank) {
    auto settings = ProfileHostSettings::For(m_options);
    settings->Set("Host.Environment", "Anything Goes"); // only the exact key is guarded
    settings->Set("host.environment", "dev");
    EXPECT_EQ(settings->Get("Host.Environment"), "Anything Goes");
    EXPECT_EQ(settings->Get("host.environment"), "dev");
    for (std::string_view key : {"", "  "}) {
        try {
            settings->Set(key, "x");
            ADD_FAILURE() << "accepted a blank key";
        } catch (const vt::ArgumentException& e) {
            EXPECT_EQ(e.ParamName(), "key");
        }
    }
}

TEST_F(ProfileHostSettingsTest, TheEnvironmentIsChosenOncePerProfile) {
    auto settings = ProfileHostSettings::For(m_options);
    try {
        settings->Set("host.environment", "Dev");
        ADD_FAILURE() << "accepted an upper-case name";
    } catch (const vt::ArgumentException& e) {
        EXPECT_EQ(e.ParamName(), "value");
        EXPECT_EQ(
            e.Message(),
            "'Dev' is not an environment name: use lower-case letters and digits only. (Parameter 'value')");
    }
    EXPECT_FALSE(vt::File::Exists(FilePath())); // a refused value writes nothing
    settings->Set("host.environment", "  ");    // clearing what is not set is harmless

    settings->Set("host.environment", "dev");
    settings->Set("host.environment", " dev "); // repeating it is fine
    const std::string written = FileText();
    // 'prod' is well formed but different, a blank would clear the choice, and 'Dev' is malformed.
    // All three get the same InvalidOperationException, where 'Dev' caused an ArgumentException
    // before, so the check for an existing environment comes ahead of the check of the name.
    for (std::string_view other : {"prod", "", "Dev"}) {
        SCOPED_TRACE(std::string(other));
        try {
            settings->Set("host.environment", other);
            ADD_FAILURE() << "changed the environment";
        } catch (const vt::InvalidOperationException& e) {
            EXPECT_EQ(e.Message(), "this profile's environment is 'dev' and cannot change — open a different "
                                   "profile (--data-dir) for another environment");
        }
    }
    EXPECT_EQ(settings->Get("host.environment"), "dev");
    EXPECT_EQ(FileText(), written);
}

TEST_F(ProfileHostSettingsTest, PlatformAddressIsGuarded) {
    auto settings = ProfileHostSettings::For(m_options);
    for (std::string_view good : {"https://platform.example/api", "http://localhost:5000", "http://127.0.0.1",
                                  "http://[::1]:8080/x/", "http://127.3.4.5:1/"}) {
        SCOPED_TRACE(std::string(good));
        EXPECT_NO_THROW(settings->Set("administration.platformUrl", good));
        EXPECT_EQ(settings->Get("administration.platformUrl"), std::string(good));
    }
    for (std::string_view bad : {"http://platform.example", "ftp://localhost/", "platform.example",
                                 "/relative", "http://128.0.0.1/", "https://h/p?x=1"}) {
        SCOPED_TRACE(std::string(bad));
        try {
            settings->Set("administration.platformUrl", bad);
            ADD_FAILURE() << "accepted";
        } catch (const vt::ArgumentException& e) {
            EXPECT_EQ(e.ParamName(), "value");
            EXPECT_EQ(e.Message(),
                      "'" + std::string(bad) +
                          "' is not a platform address: use an absolute https URL (http only to this "
                          "machine). (Parameter 'value')");
        }
    }
    settings->Set("administration.platformUrl", "");
    EXPECT_EQ(settings->Get("administration.platformUrl"), std::nullopt);
}

TEST(HostSettingKeysTest, PlatformAddressAndEnvironmentRules) {
    struct Case {
        std::string Text;
        std::optional<std::string> Address;
    };
    const std::vector<Case> cases = {
        {"https://p.example/api", "https://p.example/api/"},
        {"  https://p.example/api/  ", "https://p.example/api/"},
        {"https://P.Example", "https://p.example/"},
        {"http://localhost:5000/v1", "http://localhost:5000/v1/"},
        {"http://p.example/", std::nullopt},
        {"api/v1", std::nullopt},
        {"", std::nullopt},
        {" \t", std::nullopt},
        {"https://p.example/#top", std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Text);
        auto address = HostSettingKeys::PlatformAddress(c.Text);
        EXPECT_EQ(address ? std::optional<std::string>(address->AbsoluteUri()) : std::nullopt, c.Address);
    }

    EXPECT_TRUE(HostSettingKeys::IsValidEnvironment("stg2"));
    EXPECT_TRUE(HostSettingKeys::IsValidEnvironment(" prod "));
    // Only outer blanks are trimmed, so ' prod ' passes and 'dev 2' does not; 'dév' fails because
    // é is not one of the letters a to z.
    for (std::string_view bad : {"", " ", "Dev", "dev-1", "dév", "dev 2"})
        EXPECT_FALSE(HostSettingKeys::IsValidEnvironment(bad)) << bad;
}

// Writers on several threads: the lock keeps every write whole, so the file always parses and ends
// up holding every key.
TEST_F(ProfileHostSettingsTest, ConcurrentWritersLeaveAWholeFile) {
    auto settings = ProfileHostSettings::For(m_options);
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t) {
        // t is copied because the loop changes it while the thread runs; settings may be captured
        // by reference because the threads are joined before it goes out of scope.
        threads.emplace_back([&settings, t] {
            for (int i = 0; i < 25; ++i)
                settings->Set("k" + std::to_string(t) + "." + std::to_string(i), std::to_string(i));
        });
    }
    for (auto& thread : threads)
        thread.join();
    // Read from disk by a new object, so all 100 keys, k0.0 to k3.24, have to be in the file and
    // not just in the memory of the first one.
    auto reread = ProfileHostSettings::For(m_options);
    for (int t = 0; t < 4; ++t)
        for (int i = 0; i < 25; ++i)
            EXPECT_EQ(reread->Get("k" + std::to_string(t) + "." + std::to_string(i)), std::to_string(i));
    EXPECT_FALSE(vt::File::Exists(FilePath() + ".tmp"));
}

TEST_F(ProfileHostSettingsTest, ContributorShowsTheEnvironmentReadOnlyOnceChosen) {
    auto settings = ProfileHostSettings::For(m_options);
    // The contributor works from the same settings object, so the later Set is visible to it
    // without building a new contributor.
    HostSettingsContributor contributor(settings);
    EXPECT_EQ(contributor.Module(), "host");

    Settings::SettingsSchema open;
    contributor.Contribute(open);
    auto definition = open.Find("host.environment");
    ASSERT_TRUE(definition);
    EXPECT_EQ(definition->Kind, Settings::SettingKind::String);
    EXPECT_EQ(definition->Category, "Carrowen");
    EXPECT_EQ(definition->Label, "Environment");
    EXPECT_EQ(definition->Default.As<std::string>(), "");
    EXPECT_FALSE(definition->ReadOnly);

    settings->Set("host.environment", "dev");
    // A second schema is filled from scratch: read-only is decided at the time of Contribute, from
    // whether an environment is stored.
    Settings::SettingsSchema chosen;
    contributor.Contribute(chosen);
    EXPECT_TRUE(chosen.Find("host.environment")->ReadOnly);
    EXPECT_FALSE(definition->ReadOnly); // the earlier contribution keeps what it saw
}

} // namespace
} // namespace Vantrel::Desktop
