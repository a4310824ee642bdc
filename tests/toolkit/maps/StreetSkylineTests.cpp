/*
 * Checks when a skyline built from filled outlines may report a rectangle as hidden. Each case
 * starts a fresh skyline, resets it to a 100 by 100 view, adds its covers in order and then asks
 * about one rectangle. The answer has to err towards visible: a wrong "hidden" would drop
 * something that shows, while a wrong "visible" costs only needless drawing.
 */
#include "maps/StreetSkyline.h"

#include <gtest/gtest.h>

#include <vector>

using namespace Vantrel;
using namespace Vantrel::Maps;

namespace {

using Points = std::vector<Gfx::Point>;

// Corners run around the box in order. The edges are floats, so a box can start inside a pixel
// column, as the one at 10.5 does.
Points Box(float left, float top, float right, float bottom) {
    return {{left, top}, {right, top}, {right, bottom}, {left, bottom}};
}

TEST(StreetSkylineTest, HidesOnlyWhatFillsCoverInFull) {
    struct Case {
        const char* Name;
        std::vector<Points> Covers;
        Gfx::Rect Reach;
        bool Hidden;
    };
    // The triangle's slope is the line x + y = 70. The rectangle ending at (40, 40) reaches past
    // it with 80, while the one ending at (30, 30) stays inside with 60.
    const Case cases[] = {
        {"inside a box", {Box(10, 10, 50, 40)}, Gfx::Rect::FromLTRB(12, 12, 48, 38), true},
        {"the box's partly covered edge column",
         {Box(10.5f, 10, 50, 40)},
         Gfx::Rect::FromLTRB(10, 12, 20, 38),
         false},
        {"one row past the box", {Box(10, 10, 50, 40)}, Gfx::Rect::FromLTRB(12, 12, 48, 41), false},
        {"a corner beyond a triangle's slope",
         {{{10, 10}, {60, 10}, {10, 60}}},
         Gfx::Rect::FromLTRB(30, 30, 40, 40),
         false},
        {"inside a triangle", {{{10, 10}, {60, 10}, {10, 60}}}, Gfx::Rect::FromLTRB(12, 12, 30, 30), true},
        // Two fills meeting at y = 30 each cover its row only in part, so the row stays open.
        {"the seam of two boxes",
         {Box(10, 10, 50, 30), Box(10, 30, 50, 60)},
         Gfx::Rect::FromLTRB(12, 12, 48, 58),
         false},
        {"overlapping boxes",
         {Box(10, 10, 50, 35), Box(10, 25, 50, 60)},
         Gfx::Rect::FromLTRB(12, 12, 48, 58),
         true},
        // Only one run a column is kept: the gap between two is never taken for covered.
        {"the gap between two runs",
         {Box(10, 0, 50, 20), Box(10, 60, 50, 90)},
         Gfx::Rect::FromLTRB(12, 30, 48, 50),
         false},
        {"past the view, where nothing shows",
         {Box(-20, -20, 120, 120)},
         Gfx::Rect::FromLTRB(-50, -50, 150, 150),
         true},
        {"no cover at all", {}, Gfx::Rect::FromLTRB(12, 12, 48, 38), false},
        {"a line has no inside",
         {{{10, 10}, {50, 50}, {30, 30}}},
         Gfx::Rect::FromLTRB(29, 29, 31, 31),
         false},
    };
    for (const auto& c : cases) {
        StreetSkyline skyline;
        // Reset sets the view's extent and comes before the covers. What lies outside that extent
        // does not count as open, which is why the rectangle from −50 to 150 can be hidden.
        skyline.Reset(Gfx::Rect::FromLTRB(0, 0, 100, 100));
        for (const auto& cover : c.Covers)
            skyline.Cover(cover);
        EXPECT_EQ(c.Hidden, skyline.Hides(c.Reach)) << c.Name;
    }
}

} // namespace
