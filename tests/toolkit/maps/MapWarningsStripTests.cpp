/*
 * Feeds a MapWarningsStrip from a list the tests edit in place, then checks its height, texts,
 * colours, row hits and two golden pictures. StripFixture ties the strip to that list, to a raster
 * surface and to a record of activated feature ids. Bounds and pixels are read after Frame, which
 * updates, lays out and draws the strip, so a test that changes the list calls Frame before
 * checking them. The vertical positions used throughout come from a 38 px head, 30 px for each row
 * and a 32 px note band.
 */
#include "TestSupport/GoldenImage.h"
#include "MapTestSupport.h"

#include "Toolkit/Maps/MapTone.h"
#include "Toolkit/Maps/MapWarningsStrip.h"

#include "Toolkit/Core/Theme.h"

#include <gtest/gtest.h>

using namespace Vantrel;
using namespace Vantrel::Maps;
using namespace Vantrel::Maps::Testing;

namespace {

// Hands out a reference to Items, so a test may fill or replace the list after SetSource without
// setting the source again. The list must not be changed while a caller is still walking that
// reference.
class WarningList final : public IMapWarnings {
public:
    std::vector<MapWarning> Items;
    const std::vector<MapWarning>& Warnings() const override { return Items; }
};

// Fills what the strip shows and the id it reports. The feature's kind, position and zoom keep
// their defaults, and a test that needs them sets them on the result.
MapWarning Warn(MapWarningSeverity severity, std::string text, std::string feature,
                MapLegendGlyph glyph = MapLegendGlyph::Dot, std::optional<std::string> action = std::nullopt) {
    MapWarning w;
    w.Severity = severity;
    w.Glyph = glyph;
    w.Text = std::move(text);
    w.Action = std::move(action);
    w.FeatureId = std::move(feature);
    return w;
}

struct StripFixture {
    std::shared_ptr<MapWarningsStrip> Strip = std::make_shared<MapWarningsStrip>();
    std::shared_ptr<WarningList> Source = std::make_shared<WarningList>();
    std::unique_ptr<Gfx::Surface> Surface;
    std::vector<std::string> Activated;

