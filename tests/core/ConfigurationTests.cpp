/*
 * These tests build configurations from in-memory pairs, JSON, environment variables and command
 * lines, then read the merged result by colon-separated keys. Sources apply in the order they were
 * added, and later values replace earlier ones under keys compared without regard to case.
 * Sections are views into the same values, so a write through one is seen by the other. The last
 * tests bind sections onto described record types, which covers conversion, defaults and the
 * errors for text that does not convert.
 */
#include "vt/configuration.h"

#include "TempDirectory.h"

#include "vt/collections.h"
#include "vt/decimal.h"
#include "vt/exception.h"
#include "vt/io.h"
#include "vt/timespan.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace ConfigurationTestTypes {

enum class Mode : int32_t { Off = 0, Fast = 1, Safe = 2 };
VT_ENUM(Mode, "Vantrel.Tests.Mode", (Off, Fast, Safe))

struct Endpoint {
    std::string Name;
    int32_t Port = 0;
};
// Bind reaches the members by the names listed here, so a new member has to be added to the list
// as well.
VT_RECORD(Endpoint, "Vantrel.Tests.Endpoint", (Name, Port), ())

struct RelaySettings {
    std::string Address;
    int32_t Retries = 3;
    double Ratio = 0;
    bool Verbose = false;
    vt::Decimal Fee;
    vt::TimeSpan Timeout;
    // The type is written with its namespace because the member has the same name. Inside the
    // struct a plain Mode would mean the member once it is declared.
    ConfigurationTestTypes::Mode Mode = ConfigurationTestTypes::Mode::Off;
    std::optional<int64_t> Limit;
    std::vector<std::string> Tags;
    vt::ReadOnlyList<Endpoint> Endpoints;
    Endpoint Primary;
};
VT_RECORD(RelaySettings, "Vantrel.Tests.RelaySettings",
          (Address, Retries, Ratio, Verbose, Fee, Timeout, Mode, Limit, Tags, Endpoints, Primary), ())

} // namespace ConfigurationTestTypes

namespace {

using namespace ConfigurationTestTypes;

// Keeps the order GetChildren returns, so callers can check sorting as well as content.
std::vector<std::string> ChildKeys(const vt::IConfiguration& configuration) {
    std::vector<std::string> keys;
    for (const auto& child : configuration.GetChildren())
        keys.push_back(child->Key());
    return keys;
}

TEST(ConfigurationTests, JsonIsFlattenedWithColonsAndArrayIndexes) {
    auto configuration = vt::ConfigurationBuilder()
                             .AddJsonText(R"({
                                 // comments and trailing commas are accepted
                                 "Relay": { "Address": "https://relay", "Retries": 5, "Ratio": 1.50e0,
                                            "Verbose": true, "Gone": null, "Empty": {} },
                                 "Tags": ["a", "b", { "Deep": false },],
                             })")
                             .Build();
    const auto& c = *configuration;
    EXPECT_EQ(c["Relay:Address"], "https://relay");
    EXPECT_EQ(c["relay:retries"], "5");
    EXPECT_EQ(c["Relay:Ratio"], "1.50e0"); // numbers keep their JSON text
    EXPECT_EQ(c["Relay:Verbose"], "true");
    // A JSON null reads as no value, just like a key that was never set.
    EXPECT_EQ(c["Relay:Gone"], std::nullopt);
    // An empty object leaves neither a value nor children, so its section does not exist.
    EXPECT_FALSE(c.GetSection("Relay:Empty")->Exists());
    EXPECT_EQ(c["Tags:1"], "b");
    EXPECT_EQ(c["Tags:2:Deep"], "false");
    // An object has no value of its own, so reading it gives nothing, yet its section exists
    // because it has children.
    EXPECT_EQ(c["Relay"], std::nullopt);
    EXPECT_TRUE(c.GetSection("Relay")->Exists());
}

