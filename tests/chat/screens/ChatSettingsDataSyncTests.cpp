#include "TestSupport/GoldenImage.h"
#include "TestSupport/RootPanelScene.h"

#include "Chat/Workspace/Presentation/ChatSettingsPage.h"
#include "Chat/Workspace/Presentation/DataSyncPolicy.h"

#include "Toolkit/Core/Theme.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace Vantrel::Chat::Testing {
namespace {

using Presentation::ChatSettingsCategory;
using Presentation::ChatSettingsPage;
using Presentation::DataSyncPolicy;
using Presentation::GroundingCorpus;

TEST(DataSyncPolicyTest, ConnectionsKeepTheirShapeAndNeverTheirSecrets) {
    struct Case {
        std::optional<std::string> Value;
        std::string Shown;
    };
    for (const auto& c : std::vector<Case>{
             {std::nullopt, ""},
             {"", ""},
             {"   ", "\u2026"},
             {"localhost", "\u2026"},
             {"://host", "\u2026"},
             {"mongodb://127.0.0.1:10260/db?tls=true&w=1#f", "mongodb://127.0.0.1:10260/db?tls=\u2026&\u2026#\u2026"},
             {"mongodb://127.0.0.1?k", "mongodb://127.0.0.1?k=\u2026&\u2026"},
             {"mongodb://127.0.0.1/?=1", "mongodb://127.0.0.1/?\u2026"},
             {"mongodb://ana:s3cret@127.0.0.1:27017/chat", "mongodb://\u2026@127.0.0.1:27017/chat"},
             {"mongodb://a@b:c@d@host/x", "mongodb://\u2026@host/x"},
             {"mongodb://ana:pw@/x", "\u2026"},
             {"AccountEndpoint=mongodb://127.0.0.1:10260/", "AccountEndpoint=mongodb://127.0.0.1:10260;\u2026"},
             {"AccountEndpoint=mongodb://u:p@h:1/;AccountKey=secret==", "AccountEndpoint=mongodb://\u2026@h:1;\u2026"},
             {"Server=127.0.0.1;Database=chat", "Server=\u2026;\u2026"},
             {"Database=chat;host=mongodb://127.0.0.1:27017", "host=mongodb://127.0.0.1:27017;\u2026"},
             {"Server=", "\u2026"},
             {"=value", "\u2026"},
             {"Database=chat", "\u2026"},
             {"a=b://c", "\u2026"}})
        EXPECT_EQ(DataSyncPolicy::Mask(c.Value), c.Shown) << c.Value.value_or("(none)");
    EXPECT_EQ(DataSyncPolicy::Join({}), "");
    EXPECT_EQ(DataSyncPolicy::Join({"a"}), "a");
    EXPECT_EQ(DataSyncPolicy::Join({"a", "b"}), "a and b");
    EXPECT_EQ(DataSyncPolicy::SyncCaption(), "Sync covers transcripts, staged prompts and agent definitions. Never "
                                             "synced: API keys, the DocumentDB connection string and linked-folder "
                                             "contents.");
}

class ChatSettingsDataSyncTest : public Vantrel::Testing::RootPanelScene {
protected:
    ChatSettingsDataSyncTest() : RootPanelScene(1280, 800) {}

    void SetUp() override {
        RootPanelScene::SetUp();
        page = std::make_shared<ChatSettingsPage>();
        page->SetBounds(root->Bounds());
        root->Children().Add(page);
        page->SetSelectedCategory(ChatSettingsCategory::DataSync);
        Subscribe();
        Frame();
    }
    void Subscribe() {
        page->DataSyncChanged.Add([this] { ++dataSync; });
        page->AgentDefaultsChanged.Add([this] { ++agentDefaults; });
    }
    // What a host does when it refills the section from the settings.
    void Refill() {
        page->ClearHostHandlers();
        page->ShowConnection("mongodb://ana:s3cret@127.0.0.1:27017/chat?tls=true");
        page->ShowRetention(30, 1536);
        page->DataFolderBox()->SetText("/home/ana/.vantrel/chat");
        page->GroundingToggle()->SetIsOn(false);
        Subscribe();
    }

