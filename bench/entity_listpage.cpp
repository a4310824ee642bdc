// A contract-driven list page at 1280 × 820 (1x) over 10,000 records: Show with every row (filtering,
// counts, foot texts, grid refill, blade and layout), one search keystroke (the text changes and the
// view shows its rows again), and a frame scrolled one wheel step, as the window host draws it.

#include "SceneFrames.h"

#include "Markup/ControlRegistry.h"
#include "Markup/Entity/MainView.h"

#include "Toolkit/Core/Panel.h"
#include "Toolkit/Controls/SearchBox.h"
#include "Toolkit/Core/UiScene.h"

#include "Gfx/Surface.h"

#include "vt/record.h"

#include <benchmark/benchmark.h>

#include <fmt/format.h>

#include <memory>
#include <string>
#include <vector>

namespace BenchEntity {

// Each benchmark gets its page from MakePage, which puts a MainView under a root Panel in a
// UiScene and keeps the rows and a raster surface beside it. MakePage shows no rows, so a
// benchmark has to call Show itself before there is a list to search or scroll. Contract sets the
// view's columns and texts, and Records answers for the cell values, search matches and totals.
// Each timed step changes the view and then draws the whole scene onto the same surface. One frame
// is drawn before timing starts, so that first drawing stays out of the figures.
struct Order {
    std::string Id;
    std::string Kind;
    std::string Customer;
    std::string Terminal;
    std::string Status;
    int64_t Amount = 0;
};
VT_RECORD(Order, "BenchEntity.Order", (Id, Kind, Customer, Terminal, Status, Amount), ())

} // namespace BenchEntity

using namespace Vantrel;
using namespace Vantrel::Markup;
using BenchEntity::Order;

namespace {

constexpr float Width = 1280;
constexpr float Height = 820;

// The column keys must stay the same as the strings that Records::Cell compares. A key added here
// alone would show the order's amount in its column.
const char* const Contract = R"J({
  "entity": "order", "plural": "Orders", "singular": "order", "searchHint": "Search orders",
  "canCreate": true, "newLabel": "New order", "kinds": ["All", "Import", "Export"],
  "footLeft": "{count} {order|orders}", "footRight": "{total} due", "shownLine": "{shown} shown",
  "derived": {"total": "sum of amount"},
  "columns": [
    {"key": "id", "label": "Order", "width": "120px", "keep": true},
    {"key": "kind", "label": "Kind", "width": "100px", "from": 500},
    {"key": "customer", "label": "Customer", "width": "minmax(160px,1fr)", "from": 600},
    {"key": "terminal", "label": "Terminal", "width": "120px", "from": 800},
    {"key": "status", "label": "Status", "width": "120px", "from": 850, "value": {"dot": "tone"}},
    {"key": "amount", "label": "Amount", "width": "110px", "from": 700, "align": "right", "mono": true}],
  "ticks": {"bulk": {"actions": ["Mark Paid"]}, "delete": {"enabled": true}},
  "footAction": {"label": "Dispatch", "enabledWhen": "at least one Import line ticked"},
  "blade": {"title": "Order {id}",
    "sections": [{"label": "Money", "kind": "pairs", "fields": [{"label": "Amount", "key": "amount"}]}],
    "actions": [{"label": "Edit", "first": true}, {"label": "Delete", "last": true}]}
})J";

class Records : public IMainViewRecords {
public:
    // Every row must hold an Order, since the result of TryAs is dereferenced without a test.
    // MakePage makes rows of no other type.
    static const Order& Of(const Row& row) { return *row->TryAs<Order>(); }
    std::string Cell(const Row& row, const std::string& key) override {
        const auto& o = Of(row);
        if (key == "id") return o.Id;
        if (key == "kind") return o.Kind;
        if (key == "customer") return o.Customer;
        if (key == "terminal") return o.Terminal;
        if (key == "status") return o.Status;
        // Reached for "amount" and for every key not named above.
        return std::to_string(o.Amount);
    }
    // An empty search matches every row. Otherwise the text must occur in the customer or the id
    // with the same case: "Ac" finds "Acme Freight", while "ac" finds nothing there.
    bool Matches(const Row& row, const std::string& search) override {
        return search.empty() || Of(row).Customer.find(search) != std::string::npos ||
               Of(row).Id.find(search) != std::string::npos;
    }
    // The name of the derived value is ignored, which works while the contract has just one,
    // "total". No rows give "0".
    std::string Derived(const std::string&, const Rows& rows) override {
        int64_t total = 0;
        for (const auto& row : rows)
            total += Of(row).Amount;
        return std::to_string(total);
    }
    std::string Summary(const Row& row) override { return Of(row).Customer; }
    std::string Status(const Row& row) override { return Of(row).Status; }
};

