#include "TestSupport/GoldenImage.h"
#include "TestSupport/RootPanelScene.h"

#include "Chat/Workspace/Presentation/ChatSettingsPage.h"
#include "Chat/Workspace/Presentation/SlashCommands.h"

#include "Toolkit/Core/Theme.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace Vantrel::Chat::Testing {
namespace {

using Presentation::ChatSettingsCategory;
using Presentation::ChatSettingsPage;
using Presentation::SlashCommands;

std::vector<std::string> List(const vt::ReadOnlyList<std::string>& list) { return {list.begin(), list.end()}; }

class ChatSettingsComposerTest : public Vantrel::Testing::RootPanelScene {
protected:
    ChatSettingsComposerTest() : RootPanelScene(1280, 800) {}

    void SetUp() override {
        RootPanelScene::SetUp();
        page = std::make_shared<ChatSettingsPage>();
        page->SetBounds(root->Bounds());
        root->Children().Add(page);
        page->SetSelectedCategory(ChatSettingsCategory::Composer);
        page->ComposerChanged.Add([this] { ++composer; });
        page->AgentDefaultsChanged.Add([this] { ++agentDefaults; });
        Frame();
    }

    std::shared_ptr<ChatSettingsPage> page;
    int composer = 0;
    int agentDefaults = 0;
};

TEST_F(ChatSettingsComposerTest, TheSendKeyIsCmdEnterOnlyWhenSpelledExactly) {
    struct Case {
        std::string Key;
        std::string Read;
    };
    for (const auto& c : std::vector<Case>{{"cmdEnter", "cmdEnter"}, {"", "enter"}, {"CmdEnter", "enter"},
                                           {"cmdenter", "enter"}, {"enter", "enter"}}) {
        page->SetSendKey(c.Key);
        EXPECT_EQ(page->SendKey(), c.Read) << c.Key;
        EXPECT_EQ(page->SendKeyChips()[c.Read == "enter" ? 0 : 1]->Variant(), ButtonVariant::Primary) << c.Key;
    }
    page->SendKeyChips()[0]->Clicked.Raise();
    EXPECT_EQ(composer, 0);
    page->SendKeyChips()[1]->Clicked.Raise();
    EXPECT_EQ(page->SendKey(), "cmdEnter");
    EXPECT_EQ(composer, 1);
    page->MaxLinesBox()->SetText("12 lines");
    EXPECT_EQ(std::pair(composer, agentDefaults), std::pair(2, 1));
}

TEST_F(ChatSettingsComposerTest, VisibleSlashCommandsAreSetQuietlyAndReadBackInRowOrder) {
    // One row per command of the catalogue, whatever the composition gives.
    ASSERT_EQ(page->SlashCommandRows().size(), SlashCommands::All().size());
    page->SetVisibleSlashCommands(std::nullopt);
    EXPECT_EQ(List(page->AllowList()), (std::vector<std::string>{"/models", "/agents", "/iterate", "/clear"}));
    page->SetVisibleSlashCommands(vt::ReadOnlyList<std::string>({"/debug", "/iterate", "/nope"}));
    EXPECT_EQ(List(page->AllowList()), (std::vector<std::string>{"/iterate", "/debug"}));
    page->SetVisibleSlashCommands(vt::ReadOnlyList<std::string>());
    EXPECT_TRUE(page->AllowList().empty());
    EXPECT_EQ(composer, 0);
    page->SlashCommandRows()[0]->CheckedChanged.Raise();
    EXPECT_EQ(composer, 1);
}

TEST_F(ChatSettingsComposerTest, TheSlashBlockMovesRightAtSevenHundred) {
    for (const float content : {699.0f, 700.0f}) {
        page->SetBounds(Gfx::Rect::FromXYWH(0, 0, content + 216 + 56, 1100));
        page->Layout();
        const auto card = page->SlashCommandCard()->Bounds();
        EXPECT_EQ(card.Height(), 5 * 30 + 12) << content;
        if (content >= 700) {
            EXPECT_EQ(card.Width(), 360) << content;
            EXPECT_LT(card.Top, page->SendDictationToggle()->Bounds().Top) << content;
        } else {
            EXPECT_EQ(card.Width(), 699) << content;
            EXPECT_GT(card.Top, page->SendDictationToggle()->Bounds().Bottom) << content;
        }
    }
}

TEST_F(ChatSettingsComposerTest, TheSectionInBothThemes) {
    for (const bool light : {false, true}) {
        if (light) scene->SetTheme(ThemeData::Light());
        Frame();
        Frame();
        EXPECT_TRUE(Gfx::Testing::MatchesGolden(*surface, std::string("chat/settings-composer-") + (light ? "light" : "dark")));
    }
}

} // namespace
} // namespace Vantrel::Chat::Testing
