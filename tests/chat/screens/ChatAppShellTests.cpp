/*
 * Checks the chat shell: which entries its navigation rail shows, which page it displays, where
 * focus goes, and how a JSON description of the rail is read. The scene tests go through Mount,
 * which builds the shell from plain panels, sizes it to the root, adds it and runs a frame. The
 * remaining tests build a shell directly, because they are about refusing a missing page, working
 * outside a scene, or using a parsed description. Pages are compared by pointer, so the test and
 * the shell must hold the same objects.
 */
#include "TestSupport/RootPanelScene.h"

#include "Chat/Workspace/Presentation/ChatAppShell.h"

#include "TempDirectory.h"

#include "Toolkit/Controls/TextBox.h"

#include "vt/io.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace Vantrel::Chat::Testing {
namespace {

using Presentation::ChatAppShell;
using Presentation::ChatShellDocument;
using Presentation::ChatShellPages;

// Returns the texts in rail order with the bottom entries included, so one comparison covers
// wording, order and count.
std::vector<std::string> Labels(const NavigationView& nav) {
    std::vector<std::string> labels;
    for (const auto& item : nav.Items())
        labels.push_back(item->Text);
    return labels;
}

// Every page the shell holds, plain panels but the home page given.
ChatShellPages Pages(std::shared_ptr<UiElement> home = std::make_shared<Panel>(),
                     std::function<std::shared_ptr<UiElement>()> composer = {}) {
    // Designated initializers must follow the order in which the members are declared, so a new
    // page has to be added at its declared place.
    return ChatShellPages{.Workbench = std::make_shared<Panel>(),
                          .Home = std::move(home),
                          .Agents = std::make_shared<Panel>(),
                          .Workflows = std::make_shared<Panel>(),
                          .Runs = std::make_shared<Panel>(),
                          .Settings = std::make_shared<Panel>(),
                          .HomeComposer = std::move(composer)};
}

// Compares pointers and looks at direct children only; an element nested deeper, for example
// inside a host, gives false.
bool Child(const UiElement& parent, const std::shared_ptr<UiElement>& child) {
    for (const auto& element : parent.Children())
        if (element == child) return true;
    return false;
}

// Keeps the home page and composer as members so that a test can compare them with what the shell
// holds or focuses.
class ChatAppShellTest : public Vantrel::Testing::RootPanelScene {
protected:
    ChatAppShellTest() : RootPanelScene(1024, 700) {}

    // Passing no description gives the built-in rail. Each call replaces home and composer, so
    // pointers taken from them earlier no longer match.
    std::shared_ptr<ChatAppShell> Mount(std::optional<ShellDescription> description = std::nullopt) {
        home = std::make_shared<Panel>();
        composer = std::make_shared<TextBox>();
        home->Children().Add(composer);
        // The callback captures the fixture and reads the composer member when it is called, not
        // when the shell is built, so it must not run after the fixture is gone.
        auto shell = std::make_shared<ChatAppShell>(
            std::move(description), Pages(home, [this] { return std::shared_ptr<UiElement>(composer); }));
        shell->SetBounds(root->Bounds());
        root->Children().Add(shell);
        Frame();
        return shell;
    }

