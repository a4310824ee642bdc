#include "Markup/Entity/CollectionTab.h"
#include "Markup/Entity/RecordForm.h"

#include "Toolkit/Controls/TextBox.h"

#include "TestSupport/TestControls.h"
#include "vt/exception.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace Vantrel::Markup {
namespace {

using Lines = std::vector<std::string>;
using Row = CollectionTab::Row;

std::shared_ptr<const RecordFormCollection> Collection(const std::string& members) {
    auto contract = RecordFormContract::Parse(std::optional<std::string>(
        R"({"tabs":[{"label":"Charges","kind":"collection",)" + members + "}]}"));
    return std::shared_ptr<const RecordFormCollection>(contract, &*contract->Tabs.at(0).Collection);
}

const std::string Columns =
    R"("columns":[{"key":"code","label":"Code","width":"120px","edit":{"control":"TextBox"}},
                  {"key":"amount","label":"Amount","width":"90px","align":"right","edit":{"control":"TextBox"},"requiredWhen":"code is set"},
                  {"key":"n","label":"#","width":"40px","derive":"position"}])";

Lines Texts(const CollectionTab& tab, int32_t row) {
    Lines texts;
    for (const auto& child : tab.Table()->Children().Items())
        if (child->GridRow() == row)
            if (auto label = std::dynamic_pointer_cast<Label>(child)) texts.push_back(label->Text());
    return texts;
}

// Columns wider than their room give way together, each in proportion to what it can give: the
// flexible ones above their floors, the fixed ones down to a share of their width; the row acts, sized
// by their content, never shrink. A little too little room costs every column a little, not one column
// (a description's text box) nearly all of it.
TEST(CollectionTab, ColumnsGiveWayTogetherInProportionAndNeverTheActs) {
    using T = GridUnitType;
    const std::vector<GridLength> natural{GridLength::Pixel(48), GridLength{1, T::Star, 140},
                                          GridLength{2, T::Star, 200}, GridLength::Pixel(120),
                                          GridLength::Auto().WithMin(96)};
    const std::vector<float> resolved{48, 140, 200, 120, 110};
    const float spacing = 12;
    const float naturalTotal = 48 + 140 + 200 + 120 + 110 + 4 * spacing; // 666
    struct Case {
        const char* name;
        float available;
        std::vector<float> widths; // of the fitted columns, as the grid resolves them
    };
    const std::vector<Case> cases{
        {"room enough", naturalTotal, resolved},
        {"every column gives its share", naturalTotal - 100, {41.83f, 110.44f, 151.16f, 104.58f, 110}},
        {"nearly all they can give", naturalTotal - 300, {29.49f, 51.31f, 53.47f, 73.73f, 110}},
        {"nothing left to give", 100, {28.8f, 48, 48, 72, 110}},
    };
    for (const auto& c : cases) {
        const auto fitted = CollectionTab::FitColumns(natural, resolved, c.available, spacing);
        ASSERT_EQ(fitted.size(), natural.size()) << c.name;
        const std::vector<float> autos{0, 0, 0, 0, 110};
        const auto widths = Grid::ResolveTracks(fitted, c.available, spacing, autos);
        for (size_t i = 0; i < widths.size(); ++i)
            EXPECT_NEAR(widths[i], c.widths[i], 0.2f) << c.name << ", column " << i;
        EXPECT_EQ(fitted[4], natural[4]) << c.name << ": the acts keep their track";
        if (c.available >= naturalTotal) { EXPECT_EQ(fitted, natural) << c.name; }
    }
}

TEST(CollectionTab, TheTableFrameHoldsEveryLine) {
    auto tab = std::make_shared<CollectionTab>("Charges", Collection(Columns),
                                               Vantrel::Testing::TestControls().get(), true);
    for (size_t lines : {0u, 1u, 5u}) {
        tab->Show(std::vector<Row>(lines, Row{{"code", "THC"}}));
        tab->SetBounds(Gfx::Rect::FromXYWH(0, 0, 600, 600));
        tab->Layout();
        const auto& table = *tab->Table();
        auto frame = std::find_if(tab->Children().Items().begin(), tab->Children().Items().end(),
                                  [](const auto& child) { return dynamic_cast<CollectionTab::TableFrame*>(child.get()); });
        ASSERT_NE(frame, tab->Children().Items().end());
        EXPECT_GE((*frame)->Bounds().Bottom, table.Bounds().Bottom) << lines << " lines";
        for (const auto& cell : table.Children().Items())
            EXPECT_LE(cell->Bounds().Bottom, (*frame)->Bounds().Bottom) << lines << " lines, row " << cell->GridRow();
    }
}

