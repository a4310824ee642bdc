/*
 * Checks how dialogs and the message boxes built on them are sized, laid out, answered and closed.
 * A test hands a dialog to the scene, runs a frame so that the bounds exist, and then clicks or
 * types at positions read from the layout. The same numbers recur: a title bar of 44, a padding of
 * 16 and a footer of 56 in a window of 400 x 300. Closing takes the dialog off the scene's stack
 * and reports once, whether a footer button, the title's close button or Escape did it.
 */
#include "OverlayTestScene.h"

#include "Toolkit/Controls/Dialog.h"
#include "Toolkit/Core/IDialogContent.h"
#include "Toolkit/Controls/MessageBox.h"
#include "Toolkit/Core/TextBlock.h"

#include "vt/exception.h"

using namespace Vantrel;

namespace {

// A body of known height that draws nothing, so that the expected dialog sizes can be worked out
// by hand. The dialog learns the height through PreferredHeight.
class SizedBody : public UiElement, public IDialogContent {
public:
    explicit SizedBody(float height = 120) : m_height(height) {}
    float PreferredHeight() const override { return m_height; }
    void OnDraw(Gfx::Canvas&) override {}

private:
    float m_height;
};

class DialogTest : public Testing::OverlayScene {
protected:
    static std::shared_ptr<Button> FooterButton(std::string text) {
        auto button = std::make_shared<Button>(std::move(text));
        return button;
    }
    std::shared_ptr<Dialog> Shown() const {
        return scene->Dialogs().empty() ? nullptr
                                        : std::static_pointer_cast<Dialog>(scene->Dialogs().back().Element);
    }
};

TEST_F(DialogTest, HeightFollowsTheContentAndTheFooterAndTheCardIsCentred) {
    auto dialog = std::make_shared<Dialog>();
    dialog->SetWidth(360);
    dialog->SetContent(std::make_shared<SizedBody>());
    dialog->Buttons().push_back(FooterButton("OK"));
    scene->ShowDialog(dialog);
    Frame();
    // 44 + 16 + 120 + 56 = 236 high, with the footer in place of the bottom padding. Centred in
    // the window, the card starts at 200 - 180 = 20 and 150 - 118 = 32.
    EXPECT_EQ(dialog->Bounds(), Gfx::Rect::FromXYWH(200 - 180, 150 - 118, 360, 236));
    EXPECT_EQ(dialog->Content()->Bounds(), Gfx::Rect::FromXYWH(20 + 16, 32 + 44 + 16, 360 - 32, 120));

    dialog->Buttons().clear();
    Frame();
    // Without buttons the footer of 56 goes and the padding of 16 closes the card: 196 instead of
    // 236.
    EXPECT_FLOAT_EQ(dialog->Bounds().Height(), 44 + 16 + 120 + 16);
    EXPECT_EQ(dialog->Children().Count(), 2);
}

TEST_F(DialogTest, ADialogLargerThanTheWindowGivesWaySoItsButtonsStayOnIt) {
    // Asked wider and taller than the 400 x 300 window: the card keeps 16 from every edge, the body
    // takes what the title and the footer leave, and the footer's buttons stay inside the window.
    struct Case {
        float Width;
        float Body;
    };
    // Each case is too large both ways: even 420 x 200 needs 44 + 16 + 200 + 56 = 316, where 300 -
    // 32 = 268 is available.
    for (const auto& c : {Case{900, 600}, Case{420, 200}, Case{380, 900}}) {
        auto dialog = std::make_shared<Dialog>();
        dialog->SetWidth(c.Width);
        dialog->SetContent(std::make_shared<SizedBody>(c.Body));
        auto ok = FooterButton("OK");
        dialog->Buttons().push_back(ok);
        scene->ShowDialog(dialog);
        Frame();
        const auto window = Gfx::Rect::FromXYWH(16, 16, Width - 32, Height - 32);
        const auto& d = dialog->Bounds();
        EXPECT_EQ(d, window) << c.Width << " x " << c.Body;
        // The body runs from 16 + 44 + 16 = 76 down to 284 - 56 = 228, so it gets 152 whatever
        // height it asked for.
        EXPECT_EQ(dialog->Content()->Bounds(),
                  Gfx::Rect::FromLTRB(d.Left + 16, d.Top + 44 + 16, d.Right - 16, d.Bottom - 56))
            << c.Width << " x " << c.Body;
        EXPECT_TRUE(window.Contains(ok->Bounds().Left, ok->Bounds().Top) &&
                    window.Contains(ok->Bounds().Right - 1, ok->Bounds().Bottom - 1))
            << c.Width << " x " << c.Body;
        dialog->Close();
        Frame();
    }
}

TEST_F(DialogTest, FooterButtonsSitRightAndLeftTenApartAndTheCloseButtonInTheTitleBar) {
    auto dialog = std::make_shared<Dialog>();
    dialog->SetWidth(360);
    auto cancel = FooterButton("Cancel");
    auto apply = FooterButton("Apply to every selected row");
    auto sized = FooterButton("Sized");
    // A button that already has a size keeps it, here 60 x 28, where the others get at least 90 x
    // 34.
    sized->SetBounds(Gfx::Rect::FromXYWH(0, 0, 60, 28));
    auto reset = FooterButton("Reset");
    dialog->Buttons() = {cancel, apply};
    dialog->LeftButtons() = {reset, sized};
    scene->ShowDialog(dialog);
    Frame();

    const auto& d = dialog->Bounds();
    // With no content the body adds 0, while the 16 below the title stays: 116 in all.
    EXPECT_FLOAT_EQ(d.Height(), 44 + 16 + 0 + 56);
    const float footerMiddle = d.Bottom - 28;
    const float applyWidth = std::max(90.0f, apply->MeasuredWidth());
    // The right group ends with its last button at the padding and grows leftwards from there; the
    // left group is placed from the left in list order. All are centred on the middle of the
    // footer, 56 / 2 = 28 above the bottom.
    EXPECT_EQ(apply->Bounds(),
              Gfx::Rect::FromXYWH(d.Right - 16 - applyWidth, footerMiddle - 17, applyWidth, 34));
    EXPECT_EQ(cancel->Bounds(),
              Gfx::Rect::FromXYWH(apply->Bounds().Left - 10 - 90, footerMiddle - 17, 90, 34));
    EXPECT_EQ(reset->Bounds(), Gfx::Rect::FromXYWH(d.Left + 16, footerMiddle - 17, 90, 34));
    EXPECT_EQ(sized->Bounds(), Gfx::Rect::FromXYWH(d.Left + 16 + 90 + 10, footerMiddle - 14, 60, 28));
    EXPECT_EQ(dialog->TitleCloseButton()->Bounds(),
              Gfx::Rect::FromXYWH(d.Right - 16 - 24, d.Top + 10, 24, 24));

    // The layout is stable from frame to frame.
    Frame();
    EXPECT_EQ(apply->Bounds(),
              Gfx::Rect::FromXYWH(d.Right - 16 - applyWidth, footerMiddle - 17, applyWidth, 34));

    // Without the close button it is not a child, so nothing can hit it.
    dialog->SetShowClose(false);
    Frame();
    EXPECT_FALSE(dialog->Children().Contains(dialog->TitleCloseButton().get()));
}

TEST_F(DialogTest, TheCloseButtonClosesItsDialogAndCallsOnClosedOnce) {
    auto dialog = std::make_shared<Dialog>();
    int closed = 0;
    scene->ShowDialog(dialog, [&] { ++closed; });
    Frame();
    const auto& close = dialog->TitleCloseButton()->Bounds();
    scene->PointerMove({close.CenterX(), close.CenterY()});
    EXPECT_EQ(scene->CurrentCursor(), CursorType::Hand);
    Click(close.CenterX(), close.CenterY());
    EXPECT_TRUE(scene->Dialogs().empty());
    EXPECT_EQ(closed, 1);
    // Closing a second time does not run the callback again.
    dialog->Close();
    EXPECT_EQ(closed, 1);
}

TEST_F(DialogTest, MessageBoxPutsTheLastButtonAtTheRightAsThePrimaryAction) {
    std::vector<int32_t> results;
    // The callback gets the position of the label in the list, so Delete answers 1.
    auto dialog = MessageBox::Show(scene, "Delete route", "The route and its stops are removed.",
                                   [&](int32_t i) { results.push_back(i); }, {"Cancel", "Delete"});
    Frame();
    ASSERT_EQ(dialog->Buttons().size(), 2u);
    const auto& cancel = dialog->Buttons()[0];
    const auto& remove = dialog->Buttons()[1];
    EXPECT_EQ(remove->Text(), "Delete");
    EXPECT_EQ(remove->Variant(), ButtonVariant::Primary);
    EXPECT_EQ(cancel->Variant(), ButtonVariant::Secondary);
    EXPECT_FLOAT_EQ(remove->Bounds().Right, dialog->Bounds().Right - 16);
    EXPECT_LT(cancel->Bounds().Right, remove->Bounds().Left);
    // This is the width asked for. The window is 400 wide too, so the card itself is held to 368.
    EXPECT_FLOAT_EQ(dialog->Width(), 400);
    auto body = std::dynamic_pointer_cast<TextBlock>(dialog->Content());
    ASSERT_TRUE(body);
    EXPECT_FLOAT_EQ(body->FontSize(), 13);
    EXPECT_FALSE(body->IsHitTestVisible());

    Click(remove->Bounds().CenterX(), remove->Bounds().CenterY());
    EXPECT_EQ(results, std::vector<int32_t>{1});
    EXPECT_TRUE(scene->Dialogs().empty());
}

// A question before something is destroyed keeps Cancel the default: it is the primary button, the
// keyboard starts on it, and Enter answers it; only the action's own button destroys.
TEST_F(DialogTest, AQuestionBeforeDestroyingHasCancelAsItsDefault) {
    std::vector<bool> answers;
    auto dialog = MessageBox::AskBeforeDestroying(scene, "Delete route?", "The route and its stops are removed.",
                                                  "Delete", [&](bool confirmed) { answers.push_back(confirmed); });
    Frame();
    Frame();
    // The order is the reverse of the box above: the action comes first and Cancel last, at the
    // right end.
    ASSERT_EQ(dialog->Buttons().size(), 2u);
    const auto& remove = dialog->Buttons()[0];
    const auto& cancel = dialog->Buttons()[1];
    EXPECT_EQ(remove->Text(), "Delete");
    EXPECT_EQ(cancel->Text(), "Cancel");
    EXPECT_EQ(cancel->Variant(), ButtonVariant::Primary);
    EXPECT_EQ(remove->Variant(), ButtonVariant::Secondary);
    EXPECT_EQ(dialog->InitialFocus(), cancel);
    // Nothing in the test sets the focus, so Enter reaches Cancel because the dialog started the
    // keyboard there.
    scene->KeyDown({Key::Enter, KeyModifiers::None});
    EXPECT_EQ(answers, std::vector<bool>{false});
    EXPECT_TRUE(scene->Dialogs().empty());

    dialog = MessageBox::AskBeforeDestroying(scene, "Delete route?", "Gone.", "Delete",
                                             [&](bool confirmed) { answers.push_back(confirmed); });
    Frame();
    const auto bounds = dialog->Buttons()[0]->Bounds();
    Click(bounds.CenterX(), bounds.CenterY());
    EXPECT_EQ(answers, (std::vector<bool>{false, true}));
}

TEST_F(DialogTest, MessageBoxClosedAnotherWayAnswersMinusOne) {
    std::vector<int32_t> results;
    auto first = MessageBox::Show(scene, "One", "Text", [&](int32_t i) { results.push_back(i); });
    ASSERT_EQ(first->Buttons().size(), 1u);
    EXPECT_EQ(first->Buttons()[0]->Text(), "OK");
    Frame();
    scene->KeyDown({Key::Escape, KeyModifiers::None});
    EXPECT_EQ(results, std::vector<int32_t>{-1});

    // The added 100 tells the two boxes apart: closing gives -1 + 100 = 99, while OK would give
    // 100.
    auto second = MessageBox::Show(scene, "Two", "Text", [&](int32_t i) { results.push_back(i + 100); });
    Frame();
    const auto& close = second->TitleCloseButton()->Bounds();
    Click(close.CenterX(), close.CenterY());
    EXPECT_EQ(results, (std::vector<int32_t>{-1, 99}));
    EXPECT_THROW(MessageBox::Show(nullptr, "t", "x", {}), vt::ArgumentNullException);
}

TEST_F(DialogTest, EscapeClosesOnlyTheTopDialogAndClearsFocusOnlyInsideIt) {
    auto lower = std::make_shared<Dialog>();
    auto lowerField = std::make_shared<Button>("Lower");
    lowerField->SetIsFocusable(true);
    lower->SetContent(lowerField);
    scene->ShowDialog(lower);
    auto upper = std::make_shared<Dialog>();
    auto upperField = std::make_shared<Button>("Upper");
    upperField->SetIsFocusable(true);
    upper->SetContent(upperField);
    scene->ShowDialog(upper);
    Frame();
    scene->SetFocus(upperField);
    scene->KeyDown({Key::Escape, KeyModifiers::None});
    ASSERT_EQ(scene->Dialogs().size(), 1u);
    EXPECT_EQ(scene->Dialogs().back().Element, lower);
    // The focused button belonged to the closed dialog, so nothing has the focus now; it does not
    // pass to the dialog below.
    EXPECT_EQ(scene->Focused(), nullptr);

    auto third = std::make_shared<Dialog>();
    scene->ShowDialog(third);
    // The focus sits in the lower dialog while the third is on top, so closing the third leaves it
    // alone.
    scene->SetFocus(lowerField);
    scene->CloseDialog(third);
    EXPECT_EQ(scene->Focused(), lowerField);
}

TEST_F(DialogTest, MessageBoxMatchesGoldenAt1x) {
    auto underneath = AddToRoot(std::make_shared<Button>("Behind the scrim"));
    underneath->SetBounds(Gfx::Rect::FromXYWH(10, 10, 150, 32));
    auto dialog =
        MessageBox::Show(scene, "Delete route",
                         "The route R-114 and its 12 stops are removed for every driver. This cannot "
                         "be undone.",
                         {}, {"Cancel", "Delete"});
    // The glyph is set after the box is shown but before the scene settles, so the picture
    // includes it.
    dialog->SetTitleGlyph(IconGlyph::Warning);
    Settle();
    EXPECT_TRUE(Gfx::Testing::MatchesGolden(*surface, "../toolkit/dialog-message-box"));
}

} // namespace
