/*
 * Draws a whole MainView, built from one JSON contract and forty generated orders, and compares
 * the pixels with a stored image at three widths. Render does the work from contract to
 * comparison, and the tests give it a width and an image name. The rows are computed from the loop
 * index alone, so the data is the same in every run.
 */
#include "Markup/Entity/MainView.h"

#include "TestSupport/GoldenImage.h"
#include "MainViewFixture.h"

#include "Toolkit/Core/Panel.h"
#include "Toolkit/Core/UiScene.h"

#include "Gfx/Surface.h"
#include "TestSupport/TestControls.h"

#include <gtest/gtest.h>

namespace Vantrel::Markup {
namespace {

using Testing::OrderRecords;
using Testing::OrderRow;

// The J delimiter is needed because the JSON holds a parenthesis followed by a quote, as in
// "Charges ({n})", which would end a plain raw string.
const char* const Contract = R"J({
  "entity": "order", "plural": "Orders", "singular": "order", "searchHint": "Search orders",
  "canCreate": true, "newLabel": "New order", "subhead": "Every open order of the depot",
  "kinds": ["All", "Import", "Export"],
  "headerActions": [{"label": "Export list", "glyph": "download"}],
  "footLeft": "{count} {order|orders}", "footRight": "{total} due", "shownLine": "{shown} shown",
  "derived": {"total": "sum of amount"},
  "columns": [
    {"key": "id", "label": "Order", "width": "120px", "keep": true},
    {"key": "kind", "label": "Kind", "width": "100px", "from": 600},
    {"key": "customer", "label": "Customer", "width": "minmax(160px,1fr)", "from": 700},
    {"key": "amount", "label": "Amount", "width": "110px", "from": 760, "align": "right", "mono": true}],
  "ticks": {"bulk": {"actions": ["Mark Paid"]}, "delete": {"enabled": true}},
  "footAction": {"label": "Dispatch", "enabledWhen": "at least one Import line ticked"},
  "blade": {"title": "Order {id}",
    "sections": [
      {"label": "Money", "kind": "pairs", "fields": [{"label": "Amount", "key": "amount"}, {"label": "Customer", "key": "customer"}]},
      {"label": "Charges ({n})", "kind": "rows", "columns": ["Code", "Amount"]}],
    "actions": [{"label": "Edit", "first": true}, {"label": "Hold", "enabled": false, "rule": "Held orders wait for the yard"},
                {"label": "Delete", "last": true}]}
})J";

void Render(int width, const std::string& name) {
    auto records = std::make_shared<OrderRecords>();
    auto view = std::make_shared<MainView>(MainViewContract::Parse(Contract), records,
                                           Vantrel::Testing::TestControls());
    std::vector<ViewItem> rows;
    const char* const customers[] = {"Acme Freight", "Bolt Logistics", "Crane & Sons", "Delta Haulage"};
    // Every third row from the first is an Export and the customers repeat in fours. Row 0 is
    // ORD-1000, Export, Acme Freight, 100; row 1 is ORD-1001, Import, Bolt Logistics, 137.
    for (int i = 0; i < 40; ++i)
        rows.push_back(MakeViewItem(OrderRow{"ORD-" + std::to_string(1000 + i), i % 3 ? "Import" : "Export",
                                             customers[i % 4], 100 + 37 * i}));
    auto scene = std::make_shared<UiScene>();
    auto root = std::make_shared<Panel>();
    root->SetBounds(Gfx::Rect::FromXYWH(0, 0, float(width), 820));
    view->SetBounds(Gfx::Rect::FromXYWH(0, 0, float(width), 820));
    root->Children().Add(view);
    scene->SetRoot(root);
    view->Show(rows);
    // Ticks and selection need the rows that Show has just put in the list. Row 1 is an Import,
    // which meets the foot action's condition, and row 2 is selected so that a ticked and a
    // selected row appear apart.
    view->List()->SetTicked(view->List()->Items()[1], true);
    view->List()->SetSelectedItem(view->List()->Items()[2]);
    auto surface = Gfx::Surface::MakeRaster(width, 820, 1);
    // Three frames of a sixtieth of a second are drawn on the same surface, and the comparison
    // sees what stands after the last.
    for (int i = 0; i < 3; ++i)
        scene->Render(surface->GetCanvas(), 1.0f / 60);
    EXPECT_TRUE(Gfx::Testing::MatchesGolden(*surface, name));
}

TEST(MainViewGolden, Desktop) {
    Render(1280, "markup/entity-main-view-desktop");
}

// 900 lies between the 700 and 1100 limits of MainViewFrame::BreakpointFor; 1280 and 600 fall on
// either side.
TEST(MainViewGolden, Tablet) {
    Render(900, "markup/entity-main-view-tablet");
}

TEST(MainViewGolden, Phone) {
    Render(600, "markup/entity-main-view-phone");
}

} // namespace
} // namespace Vantrel::Markup
