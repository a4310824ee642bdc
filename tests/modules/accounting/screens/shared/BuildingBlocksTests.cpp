/*
 * Checks at which height a tile drops its caption, and that a click reaches its subscribers.
 */
#include "Accounting/Presentation/Tile.h"
#include "Markup/Entity/BladeEmptyState.h"
#include "Toolkit/Views/DataGrid.h"
#include "Toolkit/Views/FilterStrip.h"
#include "Toolkit/Views/FootStrip.h"

#include "TestSupport/TestControls.h"
#include "vt/exception.h"

#include <gtest/gtest.h>

namespace Vantrel::Accounting::Presentation {
namespace {

TEST(TileTests, TheCaptionShowsOnlyWhereItFitsBelowTheValue) {
    Tile tile;
    // The two heights lie on either side of the limit. A hidden caption has no height, and the
    // value's top stays at 32, so losing the caption does not move it.
    for (const auto& [height, shown] : {std::pair{92.0f, true}, std::pair{91.0f, false}}) {
        tile.SetBounds(Gfx::Rect::FromXYWH(0, 0, 200, height));
        tile.Layout();
        EXPECT_EQ(tile.Caption()->Bounds().Height() > 0, shown) << height;
        EXPECT_EQ(tile.Value()->Bounds().Top, 32.0f);
    }
    int clicks = 0;
    tile.Clicked.Add([&clicks] { ++clicks; });
    tile.OnClick();
    EXPECT_EQ(clicks, 1);
}

} // namespace
} // namespace Vantrel::Accounting::Presentation
