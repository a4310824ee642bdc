#include "Chat/Workspace/Presentation/FileStagedPromptStore.h"
#include "Chat/Workspace/Presentation/SlashCommandRow.h"
#include "Chat/Workspace/Presentation/SlashCommands.h"

#include "TempDirectory.h"

#include "vt/io.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace Vantrel::Chat::Presentation {
namespace {

std::vector<std::string> Names(const std::vector<SlashCommand>& commands) {
    std::vector<std::string> names;
    for (const auto& command : commands)
        names.push_back(command.Name);
    return names;
}

TEST(SlashCommandsTest, VisibleKeepsCatalogueOrderAndMatchesNamesExactly) {
    using Names_ = std::vector<std::string>;
    struct Case {
        std::optional<Names_> chosen;
        Names_ expected;
    };
    const std::vector<Case> cases{
        {std::nullopt, {"/models", "/agents", "/iterate", "/clear"}},
        {Names_{}, {}},
        {Names_{"/debug", "/models"}, {"/models", "/debug"}},
        {Names_{"/MODELS"}, {}},
        {Names_{"/clear", "/nope", "/clear"}, {"/clear"}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Names(SlashCommands::Visible(c.chosen)), c.expected);
    EXPECT_EQ(SlashCommands::All().size(), 5u);
    EXPECT_EQ(SlashCommands::All()[4], (SlashCommand{"/debug", "raw request/response", false}));
}

TEST(SlashCommandRowTest, OnlyTheUsersClickRaisesCheckedChanged) {
    SlashCommandRow row(SlashCommands::All()[0], true);
    int raised = 0;
    row.CheckedChanged.Add([&] { ++raised; });
    EXPECT_TRUE(row.Box()->IsChecked());
    row.Box()->SetIsChecked(false);
    EXPECT_EQ(raised, 0);
    row.Box()->OnClick();
    EXPECT_EQ(raised, 1);
    EXPECT_TRUE(row.Box()->IsChecked());
    row.SetBounds(Gfx::Rect::FromXYWH(0, 0, 300, 40));
    row.Layout();
    EXPECT_EQ(row.Box()->Bounds(), Gfx::Rect::FromLTRB(8, 9, 30, 31));
}

class StagedPromptStoreTest : public ::testing::Test {
protected:
    std::string PathOf(const std::string& name) { return (folder / name).string(); }
    std::vector<std::filesystem::path> Files() {
        std::vector<std::filesystem::path> files;
        for (const auto& entry : std::filesystem::recursive_directory_iterator(folder.Path()))
            if (entry.is_regular_file()) files.push_back(entry.path());
        return files;
    }
    vt::testing::TempDirectory folder;
};

TEST_F(StagedPromptStoreTest, WritesAnIndentedArrayWithWebSafeEscapesAndReadsItBack) {
    FileStagedPromptStore store(PathOf("staged-prompts.json"));
    store.Save({});
    EXPECT_EQ(vt::File::ReadAllText(store.Path()), "[]");
    store.Save({"one"});
    EXPECT_EQ(vt::File::ReadAllText(store.Path()), "[\n  \"one\"\n]");
    const std::vector<std::string> prompts{"two\nlines", "say \"hi\" & <go>", "caf\u00e9 \u2014 ok"};
    store.Save(prompts);
    EXPECT_EQ(vt::File::ReadAllText(store.Path()),
              "[\n  \"two\\nlines\",\n  \"say \\u0022hi\\u0022 \\u0026 \\u003Cgo\\u003E\",\n"
              "  \"caf\\u00E9 \\u2014 ok\"\n]");
    EXPECT_EQ(store.Load(), prompts);
    EXPECT_TRUE(store.Problem().empty());
    // The temporary file the save went through does not stay behind.
    EXPECT_EQ(Files().size(), 1u);
}

TEST_F(StagedPromptStoreTest, MissingEmptyAndNullFilesLoadAsEmptyAndNullElementsAreDropped) {
    FileStagedPromptStore store(PathOf("staged-prompts.json"));
    EXPECT_TRUE(store.Load().empty());
    for (const char* text : {"[]", "null", "\xEF\xBB\xBF[ ]"}) {
        vt::File::WriteAllText(store.Path(), text);
        EXPECT_TRUE(store.Load().empty()) << text;
        EXPECT_TRUE(store.Problem().empty()) << text;
    }
    vt::File::WriteAllText(store.Path(), "[\"a\", null, \"b\"]");
    EXPECT_EQ(store.Load(), (std::vector<std::string>{"a", "b"}));
}

TEST_F(StagedPromptStoreTest, ADamagedFileIsKeptAsideAndReportedNotOverwritten) {
    for (const char* text : {"{\"a\": 1}", "[\"cut", "[\"a\", 3]", "7", "[\"a\",]", "// note\n[]"}) {
        std::filesystem::remove_all(folder.Path());
        std::filesystem::create_directories(folder.Path());
        FileStagedPromptStore store(PathOf("staged-prompts.json"));
        vt::File::WriteAllText(store.Path(), text);
        EXPECT_TRUE(store.Load().empty()) << text;
        EXPECT_NE(store.Problem().find("could not be read"), std::string::npos) << text;
        store.Save({"new"});
        EXPECT_EQ(vt::File::ReadAllText(store.Path()), "[\n  \"new\"\n]");
        const auto files = Files();
        ASSERT_EQ(files.size(), 2u) << text;
        const auto aside = files[0].filename() == "staged-prompts.json" ? files[1] : files[0];
        EXPECT_EQ(vt::File::ReadAllText(aside.string()), text);
        EXPECT_NE(store.Problem().find(aside.string()), std::string::npos);
    }
}

TEST_F(StagedPromptStoreTest, SavingCreatesMissingFoldersAndAFailedSaveKeepsTheOldFile) {
    FileStagedPromptStore nested(PathOf("a/b/staged-prompts.json"));
    nested.Save({"x"});
    EXPECT_EQ(nested.Load(), std::vector<std::string>{"x"});

    // A folder where the file should be: the save fails quietly and takes nothing with it.
    std::filesystem::create_directories(folder / "blocked" / "staged-prompts.json");
    FileStagedPromptStore blocked(PathOf("blocked/staged-prompts.json"));
    EXPECT_NO_THROW(blocked.Save({"y"}));
    EXPECT_TRUE(std::filesystem::is_directory(folder / "blocked" / "staged-prompts.json"));
}

} // namespace
} // namespace Vantrel::Chat::Presentation
