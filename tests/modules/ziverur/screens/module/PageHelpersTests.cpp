/*
 * Checks the small helpers that pages share: the rule under a header, cards that let the pointer
 * through to their list, the dash shown for empty texts and a flag raised for one scope. The
 * header rule is judged by the pixels of a drawn frame and the card click by a real list, so
 * bounds and contents have to be set before Frame() is called. Cards() feeds both the list test
 * and the rebinding test and keeps the buttons it builds in the fixture. The slot tests need no
 * scene: they set bounds on a bare slot, call Layout() and read where the children ended up.
 */
#include "TestSupport/RootPanelScene.h"

#include "Ziverur/Presentation/PageHelpers.h"
#include "Ziverur/Presentation/ScopedFlag.h"

#include "Toolkit/Controls/Button.h"
#include "Toolkit/Core/Grid.h"
#include "Toolkit/Views/ListView.h"
#include "Toolkit/Core/StackPanel.h"
#include "Toolkit/Core/TextBlock.h"

#include "vt/exception.h"

#include <cstdlib>
#include <optional>
#include <stdexcept>
#include <string>

namespace ziverur_tests {
namespace {

using namespace Vantrel;
using Vantrel::Ziverur::Presentation::HeaderRule;
using Vantrel::Ziverur::Presentation::PickableCards;

// Fills its bounds with one colour.
class Fill final : public UiElement {
public:
    explicit Fill(Gfx::Color color) : m_color(color) {}
    void OnDraw(Gfx::Canvas& canvas) override { canvas.DrawRect(Bounds(), Gfx::Paint(m_color, false)); }

private:
    Gfx::Color m_color;
};

// Compares channel by channel and ignores alpha. With the default tolerance a red of 0x20 matches
// one of 0x30, 16 apart, but not one of 0x40, 32 apart.
bool Near(Gfx::Color a, Gfx::Color b, int tolerance = 24) {
    return std::abs(a.Red() - b.Red()) <= tolerance && std::abs(a.Green() - b.Green()) <= tolerance &&
           std::abs(a.Blue() - b.Blue()) <= tolerance;
}

class PageHelpersTest : public Testing::RootPanelScene {
protected:
    PageHelpersTest() : RootPanelScene(320, 240) {}
};

TEST_F(PageHelpersTest, HeaderRuleDrawsAOnePixelRuleUnderTheHeader) {
    constexpr Gfx::Color header = 0xFF2040A0;
    std::shared_ptr<Separator> rule;
    auto element = HeaderRule::Under(std::make_shared<Fill>(header), rule);
    ASSERT_TRUE(rule);
    // The rule must not take the pointer from what lies around it.
    EXPECT_FALSE(rule->IsHitTestVisible());
    EXPECT_EQ(rule->Orientation(), Orientation::Horizontal);
    auto grid = std::dynamic_pointer_cast<Grid>(element);
    ASSERT_TRUE(grid);
    EXPECT_EQ(grid->Rows().size(), 2u);
    EXPECT_EQ(grid->Columns().size(), 1u);

    // A height of 77 covers pixel rows 0 to 76: the header gets 0 to 75 and the rule gets row 76,
    // which are the two rows sampled below.
    element->SetBounds(Gfx::Rect::FromXYWH(0, 0, 320, 77));
    root->Children().Add(element);
    Frame();
    const auto border = ThemeData::Dark()->Colors.Border;
    // The header fills everything above the last pixel row, the rule that row, across the width.
    for (float x : {1.0f, 160.0f, 318.0f}) {
        EXPECT_TRUE(Near(surface->PixelAt(static_cast<int>(x), 75), header)) << x;
        EXPECT_TRUE(Near(surface->PixelAt(static_cast<int>(x), 76), border))
            << x << ": " << Gfx::Color(surface->PixelAt(static_cast<int>(x), 76)).ToString();
    }
    // Fails only if both rows below the element look like the border, which would mean a rule
    // thicker than one pixel. The tolerance drops to 4 so that a background merely close to the
    // border colour is not taken for the rule.
    EXPECT_FALSE(Near(surface->PixelAt(160, 77), border, 4) && Near(surface->PixelAt(160, 78), border, 4));
}

class CardsTest : public Testing::RootPanelScene {
protected:
    CardsTest() : RootPanelScene(320, 240) {}

    // A card with a caption and a button, one per item; the buttons are kept to find them on screen.
    std::shared_ptr<const ItemTemplate> Cards() {
        // The callback holds the fixture by its bare pointer, so the template may not be used
        // after the fixture is gone. A null item gives a card with an empty caption.
        return PickableCards::Template([this](const ViewItem& item) {
            auto card = std::make_shared<Grid>();
            card->SetRows({GridLength::Star(), GridLength::Pixel(28)});
            card->Add(std::make_shared<TextBlock>(item ? item->ToString() : std::string()), 0);
            auto button = std::make_shared<Button>("Assign");
            button->Clicked.Add([this] { ++pressed; });
            card->Add(button, 1);
            // One entry is added per card built, not per slot: binding the same slot twice leaves
            // two buttons here, and the older one may belong to a card that is no longer shown.
            buttons.push_back(button);
            return card;
        });
    }

