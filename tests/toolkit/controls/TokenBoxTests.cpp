/*
 * Checks how a token box turns typed, pasted and assigned text into a list of distinct tokens, and
 * how its chips and height follow that list. Text enters through the entry, where a separator,
 * Enter or loss of focus commits it; SetTokens, AddToken and RemoveToken change the list from
 * code. All routes share one list and one change event, which SetUp counts in changes. Tests that
 * prepare tokens with SetTokens reset the counter first when they count later steps, because that
 * call raises too.
 */
#include "TestSupport/PanelsTestScene.h"
#include "TextBoxTestSupport.h"

#include "Toolkit/Controls/Chip.h"
#include "Toolkit/Controls/TextBox.h"
#include "Toolkit/Controls/TokenBox.h"
#include "Toolkit/Core/WrapPanel.h"

#include "vt/encoding.h"
#include "vt/exception.h"

using namespace Vantrel;

namespace {

class TokenBoxTest : public Testing::PanelsScene {
protected:
    void SetUp() override {
        PanelsScene::SetUp();
        // A height of 1 shows that the box sets its own height, at least 40.
        box = Add(std::make_shared<TokenBox>(), Gfx::Rect::FromXYWH(20, 20, 300, 1));
        box->TokensChanged.Add([this] { ++changes; });
        Frame();
    }
    void Focus() { scene->SetFocus(box->Entry()); }
    // Feeds the text one UTF-16 unit at a time, as typing does, so a separator commits in the
    // middle of a string. An element must have focus, so call Focus first.
    void Type(std::string_view utf8) {
        for (char16_t unit : vt::encoding::Utf8ToUtf16(utf8))
            scene->Focused()->OnTextInput(unit);
    }
    void Press(Key key, KeyModifiers modifiers = KeyModifiers::None) {
        scene->KeyDown({key, modifiers});
        scene->KeyUp(key);
    }
    std::vector<std::shared_ptr<Chip>> Chips() const {
        std::vector<std::shared_ptr<Chip>> chips;
        // The flow panel holds the entry beside the chips. The cast skips it, so an index here
        // equals the token's index.
        for (const auto& child : box->FlowPanel()->Children())
            if (auto chip = std::dynamic_pointer_cast<Chip>(child)) chips.push_back(chip);
        return chips;
    }

