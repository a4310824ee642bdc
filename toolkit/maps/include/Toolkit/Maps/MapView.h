#pragma once
// The toolkit's map element: a Web-Mercator map inside its bounds with an optional raster tile layer
// underneath (Tiles), vector layers on top, labels, zoom buttons, a scale bar, a credit line and a hover
// card. Pan by dragging, zoom by the wheel or the buttons; a click selects the feature under it.
//
// The view holds no geometry of its own: every frame it asks each drawn layer's source for the features
// of the view, from a per-layer cache that keeps at most one request per layer in flight. Slow sources
// are asked once the view has been still for 0.15 s, sources that answer at once on every change. A
// source that keeps failing is asked again after 1 s, the wait doubling to 30 s, and an unchanged error
// is reported once; a source that throws instead of failing its task fails its layer only.
//
// Drawing: vertices are projected once per whole zoom level (and simplified to a quarter pixel there),
// features are culled by their projected bounds, hatching is clipped to the view before it is stepped,
// and the vector layers are kept as a raster that is redrawn only when the view, hover, selection,
// features or theme change. While panning, the raster is offset and redrawn on the thread pool; the
// frame adopts the new one when it is ready. While zooming, the raster of the layers under the pins is
// scaled about the view and the pins are drawn over it from sprites at their true places; the thread
// pool draws wide, coarse rasters while the zoom moves and a full one once it settles. The tiles under
// them are kept as one image too: shifted while the view pans, scaled while the zoom moves within one
// level of tiles.

#include "Toolkit/Geography/GeoBounds.h"
#include "Toolkit/Maps/MapFeature.h"
#include "Toolkit/Maps/MapLabels.h"
#include "Toolkit/Maps/MapLayer.h"
#include "Toolkit/Maps/RasterTileLayer.h"

#include "Toolkit/Core/UiElement.h"

#include "Gfx/Path.h"
#include "Gfx/Point.h"
#include "Gfx/Rect.h"

#include <cstddef>

#include "vt/cancellation.h"
#include "vt/event.h"
#include "vt/task.h"

#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

namespace Vantrel::Gfx {
class Surface;
struct Paint;
} // namespace Vantrel::Gfx

namespace Vantrel::Maps {

struct MapScaleBar {
    std::string Text;
    float Length = 0;
};

class MapSketch;

class MapView : public UiElement {
public:
    static constexpr double SettleSeconds = 0.15;
    static constexpr double FirstFailureBackoff = 1;
    static constexpr double LastFailureBackoff = 30;
    // Cancelled requests of one layer still running; past this the layer waits for them to finish
    // before it asks again.
    static constexpr size_t MaxAbandonedRequests = 8;

    MapView();
    ~MapView() override;

    // Viewport.
    GeoPoint Center() const { return m_center; }
    void SetCenter(GeoPoint value);
    double Zoom() const { return m_zoom; }
    void SetZoom(double value);
    double MinZoom = 5;
    double MaxZoom = 20;
    GeoBounds ViewportBounds() const;
    bool CanZoomIn() const { return m_zoom < MaxZoom - 1e-9; }
    bool CanZoomOut() const { return m_zoom > MinZoom + 1e-9; }
    // While the zoom moves, frames show the kept raster of the layers scaled, with the pins and labels
    // sharp over it, and the thread pool draws the layers again; the raster drawn at the zoom the view
    // settles on replaces it. Settle has the next frame draw the layers for the view as it is at once.
    void Settle();

    // Layers, bottom first; callers add to it directly.
    std::vector<std::shared_ptr<MapLayer>> Layers;
    // Routes go over the line and polygon layers but under the first pin layer.
    std::vector<std::shared_ptr<MapLayer>> DrawOrder() const;
    RasterTileLayer& Tiles() { return *m_tiles; }
    const RasterTileLayer& Tiles() const { return *m_tiles; }
    const std::shared_ptr<ITileSource>& TileSource() const { return m_tiles->Source(); }
    void SetTileSource(std::shared_ptr<ITileSource> value) { m_tiles->SetSource(std::move(value)); }

    std::optional<std::string> Attribution;
    bool ShowZoomButtons = true;
    bool ShowScaleBar = true;
    // A picture of a place: no pan, wheel zoom, buttons, hover or selection by the pointer.
    bool IsReadOnly = false;
    std::optional<GeoPoint> Highlight;

