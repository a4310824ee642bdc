// The virtualised views at 1280 × 820 (1x), scrolled one wheel step per frame as the window host draws
// them: a data grid of 8 columns with 1,000 and with 100,000 rows (the two should cost the same), a
// list view of 100,000 items with per-item heights, and a tree of 50,000 nodes, expanded in full.
// Also the data grid's Refresh over 100,000 rows with one sort and one filter.

#include "CountedAllocations.h"
#include "SceneFrames.h"

#include "Toolkit/Views/DataGrid.h"
#include "Toolkit/Views/ListView.h"
#include "Toolkit/Core/Panel.h"
#include "Toolkit/Core/Theme.h"
#include "Toolkit/Views/TreeView.h"
#include "Toolkit/Core/UiScene.h"

#include "Gfx/Surface.h"

#include "vt/record.h"

#include <benchmark/benchmark.h>

#include <fmt/format.h>

#include <atomic>
#include <cstdlib>
#include <memory>
#include <new>
#include <string>
#include <vector>

namespace BenchViews {

// MakeGrid fills this by position, so the order of the fields must stay in step with the braces
// there. All of them are strings, which lets one column lambda take a pointer to any field.
struct Container {
    std::string Number;
    std::string Line;
    std::string Status;
    std::string Terminal;
    std::string Vessel;
    std::string Size;
    std::string Weight;
    std::string Seal;
};
VT_RECORD(Container, "BenchViews.Container", (Number, Line, Status, Terminal, Vessel, Size, Weight, Seal), ())

} // namespace BenchViews

using namespace Vantrel;
using BenchViews::Container;

