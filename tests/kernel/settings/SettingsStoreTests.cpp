/*
 * Checks the settings schema, which decides which definitions are allowed and how they are listed,
 * and the store that answers reads against it. Definitions are registered first, then the store is
 * built on the shared schema. A read looks for a value through the language, workspace and user
 * layers and ends at the definition's default. Values are stored as they are given and converted
 * when a typed getter asks, so one setting can be written as text and read as a number.
 */
#include "Settings/SettingsSchema.h"
#include "Settings/SettingsStore.h"

#include "vt/exception.h"

#include <gtest/gtest.h>

#include <limits>
#include <memory>
#include <string>
#include <vector>

namespace Vantrel::Settings {
namespace {

// A null defaultValue stands for a definition without a default. The label is filled in unless a
// test empties it, so the rule about labels doesn't interfere with cases aimed at another rule.
std::shared_ptr<SettingDefinition> Definition(std::string id, SettingKind kind, vt::Object defaultValue,
                                              std::string category = "", std::string label = "L") {
    auto d = std::make_shared<SettingDefinition>();
    d->Id = std::move(id);
    d->Kind = kind;
    d->Default = std::move(defaultValue);
    d->Category = std::move(category);
    d->Label = std::move(label);
    return d;
}

TEST(SettingsSchemaTest, RefusesDefinitionsThatBreakTheRules) {
    SettingsSchema schema;
    struct Case {
        std::shared_ptr<SettingDefinition> Definition;
        std::string Message;
    };
    // The first case breaks two rules at once, having a default and no label, and so fixes the
    // order in which they are checked. The last case has no default, which lets the label rule
    // show.
    const std::vector<Case> cases = {
        // The verb message comes first even when the label is also missing.
        {Definition("m.run", SettingKind::Action, 1, "", ""),
         "'m.run' is an Action and carries a Default. An action is a verb; it has no value to fall back to."},
        {Definition("m.name", SettingKind::String, nullptr),
         "'m.name' is a String with no Default. A value with nothing to fall back to cannot be reset."},
        {Definition("m.mode", SettingKind::Enum, nullptr),
         "'m.mode' is a Enum with no Default. A value with nothing to fall back to cannot be reset."},
        {Definition("m.run", SettingKind::Action, nullptr, "", ""),
         "'m.run' is an Action with no Label. Its button would be captioned with its id."},
    };
    for (const auto& c : cases) {
        try {
            schema.Register(c.Definition);
            // Records a failure without leaving the test, so the remaining cases still run when
            // one definition is wrongly accepted.
            ADD_FAILURE() << c.Message;
        } catch (const vt::ArgumentException& e) {
            EXPECT_EQ(e.ParamName(), "definition");
            // The exception appends the parameter name to the text it was given, so the full
            // message is the rule's sentence plus that suffix.
            EXPECT_EQ(e.Message(), c.Message + " (Parameter 'definition')");
        }
    }
    EXPECT_THROW(schema.Register(nullptr), vt::ArgumentNullException);
    // A refused definition must leave no trace: the schema is still empty after five failed
    // registrations.
    EXPECT_TRUE(schema.All().empty());

    // Kinds without a value need no default.
    EXPECT_NO_THROW(schema.Register(Definition("m.list", SettingKind::List, nullptr)));
    // The id "m.run" was refused twice above, and that doesn't stop a valid definition from taking
    // it.
    EXPECT_NO_THROW(schema.Register(Definition("m.run", SettingKind::Action, nullptr, "", "Run")));
}

TEST(SettingsSchemaTest, AllOrdersByCategoryThenIdAndLaterDefinitionsReplace) {
    SettingsSchema schema;
    schema.Register(Definition("b.two", SettingKind::Bool, false, "alpha"));
    schema.Register(Definition("b.one", SettingKind::Bool, false, "alpha"));
    schema.Register(Definition("a.z", SettingKind::Bool, false, "Zeta"));
    schema.Register(Definition("c.x", SettingKind::Bool, false, ""));
    // Same id, another kind. Five registrations therefore end as four entries, and the replacement
    // takes the place of the old definition in the order.
    auto replacement = Definition("b.one", SettingKind::Int, 3, "alpha");
    schema.Register(replacement);

    std::vector<std::string> ids;
    for (const auto& d : schema.All())
        ids.push_back(d->Id);
    // "" < "Zeta" < "alpha": upper case sorts before lower case.
    EXPECT_EQ(ids, (std::vector<std::string>{"c.x", "a.z", "b.one", "b.two"}));
    // Compares pointers: Find hands back the very object that was registered. Ids are matched with
    // case, so "B.one" finds nothing.
    EXPECT_EQ(schema.Find("b.one"), replacement);
    EXPECT_EQ(schema.Find("B.one"), nullptr);
}

// GoogleTest builds a new fixture for each test, so values stored by one test are not seen by
// another. Each default has the kind its definition names, which gives the typed getters something
// to return before any Set.
class SettingsStoreTest : public ::testing::Test {
protected:
    std::shared_ptr<SettingsSchema> m_schema = std::make_shared<SettingsSchema>();
    std::unique_ptr<SettingsStore> m_store;

