#include "TestSupport/GoldenImage.h"
#include "TestSupport/RootPanelScene.h"

#include "Chat/Workspace/Presentation/AdvancedSettingsVersion.h"
#include "Chat/Workspace/Presentation/ChatSettingsPage.h"

#include "Toolkit/Core/Theme.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace Vantrel::Chat::Testing {
namespace {

using Presentation::ChatSettingsCategory;
using Presentation::ChatSettingsPage;
using Presentation::JsonValidation;

std::vector<std::string> TreeLabels(const ChatSettingsPage& page) {
    std::vector<std::string> labels;
    for (const auto& node : page.Tree()->Nodes())
        labels.push_back(node->Text);
    return labels;
}

class ChatSettingsPageTest : public Vantrel::Testing::RootPanelScene {
protected:
    ChatSettingsPageTest() : RootPanelScene(1024, 700) {}

    void SetUp() override {
        RootPanelScene::SetUp();
        page = std::make_shared<ChatSettingsPage>();
        page->SetBounds(root->Bounds());
        root->Children().Add(page);
        Subscribe();
        Frame();
    }

    // What a host does: count the events it would save on.
    void Subscribe() {
        page->AppearanceChanged.Add([this] { ++appearance; });
        page->JsonRequested.Add([this] { ++jsonRequests; });
        page->JsonAccepted.Add([this](const std::string& text) { accepted.push_back(text); });
    }