    // Selection and hover.
    const std::optional<MapFeatureRef>& SelectedFeature() const { return m_selected; }
    void SetSelectedFeature(std::optional<MapFeatureRef> value);
    const std::shared_ptr<const MapFeature>& HoveredFeature() const { return m_hovered; }

    // What the last frame drew.
    const std::vector<std::string>& HatchedFeatures() const { return m_hatched; }
    const std::vector<std::string>& PlacedLabels() const { return m_placedLabels; }

    // Furniture.
    Gfx::Rect ZoomInButtonBounds() const;
    Gfx::Rect ZoomOutButtonBounds() const;
    MapScaleBar ScaleBar() const;
    // Where the scale bar draws, its text included; empty when it is not shown. Labels keep out of it.
    Gfx::Rect ScaleBarBounds() const;
    std::string Credit() const;
    std::vector<MapField> HoverCardRows() const;
    const Gfx::Rect& HoverCardBounds() const { return m_hoverCardBounds; }
    // The largest of 1, 2 or 5 times a power of ten not above x.
    static double RoundDown(double x);

    // Screen mapping.
    Gfx::Point Project(GeoPoint point) const;
    GeoPoint Unproject(Gfx::Point point) const;
    void ZoomAt(Gfx::Point point, double delta);
    void ZoomIn();
    void ZoomOut();
    void PanBy(float dx, float dy);

    // Features.
    std::shared_ptr<const MapFeature> FeatureAt(Gfx::Point point);
    std::shared_ptr<const MapFeature> FindFeature(const std::string& id);
    void FocusFeature(const std::string& id, std::optional<GeoPoint> at = std::nullopt,
                      std::optional<double> zoom = std::nullopt,
                      std::optional<std::string> kind = std::nullopt);
    static GeoPoint CentreOf(const MapFeature& feature);
    // The layer's current features; may ask its source.
    const MapFeatures& FeaturesOf(const MapLayer& layer);
    bool IsLoadingFeatures() const;
    // Every layer is asked again at its next use; the features stay on screen meanwhile.
    void InvalidateFeatures();
    // Cancelled requests of every layer that are still running.
    int32_t AbandonedRequestCount() const;
    // Bytes of the raster surfaces kept for the next redraws; none once the view has stood still for a
    // frame with nothing left to draw.
    size_t KeptSurfaceBytes() const;
    // Bytes of the raster of the layers the view shows; none once it has left the scene or is hidden,
    // until it is drawn again.
    size_t ShownRasterBytes() const;

    vt::Event<const std::optional<MapFeatureRef>&> SelectionChanged;
    vt::Event<GeoPoint> Clicked;
    vt::Event<> ViewChanged;
    vt::Event<const MapLayer&> LayerLoaded;
    vt::Event<const MapLayer&, const std::exception_ptr&> LayerFailed;

    void Update(float dt) override;
    void OnDraw(Gfx::Canvas& canvas) override;
    void OnPointerLeave() override;
    void OnPointerDown(const PointerEvent& e) override;
    void OnPointerUp(const PointerEvent& e) override;
    void OnPointerMove(const PointerEvent& e) override;
    bool OnScroll(float dy, float dx, KeyModifiers modifiers) override;

    // The hatch lines of a polygon whose screen bounds are pathBounds, limited to the drawn area view:
    // 45° lines rising to the right, 6 pixels apart, phased by the view's left edge phaseLeft and the
    // polygon's bottom. Their count follows the view's size, never the polygon's.
    struct HatchLine {
        Gfx::Point From;
        Gfx::Point To;
    };
    static std::vector<HatchLine> HatchLines(const Gfx::Rect& pathBounds, const Gfx::Rect& view,
                                             float phaseLeft);

    // Dash patterns of strokes by value, shared by every map view.
    static std::shared_ptr<const std::vector<float>> DashOf(const std::vector<float>& dash);

private:
    struct ViewKey {
        double Zoom = 0;
        GeoBounds Bounds;
        bool operator==(const ViewKey& other) const;
    };
    struct LayerFetch;
    struct ProjectedShape;
    struct VectorRaster;
    struct FrameGeometry;

