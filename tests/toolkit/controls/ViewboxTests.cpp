#include "TestSupport/PanelsTestScene.h"

#include "Toolkit/Controls/Viewbox.h"

#include "vt/exception.h"

#include <cmath>

using namespace Vantrel;
using Vantrel::Testing::Swatch;

namespace {

// A content that paints its left half one colour and its right half another, so that pixels show
// where each half ended up after scaling.
class HalvesSwatch : public UiElement {
public:
    void OnDraw(Gfx::Canvas& canvas) override {
        const auto& b = Bounds();
        canvas.DrawRect({b.Left, b.Top, b.CenterX(), b.Bottom}, Gfx::Paint(0xFFC00000, false));
        canvas.DrawRect({b.CenterX(), b.Top, b.Right, b.Bottom}, Gfx::Paint(0xFF0000C0, false));
    }
};

class ViewboxTest : public Testing::PanelsScene {
protected:
    static constexpr Gfx::Color Red = 0xFFC00000;
    static constexpr Gfx::Color Blue = 0xFF0000C0;

    void SetUp() override {
        PanelsScene::SetUp();
        box = Add(std::make_shared<Viewbox>(), Gfx::Rect::FromXYWH(100, 50, 200, 100));
        content = std::make_shared<HalvesSwatch>();
        box->SetContent(content);
    }
    // The horizontal extent of a colour along the row y, as [first, last + 1).
    std::pair<int, int> Span(Gfx::Color color, float y) {
        int first = -1, last = -1;
        for (int x = 0; x < Width; ++x) {
            if (Pixel(static_cast<float>(x), y) != color) continue;
            if (first < 0) first = x;
            last = x;
        }
        return {first, last + 1};
    }
    std::shared_ptr<Viewbox> box;
    std::shared_ptr<HalvesSwatch> content;
};

TEST_F(ViewboxTest, StretchModesScaleAndCentreTheContent) {
    struct Row {
        Stretch stretch;
        float sx, sy;
        std::pair<int, int> red, blue; // along the row y = 100
        bool topRowDrawn;              // whether content reaches the viewbox's top row
    };
    const Row rows[] = {
        // Uniform: scale 1, centred horizontally (50 free on each side).
        {Stretch::Uniform, 1, 1, {150, 200}, {200, 250}, true},
        // UniformToFill: scale 2, the content is 200 x 200 and clipped to the box, centred.
        {Stretch::UniformToFill, 2, 2, {100, 200}, {200, 300}, true},
        {Stretch::Fill, 2, 1, {100, 200}, {200, 300}, true},
        // None: natural size, centred both ways.
        {Stretch::None, 1, 1, {150, 200}, {200, 250}, true},
    };
    for (const auto& row : rows) {
        box->SetStretch(row.stretch);
        Frame();
        const auto scale = box->Scale();
        EXPECT_EQ(scale.Width, row.sx) << vt::EnumName(row.stretch);
        EXPECT_EQ(scale.Height, row.sy) << vt::EnumName(row.stretch);
        EXPECT_EQ(Span(Red, 100), row.red) << vt::EnumName(row.stretch);
        EXPECT_EQ(Span(Blue, 100), row.blue) << vt::EnumName(row.stretch);
        EXPECT_EQ(Pixel(199, 50) == Red, row.topRowDrawn) << vt::EnumName(row.stretch);
        // Nothing spills outside the bounds.
        EXPECT_EQ(Pixel(200, 49), Colors().AppBackground);
        EXPECT_EQ(Pixel(200, 150), Colors().AppBackground);
        // Laid out unscaled at the box's top-left.
        EXPECT_EQ(content->Bounds(), Gfx::Rect::FromXYWH(100, 50, 100, 100));
    }
}

TEST_F(ViewboxTest, NoneCentresContentLargerThanTheBox) {
    box->SetStretch(Stretch::None);
    box->SetContentSize({300, 60});
    Frame();
    // 300 wide in a 200-wide box: 50 cut off on each side; 60 high centred in 100.
    EXPECT_EQ(Span(Red, 100), (std::pair<int, int>{100, 200}));
    EXPECT_EQ(Span(Blue, 100), (std::pair<int, int>{200, 300}));
    EXPECT_EQ(Pixel(150, 69), Colors().AppBackground);
    EXPECT_EQ(Pixel(150, 70), Red);
    EXPECT_EQ(Pixel(150, 129), Red);
    EXPECT_EQ(Pixel(150, 130), Colors().AppBackground);
}

TEST_F(ViewboxTest, ContentIsNeverHitAndNothingIsDrawnWithoutASize) {
    auto clickable = std::make_shared<Swatch>();
    box->SetContent(clickable);
    Frame();
    EXPECT_EQ(box->Children().Count(), 1);
    EXPECT_EQ(scene->FindHit({150, 100}), box);
    Click(150, 100);
    EXPECT_EQ(clickable->Clicks, 0);
    EXPECT_EQ(box->FindFocusableAt({150, 100}), nullptr);
    box->SetIsHitTestVisible(false);
    EXPECT_EQ(box->FindElementAt({150, 100}), nullptr);

    box->SetContentSize({0, 100});
    Frame();
    EXPECT_EQ(CountOther(Gfx::Rect::FromXYWH(100, 50, 200, 100), Colors().AppBackground), 0);
    box->SetContent(nullptr);
    EXPECT_EQ(box->Children().Count(), 0);
    Frame();
    EXPECT_THROW(box->SetContentSize({NAN, 1}), vt::ArgumentOutOfRangeException);
}

TEST_F(ViewboxTest, StretchModesMatchGoldenAt1x) {
    box->SetBounds(Gfx::Rect::FromXYWH(10, 10, 180, 90));
    const Stretch others[] = {Stretch::Fill, Stretch::UniformToFill, Stretch::None};
    const Gfx::Rect places[] = {Gfx::Rect::FromXYWH(210, 10, 180, 90), Gfx::Rect::FromXYWH(10, 150, 180, 90),
                                Gfx::Rect::FromXYWH(210, 150, 180, 90)};
    for (int i = 0; i < 3; ++i) {
        auto extra = Add(std::make_shared<Viewbox>(), places[i]);
        extra->SetStretch(others[i]);
        extra->SetContentSize({100, 60});
        extra->SetContent(std::make_shared<HalvesSwatch>());
    }
    box->SetContentSize({100, 60});
    Frame();
    EXPECT_TRUE(Gfx::Testing::MatchesGolden(*surface, "toolkit/viewbox-stretch"));
}

} // namespace