struct Page {
    std::shared_ptr<MainView> View;
    std::shared_ptr<UiScene> Scene;
    std::unique_ptr<Gfx::Surface> Surface;
    // Kept so that a benchmark can hand the same items to Show again and again, without timing how
    // they are made.
    std::vector<ViewItem> Rows;
};

Page MakePage(int32_t count) {
    Page page{std::make_shared<MainView>(MainViewContract::Parse(Contract), std::make_shared<Records>(),
                                         ControlRegistry::Create()),
              std::make_shared<UiScene>(),
              Gfx::Surface::MakeRaster(int(Width), int(Height), 1),
              {}};
    const char* const customers[] = {"Acme Freight", "Bolt Logistics", "Crane & Sons", "Delta Haulage", "Echo Lines"};
    const char* const statuses[] = {"Open", "Planned", "On the road", "Delivered"};
    // The fields repeat at different periods (3, 5, 13 and 4), so neighbouring rows differ. Row 7
    // is ORD-000007, Import, Crane & Sons, Terminal 7, Delivered, with the amount 100 + 259 = 359.
    // Amounts wrap at 9000: row 244 gives 9028 % 9000 + 100 = 128.
    for (int32_t i = 0; i < count; ++i)
        page.Rows.push_back(MakeViewItem(Order{fmt::format("ORD-{:06}", i), i % 3 ? "Import" : "Export",
                                               customers[i % 5], fmt::format("Terminal {}", i % 13), statuses[i % 4],
                                               100 + (i * 37) % 9000}));
    auto root = std::make_shared<Panel>();
    root->SetBounds(Gfx::Rect::FromXYWH(0, 0, Width, Height));
    // The panel and the view both get the full size of the surface, so the page fills the frame.
    page.View->SetBounds(Gfx::Rect::FromXYWH(0, 0, Width, Height));
    root->Children().Add(page.View);
    page.Scene->SetRoot(root);
    return page;
}

void BM_ListPageShow(benchmark::State& state) {
    auto page = MakePage(static_cast<int32_t>(state.range(0)));
    bench::RenderFrame(*page.Scene, *page.Surface, 1);
    // The first function empties the view and the second fills it and draws. Without the emptying,
    // each Show would replace the rows with the very same ones.
    bench::MeasurePreparedFrames(
        state, [&] { page.View->Show({}); },
        [&] {
            page.View->Show(page.Rows);
            bench::RenderFrame(*page.Scene, *page.Surface, 1);
        });
}
// The argument is the number of records, read back through state.range(0).
BENCHMARK(BM_ListPageShow)->Arg(10000)->Unit(benchmark::kMillisecond)->MinTime(2);

void BM_ListPageSearchKeystroke(benchmark::State& state) {
    auto page = MakePage(static_cast<int32_t>(state.range(0)));
    page.View->Show(page.Rows);
    bench::RenderFrame(*page.Scene, *page.Surface, 1);
    // Types "Acme" letter by letter and deletes it again, ending on the empty text, so each round
    // of eight starts from the same state. A capital A occurs in one of the five customers and in
    // no id, so seven steps match 2,000 of 10,000 rows and the last matches all of them.
    const std::string words[] = {"A", "Ac", "Acm", "Acme", "Acm", "Ac", "A", ""};
    size_t next = 0;
    bench::MeasureFrames(state, [&] {
        page.View->Strip()->Search()->SetText(words[next++ % std::size(words)]);
        page.View->Show(page.View->Source());
        bench::RenderFrame(*page.Scene, *page.Surface, 1);
    });
}
BENCHMARK(BM_ListPageSearchKeystroke)->Arg(10000)->Unit(benchmark::kMillisecond)->MinTime(2);

void BM_ListPageScroll1x(benchmark::State& state) {
    auto page = MakePage(static_cast<int32_t>(state.range(0)));
    page.View->Show(page.Rows);
    page.View->List()->SetSelectedItem(page.Rows[3]);
    bench::RenderFrame(*page.Scene, *page.Surface, 1);
    auto grid = page.View->List();
    // The offset at which the last row meets the bottom of the viewport. With rows of 30 and a
    // viewport of 600, 10,000 rows would give 300,000 - 600 = 299,400. It counts every row, which
    // holds because no search text is set here.
    const double overflow = double(page.Rows.size()) * grid->RowHeight() - grid->ViewportHeight();
    bench::MeasureFrames(state, [&] {
        // Back to the top once the end is reached. Otherwise the later wheel steps would have
        // nowhere to go and the frames would no longer measure scrolling.
        if (grid->VerticalOffset() >= overflow) grid->SetVerticalOffset(0);
        page.Scene->PointerScroll({400, 400}, -1, 0, KeyModifiers::None);
        bench::RenderFrame(*page.Scene, *page.Surface, 1);
        benchmark::DoNotOptimize(page.Surface->Pixels().data());
    });
}
BENCHMARK(BM_ListPageScroll1x)->Arg(10000)->Unit(benchmark::kMillisecond)->MinTime(2);

} // namespace
