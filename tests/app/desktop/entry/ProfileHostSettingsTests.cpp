#include "Vantrel/Desktop/HostSettingKeys.h"
#include "Vantrel/Desktop/HostSettingsContributor.h"
#include "Vantrel/Desktop/ProfileHostSettings.h"
#include "Vantrel/Settings/SettingsSchema.h"

#include "TempDirectory.h"

#include "vt/exception.h"
#include "vt/io.h"

#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

namespace Vantrel::Desktop {
namespace {

class ProfileHostSettingsTest : public ::testing::Test {
protected:
    vt::testing::TempDirectory m_temp;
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

TEST_F(ProfileHostSettingsTest, UnreadableFilesReadAsEmptyAndAreReplacedByTheNextWrite) {
    const std::vector<std::string> bad = {"[1, 2]", "not json", "{\"a\": 1}", "{\"a\": \"x\",", "null", ""};
    for (const auto& text : bad) {
        SCOPED_TRACE(text);
        WriteFile(text);
        auto settings = ProfileHostSettings::For(m_options);
        EXPECT_EQ(settings->Get("a"), std::nullopt);
        settings->Set("b", "1");
        EXPECT_EQ(FileText(), "{\n  \"b\": \"1\"\n}");
    }

    // A byte-order mark is skipped, a null value is no value, and a repeated key keeps its last value.
    WriteFile("\xEF\xBB\xBF{\"a\": \"1\", \"n\": null, \"a\": \"2\"}");
    auto settings = ProfileHostSettings::For(m_options);
    EXPECT_EQ(settings->Get("a"), "2");
    EXPECT_EQ(settings->Get("n"), std::nullopt);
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
    for (std::string_view bad : {"", " ", "Dev", "dev-1", "dév", "dev 2"})
        EXPECT_FALSE(HostSettingKeys::IsValidEnvironment(bad)) << bad;
}

// Writers on several threads: the lock keeps every write whole, so the file always parses and ends
// up holding every key.
TEST_F(ProfileHostSettingsTest, ConcurrentWritersLeaveAWholeFile) {
    auto settings = ProfileHostSettings::For(m_options);
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t) {
        threads.emplace_back([&settings, t] {
            for (int i = 0; i < 25; ++i)
                settings->Set("k" + std::to_string(t) + "." + std::to_string(i), std::to_string(i));
        });
    }
    for (auto& thread : threads)
        thread.join();
    auto reread = ProfileHostSettings::For(m_options);
    for (int t = 0; t < 4; ++t)
        for (int i = 0; i < 25; ++i)
            EXPECT_EQ(reread->Get("k" + std::to_string(t) + "." + std::to_string(i)), std::to_string(i));
    EXPECT_FALSE(vt::File::Exists(FilePath() + ".tmp"));
}

TEST_F(ProfileHostSettingsTest, ContributorShowsTheEnvironmentReadOnlyOnceChosen) {
    auto settings = ProfileHostSettings::For(m_options);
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
    Settings::SettingsSchema chosen;
    contributor.Contribute(chosen);
    EXPECT_TRUE(chosen.Find("host.environment")->ReadOnly);
    EXPECT_FALSE(definition->ReadOnly); // the earlier contribution keeps what it saw
}

} // namespace
} // namespace Vantrel::Desktop
