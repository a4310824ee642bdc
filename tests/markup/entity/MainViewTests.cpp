/*
 * Tests MainView from contract to screen: a JSON contract and an OrderRecords adapter go in, rows
 * are shown, and the tests read the list, the filter strip, the foot and the blade. The fixture
 * keeps the adapter it gave to the view, so a test can change the adapter's answers after the view
 * exists. Selecting a row fills the blade; showing rows again applies the filters and decides
 * whether the selection survives. Column tests call ApplyColumnWidths directly and need no layout.
 */
#include "Markup/Entity/MainView.h"

#include "MainViewFixture.h"

#include "Toolkit/Controls/Expander.h"
#include "Toolkit/Controls/SearchBox.h"
#include "Toolkit/Controls/SegmentedControl.h"
#include "Toolkit/Core/Theme.h"

#include "TestSupport/TestControls.h"
#include "vt/exception.h"

#include <gtest/gtest.h>

namespace Vantrel::Markup {
namespace {

using Testing::OrderRecords;
using Testing::OrderRow;
using Lines = std::vector<std::string>;

// Holds one section of each kind the tests look at, including a group and a component that is not
// registered. The J delimiter keeps the parenthesis and quote in "Charges ({n})" from ending the
// string.
const char* const OrdersContract = R"J({
  "entity": "order", "plural": "Orders", "singular": "order", "searchHint": "Search orders",
  "canCreate": true, "newLabel": "New order", "kinds": ["All", "Import", "Export"],
  "footLeft": "{count} {order|orders}", "footRight": "{total} due", "shownLine": "{shown} shown",
  "derived": {"total": "sum of amount"},
  "columns": [
    {"key": "id", "label": "Order", "width": "120px", "keep": true},
    {"key": "customer", "label": "Customer", "width": "minmax(100px,1fr)", "from": 600},
    {"key": "amount", "label": "Amount", "width": "100px", "from": 900, "align": "right", "mono": true}],
  "ticks": {"bulk": {"actions": ["Mark Paid"]}, "delete": {"enabled": true}},
  "footAction": {"label": "Dispatch", "enabledWhen": "at least one Import line ticked"},
  "blade": {"title": "Order {id}", "empty": {"body": "Pick an order."},
    "incomplete": {"line": "Not ready: chassis, driver"},
    "sections": [
      {"label": "Money", "kind": "pairs", "fields": [{"label": "Amount", "key": "amount"}, {"label": "Note", "literal": ""}]},
      {"label": "Charges ({n})", "kind": "rows", "columns": ["Code", "Amount"]},
      {"label": "Log", "kind": "stanzas"},
      {"label": "Grouped", "kind": "group"},
      {"label": "Map", "kind": "component", "component": "route-map"}],
    "actions": [{"label": "Edit", "first": true}, {"label": "Hold", "rule": "r"}, {"label": "Delete", "last": true}]}
})J";

ViewItem Order(std::string id, std::string kind, std::string customer, int64_t amount) {
    return MakeViewItem(OrderRow{std::move(id), std::move(kind), std::move(customer), amount});
}

class MainViewTest : public ::testing::Test {
protected:
    // Makes a new adapter with each view and stores it in m_records. Settings such as KeyedById or
    // Refusals must therefore be made after this call, and a second Make in one test leaves
    // m_records on the newer view's adapter.
    std::shared_ptr<MainView> Make(std::string_view json = OrdersContract) {
        m_records = std::make_shared<OrderRecords>();
        return std::make_shared<MainView>(MainViewContract::Parse(json), m_records,
                                          Vantrel::Testing::TestControls());
    }
    // Builds new items on every call, so two calls give rows that are equal in content but are not
    // the same objects. There are two Imports and one Export, and the amounts add up to 600.
    std::vector<ViewItem> Rows() {
        return {Order("A-1", "Import", "Acme", 100), Order("A-2", "Export", "Bolt", 200),
                Order("A-3", "Import", "Crane", 300)};
    }
    std::shared_ptr<OrderRecords> m_records;
};

