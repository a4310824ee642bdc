#include "Vantrel/Markup/EntityControls.h"

#include "Vantrel/Grid.h"
#include "Vantrel/InspectableTypes.h"
#include "Vantrel/Markup/BladeEmptyState.h"
#include "Vantrel/Markup/BladeSummary.h"
#include "Vantrel/Markup/ControlRegistry.h"
#include "Vantrel/Markup/Generated/Entity/CatalogueTypes.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace Vantrel::Markup {
namespace {

namespace Rows = ::Vantrel::Markup::Generated::Entity::Types;

TEST(EntityControls, AttributeRowsJoinTheMarkupTable) {
    EntityControls::Install();
    EntityControls::Install();
    auto& table = MarkupPropertyTable::Shared();
    for (TypeHandle type : {&Rows::BladeSummary, &Rows::CollectionTab, &Rows::MainView}) {
        SCOPED_TRACE(type->Name);
        EXPECT_TRUE(table.Knows(type));
    }
    // Found in any letter case, base types' rows included, each once.
    ASSERT_NE(MarkupProperties::Describe(&Rows::CollectionTab, "linkkey"), nullptr);
    EXPECT_EQ(MarkupProperties::Describe(&Rows::CollectionTab, "ADDREFUSAL")->Name, "AddRefusal");
    EXPECT_EQ(MarkupProperties::Describe(&Rows::MainView, "collapsewidth")->Name, "CollapseWidth");
    EXPECT_NE(MarkupProperties::Describe(&Rows::MainView, "RowSpacing"), nullptr);
    EXPECT_EQ(MarkupProperties::Describe(&Rows::BladeSummary, "Lines"), nullptr);
}

TEST(EntityControls, AttributesAreSetOnTheElementThroughTheTable) {
    EntityControls::Install();
    auto summary = std::make_shared<BladeSummary>(std::make_shared<Grid>());
    ASSERT_EQ(MarkupProperties::TypeOf(*summary), &Rows::BladeSummary);
    const auto* text = MarkupProperties::Describe(&Rows::BladeSummary, "text");
    const auto* size = MarkupProperties::Describe(&Rows::BladeSummary, "fontSize");
    ASSERT_NE(text, nullptr);
    ASSERT_NE(size, nullptr);
    text->SetValue(summary, vt::Object(std::string("Three open orders")));
    size->SetValue(summary, vt::Object(13.0f));
    EXPECT_EQ(summary->Text(), "Three open orders");
    EXPECT_EQ(summary->FontSize(), 13.0f);
    EXPECT_EQ(text->GetValue(summary).As<std::string>(), "Three open orders");
    // Another element or a value of another type is refused, not converted.
    EXPECT_ANY_THROW(text->SetValue(std::make_shared<Grid>(), vt::Object(std::string("x"))));
    EXPECT_ANY_THROW(size->SetValue(summary, vt::Object(std::string("big"))));
}

TEST(EntityControls, InspectorListsTheKitElements) {
    EntityControls::Install();
    const auto names = [](TypeHandle type) {
        std::vector<std::string> list;
        if (const auto* rows = InspectableTypes::DeclaredBy(type))
            for (const auto* row : *rows)
                list.emplace_back(row->Name());
        return list;
    };
    EXPECT_EQ(names(&Rows::BladeEmptyState), (std::vector<std::string>{"Title", "Count", "Body"}));
    EXPECT_EQ(names(&Rows::BladeSummary), (std::vector<std::string>{"Text", "FontSize", "Lines"}));
    EXPECT_EQ(names(&Rows::ReadOnlyTable), (std::vector<std::string>{"Columns", "Rows"}));
    EXPECT_FALSE(names(&Rows::CollectionTab).empty());
    EXPECT_EQ(names(&Rows::MainView),
              (std::vector<std::string>{"Contract", "Ticked", "Frame", "List", "Foot", "Strip", "CollapseWidth",
                                        "Components", "BladeFigure", "NotDrawn", "Problems", "Selected", "Source",
                                        "SourceCount", "Counts", "FootLine", "VisibleColumns"}));
    EXPECT_EQ(names(&Rows::ScaleTable), (std::vector<std::string>{"Rows", "Value"}));
    EXPECT_FALSE(names(&Rows::PartiesTab).empty());
}

} // namespace
} // namespace Vantrel::Markup
