/*
 * Drives a numeric entry box through a test scene and checks its value, the text it shows and the
 * events it raises. AddBox puts a box in the scene and records its ValueChanged events in raised,
 * while TypeInto, Key and the pointer calls act on it as a user would. Typed text is turned into
 * the value by a commit, which Enter, loss of focus or a direct Commit call brings about. Several
 * tests lean on the defaults: a range of 0 to 100, a step of 1 and no decimals.
 */
#include "OverlayTestScene.h"

#include "Toolkit/Controls/NumericUpDown.h"

#include "vt/exception.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

using namespace Vantrel;

namespace {

class NumericUpDownTest : public Vantrel::Testing::OverlayScene {
protected:
    // Returns with one frame already run, so a test can aim at child bounds at once. Boxes added
    // here share the raised vector, so with several of them it does not tell which one changed.
    std::shared_ptr<NumericUpDown> AddBox(Gfx::Rect bounds = {20, 20, 140, 48}) {
        auto box = std::make_shared<NumericUpDown>();
        box->SetBounds(bounds);
        AddToRoot(box);
        box->ValueChanged.Add([this](const float& v) { raised.push_back(v); });
        Frame();
        return box;
    }
    // Focuses the field with a click, replaces its text by typing, then sends the key.
    void TypeInto(NumericUpDown& box, std::string_view text) {
        const auto f = box.Field()->Bounds();
        Click(f.CenterX(), f.CenterY());
        // A failed ASSERT_EQ leaves only this helper, not the calling test, and it compiles here
        // because the function returns void. Without the focus check the loop below could type
        // into another element or through a null pointer.
        ASSERT_EQ(scene->Focused(), box.Field());
        box.Field()->SetText("");
        for (char ch : text)
            scene->Focused()->OnTextInput(static_cast<char16_t>(ch));
    }
    // Inside the fixture this method hides the enum of the same name, hence the qualified
    // parameter type. Key::Enter still works in the tests because lookup of a name before ::
    // ignores functions.
    void Key(Vantrel::Key key) {
        scene->KeyDown({key, KeyModifiers::None});
        scene->KeyUp(key);
    }

