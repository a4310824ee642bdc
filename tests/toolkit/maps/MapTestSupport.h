/*
 * Gives the map tests short builders for features, a source that holds its requests open, and a
 * view tied to a surface. A test runs a frame, which may make the view ask the source, then
 * settles the recorded request by its index and runs another frame so that the view can take up
 * the answer. Nothing here advances by itself: time passes only by the step handed to each frame.
 */
#pragma once
// Map views over a raster surface with frames advanced by hand, and feature sources whose answers the
// test controls.

#include "Toolkit/Maps/IMapFeatures.h"
#include "Toolkit/Maps/MapView.h"

#include "Gfx/Canvas.h"
#include "Gfx/Surface.h"

#include "vt/exception.h"

#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

namespace Vantrel::Maps::Testing {

// The half size is in degrees: centre (26.15, -80.45) with 0.01 spans latitudes 26.14 to 26.16 and
// longitudes -80.46 to -80.44. The ring lists four corners and doesn't repeat the first.
inline std::shared_ptr<PolygonFeature> Square(std::string id, GeoPoint centre, double half,
                                              std::string kind = "zone") {
    const double s = centre.Latitude - half, n = centre.Latitude + half;
    const double w = centre.Longitude - half, e = centre.Longitude + half;
    return std::make_shared<PolygonFeature>(std::move(id), std::move(kind),
                                            std::vector<GeoRing>{{{s, w}, {s, e}, {n, e}, {n, w}}});
}

inline std::shared_ptr<PointFeature> Pin(std::string id, GeoPoint at, std::string kind = "site") {
    return std::make_shared<PointFeature>(std::move(id), std::move(kind), at);
}

inline std::shared_ptr<MapFeatureList> ListOf(std::vector<std::shared_ptr<const MapFeature>> items) {
    return std::make_shared<MapFeatureList>(std::move(items));
}

// A source whose requests stay open until the test answers them.
class SlowSource final : public IMapFeatures {
public:
    struct Request {
        GeoBounds Bounds;
        double Zoom = 0;
        // Kept so that a test can see whether the view has cancelled this request.
        vt::CancellationToken Token;
        std::shared_ptr<vt::TaskCompletionSource<MapFeatures>> Answer;
    };
    std::vector<Request> Requests;
    bool ThrowAtOnce = false;

    vt::Task<MapFeatures> FeaturesInAsync(GeoBounds bounds, double zoom,
                                          vt::CancellationToken token) override {
        // Thrown from the call itself and before anything is recorded, so Requests doesn't grow.
        // Fail, in contrast, delivers its error through the task.
        if (ThrowAtOnce) throw std::runtime_error("The source is broken.");
        auto answer = std::make_shared<vt::TaskCompletionSource<MapFeatures>>();
        Requests.push_back({bounds, zoom, token, answer});
        return answer->Task();
    }
    // The token isn't looked at, so a cancelled request can still be answered, as a late reply
    // would be. An index that was never requested throws from at().
    void Answer(size_t index, std::vector<std::shared_ptr<const MapFeature>> items) {
        Requests.at(index).Answer->TrySetResult(MapFeatures(std::move(items)));
    }
    void Fail(size_t index, const std::string& message) {
        Requests.at(index).Answer->TrySetException(
            std::make_exception_ptr(vt::InvalidOperationException(message)));
    }
};

// A map view of a fixed size drawn onto its own surface.
struct MapFixture {
    std::shared_ptr<MapView> View = std::make_shared<MapView>();
    std::unique_ptr<Gfx::Surface> Surface;

    explicit MapFixture(float width = 400, float height = 300) {
        // View and surface have the same size and origin, so pointer positions and pixel positions
        // agree.
        View->SetBounds(Gfx::Rect::FromXYWH(0, 0, width, height));
        Surface = Gfx::Surface::MakeRaster(int(width), int(height));
    }
    // One frame: the update with a fixed time step, then the drawing.
    void Frame(float dt = 1.0f / 60) {
        View->Update(dt);
        auto& canvas = Surface->GetCanvas();
        // Without this the previous frame would show through wherever the view leaves pixels
        // untouched.
        canvas.Clear(Gfx::Colors::Transparent);
        View->Draw(canvas);
    }
    Gfx::Color Pixel(float x, float y) { return Surface->PixelAt(int(x), int(y)); }
    void Press(float x, float y) { View->OnPointerDown({x, y, 0}); }
    void Move(float x, float y) { View->OnPointerMove({x, y, 0}); }
    void Release(float x, float y) { View->OnPointerUp({x, y, 0}); }
    void Click(float x, float y) {
        Press(x, y);
        Release(x, y);
    }
};

} // namespace Vantrel::Maps::Testing