TEST_F(MainViewTest, ANewViewShowsNothingAndTheEmptyBlade) {
    auto view = Make();
    EXPECT_EQ(view->SourceCount(), "0");
    // A count of zero takes the plural from {order|orders}.
    EXPECT_EQ(view->Counts(), "0 orders");
    EXPECT_EQ(view->Frame()->EmptyState()->Title()->Text(), "Orders");
    EXPECT_EQ(view->Frame()->EmptyState()->Body()->Text(), "Pick an order.");
    EXPECT_TRUE(view->Frame()->EmptyState()->IsVisible());
    EXPECT_EQ(view->Strip()->Search()->Placeholder(), "Search orders");
    EXPECT_THROW(MainView(nullptr, std::make_shared<OrderRecords>(), Vantrel::Testing::TestControls()),
                 vt::ArgumentNullException);
    // The contract is a real one here, so the exception can only come from the missing adapter.
    EXPECT_THROW(MainView(MainViewContract::Parse("{}"), nullptr, Vantrel::Testing::TestControls()),
                 vt::ArgumentNullException);
}

TEST_F(MainViewTest, ShowFiltersByKindAndSearchAndCountsEveryRow) {
    auto view = Make();
    view->Show(Rows());
    EXPECT_EQ(view->List()->Items().size(), 3u);
    EXPECT_EQ(view->Counts(), "3 orders");
    // The line joins shownLine and footRight with a middle dot; the total is 100 + 200 + 300.
    EXPECT_EQ(view->FootLine(), "3 shown \u00B7 600 due");
    // Index 1 is "Import" in the contract's kinds. Changing the segment filters at once, with no
    // Show.
    view->Strip()->Segments()->SetSelectedIndex(1);
    EXPECT_EQ(view->List()->Items().size(), 2u);
    // The kind filter still holds, so the search runs among the two Imports and finds A-3. Show is
    // called with the view's own source to apply the new text.
    view->Strip()->Search()->SetText("Crane");
    view->Show(view->Source());
    EXPECT_EQ(view->List()->Items().size(), 1u);
    view->Strip()->Search()->SetText("nobody");
    view->Show(view->Source());
    EXPECT_TRUE(view->List()->Items().empty());
    EXPECT_EQ(view->SourceCount(), "3");
    // The total is summed over the source and not over the shown rows, so it stays 600 with an
    // empty list.
    EXPECT_EQ(view->FootLine(), "0 shown \u00B7 600 due");
    view->Strip()->Search()->SetText("");
    // The segment change also picks up the search text cleared just before, which is why no Show
    // follows.
    view->Strip()->Segments()->SetSelectedIndex(0);
    EXPECT_EQ(view->List()->Items().size(), 3u);
}

TEST_F(MainViewTest, ACountInDerivedIsTheAdapters) {
    // Naming "count" under derived makes the adapter's own text, "n=3", replace the number of
    // rows. Without footRight and shownLine the foot line is empty.
    auto view = Make(R"({"footLeft":"{count}","derived":{"count":"x"},"columns":[{"key":"id","width":"1px","keep":true}]})");
    view->Show(Rows());
    EXPECT_EQ(view->SourceCount(), "n=3");
    EXPECT_EQ(view->Counts(), "n=3");
    EXPECT_EQ(view->FootLine(), "");
}

TEST_F(MainViewTest, SelectionSurvivesAReloadOfEqualRows) {
    auto view = Make();
    view->Show(Rows());
    view->List()->SetSelectedItem(view->List()->Items()[1]);
    // The new A-2 is another object with equal values, which is enough to keep the selection.
    view->Show(Rows());
    ASSERT_TRUE(view->Selected());
    EXPECT_EQ(OrderRecords::Of(view->Selected()).Id, "A-2");
    // The amount is now 201 instead of 200. Without an identity the row no longer equals the
    // selected one, so the selection is dropped.
    view->Show({Order("A-2", "Export", "Bolt", 201)});
    EXPECT_FALSE(view->Selected());
}

