#include "Accounting/Presentation/BladeEmpty.h"
#include "Accounting/Presentation/ListHeader.h"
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

TEST(BuildingBlocksTests, HeadersAndEmptyBladesRefuseAMissingFrameOrContract) {
    auto frame =
        Markup::MainViewFrame::Build(std::make_shared<DataGrid>(), std::make_shared<FootStrip>(),
                                     std::make_shared<FilterStrip>(), Vantrel::Testing::TestControls());
    EXPECT_THROW(ListHeader::Draw(nullptr, "Bills", std::nullopt, "", ""), vt::ArgumentNullException);
    EXPECT_THROW(ListHeader::Draw(frame, nullptr, {}), vt::ArgumentNullException);
    EXPECT_THROW(BladeEmpty::Show(frame, nullptr, ""), vt::ArgumentNullException);
    // A recount reaches only an empty blade that is shown.
    BladeEmpty::Recount(frame, std::string("3 bills"));
    BladeEmpty::Show(frame, "Bills", "bill", "2 bills");
    ASSERT_TRUE(frame->EmptyState());
    BladeEmpty::Recount(frame, std::nullopt);
    EXPECT_EQ(frame->EmptyState()->Count()->Text(), "");
    EXPECT_EQ(frame->EmptyState()->Body()->Text(), Markup::MainViewContract::DefaultEmptyBody("bill"));
}

} // namespace
} // namespace Vantrel::Accounting::Presentation
