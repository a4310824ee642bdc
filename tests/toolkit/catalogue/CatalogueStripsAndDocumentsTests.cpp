// The rows of the list-page strips, the small grids, the pager, the property grid and the code and
// document views: lists are the elements' own, setters are the elements' own, and values written
// through one table read back through the other.

#include <gtest/gtest.h>

#include "CatalogueSamples.h"

#include <memory>
#include <set>
#include <string>
#include <vector>

#include "Catalogue/Generated/CatalogueTypes.h"
#include "Catalogue/Generated/ToolkitControlTable.h"
#include "Toolkit/Views/CodeView.h"
#include "Toolkit/Views/FootStrip.h"
#include "Toolkit/Views/JsonView.h"
#include "Toolkit/Views/KeyValueGrid.h"
#include "Toolkit/Views/LineGrid.h"
#include "Toolkit/Views/Minimap.h"
#include "Toolkit/Views/Pagination.h"
#include "Toolkit/Views/PropertyGrid.h"
#include "vt/collections.h"
#include "vt/live_list.h"

namespace Vantrel::Testing {
namespace {

using Generated::ElementRef;
using Generated::ToolkitControlTable;
namespace Types = Generated::Types;

vt::Object Boxed(const ElementRef& element) {
    return vt::Object(element);
}

// The int32_t parameter fixes the boxed type, so it matches what the integer rows return and
// accept.
vt::Object Int(int32_t value) {
    return vt::Object(value);
}

TEST(CatalogueStrips, FootStripActionsAndMarkupChildrenAreOneListAndTheCountNeverGoesNegative) {
    auto strip = std::make_shared<FootStrip>();
    const vt::Object actions = Inspector(&Types::FootStrip, "Actions").GetValue(Boxed(strip));
    const vt::Object children = Inspector(&Types::FootStrip, "MarkupChildren").GetValue(Boxed(strip));
    // Equal boxes mean that both members hand out one list under two names.
    EXPECT_EQ(actions, children);
    // The child goes in through the element after the list was read, and the earlier box still
    // counts it.
    strip->AddMarkupChild(std::make_shared<Button>());
    EXPECT_EQ(children.AsLiveList()->Count(), 1u);

    const auto& count = Markup(&Types::FootStrip, "SelectedCount");
    const auto& bulk = Inspector(&Types::FootStrip, "IsBulk");
    // A negative count is stored as 0, which also keeps the strip out of bulk mode; a count of 2
    // switches it on.
    count.Setter(strip, Int(-3));
    EXPECT_EQ(count.Getter(strip), Int(0));
    EXPECT_EQ(bulk.GetValue(Boxed(strip)), vt::Object(false));
    count.Setter(strip, Int(2));
    EXPECT_EQ(Inspector(&Types::FootStrip, "SelectedCount").GetValue(Boxed(strip)), Int(2));
    EXPECT_EQ(bulk.GetValue(Boxed(strip)), vt::Object(true));
}

TEST(CatalogueStrips, GridRowsAndReadOnlyFlagsGoThroughTheGridsOwnSetters) {
    auto grid = std::make_shared<KeyValueGrid>();
    const auto& rows = Inspector(&Types::KeyValueGrid, "Rows");
    auto row = std::make_shared<KeyValueGrid::Row>();
    row->KeyText = "depot";
    grid->SetRows({row});
    const vt::Object list = rows.GetValue(Boxed(grid));
    EXPECT_EQ(list, rows.GetValue(Boxed(grid)));
    // The list gives back the same row pointer that was set, so an edit through the table reaches
    // the grid's own row.
    EXPECT_EQ(list.AsLiveList()->ItemAt(0), vt::Object(row));
    // Writing null empties the rows. The grid then still hands out a list, with a count of 0, so
    // readers need not handle a null one.
    rows.SetValue(Boxed(grid), vt::Object());
    EXPECT_TRUE(grid->Rows().empty());
    EXPECT_EQ(rows.GetValue(Boxed(grid)).AsLiveList()->Count(), 0u);

    // The key/value grid rebuilds its editors on every write of the flag, the line grid only on a change.
    grid->SetRows({row});
    const auto editor = grid->Children()[0];
    // The first child differs after the write, so code that holds on to an editor must fetch it
    // again once the flag has been written.
    Markup(&Types::KeyValueGrid, "IsReadOnly").Setter(grid, vt::Object(false));
    EXPECT_NE(grid->Children()[0], editor);

    auto lines = std::make_shared<LineGrid>();
    lines->Rows() = {MakeViewItem(std::string("a"))};
    // The rows were assigned straight into the grid's list, without going through a setter, so the
    // editors have to be built by hand before the first one can be read.
    lines->Rebuild();
    const auto lineEditor = lines->Editors().at(0);
    // False is no change for this grid, so the editor survives; the write of true below is a
    // change and replaces it.
    Markup(&Types::LineGrid, "IsReadOnly").Setter(lines, vt::Object(false));
    EXPECT_EQ(lines->Editors().at(0), lineEditor);
    Markup(&Types::LineGrid, "IsReadOnly").Setter(lines, vt::Object(true));
    EXPECT_NE(lines->Editors().at(0), lineEditor);
}

TEST(CatalogueStrips, LineColumnsAreItemsMarkupAddsToTheGridsOwnList) {
    auto grid = std::make_shared<LineGrid>();
    const auto& columns = Markup(&Types::LineGrid, "Columns");
    const vt::Object list = columns.Getter(grid);
    EXPECT_EQ(list, columns.Getter(grid));
    vt::Object column;
    // Markup cannot create a column by element name, so the item factory for its type supplies
    // one.
    for (const auto& factory : ToolkitControlTable::ItemFactories())
        if (factory.ItemType == &Types::LineColumn) column = factory.Create();
    // The header is written to the boxed column before it is added. The grid then shows "Qty", so
    // the list took in that very column.
    Inspector(&Types::LineColumn, "Header").SetValue(column, vt::Object(std::string("Qty")));
    list.AsLiveList()->Add(column);
    ASSERT_EQ(grid->Columns().size(), 1u);
    EXPECT_EQ(grid->Columns()[0]->Header, "Qty");
    // An empty entry draws as a blank star column rather than failing.
    grid->Columns().push_back(nullptr);
    // The width list has one entry for each column, the empty one included.
    EXPECT_EQ(grid->Widths(100).size(), 2u);
}

TEST(CatalogueStrips, PagerAndPropertyGridWritesReadBackThroughBothTables) {
    auto pager = std::make_shared<Pagination>();
    // The total and the page size come first because they set the limit for the current page: 120
    // items at 50 a page make 3 pages, the last holding 20. A request for page 9 therefore ends on
    // page 3.
    Markup(&Types::Pagination, "TotalItems").Setter(pager, Int(120));
    Inspector(&Types::Pagination, "PageSize").SetValue(Boxed(pager), Int(50));
    EXPECT_EQ(Inspector(&Types::Pagination, "PageCount").GetValue(Boxed(pager)), Int(3));
    Markup(&Types::Pagination, "CurrentPage").Setter(pager, Int(9));
    EXPECT_EQ(Inspector(&Types::Pagination, "CurrentPage").GetValue(Boxed(pager)), Int(3));

    // The property grid shows the object written, and reads back that very object.
    auto grid = std::make_shared<PropertyGrid>();
    const auto& selected = Inspector(&Types::PropertyGrid, "SelectedObject");
    // Any boxed object can be shown, so the pager from above serves as the subject.
    const vt::Object shown{ElementRef(pager)};
    selected.SetValue(Boxed(grid), shown);
    EXPECT_EQ(grid->SelectedObject(), shown);
    EXPECT_EQ(selected.GetValue(Boxed(grid)), shown);
}

TEST(CatalogueDocuments, ViewsKeepTheirOwnSetsAndOptionalColours) {
    auto json = std::make_shared<JsonView>();
    Markup(&Types::JsonView, "ShowFolding").Setter(json, vt::Object(true));
    // The text has four line breaks and so five lines. The braces and the brackets each form one
    // region that can fold, which gives the two regions counted below.
    Markup(&Types::JsonView, "Text").Setter(json, vt::Object(std::string("{\n\"a\": [\n1\n]\n}")));
    EXPECT_EQ(Inspector(&Types::JsonView, "LineCount").GetValue(Boxed(json)), Int(5));
    const auto& collapsed = Inspector(&Types::JsonView, "CollapsedLines");
    // Two reads compare equal because the row hands out one shared set, not a new copy on each
    // read.
    EXPECT_EQ(collapsed.GetValue(Boxed(json)), collapsed.GetValue(Boxed(json)));
    json->ToggleFold(1);
    EXPECT_EQ(*collapsed.GetValue(Boxed(json)).As<std::shared_ptr<std::set<int32_t>>>(),
              std::set<int32_t>{1});
    // Both regions are still listed although one is folded: folding changes the set of collapsed
    // lines, not the regions.
    EXPECT_EQ(Inspector(&Types::JsonView, "FoldRegions").GetValue(Boxed(json)).AsLiveList()->Count(), 2u);

    const auto& key = Markup(&Types::JsonView, "KeyColor");
    key.Setter(json, vt::Object(Gfx::Color(0xFF0A141Eu)));
    EXPECT_EQ(json->KeyColor(), Gfx::Color(0xFF0A141Eu));
    // Null clears the view's own colour, and the inspector then reads null, not some default
    // colour.
    key.Setter(json, vt::Object());
    EXPECT_FALSE(json->KeyColor().has_value());
    EXPECT_TRUE(Inspector(&Types::JsonView, "KeyColor").GetValue(Boxed(json)).IsNull());

    // The minimap takes the very set it is given (here the JSON view's own) and hands it back.
    auto map = std::make_shared<Minimap>();
    const auto& hidden = Inspector(&Types::Minimap, "HiddenLines");
    EXPECT_TRUE(hidden.GetValue(Boxed(map)).IsNull());
    hidden.SetValue(Boxed(map), collapsed.GetValue(Boxed(json)));
    // Addresses are compared, not contents: two separate sets with the same lines would pass a
    // comparison by value but fail here.
    EXPECT_EQ(map->HiddenLines().get(), &json->CollapsedLines());
    EXPECT_EQ(hidden.GetValue(Boxed(map)).As<std::shared_ptr<std::set<int32_t>>>(), map->HiddenLines());
    // Toggling the same line again unfolds it. The minimap is not told, yet its set is empty too,
    // because both views look at one set.
    json->ToggleFold(1);
    EXPECT_TRUE(map->HiddenLines()->empty());
    // Null detaches the minimap from the shared set and leaves it with none, the state it started
    // in.
    hidden.SetValue(Boxed(map), vt::Object());
    EXPECT_EQ(map->HiddenLines(), nullptr);

    // Code lines cross as a snapshot: replacing them leaves an earlier read intact.
    auto code = std::make_shared<CodeView>();
    code->SetLines(CodeLines{{CodeSpan{CodeKind::Plain, "let x"}}});
    const auto& lines = Inspector(&Types::CodeView, "Lines");
    // The read has to come before the null write. Afterwards the view has no lines, but the boxed
    // list still holds its first line with the first span "let x".
    const vt::Object before = lines.GetValue(Boxed(code));
    lines.SetValue(Boxed(code), vt::Object());
    EXPECT_TRUE(code->Lines().empty());
    EXPECT_EQ(before.As<vt::ReadOnlyList<CodeLine>>().Vector().at(0).at(0).Text, "let x");
}

} // namespace
} // namespace Vantrel::Testing
