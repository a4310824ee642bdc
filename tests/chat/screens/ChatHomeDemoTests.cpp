// Home over the demo chat workspace, read from the local install through the client's relay as the
// desktop reads it.
#include "Chat/Runtime/Application/HomeService.h"
#include "Chat/Workspace/Presentation/ChatHomeContent.h"
#include "Chat/Workspace/Presentation/ChatHomePage.h"
#include "Chat/Data/Storage/ChatStoreRelayClient.h"
#include "TestSupport/InstallSession.h"
#include "TestSupport/ServiceFixture.h"

#include "Gfx/Surface.h"
#include "Toolkit/Core/Panel.h"
#include "Toolkit/Core/Theme.h"
#include "Toolkit/Core/UiScene.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

namespace {

using namespace chat_tests;
using namespace Vantrel;
using Chat::Application::HomeService;
using Chat::Presentation::ChatHomeContent;
using Chat::Presentation::ChatHomePage;
namespace install = vt::testing::install;

// Every agent of the demo has its chip, whole, inside the page and above the footer line, on the page of
// a small and of a large window, in both themes.
TEST_F(ServiceTest, HomeShowsAChipForEveryAgentOfTheDemoWorkspace) {
    // Signing in comes before the relay is made, since the relay is built with the access token it
    // yields.
    install::InstallProcess program(temp / "install", {"--approve-sign-in"});
    const auto tokens = install::SignIn(program);
    auto relay = std::make_shared<ChatStoreRelayClient>(install::Relay(program, tokens.Access));
    std::vector<std::string> agents;
    // The expected names come through the same relay the home service reads, so the page is
    // compared with the store's own list; only the count of three is fixed here.
    for (const auto& agent : relay->ListAgentsAsync().GetResult())
        agents.push_back(agent.Name);
    ASSERT_EQ(agents.size(), 3u) << "the demo workspace has three agents";
    // The names are sorted here and again for the chips shown, so the comparison ignores the order
    // of the chips but still fails on a missing or doubled name.
    std::sort(agents.begin(), agents.end());
    HomeService home(relay, clock);
    const auto columns = home.ColumnsAsync().GetResult();
    const auto away = home.AwayAsync(std::nullopt).GetResult();

    for (const auto& [width, height] : std::vector<std::pair<float, float>>{{784, 652}, {1024, 700}, {1680, 1032}})
        for (const bool light : {false, true}) {
            auto scene = std::make_shared<UiScene>();
            if (light) scene->SetTheme(ThemeData::Light());
            auto root = std::make_shared<Panel>();
            root->SetBounds(Gfx::Rect::FromXYWH(0, 0, width, height));
            scene->SetRoot(root);
            auto page = std::make_shared<ChatHomePage>();
            page->SetBounds(root->Bounds());
            root->Children().Add(page);
            ChatHomeContent::Apply(*page, columns, away);
            auto surface = Gfx::Surface::MakeRaster(static_cast<int>(width), static_cast<int>(height));
            // Nothing here calls Layout, so the bounds read below come from these rendered frames.
            for (int frame = 0; frame < 3; ++frame)
                scene->Render(surface->GetCanvas(), 0.016f);
            const std::string at = std::to_string(int(width)) + " x " + std::to_string(int(height)) +
                                   (light ? " light" : " dark");
            // The top of the probe link stands for the footer line. It must be above 0 before the
            // chips are measured against it, or the comparisons below would be against a footer
            // that was never laid out.
            const float footer = page->ProbeLink()->Bounds().Top;
            ASSERT_GT(footer, 0) << at;
            std::vector<std::string> shown;
            for (const auto& child : page->ChipsPanel()->Children()) {
                auto& chip = static_cast<Button&>(*child);
                const auto b = chip.Bounds();
                // A hidden or zero-width chip is passed over here rather than failed; its name is
                // then missing from shown, and the comparison with agents reports it.
                if (!chip.IsVisible() || b.Width() <= 0) continue;
                shown.push_back(chip.Text());
                // Half a pixel of slack allows for rounding; a chip narrower than that does not
                // hold its whole name.
                EXPECT_GE(b.Width(), chip.MeasuredWidth() - 0.5f) << at << ": " << chip.Text() << " is cut";
                EXPECT_GE(b.Left, page->Bounds().Left) << at;
                EXPECT_LE(b.Right, page->Bounds().Right) << at;
                EXPECT_LE(b.Bottom, footer) << at << ": " << chip.Text() << " runs into the footer";
            }
            std::sort(shown.begin(), shown.end());
            EXPECT_EQ(shown, agents) << at;
            EXPECT_LE(page->NewAgentButton()->Bounds().Bottom, footer) << at;
        }
}

} // namespace