TEST(CollectionTab, ShowAndAddOnAnInlineTab) {
    EXPECT_THROW(CollectionTab("X", nullptr, Vantrel::Testing::TestControls().get(), true),
                 vt::ArgumentNullException);
    CollectionTab tab(
        "Charges",
        Collection(Columns +
                   R"(,"rowActions":[{"act":"add","label":"Add"},{"act":"remove","label":"Remove"}])"),
        Vantrel::Testing::TestControls().get(), true);
    int changed = 0;
    tab.Changed.Add([&] { ++changed; });
    tab.Show({});
    EXPECT_EQ(tab.Table()->Rows().size(), 1u);
    EXPECT_TRUE(tab.EmptyText()->IsVisible());
    EXPECT_EQ(changed, 0);
    ASSERT_TRUE(tab.CanAdd());
    tab.PressAdd();
    EXPECT_EQ(changed, 1);
    ASSERT_EQ(tab.Values().size(), 1u);
    EXPECT_EQ(tab.Values()[0], (Row{{"code", std::nullopt}, {"amount", std::nullopt}, {"n", std::nullopt}}));
    EXPECT_FALSE(tab.EmptyText()->IsVisible());
    EXPECT_EQ(tab.RequiredMissing(), Lines{});
    tab.Show({{{"code", "THC"}}, {{"code", "BAF"}, {"amount", "5"}}});
    EXPECT_EQ(tab.RequiredMissing(), Lines{"Charges › line 1: Amount is required."});
    EXPECT_EQ(Texts(tab, 2), (Lines{"2"}));
    tab.RemoveAt(0);
    EXPECT_EQ(tab.Values().size(), 1u);
    EXPECT_EQ(Texts(tab, 1), (Lines{"1"}));
    tab.RemoveAt(7);
    EXPECT_EQ(changed, 2);
}

TEST(CollectionTab, ARefreshAfterAnEditKeepsTheOtherLines) {
    CollectionTab tab("Charges", Collection(Columns + R"(,"rowActions":[{"act":"remove","label":"Remove"}])"),
                      Vantrel::Testing::TestControls().get(), true);
    std::vector<Row> rows;
    for (int i = 0; i < 200; ++i)
        rows.push_back({{"code", "C" + std::to_string(i)}, {"amount", std::to_string(i)}});
    tab.Show(rows);
    const int32_t perRow = 3;
    EXPECT_EQ(tab.CellsBuilt(), 200 * perRow);
    // A cell edit writes the row without rebuilding anything; a refresh after it keeps every line.
    auto editor = std::dynamic_pointer_cast<TextBox>(tab.Table()->Children().Items()[3 + 4 * 7]);
    ASSERT_TRUE(editor);
    int changed = 0;
    tab.Changed.Add([&] { ++changed; });
    editor->SetText("edited");
    EXPECT_EQ(changed, 1);
    EXPECT_EQ(tab.Values()[7].at("code"), "edited");
    tab.Refresh();
    EXPECT_EQ(tab.CellsBuilt(), 0);
    // Removing a line keeps the lines around it and renumbers them.
    tab.RemoveAt(0);
    EXPECT_EQ(tab.CellsBuilt(), 0);
    EXPECT_EQ(Texts(tab, 1).back(), "1");
    tab.RemoveAt(0);
    EXPECT_EQ(tab.Values().size(), 198u);
}

