/*
 * Drives a postal code picker through clicks, keys, typed text and direct calls, then checks its
 * display rows, filter boxes, layout and picked codes. The fixture fills the picker with five rows
 * in two states and counts CodesChanged events in changes. Rows, filters and picks feed a rebuild
 * that happens during a frame, so the tests call Frame between a change and the check of what is
 * displayed. The click helpers find a row by adding up the heights of the rows above it.
 */
#include "TestSupport/GoldenImage.h"
#include "TestSupport/RootPanelScene.h"

#include "Toolkit/Controls/Chip.h"
#include "Toolkit/Controls/ComboBox.h"
#include "Gfx/Canvas.h"
#include "Gfx/Surface.h"
#include "Toolkit/Core/Label.h"
#include "Toolkit/Core/Panel.h"
#include "Toolkit/Controls/PostalCodePicker.h"
#include "Toolkit/Controls/PostalCodePickerParts.h"
#include "Toolkit/Controls/ScrollView.h"
#include "Toolkit/Controls/SearchBox.h"
#include "Toolkit/Core/Theme.h"
#include "Toolkit/Controls/TokenBox.h"
#include "Toolkit/Core/UiScene.h"
#include "Toolkit/Core/WrapPanel.h"

#include "vt/encoding.h"
#include "vt/exception.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

using namespace Vantrel;

namespace {

using Codes = std::vector<std::string>;
using Kind = PostalCodePickerRowKind;

// The county comes before the holder here, but the record takes the holder first, so the body
// swaps the two. Keep that in mind when passing them by position. Left out, holders is a null
// list, which differs from an empty one.
PostalCodeRow Row(const char* state, const char* city, const char* code, std::optional<std::string> county,
                  std::optional<std::string> heldBy = std::nullopt,
                  std::optional<std::string> since = std::nullopt,
                  vt::ReadOnlyList<std::string> holders = nullptr) {
    return PostalCodeRow{state, city, code, std::move(heldBy), std::move(county), std::move(since), holders};
}

class PostalCodePickerTest : public Vantrel::Testing::RootPanelScene {
protected:
    PostalCodePickerTest() : RootPanelScene(600, 500) {}

    // The base set-up must run first, since root and scene are used below. The picker gets a
    // height of 0 because it works out its own height during layout. The closing frame builds the
    // display rows that the tests read at once.
    void SetUp() override {
        RootPanelScene::SetUp();
        picker = std::make_shared<PostalCodePicker>();
        picker->SetBounds(Gfx::Rect::FromXYWH(20, 20, 560, 0));
        // This is the zone being edited: codes held by South alone are not marked as held.
        picker->SetZone("South");
        auto& rows = picker->Rows();
        rows.push_back(Row("Texas", "Austin", "78701", "Travis", "North", "2024-03-01"));
        rows.push_back(Row("Texas", "Austin", "73301", "Travis"));
        // The holders hold the own zone, a blank and a repeat, so that one row covers all three
        // clean-ups of the held note.
        rows.push_back(Row("Texas", "Dallas", "75201", "Dallas", std::nullopt, "2020-01-01",
                           vt::ReadOnlyList<std::string>{"East", "South", "", "North", "East"}));
        rows.push_back(Row("Ohio", "Columbus", "43004", "Franklin", "South", "2019-05-05"));
        rows.push_back(Row("Ohio", "Akron", "44308", std::nullopt));
        picker->CodesChanged.Add([this] { ++changes; });
        root->Children().Add(picker);
        Frame();
    }