    std::shared_ptr<TokenBox> box;
    int changes = 0;
};

using Tokens = std::vector<std::string>;

TEST_F(TokenBoxTest, SeparatorsCommitTrimmedTokensAndRefuseDuplicates) {
    Focus();
    Type("  ab ,");
    EXPECT_EQ(box->Tokens(), Tokens{"ab"});
    EXPECT_EQ(box->Entry()->Text(), "");
    EXPECT_EQ(changes, 1);
    Type("AB;");
    EXPECT_EQ(box->Tokens(), Tokens{"ab"});
    // A duplicate, compared without case, ends with a cleared entry as well, but raises nothing.
    EXPECT_EQ(box->Entry()->Text(), "");
    EXPECT_EQ(changes, 1);
    Type("cd");
    Press(Key::Enter);
    EXPECT_EQ(box->Tokens(), (Tokens{"ab", "cd"}));
    EXPECT_EQ(changes, 2);
    // Enter in an empty entry changes nothing.
    Press(Key::Enter);
    EXPECT_EQ(changes, 2);
    // The chips follow the tokens, and the entry comes after them.
    ASSERT_EQ(Chips().size(), 2u);
    EXPECT_EQ(Chips()[1]->Text(), "cd");
    EXPECT_TRUE(Chips()[1]->IsRemovable());
    EXPECT_FLOAT_EQ(Chips()[1]->FontSize(), 12.5f);
    EXPECT_EQ(box->FlowPanel()->Children()[2], box->Entry());
}

TEST_F(TokenBoxTest, BackspaceInAnEmptyEntryRemovesTheLastToken) {
    box->SetTokens(Tokens{"x", "y"});
    changes = 0;
    Focus();
    Type("z");
    // While the entry holds text, Backspace edits that text and leaves the tokens alone. The next
    // press finds it empty and removes "y".
    Press(Key::Backspace);
    EXPECT_EQ(box->Entry()->Text(), "");
    EXPECT_EQ(changes, 0);
    Press(Key::Backspace);
    EXPECT_EQ(box->Tokens(), Tokens{"x"});
    EXPECT_EQ(changes, 1);
    Press(Key::Backspace);
    // With no tokens left this press does nothing, so the count stays at 2.
    Press(Key::Backspace);
    EXPECT_TRUE(box->Tokens().empty());
    EXPECT_EQ(changes, 2);
}

TEST_F(TokenBoxTest, SetTokensCleansTheListAndAlwaysRaises) {
    box->SetTokens(Tokens{"x", "X", "  ", " y "});
    // "X" repeats "x", the blank is dropped and " y " is trimmed. The whole list raises once, not
    // once per token.
    EXPECT_EQ(box->Tokens(), (Tokens{"x", "y"}));
    EXPECT_EQ(changes, 1);
    box->SetTokens(Tokens{"x", "y"});
    // The event is raised even though the list is the same as before.
    EXPECT_EQ(changes, 2);
    // Caught by hand instead of with EXPECT_THROW, since the parameter name is checked as well.
    try {
        box->SetTokens(nullptr);
        FAIL() << "a null list was accepted";
    } catch (const vt::ArgumentNullException& e) {
        EXPECT_EQ(e.ParamName(), "tokens");
    }
    // The refused call must leave the earlier list in place.
    EXPECT_EQ(box->Tokens(), (Tokens{"x", "y"}));

    box->AddToken("  ");
    box->AddToken("Y");
    EXPECT_EQ(changes, 2);
}

TEST_F(TokenBoxTest, RemovalIgnoresCaseAndChipCrossesRemoveTheirToken) {
    box->SetTokens(Tokens{"a", "b", "c"});
    box->RemoveToken("A");
    EXPECT_EQ(box->Tokens(), (Tokens{"b", "c"}));
    // Removal ignores case but does not trim, so " b" matches no token.
    box->RemoveToken(" b");
    EXPECT_EQ(box->Tokens(), (Tokens{"b", "c"}));
    changes = 0;

    box->SetAllowsEntry(false);
    box->SyncChips();
    Frame();
    Frame();
    // Only the chips for "b" and "c" are left; the entry is gone from the panel.
    EXPECT_EQ(box->FlowPanel()->Children().Count(), 2);
    // Holds a reference of its own, so the chip outlives its removal during the click.
    const auto cross = Chips()[0];
    Click(cross->Bounds().Right - 10, cross->Bounds().CenterY());
    EXPECT_EQ(box->Tokens(), Tokens{"c"});
    EXPECT_EQ(changes, 1);
}

TEST_F(TokenBoxTest, GrowsWithItsRowsAndIsNeverLowerThan40) {
    EXPECT_FLOAT_EQ(box->Bounds().Height(), 40);
    box->SetTokens(Tokens{"alpha", "bravo", "charlie", "delta", "echo", "foxtrot", "golf", "hotel"});
    Frame();
    Frame();
    EXPECT_GT(box->Bounds().Height(), 3 * 28);
    EXPECT_EQ(box->Bounds().Height(), box->FlowPanel()->Bounds().Height());
    // Growth moves the bottom edge only: top and width stay as they were set.
    EXPECT_FLOAT_EQ(box->Bounds().Top, 20);
    EXPECT_FLOAT_EQ(box->Bounds().Width(), 300);
    box->SetTokens(Tokens{});
    Frame();
    Frame();
    EXPECT_FLOAT_EQ(box->Bounds().Height(), 40);
}

TEST_F(TokenBoxTest, PastedSeparatorsSplitTokensAsTypedOnesDo) {
    auto clipboard = std::make_shared<Testing::FakeClipboard>();
    scene->SetClipboard(clipboard);
    Focus();
    clipboard->Content = "DE-10115, NL-1011; BE-1000";
    Press(Key::V, KeyModifiers::Control);
    // Everything before the last separator became tokens; the rest waits in the entry.
    EXPECT_EQ(box->Tokens(), (Tokens{"DE-10115", "NL-1011"}));
    EXPECT_EQ(box->Entry()->Text(), " BE-1000");
    clipboard->Content = "x;;de-10115,";
    Press(Key::V, KeyModifiers::Control);
    // The paste joins the waiting text, giving " BE-1000x;;de-10115,". The first piece is trimmed
    // to a token, the empty one is skipped and the last is a duplicate. The text ends in a
    // separator, so nothing waits in the entry.
    EXPECT_EQ(box->Tokens(), (Tokens{"DE-10115", "NL-1011", "BE-1000x"}));
    EXPECT_EQ(box->Entry()->Text(), "");
}

TEST_F(TokenBoxTest, LeavingTheBoxCommitsTypedTextThatMakesAToken) {
    Focus();
    Type("  ab ");
    scene->SetFocus(nullptr);
    EXPECT_EQ(box->Tokens(), Tokens{"ab"});
    EXPECT_EQ(box->Entry()->Text(), "");
    EXPECT_EQ(changes, 1);
    // A duplicate is not a token: it stays where the user can see and mend it.
    Focus();
    Type("AB");
    scene->SetFocus(nullptr);
    EXPECT_EQ(box->Tokens(), Tokens{"ab"});
    // This differs from a typed separator, which clears a duplicate from the entry.
    EXPECT_EQ(box->Entry()->Text(), "AB");
    EXPECT_EQ(changes, 1);
}

TEST_F(TokenBoxTest, ALongTokensChipStaysInsideTheBox) {
    box->SetTokens(Tokens{"a token far too long to fit in one row of this box, however it is cut"});
    Frame();
    Frame();
    const auto chip = Chips().at(0);
    EXPECT_LE(chip->Bounds().Right, box->Bounds().Right);
    // Leaves at least 12 of the box's 300 free, so a chip is at most 288 wide.
    EXPECT_LE(chip->Bounds().Width(), box->Bounds().Width() - 12);
    EXPECT_TRUE(Gfx::Testing::MatchesGolden(*surface, "toolkit/tokenbox-long-token"));
}

TEST_F(TokenBoxTest, StatesMatchGoldenAt1x) {
    box->SetTokens(Tokens{"DE-10115", "DE-20095", "NL-1011", "BE-1000", "FR-75001"});
    auto readOnly = Add(std::make_shared<TokenBox>(), Gfx::Rect::FromXYWH(20, 160, 300, 1));
    readOnly->SetAllowsEntry(false);
    readOnly->SetTokens(Tokens{"export"});
    auto disabled = Add(std::make_shared<TokenBox>(), Gfx::Rect::FromXYWH(20, 220, 300, 1));
    disabled->SetIsEnabled(false);
    Frame();
    Focus();
    Settle();
    EXPECT_TRUE(Gfx::Testing::MatchesGolden(*surface, "toolkit/tokenbox-states"));
}

} // namespace
