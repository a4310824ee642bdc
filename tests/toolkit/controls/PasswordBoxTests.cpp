/*
 * Checks that a password box shows mask characters and keeps its text off the clipboard until it
 * is revealed, by SetIsRevealed or by a click on the eye at its right edge. The fixture supplies
 * the box, a clipboard that counts its writes and the list of text changes, and the tests act on
 * them with keys and pointer input. The last test renders the main states on one sheet and
 * compares it with a stored image.
 */
#include "TestSupport/GoldenImage.h"
#include "TextBoxTestSupport.h"

#include "Toolkit/Controls/PasswordBox.h"

#include "vt/exception.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace Vantrel;

namespace {

using PasswordBoxFixture = Vantrel::Testing::TextInputFixture<PasswordBox>;

constexpr auto Control = KeyModifiers::Control;

// The mask character takes three bytes in UTF-8, so it is appended as a string; the count is of
// characters, not bytes.
std::string Mask(int count) {
    std::string out;
    for (int i = 0; i < count; ++i)
        out += "\u25CF";
    return out;
}

} // namespace

TEST_F(PasswordBoxFixture, ShowsOneMaskCharacterPerCodeUnitUntilRevealed) {
    box->SetText("a😀b");
    // The emoji is a surrogate pair, so the text has 1 + 2 + 1 = 4 code units and shows four masks
    // for three visible characters.
    EXPECT_EQ(vt::encoding::Utf16ToUtf8(box->DisplayText()), Mask(4));
    // The eye's zone is 32 wide and the padding 34, so text stops 2 short of it.
    EXPECT_EQ(box->PaddingRight(), 34);
    EXPECT_EQ(box->RevealZoneLeft(), BoxBounds.Right - 32);
    box->SetIsRevealed(true);
    EXPECT_EQ(vt::encoding::Utf16ToUtf8(box->DisplayText()), "a😀b");
    box->SetIsRevealed(false);
    box->SetMaskCharacter(u'*');
    EXPECT_EQ(vt::encoding::Utf16ToUtf8(box->DisplayText()), "****");
}

TEST_F(PasswordBoxFixture, TheCaretStepsOverAHiddenSurrogatePairAsOne) {
    box->SetText("a😀b");
    Focus();
    // From 0 the first Right goes to 1 and the second to 3, past both halves of the pair.
    // Backspace then removes both units; taking one would leave a broken half in the text.
    Press(Key::Home);
    Press(Key::Right);
    Press(Key::Right);
    EXPECT_EQ(box->CaretIndex(), 3);
    Press(Key::Backspace);
    EXPECT_EQ(box->Text(), "ab");
}

TEST_F(PasswordBoxFixture, MaskedCopyAndCutAreHandledAndDoNothing) {
    box->SetText("hunter2");
    Focus();
    Ctrl(Key::A);
    // Content is assigned directly, which does not add to Writes, so the count of 0 below covers
    // the box alone.
    clipboard->Content = "kept";
    // The keys are reported as handled though nothing is copied, with Control and Super alike, and
    // the selection survives the refused cut.
    EXPECT_TRUE(box->OnKeyDown({Key::C, Control}));
    EXPECT_TRUE(box->OnKeyDown({Key::X, KeyModifiers::Super}));
    Ctrl(Key::X);
    EXPECT_EQ(clipboard->Writes, 0);
    EXPECT_EQ(clipboard->Content, "kept");
    EXPECT_EQ(box->Text(), "hunter2");
    EXPECT_EQ(box->SelectionLength(), 7);
}

TEST_F(PasswordBoxFixture, RevealedCopyAndCutUseTheRealText) {
    box->SetText("hunter2");
    box->SetIsRevealed(true);
    Focus();
    Ctrl(Key::A);
    Ctrl(Key::C);
    EXPECT_EQ(clipboard->Content, "hunter2");
    Ctrl(Key::X);
    EXPECT_EQ(box->Text(), "");
}

TEST_F(PasswordBoxFixture, PasteWorksWhileMasked) {
    Focus();
    // The line break at the end is dropped, and the whole paste raises a single change.
    clipboard->Content = "s3cr\u00e9t\n";
    Ctrl(Key::V);
    EXPECT_EQ(box->Text(), "s3cr\u00e9t");
    EXPECT_EQ(changes, (std::vector<std::string>{"s3cr\u00e9t"}));
}

