/*
 * Runs LayerPanel against a map view on an off-screen surface and checks its sizes, texts,
 * switches and picture. PanelFixture joins the two and draws the map before the panel, so the
 * panel works from the view as it stands in that frame. Pointer events go straight to the panel's
 * first child, the header, while the second child is the body that hides on collapse. Much of the
 * panel's state is read from the map, the layers or a getter, so the tests often change those
 * directly, run a frame and look at the control. Row heights are checked only after several
 * frames.
 */
#include "TestSupport/GoldenImage.h"
#include "MapTestSupport.h"

#include "Toolkit/Maps/LayerPanel.h"

#include "Toolkit/Controls/Expander.h"
#include "Toolkit/Controls/SegmentedControl.h"
#include "Toolkit/Core/StackPanel.h"
#include "Toolkit/Controls/ToggleSwitch.h"

#include "vt/culture.h"
#include "vt/exception.h"
#include "vt/format.h"

#include <gtest/gtest.h>

using namespace Vantrel;
using namespace Vantrel::Maps;
using namespace Vantrel::Maps::Testing;

namespace {

// A tile source known by its id and by object identity, which is what the basemap tests compare.
// Its fetch is already complete and carries no bytes, so nothing waits and nothing reaches a
// network.
class NamedTiles final : public ITileSource {
public:
    explicit NamedTiles(std::string id) : m_id(std::move(id)) {}
    std::string Id() const override { return m_id; }
    std::optional<std::string> Attribution() const override { return std::nullopt; }
    int32_t MinZoom() const override { return 0; }
    int32_t MaxZoom() const override { return 19; }
    int32_t MaxConcurrentFetches() const override { return 2; }
    vt::Task<TileBytes> FetchAsync(TileCoord, vt::CancellationToken) override {
        return vt::Task<TileBytes>::FromResult(TileBytes{});
    }

private:
    std::string m_id;
};

constexpr GeoPoint Here{26.15, -80.45};

// A map, a panel attached to it, and a surface as wide as the open panel. Collapses records each
// CollapsedChanged value in order, so a test can check both how often the event came and what it
// said. The handler captures this, so the fixture has to stay where it was built.
struct PanelFixture {
    MapFixture Map{900, 500};
    std::shared_ptr<LayerPanel> Panel = std::make_shared<LayerPanel>();
    std::unique_ptr<Gfx::Surface> Surface;
    std::vector<bool> Collapses;

