// What particular rows promise beyond the common accessor rule: values cross with no conversion,
// optional members take no value, enums and 32-bit integers pass for each other, base rows serve
// derived types, and lists are handed out live.

#include <gtest/gtest.h>

#include "CatalogueSamples.h"

#include "Catalogue/Generated/CatalogueTypes.h"
#include "Catalogue/Generated/ToolkitControlTable.h"
#include "Toolkit/Controls/Arc.h"
#include "Toolkit/Controls/Barcode.h"
#include "Toolkit/Controls/Ellipse.h"
#include "Toolkit/Controls/Icon.h"
#include "Toolkit/Controls/Line.h"
#include "Toolkit/Controls/PageNumber.h"
#include "Toolkit/Controls/PrintDate.h"
#include "Toolkit/Controls/Rectangle.h"
#include "Toolkit/Controls/RegularPolygon.h"
#include "Toolkit/Controls/ScrollView.h"
#include "Toolkit/Controls/SplitPane.h"
#include "Toolkit/Controls/TextArea.h"
#include "Toolkit/Core/Grid.h"
#include "Toolkit/Core/InspectableTypes.h"
#include "Toolkit/Core/TextBlock.h"
#include "vt/exception.h"
#include "vt/live_list.h"

namespace Vantrel::Testing {
namespace {

using Generated::ElementRef;
using Generated::MarkupAttributes;
using Generated::ToolkitControlTable;
namespace Types = Generated::Types;

// Taking an ElementRef by value lets callers pass a pointer to any derived element: it converts
// here, so the box holds the common handle that inspector rows expect.
vt::Object Boxed(ElementRef element) {
    return vt::Object(std::move(element));
}

TEST(CatalogueRows, ValuesCrossWithTheirOwnTypeOnly) {
    const auto& closed = Markup(&Types::Arc, "Closed");
    EXPECT_EQ(closed.Getter(std::make_shared<Arc>()), vt::Object(false));
    // The row checks its target before reading: an Ellipse is not an Arc, so the call throws and
    // returns no value.
    EXPECT_THROW(closed.Getter(std::make_shared<Ellipse>()), vt::InvalidCastException);

    auto rectangle = std::make_shared<Rectangle>();
    const auto& fill = Markup(&Types::Rectangle, "Fill");
    fill.Setter(rectangle, vt::Object(Gfx::Color(0xFF112233)));
    EXPECT_EQ(rectangle->Fill(), Gfx::Color(0xFF112233));
    // A colour name is not parsed. The cast fails before anything is stored, which is why the next
    // check still finds the earlier colour.
    EXPECT_THROW(fill.Setter(rectangle, vt::Object(std::string("red"))), vt::InvalidCastException);
    EXPECT_EQ(rectangle->Fill(), Gfx::Color(0xFF112233));
    // Fill is optional, so a null object clears it, and the getter then gives null back.
    fill.Setter(rectangle, vt::Object());
    EXPECT_EQ(rectangle->Fill(), std::nullopt);
    EXPECT_TRUE(fill.Getter(rectangle).IsNull());

    auto line = std::make_shared<Line>();
    const auto& stroke = Markup(&Types::Line, "StrokeWidth");
    // A plain float has no empty state, so null throws a different exception from a wrong type.
    // The double 2.0 on the next line is refused too, although it would fit a float exactly; 2.5f
    // is accepted.
    EXPECT_THROW(stroke.Setter(line, vt::Object()), vt::NullReferenceException);
    EXPECT_THROW(stroke.Setter(line, vt::Object(2.0)), vt::InvalidCastException);
    stroke.Setter(line, vt::Object(2.5f));
    EXPECT_EQ(line->StrokeWidth(), 2.5f);
}

TEST(CatalogueRows, EnumsAndIntegersPassForEachOther) {
    auto icon = std::make_shared<Icon>();
    // The integer is stored as the enum value with that number, and the getter boxes it as
    // IconGlyph, not as the integer that was written.
    Markup(&Types::Icon, "Glyph").Setter(icon, vt::Object(int32_t(5)));
    EXPECT_EQ(icon->Glyph(), static_cast<IconGlyph>(5));
    EXPECT_TRUE(Markup(&Types::Icon, "Glyph").Getter(icon).Is<IconGlyph>());

    auto polygon = std::make_shared<RegularPolygon>();
    const auto& sides = Inspector(&Types::RegularPolygon, "Sides");
    // Two sides are stored as given: neither the row nor the setter raises the number to make a
    // real polygon. The text "7" below is refused without being converted, and the 2 stays.
    sides.SetValue(Boxed(polygon), vt::Object(int32_t(2)));
    EXPECT_EQ(polygon->Sides(), 2);
    EXPECT_THROW(sides.SetValue(Boxed(polygon), vt::Object(std::string("7"))), vt::InvalidCastException);
    EXPECT_EQ(polygon->Sides(), 2);
}

TEST(CatalogueRows, BaseRowsServeDerivedTypes) {
    const auto& bold = Markup(&Types::PrintTextElement, "Bold");
    // The two pointers have different types, so each is converted to ElementRef to give the list
    // one element type.
    for (ElementRef element :
         {ElementRef(std::make_shared<PageNumber>()), ElementRef(std::make_shared<PrintDate>())}) {
        bold.Setter(element, vt::Object(true));
        EXPECT_EQ(bold.Getter(element), vt::Object(true));
    }
    // This row is declared one level lower in the hierarchy, so it also has to accept a barcode,
    // which is not part of the text loop above. Only the absence of an exception is checked, not
    // the value.
    const auto& context = Inspector(&Types::PrintElement, "Context");
    for (const char* name : {"Barcode", "PageNumber", "PrintDate"})
        EXPECT_NO_THROW(context.GetValue(Boxed(ToolkitControlTable::CreateElement(name))));

    // A Line is an element but no Separator, so a row declared by Separator refuses it.
    EXPECT_THROW(Inspector(&Types::Separator, "Thickness").GetValue(Boxed(std::make_shared<Line>())),
                 vt::InvalidCastException);
    const auto& visible = Inspector(&Types::UiElement, "IsVisible");
    EXPECT_EQ(visible.GetValue(Boxed(std::make_shared<Line>())), vt::Object(true));
    // What an item factory makes is not an element, so even the row of the element base type
    // rejects it.
    EXPECT_THROW(visible.GetValue(ToolkitControlTable::ItemFactories().front().Create()),
                 vt::InvalidCastException);
    EXPECT_EQ(Markup(&Types::UiElement, "IsVisible").Getter(std::make_shared<Barcode>()), vt::Object(true));

    // Every element reads its own layout style through the base row.
    const auto& layout = Inspector(&Types::UiElement, "ChildLayout");
    // Three different answers from one row show that the read reaches each class's own style; a
    // fixed base value could match only one of them.
    EXPECT_EQ(layout.GetValue(Boxed(std::make_shared<Grid>())), vt::Object(ChildLayoutStyle::Cells));
    EXPECT_EQ(layout.GetValue(Boxed(std::make_shared<ScrollView>())), vt::Object(ChildLayoutStyle::Free));
    EXPECT_EQ(layout.GetValue(Boxed(std::make_shared<SplitPane>())), vt::Object(ChildLayoutStyle::Slot));
}

TEST(CatalogueRows, SurfaceRowsServeTheCanvasInTheOrderTheyAreApplied) {
    auto canvas = ToolkitControlTable::CreateElement("Canvas");
    const auto& zoom = Markup(&Types::ZoomPanSurface, "Zoom");
    const auto& minZoom = Markup(&Types::ZoomPanSurface, "MinZoom");
    const auto& maxZoom = Markup(&Types::ZoomPanSurface, "MaxZoom");
    // A minimum of zero is raised to 0.01, which keeps the zoom factor above zero.
    minZoom.Setter(canvas, vt::Object(0.0f));
    EXPECT_EQ(minZoom.Getter(canvas), vt::Object(0.01f));
    // The order matters here. With the maximum at 4, a zoom of 9 is stored as 4; raising the
    // maximum to 10 afterwards does not bring the 9 back, because the requested value was not
    // kept.
    maxZoom.Setter(canvas, vt::Object(4.0f));
    zoom.Setter(canvas, vt::Object(9.0f));
    maxZoom.Setter(canvas, vt::Object(10.0f));
    EXPECT_EQ(zoom.Getter(canvas), vt::Object(4.0f));
    // A minimum above the maximum pushes the maximum up: 20 against 10 leaves both at 20, so the
    // range is never upside down.
    minZoom.Setter(canvas, vt::Object(20.0f));
    EXPECT_EQ(maxZoom.Getter(canvas), vt::Object(20.0f));

    // Background belongs to Panel. A Grid is one; a SplitPane holds children too but does not
    // derive from Panel, so the row refuses it.
    const auto& background = Markup(&Types::Panel, "Background");
    EXPECT_NO_THROW(background.Getter(std::make_shared<Grid>()));
    EXPECT_THROW(background.Getter(std::make_shared<SplitPane>()), vt::InvalidCastException);
}

TEST(CatalogueRows, ReadOnlyRowsRefuseWritesWithTheirName) {
    auto barcode = std::make_shared<Barcode>();
    // A try block is used because the message itself is compared. FAIL leaves the test if the
    // write goes through without an exception.
    try {
        Inspector(&Types::Barcode, "State").SetValue(Boxed(barcode), vt::Object(BarcodeState::Bars));
        FAIL() << "a read-only row wrote";
    } catch (const vt::InvalidOperationException& e) {
        // The message starts with the same "Type.Member" text that the row's ToString gives below.
        EXPECT_STREQ(e.what(), "Barcode.State has no public setter.");
    }
    EXPECT_EQ(Inspector(&Types::Barcode, "State").ToString(), "Barcode.State");
}

TEST(CatalogueRows, CollectionsAreTheElementsOwnLiveLists) {
    auto grid = std::make_shared<Grid>();
    const auto& columns = Markup(&Types::Grid, "Columns");
    const vt::Object first = columns.Getter(grid);
    // Two reads compare equal because both boxes refer to one list.
    EXPECT_EQ(first, columns.Getter(grid));
    EXPECT_EQ(first.TypeFullName(), "System.Collections.Generic.List`1[Vantrel.GridLength]");
    // The value is added through the box and then read from the grid itself, which a copied list
    // would not allow.
    first.AsLiveList()->Add(vt::Object(GridLength::Star(2)));
    ASSERT_EQ(grid->Columns().size(), 1u);
    EXPECT_EQ(grid->Columns()[0], GridLength::Star(2));
    // The list checks the type of what is added, so the text "*" is not turned into a star length.
    EXPECT_THROW(first.AsLiveList()->Add(vt::Object(std::string("*"))), vt::InvalidCastException);
    // The row has no setter at all: the list can be filled but not replaced through markup.
    EXPECT_FALSE(columns.Setter);
}

TEST(CatalogueRows, SettersRunTheElementsOwnRules) {
    auto area = std::make_shared<TextArea>();
    const auto& caret = Markup(&Types::TextArea, "CaretIndex");
    const auto& text = Markup(&Types::TextArea, "Text");
    // The caret is limited by the text present at that moment. The area is still empty, so 3
    // becomes 0, and the text that arrives later does not restore it. With ten characters in
    // place, -4 gives 0 and 40 gives 10, the position after the last character.
    caret.Setter(area, vt::Object(int32_t(3)));
    text.Setter(area, vt::Object(std::string("0123456789")));
    EXPECT_EQ(caret.Getter(area), vt::Object(int32_t(0)));
    caret.Setter(area, vt::Object(int32_t(-4)));
    EXPECT_EQ(caret.Getter(area), vt::Object(int32_t(0)));
    caret.Setter(area, vt::Object(int32_t(40)));
    EXPECT_EQ(caret.Getter(area), vt::Object(int32_t(10)));

    auto block = std::make_shared<TextBlock>();
    // One setter has an effect on another member: making the block selectable also makes it
    // focusable, which is read here through the base type's row.
    Markup(&Types::TextBlock, "Selectable").Setter(block, vt::Object(true));
    EXPECT_EQ(Markup(&Types::UiElement, "IsFocusable").Getter(block), vt::Object(true));

    auto split = std::make_shared<SplitPane>();
    // The fraction stops at 1, so 1.5 is stored as 1.
    Markup(&Types::SplitPane, "Fraction").Setter(split, vt::Object(1.5f));
    EXPECT_EQ(Markup(&Types::SplitPane, "Fraction").Getter(split), vt::Object(1.0f));

    auto scroll = std::make_shared<ScrollView>();
    // Scrolling before the start is cut to 0.
    Markup(&Types::ScrollView, "ScrollOffset").Setter(scroll, vt::Object(-5.0f));
    EXPECT_EQ(Markup(&Types::ScrollView, "ScrollOffset").Getter(scroll), vt::Object(0.0f));

    auto element = std::make_shared<Line>();
    const auto& tooltip = Markup(&Types::UiElement, "Tooltip");
    tooltip.Setter(element, vt::Object(std::string("tip")));
    EXPECT_EQ(tooltip.Getter(element), vt::Object(std::string("tip")));
    // Clearing an optional text gives null on reading, not an empty string.
    tooltip.Setter(element, vt::Object());
    EXPECT_TRUE(tooltip.Getter(element).IsNull());
}

} // namespace
} // namespace Vantrel::Testing
