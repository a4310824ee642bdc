/*
 * Parses the front matter at the top of a skill file, checks its values against the naming and
 * length rules, and writes it back as text. Most tests are tables of cases run through one loop,
 * with the case's name or input in the failure message. Parse gives nothing when there is no
 * complete block, and the validators give nothing when a value is fine, so an empty result has
 * opposite meanings in the two. The last test joins both directions by parsing what the writer
 * rendered.
 */
#include "Chat/Runtime/Agents/AgentSkillFrontmatter.h"
#include "Chat/Runtime/Agents/SkillFrontmatter.h"
#include "Chat/Runtime/Agents/SkillFrontmatterWriter.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace Vantrel::Chat {
namespace {

std::vector<std::string> Lines(const vt::ReadOnlyList<std::string>& list) {
    return std::vector<std::string>(list.begin(), list.end());
}

TEST(SkillFrontmatterTest, ReadsTheKnownKeysAndKeepsEveryOtherLine) {
    // An indented line shares the fate of the key above it: those under "metadata" are kept
    // because that key is unknown, the one under "compatibility" is dropped because that value is
    // already read. Keys match in any case ("Name"), and a pair of quotes around a value is
    // removed.
    auto parsed = SkillFrontmatter::Parse("---\r\n"
                                          "Name: 'pdf-tools'\r\n"
                                          "description: \"Reads PDFs: all of them\"\r\n"
                                          "license: MIT\r\n"
                                          "metadata:\r\n"
                                          "  owner: ops\r\n"
                                          "  - tag\r\n"
                                          "compatibility: python 3\r\n"
                                          "  dropped continuation\r\n"
                                          "\r\n"
                                          "---\r\n\r\n\r\n# Body\r\nText.");
    ASSERT_TRUE(parsed.has_value());
    EXPECT_EQ(parsed->Name, "pdf-tools");
    EXPECT_EQ(parsed->Description, "Reads PDFs: all of them");
    EXPECT_EQ(parsed->License, "MIT");
    EXPECT_EQ(parsed->Compatibility, "python 3");
    EXPECT_EQ(Lines(parsed->UnknownLines),
              (std::vector<std::string>{"metadata:", "  owner: ops", "  - tag"}));
    // The blank lines after the block are gone and the CRLF inside the body has become a single
    // line feed.
    EXPECT_EQ(parsed->Body, "# Body\nText.");
}

TEST(SkillFrontmatterTest, EdgesOfTheBlock) {
    struct Case {
        const char* Name;
        std::string Text;
        // When this is false the fields after it are left at their defaults, and the loop moves on
        // before reading them.
        bool HasBlock;
        std::string SkillName;
        std::string Description;
        std::vector<std::string> Unknown;
        std::string Body;
    };
    // A known key whose value is ">" is kept as unknown lines together with its text, so it isn't
    // lost, but the field stays empty. Text after the closing dashes on the same line starts the
    // body, as "tail" does. A quote without its partner is part of the value.
    const std::vector<Case> cases = {
        {"empty block", "---\n---\nDo this.", true, "", "", {}, "Do this."},
        {"no opening line", "name: x\n---\nbody", false},
        {"never closes", "---\nname: x\ndescription: y\n", false},
        {"too short", "---", false},
        {"block value",
         "---\nname: a\ndescription: >\n  folded\n  text\n---\nB",
         true,
         "a",
         "",
         {"description: >", "  folded", "  text"},
         "B"},
        {"continuation after a value is dropped",
         "---\ndescription: first part\n  second\n---\n",
         true,
         "",
         "first part",
         {},
         ""},
        {"colon first and no colon",
         "---\n:odd\nplain words\n  kept\n---\n",
         true,
         "",
         "",
         {":odd", "plain words", "  kept"},
         ""},
        {"later key replaces", "---\nname: a\nname: \"b\"\n---\n", true, "b", "", {}, ""},
        {"rest of the closing line", "---\nname: a\n---tail\nmore", true, "a", "", {}, "tail\nmore"},
        {"one quote only", "---\nname: 'a\n---\n", true, "'a", "", {}, ""},
    };
    for (const auto& c : cases) {
        auto parsed = SkillFrontmatter::Parse(c.Text);
        // Stops the test on a mismatch, since the checks below would otherwise read a result that
        // isn't there.
        ASSERT_EQ(parsed.has_value(), c.HasBlock) << c.Name;
        if (!parsed) continue;
        EXPECT_EQ(parsed->Name, c.SkillName) << c.Name;
        EXPECT_EQ(parsed->Description, c.Description) << c.Name;
        EXPECT_EQ(Lines(parsed->UnknownLines), c.Unknown) << c.Name;
        EXPECT_EQ(parsed->Body, c.Body) << c.Name;
    }
}

TEST(SkillFrontmatterTest, TheNameMatchesItsFolderExactly) {
    // Only the last part of the path counts, after any trailing separators are dropped. The
    // comparison is exact, so a difference in case fails.
    SkillFrontmatter frontmatter;
    frontmatter.Name = "pdf-tools";
    EXPECT_TRUE(frontmatter.MatchesDirectory("/skills/pdf-tools"));
    EXPECT_TRUE(frontmatter.MatchesDirectory("/skills/pdf-tools//"));
    EXPECT_FALSE(frontmatter.MatchesDirectory("/skills/PDF-tools"));
    EXPECT_FALSE(frontmatter.MatchesDirectory("/skills/pdf-tool"));
}

TEST(SkillFrontmatterTest, ChecksAndTheLimitsReadOffThem) {
    struct Case {
        std::string Name;
        std::optional<std::string> Reason;
    };
    const std::string lowerRule =
        "Skill name must use only lowercase letters, numbers, and hyphens, and must not "
        "start or end with a hyphen or contain consecutive hyphens.";
    // 64 and 65 characters sit on either side of the length limit. Blank names are reported as
    // missing and not as badly spelled, so that check has to come before the character rule.
    const std::vector<Case> names = {
        {"pdf-tools", std::nullopt},
        {"a", std::nullopt},
        {"a1-b2-c3", std::nullopt},
        {std::string(64, 'a'), std::nullopt},
        {std::string(65, 'a'), "Skill name must be 64 characters or fewer."},
        {"  ", "Skill name is required."},
        {"", "Skill name is required."},
        {"My", lowerRule},
        {"pdf_tools", lowerRule},
        {"-pdf", lowerRule},
        {"pdf-", lowerRule},
        {"pdf--tools", lowerRule},
        {"My Skill", lowerRule},
    };
    for (const auto& c : names)
        EXPECT_EQ(AgentSkillFrontmatter::ValidateName(c.Name), c.Reason) << c.Name;
    EXPECT_EQ(AgentSkillFrontmatter::ValidateDescription(" \t"), "Skill description is required.");
    EXPECT_EQ(AgentSkillFrontmatter::ValidateDescription(std::string(1025, 'x')),
              "Skill description must be 1024 characters or fewer.");
    // Compatibility is optional, so an absent value passes, unlike a blank name or description.
    EXPECT_EQ(AgentSkillFrontmatter::ValidateCompatibility(std::nullopt), std::nullopt);
    EXPECT_EQ(AgentSkillFrontmatter::ValidateCompatibility(std::string(501, 'x')),
              "Skill compatibility must be 500 characters or fewer.");

    const auto& limits = SkillFrontmatter::Limits();
    EXPECT_EQ(limits.MaxName, 64);
    EXPECT_EQ(limits.MaxDescription, 1024);
    EXPECT_EQ(limits.MaxCompatibility, 500);
    // Probe finds the longest text a check accepts. One that refuses everything gives 0, and one
    // that accepts everything gives the ceiling of 1 << 20 (1048576), so the search ends even
    // without a limit. A check for at most 3 characters gives 3.
    EXPECT_EQ(SkillFrontmatterLimits::Probe([](std::string_view) { return false; }), 0);
    EXPECT_EQ(SkillFrontmatterLimits::Probe([](std::string_view) { return true; }), 1 << 20);
    EXPECT_EQ(SkillFrontmatterLimits::Probe([](std::string_view text) { return text.size() <= 3; }), 3);
}

TEST(SkillFrontmatterTest, WritesKnownKeysFirstAndQuotesWhatYamlWouldMisread) {
    struct Case {
        std::optional<std::string> Value;
        std::string Written;
    };
    // Quotes are added only where the plain form would be read differently. A colon matters before
    // a space or at the end, so "a:b" stays plain while "ends:" doesn't. Inside quotes,
    // backslashes, quotes and line breaks are escaped, which keeps a value on one line. Empty and
    // absent are both written as "".
    const std::vector<Case> scalars = {
        {"plain words", "plain words"},
        {"Use when: asked", "\"Use when: asked\""},
        {"ends:", "\"ends:\""},
        {"-x", "\"-x\""},
        {"?maybe", "\"?maybe\""},
        {" padded", "\" padded\""},
        {"say \"hi\" \\ now", "\"say \\\"hi\\\" \\\\ now\""},
        {"two\nlines", "\"two\\nlines\""},
        {"", "\"\""},
        {std::nullopt, "\"\""},
        {"a:b", "a:b"},
    };
    for (const auto& c : scalars)
        EXPECT_EQ(SkillFrontmatterWriter::Scalar(c.Value), c.Written) << c.Value.value_or("(absent)");

    SkillFrontmatter frontmatter;
    frontmatter.Name = "pdf-tools";
    // A blank license is left out altogether, while the description, never set here, is still
    // written as an empty pair of quotes.
    frontmatter.License = "  ";
    frontmatter.Compatibility = "python 3";
    frontmatter.UnknownLines = vt::ReadOnlyList<std::string>({"metadata:", "  owner: ops"});
    frontmatter.Body = "# Body\n";
    EXPECT_EQ(SkillFrontmatterWriter::Render(frontmatter),
              "---\nname: pdf-tools\ndescription: \"\"\n"
              "compatibility: python 3\nmetadata:\n  owner: ops\n"
              "---\n\n# Body\n");
    // What is written reads back the same.
    auto again = SkillFrontmatter::Parse(SkillFrontmatterWriter::Render(frontmatter));
    ASSERT_TRUE(again.has_value());
    EXPECT_EQ(again->Name, "pdf-tools");
    EXPECT_EQ(again->Compatibility, "python 3");
    EXPECT_EQ(Lines(again->UnknownLines), (std::vector<std::string>{"metadata:", "  owner: ops"}));
    // The writer puts a blank line between the block and the body, and Parse drops it again.
    // Without that, the body would gain a line on each round of reading and writing.
    EXPECT_EQ(again->Body, "# Body\n");
}

} // namespace
} // namespace Vantrel::Chat