TEST_F(PasswordBoxFixture, APressAndReleaseOnTheEyeFlipsRevealAndLeavesTheCaret) {
    box->SetText("secret");
    Focus();
    // The caret is parked at 0 because a click that wrongly placed it would move it toward the end
    // and show up in the checks.
    Press(Key::Home);
    Click(BoxBounds.Right - 20);
    EXPECT_TRUE(box->IsRevealed());
    EXPECT_EQ(box->CaretIndex(), 0);
    // 31 from the right edge is just inside the zone of 32; the click at 40 further down is
    // outside it.
    Click(BoxBounds.Right - 31);
    EXPECT_FALSE(box->IsRevealed());

    // A press on the eye released elsewhere is no click, and dragging from it selects nothing.
    scene->PointerDown({BoxBounds.Right - 20, 24, 0});
    scene->PointerMove({BoxBounds.Left + 12, 24});
    scene->PointerUp({BoxBounds.Left + 12, 5, 0});
    EXPECT_FALSE(box->IsRevealed());
    EXPECT_EQ(box->SelectionLength(), 0);
    EXPECT_EQ(box->CaretIndex(), 0);

    // Outside the zone a click places the caret as in any text box.
    Click(BoxBounds.Right - 40);
    EXPECT_FALSE(box->IsRevealed());
    // 6 is the length of "secret": the click lies beyond the last character, so the caret goes to
    // the end.
    EXPECT_EQ(box->CaretIndex(), 6);
}

TEST_F(PasswordBoxFixture, HooksAndDrawingSeeOnlyTheMask) {
    std::vector<std::string> shown;
    box->SetHighlightSpans([&](const std::string& text) {
        shown.push_back(text);
        return std::vector<TextBox::HighlightSpan>{};
    });
    box->SetText("hunter2");
    Frame(0);
    box->SetIsRevealed(true);
    Frame(0);
    // Comparing the full list also proves that the hook ran once for each displayed text and that
    // the real one never reached it while masked.
    EXPECT_EQ(shown, (std::vector<std::string>{Mask(7), "hunter2"}));
    EXPECT_FALSE(box->Tooltip().has_value());
}

TEST_F(PasswordBoxFixture, AMaskCharacterThatCannotBeDrawnAloneIsRefused) {
    // Two lone surrogate halves and two control characters, none of which is a drawable character
    // by itself.
    for (char16_t bad : {u'\xD83D', u'\xDE00', u'\t', u'\x7F'}) {
        // The exception is caught by hand because its parameter name and message are checked too;
        // reaching ADD_FAILURE means that nothing was thrown.
        try {
            box->SetMaskCharacter(bad);
            ADD_FAILURE() << "accepted U+" << std::hex << unsigned(bad);
        } catch (const vt::ArgumentException& e) {
            EXPECT_EQ(e.ParamName(), "value");
            EXPECT_NE(std::string(e.Message()).find("mask character"), std::string::npos) << e.Message();
        }
    }
    // A refused character leaves the mask as it was.
    EXPECT_EQ(box->MaskCharacter(), PasswordBox::DefaultMaskCharacter);
}

TEST(PasswordBoxGolden, MainStatesAt1x) {
    using Vantrel::Testing::GoldenRow;
    auto make = [](std::string text, std::string placeholder = {}) {
        auto box = std::make_shared<PasswordBox>();
        box->SetText(text);
        box->SetPlaceholder(std::move(placeholder));
        return box;
    };
    // Focus comes first because keys go to the focused element; End then puts the caret behind the
    // last character.
    auto focusAtEnd = [](UiScene& scene, TextBox& box) {
        scene.SetFocus(box.shared_from_this());
        scene.KeyDown({Key::End});
    };
    // These two need a state that make does not set, so they are built before the sheet.
    auto revealed = make("hunter2");
    revealed->SetIsRevealed(true);
    auto disabled = make("hunter2");
    disabled->SetIsEnabled(false);
    auto sheet = Vantrel::Testing::RenderGoldenSheet({
        {make("", "Password"), {}},
        {make("hunter2"), {}},
        {make("hunter2"), focusAtEnd},
        {revealed, focusAtEnd},
        {disabled, {}},
    });
    EXPECT_TRUE(Vantrel::Gfx::Testing::MatchesGolden(*sheet, "../toolkit/passwordbox-states"));
}