    ViewKey CurrentKey() const;
    void Ask(LayerFetch& fetch, const ViewKey& key);
    void HoverUpdate(Gfx::Point p);
    bool OnButton(Gfx::Point p) const;
    bool ButtonsShown() const;
    // Projected geometry of a feature at the current whole zoom level.
    const ProjectedShape& ShapeOf(const std::shared_ptr<const MapFeature>& feature);
    FrameGeometry MakeFrame(const Gfx::Rect& view);
    void PruneShapes();
    // The layers under the first pin layer go to under, that layer and those over it to over; a null
    // sketch leaves its layers out. With live, the over layers are drawn straight onto it instead,
    // their pins as sprites.
    void DrawLayers(MapSketch* under, MapSketch* over, const FrameGeometry& frame, bool tilesOn,
                    std::vector<PendingLabel>& labels, std::vector<std::string>& hatched,
                    Gfx::Canvas* live = nullptr);
    void DrawVectorRaster(Gfx::Canvas& canvas, bool tilesOn);
    void DrawHover(Gfx::Canvas& canvas, bool tilesOn);
    static Gfx::Path PathOf(const ProjectedShape& shape, const FrameGeometry& frame, bool closed);
    void DrawPolygons(MapSketch& canvas, const FrameGeometry& frame, const PolygonLayer& layer, int32_t index,
                      bool tilesOn, std::vector<PendingLabel>& labels, std::vector<std::string>& hatched);
    void DrawLines(MapSketch& canvas, const FrameGeometry& frame, const LineLayer& layer, int32_t index,
                   std::vector<PendingLabel>& labels);
    // With sprites, the pins are copied onto it from their sprites instead of going into the sketch.
    void DrawPoints(MapSketch& canvas, const FrameGeometry& frame, const PointLayer& layer, int32_t index,
                    std::vector<PendingLabel>& labels, Gfx::Canvas* sprites = nullptr);
    void DrawHatch(MapSketch& canvas, const FrameGeometry& frame, const Gfx::Rect& pathBounds);
    void DrawPin(MapSketch& canvas, const PointFeature& pin, Gfx::Point p, float r, bool selected);
    // The pin with its selection ring when selected.
    void DrawMarkedPin(MapSketch& sketch, const PointFeature& pin, Gfx::Point p, float r, bool selected);
    void DrawPinSprite(Gfx::Canvas& canvas, const PointFeature& pin, Gfx::Point p, float r, bool selected);
    // Whether the layer proposes labels at the current zoom.
    bool LabelsShown(const MapLayer& layer) const;
    // The placed labels with their anchors mapped by scale and then (dx, dy).
    void DrawLabels(Gfx::Canvas& canvas, float scale, float dx, float dy);
    void DrawZoomButtons(Gfx::Canvas& canvas);
    void DrawScaleBar(Gfx::Canvas& canvas);
    void DrawCredit(Gfx::Canvas& canvas);
    void DrawHoverCard(Gfx::Canvas& canvas);
    bool IsSelected(const MapFeature& feature) const;
    double BasemapOpacity(const MapLayer& layer) const;

    GeoPoint m_center{26.15, -80.45};
    double m_zoom = 8;
    std::unique_ptr<RasterTileLayer> m_tiles;
    std::optional<MapFeatureRef> m_selected;
    std::shared_ptr<const MapFeature> m_hovered;
    std::vector<std::string> m_hatched;
    std::vector<std::string> m_placedLabels;
    Gfx::Rect m_hoverCardBounds;

    // Pointer state: the pressed zoom button (+1, −1, 0), whether the primary button is down, the
    // press point, the last drag point, whether the drag became a pan, and the known pointer position.
    int m_pressedButton = 0;
    bool m_down = false;
    Gfx::Point m_pressPoint;
    Gfx::Point m_lastDrag;
    bool m_panning = false;
    std::optional<Gfx::Point> m_pointer;

    std::unordered_map<const MapLayer*, std::unique_ptr<LayerFetch>> m_fetches;
    std::vector<const MapLayer*> m_fetchOrder;
    uint64_t m_featuresVersion = 0;
    double m_clock = 0;

    std::unordered_map<const MapFeature*, std::unique_ptr<ProjectedShape>> m_shapes;
    int32_t m_shapeZoom = -1;
    uint64_t m_frameNumber = 0;
    LabelWidthCache m_labelWidths;
    LabelSpriteCache m_labelSprites;
    const void* m_labelFontsOf = nullptr;
    std::unique_ptr<VectorRaster> m_raster;
    bool m_settleNow = false;
    // The scene lets the view know when it no longer shows, to let go of its raster.
    bool m_watchingShown = false;
    void LetRasterGo();
    struct TileRaster;
    std::unique_ptr<TileRaster> m_tileRaster;
    struct PinSprites;
    std::unique_ptr<PinSprites> m_pinSprites;
    bool DrawTiles(Gfx::Canvas& canvas);
};

} // namespace Vantrel::Maps
