// The rows of the data grid, the lists and the tree: their own lists are handed out live, view items
// cross as the objects they hold, and writes go through the views' own setters.

#include <gtest/gtest.h>

#include "CatalogueSamples.h"

#include <algorithm>
#include <string>
#include <vector>

#include "Catalogue/Generated/CatalogueTypes.h"
#include "Catalogue/Generated/ToolkitControlTable.h"
#include "Toolkit/Views/DataGrid.h"
#include "Toolkit/Views/ListBox.h"
#include "Toolkit/Views/ListView.h"
#include "Toolkit/Views/TreeView.h"
#include "vt/collections.h"
#include "vt/exception.h"
#include "vt/live_list.h"

namespace Vantrel::Testing {
namespace {

using Generated::ElementRef;
using Generated::ToolkitControlTable;
namespace Types = Generated::Types;

// Looks the factory up by comparing type handles and takes the first match. A type without a
// factory ends in an exception naming it, so a test stops there and no null item travels on into a
// list or a setter.
vt::Object NewItem(TypeHandle type) {
    for (const auto& factory : ToolkitControlTable::ItemFactories())
        if (factory.ItemType == type) return factory.Create();
    throw vt::InvalidOperationException("no item factory for " + std::string(type->Name));
}

// The literal is made a std::string first, so the object holds a string value that compares equal
// to what the string rows hand back.
vt::Object Text(const char* text) {
    return vt::Object(std::string(text));
}

// Each list is filled through the object a row returned and then read through the view's own C++
// members, so a row that gave out a copy would fail here.
TEST(CatalogueDataViews, CollectionRowsAreTheViewsOwnLists) {
    auto grid = std::make_shared<DataGrid>();
    const auto& columns = Markup(&Types::DataGrid, "Columns");
    const vt::Object list = columns.Getter(grid);
    EXPECT_EQ(list, columns.Getter(grid));
    // A markup getter takes the element pointer itself, while an inspector row takes an object
    // holding an ElementRef; both have to arrive at the same list.
    EXPECT_EQ(list, Inspector(&Types::DataGrid, "Columns").GetValue(vt::Object(ElementRef(grid))));
    EXPECT_EQ(list.TypeFullName(), "System.Collections.Generic.List`1[Vantrel.DataGridColumn]");
    const vt::Object column = NewItem(&Types::DataGridColumn);
    Inspector(&Types::DataGridColumn, "Header").SetValue(column, Text("Code"));
    list.AsLiveList()->Add(column);
    // An ASSERT, because the next line indexes element 0 and must not run on an empty list.
    ASSERT_EQ(grid->Columns().size(), 1u);
    EXPECT_EQ(grid->Columns()[0]->Header, "Code");
    // The list checks the type of what is added: a string is no column, even when its text equals
    // a column's header.
    EXPECT_THROW(list.AsLiveList()->Add(Text("Code")), vt::InvalidCastException);

    auto box = std::make_shared<ListBox>();
    Markup(&Types::ListBox, "Items").Getter(box).AsLiveList()->Add(Text("one"));
    EXPECT_EQ(box->Items(), std::vector<std::string>{"one"});

    auto tree = std::make_shared<TreeView>();
    const vt::Object root = NewItem(&Types::TreeNode);
    Markup(&Types::TreeView, "Nodes").Getter(tree).AsLiveList()->Add(root);
    // The root is already in the tree when its children are fetched and filled, so the count read
    // back through the tree shows that it holds this very node.
    const vt::Object children = Inspector(&Types::TreeNode, "Children").GetValue(root);
    EXPECT_EQ(children, Inspector(&Types::TreeNode, "Children").GetValue(root));
    children.AsLiveList()->Add(NewItem(&Types::TreeNode));
    ASSERT_EQ(tree->Nodes().size(), 1u);
    EXPECT_EQ(tree->Nodes()[0]->Children.size(), 1u);
}

// A list view's items may be of mixed types, here a string and an int32. The view stores each
// behind a pointer, hence the dereference below, while the rows show the object itself.
TEST(CatalogueDataViews, ViewItemsCrossAsTheObjectsTheyHold) {
    auto view = std::make_shared<ListView>();
    const vt::Object items = Inspector(&Types::ListView, "Items").GetValue(vt::Object(ElementRef(view)));
    EXPECT_EQ(items, Inspector(&Types::ListView, "Items").GetValue(vt::Object(ElementRef(view))));
    items.AsLiveList()->Add(Text("first"));
    items.AsLiveList()->Add(vt::Object(int32_t(2)));
    ASSERT_EQ(view->Items().size(), 2u);
    EXPECT_EQ(*view->Items()[0], Text("first"));
    EXPECT_EQ(items.AsLiveList()->ItemAt(1), vt::Object(int32_t(2)));

    const auto& selected = Inspector(&Types::ListView, "SelectedItem");
    EXPECT_TRUE(selected.GetValue(vt::Object(ElementRef(view))).IsNull());
    // Index 1 is the second item, whose value happens to be the number 2, so the row must answer
    // the item and not its index.
    Markup(&Types::ListView, "SelectedIndex").Setter(view, vt::Object(int32_t(1)));
    EXPECT_EQ(selected.GetValue(vt::Object(ElementRef(view))), vt::Object(int32_t(2)));

    // The grid tracks its items by identity: an equal object written in selects the grid's own item.
    auto grid = std::make_shared<DataGrid>();
    grid->Items() = {MakeViewItem(std::string("a")), MakeViewItem(std::string("b"))};
    const auto& selectedItem = Inspector(&Types::DataGrid, "SelectedItem");
    selectedItem.SetValue(vt::Object(ElementRef(grid)), Text("b"));
    // Compares pointers, not values: the "b" written in was a separate object, and the selection
    // must be the grid's own entry for it.
    EXPECT_EQ(grid->SelectedItem(), grid->Items()[1]);
    EXPECT_EQ(selectedItem.GetValue(vt::Object(ElementRef(grid))), Text("b"));
    // Writing null clears the selection.
    selectedItem.SetValue(vt::Object(ElementRef(grid)), vt::Object());
    EXPECT_EQ(grid->SelectedItem(), nullptr);

    grid->SetCanTick(true);
    grid->SetTicked(grid->Items()[0], true);
    const vt::Object ticked =
        Inspector(&Types::DataGrid, "TickedItems").GetValue(vt::Object(ElementRef(grid)));
    EXPECT_EQ(ticked.TypeFullName(), "System.Collections.Generic.List`1[System.Object]");
    // Only "a" was ticked. The list carries the objects the items hold, not the grid's item
    // pointers.
    EXPECT_EQ(ticked.As<vt::ReadOnlyList<vt::Object>>().Vector(), std::vector<vt::Object>{Text("a")});
}

TEST(CatalogueDataViews, MarkupAndInspectorRowsReachTheSameMember) {
    auto tree = std::make_shared<TreeView>();
    // Converted to ElementRef before boxing, since the inspector rows expect an object that holds
    // the element reference.
    const vt::Object boxed(ElementRef{tree});
    Markup(&Types::TreeView, "Indent").Setter(tree, vt::Object(22.0f));
    EXPECT_EQ(Inspector(&Types::TreeView, "Indent").GetValue(boxed), vt::Object(22.0f));
    Inspector(&Types::TreeView, "EmptyMessage").SetValue(boxed, Text("Nothing here"));
    EXPECT_EQ(Markup(&Types::TreeView, "EmptyMessage").Getter(tree), Text("Nothing here"));

    auto box = std::make_shared<ListBox>();
    box->Items() = {"north", "south"};
    const auto& item = Inspector(&Types::ListBox, "SelectedItem");
    EXPECT_TRUE(item.GetValue(vt::Object(ElementRef(box))).IsNull());
    Inspector(&Types::ListBox, "SelectedIndex").SetValue(vt::Object(ElementRef(box)), vt::Object(int32_t(1)));
    EXPECT_EQ(item.GetValue(vt::Object(ElementRef(box))), Text("south"));
    // The list box's own setter clamps.
    Markup(&Types::ListBox, "SelectedIndex").Setter(box, vt::Object(int32_t(9)));
    // With two items the last index is 1, so 9 is stored as 1.
    EXPECT_EQ(Markup(&Types::ListBox, "SelectedIndex").Getter(box), vt::Object(int32_t(1)));
}

TEST(CatalogueDataViews, TreeIdsGoThroughTheTreesOwnIdentity) {
    auto tree = std::make_shared<TreeView>();
    const vt::Object boxed(ElementRef{tree});
    // Builds two roots with one child each: depots over depots-child, and yards over yards-child.
    for (const char* text : {"depots", "yards"}) {
        auto node = std::make_shared<TreeNode>(text);
        node->Children.push_back(std::make_shared<TreeNode>(std::string(text) + "-child"));
        tree->Nodes().push_back(node);
    }
    const auto& expanded = Inspector(&Types::TreeView, "ExpandedIds");
    // With no identity function set, a node's id is its text, so "yards" matches the second root
    // and leaves the first collapsed.
    expanded.SetValue(boxed, vt::Object(vt::ReadOnlyList<std::string>({"yards"})));
    EXPECT_FALSE(tree->Nodes()[0]->IsExpanded);
    EXPECT_TRUE(tree->Nodes()[1]->IsExpanded);
    EXPECT_EQ(expanded.GetValue(boxed).As<vt::ReadOnlyList<std::string>>().Vector(),
              std::vector<std::string>{"yards"});
    // Null counts as an empty set of ids: writing the set also collapses nodes it doesn't name, so
    // yards closes again.
    expanded.SetValue(boxed, vt::Object());
    EXPECT_FALSE(tree->Nodes()[1]->IsExpanded);

    // A tree given its own identity reads and writes ids through it.
    const auto& nodeId = Inspector(&Types::TreeView, "NodeId");
    EXPECT_TRUE(nodeId.GetValue(boxed).IsNull());
    // Wrapped in IdFunction explicitly so that the object holds the row's function type and not
    // the bare lambda's. Every id now gets a "#" in front of the node's text.
    nodeId.SetValue(boxed, vt::Object(TreeView::IdFunction([](const TreeNode& node) {
                        return std::optional<std::string>("#" + node.Text);
                    })));
    Markup(&Types::TreeView, "SelectedId").Setter(tree, Text("#yards-child"));
    // The match is a child of yards, which was collapsed above, so the search by id goes below the
    // roots and isn't stopped by a closed parent.
    EXPECT_EQ(tree->SelectedNode(), tree->Nodes()[1]->Children[0]);
    EXPECT_EQ(Markup(&Types::TreeView, "SelectedId").Getter(tree), Text("#yards-child"));
    nodeId.SetValue(boxed, vt::Object());
    // The selection stays on the same node while its id changes from "#yards-child" to
    // "yards-child": the id is worked out from the node on each read, and removing the function
    // brings back the text.
    EXPECT_EQ(Markup(&Types::TreeView, "SelectedId").Getter(tree), Text("yards-child"));
}

TEST(CatalogueDataViews, ItemsAndValueListsOfTheViews) {
    const vt::Object column = NewItem(&Types::DataGridColumn);
    // A new column's id is an empty string, not null.
    EXPECT_EQ(Inspector(&Types::DataGridColumn, "Id").GetValue(column), Text(""));
    const auto& align = Inspector(&Types::DataGridColumn, "TextAlign");
    // An enum member accepts its int32 number, yet reads back as the enum value under the enum's
    // type name: 2 comes back as Right.
    align.SetValue(column, vt::Object(int32_t(2)));
    EXPECT_EQ(align.GetValue(column), vt::Object(Gfx::TextAlign::Right));
    EXPECT_EQ(align.GetValue(column).TypeFullName(), "SkiaSharp.SKTextAlign");

    const vt::Object node = NewItem(&Types::TreeNode);
    Inspector(&Types::TreeNode, "IconGlyph").SetValue(node, vt::Object(IconGlyph::Folder));
    EXPECT_EQ(node.As<std::shared_ptr<TreeNode>>()->Glyph, IconGlyph::Folder);

    const auto& lists = ToolkitControlTable::EnumValues();
    ASSERT_FALSE(lists.empty());
    // Position matters here: a list placed after this one fails the check.
    EXPECT_EQ(lists.back().EnumType, &Types::SKTextAlign);
    EXPECT_EQ(lists.back().Values.size(), 3u);
    const auto sort = std::find_if(lists.begin(), lists.end(),
                                   [](const auto& list) { return list.EnumType == &Types::SortDirection; });
    // Stops the test before the iterator is dereferenced if no list for the type was found.
    ASSERT_NE(sort, lists.end());
    // Vector equality also fixes the order, Ascending before Descending.
    EXPECT_EQ(sort->Values, (std::vector<vt::Object>{vt::Object(SortDirection::Ascending),
                                                     vt::Object(SortDirection::Descending)}));
}

} // namespace
} // namespace Vantrel::Testing
