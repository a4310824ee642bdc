/*
 * Loads small form documents into live elements and checks the tree, the names, the bindings and
 * the theme tokens that come out. Load and Failure wrap a root node in a document and run it
 * through FormLoader with the shared test registry. Later tests follow a line grid, whose cells
 * are created after loading, and compare a drawn form with a stored image. The last one covers the
 * conversion of separated words to Pascal case.
 */
#include "Markup/FormLoader.h"

#include "Toolkit/Core/Grid.h"
#include "Toolkit/Core/Label.h"
#include "Toolkit/Core/StackPanel.h"
#include "Toolkit/Core/Theme.h"
#include "Toolkit/Views/LineGrid.h"

#include "TestSupport/GoldenImage.h"
#include "TestSupport/TestControls.h"

#include <gtest/gtest.h>

namespace Vantrel::Markup {
namespace {

// The loader is a temporary and is gone once this returns. Whatever the instance needs later, such
// as building line grid cells, must not depend on that loader object being alive.
FormInstance Load(const std::string& root) {
    return FormLoader(Vantrel::Testing::TestControls().get())
        .Load(FormJson::Deserialize("{\"root\":" + root + "}"));
}

// "(loaded)" stands for success. Just MarkupException is caught, so malformed JSON in a test
// surfaces as its own exception.
std::string Failure(const std::string& root) {
    try {
        Load(root);
    } catch (const MarkupException& e) {
        return e.Message();
    }
    return "(loaded)";
}

TEST(FormLoader, FormRootOrWrappedContent) {
    auto form = Load(R"({"type":"Form","children":[{"type":"Grid"}]})");
    // A root of type Form is used as the form element itself and its single child becomes the
    // content.
    EXPECT_EQ(form.Root, std::static_pointer_cast<UiElement>(form.FormElement));
    EXPECT_NE(std::dynamic_pointer_cast<Grid>(form.FormElement->Content()), nullptr);
    EXPECT_EQ(form.FormElement->Children()[0], form.FormElement->Content());

    auto grid = Load(R"({"type":"Grid"})");
    // Any other root is wrapped: the form element is a separate object and the loaded grid is its
    // content.
    EXPECT_NE(std::static_pointer_cast<UiElement>(grid.FormElement), grid.Root);
    EXPECT_EQ(grid.FormElement->Content(), grid.Root);
}

TEST(FormLoader, RefusalsNameWhatIsWrong) {
    EXPECT_EQ(Failure(R"({"type":"Form","children":[{"type":"Grid"},{"type":"Grid"}]})"),
              "Form: A Form holds one content element; a second child has nowhere to go.");
    // Names are unique regardless of case, and the message quotes the second spelling, the one
    // that clashed.
    EXPECT_EQ(
        Failure(
            R"({"type":"Grid","children":[{"type":"Label","name":"title"},{"type":"Label","name":"TITLE"}]})"),
        "Two elements are named 'TITLE'.");
    EXPECT_EQ(Failure(R"({"type":"Label","properties":{"wibble":1}})"), "Label has no property 'wibble'.");
    // The message gives the element's name when it has one, and the property as FontSize even
    // though the document wrote fontSize.
    EXPECT_TRUE(Failure(R"({"type":"Label","name":"title","properties":{"fontSize":"big"}})")
                    .starts_with("Label 'title'.FontSize: "));
    EXPECT_TRUE(Failure(R"({"type":"Nope"})").starts_with("Control type 'Nope' is not registered."));
    EXPECT_THROW(
        FormLoader(Vantrel::Testing::TestControls().get()).Load(FormJson::Deserialize(R"({"root":null})")),
        MarkupException);
}

TEST(FormLoader, SizingDefaults) {
    // Without bounds a label has no size of its own to fall back on, so autoSize false is
    // overridden; with bounds, as in the next case, it is honoured.
    auto plain = Load(R"({"type":"Label","properties":{"autoSize":false}})");
    EXPECT_TRUE(std::dynamic_pointer_cast<Label>(plain.Root)->AutoSize());
    auto bounded = Load(R"({"type":"Label","properties":{"autoSize":false,"Bounds":"0,0,10,10"}})");
    EXPECT_FALSE(std::dynamic_pointer_cast<Label>(bounded.Root)->AutoSize());

    // A stack panel inside another sizes itself unless it has bounds. The one inside a Grid below
    // does not, so the parent's type matters as well.
    auto stacks = Load(R"({"type":"StackPanel","children":[{"type":"StackPanel","name":"inner"},
        {"type":"StackPanel","name":"fixed","properties":{"bounds":"0,0,10,10"}}]})");
    EXPECT_TRUE(stacks.Find<StackPanel>("inner")->AutoSize());
    EXPECT_FALSE(stacks.Find<StackPanel>("fixed")->AutoSize());
    auto inGrid = Load(R"({"type":"Grid","children":[{"type":"StackPanel","name":"s"}]})");
    EXPECT_FALSE(inGrid.Find<StackPanel>("s")->AutoSize());
}