    SettingsStoreTest() {
        m_schema->Register(Definition("m.count", SettingKind::Int, int32_t{5}));
        m_schema->Register(Definition("m.flag", SettingKind::Bool, false));
        m_schema->Register(Definition("m.ratio", SettingKind::Double, 0.5));
        m_schema->Register(Definition("m.name", SettingKind::String, std::string("n")));
        m_store = std::make_unique<SettingsStore>(m_schema);
    }
};

TEST_F(SettingsStoreTest, SourcesStackLanguageWorkspaceUserDefault) {
    int changes = 0;
    auto subscription = m_store->Changed.Subscribe([&] { ++changes; });

    EXPECT_EQ(m_store->GetInt("m.count"), 5);
    EXPECT_EQ(m_store->SourceOf("m.count"), "Default");

    // Stored as text and read as the number 12, because the conversion happens in GetInt.
    m_store->Set("m.count", std::string("12"), SettingsStore::UserSource);
    EXPECT_EQ(m_store->GetInt("m.count"), 12);
    EXPECT_EQ(m_store->SourceOf("m.count"), "User");

    m_store->Set("m.count", int32_t{7}, SettingsStore::WorkspaceSource);
    EXPECT_EQ(m_store->GetInt("m.count"), 7);
    EXPECT_EQ(m_store->SourceOf("m.count"), "Workspace");

    m_store->SetForLanguage("fr-FR", "m.count", int32_t{9});
    // Language tags match in any case: the value was set for "fr-FR". Another language, such as
    // de-DE below, falls through to the workspace value.
    EXPECT_EQ(m_store->GetInt("m.count", "FR-fr"), 9);
    EXPECT_EQ(m_store->SourceOf("m.count", "fr-fr"), "Language");
    EXPECT_EQ(m_store->SourceOf("m.count", "de-DE"), "Workspace");

    // Writing null removes the workspace value, so the user's 12, hidden until now, shows again.
    m_store->Set("m.count", nullptr, SettingsStore::WorkspaceSource);
    EXPECT_EQ(m_store->GetInt("m.count"), 12);
    EXPECT_EQ(m_store->SourceOf("m.count"), "User");
    // Three writes and one removal so far; the reads between them raise nothing.
    EXPECT_EQ(changes, 4);

    // Any source other than the workspace writes the user values.
    m_store->Set("m.count", int32_t{1}, 3);
    EXPECT_EQ(m_store->SourceOf("m.count"), "User");
    EXPECT_EQ(m_store->GetInt("m.count"), 1);

    // An id without a definition has no value, whatever is stored for it.
    m_store->Set("m.unknown", int32_t{4});
    EXPECT_TRUE(m_store->Get("m.unknown").IsNull());
    EXPECT_EQ(m_store->GetInt("m.unknown"), 0);
    EXPECT_EQ(m_store->GetString("m.unknown"), "");
}

TEST_F(SettingsStoreTest, TypedReadsConvertOrFallToZero) {
    struct BoolCase {
        vt::Object Value;
        bool Expected;
    };
    // Text counts as true only when it spells "true", in any case and with spaces around it. The
    // number 1 is not converted and reads as false.
    for (const auto& c : std::vector<BoolCase>{{true, true},
                                               {std::string("TRUE"), true},
                                               {std::string(" true "), true},
                                               {std::string("False"), false},
                                               {std::string("yes"), false},
                                               {int32_t{1}, false}}) {
        m_store->Set("m.flag", c.Value);
        EXPECT_EQ(m_store->GetBool("m.flag"), c.Expected) << c.Value.ToString();
    }

    struct IntCase {
        vt::Object Value;
        int32_t Expected;
    };
    // A 64-bit integer keeps its low 32 bits, so 0x1'0000'0005 becomes 5. A double is cut toward
    // zero, held to the int32_t range when too large, and NaN gives 0. Text must be a plain
    // integer, apart from surrounding spaces.
    for (const auto& c : std::vector<IntCase>{{int32_t{-3}, -3},
                                              {int64_t{0x1'0000'0005}, 5},
                                              {2.9, 2},
                                              {-2.9, -2},
                                              {1e12, std::numeric_limits<int32_t>::max()},
                                              {-1e12, std::numeric_limits<int32_t>::min()},
                                              {std::numeric_limits<double>::quiet_NaN(), 0},
                                              {std::string(" -42 "), -42},
                                              {std::string("1,000"), 0},
                                              {std::string("4.5"), 0},
                                              {true, 0}}) {
        m_store->Set("m.count", c.Value);
        EXPECT_EQ(m_store->GetInt("m.count"), c.Expected) << c.Value.ToString();
    }

    struct DoubleCase {
        vt::Object Value;
        double Expected;
    };
    // Unlike GetInt, this accepts group separators and exponents: " 1,234.5e1 " is 1234.5 times
    // 10, or 12345. The shifted value 2^40 fits a double exactly, so comparing with EXPECT_EQ is
    // sound.
    for (const auto& c : std::vector<DoubleCase>{{1.25, 1.25},
                                                 {int32_t{3}, 3.0},
                                                 {int64_t{1} << 40, 1099511627776.0},
                                                 {std::string(" 1,234.5e1 "), 12345.0},
                                                 {std::string("x"), 0.0}}) {
        m_store->Set("m.ratio", c.Value);
        EXPECT_EQ(m_store->GetDouble("m.ratio"), c.Expected) << c.Value.ToString();
    }

    EXPECT_EQ(m_store->GetString("m.name"), "n");
    m_store->Set("m.name", int32_t{12});
    EXPECT_EQ(m_store->GetString("m.name"), "12");
    m_store->Set("m.name", true);
    // A bool turns into text with a capital, which GetBool reads back because it ignores case.
    EXPECT_EQ(m_store->GetString("m.name"), "True");
}

TEST(SettingsStoreConstructionTest, NeedsASchema) {
    // The null schema is refused by the constructor itself, not at the first read.
    EXPECT_THROW(SettingsStore(nullptr), vt::ArgumentNullException);
}

} // namespace
} // namespace Vantrel::Settings
