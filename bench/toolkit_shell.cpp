// The module shell as a desktop window shows it at 1280 × 820: the app bar across the top, and below
// it a shell with an expanded rail of grouped destinations, a page with a header bar and a command
// bar, and an open menu; rendered by the scene (update, layout, draw) at 1x and 2x density.

#include "SceneFrames.h"

#include "Toolkit/Controls/AppBar.h"
#include "Toolkit/Controls/CommandBar.h"
#include "Toolkit/Core/Grid.h"
#include "Toolkit/Controls/HeaderBar.h"
#include "Toolkit/Controls/MenuItem.h"
#include "Toolkit/Controls/ModuleShell.h"
#include "Toolkit/Controls/PageHost.h"
#include "Toolkit/Core/Theme.h"
#include "Toolkit/Core/UiScene.h"

#include "Gfx/Surface.h"

#include <benchmark/benchmark.h>

#include <fmt/format.h>

#include <memory>
#include <string>
#include <vector>

using namespace Vantrel;

namespace {

// Puts the rail in column 0 and a page host in column 1, and answers the shell's mount and unmount
// calls by swapping that host's content.
class BenchShell : public ModuleShell {
public:
    explicit BenchShell(std::shared_ptr<NavigationView> nav) : ModuleShell(std::move(nav)) {
        // The rail is fetched through Nav() because the nav parameter was already moved into the
        // base. Host can be added here since member initializers run before the constructor body.
        Add(Nav(), 0, 0);
        Add(Host, 0, 1);
    }
    // The bench lays the window out 1280 wide, above this 900, so the rail stays expanded.
    std::optional<float> RailForcedCompactBelow() const override { return 900.0f; }
    std::shared_ptr<PageHost> Host = std::make_shared<PageHost>();

protected:
    void MountPage(const std::shared_ptr<UiElement>& element) override { Host->SetContent(element); }
    // The element passed in is ignored: the host holds one content at a time, and null empties it.
    void UnmountPage(const std::shared_ptr<UiElement>&) override { Host->SetContent(nullptr); }
};

// The app bar is given the address of environments, so the caller owns the vector and must keep it
// alive as long as the returned scene.
std::shared_ptr<UiScene> BuildScreen(std::vector<AppEnvironment>& environments) {
    auto root = std::make_shared<Grid>();
    root->SetRows({GridLength::Pixel(40), GridLength::Star()});
    root->SetColumns({GridLength::Star()});
    root->SetRowSpacing(0);
    root->SetColumnSpacing(0);
    root->SetBackground(ThemeData::Default()->Colors.AppBackground);

    auto bar = std::make_shared<AppBar>();
    bar->SetInstallName("Harbour Freight");
    bar->SetUserName("Ada Lovelace");
    bar->ShowEnvironments(&environments, std::string("staging"));
    root->Add(bar, 0, 0);

    auto rail = std::make_shared<NavigationView>();
    rail->SetHeader("Accounting");
    rail->SetShowModeToggle(true);
    const char* groups[] = {"",       "Money",   "Money",   "Money",  "People",
                            "People", "Reports", "Reports", "Reports"};
    // The bound must match the nine entries of groups. Index 0 has an empty group, and odd indexes
    // take the document icon, so index 3 is "Destination 4" under Money.
    for (int i = 0; i < 9; ++i)
        rail->AddItem({fmt::format("Destination {}", i + 1), groups[i],
                       i % 2 ? IconGlyph::Document : IconGlyph::History});
    rail->AddItem({"Settings", "", IconGlyph::Settings, std::nullopt});
    rail->SetBottomItemCount(1);
    rail->SetSelectedIndex(2);
    auto shell = std::make_shared<BenchShell>(rail);
    root->Add(shell, 1, 0);

    auto page = std::make_shared<Grid>();
    // Only the first two rows get a child; the star row stays empty, so the page costs little
    // beyond its two bars.
    page->SetRows({GridLength::Pixel(48), GridLength::Pixel(40), GridLength::Star()});
    page->SetColumns({GridLength::Star()});
    page->SetRowSpacing(0);
    auto header = std::make_shared<HeaderBar>();
    header->SetTitle("Invoices");
    page->Add(header, 0, 0);
    auto commands = std::make_shared<CommandBar>();
    for (const char* text : {"New", "Edit", "Delete", "Export", "Print", "Refresh"}) {
        auto item = std::make_shared<CommandBarItem>(text);
        item->SetGlyph(IconGlyph::Plus);
        commands->Items().push_back(item);
    }
    page->Add(commands, 1, 0);
    shell->ShowPage(page);

    auto scene = std::make_shared<UiScene>();
    scene->SetRoot(root);
    return scene;
}

// Density scales only the surface: at 2 it is 2560 × 1640 pixels, while the layout bounds remain
// 1280 × 820.
void FrameTimes(benchmark::State& state, float density) {
    // Declared before the scene, and therefore destroyed after it, because the app bar was handed
    // a pointer to this vector.
    std::vector<AppEnvironment> environments{{"prod", EnvironmentKind::Production},
                                             {"staging", EnvironmentKind::Staging}};
    auto surface = Gfx::Surface::MakeRaster(int(1280 * density), int(820 * density), density);
    auto scene = BuildScreen(environments);
    scene->Root()->SetBounds(Gfx::Rect::FromXYWH(0, 0, 1280, 820));
    // Lays out and draws the screen once before the menu opens over it. The second call below
    // draws the menu too, so first-time work for both stays out of the measured frames.
    bench::RenderFrame(*scene, *surface, density);
    std::vector<std::shared_ptr<MenuItem>> menu;
    for (int i = 0; i < 8; ++i)
        menu.push_back(std::make_shared<MenuItem>(fmt::format("Menu entry {}", i + 1)));
    scene->OpenContextMenu(menu, {700, 200});
    bench::RenderFrame(*scene, *surface, density);
    bench::MeasureSceneFrames(state, *scene, *surface, density);
    // Read after the measured frames, so the report shows whether the menu was still open at the
    // end.
    state.counters["popups"] = double(scene->Popups().size());
}

void BM_ToolkitShell1x(benchmark::State& state) {
    FrameTimes(state, 1);
}
void BM_ToolkitShell2x(benchmark::State& state) {
    FrameTimes(state, 2);
}
BENCHMARK(BM_ToolkitShell1x)->Unit(benchmark::kMillisecond)->MinTime(2);
BENCHMARK(BM_ToolkitShell2x)->Unit(benchmark::kMillisecond)->MinTime(2);

} // namespace