TEST(ConfigurationTests, LaterSourcesWinAndTheFirstSpellingOfAKeyStays) {
    // Address is set three times and the command line, added last, wins. For the environment
    // source the prefix is matched without regard to case and cut off, and a double underscore
    // becomes a colon: CARROWEN_Relay__Port turns into Relay:Port. If the OTHER_ variable were not
    // filtered out, Port would read "9".
    auto configuration = vt::ConfigurationBuilder()
                             .AddInMemoryCollection(
                                 {{"Relay:Address", "first"}, {"Relay:Port", "1"}, {"Skipped", std::nullopt}})
                             .AddJsonText(R"({"RELAY": {"ADDRESS": "second"}})")
                             .AddEnvironmentVariables("CARROWEN_", {{"CARROWEN_Relay__Port", "2"},
                                                                    {"OTHER_Relay__Port", "9"},
                                                                    {"carrowen_Mode", "Fast"}})
                             .AddCommandLine({"--relay:address=third"})
                             .Build();
    EXPECT_EQ((*configuration)["Relay:Address"], "third");
    EXPECT_EQ((*configuration)["Relay:Port"], "2");
    EXPECT_EQ((*configuration)["Mode"], "Fast");
    EXPECT_EQ((*configuration)["Skipped"], std::nullopt);
    auto relay = configuration->GetSection("relay");
    // The names keep the spelling of the first source, although later ones wrote ADDRESS and
    // address.
    EXPECT_EQ(ChildKeys(*relay), (std::vector<std::string>{"Address", "Port"}));
    // The path joins the caller's own spelling of the section, "relay", with the stored spelling
    // of the child key.
    EXPECT_EQ(relay->GetChildren().at(0)->Path(), "relay:Address");
}

TEST(ConfigurationTests, CommandLineFollowsDotNetRules) {
    // The list covers each accepted form: --key=value, --key value, /key value, /key=value and a
    // bare key=value. A word such as "stray", with neither prefix nor equals sign, sets nothing.
    auto configuration = vt::ConfigurationBuilder()
                             .AddCommandLine({"--a=1", "--b", "2", "/c", "3", "/d=4", "e=5", "stray", "-f",
                                              "6", "-g", "7", "--h", "--i=x=y", "-g=8", "--last"},
                                             {{"-g", "Mapped:G"}, {"--h", "Mapped:H"}})
                             .Build();
    const auto& c = *configuration;
    EXPECT_EQ(c["a"], "1");
    EXPECT_EQ(c["b"], "2");
    EXPECT_EQ(c["c"], "3");
    EXPECT_EQ(c["d"], "4");
    EXPECT_EQ(c["e"], "5");
    EXPECT_EQ(c["f"], std::nullopt); // short switches only through mappings
    EXPECT_EQ(c["stray"], std::nullopt);
    // "-g 7" comes first and "-g=8" later, so the last one wins within a single command line too.
    EXPECT_EQ(c["Mapped:G"], "8");
    EXPECT_EQ(c["Mapped:H"], "--i=x=y"); // "--h" takes the next argument as its value
    EXPECT_EQ(c["last"], std::nullopt);  // a switch without a value is dropped

    // Bad mappings fail as soon as the source is added, without a call to Build. A mapped switch
    // must start with a dash, and "-g" and "-G" count as the same switch.
    EXPECT_THROW(vt::ConfigurationBuilder().AddCommandLine({}, {{"g", "G"}}), vt::ArgumentException);
    EXPECT_THROW(vt::ConfigurationBuilder().AddCommandLine({}, {{"-g", "A"}, {"-G", "B"}}),
                 vt::ArgumentException);
}

TEST(ConfigurationTests, ProcessEnvironmentIsReadWithItsPrefixStripped) {
    ::setenv("CARROWEN_CFG_TEST_Inner__Value", "from env", 1);
    // The values are taken during the build. The variable is unset again before the lookup below,
    // which must still find it.
    auto configuration = vt::ConfigurationBuilder().AddEnvironmentVariables("carrowen_cfg_test_").Build();
    ::unsetenv("CARROWEN_CFG_TEST_Inner__Value");
    EXPECT_EQ((*configuration)["Inner:Value"], "from env");
    // PATH does not carry the prefix, so it is left out and not passed through under its own name.
    EXPECT_EQ((*configuration)["PATH"], std::nullopt);
}