// A read-only column whose text the host derives (no "derive" in the contract) follows the edits of its
// line, as contract-derived columns do.
TEST(CollectionTab, TextsTheHostDerivesFollowTheLinesEdits) {
    CollectionTab tab("Charges", Collection(R"("columns":[
        {"key":"qty","label":"Qty","width":"60px","edit":{"control":"TextBox"}},
        {"key":"rate","label":"Rate","width":"80px","edit":{"control":"TextBox"}},
        {"key":"amount","label":"Amount","width":"90px","align":"right"}])"),
                      Vantrel::Testing::TestControls().get(), true);
    tab.Derive = [](const Row& row, int32_t, const RecordFormCollectionColumn& column) -> std::optional<std::string> {
        if (column.Key != "amount") return std::nullopt;
        const auto qty = row.at("qty"), rate = row.at("rate");
        if (!qty || !rate || qty->empty() || rate->empty()) return std::string("-");
        return std::to_string(std::stoi(*qty) * std::stoi(*rate));
    };
    tab.Show({{{"qty", "2"}, {"rate", "38"}, {"amount", std::nullopt}}});
    EXPECT_EQ(Texts(tab, 1), (Lines{"76"}));
    auto qty = std::dynamic_pointer_cast<TextBox>(tab.Table()->Children().Items()[3]);
    ASSERT_TRUE(qty);
    qty->SetText("3");
    EXPECT_EQ(Texts(tab, 1), (Lines{"114"}));
    qty->SetText("");
    EXPECT_EQ(Texts(tab, 1), (Lines{"-"}));
}

// An act's condition on a value a row does not hold yet (a line just added) reads the row as its cell
// shows it; a row that holds the value is read by it.
TEST(CollectionTab, AnActsConditionReadsAnAddedRowAsItsCellShowsIt) {
    CollectionTab tab("Trips", Collection(R"("columns":[
        {"key":"type","label":"Trip","width":"120px"},
        {"key":"status","label":"Status","width":"90px"}],
        "rowActions":[{"act":"remove","label":"Remove","enabledWhen":"status == 'Pending'"}])"),
                      Vantrel::Testing::TestControls().get(), true);
    tab.Show({{{"type", "Pull"}, {"status", std::nullopt}}, {{"type", "Drop"}, {"status", "Completed"}}});
    const auto remove = tab.RemoveAction();
    ASSERT_TRUE(remove);
    EXPECT_FALSE(tab.Allows(remove, 0)) << "without a host's text the row holds nothing to compare";
    tab.Derive = [](const Row& row, int32_t, const RecordFormCollectionColumn& column) -> std::optional<std::string> {
        if (column.Key != "status") return std::nullopt;
        return CollectionTab::Present(CollectionTab::ValueIn(row, "status")).value_or("Pending");
    };
    EXPECT_TRUE(tab.Allows(remove, 0));
    EXPECT_FALSE(tab.Allows(remove, 1));
}

// The sentence under the lines is about the cell marked: retyping that cell takes it away (and says so
// once), an edit of another cell leaves it.
TEST(CollectionTab, RetypingTheMarkedCellTakesItsSentenceAway) {
    CollectionTab tab("Charges", Collection(Columns), Vantrel::Testing::TestControls().get(), true);
    tab.Show({{{"code", "THC"}, {"amount", "1"}}, {{"code", "BAD"}, {"amount", "2"}}});
    int cleared = 0;
    tab.CellMarkCleared.Add([&] { ++cleared; });
    ASSERT_TRUE(tab.MarkCell(1, "code", "Line 2: BAD is no charge code."));
    EXPECT_TRUE(tab.CellRefusalText()->IsVisible());
    auto cell = [&](int32_t row, int32_t column) {
        for (const auto& child : tab.Table()->Children().Items())
            if (child->GridRow() == row + 1 && child->GridColumn() == column)
                return std::dynamic_pointer_cast<TextBox>(child);
        return std::shared_ptr<TextBox>();
    };
    ASSERT_TRUE(cell(0, 0) && cell(1, 0) && cell(1, 1));
    cell(0, 0)->SetText("THD");
    cell(1, 1)->SetText("3");
    EXPECT_TRUE(tab.CellRefusalText()->IsVisible());
    EXPECT_EQ(cleared, 0);
    cell(1, 0)->SetText("FSC");
    EXPECT_FALSE(tab.CellRefusalText()->IsVisible());
    EXPECT_FALSE(tab.MarkedCell());
    EXPECT_EQ(cleared, 1);
    cell(1, 0)->SetText("FSD");
    EXPECT_EQ(cleared, 1);
}