    std::shared_ptr<ChatSettingsPage> page;
    int appearance = 0;
    int jsonRequests = 0;
    std::vector<std::string> accepted;
};

TEST_F(ChatSettingsPageTest, CategoriesAreSelectedOnceAndTheSearchKeepsTheSelectedOne) {
    EXPECT_EQ(page->SelectedCategory(), ChatSettingsCategory::Accounts);
    EXPECT_EQ(TreeLabels(*page), (std::vector<std::string>{"Accounts", "Appearance", "Composer", "Agents & tools",
                                                           "Skills", "Data & sync", "Advanced"}));
    page->SetSelectedCategory(ChatSettingsCategory::Skills);
    EXPECT_EQ(page->CategoryCrumb()->Text(), "Skills");
    EXPECT_TRUE(page->IsMounted(*page->Skills()));
    EXPECT_EQ(page->Tree()->SelectedNode()->Text, "Skills");

    struct Case {
        std::string Search;
        std::vector<std::string> Labels;
    };
    for (const auto& c : std::vector<Case>{{"zzz", {"Skills"}},
                                           {"  SYNC ", {"Skills", "Data & sync"}},
                                           {"a", {"Accounts", "Appearance", "Agents & tools", "Skills", "Data & sync",
                                                  "Advanced"}},
                                           {"   ", {"Accounts", "Appearance", "Composer", "Agents & tools", "Skills",
                                                   "Data & sync", "Advanced"}}}) {
        page->Search()->SetText(c.Search);
        EXPECT_EQ(TreeLabels(*page), c.Labels) << "'" << c.Search << "'";
        EXPECT_EQ(page->Tree()->SelectedNode()->Text, "Skills");
    }
    // Pressing a tree node selects its category.
    page->Tree()->SetSelectedNode(page->Tree()->Nodes()[1]);
    EXPECT_EQ(page->SelectedCategory(), ChatSettingsCategory::Appearance);
    EXPECT_FALSE(page->IsMounted(*page->Skills()));
    EXPECT_TRUE(page->IsMounted(*page->AppearanceScroll()));
}

// In a page as narrow as the chat's in a 1024 x 700 window, the behaviour section scrolls with the
// appearance rows in one column as tall as the page leaves, rather than squeezing them into a short box
// of their own; wide again, it stands below the preview.
TEST_F(ChatSettingsPageTest, NarrowTheAppearanceRowsAndTheBehaviourScrollInOneTallColumn) {
    page->SetSelectedCategory(ChatSettingsCategory::Appearance);
    page->SetBounds(Gfx::Rect::FromXYWH(0, 0, 755, 626));
    Frame();
    Frame();
    EXPECT_FALSE(page->IsMounted(*page->BehaviourBlock())) << "the block is among the appearance rows";
    EXPECT_GT(page->AppearanceScroll()->Bounds().Height(), 450);
    EXPECT_TRUE(page->BehaviourElements()[3]->IsVisible());
    EXPECT_GE(page->BehaviourBlock()->Bounds().Height(), page->FoldedBehaviourHeight());

    // Wide enough for the preview but too short for the section below it: the section scrolls with
    // the rows rather than being left out.
    page->SetBounds(Gfx::Rect::FromXYWH(0, 0, 1024, 700));
    Frame();
    Frame();
    EXPECT_TRUE(page->PreviewCard()->IsVisible());
    EXPECT_FALSE(page->IsMounted(*page->BehaviourBlock()));
    EXPECT_TRUE(page->BehaviourElements()[3]->IsVisible());

    page->SetBounds(Gfx::Rect::FromXYWH(0, 0, 1600, 1000));
    Frame();
    Frame();
    EXPECT_TRUE(page->IsMounted(*page->BehaviourBlock()));
    EXPECT_GT(page->BehaviourBlock()->Bounds().Left, page->AppearanceScroll()->Bounds().Right);
    // Another category and back keeps one block in one place.
    page->SetSelectedCategory(ChatSettingsCategory::Skills);
    page->SetSelectedCategory(ChatSettingsCategory::Appearance);
    Frame();
    EXPECT_TRUE(page->IsMounted(*page->BehaviourBlock()));
}

TEST_F(ChatSettingsPageTest, TheContentColumnNeedsThreeHundredTwentyPixels) {
    struct Case {
        float Width;
        float Navigation;
        bool Content;
    };
    for (const auto& c : std::vector<Case>{{592, 216, true}, {591, 160, true}, {536, 160, true}, {535, 535, false},
                                           {1024, 216, true}}) {
        page->SetBounds(Gfx::Rect::FromXYWH(0, 0, c.Width, 700));
        page->Layout();
        EXPECT_EQ(page->NavigationWidth(), c.Navigation) << c.Width;
        EXPECT_EQ(page->ContentShown(), c.Content) << c.Width;
        bool inGrid = false;
        for (const auto& child : page->Children())
            inGrid = inGrid || child == page->ContentPanel();
        EXPECT_EQ(inGrid, c.Content) << c.Width;
    }
}

TEST_F(ChatSettingsPageTest, TheJsonViewAcceptsOnlyWhatTheValidatorPasses) {
    page->SetSelectedCategory(ChatSettingsCategory::Advanced);
    std::vector<std::string> validated;
    page->SetJsonValidator([&](const std::string& text) -> std::optional<JsonValidation> {
        validated.push_back(text);
        return JsonValidation{text.starts_with("{"), text.starts_with("{") ? 0 : 2};
    });
    page->JsonRequested.Add([&] { page->SetJsonText(std::nullopt); });
    page->EnterJson();
    EXPECT_EQ(jsonRequests, 1);
    EXPECT_TRUE(page->JsonMode());
    EXPECT_EQ(page->JsonText(), "");
    EXPECT_EQ(validated, std::vector<std::string>{""});
    EXPECT_FALSE(page->EditAsFormButton()->IsEnabled());
    EXPECT_EQ(page->EditAsFormButton()->Tooltip(), "Fix the problems before switching back");
    EXPECT_EQ(page->JsonStatus()->ProblemCount(), 2);
    page->AcceptJson();
    EXPECT_TRUE(accepted.empty());
    EXPECT_TRUE(page->JsonMode());

    // A formatter that gives nothing changes nothing.
    page->SetJsonFormatter([](const std::string&) { return std::optional<std::string>(); });
    page->FormatJson();
    EXPECT_EQ(validated.size(), 1u);
    page->SetJsonFormatter([](const std::string&) { return std::optional<std::string>("{\n  \"Theme\": \"dark\"\n}"); });
    page->FormatButton()->Clicked.Raise();
    EXPECT_TRUE(page->EditAsFormButton()->IsEnabled());
    EXPECT_EQ(page->EditAsFormButton()->Tooltip(), std::nullopt);
    page->EditAsFormButton()->Clicked.Raise();
    EXPECT_FALSE(page->JsonMode());
    EXPECT_EQ(accepted, std::vector<std::string>{"{\n  \"Theme\": \"dark\"\n}"});

    // Selecting the shown category keeps JSON mode; another category leaves it.
    page->EnterJson();
    page->SetSelectedCategory(ChatSettingsCategory::Advanced);
    EXPECT_TRUE(page->JsonMode());
    page->SetSelectedCategory(ChatSettingsCategory::Composer);
    page->SetSelectedCategory(ChatSettingsCategory::Advanced);
    EXPECT_FALSE(page->JsonMode());
}

TEST_F(ChatSettingsPageTest, TheJsonViewNeverShowsASecretButAcceptsTheDocumentWhole) {
    const std::string document = R"({"ApiKey": "sk-live-42", "BaseUrl": "https://ana:pw@zozir/v1"})";
    page->SetJsonValidator([](const std::string& text) -> std::optional<JsonValidation> {
        return JsonValidation{text.find("sk-live-42") != std::string::npos, 0};
    });
    page->SetSelectedCategory(ChatSettingsCategory::Advanced);
    page->EnterJson();
    page->SetJsonText(document);
    EXPECT_EQ(page->ShownJsonText().find("sk-live-42"), std::string::npos);
    EXPECT_EQ(page->ShownJsonText().find(":pw@"), std::string::npos);
    EXPECT_TRUE(page->CurrentValidation().CanSave);
    page->AcceptJson();
    EXPECT_EQ(accepted, std::vector<std::string>{document});
}

TEST_F(ChatSettingsPageTest, AfterClearingHostHandlersTheControlsRaiseNothingOutsideThePage) {
    page->SetSelectedCategory(ChatSettingsCategory::Appearance);
    page->ClearHostHandlers();
    // A refill from code: these raise their change events like a user edit would.
    page->ThemeChoice()->SetSelectedIndex(1);
    page->FontScaleSlider()->SetValue(1.2f);
    page->SetReadingWidth(860);
    page->ApplyDensity(Chat::ChatDensity::Relaxed());
    page->RefreshAppearance(true);
    EXPECT_EQ(appearance, 0);
    page->EnterJson();
    EXPECT_EQ(jsonRequests, 0);
    page->SetSelectedCategory(ChatSettingsCategory::Advanced);
    page->EnterJson();
    EXPECT_TRUE(page->JsonMode());
    Subscribe();
    page->SetSelectedCategory(ChatSettingsCategory::Appearance);
    page->ThemeChoice()->SetSelectedIndex(0);
    EXPECT_EQ(appearance, 1);
}

TEST_F(ChatSettingsPageTest, ReadingWidthsSnapToTheNearestSmallerOnATie) {
    struct Case {
        std::optional<int32_t> Width;
        int32_t Index;
        std::optional<int32_t> Read;
    };
    for (const auto& c : std::vector<Case>{{675, 0, 630}, {676, 1, 720}, {2000, 2, 860}, {100, 0, 630},
                                           {std::nullopt, 3, std::nullopt}}) {
        page->SetReadingWidth(c.Width);
        EXPECT_EQ(page->ReadingWidthChoice()->SelectedIndex(), c.Index) << c.Width.value_or(-1);
        EXPECT_EQ(page->ReadingWidth(), c.Read);
    }
    EXPECT_EQ(ChatSettingsPage::FontScaleText(0.8f), "0.80\u00d7 \u00b7 10px body");
    EXPECT_EQ(ChatSettingsPage::FontScaleText(1.08f), "1.08\u00d7 \u00b7 14px body");
    EXPECT_EQ(ChatSettingsPage::FontScaleText(1.6f), "1.60\u00d7 \u00b7 21px body");
}

TEST_F(ChatSettingsPageTest, DensityPresetsMoveTheSlidersAndAnyOtherMoveIsCustom) {
    page->SetSelectedCategory(ChatSettingsCategory::Appearance);
    appearance = 0;
    page->DensityChoice()->SetSelectedIndex(1);
    EXPECT_EQ(page->CurrentDensity(), Chat::ChatDensity::Comfortable());
    EXPECT_EQ(appearance, 1);
    page->ParagraphSpacingSlider()->SetValue(11);
    EXPECT_EQ(page->DensityChoice()->SelectedIndex(), 3);
    EXPECT_EQ(page->DensityValues()[1]->Text(), "11px");
    page->DensityChoice()->SetSelectedIndex(0);
    EXPECT_EQ(page->CurrentDensity(), Chat::ChatDensity::Compact());
    page->DensityChoice()->SetSelectedIndex(3);
    EXPECT_EQ(page->ParagraphSpacingSlider()->Value(), 11);
    EXPECT_EQ(page->DensityChoice()->SelectedIndex(), 3);
}

TEST(ChatSettingsPageCustomTest, CustomWithoutAnyCustomDensitySnapsBackToThePreset) {
    ChatSettingsPage page;
    EXPECT_FALSE(page.CustomDensity());
    page.DensityChoice()->SetSelectedIndex(3);
    EXPECT_EQ(page.DensityChoice()->SelectedIndex(), 1);
    EXPECT_EQ(page.CurrentDensity(), Chat::ChatDensity::Comfortable());
}

TEST_F(ChatSettingsPageTest, ThePreviewColumnNeedsThreeHundredEightyPixelsBesideIt) {
    page->SetSelectedCategory(ChatSettingsCategory::Appearance);
    // The content width is the page width less the navigation (216), 28 + 28 of margins.
    struct Case {
        float ContentWidth;
        bool Preview;
        float Column;
    };
    for (const auto& c : std::vector<Case>{{722, true, 317.68f}, {721, false, 0}, {1400, true, 560}}) {
        page->SetBounds(Gfx::Rect::FromXYWH(0, 0, c.ContentWidth + 216 + 56, 900));
        page->Layout();
        EXPECT_EQ(page->PreviewCard()->IsVisible(), c.Preview) << c.ContentWidth;
        if (c.Preview) { EXPECT_NEAR(page->PreviewCard()->Bounds().Width(), c.Column, 0.01) << c.ContentWidth; }
    }
}

TEST_F(ChatSettingsPageTest, TheAppearanceAndSkillsSectionsInBothThemes) {
    for (const bool light : {false, true}) {
        if (light) scene->SetTheme(ThemeData::Light());
        const std::string theme = light ? "light" : "dark";
        page->SetSelectedCategory(ChatSettingsCategory::Appearance);
        Frame();
        Frame();
        EXPECT_TRUE(Gfx::Testing::MatchesGolden(*surface, "chat/settings-appearance-" + theme));
        page->SetSelectedCategory(ChatSettingsCategory::Skills);
        page->Skills()->SetSkills({SkillEntry{"rates", "Prices a lane.", SkillSource::Folder,
                                              std::string("/home/ana/skills/rates"), {}, {"fill.sh"}, false}},
                                  "/home/ana/skills");
        Frame();
        Frame();
        EXPECT_TRUE(Gfx::Testing::MatchesGolden(*surface, "chat/settings-skills-" + theme));
    }
}

} // namespace
} // namespace Vantrel::Chat::Testing