namespace {

// Frames as MeasureFrames times them, plus the allocations per frame.
template <class Frame> void MeasureScrollFrames(benchmark::State& state, Frame&& frame) {
    // Totals over all frames of the run; they become an average only once the measuring is over.
    long long counted = 0;
    long long frames = 0;
    bench::MeasureFrames(state, [&] {
        // The count is read right before and right after the frame, so whatever MeasureFrames
        // allocates between frames stays out of the total. Relaxed loads are enough, as only the
        // number itself is read and no other data depends on it.
        const long long before = CountedAllocations::Count.load(std::memory_order_relaxed);
        frame();
        counted += CountedAllocations::Count.load(std::memory_order_relaxed) - before;
        ++frames;
    });
    // The test for zero avoids a division by zero if no frame ran.
    state.counters["allocs_per_frame"] = frames ? double(counted) / double(frames) : 0;
}

constexpr float Width = 1280;
constexpr float Height = 820;

// Keeps the scene and the surface it is drawn on together for the length of a benchmark. The
// unique_ptr makes it movable but not copyable.
struct Screen {
    std::shared_ptr<UiScene> Scene;
    std::unique_ptr<Gfx::Surface> Surface;
};

// Puts the view in a panel that fills the surface. The view pointer is taken by value and moved
// into the panel, so a caller that passes its own shared_ptr can go on using the view.
Screen MakeScreen(std::shared_ptr<UiElement> view) {
    Screen screen{std::make_shared<UiScene>(), Gfx::Surface::MakeRaster(int(Width), int(Height), 1)};
    auto root = std::make_shared<Panel>();
    root->SetBounds(Gfx::Rect::FromXYWH(0, 0, Width, Height));
    view->SetBounds(Gfx::Rect::FromXYWH(0, 0, Width, Height));
    root->Children().Add(std::move(view));
    screen.Scene->SetRoot(root);
    return screen;
}

// MakeGrid picks from these with the literals 7 and 6, so a change in the number of entries needs
// the same change there.
const char* const Lines[] = {"MSKU", "CMAU", "HLXU", "OOLU", "TGHU", "ZIMU", "EGLV"};
const char* const Statuses[] = {"Gate in", "Loaded", "Discharged", "On rail", "Customs hold", "Released"};

std::shared_ptr<DataGrid> MakeGrid(int32_t rows) {
    auto grid = std::make_shared<DataGrid>();
    grid->SetCanTick(true);
    // Returns the column after adding it, so that the calls below can still set its font, tone or
    // alignment on the object the grid holds. The field pointer is captured by value because the
    // selector outlives this call.
    auto column = [&](const char* id, auto field) {
        auto c = std::make_shared<DataGridColumn>();
        c->Id = id;
        c->Header = id;
        c->ValueSelector = [field](const ViewItem& item) -> std::optional<std::string> {
            // Used without a null test: every item in this grid must hold a Container, as the loop
            // below ensures.
            return item->TryAs<Container>()->*field;
        };
        grid->Columns().push_back(c);
        return c;
    };
    column("Number", &Container::Number)->Mono = true;
    column("Line", &Container::Line);
    column("Status", &Container::Status)->ToneSelector =
        [](const ViewItem& item) -> std::optional<StatusTone> {
        return item->TryAs<Container>()->Status == "Customs hold" ? StatusTone::Warn : StatusTone::Pass;
    };
    column("Terminal", &Container::Terminal);
    column("Vessel", &Container::Vessel);
    column("Size", &Container::Size);
    column("Weight", &Container::Weight)->TextAlign = Gfx::TextAlign::Right;
    column("Seal", &Container::Seal);
    for (int32_t i = 0; i < rows; ++i) {
        // Every value comes from i alone, so each run sees the same rows. Row 10 gets the number
        // OOLU0079190, line CMAU, status "Customs hold", Vessel 310 and 2370 kg. 7919 shares no
        // factor with 10,000,000, so the digits do not repeat within 100,000 rows; vessels repeat
        // every 997 rows, which gives a sort many equal keys.
        grid->Items().push_back(MakeViewItem(Container{
            fmt::format("{}{:07}", Lines[i % 7], (i * 7919) % 10000000), Lines[(i / 7) % 7], Statuses[i % 6],
            fmt::format("Terminal {}", i % 13), fmt::format("Vessel {}", (i * 31) % 997),
            i % 3 ? "40HC" : "20GP", fmt::format("{} kg", 2000 + (i * 37) % 28000),
            fmt::format("S{:06}", (i * 104729) % 1000000)}));
    }
    // The items go straight into the vector, so one Refresh follows the whole fill instead of one
    // per row.
    grid->Refresh();
    return grid;
}

void BM_DataGridScroll1x(benchmark::State& state) {
    const auto rows = static_cast<int32_t>(state.range(0));
    auto grid = MakeGrid(rows);
    auto screen = MakeScreen(grid);
    // An untimed first frame, so that the initial layout and drawing are not counted as scrolling.
    bench::RenderFrame(*screen.Scene, *screen.Surface, 1);
    // Counts 30 units a row: 1,000 rows make 30,000, less the height of the viewport.
    const double overflow = rows * 30.0 - grid->ViewportHeight();
    MeasureScrollFrames(state, [&] {
        // Back to the top once the end is reached, or the rest of a long run would measure a view
        // that no longer moves.
        if (grid->VerticalOffset() >= overflow) grid->SetVerticalOffset(0);
        screen.Scene->PointerScroll({Width / 2, Height / 2}, -1, 0, KeyModifiers::None);
        bench::RenderFrame(*screen.Scene, *screen.Surface, 1);
        benchmark::DoNotOptimize(screen.Surface->Pixels().data());
    });
}
BENCHMARK(BM_DataGridScroll1x)->Arg(1000)->Arg(100000)->Unit(benchmark::kMillisecond)->MinTime(2);

void BM_DataGridRefreshSortFilter(benchmark::State& state) {
    auto grid = MakeGrid(100000);
    // The sort and the filter are set once, outside the timing; each timed pass then refreshes the
    // same unchanged items.
    grid->ApplySort("Vessel", SortDirection::Ascending, false, true);
    grid->SetFilter("Status", 0, "o");
    bench::MeasureFrames(state, [&] { grid->Refresh(); });
    // How many rows the filter let through, to set beside the time.
    state.counters["rows"] = grid->ViewCount();
}
BENCHMARK(BM_DataGridRefreshSortFilter)->Unit(benchmark::kMillisecond)->MinTime(2);

void BM_ListViewScroll1x(benchmark::State& state) {
    auto list = std::make_shared<ListView>();
    for (int32_t i = 0; i < 100000; ++i)
        list->Items().push_back(MakeViewItem(fmt::format("Appointment {} · Gate {}", i, i % 9)));
    // Every fifth item is taller, so an item's position cannot be had by multiplying its index.
    // Five items take 44 + 4 × 28 = 156, and all 100,000 take 3,120,000.
    list->SetMeasureItem([](const ViewItem&, int32_t i) { return i % 5 == 0 ? 44.0f : 28.0f; });
    auto screen = MakeScreen(list);
    bench::RenderFrame(*screen.Scene, *screen.Surface, 1);
    const double overflow = list->ExtentHeight() - Height;
    MeasureScrollFrames(state, [&] {
        if (list->ScrollOffset() >= overflow) list->SetScrollOffset(0);
        screen.Scene->PointerScroll({Width / 2, Height / 2}, -1, 0, KeyModifiers::None);
        bench::RenderFrame(*screen.Scene, *screen.Surface, 1);
        benchmark::DoNotOptimize(screen.Surface->Pixels().data());
    });
}
BENCHMARK(BM_ListViewScroll1x)->Unit(benchmark::kMillisecond)->MinTime(2);

// 50,050 nodes: 50 regions of 20 yards of 49 slots.
std::shared_ptr<TreeView> MakeTree() {
    auto tree = std::make_shared<TreeView>();
    for (int r = 0; r < 50; ++r) {
        auto root = std::make_shared<TreeNode>(fmt::format("Region {}", r));
        for (int f = 0; f < 20; ++f) {
            auto folder = std::make_shared<TreeNode>(fmt::format("Yard {}-{}", r, f));
            // The badge states the number of slots, so it must follow the limit of the loop below.
            folder->Badge = fmt::format("{}", 49);
            for (int l = 0; l < 49; ++l) {
                auto leaf = std::make_shared<TreeNode>(fmt::format("Slot {}", l));
                leaf->Prefix = l % 3 ? "ROW" : "BAY";
                folder->Children.push_back(std::move(leaf));
            }
            root->Children.push_back(std::move(folder));
        }
        tree->Nodes().push_back(std::move(root));
    }
    return tree;
}

// Expands every node that has children (the tree is three levels deep: no recursion limit needed).
void ExpandBranch(TreeView& tree, const TreeView::NodePtr& node) {
    // Slots stop here, so SetExpanded runs for the 50 regions and 1,000 yards only, each parent
    // before its children.
    if (node->Children.empty()) return;
    tree.SetExpanded(node, true);
    for (const auto& child : node->Children)
        ExpandBranch(tree, child);
}

void ExpandAll(TreeView& tree) {
    for (const auto& root : tree.Nodes())
        ExpandBranch(tree, root);
}

// Writes the flags directly instead of going through SetExpanded. Two levels are enough, as slots
// have no children. Both callers draw a frame straight afterwards.
void CollapseAll(TreeView& tree) {
    for (const auto& root : tree.Nodes()) {
        root->IsExpanded = false;
        for (const auto& folder : root->Children)
            folder->IsExpanded = false;
    }
}

// Expanding every node (through SetExpanded, with its events) and drawing the frame that follows.
void BM_TreeViewExpandAll(benchmark::State& state) {
    auto tree = MakeTree();
    auto screen = MakeScreen(tree);
    bench::RenderFrame(*screen.Scene, *screen.Surface, 1);
    bench::MeasurePreparedFrames(
        state,
        [&] {
            // Each pass leaves the tree expanded, so it is collapsed and drawn again before the
            // next; otherwise later passes would expand what is already open.
            CollapseAll(*tree);
            bench::RenderFrame(*screen.Scene, *screen.Surface, 1);
        },
        [&] {
            ExpandAll(*tree);
            bench::RenderFrame(*screen.Scene, *screen.Surface, 1);
        });
    // The last pass ends expanded, so this should read 50,050; a lower figure means that part of
    // the tree stayed closed.
    state.counters["rows"] = static_cast<double>(tree->VisibleRows().size());
}
BENCHMARK(BM_TreeViewExpandAll)->Unit(benchmark::kMillisecond)->MinTime(2);

// Only the frame after everything was expanded.
void BM_TreeViewFrameAfterExpandAll(benchmark::State& state) {
    auto tree = MakeTree();
    auto screen = MakeScreen(tree);
    bench::RenderFrame(*screen.Scene, *screen.Surface, 1);
    bench::MeasurePreparedFrames(
        state,
        [&] {
            // The collapsed tree is drawn before it is expanded again, so the measured frame
            // follows a real change from 50 rows to 50,050. Expanding belongs to the preparation
            // here, unlike in BM_TreeViewExpandAll.
            CollapseAll(*tree);
            bench::RenderFrame(*screen.Scene, *screen.Surface, 1);
            ExpandAll(*tree);
        },
        [&] { bench::RenderFrame(*screen.Scene, *screen.Surface, 1); });
    state.counters["rows"] = static_cast<double>(tree->VisibleRows().size());
}
BENCHMARK(BM_TreeViewFrameAfterExpandAll)->Unit(benchmark::kMillisecond)->MinTime(2);

void BM_TreeViewScroll1x(benchmark::State& state) {
    auto tree = MakeTree();
    // Expanded before the first frame, so the cost of opening the nodes stays out of the scrolling
    // times.
    ExpandAll(*tree);
    auto screen = MakeScreen(tree);
    bench::RenderFrame(*screen.Scene, *screen.Surface, 1);
    // Tree rows share one height, so the range is a plain product; the row count is made a double
    // first.
    const double overflow = static_cast<double>(tree->VisibleRows().size()) * tree->RowHeight() - Height;
    MeasureScrollFrames(state, [&] {
        if (tree->ScrollOffset() >= overflow) tree->SetScrollOffset(0);
        screen.Scene->PointerScroll({Width / 2, Height / 2}, -1, 0, KeyModifiers::None);
        bench::RenderFrame(*screen.Scene, *screen.Surface, 1);
        benchmark::DoNotOptimize(screen.Surface->Pixels().data());
    });
    state.counters["rows"] = static_cast<double>(tree->VisibleRows().size());
}
BENCHMARK(BM_TreeViewScroll1x)->Unit(benchmark::kMillisecond)->MinTime(2);

} // namespace
