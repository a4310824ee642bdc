// The registry of inspectable types over the toolkit's catalogue: rows per declaring type, look-ups
// through the base types by exact name, item types and enum value lists.

#include <gtest/gtest.h>

#include "Catalogue/Generated/CatalogueTypes.h"
#include "Catalogue/Generated/ToolkitControlTable.h"
#include "Toolkit/Core/Grid.h"
#include "Toolkit/Core/InspectableTypes.h"

namespace Vantrel::Testing {
namespace {

using Generated::ToolkitControlTable;
namespace Types = Generated::Types;

class InspectableTypesTest : public ::testing::Test {
protected:
    void SetUp() override { ToolkitControlTable::InstallInspectables(); }
};

TEST_F(InspectableTypesTest, FindWalksUpTheBasesByExactName) {
    // A type that declares nothing of its own still finds what it inherits.
    static constexpr TypeDescriptor Derived{"DerivedGrid", "Tests.DerivedGrid", &Types::Grid,
                                            TypeKind::Element};
    EXPECT_EQ(InspectableTypes::DeclaredBy(&Derived), nullptr);
    const auto* visible = InspectableTypes::Find(&Derived, "IsVisible");
    ASSERT_NE(visible, nullptr);
    EXPECT_EQ(visible->DeclaringType(), &Types::UiElement);
    EXPECT_EQ(InspectableTypes::Find(&Types::Grid, "columns"), nullptr);
    EXPECT_EQ(InspectableTypes::Find(nullptr, "Columns"), nullptr);
    // The redeclared member of the derived type hides its base's; both groups list it.
    EXPECT_EQ(InspectableTypes::Find(&Types::LookupBox, "SelectedIndex")->DeclaringType(), &Types::LookupBox);
    EXPECT_EQ(InspectableTypes::Find(&Types::Grid, "ChildLayout")->DeclaringType(), &Types::Grid);
    EXPECT_NE(InspectableTypes::Find(&Types::ComboBox, "SelectedIndex"), nullptr);
}

TEST_F(InspectableTypesTest, ItemTypesAndValueListsAreExactTypesOnly) {
    EXPECT_TRUE(InspectableTypes::IsModel(&Types::MenuItem));
    EXPECT_FALSE(InspectableTypes::IsModel(&Types::Button));
    EXPECT_TRUE(InspectableTypes::Create(&Types::Button).IsNull());
    EXPECT_EQ(ToolkitControlTable::TypeOf(InspectableTypes::Create(&Types::TabItem)), &Types::TabItem);
    ASSERT_NE(InspectableTypes::ValuesOf(&Types::Orientation), nullptr);
    EXPECT_EQ(InspectableTypes::ValuesOf(&Types::Orientation)->size(), 2u);
    EXPECT_EQ(InspectableTypes::ValuesOf(&Types::V_GridLength), nullptr);
    EXPECT_EQ(InspectableTypes::TypeOf(typeid(Vantrel::Grid)), &Types::Grid);
}

TEST_F(InspectableTypesTest, AddingRowsTwiceListsThemTwice) {
    static constexpr TypeDescriptor Sample{"Sample", "Tests.Sample"};
    static constexpr InspectableProperty Row(
        &Sample, "Name", &Types::V_string, std::nullopt, [](const vt::Object&) { return vt::Object(); },
        nullptr);
    const InspectableProperty* rows[] = {&Row};
    InspectableTypes::Add(rows, {}, {});
    InspectableTypes::Add(rows, {}, {});
    ASSERT_NE(InspectableTypes::DeclaredBy(&Sample), nullptr);
    EXPECT_EQ(InspectableTypes::DeclaredBy(&Sample)->size(), 2u);
    EXPECT_EQ(InspectableTypes::DeclaredBy(&Types::Grid)->front()->Name(), "ChildLayout");
}

} // namespace
} // namespace Vantrel::Testing
