#include "TestSupport/GoldenImage.h"
#include "TestSupport/RootPanelScene.h"

#include "Chat/Workspace/Presentation/ChatSettingsPage.h"
#include "Chat/Workspace/Presentation/SecretMask.h"

#include "Toolkit/Core/Theme.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace Vantrel::Chat::Testing {
namespace {

using Presentation::AccountEditorMode;
using Presentation::ChatAccountRow;
using Presentation::ChatProviderPreset;
using Presentation::ChatSettingsCategory;
using Presentation::ChatSettingsPage;
using Presentation::ProviderTile;

std::vector<ChatProviderPreset> Presets(int count) {
    static const std::vector<ChatProviderPreset> all = {
        {"zozir", "Zozir", "built in", IconGlyph::Cottage},
        {"local", "Local server", "on this machine", IconGlyph::Database},
        {"openai", "OpenAI-compatible", "any /v1 endpoint", IconGlyph::Key},
        {"anthropic", "Anthropic", "messages API", IconGlyph::Chat},
        {"azure", "Azure OpenAI", "deployment URL", IconGlyph::Key},
        {"ollama", "Ollama", "localhost:11434", IconGlyph::Agent}};
    return {all.begin(), all.begin() + count};
}

std::vector<ChatAccountRow> Rows() {
    return {{"zozir", "Zozir", "https://zozir.example \u00b7 built in", IconGlyph::Cottage, true, false},
            {"lab", "Lab server", "http://127.0.0.1:8080/v1 \u00b7 qwen3-coder", IconGlyph::Database, false, true}};
}

class ChatSettingsAccountsTest : public Vantrel::Testing::RootPanelScene {
protected:
    ChatSettingsAccountsTest() : RootPanelScene(1280, 800) {}

    void SetUp() override {
        RootPanelScene::SetUp();
        page = std::make_shared<ChatSettingsPage>();
        page->SetBounds(root->Bounds());
        root->Children().Add(page);
        page->ProviderPicked.Add([this](const std::string& id) { picked.push_back(id); });
        page->AccountSelected.Add([this](const std::string& id) { selected.push_back(id); });
        page->RemoveAccountRequested.Add([this](const std::string& id) { removed.push_back(id); });
        page->SetAccounts(Rows());
        page->SetProviderPresets(Presets(6));
        Frame();
    }