    std::shared_ptr<ChatSettingsPage> page;
    int dataSync = 0;
    int agentDefaults = 0;
};

TEST_F(ChatSettingsDataSyncTest, RefillingTheSectionRaisesNoSaveAndShowsTheConnectionMasked) {
    Refill();
    EXPECT_EQ(std::pair(dataSync, agentDefaults), std::pair(0, 0));
    EXPECT_EQ(page->ConnectionBox()->Text(), "mongodb://\u2026@127.0.0.1:27017/chat?tls=\u2026&\u2026");
    EXPECT_FALSE(page->ConnectionBox()->IsEnabled());
    EXPECT_EQ(page->KeepSessionsBox()->Text(), "30 days");
    EXPECT_EQ(page->CacheLimitBox()->Text(), "1536 MB");
    // A user's edit after the refill raises both events.
    page->KeepSessionsBox()->SetText("60 days");
    EXPECT_EQ(std::pair(dataSync, agentDefaults), std::pair(1, 1));
}

TEST_F(ChatSettingsDataSyncTest, RetentionReadsForeverAndWholeGigabytes) {
    struct Case {
        int32_t Days;
        int32_t Mb;
        std::string Keep;
        std::string Cache;
    };
    for (const auto& c : std::vector<Case>{{0, 2048, "forever", "2 GB"},
                                           {30, 1536, "30 days", "1536 MB"},
                                           {-5, 512, "forever", "512 MB"},
                                           {1, 1024, "1 day", "1 GB"}}) {
        page->ShowRetention(c.Days, c.Mb);
        EXPECT_EQ(page->KeepSessionsBox()->Text(), c.Keep) << c.Days;
        EXPECT_EQ(page->CacheLimitBox()->Text(), c.Cache) << c.Mb;
    }
    page->ShowStorageStatus("DocumentDB 7.0 \u00b7 12 ms", true);
    EXPECT_EQ(page->StorageStatus()->Lead(), "connected");
    page->ShowStorageStatus("refused", false);
    EXPECT_EQ(page->StorageStatus()->Lead(), "not connected");
    EXPECT_FALSE(page->RebuildIndexButton()->IsEnabled());
}

TEST_F(ChatSettingsDataSyncTest, TheGroundingBlockMovesRightAtSevenHundredAndGrowsWithItsCorpora) {
    page->ShowCorpora({{"Toolkit docs", "412 pages", IconGlyph::Document}, {"Samples", "indexing", IconGlyph::Toolbox}});
    for (const float content : {699.0f, 700.0f}) {
        page->SetBounds(Gfx::Rect::FromXYWH(0, 0, content + 216 + 56, 1000));
        page->Layout();
        const auto card = page->GroundingCard()->Bounds();
        EXPECT_EQ(card.Height(), 2 * 30 + 90) << content;
        if (content >= 700) {
            EXPECT_EQ(card.Width(), 360) << content;
        } else {
            EXPECT_EQ(card.Top, page->ClearCacheButton()->Bounds().Bottom + 20 + 22) << content;
        }
    }
}

TEST_F(ChatSettingsDataSyncTest, TheSectionInBothThemes) {
    Refill();
    page->ShowStorageStatus("DocumentDB 7.0 \u00b7 12 ms", true);
    page->ShowCorpora({{"Toolkit docs", "412 pages", IconGlyph::Document}, {"Samples", "indexing", IconGlyph::Toolbox}});
    for (const bool light : {false, true}) {
        if (light) scene->SetTheme(ThemeData::Light());
        Frame();
        Frame();
        EXPECT_TRUE(Gfx::Testing::MatchesGolden(*surface, std::string("chat/settings-datasync-") + (light ? "light" : "dark")));
    }
}

// The page as the desktop gives it at 1024 x 700: the section is taller than the room and scrolls, so the
// synchronisation switch at its foot can be brought into view; the wheel scrolls it.
class ChatSettingsDataSyncShortTest : public Vantrel::Testing::RootPanelScene {
protected:
    ChatSettingsDataSyncShortTest() : RootPanelScene(755, 625) {}
};

TEST_F(ChatSettingsDataSyncShortTest, ASectionTallerThanTheWindowScrollsToItsLastSwitch) {
    auto page = std::make_shared<ChatSettingsPage>();
    page->SetBounds(root->Bounds());
    root->Children().Add(page);
    page->SetSelectedCategory(ChatSettingsCategory::DataSync);
    page->ShowCorpora({{"Vantrel.Library docs", "indexed", IconGlyph::Document},
                       {"layout-contract.md", "indexed", IconGlyph::Document},
                       {"Linked folders (per session)", "on demand", IconGlyph::Folder}});
    Frame();
    const auto view = page->DataSyncScroll()->Bounds();
    EXPECT_LE(view.Bottom, 625);
    ASSERT_GT(page->DataSyncScroll()->MaxOffset(), 0);
    EXPECT_GT(page->SyncToZozirToggle()->Bounds().Bottom, view.Bottom) << "below the fold at first";
    const Gfx::Point middle{view.CenterX(), view.CenterY()};
    for (int i = 0; i < 20; ++i)
        scene->PointerScroll(middle, -1, 0, KeyModifiers::None);
    Frame();
    Frame();
    EXPECT_EQ(page->DataSyncScroll()->ScrollOffset(), page->DataSyncScroll()->MaxOffset());
    EXPECT_LE(page->SyncToZozirToggle()->Bounds().Bottom, view.Bottom);
    EXPECT_GE(page->SyncToZozirToggle()->Bounds().Top, view.Top);
}

} // namespace
} // namespace Vantrel::Chat::Testing