// Rows with an identity keep the selection on their record when a reload brings it back changed.
TEST_F(MainViewTest, SelectionFollowsTheRecordWhenRowsHaveAnIdentity) {
    auto view = Make();
    // Has to follow Make, which creates the adapter.
    m_records->KeyedById = true;
    view->Show(Rows());
    view->List()->SetSelectedItem(view->List()->Items()[1]);
    view->Show({Order("A-1", "Import", "Acme", 100), Order("A-2", "Export", "Bolt", 201)});
    ASSERT_TRUE(view->Selected());
    // The selection holds the reloaded row, not the old one with 200.
    EXPECT_EQ(OrderRecords::Of(view->Selected()).Amount, 201);
    view->Show({Order("A-1", "Import", "Acme", 100)});
    EXPECT_FALSE(view->Selected());
}

TEST_F(MainViewTest, TheBladeShowsTheSelectedRow) {
    auto view = Make();
    // "action-1" names the action by its place in the contract, here Hold. The refusal shows up
    // below for A-2, an Export, and not for A-1.
    m_records->Refusals["action-1"] = "Exports cannot be held";
    view->Show(Rows());
    view->List()->SetSelectedItem(view->List()->Items()[0]);
    // The frame and the stack are held by reference, so later reads show the blade as it is after
    // the next selection.
    const auto& frame = *view->Frame();
    EXPECT_EQ(frame.IdentText()->Text(), "Order A-1");
    EXPECT_EQ(frame.Summary()->Text(), "Customer Acme");
    EXPECT_FALSE(frame.EmptyState()->IsVisible());
    const auto& stack = frame.SectionStack()->Children();
    // The incomplete line leads, then pairs, rows, stanzas and the component: the group is skipped.
    ASSERT_EQ(stack.Count(), 5);
    // The contract's line names chassis and driver; what the blade shows for this row names the
    // driver alone.
    EXPECT_EQ(std::static_pointer_cast<TextBlock>(stack[0])->Text(), "Not ready: driver");
    EXPECT_EQ(std::static_pointer_cast<Expander>(stack[1])->Header(), "Money");
    EXPECT_EQ(std::static_pointer_cast<Expander>(stack[2])->Header(), "Charges (3)");
    EXPECT_EQ(std::static_pointer_cast<Expander>(stack[3])->Header(), "Log");
    auto money = std::static_pointer_cast<KeyValueGrid>(std::static_pointer_cast<Expander>(stack[1])->Content());
    EXPECT_EQ(money->Rows()[0]->ValueText, "100");
    // The Note field has an empty literal, and an empty value is drawn as a dash.
    EXPECT_EQ(money->Rows()[1]->ValueText, "\u2014");
    auto log = std::static_pointer_cast<TextBlock>(std::static_pointer_cast<Expander>(stack[3])->Content());
    EXPECT_EQ(log->Text(), "Nothing on record.");
    auto map = std::static_pointer_cast<TextBlock>(std::static_pointer_cast<Expander>(stack[4])->Content());
    EXPECT_EQ(map->Text(), "route-map is not drawn: this host registers no blade component of that name (AB#3622).");
    const auto& actions = frame.BladeActions()->Items();
    ASSERT_EQ(actions.size(), 3u);
    EXPECT_EQ(actions[0]->Key(), "edit");
    EXPECT_TRUE(actions[1]->IsEnabled());
    EXPECT_EQ(frame.RuleNote(), nullptr);

    view->List()->SetSelectedItem(view->List()->Items()[1]);
    EXPECT_FALSE(frame.BladeActions()->Items()[1]->IsEnabled());
    ASSERT_NE(frame.RuleNote(), nullptr);
    EXPECT_EQ(frame.RuleNote()->Text(), "Exports cannot be held");
    // A-2 has no incomplete line, so the stack is one shorter and the Map section moves from index
    // 4 to index 3.
    EXPECT_EQ(frame.SectionStack()->Children().Count(), 4);

    auto factory = std::make_shared<BladeComponentFactory>();
    auto drawn = std::make_shared<Grid>();
    // The lambda refers to the local drawn, which therefore has to outlive the factory's use in
    // this test.
    factory->Register("route-map", [&](const ViewItem&, const MainViewSection&) { return drawn; });
    // The index counts the contract's sections, the skipped group included, so Map is 4 here
    // although it stands at 3 in the stack.
    EXPECT_EQ(view->NotDrawn().back(),
              "blade.sections[4]: 'Map' is the component route-map — route-map is not drawn: this host registers no "
              "blade component of that name (AB#3622).");
    // The open blade is redrawn with the new factory without another selection.
    view->SetComponents(factory);
    EXPECT_EQ(std::static_pointer_cast<Expander>(frame.SectionStack()->Children()[3])->Content(), drawn);
    // Once the component is registered, just the contract's own entries remain.
    EXPECT_EQ(view->NotDrawn(), view->Contract().NotDrawn.Vector());

    view->List()->SetSelectedItem(nullptr);
    EXPECT_TRUE(frame.EmptyState()->IsVisible());
    EXPECT_EQ(frame.EmptyState()->Count()->Text(), "3 orders");
    EXPECT_TRUE(frame.BladeActions()->Items().empty());
}

