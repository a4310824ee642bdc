/*
 * Exercises a TreeView over a small tree: top holds inner and sibling, inner holds leaf, and other
 * is a second root. The tests share these nodes with the view through shared_ptr, so setting
 * IsExpanded on a node changes what the next flatten or frame shows. SetExpanded, keys and clicks
 * go through the view instead and are checked by its events and selection. Pointer tests run a
 * frame first, so that the rows they aim at are laid out.
 */
#include "TestSupport/PanelsTestScene.h"

#include "Toolkit/Views/TreeView.h"

#include <string>
#include <vector>

using namespace Vantrel;

namespace {

using NodePtr = TreeView::NodePtr;

NodePtr Node(std::string text, std::vector<NodePtr> children = {}) {
    auto node = std::make_shared<TreeNode>(std::move(text));
    node->Children = std::move(children);
    return node;
}

class TreeViewTest : public Testing::PanelsScene {
protected:
    void SetUp() override {
        PanelsScene::SetUp();
        tree = Add(std::make_shared<TreeView>(), Gfx::Rect::FromXYWH(10, 10, 300, 260));
        leaf = Node("leaf");
        inner = Node("inner", {leaf});
        top = Node("top", {inner, Node("sibling")});
        other = Node("other");
        tree->Nodes() = {top, other};
    }

    // Flattens by hand, so no frame is needed, and writes each row as one dash per level followed
    // by the text: leaf at depth 2 becomes "--leaf".
    std::vector<std::string> Rows() {
        tree->Flatten();
        std::vector<std::string> out;
        for (const auto& row : tree->VisibleRows())
            out.push_back(std::string(static_cast<size_t>(row.Depth), '-') + row.Node->Text);
        return out;
    }
    // A point inside visible row i.
    Gfx::Point RowPoint(int32_t i, float x = 150) { return {x, 10 + 4 + 26.0f * i + 13}; }
    // Goes through the scene, so the tree needs the focus first; tests that check the handled
    // result call OnKeyDown directly. The parameter type is qualified because Key names this
    // method here, while Key(Key::Down) still compiles because lookup before :: ignores functions.
    void Key(Vantrel::Key key) { scene->KeyDown({key, KeyModifiers::None}); }