    // Runs 4 × 0.3 = 1.2 s of frames so that drop-down animations are over before the next input
    // or check.
    void Settle() {
        for (int i = 0; i < 4; ++i)
            Frame(0.3f);
    }
    // The frame after the release lets the picker rebuild, so callers can read the new display
    // rows straight away.
    void Click(float x, float y) {
        scene->PointerDown({x, y, 0});
        scene->PointerUp({x, y, 0});
        Frame();
    }
    void Press(Key key) {
        scene->KeyDown({key});
        scene->KeyUp(key);
        Frame();
    }
    // Sends UTF-16 units straight to the focused element, so something must have the focus first.
    // A character outside the basic plane would arrive as two units.
    void Type(std::string_view utf8) {
        for (char16_t unit : vt::encoding::Utf8ToUtf16(utf8))
            scene->Focused()->OnTextInput(unit);
        Frame();
    }
    // The top of the display row at index within the list, in scene coordinates.
    float RowMiddle(size_t index) const {
        // Adds the heights of the rows above and half of the row itself. For index 2 in the full
        // list that is 30 + 28 + 32 / 2 = 74 below the list's top. The index must be a valid
        // display row.
        float y = picker->List()->Bounds().Top;
        for (size_t i = 0; i < index; ++i)
            y += PostalCodePicker::CodeList::Height(picker->DisplayRows()[i]);
        return y + PostalCodePicker::CodeList::Height(picker->DisplayRows()[index]) / 2;
    }
    // State and city rows carry no code, so they never match. A missing code fails the test but
    // still returns 0, which lets the caller run on with the first row.
    size_t IndexOfCode(const std::string& code) const {
        const auto& rows = picker->DisplayRows();
        for (size_t i = 0; i < rows.size(); ++i)
            if (rows[i].Code == code) return i;
        ADD_FAILURE() << "no row for " << code;
        return 0;
    }
    // An offset of 40 from the list's left edge falls on the check box. The code must be among the
    // rows now displayed, so a filter that hides it makes the lookup fail.
    void ClickCodeBox(const std::string& code) {
        Click(picker->List()->Bounds().Left + 40, RowMiddle(IndexOfCode(code)));
    }
    std::vector<std::string> Labels() const {
        std::vector<std::string> labels;
        for (const auto& row : picker->DisplayRows())
            labels.push_back(row.Label);
        return labels;
    }

