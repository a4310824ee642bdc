/*
 * Checks how the fields of the settings form contract become setting definitions, and how those
 * definitions reach a schema and the posting ledger. The first tests feed hand-built fields to the
 * static helpers and need no file. The contract test parses the fixture's contract, contributes it
 * to a schema and reads a value back through a store over that same schema. The last two tests
 * cover refusal: a null contract source throws in the constructor, while an absent or malformed
 * file throws only at Contribute and leaves the schema empty.
 */
#include "ScreenFixture.h"

#include "Markup/Entity/RecordFormContract.h"
#include "Settings/SettingsStore.h"
#include "Ziverur/Application/SettingsPostingLedger.h"
#include "Ziverur/Presentation/ZiverurSettings.h"

#include "vt/exception.h"

#include <filesystem>
#include <fstream>

#include <unistd.h>

namespace ziverur_tests {
namespace {

using Vantrel::Markup::RecordFormContract;
using Vantrel::Markup::RecordFormField;
using Vantrel::Markup::RecordFormOptions;
using Vantrel::Settings::SettingKind;
using Vantrel::Settings::SettingsSchema;
using Vantrel::Settings::SettingsStore;
using Vantrel::Ziverur::Presentation::ZiverurContracts;
using Vantrel::Ziverur::Presentation::ZiverurSettings;

class ZiverurSettingsTest : public ScreenTest {};

// Builds the smallest field a test needs. Without a control name it is a text box, which the
// integer and text cases build on; a key of nullopt makes Define derive the id from the section
// and the label.
RecordFormField Field(std::optional<std::string> key, std::string label, std::string control = "TextBox") {
    RecordFormField field;
    field.Key = std::move(key);
    field.Label = std::move(label);
    field.Control = std::move(control);
    return field;
}

TEST_F(ZiverurSettingsTest, SlugsAndQuotedTexts) {
    // Spaces and hyphens end a word; the first word is lowercased whole and each later one gets a
    // capital, accented letters included. A slash is dropped without ending the word, so "out/in"
    // becomes "Outin". Text with no letters gives an empty slug.
    const std::vector<std::pair<std::string, std::string>> slugs = {
        {"Posting ledger", "postingLedger"},
        {"Billing \u00B7 Invoices", "billingInvoices"},
        {"Rate - per mile", "ratePerMile"},
        {"  GATE   out/in  ", "gateOutin"},
        {"\u00C9t\u00E9 d\u00E9j\u00E0-vu", "\u00E9t\u00E9D\u00E9j\u00E0Vu"},
        {"- \u00B7 -", ""},
    };
    for (const auto& [text, slug] : slugs)
        EXPECT_EQ(ZiverurSettings::Slug(text), slug) << text;

    EXPECT_EQ(ZiverurSettings::Quoted(std::string("Set by the install as 'Main'")), "Main");
    // The first quoted part wins. A lone quote has no partner to cut at, so the next text comes
    // back whole.
    EXPECT_EQ(ZiverurSettings::Quoted(std::string("'A' and 'B'")), "A");
    EXPECT_EQ(ZiverurSettings::Quoted(std::string("only one ' quote")), "only one ' quote");
    EXPECT_EQ(ZiverurSettings::Quoted(std::nullopt), std::nullopt);
}

TEST_F(ZiverurSettingsTest, EachKindOfFieldBecomesItsDefinition) {
    // A keyed field keeps its key; an unkeyed one is named from its section and label.
    auto keyed = ZiverurSettings::Define("Billing", Field("ziverur.postingLedger", "Posting ledger"));
    EXPECT_EQ(keyed->Id, "ziverur.postingLedger");
    auto unkeyed = ZiverurSettings::Define("Billing", Field(std::nullopt, "Posting ledger"));
    EXPECT_EQ(unkeyed->Id, "ziverur.billing.postingLedger");
    EXPECT_EQ(unkeyed->Category, "Billing");
    EXPECT_EQ(unkeyed->Label, "Posting ledger");
    EXPECT_EQ(unkeyed->Description, "Posting ledger");
    EXPECT_EQ(unkeyed->Level, 1);

    auto readOnly = Field(std::nullopt, "Ledger owner", "ReadOnly");
    readOnly.Derive = "Set by the install as 'Main'";
    readOnly.Hint = "Not the description of a read-only row.";
    auto shown = ZiverurSettings::Define("Billing", readOnly);
    EXPECT_EQ(shown->Kind, SettingKind::String);
    EXPECT_TRUE(shown->ReadOnly);
    EXPECT_EQ(shown->Default, vt::Object(std::string("Main")));
    EXPECT_EQ(shown->Description, "Ledger owner");
    // With no Derive text there is nothing to quote, and the default is an empty string rather
    // than an absent value.
    readOnly.Derive.reset();
    EXPECT_EQ(ZiverurSettings::Define("Billing", readOnly)->Default, vt::Object(std::string()));

    auto choice = Field("ziverur.unit", "Unit", "ComboBox");
    choice.Options = RecordFormOptions{.Literal = std::vector<std::string>{"A", "B"}};
    choice.Hint = "Which unit.";
    auto picked = ZiverurSettings::Define("S", choice);
    EXPECT_EQ(picked->Kind, SettingKind::Enum);
    EXPECT_EQ(picked->Default, vt::Object(std::string("A")));
    EXPECT_EQ(picked->Choices, (std::vector<std::string>{"A", "B"}));
    EXPECT_EQ(picked->Description, "Which unit.");
    // Without a default of its own the choice took its first option, "A"; an explicit default
    // overrides that.
    choice.Default = "B";
    EXPECT_EQ(ZiverurSettings::Define("S", choice)->Default, vt::Object(std::string("B")));

    // Integers: the default, else the placeholder; 0 when neither reads as one.
    struct IntCase {
        std::optional<std::string> Default;
        std::optional<std::string> Placeholder;
        int32_t Expected;
    };
    // A default that is present but unreadable does not fall through to the placeholder: "12a"
    // beside "7" gives 0, not 7. Spaces around the number are accepted, so " -3 " gives -3.
    for (const auto& c : std::vector<IntCase>{{"12", std::nullopt, 12}, {"12a", "7", 0}, {std::nullopt, "7", 7},
                                              {std::nullopt, std::nullopt, 0}, {" -3 ", std::nullopt, -3}}) {
        auto number = Field("ziverur.days", "Days");
        number.Format = "integer";
        number.Default = c.Default;
        number.Placeholder = c.Placeholder;
        auto definition = ZiverurSettings::Define("S", number);
        EXPECT_EQ(definition->Kind, SettingKind::Int);
        EXPECT_EQ(definition->Default, vt::Object(c.Expected)) << c.Default.value_or("-") << "/" << c.Placeholder.value_or("-");
    }

    // Text: the default, else the placeholder unless the field has options.
    auto text = Field("ziverur.note", "Note");
    text.Placeholder = "Main";
    EXPECT_EQ(ZiverurSettings::Define("S", text)->Default, vt::Object(std::string("Main")));
    text.Options = RecordFormOptions{.Source = std::string("ledgers")};
    EXPECT_EQ(ZiverurSettings::Define("S", text)->Default, vt::Object(std::string()));
    text.Default = "Other";
    EXPECT_EQ(ZiverurSettings::Define("S", text)->Default, vt::Object(std::string("Other")));
}

TEST_F(ZiverurSettingsTest, TheShippedContractContributesThePostingLedgerFirst) {
    auto contract = RecordFormContract::Parse(Contracts().Read(ZiverurSettings::ContractFile));
    // The streamed message is evaluated only when the expectation fails, so front() is not reached
    // on an empty list.
    EXPECT_TRUE(contract->Problems.empty()) << contract->Problems.front();
    ASSERT_FALSE(contract->Fields().empty());
    EXPECT_EQ(contract->Fields().front()->Key, "ziverur.postingLedger");

    auto schema = std::make_shared<SettingsSchema>();
    ZiverurSettings settings(ContractSource());
    EXPECT_EQ(settings.Module(), "ziverur");
    settings.Contribute(*schema);
    const auto definitions = ZiverurSettings::From(*contract);
    ASSERT_FALSE(definitions.empty());
    EXPECT_EQ(definitions.front()->Id, "ziverur.postingLedger");
    for (const auto& definition : definitions) {
        EXPECT_TRUE(definition->Id.starts_with("ziverur.")) << definition->Id;
        EXPECT_TRUE(schema->Find(definition->Id)) << definition->Id;
    }

    // The ledger reads what the user chose, and nothing while the setting holds its empty default.
    auto store = std::make_shared<SettingsStore>(schema);
    Vantrel::Ziverur::Application::SettingsPostingLedger ledger(store);
    EXPECT_EQ(ledger.Name(), "");
    store->Set("ziverur.postingLedger", vt::Object(std::string("Operations 2026")));
    EXPECT_EQ(ledger.Name(), "Operations 2026");
    // A value that is not a string gives no name at all, which differs from the empty default,
    // whose name is an empty string.
    store->Set("ziverur.postingLedger", vt::Object(int32_t{4}));
    EXPECT_EQ(ledger.Name(), std::nullopt);
}

TEST_F(ZiverurSettingsTest, WithoutAContractSourceTheContributorIsRefused) {
    try {
        ZiverurSettings settings(nullptr);
        // Reached only if the constructor did not throw; without this line the test would pass
        // with nothing caught.
        ADD_FAILURE() << "a contributor was made without the program's contracts";
    } catch (const vt::ArgumentNullException& e) {
        EXPECT_EQ(e.ParamName(), "contracts");
    }
}

TEST_F(ZiverurSettingsTest, AMissingOrBrokenContractRegistersNothing) {
    // The process id keeps test processes that run at the same time out of each other's folder.
    const auto base = std::filesystem::temp_directory_path() / ("ziverur-settings-" + std::to_string(::getpid()));
    std::filesystem::create_directories(base / "contracts" / "ziverur");
    SettingsSchema schema;
    ZiverurSettings settings(ZiverurContracts::Over(nullptr, base.string()));
    // The folder exists but holds no file yet, so this call covers the missing contract. Making
    // the contributor succeeded all the same, because the file is read only here.
    EXPECT_ANY_THROW(settings.Contribute(schema));
    {
        // The inner scope closes the stream, which puts the text on disk before the next
        // Contribute reads it. The JSON stops inside its array and cannot be parsed.
        std::ofstream broken(base / "contracts" / "ziverur" / "ziverur.settings.json");
        broken << "{\"tabs\": [";
    }
    EXPECT_ANY_THROW(settings.Contribute(schema));
    EXPECT_TRUE(schema.All().empty());
    std::filesystem::remove_all(base);
}

} // namespace
} // namespace ziverur_tests