// A blade figure whose work ends at once sets the figure again while it is being asked for (a mini map
// whose pins were read at once): the figure that is running keeps what it holds.
TEST_F(MainViewTest, AFigureThatSetsTheFigureAgainWhileItRunsKeepsWhatItHolds) {
    auto view = Make();
    view->Show(Rows());
    auto drawn = std::make_shared<Grid>();
    auto loaded = std::make_shared<bool>(false);
    // The figure is stored in the view and holds the work. A shared pointer to the view inside it
    // would make a cycle that keeps the view alive.
    std::weak_ptr<MainView> weak = view;
    // The flag is set before the figure is set again, so a nested run of the figure skips the
    // work. In the other order the two could call each other without end.
    std::function<void()> work = [weak, loaded] {
        *loaded = true;
        if (auto shown = weak.lock()) shown->SetBladeFigure(shown->BladeFigure());
    };
    // The label is the lambda's own state and is read after the work has replaced the figure. If
    // the running callable were destroyed by that replacement, this read would touch a dead
    // string; the view has to keep it alive until it returns.
    view->SetBladeFigure([work, loaded, drawn, label = std::string(64, 'x')](const auto&) -> std::shared_ptr<UiElement> {
        if (!*loaded) work();
        return label.size() == 64 ? drawn : nullptr;
    });
    view->List()->SetSelectedItem(view->List()->Items()[0]);
    EXPECT_TRUE(*loaded);
    ASSERT_TRUE(view->Frame()->FigureHost());
    EXPECT_EQ(view->Frame()->FigureHost()->Figure(), drawn);
}

TEST_F(MainViewTest, ReadOnlyDeleteShowsTheNote) {
    auto view = Make(R"({"readOnly":true,"readOnlyNote":"Closed books","columns":[{"key":"id","width":"1px","keep":true}],
      "blade":{"actions":[{"label":"Off","enabled":false,"rule":"Own rule"},{"label":"Delete","last":true}]}})");
    // The first action is already disabled by the contract, and its own rule must be the tooltip,
    // not this text from the adapter.
    m_records->Refusals["action-0"] = "never asked";
    view->Show(Rows());
    view->List()->SetSelectedItem(view->List()->Items()[1]);
    const auto& items = view->Frame()->BladeActions()->Items();
    EXPECT_EQ(items[0]->Tooltip(), "Own rule");
    EXPECT_FALSE(items[1]->IsEnabled());
    // In a read-only contract Delete stays on the blade, disabled, with readOnlyNote as the
    // reason.
    EXPECT_EQ(items[1]->Tooltip(), "Closed books");
}