    explicit StripFixture(float width = 600) {
        // The height starts at 0 because the strip sizes itself; the tests read it from Bounds
        // after a frame.
        Strip->SetBounds(Gfx::Rect::FromXYWH(0, 0, width, 0));
        Strip->SetSource(Source);
        // The handler keeps this fixture's address, so a fixture has to stay where it was built;
        // moved elsewhere, it would no longer receive the ids.
        Strip->WarningActivated.Add([this](const MapWarning& w) { Activated.push_back(w.FeatureId); });
        Surface = Gfx::Surface::MakeRaster(int(width), 200);
    }
    // Update and Layout come before Draw so that the picture shows the current warnings at their
    // current height. Clearing to transparent makes an alpha of 0 mean that the strip drew nothing
    // there, even after earlier frames.
    void Frame() {
        Strip->Update(1.0f / 60);
        Strip->Layout();
        auto& canvas = Surface->GetCanvas();
        canvas.Clear(Gfx::Colors::Transparent);
        Strip->Draw(canvas);
    }
    // Sends the press and release at one point with the same button, 0 being the primary one. It
    // draws no frame, so rows are hit as the last Frame laid them out.
    void Click(float x, float y, int button = 0) {
        Strip->OnPointerDown({x, y, button});
        Strip->OnPointerUp({x, y, button});
    }
    Gfx::Color Pixel(float x, float y) { return Surface->PixelAt(int(x), int(y)); }
};

// A strip without a source has to vanish completely, taking no space and letting the pointer
// through, and come back when it is given a source with a warning. With nothing to rank, the worst
// severity falls back to Info.
TEST(MapWarningsStripTest, WithoutWarningsItHasNoHeightDrawsNothingAndTakesNoClicks) {
    StripFixture f;
    f.Strip->SetSource(nullptr);
    f.Frame();
    EXPECT_TRUE(f.Strip->Warnings().empty());
    EXPECT_FALSE(f.Strip->IsShown());
    EXPECT_EQ(0, f.Strip->StripHeight());
    EXPECT_EQ(0, f.Strip->HeadBounds().Height());
    EXPECT_EQ(MapWarningSeverity::Info, f.Strip->WorstSeverity());
    EXPECT_EQ(0, f.Strip->Bounds().Height());
    EXPECT_FALSE(f.Strip->IsHitTestVisible());
    EXPECT_EQ(-1, f.Strip->RowAt({10, 10}));
    EXPECT_EQ(0u, f.Surface->PixelAt(5, 5).Alpha());

    f.Strip->SetSource(f.Source);
    f.Source->Items = {Warn(MapWarningSeverity::Info, "One", "a")};
    f.Frame();
    EXPECT_TRUE(f.Strip->IsHitTestVisible());
    // The 38 px head and one 30 px row.
    EXPECT_EQ(68, f.Strip->Bounds().Height());
}

TEST(MapWarningsStripTest, HeightAndCountFollowTheWarningsAndTheNote) {
    struct Case {
        size_t Count;
        std::optional<std::string> Note;
        float Height;
        std::string CountText;
    };
    // Heights add up from the parts: one row with a note is 38 + 30 + 32 = 100, and two are 38 +
    // 60 + 32 = 130. An empty note counts as none, so three rows stay at 38 + 90 = 128.
    const Case cases[] = {
        {1, "Checked nightly", 100, "1 warning"},
        {1, std::nullopt, 68, "1 warning"},
        {3, "", 128, "3 warnings"},
        {2, "n", 130, "2 warnings"},
    };
    for (const auto& c : cases) {
        StripFixture f;
        for (size_t i = 0; i < c.Count; ++i)
            f.Source->Items.push_back(Warn(MapWarningSeverity::Warn, "w", std::to_string(i)));
        f.Strip->SetNote(c.Note);
        f.Frame();
        EXPECT_EQ(c.Height, f.Strip->StripHeight()) << c.Count;
        EXPECT_EQ(c.Height, f.Strip->Bounds().Height()) << c.Count;
        EXPECT_EQ(c.CountText, f.Strip->CountText());
        EXPECT_EQ(38, f.Strip->HeadBounds().Height());
    }
    StripFixture f;
    f.Source->Items = {Warn(MapWarningSeverity::Info, "w", "a"), Warn(MapWarningSeverity::Info, "w", "b")};
    f.Strip->SetOne("gap");
    f.Strip->SetMany("gaps");
    // No frame has been drawn for this strip: the count text is made from the list and the two
    // words when asked.
    EXPECT_EQ("2 gaps", f.Strip->CountText());
}

TEST(MapWarningsStripTest, PillDotTakesTheWorstSeveritysColour) {
    struct Case {
        std::vector<MapWarningSeverity> Severities;
        MapWarningSeverity Worst;
        MapTone Tone;
    };
    // The worst severity is found by rank, not by position: in the last case Fail stands between
    // Warn and Info and still decides the colour.
    const Case cases[] = {
        {{MapWarningSeverity::Info, MapWarningSeverity::Info}, MapWarningSeverity::Info, MapTone::Accent},
        {{MapWarningSeverity::Info, MapWarningSeverity::Warn}, MapWarningSeverity::Warn, MapTone::StatusWarnText},
        {{MapWarningSeverity::Warn, MapWarningSeverity::Fail, MapWarningSeverity::Info}, MapWarningSeverity::Fail,
         MapTone::StatusFail},
    };
    for (const auto& c : cases) {
        StripFixture f;
        for (auto s : c.Severities)
            f.Source->Items.push_back(Warn(s, "w", "x"));
        f.Frame();
        EXPECT_EQ(c.Worst, f.Strip->WorstSeverity());
        // The pill's right edge is at right − 12 and its dot 12 px from its left edge.
        const auto small = f.Strip->Theme().Typography.Font(11);
        // Follows the strip's own layout, the text's width plus 30 px, so it must change along
        // with the pill. For a text 60 px wide the pill starts at 600 - 12 - 90 = 498 and the dot
        // is sampled at x = 510, with y = 19 halfway down the head.
        const float pillLeft = 600 - 12 - (small.MeasureText(f.Strip->CountText()) + 30);
        const auto expected = MapTones::Resolve(c.Tone, f.Strip->Theme(), 1);
        EXPECT_EQ(expected.Argb, f.Pixel(pillLeft + 12, 19).Argb) << int(c.Worst);
    }
}

TEST(MapWarningsStripTest, RowsActivateWithThePrimaryButtonOnlyAndFocusTheMap) {
    StripFixture f;
    MapFixture map;
    auto zone = Square("z1", {26.15, -80.45}, 0.01);
    map.View->Layers = {std::make_shared<PolygonLayer>("zones", ListOf({zone}))};
    map.Frame();
    auto first = Warn(MapWarningSeverity::Fail, "Zone overlaps a port", "z1");
    first.FeatureKind = "zone";
    // Deliberately not the square's own centre, so the check on the map's centre below tells the
    // warning's position from the feature's.
    first.At = GeoPoint{26.2, -80.4};
    first.Zoom = 14;
    f.Source->Items = {first, Warn(MapWarningSeverity::Warn, "Second", "z2")};
    f.Strip->SetNote(std::string("A note"));
    f.Frame();

    // With two rows the bands are head 0 to 38, rows 38 to 68 and 68 to 98, then the note to 130.
    // So 38 + 70 = 108 falls in the note, 38 + 45 = 83 in the second row and 38 + 5 = 43 in the
    // first.
    f.Click(100, 20);      // head
    f.Click(100, 38 + 70); // note band
    f.Click(100, 50, 1);   // secondary button on a row
    EXPECT_TRUE(f.Activated.empty());

    // No map: still reported.
    f.Click(100, 38 + 45);
    EXPECT_EQ(std::vector<std::string>{"z2"}, f.Activated);

    // From here an activation also moves the map: it takes the warning's zoom and position and
    // selects its feature, besides raising the event as before.
    f.Strip->SetMap(map.View);
    f.Click(100, 38 + 5);
    EXPECT_EQ((std::vector<std::string>{"z2", "z1"}), f.Activated);
    EXPECT_EQ(14, map.View->Zoom());
    EXPECT_EQ((GeoPoint{26.2, -80.4}), map.View->Center());
    ASSERT_TRUE(map.View->SelectedFeature());
    EXPECT_EQ("z1", map.View->SelectedFeature()->Id);

    // Rows are half-open: the first row's bottom edge belongs to the second.
    EXPECT_EQ(0, f.Strip->RowAt({0, 38}));
    EXPECT_EQ(1, f.Strip->RowAt({0, 68}));
    // The right edge is outside as well: in a strip 600 px wide, x = 600 hits no row.
    EXPECT_EQ(-1, f.Strip->RowAt({600, 50}));
}

TEST(MapWarningsStripTest, HoverSetsTheCursorAndTheRowsTextAsTooltip) {
    StripFixture f;
    f.Source->Items = {Warn(MapWarningSeverity::Warn, "Weight limit on the bridge", "b")};
    f.Frame();
    f.Strip->OnPointerMove({50, 50});
    EXPECT_EQ(CursorType::Hand, f.Strip->Cursor());
    EXPECT_EQ(std::optional<std::string>("Weight limit on the bridge"), f.Strip->Tooltip());
    // The head at y = 10 is not a row, so moving there from a row must drop both the hand and the
    // text.
    f.Strip->OnPointerMove({50, 10});
    EXPECT_EQ(CursorType::Arrow, f.Strip->Cursor());
    EXPECT_FALSE(f.Strip->Tooltip());
    f.Strip->OnPointerMove({50, 50});
    f.Strip->OnPointerLeave();
    EXPECT_FALSE(f.Strip->Tooltip());
}

// Both strips fit the 200 px surface: the wide one is 38 + 90 + 32 = 160 px high and the narrow
// one, without a note, 128. Changing a text, glyph or action here changes the picture and calls
// for a new golden.
TEST(MapWarningsStripTest, StripsMatchTheGolden) {
    // A wide strip with every head text, and a narrow one that drops the provenance, then the summary.
    StripFixture wide(600);
    wide.Source->Items = {
        Warn(MapWarningSeverity::Fail, "Zone 12 overlaps the port terminal", "a", MapLegendGlyph::Diamond,
             std::string("Show")),
        Warn(MapWarningSeverity::Warn, "Bridge weight limit 20 t on Main Street", "b", MapLegendGlyph::Line),
        Warn(MapWarningSeverity::Info, "Two yards share one gate", "c", MapLegendGlyph::HollowDot),
    };
    wide.Strip->SetTitle(std::string("Restrictions"));
    wide.Strip->SetSummary(std::string("12 zones"));
    wide.Strip->SetProvenance(std::string("from the county feed"));
    wide.Strip->SetNote(std::string("Checked against the routes of the last 30 days."));
    wide.Frame();
    EXPECT_TRUE(Gfx::Testing::MatchesGolden(*wide.Surface, "toolkit/maps/warnings-strip"));

    StripFixture narrow(260);
    narrow.Source->Items = wide.Source->Items;
    narrow.Strip->SetTitle(std::string("Restrictions on the trucking network"));
    narrow.Strip->SetSummary(std::string("12 zones"));
    narrow.Strip->SetProvenance(std::string("from the county feed"));
    narrow.Frame();
    EXPECT_TRUE(Gfx::Testing::MatchesGolden(*narrow.Surface, "toolkit/maps/warnings-strip-narrow"));
}

} // namespace