namespace Vantrel::Chat::Testing {
namespace {

TEST_F(ChatSettingsPageTest, TheAdvancedSectionRaisesItsEventsAndMovesItsRightColumnAtSevenHundred) {
    int advanced = 0;
    int agentDefaults = 0;
    int resets = 0;
    page->AdvancedChanged.Add([&] { ++advanced; });
    page->AgentDefaultsChanged.Add([&] { ++agentDefaults; });
    page->ResetRequested.Add([&] { ++resets; });
    page->SetSelectedCategory(ChatSettingsCategory::Advanced);
    EXPECT_EQ(page->ExperimentFor("splitView"), page->ExperimentsCard()->Children()[0]);
    EXPECT_TRUE(page->ExperimentFor("splitView")->IsOn());
    EXPECT_FALSE(page->ExperimentFor("voiceInput")->IsOn());
    EXPECT_EQ(page->ExperimentFor("SplitView"), nullptr);
    page->LogLevelBox()->SetText("Debug");
    EXPECT_EQ(std::pair(advanced, agentDefaults), std::pair(1, 1));
    // Set from code, a toggle raises nothing.
    page->RawLoggingToggle()->SetIsOn(true);
    EXPECT_EQ(advanced, 1);
    page->ResetButton()->Clicked.Raise();
    EXPECT_EQ(resets, 1);
    page->EditAsJsonButton()->Clicked.Raise();
    EXPECT_TRUE(page->JsonMode());
    page->SetSelectedCategory(ChatSettingsCategory::Accounts);
    page->SetSelectedCategory(ChatSettingsCategory::Advanced);
    for (const float content : {699.0f, 700.0f}) {
        page->SetBounds(Gfx::Rect::FromXYWH(0, 0, content + 216 + 56, 1000));
        page->Layout();
        const auto card = page->ExperimentsCard()->Bounds();
        const auto trust = page->TrustCertificateToggle()->Bounds();
        if (content >= 700) {
            EXPECT_EQ(card.Width(), 360) << content;
            EXPECT_LT(card.Top, trust.Top) << content;
        } else {
            EXPECT_EQ(card.Width(), 699) << content;
            EXPECT_EQ(card.Top, trust.Bottom + 20 + 22) << content;
        }
    }
}

TEST(ChatSettingsVersionTest, EachVersionStopsBeforeItsBuildMetadata) {
    struct Case {
        std::string Chat;
        std::string Library;
        std::string Line;
    };
    for (const auto& c : std::vector<Case>{
             {"1.4.0+9f3c2a1", "1.4.0", "Vantrel Chat 1.4.0 \u00b7 Vantrel.Library 1.4.0 \u00b7 GCC13.2"},
             {"2.0.0-beta.1", "", "Vantrel Chat 2.0.0-beta.1 \u00b7 Vantrel.Library ? \u00b7 GCC13.2"}})
        EXPECT_EQ(Presentation::AdvancedSettingsVersion::VersionLine(c.Chat, c.Library, "GCC13.2"), c.Line);
    // The page shows the build's own versions.
    const std::string line = Presentation::AdvancedSettingsVersion::VersionLine();
    EXPECT_EQ(line.find('?'), std::string::npos) << line;
    EXPECT_EQ(line.rfind("Vantrel Chat " + std::string(CARROWEN_VERSION) + " \u00b7 Vantrel.Library " CARROWEN_VERSION, 0), 0u)
        << line;
    EXPECT_EQ(ChatSettingsPage().VersionLine()->Text(), line);
}

TEST_F(ChatSettingsPageTest, TheAdvancedSectionInBothThemes) {
    page->SetSelectedCategory(ChatSettingsCategory::Advanced);
    page->VersionLine()->SetText(Presentation::AdvancedSettingsVersion::VersionLine("0.1.0", "0.1.0", "GCC13.2"));
    for (const bool light : {false, true}) {
        if (light) scene->SetTheme(ThemeData::Light());
        Frame();
        Frame();
        EXPECT_TRUE(Gfx::Testing::MatchesGolden(*surface, std::string("chat/settings-advanced-") + (light ? "light" : "dark")));
    }
}

} // namespace
} // namespace Vantrel::Chat::Testing

namespace Vantrel::Chat::Testing {
namespace {

class ChatSettingsPageFullHdTest : public Vantrel::Testing::RootPanelScene {
protected:
    ChatSettingsPageFullHdTest() : RootPanelScene(1920, 1080) {}
};

TEST_F(ChatSettingsPageFullHdTest, TheAppearanceSectionWithItsBehaviourBlockInBothThemes) {
    auto page = std::make_shared<ChatSettingsPage>();
    page->SetBounds(root->Bounds());
    root->Children().Add(page);
    page->SetSelectedCategory(ChatSettingsCategory::Appearance);
    for (const bool light : {false, true}) {
        if (light) scene->SetTheme(ThemeData::Light());
        Frame();
        Frame();
        EXPECT_TRUE(page->BehaviourElements()[3]->IsVisible());
        EXPECT_TRUE(Gfx::Testing::MatchesGolden(*surface, std::string("chat/settings-appearance-1080-") +
                                                              (light ? "light" : "dark")));
    }
}

} // namespace
} // namespace Vantrel::Chat::Testing
