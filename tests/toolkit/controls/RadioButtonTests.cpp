/*
 * Checks RadioButton together with RadioGroup by placing buttons in a test scene, driving them
 * with clicks or SetIsChecked, and comparing their state with the group's Selected() and
 * Members(). Buttons lie 40 apart from y 20 and are 28 high, so the second covers y 60 to 88 and a
 * click at y 74 meets its middle. Handlers record into locals captured by reference. Tests that
 * use the pointer call Frame() once the buttons are set up and before the first click or move.
 */
#include "TestSupport/PanelsTestScene.h"

#include "Toolkit/Controls/RadioButton.h"

#include <string>
#include <vector>

using namespace Vantrel;

namespace {

class RadioButtonTest : public Testing::PanelsScene {
protected:
    // Leaving out the group passes a null one to SetGroup, which gives a button that stands alone.
    std::shared_ptr<RadioButton> MakeRadio(std::string text, float y,
                                           std::shared_ptr<RadioGroup> group = {}) {
        auto radio = Add(std::make_shared<RadioButton>(), Gfx::Rect::FromXYWH(20, y, 160, 28));
        radio->SetText(std::move(text));
        radio->SetGroup(std::move(group));
        return radio;
    }
};

TEST_F(RadioButtonTest, ClickingSelectsThroughTheGroupAndUnchecksTheOthers) {
    auto group = std::make_shared<RadioGroup>();
    auto a = MakeRadio("Road", 20, group);
    auto b = MakeRadio("Rail", 60, group);
    auto c = MakeRadio("Sea", 100, group);
    std::vector<std::string> log;
    // c gets no Checked handler, so its selection shows up in the log only through the group
    // callback.
    a->Checked.Add([&] { log.push_back("a"); });
    b->Checked.Add([&] { log.push_back("b"); });
    group->SetSelectionChanged([&](const std::shared_ptr<RadioButton>& selected) {
        log.push_back(selected == b ? "group:b" : selected == c ? "group:c" : "group:?");
    });
    Frame();

    Click(30, 74);
    EXPECT_EQ(group->Selected(), b);
    Click(150, 114); // the label is part of the button
    EXPECT_EQ(group->Selected(), c);
    EXPECT_FALSE(b->IsChecked());
    EXPECT_TRUE(c->IsChecked());
    // The selected button again: neither Checked nor the group callback.
    Click(30, 114);
    // The order matters as well as the content: a button's Checked comes before the group callback
    // for the same selection.
    EXPECT_EQ(log, (std::vector<std::string>{"b", "group:b", "group:c"}));
    EXPECT_FALSE(a->IsChecked());
}

TEST_F(RadioButtonTest, IsCheckedTrueGoesThroughTheGroupAndFalseStaysLocal) {
    auto group = std::make_shared<RadioGroup>();
    auto a = MakeRadio("A", 20, group);
    auto b = MakeRadio("B", 60, group);
    int checked = 0;
    int callbacks = 0;
    a->Checked.Add([&] { ++checked; });
    group->SetSelectionChanged([&](const std::shared_ptr<RadioButton>&) { ++callbacks; });

    a->SetIsChecked(true);
    EXPECT_EQ(group->Selected(), a);
    EXPECT_EQ(checked, 1);
    b->SetIsChecked(true);
    EXPECT_FALSE(a->IsChecked());

    // Unchecking the selected one leaves the group without a selection, so a click brings it back.
    b->SetIsChecked(false);
    EXPECT_FALSE(b->IsChecked());
    EXPECT_EQ(group->Selected(), nullptr);
    Frame();
    Click(30, 74);
    EXPECT_TRUE(b->IsChecked());
    EXPECT_EQ(group->Selected(), b);
    // One callback each for a, for b and for the click on b; clearing the selection in between
    // adds none.
    EXPECT_EQ(callbacks, 3);
}

TEST_F(RadioButtonTest, LoneButtonChecksItselfAndCannotBeUncheckedByClicking) {
    auto radio = MakeRadio("Alone", 20);
    int checked = 0;
    radio->Checked.Add([&] { ++checked; });
    Frame();
    Click(30, 34);
    // The second click finds the button already checked, so it neither toggles it off nor raises
    // Checked again.
    Click(30, 34);
    EXPECT_TRUE(radio->IsChecked());
    EXPECT_EQ(checked, 1);
    radio->SetIsChecked(false);
    EXPECT_FALSE(radio->IsChecked());
    EXPECT_EQ(checked, 1);
}

TEST_F(RadioButtonTest, MovingToAnotherGroupLeavesTheFirst) {
    auto first = std::make_shared<RadioGroup>();
    auto second = std::make_shared<RadioGroup>();
    auto a = MakeRadio("A", 20, first);
    auto b = MakeRadio("B", 60, first);
    // SetGroup alone has to update both member lists: b leaves the first group and joins the
    // second.
    b->SetGroup(second);
    EXPECT_EQ(first->Members(), (std::vector<std::shared_ptr<RadioButton>>{a}));
    EXPECT_EQ(second->Members(), (std::vector<std::shared_ptr<RadioButton>>{b}));
    // With the groups separate, checking b must not uncheck a.
    a->SetIsChecked(true);
    b->SetIsChecked(true);
    EXPECT_TRUE(a->IsChecked());
    EXPECT_TRUE(b->IsChecked());
    b->SetGroup(nullptr);
    EXPECT_TRUE(second->Members().empty());
}

TEST_F(RadioButtonTest, DisabledButtonIgnoresClicks) {
    auto group = std::make_shared<RadioGroup>();
    auto a = MakeRadio("A", 20, group);
    a->SetIsEnabled(false);
    Frame();
    Click(30, 34);
    EXPECT_FALSE(a->IsChecked());
    EXPECT_EQ(group->Selected(), nullptr);
}

TEST_F(RadioButtonTest, StatesMatchGoldenAt1x) {
    auto group = std::make_shared<RadioGroup>();
    MakeRadio("Unchecked", 20, group);
    MakeRadio("Checked", 60, group)->SetIsChecked(true);
    MakeRadio("Hovered", 100, group);
    auto off = MakeRadio("Disabled", 140);
    off->SetIsEnabled(false);
    auto offChecked = MakeRadio("Disabled on", 180);
    offChecked->SetChecked(true);
    offChecked->SetIsEnabled(false);
    auto coloured = MakeRadio("Coloured", 220);
    coloured->SetTextColor(Gfx::Color(0xFFE0A800));
    coloured->SetFontSize(15);
    Frame();
    // y 114 is the middle of the third button (100 to 128), which gives the hovered state for the
    // image.
    scene->PointerMove({30, 114});
    Settle();
    EXPECT_TRUE(Gfx::Testing::MatchesGolden(*surface, "toolkit/radio-states"));
}

} // namespace