    std::shared_ptr<ChatSettingsPage> page;
    std::vector<std::string> picked;
    std::vector<std::string> selected;
    std::vector<std::string> removed;
};

TEST(ChatSettingsAccountsLayoutTest, TilesComeInBalancedRowsOfAtMostFourAndLongHyphenatedNamesBreak) {
    struct Case {
        int32_t Tiles;
        int32_t PerRow;
    };
    for (const auto& c : std::vector<Case>{{0, 0}, {1, 1}, {4, 4}, {5, 3}, {6, 3}, {8, 4}, {9, 3}})
        EXPECT_EQ(ChatSettingsPage::TilesPerRow(c.Tiles), c.PerRow) << c.Tiles;
    EXPECT_EQ(ProviderTile::TitleText("OpenAI-compatible"), "OpenAI-\ncompatible");
    EXPECT_EQ(ProviderTile::TitleText("OpenAI-azure"), "OpenAI-azure");
    EXPECT_EQ(ProviderTile::TitleText("Local llama.cpp server"), "Local llama.cpp server");
}

TEST_F(ChatSettingsAccountsTest, CardsSelectByIdAndOnlyRemovableAccountsCanBeRemoved) {
    const auto& cards = page->AccountCards();
    ASSERT_EQ(cards.size(), 2u);
    EXPECT_EQ(cards[0]->ChipText(), "active");
    EXPECT_EQ(cards[1]->ChipText(), "");
    EXPECT_FALSE(cards[0]->RemoveButton()->IsEnabled());
    EXPECT_EQ(cards[0]->RemoveButton()->Tooltip(), "Built in \u00b7 cannot be removed");
    EXPECT_EQ(cards[1]->RemoveButton()->Tooltip(), "Remove account");
    page->SetSelectedAccountId("lab");
    page->ApplySelection();
    EXPECT_EQ(cards[1]->ChipText(), "editing");
    EXPECT_TRUE(cards[1]->Selected());
    Frame();
    const auto card = cards[1]->Bounds();
    Click(card.Left + 80, card.CenterY());
    Click(cards[1]->RemoveButton()->Bounds().CenterX(), cards[1]->RemoveButton()->Bounds().CenterY());
    Click(cards[0]->RemoveButton()->Bounds().CenterX(), cards[0]->RemoveButton()->Bounds().CenterY());
    EXPECT_EQ(selected, std::vector<std::string>{"lab"});
    EXPECT_EQ(removed, std::vector<std::string>{"lab"});
}

TEST_F(ChatSettingsAccountsTest, SomeCardAlwaysSaysWhichAccountIsActive) {
    const auto& cards = page->AccountCards();
    ASSERT_EQ(cards.size(), 2u);
    // The active account being edited says both; another account being edited leaves the active
    // card saying it is active.
    page->SetSelectedAccountId("zozir");
    page->ApplySelection();
    EXPECT_EQ(cards[0]->ChipText(), "active \u00b7 editing");
    EXPECT_EQ(cards[1]->ChipText(), "");
    page->SetSelectedAccountId("lab");
    page->ApplySelection();
    EXPECT_EQ(cards[0]->ChipText(), "active");
    EXPECT_EQ(cards[1]->ChipText(), "editing");
}

TEST_F(ChatSettingsAccountsTest, PickingAPresetRaisesOnlyForANewIdAndFollowsThePicker) {
    page->SetMode(AccountEditorMode::Create);
    Frame();
    const auto& tiles = page->ProviderTiles();
    ASSERT_EQ(tiles.size(), 6u);
    // Six presets: two rows of three.
    EXPECT_EQ(tiles[3]->Bounds().Left, tiles[0]->Bounds().Left);
    EXPECT_EQ(tiles[3]->Bounds().Top, tiles[0]->Bounds().Top + 102);
    Click(tiles[2]->Bounds().CenterX(), tiles[2]->Bounds().CenterY());
    EXPECT_EQ(picked, std::vector<std::string>{"openai"});
    EXPECT_EQ(page->ProviderPicker()->SelectedIndex(), 2);
    EXPECT_TRUE(tiles[2]->Selected());
    page->SetSelectedProviderId("openai");
    EXPECT_EQ(picked.size(), 1u);
    page->SetSelectedProviderId(std::nullopt);
    EXPECT_EQ(picked.size(), 1u);
    for (const auto& tile : tiles)
        EXPECT_FALSE(tile->Selected());
}

TEST_F(ChatSettingsAccountsTest, TheModesSwapTheirElementsAndAResultLineAddsTwentyFourPixels) {
    auto mounted = [&](const std::shared_ptr<UiElement>& element) {
        for (const auto& child : page->EditorCard()->Children())
            if (child == element) return true;
        return false;
    };
    EXPECT_EQ(page->AccountSaveButton()->Text(), "Save");
    EXPECT_TRUE(mounted(page->ProviderPicker()));
    EXPECT_FALSE(mounted(page->MakeActiveToggle()));
    EXPECT_FALSE(page->IsMounted(*page->NewAccountCrumb()));
    page->SetMode(AccountEditorMode::Create);
    EXPECT_EQ(page->AccountSaveButton()->Text(), "Create");
    EXPECT_FALSE(mounted(page->ProviderPicker()));
    EXPECT_TRUE(mounted(page->MakeActiveToggle()));
    EXPECT_TRUE(mounted(page->AccountCancelButton()));
    EXPECT_TRUE(page->EditorCard()->Highlighted());
    EXPECT_TRUE(page->IsMounted(*page->NewAccountCrumb()));
    const float without = page->EditorHeight(500);
    page->TestResultLabel()->SetText("Connected \u00b7 3 models");
    EXPECT_EQ(page->EditorHeight(500), without + 24);
    page->SetMode(AccountEditorMode::Edit);
    EXPECT_FALSE(page->EditorCard()->Highlighted());
    EXPECT_FALSE(page->IsMounted(*page->NewAccountCrumb()));
}

TEST_F(ChatSettingsAccountsTest, TheApiKeyBoxShowsADotPerCharacterAndNeverTheKey) {
    page->SetAccounts({{"lab", "Lab", "https://ana:s3cret@lab.example/v1 \u00b7 qwen3", IconGlyph::Key, false, true}});
    EXPECT_EQ(page->AccountCards()[0]->DetailLabel()->Text(),
              "https://ana:" + std::string(Presentation::SecretMask::Dots) + "@lab.example/v1 \u00b7 qwen3");
    page->ApiKeyBox()->SetText("sk-live-42");
    EXPECT_EQ(page->ApiKeyBox()->DisplayText(), std::u16string(10, u'\u25cf'));
    EXPECT_EQ(page->ApiKeyBox()->Text(), "sk-live-42");
}

TEST_F(ChatSettingsAccountsTest, TheAccountsSectionInBothModesAndThemes) {
    page->SetSelectedAccountId("lab");
    page->ApplySelection();
    page->AccountNameBox()->SetText("Lab server");
    page->BaseUrlBox()->SetText("http://127.0.0.1:8080/v1");
    page->ApiKeyBox()->SetText("sk-live-42");
    page->TestResultLabel()->SetText("Connected \u00b7 3 models");
    page->SetTestResultPassed(true);
    for (const bool light : {false, true}) {
        if (light) scene->SetTheme(ThemeData::Light());
        const std::string theme = light ? "light" : "dark";
        page->SetMode(AccountEditorMode::Edit);
        Frame();
        Frame();
        EXPECT_TRUE(Gfx::Testing::MatchesGolden(*surface, "chat/settings-accounts-edit-" + theme));
        page->SetMode(AccountEditorMode::Create);
        page->SetSelectedProviderId("openai");
        Frame();
        Frame();
        EXPECT_TRUE(Gfx::Testing::MatchesGolden(*surface, "chat/settings-accounts-create-" + theme));
    }
}

// The settings page as the desktop shows it inside its own rail and the chat rail: at 1024 x 700 it gets
// 755 x 625, at 1920 x 1080 1651 x 1025.
template <int Width, int Height> class AccountsAtWindowSize : public Vantrel::Testing::RootPanelScene {
protected:
    AccountsAtWindowSize() : RootPanelScene(Width, Height) {}

    void SetUp() override {
        RootPanelScene::SetUp();
        page = std::make_shared<ChatSettingsPage>();
        page->SetBounds(root->Bounds());
        root->Children().Add(page);
        page->SetAccounts(Rows());
        page->SetProviderPresets(Presets(6));
        page->SetSelectedAccountId("lab");
        page->ApplySelection();
        page->AccountNameBox()->SetText("Lab server");
        page->BaseUrlBox()->SetText("http://127.0.0.1:8080/v1");
        page->TestResultLabel()->SetText("Connected \u00b7 3 models");
        page->SetTestResultPassed(true);
        Frame();
    }

    // Every shown part of the section lies inside the page and its card, wide enough for its text, and no
    // two overlap; the card scrolls rather than spill out of the page.
    void ExpectNothingCutOrOverlapping(const std::string& what) {
        const auto pageBounds = page->Bounds();
        const auto view = page->EditorScroll()->Bounds();
        EXPECT_LE(view.Bottom, pageBounds.Bottom) << what;
        EXPECT_LE(view.Right, pageBounds.Right) << what;
        const auto card = page->EditorCard()->Bounds();
        EXPECT_GE(card.Width(), ChatSettingsPage::MinimumEditorWidth) << what;
        std::vector<std::shared_ptr<UiElement>> shown;
        for (const auto& child : page->EditorCard()->Children())
            if (child->IsVisible() && child->Bounds().Width() > 0) shown.push_back(child);
        for (size_t i = 0; i < shown.size(); ++i) {
            const auto a = shown[i]->Bounds();
            EXPECT_TRUE(card.Left <= a.Left && a.Right <= card.Right && card.Top <= a.Top && a.Bottom <= card.Bottom)
                << what << ": part " << i << " leaves the card";
            if (auto label = std::dynamic_pointer_cast<Label>(shown[i])) {
                EXPECT_GE(a.Width() + 1, Theme().Typography.Font(label->FontSize()).MeasureText(label->Text()))
                    << what << ": \"" << label->Text() << "\" is cut";
            }
            for (size_t j = i + 1; j < shown.size(); ++j)
                EXPECT_FALSE(a.Intersects(shown[j]->Bounds())) << what << ": parts " << i << " and " << j;
        }
        EXPECT_FALSE(page->AccountsHeading()->Bounds().Intersects(page->AddAccountButton()->Bounds())) << what;
        EXPECT_FALSE(page->EditorScroll()->Bounds().Intersects(page->AccountNote()->Bounds())) << what;
        EXPECT_FALSE(page->EditorScroll()->Bounds().Intersects(page->AccountList()->Bounds())) << what;
    }
    const ThemeData& Theme() const { return page->Theme(); }

    std::shared_ptr<ChatSettingsPage> page;
};
using AccountsAt1024 = AccountsAtWindowSize<755, 625>;
using AccountsAt1920 = AccountsAtWindowSize<1651, 1025>;

TEST_F(AccountsAt1024, TheCardStandsUnderTheListAndScrollsToAFieldTheKeyboardReaches) {
    for (const bool light : {false, true}) {
        scene->SetTheme(light ? ThemeData::Light() : ThemeData::Dark());
        const std::string theme = light ? "light" : "dark";
        page->SetMode(AccountEditorMode::Edit);
        Frame();
        Frame();
        ExpectNothingCutOrOverlapping("edit, " + theme);
        EXPECT_TRUE(Gfx::Testing::MatchesGolden(*surface, "chat/settings-accounts-1024-edit-" + theme));
        page->SetMode(AccountEditorMode::Create);
        page->SetSelectedProviderId("openai");
        Frame();
        Frame();
        ExpectNothingCutOrOverlapping("create, " + theme);
        EXPECT_TRUE(Gfx::Testing::MatchesGolden(*surface, "chat/settings-accounts-1024-create-" + theme));
    }
    // The card is taller than the room left under the list; the last button comes into view with focus.
    const auto view = page->EditorScroll()->Bounds();
    ASSERT_GT(page->EditorScroll()->MaxOffset(), 0);
    scene->SetFocus(page->AccountSaveButton());
    Frame();
    Frame();
    EXPECT_GT(page->EditorScroll()->ScrollOffset(), 0);
    EXPECT_LE(page->AccountSaveButton()->Bounds().Bottom, view.Bottom);
    EXPECT_GE(page->AccountSaveButton()->Bounds().Top, view.Top);
}

TEST_F(AccountsAt1920, TheCardStandsBesideTheListWithEveryFieldWhole) {
    for (const auto mode : {AccountEditorMode::Edit, AccountEditorMode::Create}) {
        page->SetMode(mode);
        Frame();
        Frame();
        ExpectNothingCutOrOverlapping(mode == AccountEditorMode::Edit ? "edit" : "create");
        EXPECT_GT(page->EditorCard()->Bounds().Left, page->AccountList()->Bounds().Right);
        EXPECT_EQ(page->EditorScroll()->MaxOffset(), 0);
    }
}

} // namespace
} // namespace Vantrel::Chat::Testing