TEST(CollectionTab, ANewRecordOfALinkedCollectionWaits) {
    CollectionTab tab(
        "Stops", Collection(Columns + R"(,"authoring":"dialog","rowActions":[{"act":"add","label":"Add"}])"),
        Vantrel::Testing::TestControls().get(), false);
    EXPECT_EQ(tab.EmptyText()->Text(), "Nothing here yet. A line cannot exist without the record it belongs to.");
    EXPECT_FALSE(tab.CanAdd());
    CollectionTab saved("Stops", Collection(Columns + R"(,"rowActions":[{"act":"add","label":"Add"}])"),
                        Vantrel::Testing::TestControls().get(), true);
    saved.SetAddRefusal("Pick a lane first");
    EXPECT_FALSE(saved.CanAdd());
    saved.SetAddRefusal("");
    EXPECT_TRUE(saved.CanAdd());
}

TEST(CollectionTab, AddOnOtherAuthoringsGoesToTheHost) {
    CollectionTab none(
        "Lines",
        Collection(
            Columns +
            R"(,"authoring":"none","rowActions":[{"act":"add","label":"Add"},{"act":"rate","label":"Rate"}])"),
        Vantrel::Testing::TestControls().get(), true);
    std::vector<std::pair<std::string, int32_t>> acts;
    none.ActRequested.Add([&](const std::string& act, int32_t row) { acts.emplace_back(act, row); });
    none.PressAdd();
    EXPECT_EQ(acts, (std::vector<std::pair<std::string, int32_t>>{{"add", -1}}));
    EXPECT_TRUE(none.Values().empty());
}

TEST(CollectionTab, LockedRowsShowTheirRule) {
    CollectionTab tab("Charges", Collection(Columns + R"(,"rowActions":[{"act":"remove","label":"Remove"}])"),
                      Vantrel::Testing::TestControls().get(), true);
    tab.RowRule = [](const Row& row) -> std::optional<RecordFormRowRule> {
        if (row.contains("invoiceNumber")) return RecordFormRowRule{"invoiced", "Invoiced {invoiceNumber}", true};
        return std::nullopt;
    };
    tab.Show({{{"code", "A"}, {"invoiceNumber", "1042"}}});
    auto texts = Texts(tab, 1);
    EXPECT_EQ(texts.back(), "Invoiced 1042");
    EXPECT_EQ(texts.front(), "A");
    tab.RemoveAt(0);
    EXPECT_EQ(tab.Values().size(), 1u);
}

TEST(CollectionTab, HeaderActsAndTheRule) {
    CollectionTab tab(
        "Charges",
        Collection(
            Columns +
            R"(,"headerActs":[{"act":"rate","label":"Rate","enabledWhen":"lane is set"}],"rule":"At most three lines")"),
        Vantrel::Testing::TestControls().get(), true);
    std::optional<std::string> lane;
    tab.RecordValue = [&](const std::string&) { return lane; };
    std::vector<std::string> acts;
    tab.ActRequested.Add([&](const std::string& act, int32_t) { acts.push_back(act); });
    tab.PressHeaderAct("rate");
    EXPECT_TRUE(acts.empty());
    lane = "L1";
    tab.PressHeaderAct("rate");
    EXPECT_EQ(acts, Lines{"rate"});
    std::vector<bool> rules;
    tab.RuleChanged.Add([&](bool broken) { rules.push_back(broken); });
    EXPECT_FALSE(tab.RuleRefusal());
    tab.SetRuleBroken(true);
    tab.SetRuleBroken(true);
    EXPECT_EQ(tab.RuleRefusal(), "At most three lines");
    tab.SetRuleBroken(false);
    EXPECT_EQ(rules, (std::vector<bool>{true, false}));
    EXPECT_TRUE(tab.RuleText()->IsEnabled());
}