    std::vector<std::shared_ptr<Button>> buttons;
    int pressed = 0;
};

TEST_F(CardsTest, AClickOnACardsButtonSelectsTheRowAndDoesNotPressTheButton) {
    auto list = std::make_shared<ListView>();
    list->SetBounds(Gfx::Rect::FromXYWH(10, 10, 300, 220));
    // Three rows of 64 take 192 of the list's 220 pixels, so all three cards are in view without
    // scrolling.
    list->SetMeasureItem([](const ViewItem&, int32_t) { return 64.0f; });
    for (const char* text : {"WO-1", "WO-2", "WO-3"})
        list->Items().push_back(MakeViewItem(std::string(text)));
    list->SetItemTemplate(Cards());
    root->Children().Add(list);
    Frame();
    Frame();
    // At least three and not exactly three, since a slot that is bound again builds another card.
    ASSERT_GE(buttons.size(), 3u);
    // Every element of every card lets the pointer through.
    for (const auto& button : buttons)
        EXPECT_FALSE(button->IsHitTestVisible());

    // Counted from the end because earlier entries may be from replaced cards. This relies on the
    // last three cards having been built in row order, which makes the last but one the card of
    // WO-2.
    const auto& second = buttons[buttons.size() - 2]->Bounds();
    // A button that was never laid out has no width, and a click at its centre would prove
    // nothing.
    ASSERT_GT(second.Width(), 0);
    Click(second.CenterX(), second.CenterY());
    Frame();
    // The click aimed at the button lands on the list, which selects index 1, and the button's own
    // handler never runs.
    EXPECT_EQ(list->SelectedIndex(), 1);
    EXPECT_EQ(pressed, 0);
}

TEST_F(CardsTest, BindingASlotAgainLeavesOnlyTheNewCard) {
    auto cards = Cards();
    // Create() returns a factory, and calling that makes the slot. The slot lets the pointer
    // through even before a card is bound to it.
    auto slot = cards->Create()();
    EXPECT_FALSE(slot->IsHitTestVisible());
    cards->Bind()(*slot, MakeViewItem(std::string("first")), 0);
    cards->Bind()(*slot, MakeViewItem(std::string("second")), 0);
    ASSERT_EQ(slot->Children().Count(), 1);
    ASSERT_EQ(buttons.size(), 2u);
    // The card's children are the caption and then the button, so index 1 is the button. Matching
    // it with buttons[1] shows that the surviving card is the one built by the second binding.
    EXPECT_EQ(slot->Children()[0]->Children()[1], buttons[1]);

    // The slot lays its card over all of itself.
    slot->SetBounds(Gfx::Rect::FromXYWH(5, 6, 100, 40));
    slot->Layout();
    EXPECT_EQ(slot->Children()[0]->Bounds(), Gfx::Rect::FromXYWH(5, 6, 100, 40));

    EXPECT_THROW(PickableCards::Template(nullptr), vt::ArgumentNullException);
}

// A child that records when its own layout ran, against the order in which the slot placed them.
class LayoutProbe final : public StackPanel {
public:
    // The log is borrowed, so it has to outlive the probe.
    explicit LayoutProbe(std::vector<std::string>* log, std::string name) : m_log(log), m_name(std::move(name)) {}
    void Layout() override {
        // The width is noted before the base class runs, so it is the one the probe had been given
        // on entry.
        m_log->push_back(m_name + " laid out at " + std::to_string(static_cast<int>(Bounds().Width())));
        StackPanel::Layout();
    }

private:
    std::vector<std::string>* m_log;
    std::string m_name;
};

// The slot overrides size, unit and alignment alike. In the percent case, 50 by 50 of a 240 by 64
// slot would be 120 by 32 if the units were honoured, yet the card still gets the full 240 by 64.
TEST(PickableCardSlot, EveryChildGetsTheSlotsWholeRectangleWhateverItAsksFor) {
    struct Case {
        const char* name;
        float width, height;
        SizeUnit unit;
    };
    const Case cases[] = {{"smaller", 20, 10, SizeUnit::Pixels},
                          {"larger", 900, 700, SizeUnit::Pixels},
                          {"percent", 50, 50, SizeUnit::Percent}};
    const auto rect = Gfx::Rect::FromXYWH(12, 30, 240, 64);
    for (const auto& c : cases) {
        PickableCards::Slot slot;
        auto card = std::make_shared<StackPanel>();
        card->SetBounds(Gfx::Rect::FromXYWH(0, 0, c.width, c.height));
        card->SetWidthUnit(c.unit);
        card->SetHeightUnit(c.unit);
        // Centring would move a card narrower than the slot away from its left edge, so the exact
        // rectangle below also shows that alignment is ignored.
        card->SetHorizontalAlignment(Alignment::Center);
        slot.Children().Add(card);
        slot.SetBounds(rect);
        slot.Layout();
        EXPECT_EQ(card->Bounds(), rect) << c.name;
        EXPECT_TRUE(card->IsArranged()) << c.name;
        EXPECT_EQ(slot.Bounds(), rect) << c.name;
        // The next frame's update pass clears the mark.
        slot.Update(0.016f);
        EXPECT_FALSE(card->IsArranged()) << c.name;
    }
}

TEST(PickableCardSlot, PlacesEveryChildBeforeAnyLaysOutAndStacksThemOverOneAnother) {
    PickableCards::Slot empty;
    empty.SetBounds(Gfx::Rect::FromXYWH(0, 0, 50, 50));
    // A slot without children must get through its layout without reaching for a first child.
    empty.Layout();
    EXPECT_EQ(empty.Children().Count(), 0);

    // Declared ahead of the probes so that it is destroyed after them.
    std::vector<std::string> log;
    PickableCards::Slot slot;
    auto first = std::make_shared<LayoutProbe>(&log, "first");
    auto second = std::make_shared<LayoutProbe>(&log, "second");
    slot.Children().Add(first);
    slot.Children().Add(second);
    slot.SetBounds(Gfx::Rect::FromXYWH(4, 4, 80, 30));
    slot.Layout();
    // Both already had the whole width when the first of them laid out its own children.
    EXPECT_EQ(log, (std::vector<std::string>{"first laid out at 80", "second laid out at 80"}));
    EXPECT_EQ(first->Bounds(), second->Bounds());
    EXPECT_EQ(slot.Children()[1], second); // drawn last, over the first
}

// A card that had a size of its own, 40 by 20, ends up parked when the slot is empty, while one
// that never had a size does not. Both end with empty bounds, so the parked mark is what tells
// them apart.
TEST(PickableCardSlot, AnEmptyRectangleLeavesTheCardsParkedStateAsItWas) {
    for (bool asksForSize : {false, true}) {
        PickableCards::Slot slot;
        auto card = std::make_shared<StackPanel>();
        if (asksForSize) card->SetBounds(Gfx::Rect::FromXYWH(0, 0, 40, 20));
        slot.Children().Add(card);
        slot.SetBounds(Gfx::Rect{});
        slot.Layout();
        EXPECT_EQ(card->Bounds(), Gfx::Rect{}) << asksForSize;
        EXPECT_EQ(card->IsParked(), asksForSize) << asksForSize;
    }
}

// The button sits two levels below the element handed in, so clearing the flag on direct children
// alone would fail on the leaf.
TEST_F(CardsTest, PassThroughReachesTheWholeSubtree) {
    auto outer = std::make_shared<StackPanel>();
    auto inner = std::make_shared<StackPanel>();
    auto leaf = std::make_shared<Button>("Deep");
    inner->Children().Add(leaf);
    outer->Children().Add(inner);
    PickableCards::PassThrough(*outer);
    EXPECT_FALSE(outer->IsHitTestVisible());
    EXPECT_FALSE(inner->IsHitTestVisible());
    EXPECT_FALSE(leaf->IsHitTestVisible());
}

TEST(PageHelpersTexts, AnEmptyTextReadsAsADashAndABlankOneOnlyWhereBlanksCount) {
    const std::string dash = Ziverur::Presentation::Dash;
    struct Case {
        // Holds a value in every case, which is what makes the dereferences in the loop valid. The
        // missing value is tested on its own after it.
        std::optional<std::string> Text;
        std::string OrDash;
        std::string OrDashIfBlank;
    };
    // Two spaces are the case that separates the helpers: OrDash keeps them, while OrDashIfBlank
    // turns them into the dash.
    const Case cases[] = {{"", dash, dash}, {"  ", "  ", dash}, {"Rotterdam", "Rotterdam", "Rotterdam"}};
    for (const auto& c : cases) {
        EXPECT_EQ(Ziverur::Presentation::OrDash(*c.Text), c.OrDash) << "'" << *c.Text << "'";
        // The same text passed as an optional has to read the same as the plain string above.
        EXPECT_EQ(Ziverur::Presentation::OrDash(c.Text), c.OrDash) << "'" << *c.Text << "'";
        EXPECT_EQ(Ziverur::Presentation::OrDashIfBlank(*c.Text), c.OrDashIfBlank) << "'" << *c.Text << "'";
    }
    EXPECT_EQ(Ziverur::Presentation::OrDash(std::optional<std::string>()), dash);
}

// The flag goes back to its earlier value instead of simply to false. The inner scope found it
// true and leaves it true; the outer one found it false and lowers it.
TEST(PageHelpersScopedFlag, PutsBackTheValueTheFlagHadAlsoWhenTheScopeThrows) {
    bool flag = false;
    {
        Ziverur::Presentation::ScopedFlag outer(flag);
        {
            Ziverur::Presentation::ScopedFlag inner(flag);
            EXPECT_TRUE(flag);
        }
        // The inner scope leaves the flag raised for the outer one.
        EXPECT_TRUE(flag);
    }
    EXPECT_FALSE(flag);
    // The flag object is destroyed while the exception unwinds the block, so the flag is already
    // down when the check after it runs.
    EXPECT_THROW(
        {
            Ziverur::Presentation::ScopedFlag raised(flag);
            throw std::runtime_error("fill failed");
        },
        std::runtime_error);
    EXPECT_FALSE(flag);
}

} // namespace
} // namespace ziverur_tests