    std::vector<float> raised;
};

TEST_F(NumericUpDownTest, StartsAtZeroAndLaysOutFieldAndSpinners) {
    auto box = AddBox({20, 20, 140, 48});
    EXPECT_EQ(box->Field()->Text(), "0");
    ASSERT_EQ(box->Children().Count(), 3);
    EXPECT_EQ(box->UpButton()->Direction(), 1);
    EXPECT_EQ(box->DownButton()->Direction(), -1);
    // Bounds read left, top, right, bottom. The spinner column is 22 wide (118 to 140) after a gap
    // of 4, and the height of 28 less a gap of 2 leaves 13 for each button.
    EXPECT_EQ(box->Field()->Bounds(), (Gfx::Rect{20, 20, 114, 48}));
    EXPECT_EQ(box->UpButton()->Bounds(), (Gfx::Rect{118, 20, 140, 33}));
    EXPECT_EQ(box->DownButton()->Bounds(), (Gfx::Rect{118, 35, 140, 48}));

    // Widths below 10 are lifted to 10.
    box->SetSpinnerWidth(4);
    EXPECT_FLOAT_EQ(box->SpinnerWidth(), 10);
    box->SetFontSize(16);
    EXPECT_FLOAT_EQ(box->Field()->FontSize(), 16);

    // The box is given a height of 140 (60 to 200), which auto size replaces with 28.
    auto sized = AddBox({20, 60, 140, 200});
    sized->SetAutoSize(true);
    Frame();
    EXPECT_FLOAT_EQ(sized->Bounds().Height(), 28);
}

TEST_F(NumericUpDownTest, TextShowsAtMostTheDecimalsAskedFor) {
    auto box = AddBox();
    struct Case {
        int32_t Decimals;
        float Value;
        const char* Text;
    };
    // Halves round away from zero: 10.5 shows as 11 and 2.5 as 3, where rounding to even would
    // give 10 and 2. Trailing zeros are dropped, and a negative count of decimals acts as 0.
    const Case cases[] = {{2, 10.5f, "10.5"},    {2, 8, "8"},     {0, 10.5f, "11"},
                          {2, 3.14159f, "3.14"}, {-1, 2.5f, "3"}, {3, 0.1f, "0.1"}};
    for (const auto& c : cases) {
        box->SetDecimals(c.Decimals);
        box->SetValue(c.Value);
        EXPECT_EQ(box->Field()->Text(), c.Text) << c.Decimals << " " << c.Value;
    }
}

TEST_F(NumericUpDownTest, SettingTheValueClampsRaisesOnChangeAndAlwaysRewritesText) {
    auto box = AddBox();
    // The event carries the clamped value, so 150 is reported as 100 and -3 as 0.
    box->SetValue(150);
    box->SetValue(-3);
    EXPECT_EQ(raised, (std::vector<float>{100, 0}));
    // The same value again raises nothing but still throws away unsaved typing.
    box->Field()->SetText("42x");
    box->SetValue(0);
    EXPECT_EQ(raised.size(), 2u);
    EXPECT_EQ(box->Field()->Text(), "0");

    box->SetValue(2);
    raised.clear();
    // A new bound is applied to the current value at once, so 2 moves to 5 and raises the event.
    box->SetMinimum(5);
    EXPECT_FLOAT_EQ(box->Value(), 5);
    EXPECT_EQ(raised, (std::vector<float>{5}));
    // An inverted range pins the value to its maximum.
    box->SetMaximum(3);
    EXPECT_FLOAT_EQ(box->Value(), 3);
    // Lifting -100 to the minimum 5 and then capping at 3 gives 3; the opposite order would end at
    // 5.
    EXPECT_FLOAT_EQ(box->Clamp(-100), 3);
}

TEST_F(NumericUpDownTest, TheExactValueKeepsWholeNumbersAFloatWouldRound) {
    auto box = AddBox();
    // The default maximum would cut the numbers below to 100, so the range is opened first.
    box->SetMinimum(-1e9f);
    box->SetMaximum(1e9f);
    std::vector<double> exact;
    box->ExactValueChanged.Add([&](const double& v) { exact.push_back(v); });
    // 16777217 is 2^24 + 1, the first whole number a float cannot hold, so Value gives 16777216.
    // StepBy must count from the exact value to reach 16777218; from the rounded one it would land
    // on 16777217 again.
    box->SetExactValue(16777217);
    EXPECT_EQ(box->ExactValue(), 16777217.0);
    EXPECT_EQ(box->Value(), 16777216.0f);
    EXPECT_EQ(box->Field()->Text(), "16777217");
    box->StepBy(1);
    box->Field()->SetText("123456789");
    box->Commit();
    EXPECT_EQ(exact, (std::vector<double>{16777217, 16777218, 123456789}));
    EXPECT_EQ(box->Field()->Text(), "123456789");
    // Still clamped into the range.
    box->SetExactValue(5e9);
    EXPECT_EQ(box->ExactValue(), 1e9);
}

TEST_F(NumericUpDownTest, NonFiniteValuesAreRefusedAndTheLastValueKept) {
    auto box = AddBox();
    box->SetValue(7);
    raised.clear();
    const float inf = std::numeric_limits<float>::infinity();
    for (float bad : {std::numeric_limits<float>::quiet_NaN(), inf, -inf}) {
        // An infinity is refused rather than clamped to the nearer bound, so the finiteness check
        // has to come before the clamp.
        EXPECT_THROW(box->SetValue(bad), vt::ArgumentOutOfRangeException);
        EXPECT_FLOAT_EQ(box->Value(), 7);
    }
    EXPECT_THROW(box->SetMinimum(std::nanf("")), vt::ArgumentOutOfRangeException);
    EXPECT_THROW(box->SetStep(inf), vt::ArgumentOutOfRangeException);
    EXPECT_TRUE(raised.empty());

    // Typed: NaN, infinities and floats that overflow never become the value.
    for (const char* typed : {"NaN", "Infinity", "-Infinity", "1e39", "\xE2\x88\x9E"}) {
        // 1e39 is a finite double but lies above the largest float, about 3.4e38. Clamping it
        // would give 100, yet the entry must be dropped and the text put back to 7.
        TypeInto(*box, typed);
        Key(Key::Enter);
        EXPECT_FLOAT_EQ(box->Value(), 7) << typed;
        EXPECT_EQ(box->Field()->Text(), "7") << typed;
    }
    EXPECT_TRUE(raised.empty());

    // With open bounds an infinity still cannot slip in through a step.
    box->SetMaximum(inf);
    box->SetValue(std::numeric_limits<float>::max());
    box->SetStep(std::numeric_limits<float>::max());
    box->StepBy(1);
    EXPECT_TRUE(std::isfinite(box->Value()));
}

TEST_F(NumericUpDownTest, EnterAndFocusLossCommitTypedText) {
    auto box = AddBox();
    TypeInto(*box, "150");
    Key(Key::Enter);
    EXPECT_FLOAT_EQ(box->Value(), 100);
    EXPECT_EQ(box->Field()->Text(), "100");

    struct Case {
        const char* Typed;
        float Value;
        const char* Text;
    };
    // The rows run in order on one box: "abc" and "1,000" do not parse and keep the 12.25 of the
    // row before. -25 is clamped to 0, and 12.25 is stored in full though no decimals are shown.
    const Case cases[] = {{" -2.5e1 ", 0, "0"},
                          {"12.25", 12.25f, "12"},
                          {"abc", 12.25f, "12"},
                          {"1,000", 12.25f, "12"},
                          {"+3", 3, "3"}};
    for (const auto& c : cases) {
        TypeInto(*box, c.Typed);
        // Leaving the field commits, as Enter does.
        Click(300, 250);
        // The click lands on the bare root panel, which clears the focus.
        EXPECT_EQ(scene->Focused(), nullptr);
        EXPECT_FLOAT_EQ(box->Value(), c.Value) << c.Typed;
        EXPECT_EQ(box->Field()->Text(), c.Text) << c.Typed;
    }
}

TEST_F(NumericUpDownTest, VisitingTheFieldWithoutTypingLeavesARoundedValueAlone) {
    auto box = AddBox();
    // Half steps without decimals make text and value differ: 0.5 shows as 1. Committing the shown
    // text after a mere visit would turn 0.5 into 1, so a commit must depend on an edit having
    // been made.
    box->SetStep(0.5f);
    box->SetDecimals(0);
    box->StepBy(1);
    EXPECT_FLOAT_EQ(box->Value(), 0.5f);
    EXPECT_EQ(box->Field()->Text(), "1");

    // Into the field and out again, then Enter in it: nothing typed, nothing changes.
    const auto f = box->Field()->Bounds();
    Click(f.CenterX(), f.CenterY());
    Key(Key::Enter);
    Click(300, 250);
    EXPECT_FLOAT_EQ(box->Value(), 0.5f);
    EXPECT_EQ(raised, (std::vector<float>{0.5f}));

    // Typing the very text shown is an edit of its own and commits it.
    TypeInto(*box, "1");
    Click(300, 250);
    EXPECT_FLOAT_EQ(box->Value(), 1);
}

TEST_F(NumericUpDownTest, HoldingASpinnerRepeatsAfterTheDelay) {
    auto box = AddBox();
    box->SetMaximum(1000);
    const auto up = box->UpButton()->Bounds();
    scene->PointerDown({up.CenterX(), up.CenterY(), 0});
    EXPECT_FLOAT_EQ(box->Value(), 1);
    // Nothing more until 0.4 s have passed.
    for (int i = 0; i < 19; ++i)
        Frame(0.02f);
    // 19 frames of 0.02 s come to 0.38 s; the 1 is the step made by the press itself.
    EXPECT_FLOAT_EQ(box->Value(), 1);
    // Then fifteen steps a second: one second held in all gives nine more.
    for (int i = 0; i < 31; ++i)
        Frame(0.02f);
    // After the delay 0.6 s remain, and 15 steps a second make 9 on top of the first. The
    // tolerance allows for a step falling on either side of a frame.
    EXPECT_NEAR(box->Value(), 10, 1);
    scene->PointerUp({up.CenterX(), up.CenterY(), 0});
    // The count may be off by one, so the checks after release compare with the value read here.
    const float released = box->Value();
    for (int i = 0; i < 30; ++i)
        Frame(0.02f);
    EXPECT_FLOAT_EQ(box->Value(), released);

    const auto down = box->DownButton()->Bounds();
    Click(down.CenterX(), down.CenterY());
    EXPECT_FLOAT_EQ(box->Value(), released - 1);
}

TEST_F(NumericUpDownTest, MatchesGoldenAt1x) {
    auto idle = AddBox({20, 20, 140, 48});
    idle->SetDecimals(2);
    idle->SetValue(12.5f);
    auto disabled = AddBox({20, 60, 140, 88});
    disabled->SetIsEnabled(false);
    auto hovered = AddBox({20, 100, 140, 128});
    const auto up = hovered->UpButton()->Bounds();
    // The pointer stays over the button so that its hover look is in the image.
    scene->PointerMove({up.CenterX(), up.CenterY()});
    Settle();
    EXPECT_TRUE(Gfx::Testing::MatchesGolden(*surface, "toolkit/numeric-updown"));
}

} // namespace
