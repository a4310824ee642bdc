/*
 * Checks that a PropertyGrid builds its rows from registered type descriptors and that its editors
 * write back to the selected object. The static descriptors and property rows describe Gadget and
 * Entry, and RegisterOnce hands them to InspectableTypes before the fixture makes its grid. A
 * typical test selects the gadget, looks up an editor by property name and drives it directly. The
 * edit then goes through the row's setter into the gadget, and PropertyValueChanged adds the name
 * to the changed list.
 */
#include "TestSupport/PanelsTestScene.h"

#include "Toolkit/Controls/Button.h"
#include "Toolkit/Controls/CheckBox.h"
#include "Toolkit/Controls/ColorPicker.h"
#include "Toolkit/Core/ColorTypeName.h"
#include "Toolkit/Controls/ComboBox.h"
#include "Toolkit/Controls/Dialog.h"
#include "Toolkit/Core/InspectableTypes.h"
#include "Toolkit/Core/Label.h"
#include "Toolkit/Views/ListBox.h"
#include "Toolkit/Controls/NumericUpDown.h"
#include "Toolkit/Views/PropertyGrid.h"
#include "Toolkit/Core/StackPanel.h"
#include "Toolkit/Controls/TextArea.h"
#include "Toolkit/Controls/TextBox.h"
#include "Toolkit/Core/Theme.h"

#include "vt/enum.h"
#include "vt/exception.h"
#include "vt/live_list.h"

#include <limits>
#include <optional>
#include <string>
#include <vector>

namespace InspectorTestData {

enum class Mode : int32_t { Off = 0, On = 1, Auto = 2 };
VT_ENUM(Mode, "InspectorTestData.Mode", (Off, On, Auto))

struct Entry {
    std::string Text;
    std::string Header;
};

// An element with one member of every kind the inspector edits.
class Gadget : public Vantrel::Panel {
public:
    bool Flag = false;
    int32_t Count = 0;
    float Size = 1.5f;
    // An empty optional means unset. The getter turns that into an empty vt::Object, and the text
    // box then shows the (theme) placeholder.
    std::optional<float> Gap;
    std::string Name = "gadget";
    Vantrel::Gfx::Color Tint = 0xFF112233;
    std::optional<Vantrel::Gfx::Color> Accent;
    // The type is written in full because the member takes over the name Mode inside this class.
    // In the initialiser, lookup before :: skips the member and still finds the enum.
    InspectorTestData::Mode Mode = Mode::Auto;
    std::vector<std::string> Tags = {"a", "b"};
    std::vector<std::shared_ptr<Entry>> Entries;
    std::vector<int32_t> Codes = {1, 2, 3};
};

} // namespace InspectorTestData

VT_TYPE_NAME_AS(InspectorTestData::Entry, "InspectorTestData.Entry")
VT_TYPE_NAME_AS(InspectorTestData::Gadget, "InspectorTestData.Gadget")

using namespace Vantrel;
using InspectorTestData::Entry;
using InspectorTestData::Gadget;
using InspectorTestData::Mode;