TEST_F(MainViewTest, ColumnsDropByWidth) {
    auto view = Make(R"({"ticks":{},"columns":[{"key":"id","width":"120px","keep":true},
        {"key":"customer","width":"100px","from":600},{"key":"amount","width":"100px","from":900}]})");
    view->ApplyColumnWidths(1000);
    EXPECT_EQ(view->VisibleColumns(), (Lines{"id", "customer", "amount"}));
    // A list narrower than a column's From still shows it while its floor fits: 120 + 100 of 256.
    view->ApplyColumnWidths(300);
    EXPECT_EQ(view->VisibleColumns(), (Lines{"id", "customer"}));
    // 44 of the width is not for columns, so 230 leaves 186, less than the 220 that id and
    // customer need.
    view->ApplyColumnWidths(230);
    EXPECT_EQ(view->VisibleColumns(), (Lines{"id"}));
    // A column marked keep stays even when there is no room at all.
    view->ApplyColumnWidths(0);
    EXPECT_EQ(view->VisibleColumns(), (Lines{"id"}));
    auto tight = Make(R"({"ticks":{},"columns":[{"key":"id","width":"800px","keep":true},
        {"key":"customer","width":"100px","from":600},{"key":"amount","width":"100px","from":900}]})");
    tight->ApplyColumnWidths(1000);
    EXPECT_EQ(tight->VisibleColumns(), (Lines{"id", "customer", "amount"}))
        << "1000 of floors shrink into 956";
    // The floors may shrink a little but not far: 1000 into 956 is a cut of about 4 percent and
    // passes, while 1000 into 856 would be about 14 percent. Without amount, 900 into 856 is about
    // 5 percent and fits.
    tight->ApplyColumnWidths(900);
    EXPECT_EQ(tight->VisibleColumns(), (Lines{"id", "customer"})) << "1000 of floors do not shrink into 856";

    // The column that appears first has the first claim on the room: a narrower one that appears later
    // does not take its place, and the row of columns ends at the first that does not fit.
    auto ranked = Make(R"({"columns":[{"key":"id","width":"100px","keep":true},
        {"key":"terminal","width":"60px","from":900},{"key":"line","width":"200px","from":500},
        {"key":"size","width":"50px","from":400}]})");
    // This contract has no ticks, and 12 of the width is not for columns. That leaves 288: id and
    // size take 150, line would bring it to 350 and does not fit. The terminal is narrow enough
    // but comes after line by its From, so it is not tried.
    ranked->ApplyColumnWidths(300);
    EXPECT_EQ(ranked->VisibleColumns(), (Lines{"id", "size"}));
    ranked->ApplyColumnWidths(380);
    // Columns are claimed in the order of their From values but listed in the order of the
    // contract.
    EXPECT_EQ(ranked->VisibleColumns(), (Lines{"id", "line", "size"}));
    // Gives a column's width and its floor, or a pair of -1 for a column that is not in the list,
    // which matches no expected value.
    const auto width = [&](const std::string& key) {
        for (const auto& column : ranked->List()->Columns())
            if (column->Id == key) return std::pair(column->Width.Value, column->MinWidth);
        return std::pair(-1.0f, -1.0f);
    };
    EXPECT_EQ(width("id"), std::pair(100.0f, 100.0f)) << "columns that fit keep their widths";
    // About 410 of floors in 388 (the terminal's floor widened to hold its header): the terminal still
    // joins, and every shown column gives way alike.
    ranked->ApplyColumnWidths(400);
    EXPECT_EQ(ranked->VisibleColumns(), (Lines{"id", "terminal", "line", "size"}));
    // Summed from HeaderFloor rather than written as a number, because the terminal's floor
    // depends on the measured width of its header.
    float floors = 0;
    for (size_t i = 0; i < 4; ++i)
        floors += ranked->HeaderFloor(i);
    // With floors of about 410 the factor is 388 / 410, so id goes from 100 to about 94.6 and line
    // from 200 to about 189.
    EXPECT_NEAR(width("id").first, 100.0f * 388 / floors, 0.01f);
    EXPECT_NEAR(width("line").second, 200.0f * 388 / floors, 0.01f);
    // The shrunken widths must not replace the contract's, or the columns would stay narrow from
    // here on.
    ranked->ApplyColumnWidths(1000);
    EXPECT_EQ(width("id"), std::pair(100.0f, 100.0f)) << "a wider list gives the widths back";
}

