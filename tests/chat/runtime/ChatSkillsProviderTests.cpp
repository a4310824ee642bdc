/*
 * Checks which skills ChatSkillsProvider offers, from folders on disk and from its built-in one,
 * and what may be read through them. Each test first fills a temporary directory, then builds the
 * provider from a SkillMount holding project roots, one global root and the enabled names. The
 * assertions follow a skill from the offered list to its loaded text and its resources.
 */
#include "Chat/Runtime/Agents/ChatSkillsProvider.h"

#include "SkillFolders.h"
#include "TempDirectory.h"

#include "vt/exception.h"

#include <gtest/gtest.h>

namespace Vantrel::Chat {
namespace {

namespace fs = std::filesystem;

using Testing::WriteFile;

// Folder and name are separate so that a test can make them disagree. The description is derived
// from the name: "yards" gives "Does yards.", which the first test looks for in the instructions.
void Skill(const fs::path& root, const std::string& folder, const std::string& name,
           const std::string& body) {
    Testing::WriteSkill(root / folder, name, "Does " + name + ".", body);
}

TEST(ChatSkillsProviderTest, OffersEnabledValidSkillsProjectRootsFirstAndLoadsThem) {
    vt::testing::TempDirectory temp;
    Skill(temp / "project", "quotes", "quotes", "Quote carefully.");
    Skill(temp / "global", "Quotes", "Quotes", "Shadowed.");
    Skill(temp / "global", "yards", "yards", "Count the yard.");
    Skill(temp / "global", "misnamed", "other", "Wrong folder.");
    Skill(temp / "global", "off", "off", "Not enabled.");
    // Four names are enabled but two skills come out. "Quotes" loses to the project's "quotes", as
    // names clash regardless of case, and "other" sits in a folder with a different name. "off" is
    // well formed but not enabled.
    ChatSkillsProvider provider(
        SkillMount{{temp / "project"}, temp / "global", {"quotes", "Quotes", "yards", "other"}});
    ASSERT_EQ(provider.Skills().size(), 2u);
    EXPECT_EQ(provider.Skills()[0].Name, "quotes");
    EXPECT_EQ(provider.Skills()[1].Name, "yards");
    EXPECT_NE(provider.Instructions().find("- yards: Does yards.\n"), std::string::npos);
    EXPECT_EQ(provider.LoadSkill("quotes"), "Quote carefully.");
    // An unknown skill gives a sentence as the result, unlike ReadResource, which throws for a
    // missing file.
    EXPECT_EQ(provider.LoadSkill("nope"), "There is no skill named 'nope'.");
    auto tools = provider.Tools();
    ASSERT_EQ(tools.size(), 2u);
    EXPECT_EQ(tools[0].Name, "load_skill");
    EXPECT_FALSE(tools[1].ApprovalQuestion.has_value());
}

TEST(ChatSkillsProviderTest, ResourcesStayInsideTheSkillsFolderThroughLinks) {
    vt::testing::TempDirectory temp;
    Skill(temp / "skills", "rates", "rates", "See table.md.");
    WriteFile(temp / "skills" / "rates" / "table.md", "| lane | rate |");
    WriteFile(temp / "skills" / "rates" / "sub" / "notes.txt", "notes");
    WriteFile(temp / "secret.txt", "secret");
    fs::create_symlink(temp / "secret.txt", temp / "skills" / "rates" / "leak.txt");
    // "up" points at the temporary root, so up/secret.txt looks local as text and leaves the
    // folder only once the link is resolved.
    fs::create_directory_symlink(temp.Path(), temp / "skills" / "rates" / "up");
    fs::create_symlink(temp / "skills" / "rates" / "table.md", temp / "skills" / "rates" / "alias.md");
    ChatSkillsProvider provider(SkillMount{{}, temp / "skills", {"rates"}});
    EXPECT_EQ(provider.ReadResource("rates", "table.md"), "| lane | rate |");
    EXPECT_EQ(provider.ReadResource("rates", "sub/../sub/notes.txt"), "notes");
    for (const char* outside : {"../../secret.txt", "/etc/passwd", "leak.txt", "up/secret.txt", ""})
        EXPECT_THROW(provider.ReadResource("rates", outside), vt::UnauthorizedAccessException) << outside;
    // A link that stays inside resolves to its target before the check and is read as the target.
    EXPECT_EQ(provider.ReadResource("rates", "alias.md"), "| lane | rate |");
    // A path that stays inside but names no file, being absent or a directory, gives a different
    // exception from one that leaves the folder.
    EXPECT_THROW(provider.ReadResource("rates", "missing.md"), vt::FileNotFoundException);
    EXPECT_THROW(provider.ReadResource("rates", "sub"), vt::FileNotFoundException);
}

TEST(ChatSkillsProviderTest, TheBuiltInSkillComesFirstWhenTheSolutionToolsAreMounted) {
    vt::testing::TempDirectory temp;
    Skill(temp / "skills", "vantrel-controls", "vantrel-controls", "From disk.");
    Skill(temp / "skills", "yards", "yards", "Count the yard.");
    SkillMount mount{{}, temp / "skills", {"yards"}};
    // The second argument lists tool names, and the built-in skill depends on list_controls being
    // among them. It is missing here, and the disk skill of the same name is not enabled, so only
    // "yards" remains.
    ChatSkillsProvider without(mount, {"read_file"});
    ASSERT_EQ(without.Skills().size(), 1u);
    EXPECT_EQ(without.Skills()[0].Name, "yards");

    // No skill is enabled, so the one offered comes from the tool list alone.
    ChatSkillsProvider with(SkillMount{{}, temp / "skills", {}}, {"read_file", "list_controls"});
    ASSERT_EQ(with.Skills().size(), 1u);
    EXPECT_EQ(with.Skills()[0].Source, SkillSource::BuiltIn);
    EXPECT_EQ(with.LoadSkill("vantrel-controls").rfind("Vantrel screens are built", 0), 0u);
    EXPECT_EQ(with.ReadResource("vantrel-controls", "layout-traps").rfind("# Layout traps", 0), 0u);
    // For a skill on disk, a path that climbs out is an access error; for the built-in one it is
    // simply not found.
    EXPECT_THROW(with.ReadResource("vantrel-controls", "../SKILL.md"), vt::FileNotFoundException);
    EXPECT_NE(with.Instructions().find("(resources: layout-traps fluent-conventions)"), std::string::npos);

    // Enabled on disk as well: the built-in one is still the one offered.
    ChatSkillsProvider both(SkillMount{{}, temp / "skills", {"vantrel-controls", "yards"}},
                            {"list_controls"});
    ASSERT_EQ(both.Skills().size(), 2u);
    EXPECT_EQ(both.Skills()[0].Source, SkillSource::BuiltIn);
    EXPECT_EQ(both.Skills()[1].Name, "yards");
}

} // namespace
} // namespace Vantrel::Chat
