/*
 * Checks how chat settings are turned into a JSON document a user can edit and how such a text is
 * read back. Parse takes the text and the current settings and returns a pair: the parse result,
 * with its settings and problems, and the unknown members it carried along. A setting the text
 * leaves out or gets wrong keeps its current value, while a text that is no usable document yields
 * no settings. ToJson writes the carried members back only when they are handed to it, so a caller
 * that wants to keep them must pass them from one call to the other.
 */
#include "Chat/Runtime/Storage/SettingsDocument.h"

#include "vt/json_reader.h"

#include <gtest/gtest.h>

namespace {

using namespace Vantrel::Chat::Storage;

ChatSettingsData Current() {
    return ChatSettingsData::Create("m", "Be brief.");
}

// Drops the carried members, the second half of the pair; tests that write them back call Parse
// themselves.
SettingsParse Parsed(std::string_view text) {
    return SettingsDocument::Parse(text, Current()).first;
}

// Keeps the order in which the problems were reported, so comparisons with this list also pin that
// order.
std::vector<std::string> Messages(const SettingsParse& parse) {
    std::vector<std::string> messages;
    for (const auto& problem : parse.Problems)
        messages.push_back(problem.Message);
    return messages;
}

TEST(SettingsDocument, WritesTheSectionsWithSchemaAndScope) {
    auto settings = Current();
    // Without a width the writer has to put out an explicit null, which is checked below.
    settings.ReadingWidth.reset();
    const auto json = vt::json::Parse(SettingsDocument::ToJson(settings));
    EXPECT_EQ(json.GetProperty("$schema").GetString(), "vantrel://schemas/chat-settings/1");
    EXPECT_EQ(json.GetProperty("scope").GetString(), "user");
    const auto& appearance = json.GetProperty("appearance");
    // The raw text is compared because a float widened to double would print as 1.10000002 and
    // more digits, which a numeric comparison with a tolerance would let through.
    EXPECT_EQ(appearance.GetProperty("fontScale").GetRawText(), "1.1");
    EXPECT_EQ(appearance.GetProperty("lineHeight").GetRawText(), "1.55");
    EXPECT_TRUE(appearance.GetProperty("readingWidth").IsNull());
    EXPECT_TRUE(appearance.GetProperty("reduceMotion").IsNull());
    EXPECT_EQ(json.GetProperty("data").GetProperty("systemPrompt").GetString(), "Be brief.");
    // Accounts belong to the settings but are not part of the document a user edits.
    EXPECT_EQ(json.TryGetProperty("accounts"), nullptr);
    size_t keys = 0;
    for (const auto& section : SettingsDocument::Sections())
        keys += section.Keys.size();
    // Pins the number of keys over all sections, so adding or removing a setting means changing
    // this total too.
    EXPECT_EQ(keys, 46u);

    // What it writes reads back to the same settings.
    const auto back = Parsed(SettingsDocument::ToJson(settings));
    EXPECT_TRUE(back.CanSave());
    // The null that was written must come back as no width, not as the width the current settings
    // had.
    EXPECT_EQ(back.Settings->ReadingWidth, std::nullopt);
    EXPECT_EQ(back.Settings->FontScale, settings.FontScale);
}

TEST(SettingsDocument, ReadsLeniently) {
    const auto empty = Parsed("{}");
    EXPECT_TRUE(empty.CanSave());
    EXPECT_TRUE(empty.Problems.empty());

    // A line comment and a comma after the last member are both accepted.
    const auto relaxed = Parsed("{\n // mine\n \"composer\": { \"maxLines\": 99, },\n}");
    EXPECT_TRUE(relaxed.CanSave());
    EXPECT_EQ(relaxed.Settings->ComposerMaxLines, 99) << "values are applied as written, not clamped";

    // Null is a real value for this setting, meaning no width; for fontScale below it is an error.
    const auto nullWidth = Parsed(R"({"appearance": {"readingWidth": null}})");
    EXPECT_TRUE(nullWidth.Problems.empty());
    EXPECT_FALSE(nullWidth.Settings->ReadingWidth);
}

TEST(SettingsDocument, ValuesThatCannotBeUsedAreErrorsAndKeepTheirSetting) {
    // Each text holds exactly one fault, so exactly one message is expected. The value 1e60 fits a
    // double but not a float, whose largest value is about 3.4e38, and is therefore reported as
    // not finite rather than as no number.
    const struct {
        std::string text;
        std::string message;
    } cases[] = {
        {R"({"appearance": {"fontScale": "big"}})", "\"appearance.fontScale\" is not a valid number."},
        {R"({"appearance": {"fontScale": null}})", "\"appearance.fontScale\" cannot be null."},
        {R"({"appearance": {"fontScale": 1e60}})", "\"appearance.fontScale\" is not a finite number."},
        {R"({"composer": {"maxLines": 2.5}})", "\"composer.maxLines\" is not a valid whole number."},
        {R"({"agents": {"grants": ["a", 1]}})", "\"agents.grants\" is not a valid list."},
        {R"({"data": {"grounding": "yes"}})", "\"data.grounding\" is not a valid true or false."},
        {R"({"composer": []})", "\"composer\" should be an object."},
        {R"({"composer": null})", "\"composer\" should be an object."},
    };
    for (const auto& c : cases) {
        const auto parse = Parsed(c.text);
        // Settings are still returned next to an error, with the faulty value left as it was;
        // CanSave is what tells the caller not to store them.
        ASSERT_TRUE(parse.Settings) << c.text;
        EXPECT_FALSE(parse.CanSave()) << c.text;
        EXPECT_EQ(Messages(parse), std::vector<std::string>{c.message}) << c.text;
        EXPECT_EQ(parse.Settings->FontScale, Current().FontScale);
        EXPECT_EQ(parse.Settings->ComposerMaxLines, Current().ComposerMaxLines);
    }
}

TEST(SettingsDocument, TextsThatAreNoDocumentGiveNoSettings) {
    const auto number = Parsed("42");
    EXPECT_FALSE(number.Settings);
    // The number is valid JSON, so this is a complaint about the shape of the document. The whole
    // problem is compared, including its line and its being an error.
    EXPECT_EQ(number.Problems[0],
              (SettingsProblem{
                  .Line = 1, .Message = "The settings document must be a JSON object.", .IsError = true}));

    const auto syntax = Parsed("{\n  \"appearance\": {\n    \"theme\": ,\n  }\n}");
    EXPECT_FALSE(syntax.Settings);
    // Lines count from one: the value is missing on the third line of the text.
    EXPECT_EQ(syntax.Problems[0].Line, 3);

    // A repeated key makes the whole document unusable instead of letting the last value win.
    const auto twice = Parsed(R"({"appearance": {"theme": "dark", "theme": "light"}})");
    EXPECT_FALSE(twice.Settings);
    ASSERT_EQ(twice.Problems.size(), 1u);
    EXPECT_TRUE(twice.Problems[0].Message.starts_with("The document has a duplicate key. "));
}

TEST(SettingsDocument, UnknownMembersAreKeptAndWrittenBack) {
    // Section names are matched by case, so "Appearance" is unknown even beside "appearance". All
    // four problems are warnings that leave the document fit to save, and they come in the order
    // of the text.
    const auto [parse, carried] = SettingsDocument::Parse(
        R"({"appearance": {"fontSize": 14, "theme": "light"}, "Appearance": {}, "scope": "workspace", "extra": [1]})",
        Current());
    EXPECT_TRUE(parse.CanSave());
    EXPECT_EQ(Messages(parse),
              (std::vector<std::string>{
                  "\"appearance.fontSize\" is not a setting this build knows. It is kept, not discarded.",
                  "\"Appearance\" is not a section this build knows. It is kept, not discarded.",
                  "\"scope\" is kept as \"workspace\", but this build does not act on it.",
                  "\"extra\" is not a section this build knows. It is kept, not discarded."}));
    EXPECT_EQ(parse.Settings->Theme, "light");

    const auto written = vt::json::Parse(SettingsDocument::ToJson(*parse.Settings, &carried));
    const auto appearance = written.GetProperty("appearance").EnumerateObject();
    // Unknown members follow the known ones of their section.
    EXPECT_EQ(appearance.back().Name, "fontSize");
    EXPECT_EQ(written.GetProperty("scope").GetString(), "workspace");
    // Index 0 is the schema, so the scope keeps its place at index 1 and is not appended with the
    // other carried members.
    EXPECT_EQ(written.EnumerateObject()[1].Name, "scope")
        << "a carried scope replaces the written one in place";
    EXPECT_NE(written.TryGetProperty("Appearance"), nullptr);
    // Without the carried members the writer falls back to its own scope.
    EXPECT_EQ(vt::json::Parse(SettingsDocument::ToJson(*parse.Settings)).GetProperty("scope").GetString(),
              "user");

    const auto odd = Parsed(R"({"scope": 3})");
    EXPECT_TRUE(odd.CanSave()) << "a scope that is no text is carried with a warning";
    EXPECT_EQ(odd.Problems.size(), 1u);
}

TEST(SettingsDocument, ApplyingNeverTouchesTheUnmappedMembers) {
    auto current = Current();
    current.Accounts = {ProviderAccount{.Id = "x"}};
    current.ActiveAccountId = "x";
    // The text uses the field's own name with an empty list, which would wipe the accounts if
    // names were matched to fields directly. The new default model shows that the rest of the text
    // was applied.
    const auto parse =
        SettingsDocument::Parse(R"({"Accounts": [], "data": {"defaultModel": "n"}})", current).first;
    EXPECT_EQ(parse.Settings->Accounts, current.Accounts);
    EXPECT_EQ(parse.Settings->ActiveAccountId, "x");
    EXPECT_EQ(parse.Settings->DefaultModel, "n");
}

} // namespace
