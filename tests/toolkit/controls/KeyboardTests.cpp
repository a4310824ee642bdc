// The keyboard over the controls of a form: Tab reaches every control that takes input, in tree order,
// and skips what is not shown; a focused control answers its keys; a dialog's Enter runs its primary
// button; a ring shows where Tab put the focus, and a press leaves none.

#include "TestSupport/PanelsTestScene.h"

#include "Toolkit/Controls/Button.h"
#include "Toolkit/Controls/CheckBox.h"
#include "Toolkit/Controls/ComboBox.h"
#include "Toolkit/Controls/DatePicker.h"
#include "Toolkit/Controls/Dialog.h"
#include "Toolkit/Controls/FocusRing.h"
#include "Toolkit/Controls/TextBox.h"
#include "Toolkit/Core/StackPanel.h"
#include "Toolkit/Core/UiScene.h"

#include <cstdlib>
#include <vector>

using namespace Vantrel;

namespace {

// Keys go through the scene, so its own handling of Tab, Enter and focus takes part. Typed text
// goes straight to the focused element, so something must have the focus, and a space typed this
// way is not a press of the Space key. Characters are widened one byte at a time, which suits
// ASCII text.
class KeyboardTest : public Testing::PanelsScene {
protected:
    void Press(Key key, KeyModifiers modifiers = KeyModifiers::None) { scene->KeyDown({key, modifiers}); }
    void Type(const std::string& text) {
        for (char c : text)
            scene->Focused()->OnTextInput(static_cast<char16_t>(c));
    }
};

TEST_F(KeyboardTest, TabReachesEveryInputControlInOrderAndSkipsWhatIsNotShown) {
    auto name = Add(std::make_shared<TextBox>(), Gfx::Rect::FromXYWH(10, 10, 180, 28));
    auto size = Add(std::make_shared<ComboBox>(), Gfx::Rect::FromXYWH(10, 44, 180, 28));
    auto eta = Add(std::make_shared<DatePicker>(), Gfx::Rect::FromXYWH(10, 78, 180, 28));
    auto urgent = Add(std::make_shared<CheckBox>(), Gfx::Rect::FromXYWH(10, 112, 180, 28));
    // A hidden section: neither it nor anything inside takes the focus.
    auto hidden = Add(std::make_shared<StackPanel>(), Gfx::Rect::FromXYWH(200, 10, 180, 100));
    // Itself left visible, so it is skipped only if the walk takes the hidden state of its parent
    // into account.
    auto unseen = std::make_shared<TextBox>();
    unseen->SetBounds(Gfx::Rect::FromXYWH(200, 10, 180, 28));
    hidden->Children().Add(unseen);
    hidden->SetIsVisible(false);
    auto save = Add(std::make_shared<Button>("Save"), Gfx::Rect::FromXYWH(10, 146, 90, 28));
    Frame();

    std::vector<std::shared_ptr<UiElement>> visited;
    // One press more than there are controls to reach: the first lands on the name field although
    // nothing had the focus, and the sixth wraps around from Save to it.
    for (int i = 0; i < 6; ++i) {
        Press(Key::Tab);
        visited.push_back(scene->Focused());
    }
    const std::vector<std::shared_ptr<UiElement>> expected{name, size, eta, urgent, save, name};
    EXPECT_EQ(visited, expected);
    // Going backwards wraps as well, from the first control to the last.
    Press(Key::Tab, KeyModifiers::Shift);
    EXPECT_EQ(scene->Focused(), save);
}

TEST_F(KeyboardTest, FocusedControlsAnswerTheirKeys) {
    auto size = Add(std::make_shared<ComboBox>(), Gfx::Rect::FromXYWH(10, 10, 180, 28));
    size->Items() = {"20GP", "40GP", "40HC"};
    auto eta = Add(std::make_shared<DatePicker>(), Gfx::Rect::FromXYWH(10, 50, 180, 28));
    Frame();

    scene->SetFocus(size);
    // Nothing is selected at first, so Down picks index 0. Of the next three presses two move to 1
    // and 2 and the third has no effect; Up then gives index 1, "40GP".
    Press(Key::Down);
    EXPECT_EQ(size->SelectedIndex(), 0);
    Press(Key::Down);
    Press(Key::Down);
    Press(Key::Down);
    EXPECT_EQ(size->SelectedIndex(), 2) << "the last choice stays";
    Press(Key::Up);
    EXPECT_EQ(size->SelectedItem(), std::optional<std::string>("40GP"));
    Press(Key::Space);
    EXPECT_TRUE(size->IsOpen());
    Press(Key::Escape);
    EXPECT_FALSE(size->IsOpen());
    EXPECT_EQ(scene->Focused(), size) << "the closed list hands the keyboard back";

    // A date is typed, taken on Enter, stepped by a day; an unreadable one is dropped and keeps the date.
    std::vector<vt::DateOnly> picked;
    // Records the changes that are reported, so the check further down also shows that a rejected
    // entry raises no event.
    eta->SelectedDateChanged.Add([&](vt::DateOnly date) { picked.push_back(date); });
    scene->SetFocus(eta);
    // Typing fills a buffer of its own; the selected date stays as it was until Enter or the loss
    // of focus.
    Type("2026-03-07");
    EXPECT_EQ(eta->Typed(), "2026-03-07");
    Press(Key::Enter);
    EXPECT_EQ(eta->SelectedDate(), vt::DateOnly(2026, 3, 7));
    EXPECT_FALSE(eta->IsOpen()) << "Enter took the typed date rather than opening the calendar";
    Press(Key::Down);
    EXPECT_EQ(eta->SelectedDate(), vt::DateOnly(2026, 3, 8));
    // There is no 31 February. The entry is refused instead of being carried over into March, and
    // the date from the step above remains.
    Type("31/2");
    Press(Key::Enter);
    EXPECT_EQ(eta->SelectedDate(), vt::DateOnly(2026, 3, 8));
    EXPECT_EQ(picked, (std::vector<vt::DateOnly>{vt::DateOnly(2026, 3, 7), vt::DateOnly(2026, 3, 8)}));
    // A readable date this time, so it is Escape that drops it and not the parser.
    Type("9 Apr 2027");
    Press(Key::Escape);
    EXPECT_EQ(eta->Typed(), "");
    EXPECT_EQ(eta->SelectedDate(), vt::DateOnly(2026, 3, 8));
    // Leaving the picker takes what was typed.
    Type("9.4.2027");
    // Moving the focus commits the text, read with the day first: 9 April, not 4 September.
    scene->SetFocus(size);
    EXPECT_EQ(eta->SelectedDate(), vt::DateOnly(2027, 4, 9));
    scene->SetFocus(eta);
    // With the typed text already taken, Space opens the calendar.
    Press(Key::Space);
    EXPECT_TRUE(eta->IsOpen());
}

TEST_F(KeyboardTest, TypedDatesReadInTheCommonForms) {
    // Supplies the year where the text has none. "7/3" gives 7 March 2026 although that day has
    // passed by 19 December: the year is taken as it is and not moved on to the next one.
    const vt::DateOnly today(2026, 12, 19);
    // Numbers with slashes or dots are read day first, month names may be short or full, and
    // spaces around the text are ignored. What cannot be read, an impossible date or an empty
    // string gives no value.
    const struct {
        const char* text;
        std::optional<vt::DateOnly> date;
    } cases[] = {{"2026-03-07", vt::DateOnly(2026, 3, 7)},
                 {"7/3/2026", vt::DateOnly(2026, 3, 7)},
                 {"7.3.2026", vt::DateOnly(2026, 3, 7)},
                 {"7 Mar 2026", vt::DateOnly(2026, 3, 7)},
                 {" 7 Mar ", vt::DateOnly(2026, 3, 7)},
                 {"07 March", vt::DateOnly(2026, 3, 7)},
                 {"7/3", vt::DateOnly(2026, 3, 7)},
                 {"31/2/2026", std::nullopt},
                 {"tomorrow", std::nullopt},
                 {"", std::nullopt}};
    for (const auto& c : cases)
        EXPECT_EQ(DatePicker::ParseTyped(c.text, today), c.date) << "'" << c.text << "'";
}

TEST_F(KeyboardTest, EnterRunsTheDialogsPrimaryButtonAndSpaceTheFocusedOne) {
    auto dialog = std::make_shared<Dialog>();
    dialog->SetTitle("Delete WO-7?");
    auto field = std::make_shared<TextBox>();
    dialog->SetContent(field);
    std::vector<std::string> pressed;
    auto cancel = std::make_shared<Button>("Cancel");
    // Marks Cancel as not the primary one. Delete keeps the default variant, and that is what
    // Enter looks for, not the position in the list.
    cancel->SetVariant(ButtonVariant::Secondary);
    cancel->Clicked.Add([&] { pressed.push_back("cancel"); });
    auto remove = std::make_shared<Button>("Delete");
    remove->Clicked.Add([&] { pressed.push_back("delete"); });
    dialog->Buttons() = {cancel, remove};
    // Called once the content and the buttons are set and before the dialog is shown, so that they
    // are among its children by then.
    dialog->SyncChildren();
    scene->ShowDialog(dialog);
    Settle();

    Press(Key::Enter);
    // From a text box nobody submits, Enter goes on to the dialog.
    scene->SetFocus(field);
    Press(Key::Enter);
    // With a button focused, Enter runs that button and not the primary one, which is why the list
    // ends in two cancels. The handlers just record the press, so the dialog stays open for the
    // whole sequence.
    scene->SetFocus(cancel);
    Press(Key::Space);
    Press(Key::Enter);
    EXPECT_EQ(pressed, (std::vector<std::string>{"delete", "delete", "cancel", "cancel"}));

    // A disabled primary button is not run.
    remove->SetIsEnabled(false);
    Frame();
    // Without a focused control Enter can only reach the dialog itself. The count stays at 4,
    // which also shows that Cancel does not step in for the disabled button.
    scene->SetFocus(nullptr);
    Press(Key::Enter);
    EXPECT_EQ(pressed.size(), 4u);
}

TEST_F(KeyboardTest, TabbingIntoATextBoxSelectsItsTextSoTypingReplacesIt) {
    auto quantity = Add(std::make_shared<TextBox>(), Gfx::Rect::FromXYWH(10, 10, 180, 28));
    auto price = Add(std::make_shared<TextBox>(), Gfx::Rect::FromXYWH(10, 50, 180, 28));
    quantity->SetText("2");
    price->SetText("513");
    Settle();
    Press(Key::Tab);
    Press(Key::Tab);
    ASSERT_EQ(scene->Focused(), price);
    EXPECT_EQ(price->SelectionLength(), 3);
    // The first character replaces the selected "513" and the others follow it. With the caret
    // merely at the end the result would be "513600".
    Type("600");
    EXPECT_EQ(price->Text(), "600") << "the old value is replaced, not pushed along";

    // A click puts the caret where it lands and selects nothing.
    Click(20, 24);
    EXPECT_EQ(scene->Focused(), quantity);
    EXPECT_EQ(quantity->SelectionLength(), 0);
}

TEST_F(KeyboardTest, OnlyTheFocusedFieldWearsTheAccentAHoveredOneDoesNot) {
    auto focused = Add(std::make_shared<TextBox>(), Gfx::Rect::FromXYWH(10, 10, 180, 28));
    auto hovered = Add(std::make_shared<TextBox>(), Gfx::Rect::FromXYWH(10, 60, 180, 28));
    auto combo = Add(std::make_shared<ComboBox>(), Gfx::Rect::FromXYWH(10, 110, 180, 28));
    Settle();
    Press(Key::Tab);
    ASSERT_EQ(scene->Focused(), focused);
    // Measures how much of the accent shows along the left edge. It reads the surface as last
    // drawn, so a frame has to run after any change of focus or pointer.
    auto accentOnEdge = [&](const std::shared_ptr<UiElement>& field) {
        // Pixels of the field's left edge near the accent (or its hover shade).
        const auto& b = field->Bounds();
        int near = 0;
        // Leaves out 6 pixels at both ends, where the corners are; a field 28 high keeps 16 rows,
        // and four columns around the edge are looked at in them.
        for (int y = int(b.Top) + 6; y < int(b.Bottom) - 6; ++y)
            for (int x = int(b.Left) - 1; x <= int(b.Left) + 2; ++x) {
                const auto p = surface->PixelAt(x, y);
                // The three channel differences are added up: 15 off in each makes 45 and counts,
                // 20 off in each makes 60 and does not.
                for (const auto tone : {Colors().Accent, Colors().AccentHover})
                    if (std::abs(int(p.Red()) - int(tone.Red())) + std::abs(int(p.Green()) - int(tone.Green())) +
                            std::abs(int(p.Blue()) - int(tone.Blue())) < 60)
                        ++near;
            }
        return near;
    };
    // The element type is spelled out because the text box and the combo box have different
    // pointer types and share only the base.
    for (const auto& field : std::vector<std::shared_ptr<UiElement>>{hovered, combo}) {
        const auto& b = field->Bounds();
        scene->PointerMove({b.CenterX(), b.CenterY()});
        Settle();
        EXPECT_GT(accentOnEdge(focused), 10) << "the focused field shows it";
        EXPECT_EQ(accentOnEdge(field), 0) << "a field under the pointer must not look focused too";
    }
}

TEST_F(KeyboardTest, ADialogPutsTheKeyboardOnItsFirstFieldElseOnItsDefaultButton) {
    struct Case {
        const char* Name;
        bool WithField;
    };
    for (const auto& c : {Case{"a field", true}, Case{"no field", false}}) {
        auto dialog = std::make_shared<Dialog>();
        dialog->SetTitle("Rename");
        auto field = std::make_shared<TextBox>();
        field->SetText("WO-7");
        // The field exists in both rounds but joins the dialog in just one, so in the other the
        // buttons are all there is to focus.
        if (c.WithField) dialog->SetContent(field);
        auto cancel = std::make_shared<Button>("Cancel");
        cancel->SetVariant(ButtonVariant::Secondary);
        auto save = std::make_shared<Button>("Save");
        // Cancel stands first, so focus on Save shows that the default button is chosen by its
        // role and not by its place.
        dialog->Buttons() = {cancel, save};
        dialog->SyncChildren();
        scene->ShowDialog(dialog);
        Frame();
        if (c.WithField) {
            EXPECT_EQ(scene->Focused(), field) << c.Name;
            // All four characters of "WO-7" are selected, as when tabbing into a field, so typing
            // replaces the name.
            EXPECT_EQ(field->SelectionLength(), 4) << c.Name;
        } else {
            EXPECT_EQ(scene->Focused(), save) << c.Name << ": the default button, never the close cross";
        }
        // The focus counts as visible although no Tab was pressed, since the dialog itself moved
        // it.
        EXPECT_TRUE(scene->IsFocusVisible()) << c.Name;
        // Closed before the next round, so that the second dialog is not shown on top of the
        // first.
        dialog->Close();
        Frame();
    }
}

TEST_F(KeyboardTest, TheRingShowsWhereTabPutTheFocusAndMatchesGolden) {
    auto first = Add(std::make_shared<Button>("Sign in"), Gfx::Rect::FromXYWH(40, 40, 140, 32));
    auto second = Add(std::make_shared<Button>("Use another company"), Gfx::Rect::FromXYWH(40, 100, 200, 32));
    second->SetVariant(ButtonVariant::Subtle);
    Settle();
    Click(60, 56);
    EXPECT_EQ(scene->Focused(), first);
    EXPECT_FALSE(FocusRing::Shown(*first)) << "a press shows no ring";
    // Tab goes on from the clicked button, so a press moves the focus even though no ring shows
    // it.
    Press(Key::Tab);
    EXPECT_EQ(scene->Focused(), second);
    EXPECT_TRUE(FocusRing::Shown(*second));
    // The ring has to be drawn before pixels are read; the checks above look at state and need no
    // new frame.
    Settle();
    // The ring lies just outside the button, in the text colour.
    const auto& b = second->Bounds();
    // The strip is the 4 rows above the button, from x 36 to 244. Lying outside the bounds, it
    // holds none of the caption, which uses the text colour too; one row of ring along a width of
    // 200 is enough to pass 100.
    EXPECT_GT(CountOf(Gfx::Rect::FromLTRB(b.Left - 4, b.Top - 4, b.Right + 4, b.Top), Colors().Text), 100);
    EXPECT_TRUE(Gfx::Testing::MatchesGolden(*surface, "../toolkit/focus-ring"));
}

} // namespace