TEST(CollectionTab, ChildDialogAddsAndReplacesRows) {
    const std::string dialog = R"(,"authoring":"dialog","rowActions":[{"act":"add","label":"Add"},{"act":"edit","label":"Edit"}],
        "dialog":{"title":"Add charge","fields":[{"key":"code","label":"Code","control":"TextBox","width":150,"required":true},
                                               {"key":"amount","label":"Amount","control":"TextBox","width":150}]})";
    CollectionTab tab("Charges", Collection(Columns + dialog), Vantrel::Testing::TestControls().get(), true);
    std::vector<std::pair<std::string, int32_t>> acts;
    tab.ActRequested.Add([&](const std::string& act, int32_t row) { acts.emplace_back(act, row); });
    std::vector<int32_t> committed;
    tab.RowCommitted = [&](int32_t index, const Row&) { committed.push_back(index); };
    tab.PressAdd();
    ASSERT_TRUE(tab.DialogForm());
    EXPECT_EQ(acts.front(), (std::pair<std::string, int32_t>{"add", -1}));
    EXPECT_FLOAT_EQ(tab.OpenDialogView()->Width(), 420);
    EXPECT_EQ(tab.DialogRule(), "Code is required.");
    tab.CommitDialog();
    EXPECT_TRUE(tab.Values().empty());
    tab.DialogForm()->Field<TextBox>("code")->SetText("THC");
    tab.GateDialog();
    EXPECT_FALSE(tab.DialogRule());
    tab.CommitDialog();
    ASSERT_EQ(tab.Values().size(), 1u);
    EXPECT_EQ(tab.Values()[0].at("code"), "THC");
    EXPECT_EQ(committed, std::vector<int32_t>{0});
    // Editing keeps the row's keys the form does not show.
    tab.Show({{{"code", "THC"}, {"n", "keep"}}});
    tab.EditAt(0);
    ASSERT_TRUE(tab.DialogForm());
    EXPECT_EQ(tab.OpenDialogView()->Title(), "Edit charge");
    tab.DialogForm()->Field<TextBox>("amount")->SetText("12");
    tab.CommitDialog();
    EXPECT_EQ(tab.Values()[0], (Row{{"code", "THC"}, {"amount", "12"}, {"n", "keep"}}));
    EXPECT_FALSE(tab.DialogForm());
}

TEST(CollectionTab, PickerLinksRecordsNotYetLinked) {
    CollectionTab tab("Orders", Collection(R"("columns":[{"key":"ref","width":"120px"}],"authoring":"link",
        "rowActions":[{"act":"add","label":"Link order"}],
        "picker":{"control":"LookupBox","options":{"source":"orders","holds":"id","filter":"not already linked"}})"),
                      Vantrel::Testing::TestControls().get(), true);
    tab.PickerRows = [](const RecordFormPicker&) {
        return std::optional<std::vector<LookupRow>>(
            {LookupRow::Of({{"id", "1"}, {"ref", "A"}}), LookupRow::Of({{"id", "2"}, {"ref", "B"}})});
    };
    tab.Show({{{"ref", "A"}, {"id", "1"}}});
    tab.PressAdd();
    ASSERT_TRUE(tab.IsPicking());
    ASSERT_EQ(tab.Picker()->Rows().size(), 1u);
    tab.Picker()->SetSelectedIndex(0);
    EXPECT_FALSE(tab.IsPicking());
    ASSERT_EQ(tab.Values().size(), 2u);
    EXPECT_EQ(tab.Values()[1], (Row{{"ref", "B"}, {"id", "2"}}));
}

TEST(CollectionTab, RecordFormsBuildCollectionTabs) {
    auto contract = RecordFormContract::Parse(R"({"label":"Order","tabs":[{"label":"Charges","kind":"collection",
        "columns":[{"key":"code","width":"120px"}],"rule":"Balanced","header":[{"key":"lane","label":"Lane","control":"TextBox","width":150}]}]})");
    auto form = RecordForm::Build(contract, false, Vantrel::Testing::TestControls().get());
    auto tab = form->Collection("Charges");
    ASSERT_TRUE(tab);
    EXPECT_TRUE(tab->ParentSaved());
    tab->SetRuleBroken(true);
    EXPECT_EQ(form->RuleRefusal(), "Balanced");
    EXPECT_FALSE(form->Frame()->SaveEnabled());
    EXPECT_TRUE(form->Field<TextBox>("lane"));
    tab->Show({{{"code", "x"}}});
    EXPECT_FALSE(form->Frame()->IsDirty());
}

} // namespace
} // namespace Vantrel::Markup
