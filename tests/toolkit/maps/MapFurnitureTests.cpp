/*
 * Drives a map view and checks what it lays over the map: the scale bar, the joined credit line
 * and the card shown for a hovered feature. The first two tests need no drawing and ask the view
 * directly. The hover test moves the pointer, reads the card's rows, then runs a frame before
 * reading its bounds. The last test works on drawn pixels, against a stored image and by counting
 * pixels that differ from the background.
 */
#include "TestSupport/GoldenImage.h"
#include "MapTestSupport.h"

#include "vt/culture.h"

#include <gtest/gtest.h>

using namespace Vantrel;
using namespace Vantrel::Maps;
using namespace Vantrel::Maps::Testing;

namespace {

// Fetches complete at once with an empty tile, so the tests depend on no network or disk.
class CreditedTiles final : public ITileSource {
public:
    std::optional<std::string> Credit;
    std::string Id() const override { return "credited"; }
    std::optional<std::string> Attribution() const override { return Credit; }
    int32_t MinZoom() const override { return 0; }
    int32_t MaxZoom() const override { return 19; }
    int32_t MaxConcurrentFetches() const override { return 2; }
    vt::Task<TileBytes> FetchAsync(TileCoord, vt::CancellationToken) override {
        return vt::Task<TileBytes>::FromResult(TileBytes{});
    }
};

TEST(MapFurnitureTest, RoundDownAndScaleBar) {
    EXPECT_DOUBLE_EQ(0.2, MapView::RoundDown(0.43));
    EXPECT_DOUBLE_EQ(5, MapView::RoundDown(7.9));
    EXPECT_DOUBLE_EQ(10, MapView::RoundDown(10));
    struct Case {
        double Zoom;
        std::string Text;
        float Length;
    };
    // Each zoom level doubles the scale, so the rows check each other: 20 mi in 58.6 px at zoom 8
    // is 2.93 px per mile, times 32 is 93.8 px at zoom 13.
    const Case cases[] = {{8, "20 mi", 58.6f}, {13, "1 mi", 93.8f}, {18, "100 ft", 56.9f}};
    MapView view;
    for (const auto& c : cases) {
        view.SetZoom(c.Zoom);
        const auto bar = view.ScaleBar();
        EXPECT_EQ(c.Text, bar.Text);
        EXPECT_NEAR(c.Length, bar.Length, 0.1f) << c.Zoom;
    }
}

TEST(MapFurnitureTest, CreditJoinsTheAttributionAndTheTileSources) {
    MapView view;
    EXPECT_EQ("", view.Credit());
    view.Attribution = "County GIS";
    EXPECT_EQ("County GIS", view.Credit());
    auto tiles = std::make_shared<CreditedTiles>();
    tiles->Credit = "Imagery";
    view.SetTileSource(tiles);
    EXPECT_EQ("County GIS \u00b7 Imagery", view.Credit());
    // An empty attribution drops out together with its separator.
    view.Attribution = "";
    EXPECT_EQ("Imagery", view.Credit());
}

TEST(MapFurnitureTest, HoverCardRowsPositionAndFlip) {
    MapFixture map;
    map.View->SetZoom(12);
    auto pin = Pin("p", map.View->Center());
    pin->Fields = {{"Driver", "Ana", false}, {"Unit", "TRK-12", true}};
    // Placed by screen position, so that the two pans below, 280 by 180 in all, bring it under the
    // pointer at (380, 280).
    auto bare = Pin("b", map.View->Unproject({100, 100}));
    bare->Label = "No fields";
    bare->Title = "Just a title";
    map.View->Layers.push_back(std::make_shared<PointLayer>("pins", ListOf({pin, bare})));

    map.Move(200, 150);
    auto rows = map.View->HoverCardRows();
    ASSERT_EQ(2u, rows.size());
    EXPECT_EQ("Driver", rows[0].Label);
    EXPECT_FALSE(map.View->Tooltip());
    // The view shares this feature, so the label shows up as an extra first row without another
    // pointer move.
    pin->Label = "Truck 12";
    rows = map.View->HoverCardRows();
    ASSERT_EQ(3u, rows.size());
    EXPECT_EQ((MapField{"", "Truck 12", false}), rows[0]);
    map.Frame();
    const auto card = map.View->HoverCardBounds();
    // The card's corner lies 14 px right of and below the pointer at (200, 150).
    EXPECT_EQ(214, card.Left);
    EXPECT_EQ(164, card.Top);
    EXPECT_EQ(3 * 17 + 12, card.Height());

    // Near the bottom-right corner the card moves left and flips above the pointer.
    map.View->PanBy(180, 130);
    // The pan carried the pin from (200, 150) to this point, so it is still the hovered feature.
    map.Move(380, 280);
    map.Frame();
    const auto flipped = map.View->HoverCardBounds();
    EXPECT_EQ(400 - 8, flipped.Right);
    EXPECT_EQ(280 - 14, flipped.Bottom);

    // Without fields the title is the tooltip and there is no card.
    map.View->PanBy(100, 50);
    map.Move(380, 280);
    EXPECT_EQ(bare, map.View->HoveredFeature());
    EXPECT_EQ("Just a title", map.View->Tooltip().value_or(""));
    map.Frame();
    EXPECT_EQ(Gfx::Rect(), map.View->HoverCardBounds());
}

TEST(MapFurnitureTest, ButtonsScaleBarAndCreditMatchTheGolden) {
    MapFixture map(320, 200);
    map.View->SetZoom(20);
    map.View->Attribution = "County GIS";
    map.Frame();
    EXPECT_TRUE(Gfx::Testing::MatchesGolden(*map.Surface, "toolkit/maps/furniture"));
    // A credit too long for one line breaks between its sources into lines stacked upwards, each in its
    // own box at the right edge; one line's worth of room is kept, below which nothing is drawn.
    MapFixture narrow(260, 120);
    narrow.View->Attribution = "States: US Census Bureau \u00b7 Cities: GeoNames, CC BY 4.0 \u00b7 Roads: demo";
    narrow.Frame();
    const auto ground = narrow.Pixel(60, 30);
    // The text drawn in a 16 px band ending that far above the foot.
    const auto inked = [&](int above) {
        int count = 0;
        // Band 0 covers rows 98 to 113 and band 1 rows 82 to 97.
        for (int y = 120 - 6 - 16 * (above + 1); y < 120 - 6 - 16 * above; ++y)
            for (int x = 20; x < 252; ++x)
                count += narrow.Pixel(x, y) != ground;
        return count;
    };
    EXPECT_GT(inked(0), 20) << "the last line at the foot";
    EXPECT_GT(inked(1), 20) << "the line above it";
    MapFixture tiny(60, 100);
    tiny.View->Attribution = "A very long credit line for the data shown here";
    tiny.Frame();
    // Only the drawing is left out: a pixel near the foot matches the bare map, while the credit
    // text itself stays available.
    EXPECT_EQ(tiny.Pixel(50, 85), tiny.Pixel(30, 30));
    EXPECT_FALSE(tiny.View->Credit().empty());
}

} // namespace
