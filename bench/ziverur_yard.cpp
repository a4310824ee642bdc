// The yard board at 1280 × 820 (1x) showing one yard of 2,000 positions (four blocks of 500, three
// in five occupied), with a position picked:
//   - a frame at rest;
//   - a frame of the blocks scrolled one wheel step;
//   - a pointer move over the blocks (the hit search every move runs), from one tile to the next.

#include "SceneFrames.h"

#include "Ziverur/Application/Yards.h"
#include "Ziverur/Presentation/YardPage.h"

#include "Toolkit/Core/Panel.h"
#include "Toolkit/Core/Theme.h"
#include "Toolkit/Core/UiScene.h"

#include "Gfx/Surface.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <vector>

namespace {

using namespace Vantrel::Ziverur::Application;
using namespace Vantrel::Ziverur::Presentation;

constexpr float Width = 1280;
constexpr float Height = 820;
constexpr int32_t PerBlock = 500;

YardBoard MakeBoard() {
    Yard yard;
    yard.Id = "Y-1";
    yard.Name = "Harbour yard";
    yard.PlaceLocode = "USLAX";
    std::vector<YardBlockSize> sizes;
    std::vector<YardBlockView> blocks;
    int32_t unit = 0;
    for (auto block : {YardBlock::A, YardBlock::B, YardBlock::C, YardBlock::D}) {
        sizes.push_back({block, PerBlock});
        std::vector<YardTile> tiles;
        for (int32_t n = 1; n <= PerBlock; ++n) {
            YardTile tile{.Position = Yards::PositionId(block, n), .Dot = static_cast<YardDot>(n % 4)};
            if (n % 5 < 3) {
                tile.Unit = "MSKU" + std::to_string(1000000 + 7 * unit++);
                tile.Detail = "40HC \u00B7 Maersk \u00B7 " + std::to_string(n % 21) + " d";
                tile.GatedInAt = vt::DateTimeOffset(vt::DateTime(2026, 3, 2, 9, 30, 0), vt::TimeSpan::Zero());
                tile.DaysInPosition = n % 21;
            }
            tiles.push_back(std::move(tile));
        }
        blocks.push_back({block, vt::ReadOnlyList<YardTile>(std::move(tiles))});
    }
    yard.Blocks = vt::ReadOnlyList<YardBlockSize>(std::move(sizes));
    YardBoard board;
    board.Yards = vt::ReadOnlyList<Yard>({yard});
    board.Yard = yard;
    board.Blocks = vt::ReadOnlyList<YardBlockView>(std::move(blocks));
    return board;
}

struct Screen {
    std::shared_ptr<YardPage> Page = std::make_shared<YardPage>(nullptr);
    std::shared_ptr<Vantrel::UiScene> Scene = std::make_shared<Vantrel::UiScene>();
    std::unique_ptr<Vantrel::Gfx::Surface> Surface = Vantrel::Gfx::Surface::MakeRaster(int(Width), int(Height), 1);

    // bands = 1 draws directly on the calling thread; 0 in as many bands as the window host draws.
    explicit Screen(int bands) {
        Surface->DrawInBands(bands);
        auto root = std::make_shared<Vantrel::Panel>();
        root->SetBounds(Vantrel::Gfx::Rect::FromXYWH(0, 0, Width, Height));
        Page->SetBounds(Vantrel::Gfx::Rect::FromXYWH(0, 0, Width, Height));
        root->Children().Add(Page);
        Scene->SetRoot(root);
        Page->Show(MakeBoard(), "3 drivers on duty");
        Page->Pick("B-07");
        bench::RenderFrame(*Scene, *Surface, 1);
    }
};

void BM_YardBoardFrame1x(benchmark::State& state) {
    Screen screen(int(state.range(0)));
    state.counters["bands"] = screen.Surface->BandCount();
    if (screen.Page->BlocksStack()->Children().Count() != 8) {
        state.SkipWithError("the board did not draw its four blocks");
        return;
    }
    bench::MeasureSceneFrames(state, *screen.Scene, *screen.Surface, 1);
}
BENCHMARK(BM_YardBoardFrame1x)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond)->MinTime(2);

void BM_YardBoardScroll1x(benchmark::State& state) {
    Screen screen(int(state.range(0)));
    state.counters["bands"] = screen.Surface->BandCount();
    const auto bounds = screen.Page->BlocksStack()->Bounds();
    const Vantrel::Gfx::Point inside{bounds.Left + 200, 400};
    screen.Scene->PointerScroll(inside, -1, 0, Vantrel::KeyModifiers::None);
    bench::RenderFrame(*screen.Scene, *screen.Surface, 1);
    int steps = 0;
    bench::MeasureFrames(state, [&] {
        // Down the blocks and back to the top.
        screen.Scene->PointerScroll(inside, (steps++ / 200) % 2 ? 1.0f : -1.0f, 0, Vantrel::KeyModifiers::None);
        bench::RenderFrame(*screen.Scene, *screen.Surface, 1);
        benchmark::DoNotOptimize(screen.Surface->Pixels().data());
    });
}
BENCHMARK(BM_YardBoardScroll1x)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond)->MinTime(2);

void BM_YardBoardPointerMove(benchmark::State& state) {
    Screen screen(1);
    const auto bounds = screen.Page->BlocksStack()->Bounds();
    int moves = 0;
    bench::MeasureFrames(state, [&] {
        // Across the first row of tiles and back, so the hovered tile changes on most moves.
        const float x = bounds.Left + 20 + float(moves++ % 40) * 25;
        screen.Scene->PointerMove({x, bounds.Top + 60});
    });
    state.counters["hovered"] = screen.Scene->Hovered() ? 1 : 0;
}
BENCHMARK(BM_YardBoardPointerMove)->Unit(benchmark::kMicrosecond)->MinTime(1);

} // namespace