TEST(ConfigurationTests, ChildrenAreOrderedNumbersFirstThenWithoutRegardToCase) {
    auto configuration = vt::ConfigurationBuilder()
                             .AddInMemoryCollection({{"L:b", "x"},
                                                     {"L:10", "x"},
                                                     {"L:A", "x"},
                                                     {"L:2", "x"},
                                                     {"L:a:deep", "x"},
                                                     {"L:-1", "x"},
                                                     {"Top", "x"}})
                             .Build();
    // Numeric keys sort by value, so 2 comes before 10, which a text sort would reverse. "L:A" and
    // "L:a:deep" name the same child, which is listed once with the first spelling.
    EXPECT_EQ(ChildKeys(*configuration->GetSection("L")),
              (std::vector<std::string>{"-1", "2", "10", "A", "b"}));
    EXPECT_EQ(ChildKeys(*configuration), (std::vector<std::string>{"L", "Top"}));
    EXPECT_TRUE(configuration->GetSection("Missing")->GetChildren().empty());
    EXPECT_EQ(configuration->GetSection("L:a:deep")->Key(), "deep");
}

TEST(ConfigurationTests, SetChangesTheMergedValues) {
    auto configuration = vt::ConfigurationBuilder().AddInMemoryCollection({{"A:B", "1"}}).Build();
    // The section is fetched before any change and kept, so the checks below also show that it
    // reads live values and holds no snapshot.
    auto section = configuration->GetSection("a");
    section->Set("b", "2");
    // Set can create a key that no source supplied.
    section->Set("C", "3");
    EXPECT_EQ((*configuration)["A:B"], "2");
    EXPECT_EQ((*configuration)["a:c"], "3");
    // Setting no value clears the key, and the section sees this as well.
    configuration->Set("A:B", std::nullopt);
    EXPECT_EQ(section->operator[]("B"), std::nullopt);
}

TEST(ConfigurationTests, JsonFilesMissingOrMalformedFailClearly) {
    vt::testing::TempDirectory temp;
    const std::string missing = (temp / "missing.json").string();
    // The second argument marks the file as optional, so its absence is no error.
    EXPECT_NO_THROW(vt::ConfigurationBuilder().AddJsonFile(missing, true).Build());
    try {
        vt::ConfigurationBuilder().AddJsonFile(missing).Build();
        FAIL() << "a missing file must fail";
    } catch (const vt::FileNotFoundException& error) {
        EXPECT_NE(error.Message().find(missing), std::string::npos);
    }

    const std::string bad = (temp / "bad.json").string();
    // The bad token stands on the third line of the text, which is the line number the error must
    // name.
    vt::File::WriteAllText(bad, "{\n  \"A\": 1,\n  \"B\": oops\n}");
    try {
        vt::ConfigurationBuilder().AddJsonFile(bad, true).Build();
        FAIL() << "a malformed file must fail even when optional";
    } catch (const vt::InvalidDataException& error) {
        EXPECT_NE(error.Message().find(bad), std::string::npos) << error.Message();
        EXPECT_NE(error.Message().find("line 3"), std::string::npos) << error.Message();
        EXPECT_NE(error.Message().find("position"), std::string::npos) << error.Message();
    }

    const std::string good = (temp / "good.json").string();
    vt::File::WriteAllText(good, R"({"Sign-in": {"Tenant": "t1"}})");
    // Keys may contain dashes; only the colon separates levels.
    EXPECT_EQ((*vt::ConfigurationBuilder().AddJsonFile(good).Build())["sign-in:tenant"], "t1");

    // The root must be an object, since an array at the top would have no key names.
    EXPECT_THROW(vt::ConfigurationBuilder().AddJsonText("[1, 2]").Build(), vt::InvalidDataException);
    // "a" and "A" are one key, and within a single document a repeat is an error rather than an
    // override.
    EXPECT_THROW(vt::ConfigurationBuilder().AddJsonText(R"({"a": 1, "A": 2})").Build(),
                 vt::InvalidDataException);
}