    std::shared_ptr<PostalCodePicker> picker;
    int changes = 0;
};

TEST(PostalCodeRecordsTest, AllHoldersEqualityAndPrintedForm) {
    const vt::ReadOnlyList<std::string> holders{"A", "B"};
    // A given list wins over the single holder "Z".
    EXPECT_EQ(Row("S", "C", "1", std::nullopt, "Z", std::nullopt, holders).AllHolders(), holders);
    // Without a list, the single holder becomes a list of one; an empty name or no holder gives an
    // empty list that is not null, so callers can loop over it unchecked.
    EXPECT_EQ(Row("S", "C", "1", std::nullopt, "Z").AllHolders().Vector(), Codes{"Z"});
    EXPECT_TRUE(Row("S", "C", "1", std::nullopt, "").AllHolders().empty());
    EXPECT_FALSE(Row("S", "C", "1", std::nullopt).AllHolders().IsNull());

    // The holders list compares as one object, not item by item.
    EXPECT_EQ(Row("S", "C", "1", "K", "Z", "d", holders), Row("S", "C", "1", "K", "Z", "d", holders));
    // The same names in a separate list make the records unequal.
    EXPECT_FALSE(Row("S", "C", "1", "K", "Z", "d", holders) ==
                 Row("S", "C", "1", "K", "Z", "d", vt::ReadOnlyList<std::string>{"A", "B"}));
    // The two records differ only in the case of the county, and that is enough.
    EXPECT_FALSE(Row("S", "C", "1", "K") == Row("S", "C", "1", "k"));

    const PostalCodePickerRow line{Kind::Code, "1", "", "1", true, false, ""};
    EXPECT_EQ(line, (PostalCodePickerRow{Kind::Code, "1", "", "1", true, false, ""}));
    // Finding the text at position 0 makes this a prefix check, so fields after the label may
    // change freely.
    EXPECT_EQ(ToString(line).rfind("PostalCodePickerRow { Kind = Code, Label = 1", 0), 0u) << ToString(line);
    EXPECT_NE(ToString(Row("S", "C", "1", std::nullopt)).find("AllHolders"), std::string::npos);
}

TEST_F(PostalCodePickerTest, RebuildGroupsRowsAndWritesMetaAndHeldNotes) {
    // States, cities and codes are each sorted, whatever the order in which the rows were added:
    // 73301 comes before 78701 though it was added after it. The indices used below refer to this
    // list.
    EXPECT_EQ(Labels(), (Codes{"Ohio", "Akron", "44308", "Columbus", "43004", "Texas", "Austin", "73301",
                               "78701", "Dallas", "75201"}));
    const auto& rows = picker->DisplayRows();
    EXPECT_EQ(rows[0], (PostalCodePickerRow{Kind::State, "Ohio", "2 postal \u00B7 0 selected", std::nullopt,
                                            false, false, ""}));
    // Akron has no county, so its meta text is the bare count of codes.
    EXPECT_EQ(rows[1].Meta, "1");
    EXPECT_EQ(rows[3].Meta, "Franklin Co. \u00B7 1");
    EXPECT_EQ(rows[6].Meta, "Travis Co. \u00B7 2");
    // Held only by the zone being edited: not marked.
    EXPECT_FALSE(rows[4].Held);
    EXPECT_EQ(rows[4].Note, "");
    EXPECT_EQ(rows[8], (PostalCodePickerRow{Kind::Code, "78701", "", "78701", false, true,
                                            "held by North since 2024-03-01"}));
    // Several other holders: no date, blanks and the own zone left out, each named once.
    EXPECT_EQ(rows[10].Note, "held by East \u00B7 North");
    EXPECT_TRUE(rows[10].Held);

    // Item 0 of each box stands for no filter, so real choices start at index 1. With no state
    // chosen the cities come from both states.
    EXPECT_EQ(picker->StatesBox()->Items(), (Codes{"All states", "Ohio", "Texas"}));
    EXPECT_EQ(picker->CitiesBox()->Items(), (Codes{"All cities", "Akron", "Austin", "Columbus", "Dallas"}));
    // The summary counts codes, not the header rows between them.
    EXPECT_EQ(picker->SummaryLabel()->Text(), "5 shown");
    EXPECT_EQ(picker->CountLabel()->Text(), "0");
    EXPECT_EQ(picker->Source(), "POSTAL");
    // State rows are 30 high, city rows 28 and code rows 32, so the content is 60 + 112 + 160 =
    // 332.
    EXPECT_FLOAT_EQ(picker->List()->ContentHeight(), 2 * 30 + 4 * 28 + 5 * 32);
}

TEST_F(PostalCodePickerTest, ChoosingAStateByKeysClearsTheCityAndNarrowsTheCities) {
    picker->CitiesBox()->SetSelectedIndex(4); // Dallas
    Frame();
    // A city filters on its own; no state has to be chosen first.
    EXPECT_EQ(Labels(), (Codes{"Texas", "Dallas", "75201"}));

    const auto states = picker->StatesBox()->Bounds();
    Click(states.CenterX(), states.CenterY());
    Settle();
    // The keys that follow only mean something to an open drop-down, so the test stops here if it
    // is shut.
    ASSERT_TRUE(picker->StatesBox()->IsOpen());
    // End goes to Texas, the last item, Up steps back to Ohio, and only Enter makes the choice.
    Press(Key::End);
    Press(Key::Up);
    Press(Key::Enter);
    Settle();
    EXPECT_EQ(picker->StatesBox()->SelectedItem(), "Ohio");
    // The city is cleared to no selection, -1, and not set to the "All cities" item at index 0.
    EXPECT_EQ(picker->CitiesBox()->SelectedIndex(), -1);
    EXPECT_EQ(picker->CitiesBox()->Items(), (Codes{"All cities", "Akron", "Columbus"}));
    EXPECT_EQ(Labels(), (Codes{"Ohio", "Akron", "44308", "Columbus", "43004"}));

    // Escape cancels the drop-down and keeps the choice.
    Click(states.CenterX(), states.CenterY());
    Settle();
    // This moves to Texas, so a drop-down that kept the move on Escape would be caught below.
    Press(Key::End);
    Press(Key::Escape);
    Settle();
    EXPECT_FALSE(picker->StatesBox()->IsOpen());
    EXPECT_EQ(picker->StatesBox()->SelectedItem(), "Ohio");

    // "All states" shows everything again.
    picker->StatesBox()->SetSelectedIndex(0);
    Frame();
    EXPECT_EQ(picker->SummaryLabel()->Text(), "5 shown");
    // Filtering changes what is displayed, never what is picked, so no event may have fired.
    EXPECT_EQ(changes, 0);
}

TEST_F(PostalCodePickerTest, ChoicesFollowTheirTextWhenNewRowsShiftTheItems) {
    picker->StatesBox()->SetSelectedIndex(2); // Texas
    Frame();
    picker->CitiesBox()->SetSelectedIndex(2); // Dallas, among Texas's cities
    Frame();
    ASSERT_EQ(picker->CitiesBox()->SelectedItem(), "Dallas");
    // Nevada pushes Texas from item 2 to 3, and Allen pushes Dallas from 2 to 3 among the cities
    // of Texas. A choice kept by index would now point at Ohio and Austin.
    picker->Rows().push_back(Row("Nevada", "Reno", "89501", "Washoe"));
    picker->Rows().push_back(Row("Texas", "Allen", "75002", "Collin"));
    Frame();
    EXPECT_EQ(picker->StatesBox()->SelectedItem(), "Texas");
    EXPECT_EQ(picker->CitiesBox()->SelectedItem(), "Dallas");
    EXPECT_EQ(Labels(), (Codes{"Texas", "Dallas", "75201"}));
}

TEST_F(PostalCodePickerTest, TypedSearchMatchesCodesCitiesAndCountiesIgnoringCase) {
    const auto search = picker->Search()->Bounds();
    Click(search.Left + 60, search.CenterY());
    ASSERT_EQ(scene->Focused(), picker->Search());
    // The blanks around the word are ignored, and only the county of 43004 matches it.
    Type("  FRANKLIN ");
    EXPECT_EQ(Labels(), (Codes{"Ohio", "Columbus", "43004"}));
    EXPECT_EQ(picker->SummaryLabel()->Text(), "1 shown");

    picker->Search()->SetText("7");
    Frame();
    EXPECT_EQ(Labels(), (Codes{"Texas", "Austin", "73301", "78701", "Dallas", "75201"}));
    // Matches the city Austin, which has two codes.
    picker->Search()->SetText("aus");
    Frame();
    EXPECT_EQ(picker->SummaryLabel()->Text(), "2 shown");
    picker->Search()->SetText("nowhere");
    Frame();
    EXPECT_TRUE(picker->DisplayRows().empty());
    // An empty result still takes up 32, the height of one code row, so the list does not
    // collapse.
    EXPECT_FLOAT_EQ(picker->List()->ContentHeight(), 32);
    EXPECT_FLOAT_EQ(picker->ListView()->Bounds().Height(), 32);
}

TEST_F(PostalCodePickerTest, ClickingABoxTogglesButTheNoteDoesNot) {
    ClickCodeBox("78701");
    // The code is held by North, yet it can be picked: being held only adds a note.
    EXPECT_EQ(picker->Codes(), Codes{"78701"});
    EXPECT_EQ(changes, 1);
    EXPECT_TRUE(picker->DisplayRows()[IndexOfCode("78701")].Checked);
    // Row 5 is the Texas header, which counts the picks among its own codes.
    EXPECT_EQ(picker->DisplayRows()[5].Meta, "3 postal \u00B7 1 selected");
    EXPECT_EQ(picker->SelectedList()->Tokens(), Codes{"78701"});
    EXPECT_EQ(picker->CountLabel()->Text(), "1");

    // The code text is still part of the target; the note right of it is not.
    Click(picker->List()->Bounds().Left + 100, RowMiddle(IndexOfCode("44308")));
    // Picks keep the order in which they were made, although 44308 is displayed above 78701.
    EXPECT_EQ(picker->Codes(), (Codes{"78701", "44308"}));
    Click(picker->List()->Bounds().Left + 200, RowMiddle(IndexOfCode("78701")));
    EXPECT_EQ(changes, 2);
    // Header rows pick nothing.
    Click(picker->List()->Bounds().Left + 40, RowMiddle(0));
    EXPECT_EQ(changes, 2);

    ClickCodeBox("78701");
    EXPECT_EQ(picker->Codes(), Codes{"44308"});
    EXPECT_EQ(changes, 3);
}

TEST_F(PostalCodePickerTest, RemovingAChipUnpicksItsCode) {
    picker->SetCodes(Codes{"78701", "43004"});
    // Setting codes from outside is silent; CodesChanged is for changes the user makes.
    EXPECT_EQ(changes, 0);
    // The chip is found and clicked by its bounds, so it must have been created and laid out
    // first.
    Frame();
    Frame();
    std::shared_ptr<Chip> chip;
    for (const auto& child : picker->SelectedList()->FlowPanel()->Children())
        if (auto c = std::dynamic_pointer_cast<Chip>(child); c && c->Text() == "78701") chip = c;
    // A missing chip has to stop the test, since the next line uses the pointer.
    ASSERT_TRUE(chip);
    // The remove button sits at the right end of the chip, and 10 in from the edge hits it.
    Click(chip->Bounds().Right - 10, chip->Bounds().CenterY());
    EXPECT_EQ(picker->Codes(), Codes{"43004"});
    EXPECT_EQ(changes, 1);
    EXPECT_FALSE(picker->DisplayRows()[IndexOfCode("78701")].Checked);
}

TEST_F(PostalCodePickerTest, ReadOnlyAndDisabledPickersRefuseEveryChange) {
    picker->SetCodes(Codes{"78701"});
    picker->SetIsReadOnly(true);
    Frame();
    Frame();
    EXPECT_FALSE(picker->SelectedList()->IsEnabled());
    // The refusal covers the direct call, the click on a row and the chip's remove button alike.
    EXPECT_FALSE(picker->Toggle("73301"));
    ClickCodeBox("73301");
    std::shared_ptr<Chip> chip;
    for (const auto& child : picker->SelectedList()->FlowPanel()->Children())
        if (auto c = std::dynamic_pointer_cast<Chip>(child)) chip = c;
    ASSERT_TRUE(chip);
    Click(chip->Bounds().Right - 10, chip->Bounds().CenterY());
    EXPECT_EQ(picker->Codes(), Codes{"78701"});
    EXPECT_EQ(changes, 0);

    // Read-only is lifted before the picker is disabled, so that each state is shown to refuse by
    // itself.
    picker->SetIsReadOnly(false);
    picker->SetIsEnabled(false);
    Frame();
    EXPECT_FALSE(picker->Toggle("73301"));
    picker->SetIsEnabled(true);
    Frame();
    // An enabled picker still refuses a code that none of its rows has.
    EXPECT_FALSE(picker->Toggle("99999"));
    EXPECT_TRUE(picker->Toggle("73301"));
    EXPECT_EQ(picker->Codes(), (Codes{"78701", "73301"}));
}

TEST_F(PostalCodePickerTest, SetCodesDropsDuplicatesRefusesNullAndForcesARebuild) {
    picker->SetCodes(Codes{"b", "a", "b", "B"});
    // The first of two equal codes stays in place, and "B" is kept because the comparison minds
    // case. Unlike Toggle, SetCodes takes codes that no row has.
    EXPECT_EQ(picker->Codes(), (Codes{"b", "a", "B"}));
    try {
        picker->SetCodes(nullptr);
        FAIL() << "a null list was accepted";
    } catch (const vt::ArgumentNullException& e) {
        EXPECT_EQ(e.ParamName(), "codes");
    }
    EXPECT_EQ(changes, 0);

    // The key counts rows, not their content: a same-sized replacement waits for another input.
    picker->SetCodes(Codes{});
    Frame();
    picker->Rows()[0] = Row("Utah", "Provo", "84601", std::nullopt);
    Frame();
    EXPECT_EQ(picker->StatesBox()->Items(), (Codes{"All states", "Ohio", "Texas"}));
    // Any call to SetCodes forces the rebuild, which then picks up the replaced row as well.
    picker->SetCodes(Codes{"84601"});
    Frame();
    EXPECT_EQ(picker->StatesBox()->Items(), (Codes{"All states", "Ohio", "Texas", "Utah"}));
    EXPECT_TRUE(picker->DisplayRows().back().Checked);
}

TEST_F(PostalCodePickerTest, FilterRowGivesWayByWidth) {
    struct Case {
        float width;
        bool search;
        bool summary;
    };
    // The widths sit on both sides of each limit: the search box goes below 554, and the summary
    // below 426.
    for (const Case& c : {Case{554, true, true}, Case{553, false, true}, Case{426, false, true},
                          Case{425, false, false}, Case{100, false, false}}) {
        picker->SetBounds(Gfx::Rect::FromXYWH(20, 20, c.width, 0));
        Frame();
        SCOPED_TRACE(c.width);
        EXPECT_EQ(picker->Search()->IsVisible(), c.search);
        EXPECT_EQ(picker->SummaryLabel()->IsVisible(), c.summary);
        EXPECT_FLOAT_EQ(picker->StatesBox()->Bounds().Left, 30);
        // The states box is 110 wide until the picker is too narrow for it. With 10 of padding on
        // each side, a width of 100 leaves it 80.
        EXPECT_FLOAT_EQ(picker->StatesBox()->Bounds().Width(), std::min(110.0f, c.width - 20));
        if (c.summary) {
            EXPECT_FLOAT_EQ(picker->CitiesBox()->Bounds().Width(), 190);
            EXPECT_FLOAT_EQ(picker->SummaryLabel()->Bounds().Right, 20 + c.width - 10);
        }
    }
    EXPECT_FLOAT_EQ(picker->StatesBox()->Bounds().Top, 26);
    EXPECT_FLOAT_EQ(picker->StatesBox()->Bounds().Height(), 28);
}

TEST_F(PostalCodePickerTest, LayoutStacksFrameListAndSelectedList) {
    picker->SetMaxListHeight(200);
    Frame();
    Frame();
    // The list starts 40 below the frame's top and ends 1 above its bottom, so the 200 high list
    // makes a frame of 241, from 20 to 261.
    EXPECT_EQ(picker->FramePart()->Bounds(), (Gfx::Rect{20, 20, 580, 20 + 200 + 41}));
    EXPECT_EQ(picker->ListView()->Bounds(), (Gfx::Rect{21, 60, 579, 260}));
    // The content is 332 high in a view of 200, so the list must be able to scroll.
    EXPECT_GT(picker->ListView()->MaxOffset(), 0);
    // The labels start 10 below the frame, at 271, and are 16 high; 4 further down, at 291, comes
    // the 40 high list. That makes the picker end at 331.
    EXPECT_EQ(picker->SelectedLabel()->Bounds(), (Gfx::Rect{20, 271, 80, 287}));
    EXPECT_EQ(picker->CountLabel()->Bounds(), (Gfx::Rect{80, 271, 140, 287}));
    EXPECT_EQ(picker->SelectedList()->Bounds(), (Gfx::Rect{20, 291, 580, 331}));
    EXPECT_FLOAT_EQ(picker->Bounds().Bottom, 331);

    picker->SetShowSelectedList(false);
    Frame();
    // The selected list leaves the children altogether, while its label stays and is only hidden.
    // The picker then ends with its frame at 261.
    EXPECT_FALSE(picker->Children().Contains(picker->SelectedList().get()));
    EXPECT_FALSE(picker->SelectedLabel()->IsVisible());
    EXPECT_FLOAT_EQ(picker->Bounds().Bottom, 261);
    picker->SetShowSelectedList(true);
    // Showing it twice must not add it twice; the child count below would be 10.
    picker->SetShowSelectedList(true);
    EXPECT_EQ(picker->Children().IndexOf(picker->SelectedList().get()), picker->Children().Count() - 1);
    EXPECT_EQ(picker->Children().Count(), 9);
}

TEST_F(PostalCodePickerTest, MainStatesMatchGoldenAt1x) {
    // An editable picker scrolled to its held codes, with two picks, and a read-only one under it.
    picker->SetBounds(Gfx::Rect::FromXYWH(20, 10, 560, 0));
    picker->SetMaxListHeight(190);
    picker->SetCodes(Codes{"73301", "43004"});
    auto readOnly = std::make_shared<PostalCodePicker>();
    readOnly->SetBounds(Gfx::Rect::FromXYWH(20, 330, 560, 0));
    readOnly->SetShowSelectedList(false);
    readOnly->SetIsReadOnly(true);
    readOnly->Rows().push_back(Row("Utah", "Provo", "84601", "Utah", "West", "2023-11-30"));
    readOnly->Rows().push_back(Row("Utah", "Provo", "84602", "Utah"));
    readOnly->SetCodes(Codes{"84601"});
    root->Children().Add(readOnly);
    Frame();
    // The offset is set after a frame, when the content's height is known. With 332 of content in
    // a view of 190 there is 142 to scroll, so 120 is within range.
    picker->ListView()->SetScrollOffset(120);
    Settle();
    EXPECT_TRUE(Gfx::Testing::MatchesGolden(*surface, "toolkit/postal-picker"));
}

} // namespace