    std::shared_ptr<TreeView> tree;
    NodePtr top, inner, leaf, other;
};

TEST_F(TreeViewTest, FlattenShowsExpandedChildrenInPreOrder) {
    EXPECT_EQ(Rows(), (std::vector<std::string>{"top", "other"}));
    top->IsExpanded = true;
    inner->IsExpanded = true;
    EXPECT_EQ(Rows(), (std::vector<std::string>{"top", "-inner", "--leaf", "-sibling", "other"}));
    EXPECT_TRUE(tree->IsAncestorOf(*top, *leaf));
    EXPECT_FALSE(tree->IsAncestorOf(*other, *leaf));
    // The path runs from the root downwards and leaves out the node itself.
    const auto path = tree->AncestorsOf(*leaf);
    ASSERT_EQ(path.size(), 2u);
    EXPECT_EQ(path[0], top);
    EXPECT_EQ(path[1], inner);
    EXPECT_TRUE(tree->AncestorsOf(*top).empty());
}

TEST_F(TreeViewTest, ACycleIsReportedOnceAndWalkedOnce) {
    std::vector<std::string> reports;
    tree->Faults().SetHandler([&](const std::string& m) { reports.push_back(m); });
    top->IsExpanded = true;
    inner->IsExpanded = true;
    leaf->IsExpanded = true;
    leaf->Children.push_back(top); // top is now reachable from itself
    // Leaf is expanded and holds top, but top is already on the walk, so it is not listed again
    // below leaf.
    EXPECT_EQ(Rows(), (std::vector<std::string>{"top", "-inner", "--leaf", "-sibling", "other"}));
    Frame();
    Frame();
    EXPECT_EQ(reports.size(), 1u);
    EXPECT_FALSE(tree->ExpandedIds().Vector().empty());
    // An id that matches no node makes the search cover the whole tree, which shows that it ends
    // in spite of the cycle.
    tree->SetSelectedId("nothing");
    EXPECT_EQ(tree->SelectedNode(), nullptr);
    EXPECT_EQ(tree->AncestorsOf(*Node("stranger")).size(), 0u);
    leaf->Children.clear(); // break the cycle so the nodes can be freed
}

TEST_F(TreeViewTest, CollapsingAnAncestorMovesTheSelectionFirst) {
    top->IsExpanded = true;
    inner->IsExpanded = true;
    tree->SetSelectedNode(leaf);
    std::vector<std::string> order;
    tree->SelectedNodeChanged.Add([&](const NodePtr& n) { order.push_back("selected " + n->Text); });
    tree->NodeExpandedChanged.Add([&](const NodePtr& n, bool expanded) {
        order.push_back(n->Text + (expanded ? " open" : " closed"));
    });
    // Closing top would hide the selected leaf, so the selection moves to top before the closed
    // event is raised. Handlers of that event then find a selected node that still has a row.
    // Closing it again raises nothing.
    tree->SetExpanded(top, false);
    EXPECT_EQ(order, (std::vector<std::string>{"selected top", "top closed"}));
    tree->SetExpanded(top, false);
    EXPECT_EQ(order.size(), 2u);
}

TEST_F(TreeViewTest, IdsSelectAndExpandSilentlyOrWithEvents) {
    int expandEvents = 0;
    tree->NodeExpandedChanged.Add([&](const NodePtr&, bool) { ++expandEvents; });
    // Selecting by id opens the ancestors top and inner without raising NodeExpandedChanged, so
    // the counter stays at 0.
    tree->SetSelectedId("leaf");
    EXPECT_EQ(tree->SelectedNode(), leaf);
    EXPECT_TRUE(top->IsExpanded);
    EXPECT_TRUE(inner->IsExpanded);
    EXPECT_EQ(expandEvents, 0);
    EXPECT_EQ(tree->SelectedId(), "leaf");
    EXPECT_EQ(tree->ExpandedIds().Vector(), (std::vector<std::string>{"top", "inner"}));

    // A non-text tag leaves the text as the id; a text tag wins.
    inner->Tag = vt::Object(int32_t{7});
    other->Tag = vt::Object(std::string("o-1"));
    tree->SetSelectedId("o-1");
    EXPECT_EQ(tree->SelectedNode(), other);
    EXPECT_EQ(tree->ExpandedIds().Vector(), (std::vector<std::string>{"top", "inner"}));

    // Unlike selecting by id, this raises the event for the nodes it changes: top and inner close,
    // which makes 2.
    tree->SetExpandedIds({});
    EXPECT_FALSE(top->IsExpanded);
    EXPECT_FALSE(inner->IsExpanded);
    EXPECT_EQ(expandEvents, 2);
    // Only the listed node opens. Its parent stays closed, so inner is expanded but has no visible
    // row.
    tree->SetExpandedIds({"inner"});
    EXPECT_TRUE(inner->IsExpanded);
    EXPECT_FALSE(top->IsExpanded);
    tree->SetSelectedId(std::nullopt);
    EXPECT_EQ(tree->SelectedNode(), nullptr);
}

TEST_F(TreeViewTest, KeysFollowTheTable) {
    Frame();
    scene->SetFocus(tree);
    // Nothing is selected yet, so Left has no node to act on and is reported as not handled.
    EXPECT_FALSE(tree->OnKeyDown({Key::Left, KeyModifiers::None}));
    Key(Key::Down);
    EXPECT_EQ(tree->SelectedNode(), top);
    Key(Key::Right);
    EXPECT_TRUE(top->IsExpanded);
    // On an open node Right steps to the first child. Left mirrors this further down: from leaf it
    // goes to the parent, and on the open inner it closes the node.
    Key(Key::Right);
    EXPECT_EQ(tree->SelectedNode(), inner);
    Key(Key::Right); // expands inner
    Key(Key::Right);
    EXPECT_EQ(tree->SelectedNode(), leaf);
    EXPECT_TRUE(tree->OnKeyDown({Key::Right, KeyModifiers::None})); // no children: handled, nothing
    EXPECT_FALSE(tree->OnKeyDown({Key::Enter, KeyModifiers::None}));
    Key(Key::Left);
    EXPECT_EQ(tree->SelectedNode(), inner);
    Key(Key::Left);
    EXPECT_FALSE(inner->IsExpanded);
    Key(Key::Enter);
    EXPECT_TRUE(inner->IsExpanded);
    Key(Key::End);
    EXPECT_EQ(tree->SelectedNode(), other);
    Key(Key::Home);
    EXPECT_EQ(tree->SelectedNode(), top);
    Key(Key::Up);
    EXPECT_EQ(tree->SelectedNode(), top);
    EXPECT_FALSE(tree->OnKeyDown({Key::Delete, KeyModifiers::None}));

    tree->Nodes().clear();
    tree->SetEmptyMessage("No endpoints.");
    EXPECT_FALSE(tree->OnKeyDown({Key::Down, KeyModifiers::None}));
    EXPECT_EQ(tree->ShownEmptyMessage(), "No endpoints.");
}

TEST_F(TreeViewTest, ChevronClicksExpandAndDragsNeverSelect) {
    Frame();
    // The chevron zone of a root row: its first 20 px.
    Click(16, RowPoint(0).Y);
    EXPECT_TRUE(top->IsExpanded);
    EXPECT_EQ(tree->SelectedNode(), nullptr);
    Frame();

    std::vector<std::string> dropped;
    tree->NodeDropped.Add([&](const NodePtr& n, const NodePtr& on) {
        dropped.push_back(n->Text + " on " + (on ? on->Text : "nothing"));
    });
    int dragged = 0;
    tree->NodeDragged.Add([&](const NodePtr&, Gfx::Point) { ++dragged; });
    // A move under 6 px is still a click.
    scene->PointerDown({100, RowPoint(3).Y, 0});
    // The move is 4 px across and 3 px down, so 5 px in all. Row 3 is other, below top, inner and
    // sibling.
    scene->PointerMove({104, RowPoint(3).Y + 3});
    scene->PointerUp({104, RowPoint(3).Y + 3, 0});
    EXPECT_EQ(tree->SelectedNode(), other);
    EXPECT_EQ(dragged, 0);

    // Inner is dragged from row 1 across sibling to other. The first move is already 26 px long,
    // so both moves raise NodeDragged, and the drop leaves the earlier selection alone.
    scene->PointerDown({100, RowPoint(1).Y, 0});
    scene->PointerMove({100, RowPoint(2).Y});
    scene->PointerMove({100, RowPoint(3).Y});
    scene->PointerUp({100, RowPoint(3).Y, 0});
    EXPECT_EQ(dragged, 2);
    EXPECT_EQ(dropped, (std::vector<std::string>{"inner on other"}));
    EXPECT_EQ(tree->SelectedNode(), other);
}

TEST_F(TreeViewTest, ContextRequestsNameTheNodeUnderThePoint) {
    Frame();
    NodePtr asked;
    bool raised = false;
    // With no handler attached, the request is reported as not handled.
    EXPECT_FALSE(tree->OnContextRequested({100, RowPoint(1).Y, 1}));
    tree->NodeContextRequested.Add([&](const NodePtr& n, Gfx::Point) {
        asked = n;
        raised = true;
    });
    EXPECT_TRUE(tree->OnContextRequested({100, RowPoint(1).Y, 1}));
    EXPECT_EQ(asked, other);
    // Both roots are closed, so only two rows exist and row 5 is empty space. The event is still
    // raised, with a null node, and asked goes from other to null.
    EXPECT_TRUE(tree->OnContextRequested({100, RowPoint(5).Y, 1}));
    EXPECT_TRUE(raised);
    EXPECT_EQ(asked, nullptr);
}

TEST_F(TreeViewTest, LargeTreesRealiseOnlyTheRowsInView) {
    std::vector<NodePtr> children;
    for (int i = 0; i < 20000; ++i)
        children.push_back(Node("child " + std::to_string(i)));
    auto big = Node("big", std::move(children));
    big->IsExpanded = true;
    tree->Nodes() = {big};
    Frame();
    const int32_t pool = tree->PoolSize();
    // Ten rows of 26 px fit in the 260 px view. With a margin of three the pool may hold 13,
    // against 20001 rows in the tree.
    EXPECT_LE(pool, 260 / 26 + 3);
    tree->SetSelectedNode(big->Children[15000]);
    Frame();
    // Selecting the node scrolled it to the bottom of the view: the point for row 9 lies 251 px
    // down in a view of 260.
    EXPECT_EQ(tree->NodeAt(RowPoint(9)), big->Children[15000]);
    EXPECT_LE(tree->PoolSize(), 260 / 26 + 3);
}

TEST_F(TreeViewTest, PrefixColumnAndGolden) {
    tree->SetBounds(Gfx::Rect::FromXYWH(10, 10, 380, 280));
    top->IsExpanded = true;
    inner->IsExpanded = true;
    leaf->Prefix = "GET";
    leaf->PrefixColor = Gfx::Color(0xFF4CAF50);
    leaf->Glyph = IconGlyph::Check; // the prefix wins
    auto post = Node("orders");
    post->Prefix = "POST";
    post->Badge = "3";
    inner->Children.push_back(post);
    other->Glyph = IconGlyph::Filter;
    other->Badge = "new";
    other->BadgeColor = Gfx::Color(0xFFE0A800);
    Frame();
    EXPECT_GT(tree->PrefixColumnWidth(), 10);
    tree->SetSelectedNode(inner);
    // Row 5 is other, the last of the six rows, so the pointer rests on a different row from the
    // selected inner.
    scene->PointerMove(RowPoint(5));
    Settle();
    EXPECT_TRUE(Gfx::Testing::MatchesGolden(*surface, "toolkit/views-tree"));

    // Every node has a visible row here, so this loop clears all prefixes, and the column shrinks
    // to nothing at the next frame.
    for (const auto& row : tree->VisibleRows())
        row.Node->Prefix.reset();
    Frame();
    EXPECT_EQ(tree->PrefixColumnWidth(), 0);
}

} // namespace

namespace {

TEST_F(TreeViewTest, InputAfterAPageDroppedItsNodesFindsNothing) {
    top->IsExpanded = true;
    Frame();
    std::vector<NodePtr> selected;
    tree->SelectedNodeChanged.Add([&](const NodePtr& n) { selected.push_back(n); });
    // The page drops every node between two frames; a click before the next layout reaches no node.
    tree->Nodes().clear();
    // The fixture's own pointers go as well, so the test keeps no node alive. Rows left over from
    // the last frame must not lead the clicks to one.
    top.reset();
    inner.reset();
    leaf.reset();
    other.reset();
    // In the last frame these two points were the row of inner and the chevron of top.
    Click(100, RowPoint(1).Y);
    Click(16, RowPoint(0).Y);
    EXPECT_EQ(tree->NodeAt(RowPoint(0)), nullptr);
    EXPECT_TRUE(selected.empty());
    Frame();
}

} // namespace
