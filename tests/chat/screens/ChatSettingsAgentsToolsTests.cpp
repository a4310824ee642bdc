#include "TestSupport/GoldenImage.h"
#include "TestSupport/RootPanelScene.h"

#include "Chat/Workspace/Presentation/ChatSettingsPage.h"

#include "Toolkit/Core/Theme.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace Vantrel::Chat::Testing {
namespace {

using Presentation::ChatSettingsCategory;
using Presentation::ChatSettingsPage;

std::vector<std::string> List(const vt::ReadOnlyList<std::string>& list) { return {list.begin(), list.end()}; }

std::vector<std::string> Catalogue() {
    std::vector<std::string> names;
    for (const auto& grant : ChatToolPolicy::Catalog())
        names.push_back(grant.Name);
    return names;
}

ChatToolGrant Contributed(std::string name) {
    return {std::move(name), "writes", false, false, std::string("ziverur"), std::string("Book the slot?")};
}

class ChatSettingsAgentsToolsTest : public Vantrel::Testing::RootPanelScene {
protected:
    ChatSettingsAgentsToolsTest() : RootPanelScene(1280, 800) {}

    void SetUp() override {
        RootPanelScene::SetUp();
        page = std::make_shared<ChatSettingsPage>();
        page->SetBounds(root->Bounds());
        root->Children().Add(page);
        page->SetSelectedCategory(ChatSettingsCategory::AgentsTools);
        page->AgentDefaultsChanged.Add([this] { ++changes; });
        Frame();
    }

    std::shared_ptr<ChatSettingsPage> page;
    int changes = 0;
};

TEST_F(ChatSettingsAgentsToolsTest, ContributedGrantsFollowTheCatalogueAndReplaceEachOther) {
    page->SetContributedGrants({Contributed("book_slot"), Contributed("move_box")});
    page->SetContributedGrants({Contributed("gate_in"), Contributed("gate_out")});
    auto expected = Catalogue();
    expected.insert(expected.end(), {"gate_in", "gate_out"});
    EXPECT_EQ(List(page->OfferedGrants()), expected);
    EXPECT_EQ(page->GrantsPanel()->Children().Count(), static_cast<int32_t>(expected.size()));
    EXPECT_EQ(List(page->EnabledGrants()), List(ChatToolPolicy::DefaultEnabled()));
    EXPECT_EQ(page->GrantRows().back()->TagText(), "writes \u00b7 asks first");

    // Set from code, the checks raise nothing; an unknown name checks nothing.
    page->SetEnabledGrants({"gate_out", "no_such_tool", "read_file"});
    EXPECT_EQ(List(page->EnabledGrants()), (std::vector<std::string>{"read_file", "gate_out"}));
    EXPECT_EQ(changes, 0);
    page->GrantRows().front()->Check()->CheckedChanged.Raise(false);
    EXPECT_EQ(changes, 1);
}

TEST_F(ChatSettingsAgentsToolsTest, ModeChipsRaiseOnlyForAnotherModeAndNarrationStaysOn) {
    const auto& chips = page->ModeChips();
    ASSERT_EQ(chips.size(), 3u);
    EXPECT_EQ(chips[0]->Variant(), ButtonVariant::Primary);
    chips[1]->Clicked.Raise();
    EXPECT_EQ(page->DefaultMode(), ChatInteractionMode::Auto);
    EXPECT_EQ(chips[1]->Variant(), ButtonVariant::Primary);
    EXPECT_EQ(chips[0]->Variant(), ButtonVariant::Secondary);
    chips[1]->Clicked.Raise();
    EXPECT_EQ(changes, 1);
    const auto narration = page->NarrationToggle()->Bounds();
    Click(narration.Left + 20, narration.CenterY());
    EXPECT_TRUE(page->NarrationToggle()->IsOn());
    EXPECT_EQ(changes, 1);
    page->MaxToolCallsBox()->SetText("80");
    EXPECT_EQ(changes, 2);
}

TEST_F(ChatSettingsAgentsToolsTest, TheGrantsBlockMovesToAFourHundredPixelColumnAtSevenHundred) {
    for (const float content : {699.0f, 700.0f}) {
        page->SetBounds(Gfx::Rect::FromXYWH(0, 0, content + 216 + 56, 1000));
        page->Layout();
        const auto card = page->GrantsPanel()->Bounds();
        if (content >= 700) {
            EXPECT_EQ(card.Width(), 400) << content;
            EXPECT_EQ(page->AutoApproveToggle()->Bounds().Width(), 276) << content;
        } else {
            EXPECT_EQ(card.Width(), 699) << content;
            EXPECT_EQ(card.Top, page->MaxToolCallsBox()->Bounds().Bottom + 18 + 22) << content;
        }
    }
}

TEST_F(ChatSettingsAgentsToolsTest, TheSectionInBothThemes) {
    page->SetContributedGrants({Contributed("book_slot")});
    for (const bool light : {false, true}) {
        if (light) scene->SetTheme(ThemeData::Light());
        Frame();
        Frame();
        EXPECT_TRUE(Gfx::Testing::MatchesGolden(*surface, std::string("chat/settings-agents-") + (light ? "light" : "dark")));
    }
}

} // namespace
} // namespace Vantrel::Chat::Testing