// A column's floor holds its header whole beside the sort and filter marks, however narrow the contract
// made it: "Environment" is never drawn as "Environmen" under its funnel.
TEST_F(MainViewTest, AColumnIsNeverNarrowerThanItsHeader) {
    auto view = Make(R"json({"columns":[{"key":"id","label":"Environment","width":"40px","keep":true},
        {"key":"customer","label":"Direction","width":"minmax(30px,1fr)","keep":true}]})json");
    view->ApplyColumnWidths(1600);
    // The font comes from the list's own theme and size, so the test does not depend on fixed text
    // widths.
    const auto font = view->List()->Theme().Typography.Font(view->List()->FontSize());
    for (const auto& column : view->List()->Columns()) {
        // Around the text stand 10 before it, 6 after it and 18 for the sort mark, with 18 more
        // when the list can filter: 52 in all, or 34 without the filter.
        const float header = 10 + font.MeasureText(column->Header) + 6 + 18 + (view->List()->CanFilter() ? 18.0f : 0.0f);
        EXPECT_GE(column->MinWidth, header) << column->Header;
        // The second column is a share of the free room, so its Width.Value is not in pixels and
        // only its floor can be compared.
        if (column->Width.Type == GridUnitType::Pixel) { EXPECT_GE(column->Width.Value, header) << column->Header; }
    }
}

TEST_F(MainViewTest, UnknownCellKeysAreProblemsAndDrawEmpty) {
    auto view = Make(R"({"columns":[{"key":"id","width":"120px","keep":true},{"key":"eta","width":"80px","keep":true}]})");
    // The problem is there before any rows are shown. The column stays in the list and gives empty
    // text.
    EXPECT_EQ(view->Problems(),
              (Lines{"columns[1].key: 'eta' is not a cell the records adapter knows — the column draws empty"}));
    view->Show(Rows());
    const auto& column = *view->List()->Columns()[1];
    EXPECT_EQ(view->List()->ColumnText(column, view->List()->Items()[0]), "");
}

TEST_F(MainViewTest, HeaderCreateActionAndFootAction) {
    auto view = Make();
    EXPECT_TRUE(view->Frame()->PrimaryButton()->IsVisible());
    EXPECT_EQ(view->Frame()->PrimaryButton()->Text(), "New order");
    view->Show(Rows());
    std::vector<std::string> bulk;
    view->BulkInvoked.Add([&](const std::string& name, const std::vector<ViewItem>&) { bulk.push_back(name); });
    int foot = 0;
    view->FootActionInvoked.Add([&](const std::vector<ViewItem>&) { ++foot; });
    // Delete is enabled in the contract too but has a button of its own, so Mark Paid is the one
    // entry here.
    ASSERT_EQ(view->Foot()->SetActions().size(), 1u);
    EXPECT_EQ(view->Foot()->SetActions()[0].Name, "mark-paid");
    // Item 1 is the Export A-2, which does not meet "at least one Import line ticked". Ticking the
    // Import A-1 beside it does, so one match among the ticked rows is enough.
    view->List()->SetTicked(view->List()->Items()[1], true);
    EXPECT_FALSE(view->Foot()->FootAction()->IsEnabled());
    view->List()->SetTicked(view->List()->Items()[0], true);
    EXPECT_TRUE(view->Foot()->FootAction()->IsEnabled());
    view->Foot()->FootAction()->Clicked.Raise();
    view->Foot()->SetActions()[0].Button->Clicked.Raise();
    EXPECT_EQ(foot, 1);
    EXPECT_EQ(bulk, Lines{"mark-paid"});
    // One click on the bulk bar's Delete asks once (two confirmations stacked, the second left open
    // after the first deleted the rows, would delete them again).
    view->Foot()->DeleteButton()->OnClick();
    EXPECT_EQ(bulk, (Lines{"mark-paid", "delete"}));
    // The ends are trimmed, a run of spaces becomes one hyphen and the letters turn lower case.
    // These slugs are the names that BulkInvoked carries.
    EXPECT_EQ(MainView::Slug("  Mark  Paid "), "mark-paid");
    // A label without {n} is returned unchanged, whatever the count.
    EXPECT_EQ(MainView::SectionLabel("Charges", 3, [](const std::string&) { return std::string(); }), "Charges");
}

} // namespace
} // namespace Vantrel::Markup