TEST(FormLoader, FindBindingsAndTokens) {
    auto form = Load(R"({"type":"Grid","properties":{"background":"$token:Surface"},
        "children":[{"type":"Label","name":"Title","bind":{"Text":"title"},"properties":{"text":"Hi"}}]})");
    EXPECT_EQ(form.Find<Label>("title")->Text(), "Hi");
    try {
        // The element exists but is a Label, so the message differs from that of a missing name.
        // It quotes the name as the caller spelled it.
        form.Find<Grid>("TITLE");
        FAIL();
    } catch (const MarkupException& e) {
        EXPECT_EQ(e.Message(), "Element 'TITLE' is a Label, not a Grid.");
    }
    EXPECT_THROW(form.Find<Label>("none"), MarkupException);
    const auto* label = form.Find<Label>("title").get();
    // Bindings and tokens are keyed by the element's address, so the key is meaningful just while
    // the form keeps that element alive.
    ASSERT_TRUE(form.Bindings().contains(label));
    EXPECT_EQ(*form.Bindings().at(label).Find("text"), "title");
    const auto& tokens = form.ThemeTokens().at(form.Root.get());
    // The record holds the property's own name, Background, not the "background" of the document.
    EXPECT_EQ(tokens.begin()->first, "Background");
    EXPECT_EQ(std::dynamic_pointer_cast<Grid>(form.Root)->Background(), ThemeData::Default()->Colors.Surface);
    const auto light = ThemeData::Light();
    // The theme is passed in, so one token text gives a different lookup per theme. That is why
    // the token is recorded beside the colour it first gave.
    EXPECT_EQ(FormInstance::TokenColor("$token:Accent", *ThemeData::Default()),
              ThemeData::Default()->Colors.Accent);
    EXPECT_EQ(FormInstance::TokenColor("$token:Accent", *light), light->Colors.Accent);
    // An unknown token and a name without the $token: prefix both give no colour instead of an
    // error.
    EXPECT_EQ(FormInstance::TokenColor("$token:Nope", *light), std::nullopt);
    EXPECT_EQ(FormInstance::TokenColor("Accent", *light), std::nullopt);
}

