#include "Chat/Agent/ChatSkillsProvider.h"

#include "TempDirectory.h"

#include "vt/exception.h"

#include <gtest/gtest.h>

#include <fstream>

namespace Vantrel::Chat {
namespace {

namespace fs = std::filesystem;

void Write(const fs::path& path, const std::string& text) {
    fs::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary) << text;
}

void Skill(const fs::path& root, const std::string& folder, const std::string& name,
           const std::string& body) {
    Write(root / folder / "SKILL.md",
          "---\nname: " + name + "\ndescription: Does " + name + ".\n---\n\n" + body);
}

TEST(ChatSkillsProviderTest, OffersEnabledValidSkillsProjectRootsFirstAndLoadsThem) {
    vt::testing::TempDirectory temp;
    Skill(temp / "project", "quotes", "quotes", "Quote carefully.");
    Skill(temp / "global", "Quotes", "Quotes", "Shadowed.");
    Skill(temp / "global", "yards", "yards", "Count the yard.");
    Skill(temp / "global", "misnamed", "other", "Wrong folder.");
    Skill(temp / "global", "off", "off", "Not enabled.");
    ChatSkillsProvider provider(
        SkillMount{{temp / "project"}, temp / "global", {"quotes", "Quotes", "yards", "other"}});
    ASSERT_EQ(provider.Skills().size(), 2u);
    EXPECT_EQ(provider.Skills()[0].Name, "quotes");
    EXPECT_EQ(provider.Skills()[1].Name, "yards");
    EXPECT_NE(provider.Instructions().find("- yards: Does yards.\n"), std::string::npos);
    EXPECT_EQ(provider.LoadSkill("quotes"), "Quote carefully.");
    EXPECT_EQ(provider.LoadSkill("nope"), "There is no skill named 'nope'.");
    auto tools = provider.Tools();
    ASSERT_EQ(tools.size(), 2u);
    EXPECT_EQ(tools[0].Name, "load_skill");
    EXPECT_FALSE(tools[1].ApprovalQuestion.has_value());
}

TEST(ChatSkillsProviderTest, ResourcesStayInsideTheSkillsFolderThroughLinks) {
    vt::testing::TempDirectory temp;
    Skill(temp / "skills", "rates", "rates", "See table.md.");
    Write(temp / "skills" / "rates" / "table.md", "| lane | rate |");
    Write(temp / "skills" / "rates" / "sub" / "notes.txt", "notes");
    Write(temp / "secret.txt", "secret");
    fs::create_symlink(temp / "secret.txt", temp / "skills" / "rates" / "leak.txt");
    fs::create_directory_symlink(temp.Path(), temp / "skills" / "rates" / "up");
    fs::create_symlink(temp / "skills" / "rates" / "table.md", temp / "skills" / "rates" / "alias.md");
    ChatSkillsProvider provider(SkillMount{{}, temp / "skills", {"rates"}});
    EXPECT_EQ(provider.ReadResource("rates", "table.md"), "| lane | rate |");
    EXPECT_EQ(provider.ReadResource("rates", "sub/../sub/notes.txt"), "notes");
    for (const char* outside : {"../../secret.txt", "/etc/passwd", "leak.txt", "up/secret.txt", ""})
        EXPECT_THROW(provider.ReadResource("rates", outside), vt::UnauthorizedAccessException) << outside;
    // A link that stays inside resolves to its target before the check and is read as the target.
    EXPECT_EQ(provider.ReadResource("rates", "alias.md"), "| lane | rate |");
    EXPECT_THROW(provider.ReadResource("rates", "missing.md"), vt::FileNotFoundException);
    EXPECT_THROW(provider.ReadResource("rates", "sub"), vt::FileNotFoundException);
}

} // namespace
} // namespace Vantrel::Chat
