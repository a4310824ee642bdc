/*
 * Checks the two steps from JSON text to a shell: Deserialize reads the document and fills in
 * defaults and ids, and From turns it into a description ready to show. Broken text fails in the
 * first step, while clashes between names show up in the second.
 */
#include "Markup/ShellDocument.h"

#include "vt/exception.h"

#include <gtest/gtest.h>

namespace Vantrel::Markup {
namespace {

TEST(ShellDocument, AnEmptyObjectGivesAnEmptyShell) {
    const auto document = ShellJson::Deserialize("{}");
    EXPECT_EQ(document.Version, 1);
    EXPECT_EQ(document.App, "");
    const auto description = ShellDescribe::From(document);
    EXPECT_EQ(description.Title, "");
    EXPECT_TRUE(description.Sections.empty());
    EXPECT_EQ(description.Default, std::nullopt);
}

TEST(ShellDocument, NullAndBrokenTextFail) {
    // The catch is written out to check the message as well; FAIL covers the case where nothing is
    // thrown.
    try {
        ShellJson::Deserialize("null");
        FAIL();
    } catch (const vt::JsonException& e) {
        EXPECT_EQ(e.Message(), "The document is not a shell.");
    }
    // Text that is cut off and a number where a string belongs both raise the same exception type.
    EXPECT_THROW(ShellJson::Deserialize("{\"app\":"), vt::JsonException);
    EXPECT_THROW(ShellJson::Deserialize("{\"app\":3}"), vt::JsonException);
    EXPECT_THROW(ShellDescribe::From(nullptr), vt::ArgumentNullException);
}

TEST(ShellDocument, DescribesRailHeaderAndBody) {
    // Members match in any case, as APP does, and the unknown header2 is passed over.
    const auto document = ShellJson::Deserialize(R"({
      "APP": "Ziverur", "header": {"title": "", "badges": ["beta"],
        "actions": [{"label": "Help", "glyph": "help", "action": "help"}, {"label": "Dead", "action": ""}]},
      "rail": {
        "lead": [{"label": "New", "action": ""}, {"label": "Find", "glyph": "search", "action": "find"}],
        "sections": [
          {"id": "keep", "text": "Orders", "target": {"section": "orders"}, "group": "work"},
          {"text": "Bookings", "target": {"section": ""}, "nav": "b"},
          {"text": "Extra", "include": "more"}],
        "bottom": [{"text": "Settings"}],
        "contexts": {"order": [{"text": "Lines", "include": "x"}]}},
      "body": {"default": {"section": "orders"}},
      "footer": {"items": ["v1", "online"]}, "header2": null})");
    EXPECT_EQ(document.Rail.Sections[0].Id, "keep");
    const auto& id1 = document.Rail.Sections[1].Id;
    const auto& id2 = document.Rail.Sections[2].Id;
    // Entries without an id get one of 32 lowercase hex digits, different for each entry, while a
    // given id such as keep is left alone.
    EXPECT_EQ(id1.size(), 32u);
    EXPECT_NE(id1, id2);
    EXPECT_EQ(id1.find_first_not_of("0123456789abcdef"), std::string::npos);
    EXPECT_EQ(document.Rail.Contexts.TryGetValue("order")->at(0).Id.size(), 32u);

    const auto d = ShellDescribe::From(document);
    // The header title is empty, so the app name stands in.
    EXPECT_EQ(d.Title, "Ziverur");
    // The section with an include is left out here, though the context entry below keeps its place
    // in spite of one.
    ASSERT_EQ(d.Sections.size(), 2u);
    EXPECT_EQ(d.Sections[0], (ShellRailEntry{.Key = "orders", .Glyph = "", .Text = "Orders", .Group = "work"}));
    // An empty target section makes the text the key.
    EXPECT_EQ(d.Sections[1].Key, "Bookings");
    EXPECT_EQ(d.Sections[1].Nav, "b");
    EXPECT_EQ(d.Sections[1].Group, "");
    EXPECT_EQ(d.Bottom[0].Key, "Settings");
    ASSERT_NE(d.Contexts.TryGetValue("ORDER"), nullptr);
    EXPECT_EQ((*d.Contexts.TryGetValue("ORDER"))[0].Text, "Lines");
    EXPECT_EQ(d.Badges.Vector(), std::vector<std::string>{"beta"});
    // Actions and lead entries with an empty action are dropped, which leaves one of two in each
    // list.
    ASSERT_EQ(d.Actions.size(), 1u);
    EXPECT_EQ(d.Actions[0].Name, "help");
    ASSERT_EQ(d.Lead.size(), 1u);
    EXPECT_EQ(d.Lead[0].Name, "find");
    EXPECT_EQ(d.Default, "orders");
    EXPECT_EQ(d.Footer.Vector(), (std::vector<std::string>{"v1", "online"}));
}

TEST(ShellDocument, NullMembersReadAsDefaultsAndCaseTwinContextsFail) {
    const auto document =
        ShellJson::Deserialize(R"({"header":null,"rail":{"sections":null,"contexts":null},"body":null,"footer":null})");
    EXPECT_TRUE(ShellDescribe::From(document).Sections.empty());
    const auto twins = ShellJson::Deserialize(R"({"rail":{"contexts":{"Order":[],"order":[]}}})");
    // The document keeps Order and order apart. The description looks contexts up in any case, so
    // there the two would be the same key and From throws.
    EXPECT_EQ(twins.Rail.Contexts.size(), 2u);
    EXPECT_THROW(ShellDescribe::From(twins), vt::ArgumentException);
}

} // namespace
} // namespace Vantrel::Markup