namespace {

// The descriptors point at one another, so each is declared before the ones that use it. constinit
// forces compile-time initialisation, which makes them ready before any dynamic initialiser runs.
constinit const TypeDescriptor BaseType{"UiElement", "Vantrel.UiElement", nullptr, TypeKind::Element};
constinit const TypeDescriptor GadgetType{
    "Gadget", "InspectorTestData.Gadget", &BaseType, TypeKind::Element, nullptr, false, &typeid(Gadget)};
constinit const TypeDescriptor EntryType{"Entry", "InspectorTestData.Entry", nullptr, TypeKind::Item};
constinit const TypeDescriptor BoolType{"bool", "System.Boolean"};
constinit const TypeDescriptor IntType{"int", "System.Int32"};
constinit const TypeDescriptor FloatType{"float", "System.Single"};
constinit const TypeDescriptor FloatOptType{
    "float?", "System.Nullable`1[System.Single]", nullptr, TypeKind::Value, &FloatType, true};
constinit const TypeDescriptor StringType{"string", "System.String"};
constinit const TypeDescriptor ColorType{"colour", "SkiaSharp.SKColor"};
constinit const TypeDescriptor ColorOptType{
    "colour?", "System.Nullable`1[SkiaSharp.SKColor]", nullptr, TypeKind::Value, &ColorType, true};
constinit const TypeDescriptor ModeType{"Mode", "InspectorTestData.Mode", nullptr, TypeKind::Enum};
constinit const TypeDescriptor StringListType{
    "list<string>", "System.Collections.Generic.List`1[System.String]", nullptr, TypeKind::List, &StringType};
constinit const TypeDescriptor EntryListType{"list<Entry>",
                                             "System.Collections.Generic.List`1[InspectorTestData.Entry]",
                                             nullptr, TypeKind::List, &EntryType};
constinit const TypeDescriptor IntListType{"list<int>", "System.Collections.Generic.List`1[System.Int32]",
                                           nullptr, TypeKind::List, &IntType};

// The rows read the target as a shared_ptr<UiElement>, which is why Select upcasts the gadget
// before passing it on. The dynamic cast goes back down and gives a null pointer for another
// element type.
std::shared_ptr<Gadget> G(const vt::Object& target) {
    return std::dynamic_pointer_cast<Gadget>(target.As<std::shared_ptr<UiElement>>());
}
std::shared_ptr<Entry> E(const vt::Object& target) {
    return target.As<std::shared_ptr<Entry>>();
}

// Get is pasted in as the whole body of the getter lambda, so it must be complete statements with
// a return, and it may use the parameter t. Set is passed on unchanged, as a lambda or as nullptr
// for a row without a setter. Braces do not shield commas from the preprocessor, so a comma in
// either argument has to sit inside parentheses.
#define GADGET_ROW(Name, Type, Description, Get, Set)                                                        \
    InspectableProperty(                                                                                     \
        &GadgetType, #Name, &Type, Description, [](const vt::Object& t) -> vt::Object { Get }, Set)

// The list rows have no setter: their getters return a LiveList over the gadget's own vector,
// passed along with the shared_ptr that owns it, so edits made through the view land in the
// vector. Codes is bound through a const reference and Status is computed from Name; neither gets
// an editor. Static storage keeps the row pointers taken in RegisterOnce valid.
const InspectableProperty Rows[] = {
    GADGET_ROW(Flag, BoolType, "Whether it is on.", return G(t)->Flag;
               , [](const vt::Object& t, const vt::Object& v) { G(t)->Flag = v.As<bool>(); }),
    GADGET_ROW(Count, IntType, std::nullopt, return G(t)->Count;
               ,
               [](const vt::Object& t, const vt::Object& v) {
                   const auto value = v.As<int32_t>();
                   // The check comes before the assignment, so a refused value leaves Count as it
                   // was. The grid turns the exception into a "could not set" description, and the
                   // test compares that text, parameter name included.
                   if (value < 0) throw vt::ArgumentOutOfRangeException("value", "Count cannot be negative.");
                   G(t)->Count = value;
               }),
    GADGET_ROW(Size, FloatType, std::nullopt, return G(t)->Size;
               , [](const vt::Object& t, const vt::Object& v) { G(t)->Size = v.As<float>(); }),
    GADGET_ROW(Gap, FloatOptType, std::nullopt, return G(t)->Gap ? vt::Object(*G(t)->Gap) : vt::Object();
               , [](const vt::Object& t, const vt::Object& v) { G(t)->Gap = v.As<std::optional<float>>(); }),
    GADGET_ROW(Name, StringType, std::nullopt, return G(t)->Name;
               , [](const vt::Object& t, const vt::Object& v) { G(t)->Name = v.As<std::string>(); }),
    GADGET_ROW(Tint, ColorType, std::nullopt, return G(t)->Tint;
               , [](const vt::Object& t, const vt::Object& v) { G(t)->Tint = v.As<Gfx::Color>(); }),
    GADGET_ROW(
        Accent, ColorOptType, std::nullopt, return G(t)->Accent ? vt::Object(*G(t)->Accent) : vt::Object();
        , [](const vt::Object& t, const vt::Object& v) { G(t)->Accent = v.As<std::optional<Gfx::Color>>(); }),
    GADGET_ROW(Mode, ModeType, std::nullopt, return G(t)->Mode;
               , [](const vt::Object& t, const vt::Object& v) { G(t)->Mode = v.As<Mode>(); }),
    GADGET_ROW(Tags, StringListType, std::nullopt, auto g = G(t);
               return vt::LiveList<std::string>(g, g->Tags);, nullptr),
    GADGET_ROW(Entries, EntryListType, std::nullopt, auto g = G(t);
               return vt::LiveList<std::shared_ptr<Entry>>(g, g->Entries);, nullptr),
    GADGET_ROW(Codes, IntListType, std::nullopt, auto g = G(t); const auto& codes = g->Codes;
               return vt::LiveList<int32_t>(g, codes);, nullptr),
    GADGET_ROW(Status, StringType, std::nullopt, return G(t)->Name + " ready";, nullptr),
};
const InspectableProperty BaseRows[] = {
    InspectableProperty(
        &BaseType, "IsVisible", &BoolType, std::nullopt,
        [](const vt::Object& t) -> vt::Object { return t.As<std::shared_ptr<UiElement>>()->IsVisible(); },
        nullptr),
};
const InspectableProperty EntryRows[] = {
    InspectableProperty(
        &EntryType, "Text", &StringType, std::nullopt,
        [](const vt::Object& t) -> vt::Object { return E(t)->Text; },
        [](const vt::Object& t, const vt::Object& v) { E(t)->Text = v.As<std::string>(); }),
    InspectableProperty(
        &EntryType, "Header", &StringType, std::nullopt,
        [](const vt::Object& t) -> vt::Object { return E(t)->Header; },
        [](const vt::Object& t, const vt::Object& v) { E(t)->Header = v.As<std::string>(); }),
};

// SetUp calls this for each test, but the static initialiser runs the lambda on the first call
// only, so the types are added once per process.
void RegisterOnce() {
    static const bool done = [] {
        std::vector<const InspectableProperty*> rows;
        for (const auto& row : Rows)
            rows.push_back(&row);
        for (const auto& row : BaseRows)
            rows.push_back(&row);
        for (const auto& row : EntryRows)
            rows.push_back(&row);
        static const ItemFactory factories[] = {
            {&EntryType, []() -> vt::Object { return std::make_shared<Entry>(); }}};
        static const EnumValueList enums[] = {{&ModeType, {Mode::Off, Mode::On, Mode::Auto}}};
        static const TypeHandle types[] = {&GadgetType, &EntryType};
        InspectableTypes::Add(rows, factories, enums, types);
        return true;
    }();
    (void)done;
}

class PropertyGridTest : public Testing::PanelsScene {
protected:
    void SetUp() override {
        PanelsScene::SetUp();
        RegisterOnce();
        gadget = std::make_shared<Gadget>();
        grid = Add(std::make_shared<PropertyGrid>(), Gfx::Rect::FromXYWH(0, 0, 400, 300));
        grid->PropertyValueChanged.Add([this](const std::string& name) { changed.push_back(name); });
    }
    void Select() { grid->SetSelectedObject(std::static_pointer_cast<UiElement>(gadget)); }
    // Property rows sit among headings and labels in one stack, so the cast picks them out. The
    // stack owns the row: the pointer is good only until the rows are rebuilt. An unknown or
    // filtered name gives null.
    PropertyGrid::PropertyRow* Row(std::string_view name) {
        for (const auto& child : grid->RowsStack()->Children())
            if (auto* row = dynamic_cast<PropertyGrid::PropertyRow*>(child.get());
                row && row->Property().Name() == name)
                return row;
        return nullptr;
    }
    template <class T> T& EditorOf(std::string_view name) {
        auto* row = Row(name);
        EXPECT_NE(row, nullptr) << name;
        auto* editor = dynamic_cast<T*>(row->Editor().get());
        EXPECT_NE(editor, nullptr) << name;
        return *editor;
    }
    // Gathers headings and plain labels in stack order and leaves out the property rows, so the
    // result shows the grouping alone.
    std::vector<std::string> Titles() {
        std::vector<std::string> titles;
        for (const auto& child : grid->RowsStack()->Children()) {
            if (auto* header = dynamic_cast<PropertyGrid::GroupHeader*>(child.get()))
                titles.push_back(header->Title());
            if (auto* label = dynamic_cast<Label*>(child.get())) titles.push_back(label->Text());
        }
        return titles;
    }

    std::shared_ptr<Gadget> gadget;
    std::shared_ptr<PropertyGrid> grid;
    std::vector<std::string> changed;
};

TEST_F(PropertyGridTest, GroupsFollowTheTypeChainAndTheFilter) {
    EXPECT_EQ(Titles(), std::vector<std::string>{"No object selected"});
    grid->SetHeaderText("ALL PROPERTIES");
    Select();
    EXPECT_EQ(Titles(), (std::vector<std::string>{"ALL PROPERTIES", "Gadget", "UiElement"}));
    EXPECT_EQ(Row("Status")->Editor(), nullptr);
    EXPECT_EQ(Row("Codes")->Editor(), nullptr);
    EXPECT_EQ(
        PropertyGrid::FormatReadOnly(Row("Codes")->Property().GetValue(grid->SelectedObject()), &IntListType),
        "List<int> (3)");

    // The same object does not rebuild: the editors stay.
    const auto* editor = Row("Name")->Editor().get();
    Select();
    EXPECT_EQ(Row("Name")->Editor().get(), editor);

    // The predicate refuses every name, and a group left without rows loses its heading too, so
    // only the header text remains. The selected object stays the same here, and selecting it
    // again would not rebuild, hence the explicit Rebuild.
    grid->SetPropertyVisible([](std::string_view) { return false; });
    grid->Rebuild();
    EXPECT_EQ(Titles(), std::vector<std::string>{"ALL PROPERTIES"});
    grid->SetPropertyVisible(nullptr);
    grid->SetSelectedObject(vt::Object(std::static_pointer_cast<UiElement>(std::make_shared<Panel>())));
    EXPECT_EQ(Titles(), (std::vector<std::string>{"ALL PROPERTIES", "No inspectable properties"}));
}

TEST_F(PropertyGridTest, EditorsWriteThroughTheRegistry) {
    Select();
    EditorOf<CheckBox>("Flag").OnClick();
    EXPECT_TRUE(gadget->Flag);
    EXPECT_EQ(grid->DescriptionText(), "Flag \u2014 Whether it is on.");

    auto& count = EditorOf<NumericUpDown>("Count");
    // The range is the int range, so a large count is never clamped by the editor.
    EXPECT_GE(count.Maximum(), 2.0e9f);
    // Halves round to the even neighbour: 2.5 becomes 2 and 3.5 becomes 4. Rounding half up would
    // give 3 for the first, and truncating would give 3 for the second.
    count.SetValue(2.5f);
    EXPECT_EQ(gadget->Count, 2);
    count.SetValue(3.5f);
    EXPECT_EQ(gadget->Count, 4);
    count.SetValue(-1);
    EXPECT_EQ(gadget->Count, 4);
    EXPECT_EQ(grid->DescriptionText(),
              "Count \u2014 could not set: Count cannot be negative. (Parameter 'value')");

    auto& gap = EditorOf<TextBox>("Gap");
    EXPECT_EQ(gap.Placeholder(), "(theme)");
    gap.SetText("  2.25 ");
    EXPECT_EQ(gadget->Gap, 2.25f);
    // Raising TextChanged runs the editor's handler as typing would, without setting the box's own
    // text. Text that is not a number is ignored, while blank text clears the optional.
    gap.TextChanged.Raise("nonsense");
    EXPECT_EQ(gadget->Gap, 2.25f);
    gap.TextChanged.Raise("   ");
    EXPECT_FALSE(gadget->Gap);

    auto& name = EditorOf<TextBox>("Name");
    EXPECT_EQ(name.Text(), "gadget");
    name.TextChanged.Raise("crane");
    EXPECT_EQ(gadget->Name, "crane");

    auto& mode = EditorOf<ComboBox>("Mode");
    EXPECT_EQ(mode.Items(), (std::vector<std::string>{"Off", "On", "Auto"}));
    EXPECT_EQ(mode.SelectedIndex(), 2);
    mode.SetSelectedIndex(1);
    EXPECT_EQ(gadget->Mode, Mode::On);
    // There is one entry for each write that went through: the Count of -1 and the Gap text
    // "nonsense" are absent, while clearing Gap counts as a change.
    EXPECT_EQ(changed, (std::vector<std::string>{"Flag", "Count", "Count", "Gap", "Gap", "Name", "Mode"}));
}

TEST_F(PropertyGridTest, LargeIntsRoundTripThroughTheNumberEditor) {
    // 2^24 + 1 and its neighbours have no float of their own.
    gadget->Count = 16777217;
    Select();
    auto& count = EditorOf<NumericUpDown>("Count");
    EXPECT_EQ(count.Field()->Text(), "16777217");
    count.StepBy(1);
    EXPECT_EQ(gadget->Count, 16777218);
    EXPECT_EQ(count.Field()->Text(), "16777218");
    // Near two billion, floats are 128 apart, so 2000000001 would come back as 2000000000. The
    // typed digits must not pass through a float on their way to the gadget.
    count.Field()->SetText("2000000001");
    count.Commit();
    EXPECT_EQ(gadget->Count, 2000000001);
    count.StepBy(-1);
    EXPECT_EQ(gadget->Count, 2000000000);

    // A small value reads as it always did.
    count.StepBy(0);
    count.Field()->SetText("7");
    count.Commit();
    EXPECT_EQ(gadget->Count, 7);
    EXPECT_EQ(count.Field()->Text(), "7");
}

TEST_F(PropertyGridTest, MutedTextFollowsAThemeSwitch) {
    // Pixels inside the "No object selected" label drawn in the theme's muted colour.
    auto mutedPixels = [this](Gfx::Color muted) {
        Settle();
        const auto b = grid->RowsStack()->Children()[0]->Bounds();
        int count = 0;
        for (int y = std::max(0, int(b.Top)); y < std::min(surface->Height(), int(b.Bottom)); ++y)
            for (int x = std::max(0, int(b.Left)); x < std::min(surface->Width(), int(b.Right)); ++x) {
                const auto p = surface->PixelAt(x, y);
                if (std::abs(p.Red() - muted.Red()) <= 3 && std::abs(p.Green() - muted.Green()) <= 3 &&
                    std::abs(p.Blue() - muted.Blue()) <= 3)
                    ++count;
            }
        return count;
    };
    // Both themes use the same grid, and the test does not rebuild it in between, so the label has
    // to pick up the new colour after SetTheme alone. The title check makes sure that child 0 is
    // that label.
    for (const auto& theme : {ThemeData::Light(), ThemeData::Dark()}) {
        scene->SetTheme(theme);
        ASSERT_EQ(Titles(), std::vector<std::string>{"No object selected"});
        EXPECT_GT(mutedPixels(theme->Colors.TextMuted), 0);
    }
}

TEST_F(PropertyGridTest, ChoicesTurnAStringIntoADropDown) {
    // The choices are in place before Select builds the rows. The current name, "gadget", is the
    // second entry in the list, so the drop-down starts at index 1.
    grid->SetPropertyChoices([](std::string_view name) {
        return name == "Name" ? std::vector<std::string>{"crane", "gadget"} : std::vector<std::string>();
    });
    Select();
    auto& name = EditorOf<ComboBox>("Name");
    EXPECT_EQ(name.SelectedIndex(), 1);
    name.SetSelectedIndex(0);
    EXPECT_EQ(gadget->Name, "crane");
}

TEST_F(PropertyGridTest, ColorEditorParsesAndUnsets) {
    // Short forms double each digit: #abc becomes AABBCC with alpha FF, and in a four-digit form
    // alpha comes first, so 8abc becomes 88AABBCC. The leading hash may be absent or repeated.
    // Five digits, letters outside the hex range and empty text give no colour.
    const std::vector<std::pair<std::string, std::optional<uint32_t>>> cases = {
        {"#abc", 0xFFAABBCC},     {"##8abc", 0x88AABBCC}, {"123456", 0xFF123456}, {"#80123456", 0x80123456},
        {"#12345", std::nullopt}, {"#xyz", std::nullopt}, {"", std::nullopt}};
    for (const auto& [text, expected] : cases) {
        const auto parsed = PropertyGrid::ColorEditor::ParseHex(text);
        EXPECT_EQ(parsed ? std::optional<uint32_t>(parsed->Argb) : std::nullopt, expected) << text;
    }
    Select();
    auto& tint = EditorOf<PropertyGrid::ColorEditor>("Tint");
    EXPECT_EQ(tint.HexBox()->Text(), "#ff112233");
    // Tint is not optional, so empty text is refused and the old colour stays. Blank text on
    // Accent further down unsets it instead.
    tint.ApplyHex("");
    EXPECT_EQ(gadget->Tint, Gfx::Color(0xFF112233));
    tint.ApplyHex("#f0a");
    EXPECT_EQ(gadget->Tint, Gfx::Color(0xFFFF00AA));
    EXPECT_EQ(tint.HexBox()->Text(), "#ffff00aa");

    auto& accent = EditorOf<PropertyGrid::ColorEditor>("Accent");
    accent.ApplyHex("#102030");
    EXPECT_EQ(gadget->Accent, Gfx::Color(0xFF102030));
    accent.ApplyHex("  ");
    EXPECT_FALSE(gadget->Accent);
    Frame();
    // Clicking the crossed swatch opens the picker at the theme's accent.
    const auto swatch = accent.SwatchRect();
    Click(swatch.Left + 5, swatch.CenterY());
    // The expected value goes through a second picker, so any change that SetColor and Color make
    // to a colour affects both sides alike.
    ColorPicker atAccent;
    atAccent.SetColor(Colors().Accent);
    EXPECT_EQ(accent.Picker()->Color(), atAccent.Color());
}

TEST_F(PropertyGridTest, StringListEditsReachTheElement) {
    // A line holding only a carriage return counts as blank and is dropped, and the final newline
    // adds no empty entry, but the spaces around "two" are kept.
    EXPECT_EQ(PropertyGrid::SplitLines("one\n\r\n two \nthree\n"),
              (std::vector<std::string>{"one", " two ", "three"}));
    Select();
    Frame();
    auto& button = EditorOf<Button>("Tags");
    EXPECT_EQ(button.Text(), "Edit\u2026 (2)");
    ASSERT_TRUE(button.Tooltip());
    button.OnClick();
    ASSERT_EQ(scene->Dialogs().size(), 1u);
    auto dialog = std::dynamic_pointer_cast<Dialog>(scene->Dialogs()[0].Element);
    auto area = std::dynamic_pointer_cast<TextArea>(dialog->Content());
    EXPECT_EQ(area->Text(), "a\nb");
    area->SetText("x\r\n\r\ny\n");
    dialog->Buttons()[1]->OnClick();
    EXPECT_EQ(gadget->Tags, (std::vector<std::string>{"x", "y"}));
    EXPECT_EQ(button.Text(), "Edit\u2026 (2)");
    EXPECT_EQ(changed, std::vector<std::string>{"Tags"});

    // Cancel changes nothing.
    button.OnClick();
    Frame();
    dialog = std::dynamic_pointer_cast<Dialog>(scene->Dialogs().back().Element);
    std::dynamic_pointer_cast<TextArea>(dialog->Content())->SetText("z");
    dialog->Buttons()[0]->OnClick();
    EXPECT_EQ(gadget->Tags, (std::vector<std::string>{"x", "y"}));
}

TEST_F(PropertyGridTest, CollectionPaneAddsRemovesAndMovesItems) {
    Select();
    // The value is a live view of gadget->Entries, so the pane works on the gadget's own vector
    // and the checks can read the result there.
    const auto items = Row("Entries")->Property().GetValue(grid->SelectedObject());
    PropertyGrid::CollectionEditorPane pane(items, &EntryType);
    EXPECT_EQ(pane.List()->SelectedIndex(), -1);
    pane.Add();
    pane.Add();
    ASSERT_EQ(gadget->Entries.size(), 2u);
    EXPECT_EQ(pane.List()->SelectedIndex(), 1);
    EXPECT_EQ(pane.List()->Items(), (std::vector<std::string>{"Entry", "Entry"}));
    gadget->Entries[1]->Header = "second";
    pane.RefreshList(1);
    EXPECT_EQ(pane.List()->Items()[1], "second");

    // Editing in the inner grid renames the item in the list at once.
    const auto first = gadget->Entries[0];
    pane.List()->SetSelectedIndex(0);
    // The three children are the group heading, then Text and Header in the order of EntryRows.
    // Child 1 is therefore the Text row, and reordering EntryRows would break the lookup below.
    ASSERT_EQ(pane.InnerGrid()->RowsStack()->Children().Count(), 3);
    auto* textRow =
        dynamic_cast<PropertyGrid::PropertyRow*>(pane.InnerGrid()->RowsStack()->Children()[1].get());
    static_cast<TextBox&>(*textRow->Editor()).TextChanged.Raise("first");
    EXPECT_EQ(first->Text, "first");
    EXPECT_EQ(pane.List()->Items()[0], "first");

    // The first item is selected, so moving it up does nothing. Moving it down puts it at index 1
    // and the selection follows; another move down stops at the end of the list.
    pane.Move(-1);
    EXPECT_EQ(gadget->Entries[0], first);
    pane.Move(1);
    EXPECT_EQ(gadget->Entries[1], first);
    EXPECT_EQ(pane.List()->SelectedIndex(), 1);
    pane.Move(1);
    EXPECT_EQ(gadget->Entries[1], first);
    // The second call has something to remove because the selection passes to the item left by the
    // first. Once the list is empty, the index is -1 and the inner grid holds no object.
    pane.RemoveSelected();
    pane.RemoveSelected();
    EXPECT_TRUE(gadget->Entries.empty());
    EXPECT_EQ(pane.List()->SelectedIndex(), -1);
    EXPECT_TRUE(pane.InnerGrid()->SelectedObject().IsNull());
}

TEST_F(PropertyGridTest, RowLayoutFollowsTheNameColumn) {
    Select();
    Frame();
    auto* flag = Row("Flag");
    EXPECT_FLOAT_EQ(flag->Editor()->Bounds().Width(), 24);
    auto* name = Row("Name");
    EXPECT_FLOAT_EQ(name->Editor()->Bounds().Right, name->Bounds().Right - 4);
    // With no name column the editor starts 2 px inside the row. The row pointer taken earlier is
    // still in use, so changing the fraction must lay the rows out again without rebuilding them.
    grid->SetNameColumnFraction(0);
    Frame();
    EXPECT_FLOAT_EQ(name->Editor()->Bounds().Left, name->Bounds().Left + 2);
}

TEST_F(PropertyGridTest, Golden) {
    grid->SetHeaderText("ALL PROPERTIES");
    // Returning nullopt gives the UiElement heading no decoration, so the image covers a heading
    // of each sort.
    grid->SetGroupStyle([](std::string_view name) -> std::optional<PropertyGrid::GroupDecoration> {
        if (name == "Gadget") return PropertyGrid::GroupDecoration{IconGlyph::ChevronRight, 0xFF4FC3F7};
        return std::nullopt;
    });
    Select();
    Row("Size")->OnClick();
    Settle();
    EXPECT_TRUE(Gfx::Testing::MatchesGolden(*surface, "toolkit/views-property-grid"));
}

} // namespace