    explicit PanelFixture(float height = 500) : Surface(Gfx::Surface::MakeRaster(340, int(height))) {
        Map.View->SetCenter(Here);
        Map.View->SetZoom(12);
        Panel->SetMap(Map.View);
        Panel->SetBounds(Gfx::Rect::FromXYWH(0, 0, 340, height));
        Panel->CollapsedChanged.Add([this](bool v) { Collapses.push_back(v); });
    }
    // The order matters: the map settles its view first, the panel then updates from it, and
    // layout fixes the bounds that drawing uses. The step of 1/60 second is fixed, so the panel
    // gets the same elapsed time on every run. Clearing first keeps the last frame from showing
    // through transparent parts.
    void Frame() {
        Map.Frame();
        Panel->Update(1.0f / 60);
        Panel->Layout();
        auto& canvas = Surface->GetCanvas();
        canvas.Clear(Gfx::Colors::Transparent);
        Panel->Draw(canvas);
    }
    // Enough frames for rows that size themselves to settle.
    void Settle() {
        for (int i = 0; i < 4; ++i)
            Frame();
    }
    // Sends only the release, at the centre of the rectangle and with button 0, the primary one.
    // The event goes to the header directly, so this works for header targets and not for rows in
    // the body.
    void Click(Gfx::Rect r) {
        Panel->Children()[0]->OnPointerUp({r.CenterX(), r.CenterY(), 0});
    }
};

// The two legend entries matter to the row height checked later, and One and Many supply the words
// for the count line.
std::shared_ptr<PolygonLayer> Zones(std::vector<std::shared_ptr<const MapFeature>> features) {
    auto layer = std::make_shared<PolygonLayer>("zones", ListOf(std::move(features)));
    layer->Label = "Service zones";
    layer->SourceName = "Ziverur";
    layer->One = "zone";
    layer->Many = "zones";
    layer->Legend = {{MapLegendGlyph::Swatch, MapTone::Accent, "Served"},
                     {MapLegendGlyph::Hatch, MapTone::StatusWarnText, "Contested"}};
    return layer;
}

TEST(LayerPanelTest, WidthCollapsesToTheHeaderButton) {
    PanelFixture f;
    f.Frame();
    EXPECT_EQ(340, f.Panel->PanelWidth());
    EXPECT_EQ(340, f.Panel->Bounds().Width());
    // The open panel keeps the button 12 px from its right edge: 340 - 12 - 24 = 304.
    EXPECT_EQ(Gfx::Rect::FromXYWH(340 - 12 - 24, 9, 24, 24), f.Panel->CollapseButtonBounds());

    f.Click(f.Panel->CollapseButtonBounds());
    f.Frame();
    EXPECT_TRUE(f.Panel->IsCollapsed());
    EXPECT_EQ(std::vector<bool>{true}, f.Collapses);
    EXPECT_EQ(36, f.Panel->Bounds().Width());
    // Collapsed, the 24 px button is centred in the 36 px strip, with 6 px on either side.
    EXPECT_EQ(Gfx::Rect::FromXYWH(6, 8, 24, 24), f.Panel->CollapseButtonBounds());
    EXPECT_FALSE(f.Panel->Children()[1]->IsVisible());

    // Setting the same value raises nothing; a secondary click does nothing.
    f.Panel->SetIsCollapsed(true);
    // The bounds are asked for again because the button moved when the panel collapsed.
    const auto r = f.Panel->CollapseButtonBounds();
    f.Panel->Children()[0]->OnPointerUp({r.CenterX(), r.CenterY(), 1});
    // Still the single entry from the first click, which covers both the repeated value and the
    // secondary button.
    EXPECT_EQ(std::vector<bool>{true}, f.Collapses);

    f.Panel->Children()[0]->OnPointerMove({r.CenterX(), r.CenterY()});
    // The text names what a click would do next, so a collapsed panel offers to show the layers.
    EXPECT_EQ(std::optional<std::string>("Show layers"), f.Panel->Children()[0]->Tooltip());
    EXPECT_EQ(CursorType::Hand, f.Panel->Children()[0]->Cursor());
}

TEST(LayerPanelTest, AutoCollapseReactsOnlyWhenTheMapCrossesTheThreshold) {
    PanelFixture f;
    f.Panel->SetCollapseBelowWidth(800);
    // Resizing the map alone tells the panel nothing until a frame runs, so each step does both.
    const auto width = [&](float w) {
        f.Map.View->SetBounds(Gfx::Rect::FromXYWH(0, 0, w, 500));
        f.Frame();
    };
    width(900);
    EXPECT_FALSE(f.Panel->IsCollapsed());
    EXPECT_TRUE(f.Collapses.empty());
    width(700);
    EXPECT_TRUE(f.Panel->IsCollapsed());
    // The user opens it again: it stays open while the map stays narrow.
    f.Panel->SetIsCollapsed(false);
    // Going from 700 to 650 and back stays on the narrow side, so no crossing takes place and the
    // user's choice stands.
    width(650);
    width(700);
    EXPECT_FALSE(f.Panel->IsCollapsed());
    // The limit itself counts as wide. Reaching 800 arms the rule again, so 799 is a fresh
    // crossing and collapses the panel.
    width(800);
    EXPECT_FALSE(f.Panel->IsCollapsed());
    width(799);
    EXPECT_TRUE(f.Panel->IsCollapsed());
    // The entries come from the drop to 700, from the user opening the panel, and from the drop to
    // 799.
    EXPECT_EQ((std::vector<bool>{true, false, true}), f.Collapses);
}

TEST(LayerPanelTest, BasemapSectionWithOnlyStreetsHintsAndDisablesAerials) {
    PanelFixture f;
    EXPECT_TRUE(f.Panel->BasemapHints().empty());
    auto streets = std::make_shared<NamedTiles>("streets");
    f.Panel->AddBasemapSection(streets, nullptr, "Basemap");
    // A null source still gets its segment in the selector, but the segment is disabled and a hint
    // says why.
    EXPECT_EQ(std::vector<std::string>{"No aerial tiles yet"}, f.Panel->BasemapHints());
    auto selector = f.Panel->BasemapSelector();
    ASSERT_TRUE(selector);
    // The order of the segments is relied on below, where index 1 picks Streets and index 0 is
    // expected after Off.
    EXPECT_EQ((std::vector<std::string>{"Off", "Streets", "Aerials"}), selector->Items());
    EXPECT_EQ(std::set<std::string>{"Aerials"}, selector->DisabledSegments());
    f.Settle();
    const auto& list = f.Panel->Sections()[0]->Content();
    EXPECT_EQ(51, list->Children()[0]->Bounds().Height());

    // A panel takes one basemap section. A second is refused even when both sources are given.
    EXPECT_THROW(f.Panel->AddBasemapSection(streets, streets, "Again"), vt::InvalidOperationException);
    try {
        // Disabling the segment guards only the selector, so a direct call has to be refused as
        // well. ADD_FAILURE is reached only when nothing was thrown.
        f.Panel->SetBasemap(MapBasemap::Aerials);
        ADD_FAILURE();
    } catch (const vt::InvalidOperationException& e) {
        EXPECT_STREQ("No Aerials source was given to the panel.", e.what());
    }

    // Choosing streets through the selector switches the map's tiles and style.
    selector->SetSelectedIndex(1);
    EXPECT_EQ(MapBasemap::Streets, f.Panel->Basemap());
    EXPECT_EQ(streets, f.Map.View->TileSource());
    // The raster style changes together with the source, so streets are not drawn with the look
    // meant for aerials.
    EXPECT_EQ(RasterTileStyle::Streets(), f.Map.View->Tiles().Style);
    f.Panel->SetBasemap(MapBasemap::Off);
    // Off installs the shared null source in the map, which callers can compare by identity.
    EXPECT_EQ(NullTileSource::Instance(), f.Map.View->TileSource());
    f.Frame();
    EXPECT_EQ(0, selector->SelectedIndex());
}

TEST(LayerPanelTest, NoStreetsSourceSaysSoAndBasemapReadsOffForAForeignSource) {
    PanelFixture f;
    auto aerials = std::make_shared<NamedTiles>("aerials");
    f.Panel->AddBasemapSection(nullptr, aerials, "Basemap");
    EXPECT_EQ(std::vector<std::string>{"No street tiles yet"}, f.Panel->BasemapHints());
    EXPECT_FALSE(f.Panel->IsBasemapAvailable(MapBasemap::Streets));
    // Off needs no source, so it is available whichever of the two is absent.
    EXPECT_TRUE(f.Panel->IsBasemapAvailable(MapBasemap::Off));

    f.Panel->SetBasemap(MapBasemap::Aerials);
    EXPECT_EQ(MapBasemap::Aerials, f.Panel->Basemap());
    EXPECT_EQ(RasterTileStyle::Aerials(), f.Map.View->Tiles().Style);
    f.Map.View->SetTileSource(std::make_shared<NamedTiles>("other"));
    // The answer comes from the source the map holds now, not from the last choice made in the
    // panel. A source the panel was not given therefore reads as Off, although the map still uses
    // it.
    EXPECT_EQ(MapBasemap::Off, f.Panel->Basemap());

    LayerPanel alone;
    EXPECT_EQ(MapBasemap::Off, alone.Basemap());
    try {
        // Reading the basemap without a map gives Off, but setting it throws even for Off, since
        // there is nothing to apply it to.
        alone.SetBasemap(MapBasemap::Off);
        ADD_FAILURE();
    } catch (const vt::InvalidOperationException& e) {
        EXPECT_STREQ("The panel has no map to switch.", e.what());
    }
    PanelFixture both;
    both.Panel->AddBasemapSection(nullptr, nullptr, "Basemap");
    // With neither source, both hints appear, streets before aerials.
    EXPECT_EQ((std::vector<std::string>{"No street tiles yet", "No aerial tiles yet"}), both.Panel->BasemapHints());
}

TEST(LayerPanelTest, LayerRowsCountFeaturesInViewAndHideTheLegendWhenOff) {
    PanelFixture f;
    auto zones = Zones({Square("z1", Here, 0.01)});
    auto pins = std::make_shared<PointLayer>("pins", ListOf({Pin("p1", Here), Pin("p2", {26.16, -80.44})}));
    f.Map.View->Layers = {zones, pins};
    f.Panel->AddSection("Operations", {zones, pins});
    EXPECT_EQ((std::vector<std::shared_ptr<MapLayer>>{zones, pins}), f.Panel->Layers());
    f.Settle();
    EXPECT_EQ("1 zone in view", f.Panel->CountLine(*zones));
    // This layer has no words of its own, so the count falls back to "features".
    EXPECT_EQ("2 features in view", f.Panel->CountLine(*pins));
    // A layer that holds a feature far away does not count it, and the count follows the view.
    auto far = std::make_shared<PointLayer>("far", ListOf({Pin("p1", Here), Pin("p9", {34.05, -118.25})}));
    f.Map.View->Layers = {zones, pins, far};
    f.Settle();
    EXPECT_EQ("1 feature in view", f.Panel->CountLine(*far));
    f.Map.View->SetCenter({34.05, -118.25});
    f.Settle();
    // The number is the same as before but now stands for p9, as p1 has left the view. The zones
    // layer drops to none and uses its plural word for zero.
    EXPECT_EQ("1 feature in view", f.Panel->CountLine(*far));
    EXPECT_EQ("0 zones in view", f.Panel->CountLine(*zones));
    // Zoomed out beyond a layer's least zoom, the map neither fetches nor draws it: no count of none.
    const auto zoom = f.Map.View->Zoom();
    // The view is at zoom 12, so the layer now starts at 14 and the line names that level in place
    // of a count. No frame runs in between: CountLine compares the zoom when it is called.
    far->MinZoom = zoom + 2;
    EXPECT_EQ("Shown from zoom " + vt::ToString(far->MinZoom, "0", vt::CultureInfo::CurrentCulture()),
              f.Panel->CountLine(*far));
    // The least zoom is inclusive, so a layer that starts at exactly the current zoom is counted
    // again.
    far->MinZoom = zoom;
    EXPECT_EQ("1 feature in view", f.Panel->CountLine(*far));
    f.Map.View->SetCenter(Here);
    f.Map.View->Layers = {zones, pins};
    f.Settle();

    const auto& list = f.Panel->Sections()[0]->Content();
    const auto& first = list->Children()[0];
    const auto& second = list->Children()[1];
    // The row is 87 px high: 41 for its text lines and the gap between them, and 23 for each of
    // two legend entries.
    EXPECT_EQ(18 + 5 + 18 + 23 * 2, first->Bounds().Height());
    // Without a legend the row keeps the 41 px and adds the 7 px that separates it from the row
    // above.
    EXPECT_EQ(7 + 18 + 5 + 18, second->Bounds().Height());
    // The first row's switch sits at its top, the others' 7 px lower.
    EXPECT_EQ(first->Bounds().Top, first->Children()[0]->Bounds().Top);
    EXPECT_EQ(second->Bounds().Top + 7, second->Children()[0]->Bounds().Top);

    // The switch turns the layer off; a change made elsewhere shows on the switch.
    auto toggle = std::dynamic_pointer_cast<ToggleSwitch>(first->Children()[0]);
    // The cast gives null if the row's first child is another control, and the lines below
    // dereference it, so the test has to stop here.
    ASSERT_TRUE(toggle);
    EXPECT_TRUE(toggle->IsOn());
    toggle->OnClick();
    EXPECT_FALSE(zones->Visible);
    EXPECT_EQ("Off", f.Panel->CountLine(*zones));
    EXPECT_TRUE(f.Panel->LegendShown(*zones).empty());
    f.Settle();
    // Turning the layer off takes both legend entries out of the row, from 87 px down to 41.
    EXPECT_EQ(18 + 5 + 18, first->Bounds().Height());
    zones->Visible = true;
    // The layer was changed behind the switch's back. The frame lets the row read the layer again.
    f.Frame();
    EXPECT_TRUE(toggle->IsOn());

    LayerPanel noMap;
    // Without a map there is no view to count in, so the line is empty instead of claiming zero.
    EXPECT_EQ("", noMap.CountLine(*pins));
}

// A source that held back part of a crowded view: the row asks the user to zoom in while it says so.
class CutFeatures final : public SyncMapFeatures {
public:
    explicit CutFeatures(std::vector<std::shared_ptr<const MapFeature>> items) : m_items(std::move(items)) {}
    // Can be flipped between two calls of CountLine with no frame in between, because the panel
    // asks the source each time.
    bool Cut = true;
    bool LastAnswerCut() const override { return Cut; }

protected:
    // Ignores the bounds and returns the whole list, so the count rests on the panel and the flag
    // rests on Cut.
    MapFeatures FeaturesIn(const GeoBounds&) override { return MapFeatures(m_items); }

private:
    std::vector<std::shared_ptr<const MapFeature>> m_items;
};

TEST(LayerPanelTest, ALayerWhoseSourceWasCutAsksTheUserToZoomIn) {
    PanelFixture f;
    auto source = std::make_shared<CutFeatures>(std::vector<std::shared_ptr<const MapFeature>>{Pin("p1", Here)});
    auto pins = std::make_shared<PointLayer>("pins", source);
    f.Map.View->Layers = {pins};
    f.Panel->AddSection("Reference", {pins});
    f.Settle();
    EXPECT_EQ("1 feature in view (zoom in for the rest)", f.Panel->CountLine(*pins));
    source->Cut = false;
    EXPECT_EQ("1 feature in view", f.Panel->CountLine(*pins));
    source->Cut = true;
    pins->Visible = false;
    // A hidden layer reads Off even though its source still reports a cut answer.
    EXPECT_EQ("Off", f.Panel->CountLine(*pins));
}

TEST(LayerPanelTest, OptionsFollowTheirGetterAndCallTheirSetter) {
    PanelFixture f;
    auto section = f.Panel->AddSection("Display", {});
    bool labels = true;
    std::vector<bool> set;
    // The switch follows the getter at each frame and passes clicks to the setter, so labels is
    // the real state. Both callbacks refer to locals, so no frame may run once those are gone.
    auto toggle = f.Panel->AddOption(section, "Show labels", [&] { return labels; }, [&](bool v) {
        set.push_back(v);
        labels = v;
    });
    f.Frame();
    EXPECT_TRUE(toggle->IsOn());
    toggle->OnClick();
    EXPECT_EQ(std::vector<bool>{false}, set);
    labels = true;
    f.Frame();
    // The value was changed outside the panel, and the switch follows it back to on after one
    // frame.
    EXPECT_TRUE(toggle->IsOn());

    EXPECT_THROW(f.Panel->AddOption(nullptr, "x", [] { return true; }, [](bool) {}), vt::ArgumentNullException);
    try {
        // Both callbacks are null and the error names isOn, so the getter is checked before the
        // setter.
        f.Panel->AddOption(section, "x", nullptr, nullptr);
        ADD_FAILURE();
    } catch (const vt::ArgumentNullException& e) {
        EXPECT_EQ("isOn", e.ParamName());
    }
    LayerPanel other;
    // This section is valid but belongs to another panel, so the error is a plain argument error
    // and not one about null.
    auto foreign = other.AddSection("Other", {});
    try {
        f.Panel->AddOption(foreign, "x", [] { return true; }, [](bool) {});
        ADD_FAILURE();
    } catch (const vt::ArgumentException& e) {
        EXPECT_EQ("section", e.ParamName());
        // Searches within the text, so what() may say more than this sentence.
        EXPECT_NE(std::string(e.what()).find("The section is not one of this panel's."), std::string::npos);
    }
    // A refused option must leave nothing behind: only the first switch is present, and the other
    // panel's section is still empty.
    EXPECT_EQ(1, section->Content()->Children().Count());
    EXPECT_EQ(0, foreign->Content()->Children().Count());
}

TEST(LayerPanelTest, PanelMatchesTheGolden) {
    // The rows with their legends and the basemap section need more height than the usual 500 px.
    PanelFixture f(700);
    auto zones = Zones({Square("z1", Here, 0.01)});
    // A layer with no features still gets its row and legend, since the legend depends on the
    // layer being on and not on its count.
    auto roads = std::make_shared<LineLayer>("roads", ListOf({}));
    roads->Label = "Truck restrictions with a very long name that is cut";
    roads->SourceName = "County GIS open data";
    roads->Legend = {{MapLegendGlyph::Line, MapTone::StatusFail, "No trucks"},
                     {MapLegendGlyph::DottedLine, MapTone::StatusWarnText, "Weight limit"},
                     {MapLegendGlyph::None, MapTone::None, "Unrated"}};
    auto pins = std::make_shared<PointLayer>("yards", ListOf({Pin("p1", Here)}));
    pins->One = "yard";
    pins->Many = "yards";
    pins->Legend = {{MapLegendGlyph::Dot, MapTone::Accent, "Own"},
                    {MapLegendGlyph::HollowDot, MapTone::Accent, "Partner"},
                    {MapLegendGlyph::DashedDot, MapTone::TextMuted, "Planned"},
                    {MapLegendGlyph::Diamond, MapTone::StatusPass, "Gate"},
                    {MapLegendGlyph::Square, MapTone::StatusNew, "Depot"}};
    auto hidden = std::make_shared<PolygonLayer>("parcels", ListOf({}));
    // Off, so its row is drawn without the legend entry given on the next line.
    hidden->Visible = false;
    hidden->Legend = {{MapLegendGlyph::Swatch, MapTone::Border, "Parcel"}};
    f.Map.View->Layers = {zones, roads, pins, hidden};
    f.Panel->AddSection("Operations", {zones, roads, pins, hidden});
    f.Panel->AddBasemapSection(std::make_shared<NamedTiles>("streets"), nullptr, "Basemap");
    f.Settle();
    EXPECT_TRUE(Gfx::Testing::MatchesGolden(*f.Surface, "toolkit/maps/layer-panel"));

    f.Panel->SetIsCollapsed(true);
    // The narrow width comes from layout, so frames have to run before the panel is drawn on the
    // small surface.
    f.Settle();
    // A surface as wide as the collapsed strip, so the picture holds no empty area beside it. The
    // panel still starts at 0, 0, so it can be drawn there without an offset.
    auto collapsed = Gfx::Surface::MakeRaster(36, 60);
    collapsed->GetCanvas().Clear(Gfx::Colors::Transparent);
    f.Panel->Draw(collapsed->GetCanvas());
    EXPECT_TRUE(Gfx::Testing::MatchesGolden(*collapsed, "toolkit/maps/layer-panel-collapsed"));
}

} // namespace