TEST(ConfigurationTests, BindFillsDescribedRecordsWithTheInvariantCulture) {
    // The JSON mixes key spellings, and gives some numbers and booleans as strings, to show that
    // binding works from the text of a value and not from its JSON type. The extra key "Unknown"
    // matches no member and is ignored.
    auto configuration = vt::ConfigurationBuilder()
                             .AddJsonText(R"({"Relay": {
                                 "address": "https://relay", "RETRIES": "7", "Ratio": "1,234.5",
                                 "Verbose": "True", "Fee": "12.50", "Timeout": "00:01:30", "Mode": "safe",
                                 "Limit": 40, "Tags": ["x", "y"],
                                 "Endpoints": [{"Name": "a", "Port": 1}, {"Name": "b", "Port": 2}],
                                 "Primary": {"Name": "p", "Port": 443}, "Unknown": 1 }})")
                             .Build();
    auto settings = vt::Bind<RelaySettings>(*configuration->GetSection("Relay"));
    EXPECT_EQ(settings.Address, "https://relay");
    EXPECT_EQ(settings.Retries, 7);
    // In the invariant culture the comma groups thousands and the point marks decimals, so
    // "1,234.5" is 1234.5.
    EXPECT_EQ(settings.Ratio, 1234.5);
    EXPECT_TRUE(settings.Verbose);
    // The decimal keeps its scale, so the trailing zero survives.
    EXPECT_EQ(vt::ToString(settings.Fee), "12.50");
    EXPECT_EQ(settings.Timeout, vt::TimeSpan::FromSeconds(90));
    EXPECT_EQ(settings.Mode, Mode::Safe);
    EXPECT_EQ(settings.Limit, 40);
    EXPECT_EQ(settings.Tags, (std::vector<std::string>{"x", "y"}));
    // An assertion that stops the test, because the next line indexes the list.
    ASSERT_EQ(settings.Endpoints.size(), 2u);
    EXPECT_EQ(settings.Endpoints[1], (Endpoint{"b", 2}));
    EXPECT_EQ(settings.Primary, (Endpoint{"p", 443}));

    // Members without a setting keep their declared defaults; Options carries the bound value.
    auto defaults = vt::Options<RelaySettings>::FromConfiguration(*configuration->GetSection("Nothing"));
    EXPECT_EQ(defaults.Value().Retries, 3);
    // A list without settings stays null instead of becoming an empty list.
    EXPECT_TRUE(defaults.Value().Endpoints.IsNull());
}

TEST(ConfigurationTests, BindNamesTheKeyAndTypeOfAValueThatDoesNotConvert) {
    struct Case {
        std::string key;
        std::string value;
        std::string type;
    };
    // The cases cover text that is no number, a number above the Int32 limit of 2147483647, words
    // no boolean or enum accepts, and a fraction for an integer member.
    const std::vector<Case> cases = {
        {"Retries", "many", "System.Int32"},      {"Retries", "99999999999", "System.Int32"},
        {"Ratio", "1,5e", "System.Double"},       {"Verbose", "yes", "System.Boolean"},
        {"Mode", "Turbo", "Vantrel.Tests.Mode"},  {"Limit", "x", "System.Nullable`1[System.Int64]"},
        {"Primary:Port", "80.5", "System.Int32"},
    };
    for (const auto& c : cases) {
        // The prefix puts each case inside section S, so "Primary:Port" must be reported with its
        // full path, 'S:Primary:Port'.
        auto configuration =
            vt::ConfigurationBuilder().AddInMemoryCollection({{"S:" + c.key, c.value}}).Build();
        try {
            (void)vt::Bind<RelaySettings>(*configuration->GetSection("S"));
            ADD_FAILURE() << c.key << " = " << c.value << " must not bind";
        } catch (const vt::InvalidOperationException& error) {
            // For a nullable member the message names the underlying type, so the expected
            // Nullable name is swapped for System.Int64.
            EXPECT_EQ(error.Message(),
                      "Failed to convert configuration value at 'S:" + c.key + "' to type '" +
                          (c.type == "System.Nullable`1[System.Int64]" ? "System.Int64" : c.type) + "'.");
            // Checked first, because the next line reads the message of this inner exception.
            ASSERT_TRUE(error.InnerException());
            // The inner exception is the parser's: it names the text, or says it is out of range.
            const auto inner = vt::MessageOf(error.InnerException());
            EXPECT_TRUE(inner.find(c.value) != std::string::npos ||
                        inner.find("too large") != std::string::npos)
                << c.key << ": " << inner;
        }
    }
}

TEST(ConfigurationTests, EmptyValueClearsANullableMember) {
    auto configuration = vt::ConfigurationBuilder().AddInMemoryCollection({{"S:Limit", ""}}).Build();
    RelaySettings settings;
    // The member starts with a value so that the clearing can be seen; this form of Bind writes
    // into an existing object.
    settings.Limit = 5;
    vt::Bind(*configuration->GetSection("S"), settings);
    EXPECT_EQ(settings.Limit, std::nullopt);
}

} // namespace