// A line grid's child nodes are its columns, not its children: each becomes a caption, a width and
// the template of one cell per row, built when the grid builds its rows.
TEST(FormLoader, LineGridChildrenBecomeColumns) {
    auto form = Load(R"({"type":"StackPanel","children":[{"type":"LineGrid","name":"lines","children":[
        {"type":"Label","name":"qty","properties":{"header":"Quantity","width":80,"text":"1",
            "color":"$token:Accent"}},
        {"type":"Label","name":"note","bind":{"Text":"note"},"properties":{"Width":"wide"}}]}]})");
    auto grid = form.Find<LineGrid>("lines");
    ASSERT_EQ(grid->Columns().size(), 2u);
    EXPECT_EQ(grid->ColumnAt(0).Header, "Quantity");
    EXPECT_EQ(grid->ColumnAt(0).Width.Type, GridUnitType::Pixel);
    // A number is taken as pixels, so 80 gives a fixed width of 80.
    EXPECT_EQ(grid->ColumnAt(0).Width.Value, 80);
    // With no header property the caption falls back to the node's name. The width "wide" cannot
    // be read as a size, so the column takes one star.
    EXPECT_EQ(grid->ColumnAt(1).Header, "note");
    EXPECT_EQ(grid->ColumnAt(1).Width.Type, GridUnitType::Star);
    EXPECT_EQ(grid->ColumnAt(1).Width.Value, 1);
    for (const auto& child : grid->Children())
        EXPECT_EQ(std::dynamic_pointer_cast<Label>(child), nullptr);
    // Cell names stay inside their row.
    EXPECT_THROW(form.Find<Label>("qty"), MarkupException);

    // Adding rows creates no cells by itself; Rebuild turns the two rows into two editors.
    grid->Rows().push_back(ViewItem());
    grid->Rows().push_back(ViewItem());
    grid->Rebuild();
    ASSERT_EQ(grid->Editors().size(), 2u);
    // The second row is inspected to show that the template is applied again per row and not used
    // up by the first.
    const auto& cells = grid->Editors()[1]->Cells();
    ASSERT_EQ(cells.size(), 2u);
    auto quantity = std::dynamic_pointer_cast<Label>(cells[0]);
    ASSERT_NE(quantity, nullptr);
    EXPECT_EQ(quantity->Text(), "1");
    EXPECT_EQ(quantity->Color(), ThemeData::Default()->Colors.Accent);
    // The records outlive the instance: cells built later still land in the form's maps.
    EXPECT_EQ(form.ThemeTokens().at(quantity.get()).begin()->first, "Color");
    EXPECT_EQ(*form.Bindings().at(cells[1].get()).Find("text"), "note");

    // The same bad property on a plain Label fails at load. Here the grid has no rows, so the cell
    // is not built and the property is not examined.
    EXPECT_EQ(Failure(R"({"type":"LineGrid","children":[{"type":"Label","properties":{"wibble":1}}]})"),
              "(loaded)");
}

TEST(FormLoaderGolden, LoadedDocument) {
    // One check box gives isChecked as the text "False" and the other as a JSON true, so both
    // forms of a boolean are covered by the image.
    auto form =
        Load(R"({"type":"StackPanel","properties":{"padding":16,"spacing":10,"stretchCross":true},"children":[
        {"type":"Label","properties":{"text":"Delivery note","fontSize":20,"bold":true}},
        {"type":"Label","properties":{"text":"MSCU 123456-7","color":"$token:TextMuted"}},
        {"type":"Panel","properties":{"bounds":"0,0,0,1","background":"$token:Border"}},
        {"type":"CheckBox","properties":{"text":"Seal checked","isChecked":"False"}},
        {"type":"CheckBox","properties":{"text":"Paperwork complete","isChecked":true}},
        {"type":"Button","properties":{"text":"Confirm","horizontalAlignment":"Start"}}]})");
    auto surface = Gfx::Surface::MakeRaster(320, 240);
    form.FormElement->SetBounds({0, 0, 320, 240});
    // Self-sizing controls measure while they draw; the second frame lays them out at their sizes.
    for (int frame = 0; frame < 3; ++frame) {
        form.FormElement->Layout();
        // The surface is cleared before each frame, or marks from the unsettled first layout would
        // remain in the picture that is compared.
        surface->GetCanvas().Clear(ThemeData::Default()->Colors.AppBackground);
        form.FormElement->Draw(surface->GetCanvas());
    }
    EXPECT_TRUE(Gfx::Testing::MatchesGolden(*surface, "markup/form-loaded"));
}

TEST(Identifiers, Pascal) {
    EXPECT_EQ(Identifiers::Pascal("record-header"), "RecordHeader");
    EXPECT_EQ(Identifiers::Pascal("explorer-pane"), "ExplorerPane");
    EXPECT_EQ(Identifiers::Pascal("view header"), "ViewHeader");
    // Any of the separators shown, be it a hyphen, space, underscore or dot, starts a new word, so
    // "a_b.c" gives three capitals.
    EXPECT_EQ(Identifiers::Pascal("a_b.c"), "ABC");
    // A digit has no upper case, and the letter after it is not raised in its place: "2nd" stays
    // as it is and "step" becomes "Step".
    EXPECT_EQ(Identifiers::Pascal("2nd-step"), "2ndStep");
}

} // namespace
} // namespace Vantrel::Markup