    std::shared_ptr<Panel> home;
    std::shared_ptr<TextBox> composer;
};

TEST_F(ChatAppShellTest, TheBuiltInRailHasEightEntriesWithSettingsPinnedAndStartsOnTheWorkbench) {
    auto shell = Mount();
    EXPECT_EQ(Labels(*shell->Nav()), (std::vector<std::string>{"New Chat", "Home", "Chats", "Projects", "Agents",
                                                               "Workflows", "Runs", "Settings"}));
    EXPECT_EQ(shell->Nav()->BottomItemCount(), 1);
    EXPECT_EQ(shell->Nav()->DisplayMode(), NavigationDisplayMode::Compact);
    // Rows count from zero: New Chat is 0, Home 1 and Chats 2.
    EXPECT_EQ(shell->Nav()->SelectedIndex(), 2);
    EXPECT_EQ(shell->SelectedDestination(), "Chats");
    EXPECT_EQ(shell->CurrentPage(), shell->Workbench());
    EXPECT_TRUE(Child(*shell, shell->Workbench()));
    EXPECT_EQ(shell->Workbench()->GridColumn(), 1);
    // New Chat heads the built-in rail but does not count as a lead action; those come from a
    // description's Lead list.
    EXPECT_EQ(shell->LeadActionCount(), 0);
    EXPECT_EQ(shell->ProjectsScroll()->Content(), shell->ProjectsList());
    EXPECT_EQ(shell->ProjectsHost()->Content(), shell->ProjectsScroll());
    EXPECT_EQ(shell->HomeHost()->Content(), home);
    // Each page the composition made stands in its host.
    EXPECT_EQ(shell->AgentsHost()->Content(), shell->AgentsPage());
    EXPECT_EQ(shell->WorkflowsHost()->Content(), shell->WorkflowsPage());
    EXPECT_EQ(shell->RunsHost()->Content(), shell->RunsPage());
    EXPECT_EQ(shell->SettingsHost()->Content(), shell->SettingsPage());
    Frame();
    const auto settings = shell->Nav()->Bounds();
    EXPECT_GT(settings.Height(), 0);
}

TEST_F(ChatAppShellTest, ShowingTheHomeHostFocusesItsComposerOnceAndOtherPagesLeaveFocusAlone) {
    auto shell = Mount();
    // Taken as a baseline because mounting may already have counted a page.
    const int32_t before = shell->ShownCount();
    shell->ShowPage(shell->RunsHost());
    EXPECT_EQ(scene->Focused(), nullptr);
    // The page being left is taken out of the shell's children, not just hidden.
    EXPECT_FALSE(Child(*shell, shell->Workbench()));
    shell->ShowPage(shell->HomeHost());
    EXPECT_EQ(scene->Focused(), composer);
    const int32_t shown = shell->ShownCount();
    // Showing the current page again is a no-op: the count stays put.
    shell->ShowPage(shell->HomeHost());
    EXPECT_EQ(shell->ShownCount(), shown);
    // Runs and Home add one each and the repeated Home adds none, which makes two.
    EXPECT_EQ(shown, before + 2);
}

TEST(ChatAppShellPages, APageLeftOutIsRefusedByName) {
    auto pages = Pages();
    // Only this page is null, so the name in the exception can come from nothing else.
    pages.Runs.reset();
    try {
        ChatAppShell shell(std::nullopt, pages);
        FAIL() << "a shell without its runs page was made";
    } catch (const vt::ArgumentNullException& e) {
        EXPECT_EQ(e.ParamName(), "pages.Runs");
    }
}

// Builds the shell on the stack instead of calling Mount, since Mount would put it in the scene.
TEST_F(ChatAppShellTest, TheHomeHostOutsideAnySceneTakesNoFocus) {
    home = std::make_shared<Panel>();
    composer = std::make_shared<TextBox>();
    int asked = 0;
    ChatAppShell shell(std::nullopt, Pages(home, [&] {
                           ++asked;
                           return std::shared_ptr<UiElement>(composer);
                       }));
    shell.ShowPage(shell.HomeHost());
    EXPECT_EQ(shell.CurrentPage(), shell.HomeHost());
    // The page still changes, but the composer callback is not even called when there is no scene
    // to focus in.
    EXPECT_EQ(asked, 0);
}

TEST_F(ChatAppShellTest, LeadActionsOfADescriptionRaiseRailActionsAndKeepTheSelection) {
    ShellDescription description;
    // The first string is the name that RailAction reports and the second is the label. In a rail
    // entry the label is the third string.
    description.Lead = {ShellHeaderAction{"new-chat", "New Chat", "Plus"}, ShellHeaderAction{"find", "Find", "Search"}};
    description.Sections = {ShellRailEntry{"home", "Cottage", "Home", std::nullopt, std::nullopt},
                            ShellRailEntry{"chats", "Chat", "Chats", std::nullopt, std::nullopt}};
    description.Bottom = {ShellRailEntry{"settings", "Settings", "Settings", std::nullopt, std::nullopt}};
    auto shell = Mount(description);
    EXPECT_EQ(Labels(*shell->Nav()), (std::vector<std::string>{"New Chat", "Find", "Home", "Chats", "Settings"}));
    EXPECT_EQ(shell->LeadActionNames(), (std::vector<std::string>{"new-chat", "find"}));
    EXPECT_EQ(shell->SelectedDestination(), "Chats");
    std::vector<std::string> actions;
    shell->RailAction.Add([&](const std::string& name) { actions.push_back(name); });
    // Rows 0 and 1 are the two lead actions, ahead of Home at 2 and Chats at 3. Selecting one
    // raises its name and leaves the destination on Chats.
    for (int32_t row : {0, 1})
        shell->Nav()->SetSelectedIndex(row);
    EXPECT_EQ(actions, (std::vector<std::string>{"new-chat", "find"}));
    EXPECT_EQ(shell->SelectedDestination(), "Chats");
}

TEST(ChatShellDocumentTest, AMissingDocumentIsQuietAndADamagedOneIsReportedOnOneLine) {
    vt::testing::TempDirectory temp;
    std::vector<std::string> lines;
    auto write = [&](const std::string& line) { lines.push_back(line); };
    const std::string path = (temp / "chat.shell.json").string();
    EXPECT_FALSE(ChatShellDocument::TryDescribe(path, write));
    EXPECT_TRUE(lines.empty());

    // The texts are JSON cut off midway, a valid null and a valid array. The last two parse, yet
    // are refused because the root is not an object.
    for (const std::string text : {"{ \"rail\": { \"sections\": [ {\"text\": \"Home\"", "null", "[1, 2]"}) {
        vt::File::WriteAllText(path, text);
        // Cleared for each text so that the count of one below belongs to this attempt alone.
        lines.clear();
        EXPECT_FALSE(ChatShellDocument::TryDescribe(path, write)) << text;
        ASSERT_EQ(lines.size(), 1u) << text;
        // Searching backwards from position 0 can only match at the start, so this is a prefix
        // check.
        EXPECT_EQ(lines[0].rfind("[chat] chat.shell.json did not load (", 0), 0u) << lines[0];
        EXPECT_EQ(lines[0].find('\n'), std::string::npos);
        EXPECT_TRUE(lines[0].ends_with(") \u2014 the code shell stands.")) << lines[0];
    }

    // Entries with just a glyph and a text are enough to load.
    vt::File::WriteAllText(path, R"({"rail": {"sections": [{"glyph": "Cottage", "text": "Home"}],
                                              "bottom": [{"glyph": "Settings", "text": "Settings"}]}})");
    lines.clear();
    auto description = ChatShellDocument::TryDescribe(path, write);
    ASSERT_TRUE(description);
    EXPECT_TRUE(lines.empty());
    ChatAppShell shell(description, Pages());
    // The described entries replace the built-in rail; nothing is merged in from it.
    EXPECT_EQ(Labels(*shell.Nav()), (std::vector<std::string>{"Home", "Settings"}));
    EXPECT_EQ(shell.Nav()->BottomItemCount(), 1);
}

} // namespace
} // namespace Vantrel::Chat::Testing
