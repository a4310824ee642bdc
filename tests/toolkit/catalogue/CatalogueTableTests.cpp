// The table as a whole: its lists and their orders, creating elements by name in any letter case,
// the attribute look-up of markup, the item factories and the enum value lists.

#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>
#include <thread>

#include "Catalogue/Generated/CatalogueTypes.h"
#include "CatalogueSamples.h"
#include "Catalogue/Generated/ToolkitControlTable.h"
#include "Toolkit/Controls/IconGlyph.h"
#include "Toolkit/Controls/NavigationView.h"
#include "Toolkit/Controls/ToggleButton.h"
#include "Toolkit/Core/Orientation.h"
#include "Toolkit/Core/TextBlock.h"

namespace Vantrel::Testing {
namespace {

using Generated::MarkupAttributes;
using Generated::ToolkitControlTable;
namespace Types = Generated::Types;

TEST(CatalogueTable, ListsKeepTheirOrders) {
    const auto& markup = ToolkitControlTable::MarkupRows();
    ASSERT_FALSE(markup.empty());
    // Comparing neighbours is enough to prove the whole order. Both comparisons are strict, so the
    // loop also rules out two rows for the same attribute of one type.
    for (size_t i = 1; i < markup.size(); ++i) {
        const auto* a = markup[i - 1];
        const auto* b = markup[i];
        EXPECT_TRUE(a->ControlType->Name < b->ControlType->Name ||
                    (a->ControlType == b->ControlType && a->AttributeName < b->AttributeName))
            << a->ControlType->Name << "." << a->AttributeName << " before " << b->ControlType->Name << "."
            << b->AttributeName;
    }
    // Ordinal: an upper-case letter sorts before any lower-case one.
    auto index = [&](std::string_view name) {
        // The position is a distance from the start; a name without a row gives the size of the
        // list.
        return std::find_if(markup.begin(), markup.end(),
                            [&](const auto* row) {
                                return row->ControlType == &Types::Grid && row->AttributeName == name;
                            }) -
               markup.begin();
    };
    // The two names agree up to "Column", then 'S' (83) meets 's' (115), so the spacing comes
    // first. An order that ignored case would put "Columns" first, since 'p' follows the 's' in
    // the other name.
    EXPECT_LT(index("ColumnSpacing"), index("Columns"));
    EXPECT_LT(index("RowSpacing"), index("Rows"));

    const auto& inspector = ToolkitControlTable::InspectorRows();
    // Holds the types whose run of rows has ended. A second insert of the same type fails, which
    // means its rows lie in two places. Names alone would not show this if two types shared one,
    // since the comparison above accepts equal names.
    std::set<TypeHandle> finished;
    for (size_t i = 1; i < inspector.size(); ++i) {
        EXPECT_LE(inspector[i - 1]->DeclaringType()->Name, inspector[i]->DeclaringType()->Name);
        if (inspector[i - 1]->DeclaringType() != inspector[i]->DeclaringType()) {
            EXPECT_TRUE(finished.insert(inspector[i - 1]->DeclaringType()).second)
                << "a type's rows are split";
        }
    }
    const auto* first = ToolkitControlTable::InspectorRows().front();
    EXPECT_EQ(first->DeclaringType()->Name, "AccountButton");

    const auto& items = ToolkitControlTable::ItemFactories();
    // Item types are ordered by name; a comparison with "less than" lets equal neighbours pass.
    EXPECT_TRUE(std::is_sorted(items.begin(), items.end(), [](const auto& a, const auto& b) {
        return a.ItemType->Name < b.ItemType->Name;
    }));
}

TEST(CatalogueTable, EveryControlIsCreatedByItsNameInAnyLetterCase) {
    // The set compares raw addresses, so the elements must stay alive: if one were freed, a later
    // element could get its address and look like a repeat. The vector keeps them.
    std::set<const UiElement*> made;
    std::vector<std::shared_ptr<UiElement>> keep;
    for (const auto& row : ToolkitControlTable::Controls()) {
        SCOPED_TRACE(row.ElementName);
        EXPECT_EQ(row.ElementName, row.ElementType->Name);
        EXPECT_TRUE(row.ElementType->IsElement());
        std::string lower(row.ElementName), upper(row.ElementName);
        std::transform(lower.begin(), lower.end(), lower.begin(),
                       [](char c) { return char(std::tolower(c)); });
        std::transform(upper.begin(), upper.end(), upper.begin(),
                       [](char c) { return char(std::toupper(c)); });
        for (const std::string& name : {std::string(row.ElementName), lower, upper}) {
            auto element = ToolkitControlTable::CreateElement(name);
            // This check stops the test on null, because the next step dereferences the element.
            ASSERT_NE(element, nullptr);
            // Exactly the row's type, new each time, in no scene and with no parent.
            EXPECT_EQ(ToolkitControlTable::TypeOf(*element), row.ElementType);
            EXPECT_TRUE(made.insert(element.get()).second);
            keep.push_back(element);
            EXPECT_EQ(element->Scene(), nullptr);
        }
    }
    EXPECT_NE(std::dynamic_pointer_cast<TextBlock>(ToolkitControlTable::CreateElement("textblock")), nullptr);
    // The factory of a derived type makes the derived type.
    EXPECT_NE(std::dynamic_pointer_cast<ToggleButton>(ToolkitControlTable::CreateElement("ToggleButton")),
              nullptr);
    // The notebook has catalogue rows but no control row, so markup cannot create it; the base
    // type has none either. "TextBlocks" shows that the whole name must match, not just its
    // beginning. An unknown name gives null and does not throw.
    EXPECT_EQ(ToolkitControlTable::CreateElement("Notebook"), nullptr);
    EXPECT_EQ(ToolkitControlTable::CreateElement("UiElement"), nullptr);
    EXPECT_EQ(ToolkitControlTable::CreateElement("TextBlocks"), nullptr);
}

// The table's sizes are part of what it promises: a row added or lost shows here first.
TEST(CatalogueTable, HoldsItsStatedNumberOfRows) {
    EXPECT_EQ(ToolkitControlTable::Controls().size(), 95u);
    EXPECT_EQ(ToolkitControlTable::MarkupRows().size(), 483u);
    const auto& inspector = ToolkitControlTable::InspectorRows();
    EXPECT_EQ(inspector.size(), 797u);
    // Counts the rows that have a setter: 797 - 581 leaves 216 that can only be read. The count is
    // a signed number, hence the plain 581 beside the unsigned sizes.
    EXPECT_EQ(
        std::count_if(inspector.begin(), inspector.end(), [](const auto* row) { return row->Setter(); }),
        581);
    // Sideways scrolling is the scroll view's own behaviour, set in code; markup and the inspector
    // offer only its vertical members.
    EXPECT_EQ(MarkupAttributes::Find(&Types::ScrollView, "HorizontalScroll"), nullptr);
    EXPECT_EQ(MarkupAttributes::Find(&Types::ScrollView, "HorizontalOffset"), nullptr);
    EXPECT_NE(MarkupAttributes::Find(&Types::ScrollView, "ScrollOffset"), nullptr);
}

TEST(CatalogueTable, AttributesMergeBaseTypesAndMatchAnyLetterCase) {
    // The search ignores case, but the row it returns keeps the catalogue's spelling, "Columns".
    // The attribute is not scalar because it stands for a list that is added to, not a value that
    // is set.
    const auto* columns = MarkupAttributes::Find(&Types::Grid, "columns");
    ASSERT_NE(columns, nullptr);
    EXPECT_EQ(columns->AttributeName, "Columns");
    EXPECT_FALSE(columns->IsScalar);
    // The most derived row wins; base rows apply to every element.
    EXPECT_EQ(MarkupAttributes::Find(&Types::LookupBox, "SELECTEDINDEX")->ControlType, &Types::LookupBox);
    // PrintDate does not declare the font size itself, so the search climbs to the text base type
    // and returns the row found there.
    EXPECT_EQ(MarkupAttributes::Find(&Types::PrintDate, "FontSize")->ControlType, &Types::PrintTextElement);
    EXPECT_EQ(MarkupAttributes::Find(&Types::Grid, "isvisible")->ControlType, &Types::UiElement);
    // Null means that neither the type nor one of its bases has a row for the name.
    EXPECT_EQ(MarkupAttributes::Find(&Types::Image, "Bitmap"), nullptr);
    // A search box has no rows of its own: its attributes are those of its text box and element.
    for (const auto* row : MarkupAttributes::Of(&Types::SearchBox))
        EXPECT_TRUE(row->ControlType == &Types::TextBox || row->ControlType == &Types::UiElement);
    // The merged list is ordered by attribute name alone, so rows from different base types mix,
    // unlike MarkupRows, which puts the type first.
    const auto attributes = MarkupAttributes::Of(&Types::Grid);
    EXPECT_TRUE(std::is_sorted(attributes.begin(), attributes.end(), [](const auto* a, const auto* b) {
        return a->AttributeName < b->AttributeName;
    }));
}

TEST(CatalogueTable, ItemFactoriesMakeNewItemsOfTheirType) {
    for (const auto& factory : ToolkitControlTable::ItemFactories()) {
        SCOPED_TRACE(factory.ItemType->Name);
        // Both items are alive at once, so unequal boxes mean two separate objects, not one shared
        // by the factory.
        const vt::Object a = factory.Create(), b = factory.Create();
        EXPECT_EQ(ToolkitControlTable::TypeOf(a), factory.ItemType);
        EXPECT_NE(a, b);
    }
    // SampleOf gets this item from its factory, so the empty texts are the state of a fresh item.
    const auto item = SampleOf(&Types::NavigationItem).As<std::shared_ptr<NavigationItem>>();
    EXPECT_EQ(item->Text, "");
    EXPECT_EQ(item->Group, "");
}

TEST(CatalogueTable, EnumValueListsHoldEveryValueInOrder) {
    const auto& lists = ToolkitControlTable::EnumValues();
    // Gives the end position when the enum has no list, which is why the first use checks for that
    // before reading the values.
    auto of = [&](TypeHandle type) {
        return std::find_if(lists.begin(), lists.end(),
                            [&](const auto& list) { return list.EnumType == type; });
    };
    ASSERT_NE(of(&Types::Orientation), lists.end());
    EXPECT_EQ(of(&Types::Orientation)->Values, (std::vector<vt::Object>{vt::Object(Orientation::Horizontal),
                                                                        vt::Object(Orientation::Vertical)}));
    const auto& glyphs = of(&Types::IconGlyph)->Values;
    // With None first, Map last and 130 values, the numbering check below puts None at 0 and Map
    // at 129.
    ASSERT_EQ(glyphs.size(), 130u);
    EXPECT_EQ(glyphs.front(), vt::Object(IconGlyph::None));
    EXPECT_EQ(glyphs.back(), vt::Object(IconGlyph::Map));
    // The position of a value must equal its number, so a list index can be used directly as the
    // enum's integer. A gap or a start other than 0 would fail: a value numbered 7 at index 6, for
    // example.
    for (const auto& list : lists)
        for (size_t i = 0; i < list.Values.size(); ++i)
            EXPECT_EQ(list.Values[i].EnumValue(), static_cast<int32_t>(i)) << list.EnumType->Name;
}

TEST(CatalogueTable, FirstUseFromTwoThreadsBuildsOneTable) {
    // Each thread writes only its own slot, and the slots are read after both joins, so the test
    // itself needs no lock. Equal addresses mean that both threads saw one list; two tables with
    // the same contents would differ here.
    const std::vector<Generated::ControlRow>* seen[2] = {};
    std::thread a([&] { seen[0] = &ToolkitControlTable::Controls(); });
    std::thread b([&] { seen[1] = &ToolkitControlTable::Controls(); });
    a.join();
    b.join();
    EXPECT_EQ(seen[0], seen[1]);
}

} // namespace
} // namespace Vantrel::Testing
