/*
 * Exercises the street view's camera, input, drawing and label through a fixture that runs frames
 * onto a raster surface and records the change events. Camera tests set a bearing, pitch and eye
 * height, send input or convert points, and compare metres or pixels worked out by hand. Drawing
 * tests place buildings relative to the eye, run a frame and read pixels or the list of drawn ids.
 * The crowd tests cover the view's kept picture: after a small move it is shown shifted while an
 * exact one is drawn on the thread pool, and each result is compared with a separate view that
 * draws the same scene at once.
 */
#include "TestSupport/GoldenImage.h"

#include "Toolkit/Maps/StreetView.h"

#include "Toolkit/Core/GlyphFallback.h"
#include "Toolkit/Core/Theme.h"

#include "Gfx/Canvas.h"
#include "Gfx/Surface.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <functional>
#include <limits>
#include <numbers>
#include <random>
#include <thread>

using namespace Vantrel;
using namespace Vantrel::Maps;

namespace {

// The position a new view's camera starts at. Tests compare against it without having set it, so
// it has to change together with the view's default.
constexpr GeoPoint Eye{25.7712, -80.1605};

struct StreetFixture {
    std::shared_ptr<StreetView> View = std::make_shared<StreetView>();
    std::unique_ptr<Gfx::Surface> Surface;
    std::vector<StreetCamera> Changes;

    explicit StreetFixture(float width = 400, float height = 300) {
        View->SetBounds(Gfx::Rect::FromXYWH(0, 0, width, height));
        Surface = Gfx::Surface::MakeRaster(int(width), int(height));
        // The handler holds a pointer to this fixture, so a fixture must stay where it was built
        // for as long as its view can raise the event.
        View->ViewChanged.Add([this](const StreetCamera& c) { Changes.push_back(c); });
    }
    // Update and Layout run before Draw, so what is painted reflects the camera and input set
    // since the last frame. The clear keeps earlier ink from passing a pixel check.
    void Frame() {
        View->Update(1.0f / 60);
        View->Layout();
        auto& canvas = Surface->GetCanvas();
        canvas.Clear(Gfx::Colors::Transparent);
        View->Draw(canvas);
    }
    // Starts from the current camera, so the position and field of view stay as they were. The
    // view's setter raises no change event, which lets tests count the events of the input that
    // follows.
    void SetCamera(double bearing, double pitch, double eye) {
        auto camera = View->Camera();
        camera.Bearing = bearing;
        camera.Pitch = pitch;
        camera.EyeMetres = eye;
        View->SetCamera(camera);
    }
    // A point so many metres east and north of the eye.
    GeoPoint At(double east, double north) const { return StreetView::Offset(View->Camera().At, east, north); }
    void Click(Gfx::Rect r, int button = 0) {
        View->OnPointerDown({r.CenterX(), r.CenterY(), button});
        View->OnPointerUp({r.CenterX(), r.CenterY(), button});
    }
    Gfx::Color Pixel(float x, float y) { return Surface->PixelAt(int(x), int(y)); }
};

bool Finite(Gfx::Point p) {
    return std::isfinite(p.X) && std::isfinite(p.Y);
}

// A square footprint with its centre so many metres ahead (north at bearing 0) and to the side.
StreetBuilding Block(StreetFixture& f, std::string id, double east, double north, double half,
                     std::optional<double> height) {
    // The ring runs south-west, south-east, north-east, north-west, measured from where the eye is
    // now, so the camera's position must be settled first. A block at north 30 with half 5 spans
    // 25 to 35 m ahead. Without a height it is a flat footprint.
    return {std::move(id),
            {f.At(east - half, north - half), f.At(east + half, north - half), f.At(east + half, north + half),
             f.At(east - half, north + half)},
            height,
            std::nullopt};
}

TEST(StreetViewTest, SettersClampWithoutRaisingViewChanged) {
    StreetFixture f;
    struct Case {
        const char* Name;
        void (StreetView::*Set)(double);
        double (StreetView::*Get)() const;
        double Value;
        double Stored;
    };
    // Bearings wrap and the others stop at their limits: −15 + 360 = 345 and 720 − 2 × 360 = 0,
    // while an eye of 0.5 m goes up to 1.7 and one of 1000 m down to 600.
    const Case cases[] = {
        {"bearing below zero", &StreetView::SetBearing, &StreetView::Bearing, -15, 345},
        {"bearing two turns", &StreetView::SetBearing, &StreetView::Bearing, 720, 0},
        {"bearing in range", &StreetView::SetBearing, &StreetView::Bearing, 123.5, 123.5},
        {"eye below the street", &StreetView::SetEyeMetres, &StreetView::EyeMetres, 0.5, 1.7},
        {"eye above the drone", &StreetView::SetEyeMetres, &StreetView::EyeMetres, 1000, 600},
        {"pitch below level", &StreetView::SetPitch, &StreetView::Pitch, -5, 0},
        {"pitch past straight down", &StreetView::SetPitch, &StreetView::Pitch, 120, 90},
    };
    for (const auto& c : cases) {
        (f.View.get()->*c.Set)(c.Value);
        EXPECT_DOUBLE_EQ(c.Stored, (f.View.get()->*c.Get)()) << c.Name;
    }
    f.View->SetLineWeight(10);
    EXPECT_EQ(4, f.View->LineWeight());
    f.View->SetLineWeight(0);
    EXPECT_EQ(0.25f, f.View->LineWeight());
    // Setting values from code stays silent, even when the value is clamped. The event is for
    // changes made through input, as the button test shows.
    EXPECT_TRUE(f.Changes.empty());
}

TEST(StreetViewTest, LatitudeAndFieldOfViewAreKeptInsideTheUsableRange) {
    struct Case {
        double Latitude;
        double FieldOfView;
        double StoredLatitude;
        double StoredFieldOfView;
    };
    // The field of view stops at 1 and 179 degrees because the projection needs the tangent of
    // half of it, which is zero at 0 and unbounded at 180.
    const Case cases[] = {
        {90, 0, 85.05, 1},           {-90, 180, -85.05, 179},  {89.99, 0.001, 85.05, 1},
        {85.05, 179, 85.05, 179},    {-85.05, 1, -85.05, 1},   {25.7712, 70, 25.7712, 70},
    };
    for (const auto& c : cases) {
        StreetFixture f;
        StreetCamera camera;
        camera.At = {c.Latitude, -80.1605};
        camera.FieldOfViewDegrees = c.FieldOfView;
        f.View->SetCamera(camera);
        EXPECT_DOUBLE_EQ(c.StoredLatitude, f.View->Camera().At.Latitude) << c.Latitude;
        EXPECT_DOUBLE_EQ(c.StoredFieldOfView, f.View->Camera().FieldOfViewDegrees) << c.FieldOfView;
        // Everything the view computes from such a camera stays finite.
        const auto ahead = f.View->ToCamera(f.At(50, 0), 10);
        EXPECT_TRUE(std::isfinite(ahead.Right) && std::isfinite(ahead.Depth) && std::isfinite(ahead.Up));
        EXPECT_TRUE(Finite(f.View->Project(ahead))) << c.Latitude << " " << c.FieldOfView;
        EXPECT_TRUE(std::isfinite(f.View->HorizonY()));
        EXPECT_TRUE(std::isfinite(f.View->PanMetresPerPixel()));
        // Moving must respect the limit too: at a stored latitude of 85.05 a walk or pan could
        // otherwise carry the eye past it.
        f.View->Walk(100);
        f.View->Pan(30, 30);
        EXPECT_LE(std::abs(f.View->Camera().At.Latitude), StreetView::MaxLatitude);
        EXPECT_TRUE(std::isfinite(f.View->Camera().At.Longitude));
    }
    // Offset from beyond a pole stays on the globe's usable part and finite.
    const auto moved = StreetView::Offset({90, 0}, 1000, 100000);
    // A degree of longitude shrinks with the cosine of the latitude, down to nothing at a pole, so
    // an eastward move from 90 degrees has a finite result only once the latitude is limited.
    EXPECT_DOUBLE_EQ(85.05, moved.Latitude);
    EXPECT_TRUE(std::isfinite(moved.Longitude));
}

TEST(StreetViewTest, GeometryOfOffsetLocalAndCamera) {
    StreetFixture f;
    // A degree of latitude is taken as 110,540 m, so 1105.4 m is 0.01 degrees and 25.7712 becomes
    // 25.7812.
    const auto north = StreetView::Offset(Eye, 0, 1105.4);
    EXPECT_NEAR(25.7812, north.Latitude, 1e-9);
    EXPECT_DOUBLE_EQ(Eye.Longitude, north.Longitude);

    // Up is measured from the eye, not from the ground: the street under an eye at 1.7 m lies at
    // −1.7.
    const auto own = f.View->ToCamera(f.View->Camera().At, 0);
    EXPECT_NEAR(0, own.Right, 1e-9);
    EXPECT_NEAR(0, own.Depth, 1e-9);
    EXPECT_NEAR(-1.7, own.Up, 1e-9);

    // Local undoes Offset, giving back metres east and north of the eye.
    const auto [e, n] = f.View->Local(f.At(30, -20));
    EXPECT_NEAR(30, e, 1e-6);
    EXPECT_NEAR(-20, n, 1e-6);

    // Looking east (the initial 85° is near it), a point 100 m east is ahead; at 90° exactly, straight.
    f.View->SetBearing(90);
    const auto ahead = f.View->ToCamera(f.At(100, 0), 1.7);
    EXPECT_NEAR(100, ahead.Depth, 1e-6);
    EXPECT_NEAR(0, ahead.Right, 1e-6);
    EXPECT_NEAR(0, ahead.Up, 1e-6);
    // A point at eye height straight ahead lands on the horizon, in the middle of the width and
    // 46% down the height: 0.46 × 300 = 138.
    const auto centre = f.View->Project(ahead);
    EXPECT_FLOAT_EQ(200, centre.X);
    EXPECT_FLOAT_EQ(300 * 0.46f, centre.Y);
    EXPECT_FLOAT_EQ(300 * 0.46f, f.View->HorizonY());

    // Three squares of 26 pixels with gaps of 6, so each starts 32 after the one before: 10, 42,
    // 74.
    EXPECT_EQ(Gfx::Rect::FromXYWH(10, 10, 26, 26), f.View->RotateCounterclockwiseButton());
    EXPECT_EQ(Gfx::Rect::FromXYWH(42, 10, 26, 26), f.View->NorthButton());
    EXPECT_EQ(Gfx::Rect::FromXYWH(74, 10, 26, 26), f.View->RotateClockwiseButton());
}

TEST(StreetViewTest, CornerButtonsTurnInPlaceAtStreetLevelAndOrbitFromAbove) {
    StreetFixture f;
    f.SetCamera(85, 0, 1.7);
    // A press turns by 15 degrees, from 85 to 70. Looking level there is no point on the ground to
    // circle, so the position stays.
    f.Click(f.View->RotateCounterclockwiseButton());
    EXPECT_DOUBLE_EQ(70, f.View->Bearing());
    EXPECT_EQ(Eye, f.View->Camera().At);
    ASSERT_EQ(1u, f.Changes.size());

    // From 100 m at 45° the looked-at point is 100 m ahead; the orbit keeps it 100 m ahead.
    f.SetCamera(0, 45, 100);
    // Taken before the click, because At measures from the eye and the orbit is about to move it.
    const auto target = f.At(0, 100);
    f.Click(f.View->RotateClockwiseButton());
    EXPECT_DOUBLE_EQ(15, f.View->Bearing());
    EXPECT_NE(Eye, f.View->Camera().At);
    const auto [e, n] = f.View->Local(target);
    EXPECT_NEAR(100, std::hypot(e, n), 0.01);
    // The distance alone would also hold if the eye had circled without turning to face the
    // target. A sideways offset of zero shows that it still looks at it.
    const auto ahead = f.View->ToCamera(target, 0);
    EXPECT_NEAR(0, ahead.Right, 0.01);

    // A release outside the pressed button does nothing.
    const auto before = f.View->Camera();
    const auto r = f.View->RotateClockwiseButton();
    f.View->OnPointerDown({r.CenterX(), r.CenterY(), 0});
    f.View->OnPointerUp({r.CenterX() + 100, r.CenterY(), 0});
    EXPECT_EQ(before, f.View->Camera());
}

TEST(StreetViewTest, FaceNorthTurnsAtStreetLevelAndOrbitsFromABirdsEye) {
    StreetFixture f;
    // The first half runs at the default level camera, where facing north changes the bearing and
    // leaves the eye in place.
    f.Click(f.View->NorthButton());
    EXPECT_DOUBLE_EQ(0, f.View->Bearing());
    EXPECT_EQ(Eye, f.View->Camera().At);

    f.SetCamera(85, 60, 200);
    f.View->SetCamera([&] {
        auto c = f.View->Camera();
        c.At = Eye;
        return c;
    }());
    // An eye 200 m up and tilted down 60 degrees looks at the ground 200 / tan 60° ≈ 115.5 m away.
    // Sine and cosine of the bearing split that distance into east and north.
    const double r = 200 / std::tan(60 * std::numbers::pi / 180);
    const auto target = StreetView::Offset(Eye, r * std::sin(85 * std::numbers::pi / 180),
                                           r * std::cos(85 * std::numbers::pi / 180));
    f.View->OnKeyDown({Key::N});
    EXPECT_NEAR(0, f.View->Bearing(), 1e-9);
    // Now the target lies straight north of the eye, r metres away.
    const auto [e, n] = f.View->Local(target);
    EXPECT_NEAR(0, e, 0.01);
    EXPECT_NEAR(r, n, 0.01);
}

TEST(StreetViewTest, DraggingPansTheGroundWithThePointerAndSmallMovesDoNothing) {
    StreetFixture f;
    f.SetCamera(0, 0, 1.7);
    f.View->OnPointerDown({200, 200, 0});
    f.View->OnPointerMove({202, 201, 0});
    f.View->OnPointerUp({202, 201, 0});
    EXPECT_TRUE(f.Changes.empty());
    EXPECT_EQ(Eye, f.View->Camera().At);

    // Read before the drag: the scale depends on the camera, and the expected distance must use
    // the one in force when the pointer went down.
    const double perPixel = f.View->PanMetresPerPixel();
    f.View->OnPointerDown({200, 200, 0});
    f.View->OnPointerMove({300, 200, 0});
    EXPECT_EQ(CursorType::Hand, f.View->Cursor());
    f.View->OnPointerUp({300, 200, 0});
    EXPECT_EQ(CursorType::Arrow, f.View->Cursor());
    // Looking north, 100 px to the right moves the eye 100 × perPixel metres west.
    const auto [e, n] = StreetFixture().View->Local(f.View->Camera().At);
    // The position is measured by a second, untouched view because the dragged one has moved its
    // own origin. The ground follows the pointer, so dragging right sends the eye left, which is
    // west here.
    EXPECT_NEAR(-100 * perPixel, e, 1e-6);
    EXPECT_NEAR(0, n, 1e-6);

    // The secondary button turns and tilts instead.
    f.View->OnPointerDown({200, 200, 1});
    f.View->OnPointerMove({240, 220, 1});
    f.View->OnPointerUp({240, 220, 1});
    // A quarter of a degree for each pixel: 40 across turns by 10 and 20 down tilts by 5.
    EXPECT_DOUBLE_EQ(10, f.View->Bearing());
    EXPECT_DOUBLE_EQ(5, f.View->Pitch());
}

TEST(StreetViewTest, PanMetresPerPixelFollowsTheLookedAtDistance) {
    StreetFixture f(400, 300);
    f.SetCamera(0, 90, 100);
    // Half of the default 70 degree field of view. Half the width, 200 pixels, spans the distance
    // times this tangent, so straight down from 100 m a pixel is about 0.35 m.
    const double half = std::tan(35 * std::numbers::pi / 180);
    EXPECT_NEAR(100 * half / 200, f.View->PanMetresPerPixel(), 1e-9);
    f.SetCamera(0, 0, 1.7); // clamped up to 20 m
    EXPECT_NEAR(20 * half / 200, f.View->PanMetresPerPixel(), 1e-9);
    // At 10 degrees down from 600 m the looked-at point would be some 3400 m off. The limit of 400
    // m keeps a drag from throwing the eye across the map.
    f.SetCamera(0, 10, 600); // clamped down to the far distance
    EXPECT_NEAR(400 * half / 200, f.View->PanMetresPerPixel(), 1e-9);
}

TEST(StreetViewTest, KeysTurnOncePerPressOrAtEveryRepeat) {
    StreetFixture f;
    f.SetCamera(90, 0, 1.7);
    EXPECT_TRUE(f.View->OnKeyDown({Key::Q}));
    EXPECT_TRUE(f.View->OnKeyDown({Key::Q}));
    // The second press without a release is a key repeat and is swallowed: 90 − 15 = 75, not 60.
    EXPECT_DOUBLE_EQ(75, f.View->Bearing());
    // While Q is held, horizontal movement turns the view.
    f.View->OnPointerMove({100, 100, 0});
    f.View->OnPointerMove({140, 120, 0});
    // The first move after the key press only gives a starting point. The second goes 40 pixels
    // right, worth 10 degrees, with no button held.
    EXPECT_DOUBLE_EQ(85, f.View->Bearing());
    f.View->OnKeyUp(Key::Q);
    f.View->OnPointerMove({180, 120, 0});
    EXPECT_DOUBLE_EQ(85, f.View->Bearing());

    EXPECT_TRUE(f.View->OnKeyDown({Key::Left, KeyModifiers::Shift}));
    EXPECT_TRUE(f.View->OnKeyDown({Key::Left, KeyModifiers::Shift}));
    // The arrows with Shift have no such latch, so both presses count: 85 to 70 to 55.
    EXPECT_DOUBLE_EQ(55, f.View->Bearing());
    EXPECT_TRUE(f.View->OnKeyDown({Key::Right, KeyModifiers::Shift}));
    EXPECT_DOUBLE_EQ(70, f.View->Bearing());
    EXPECT_TRUE(f.View->OnKeyDown({Key::E}));
    EXPECT_DOUBLE_EQ(85, f.View->Bearing());
    // Keys the view does not use return false, which leaves them to others; a plain arrow is one
    // of them.
    EXPECT_FALSE(f.View->OnKeyDown({Key::Left}));
    EXPECT_FALSE(f.View->OnKeyDown({Key::A}));
    EXPECT_DOUBLE_EQ(85, f.View->Bearing());
}

TEST(StreetViewTest, TheWheelRaisesTheEyeAndControlWalks) {
    struct Case {
        double Eye;
        KeyModifiers Modifiers;
        float Delta;
        double Risen;
        double Walked;
    };
    // Steps grow with height but have a floor: a notch at 100 m rises 10 m and walks 20, at 1.7 m
    // it rises 2 and walks 6. A delta of −3 counts as a single notch down, and half a notch walks
    // half as far, 10 m.
    const Case cases[] = {
        {100, KeyModifiers::None, 1, 10, 0},    {100, KeyModifiers::Control, 1, 0, 20},
        {1.7, KeyModifiers::None, 1, 2, 0},     {1.7, KeyModifiers::Control, 1, 0, 6},
        {100, KeyModifiers::None, -3, -10, 0},  {100, KeyModifiers::Control, 0.5f, 0, 10},
    };
    for (const auto& c : cases) {
        StreetFixture f;
        f.SetCamera(0, 0, c.Eye);
        EXPECT_TRUE(f.View->OnScroll(c.Delta, 0, c.Modifiers));
        EXPECT_NEAR(c.Eye + c.Risen, f.View->EyeMetres(), 1e-9) << c.Eye;
        // Measured from a fresh view still at the starting position, since this one's own origin
        // has moved with the walk.
        const auto [e, n] = StreetFixture().View->Local(f.View->Camera().At);
        EXPECT_NEAR(c.Walked, n, 1e-6) << c.Eye;
        EXPECT_EQ(1u, f.Changes.size());
    }
    StreetFixture f;
    // Sideways scrolling alone is reported as not handled.
    EXPECT_FALSE(f.View->OnScroll(0, 1, KeyModifiers::None));
    f.View->Rise(1000);
    EXPECT_DOUBLE_EQ(600, f.View->EyeMetres());
}

TEST(StreetViewTest, StatusTextSwitchesToTheLongFormAboveTheStreet) {
    StreetFixture f;
    f.SetCamera(85, 0, 1.7);
    EXPECT_EQ("looking 085\u00b0", f.View->StatusText());
    // 359.6 rounds to 360, which must read as 000. An eye at exactly 2 m still gets the short
    // form.
    f.SetCamera(359.6, 0, 2);
    EXPECT_EQ("looking 000\u00b0", f.View->StatusText());
    // Tilt and height each bring the long form by themselves: here 0.6 degrees does, rounded to 1,
    // and below 2.1 m does with no tilt at all.
    f.SetCamera(90, 0.6, 1.7);
    EXPECT_EQ("looking 090\u00b0 \u00b7 down 1\u00b0 \u00b7 2 m up", f.View->StatusText());
    f.SetCamera(0, 0, 2.1);
    EXPECT_EQ("looking 000\u00b0 \u00b7 down 0\u00b0 \u00b7 2 m up", f.View->StatusText());
}

TEST(StreetViewTest, DrawnBuildingsAreFarthestFirstAndSkipTheTooNearTheTooFarAndTheUnseen) {
    StreetFixture f;
    f.SetCamera(0, 0, 1.7);
    f.View->Buildings() = {
        Block(f, "near", 0, 30, 5, 10),
        Block(f, "far", 0, 200, 10, 20),
        Block(f, "flat", 20, 60, 5, std::nullopt),
        Block(f, "at-the-eye", 0, 1, 0.5, 5),   // centroid 1 m ahead
        Block(f, "beyond", 0, 401, 5, 30),      // past the far distance
        Block(f, "behind", 0, -50, 5, 10),
        Block(f, "off-screen", 390, 10, 2, 3),  // in front, but far outside the field of view
    };
    // Distance is taken to the centroid. "beyond" has its front wall at 396 m, inside the 400 m
    // limit, but its centre at 401 leaves it out. The three that remain are about 200, 63 and 30 m
    // away, and the farthest comes first so nearer fills paint over it.
    f.Frame();
    EXPECT_EQ((std::vector<std::string>{"far", "flat", "near"}), f.View->DrawnBuildings());
}

TEST(StreetViewTest, AWallCrossingTheNearPlaneIsCutAndStillDrawn) {
    StreetFixture f;
    f.SetCamera(0, 0, 1.7);
    // A long building along the street to the right: its centroid is ahead, its near end behind the eye.
    f.View->Buildings() = {{"long",
                            {f.At(4, -20), f.At(10, -20), f.At(10, 60), f.At(4, 60)},
                            8.0,
                            std::nullopt}};
    f.Frame();
    // The centroid lies 7 m to the right and 20 m ahead, so the building is kept. Its near corners
    // are behind the eye and have no place on the screen, so the walls must be cut before they are
    // projected.
    EXPECT_EQ(std::vector<std::string>{"long"}, f.View->DrawnBuildings());
    // The wall facing the eye reaches the right edge of the view, where it was cut.
    const auto ground = f.View->Theme().Colors.AppBackground;
    // The wall 4 m to the right meets the edge of the 70 degree view at 4 / tan 35° ≈ 5.7 m ahead,
    // so a correctly cut wall has to leave ink in the last column.
    bool reachesEdge = false;
    for (int y = 40; y < 300 && !reachesEdge; ++y)
        reachesEdge = f.Pixel(399, float(y)).Argb != ground.Argb;
    EXPECT_TRUE(reachesEdge);
}

TEST(StreetViewTest, CompassNeedlePointsToNorth) {
    struct Case {
        double Bearing;
        float Dx;
        float Dy;
    };
    // Looking north the tip is up; looking east it is to the left.
    const Case cases[] = {{0, 0, -6}, {90, -6, 0}};
    for (const auto& c : cases) {
        StreetFixture f;
        f.SetCamera(c.Bearing, 0, 1.7);
        f.Frame();
        const auto r = f.View->NorthButton();
        // The needle turns about a point one pixel below the button's centre, and the samples are
        // taken 6 pixels from it.
        const float cx = r.CenterX(), cy = r.CenterY() + 1;
        const auto accent = f.View->Theme().Colors.Accent;
        EXPECT_EQ(accent.Argb, f.Pixel(cx + c.Dx, cy + c.Dy).Argb) << c.Bearing;
        // A quarter turn away there must be no accent colour, so a filled disc or a cross would
        // not pass: for bearing 0 this looks to the right, for 90 it looks up.
        EXPECT_NE(accent.Argb, f.Pixel(cx - c.Dy, cy + c.Dx).Argb) << c.Bearing;
    }
}

TEST(StreetViewTest, HorizonIsDrawnAtStreetLevelAndGoneLookingStraightDown) {
    StreetFixture f;
    const auto ground = f.View->Theme().Colors.AppBackground;
    f.SetCamera(0, 0, 1.7);
    f.Frame();
    EXPECT_FLOAT_EQ(138, f.View->HorizonY());
    // Sampled at x = 300, clear of the corner buttons, which end at x = 100.
    EXPECT_NE(ground.Argb, f.Pixel(300, 138).Argb);
    f.SetCamera(0, 90, 100);
    f.Frame();
    // Looking straight down pushes the horizon off the top of the view, and the rows where it used
    // to be show plain ground.
    EXPECT_LT(f.View->HorizonY(), 0);
    EXPECT_EQ(ground.Argb, f.Pixel(300, 137).Argb);
    EXPECT_EQ(ground.Argb, f.Pixel(300, 138).Argb);
}

TEST(StreetViewTest, ABuildingWhollyBehindANearerOneLeavesNoTraceAndStillCountsAsDrawn) {
    const auto draw = [](bool withHidden) {
        StreetFixture f;
        f.SetCamera(0, 0, 1.7);
        f.View->Buildings() = {Block(f, "front", 0, 30, 20, 25)};
        // The front block's wall is 25 m away and 25 m high, the other's 74 m away and 10 m high,
        // so from an eye at 1.7 m the second stays below the first roof and within its sides.
        if (withHidden) f.View->Buildings().push_back(Block(f, "hidden", 2, 80, 6, 10));
        f.Frame();
        return std::pair{f.View->DrawnBuildings(), f.Surface->EncodePng()};
    };
    const auto [alone, aloneImage] = draw(false);
    const auto [both, bothImage] = draw(true);
    EXPECT_EQ((std::vector<std::string>{"hidden", "front"}), both);
    // Compares the encoded images byte for byte, so a single stray pixel of the hidden building
    // would fail. The list still names it, because that reports which buildings were chosen, not
    // which left ink.
    EXPECT_TRUE(aloneImage == bothImage);
}

TEST(StreetViewTest, ATowerRisingAboveANearerBuildingStillShows) {
    StreetFixture f;
    f.SetCamera(0, 0, 1.7);
    f.View->Buildings() = {Block(f, "front", 0, 30, 20, 3), Block(f, "tower", 0, 80, 5, 120)};
    f.Frame();
    const auto ground = f.View->Theme().Colors.AppBackground;
    // Above the front building's roof the tower's walls stand out from the sky.
    bool seen = false;
    // Row 40 is 98 pixels above the horizon at 138, far higher than a 3 m roof at this distance
    // reaches, so ink found here belongs to the tower.
    for (int x = 150; x < 250 && !seen; ++x)
        seen = f.Pixel(float(x), 40).Argb != ground.Argb;
    EXPECT_TRUE(seen);
}

TEST(StreetViewTest, AnLShapedBuildingHidesTheWallBehindItsNearerWing) {
    StreetFixture f;
    // Measures from the fixed starting point. The fixture's own helper would follow the camera,
    // which is moved further down.
    const auto at = [](double east, double north) { return StreetView::Offset(Eye, east, north); };
    f.View->Buildings() = {{"ell",
                            {at(-30, 40), at(-10, 40), at(-10, 60), at(10, 60), at(10, 80), at(-30, 80)},
                            12.0,
                            std::nullopt}};
    // Looking west from the east: both wings' east walls face the eye, the nearer one in front of the
    // inner corner where the farther one ends.
    auto camera = f.View->Camera();
    camera.At = at(30, 75);
    camera.Bearing = 270;
    f.View->SetCamera(camera);
    f.Frame();
    // The inner corner at half the building's height. From the eye at (30, 75) the line to (−10,
    // 60) crosses the nearer wing's wall, at east 10, at north 67.5. That wall runs from 60 to 80,
    // so it covers the corner.
    const auto corner = f.View->Project(f.View->ToCamera(at(-10, 60), 6));
    ASSERT_TRUE(f.View->Bounds().Contains(corner.X, corner.Y));
    // Walls are filled with the background colour, so the farther wall's edge line showing through
    // would change this pixel.
    EXPECT_EQ(f.View->Theme().Colors.AppBackground.Argb, f.Pixel(corner.X, corner.Y).Argb);
}

TEST(StreetViewTest, StreetSceneMatchesTheGolden) {
    StreetFixture f(480, 320);
    f.SetCamera(10, 8, 12);
    f.View->Buildings() = {
        Block(f, "warehouse", 0, 90, 18, 9),
        Block(f, "office", -20, 70, 8, 22),
        Block(f, "shed", 28, 45, 6, 4),
        Block(f, "yard", 40, 110, 12, std::nullopt),
        Block(f, "tower", -10, 220, 10, 60),
    };
    // Two roads run along the view on either side of the eye and start 5 m behind it, so they must
    // be cut at the near plane as well; the third crosses at 140 m.
    f.View->Roads() = {{f.At(-8, -5), f.At(-8, 300)}, {f.At(8, -5), f.At(8, 300)}, {f.At(-200, 140), f.At(200, 140)}};
    f.View->Parcels() = {{f.At(-50, 20), f.At(60, 20), f.At(60, 130), f.At(-50, 130)}};
    f.View->SetLabel(std::string("1200 Terminal Way \u00b7 Warehouse"));
    f.Frame();
    // Checked ahead of the image, so a wrong choice of buildings is reported as such and not just
    // as a picture that differs.
    EXPECT_EQ(5u, f.View->DrawnBuildings().size());
    EXPECT_TRUE(Gfx::Testing::MatchesGolden(*f.Surface, "toolkit/maps/street-view"));
}

// A crowd of buildings seen from a drone: so many outlines that the view keeps their picture and
// moves it while the camera moves, drawing it again on the thread pool.
void Crowd(StreetFixture& f, int buildings = 2000) {
    // A fixed seed repeats the scene from run to run. The distributions may give other numbers
    // with another standard library, so the tests compare two drawings of the same crowd and do
    // not rely on particular values.
    std::mt19937 random(7);
    std::uniform_real_distribution<double> spread(-380, 380), size(4, 15), height(3, 40), unit(0, 1);
    std::uniform_int_distribution<int> corners(4, 8);
    for (int i = 0; i < buildings; ++i) {
        const double e = spread(random), n = spread(random), r = size(random);
        const int count = corners(random);
        StreetBuilding b;
        b.Id = "b" + std::to_string(i);
        for (int k = 0; k < count; ++k) {
            // Corners at equal steps around a circle make a regular shape of 4 to 8 sides, so no
            // footprint crosses itself.
            const double a = 2 * std::numbers::pi * k / count;
            b.Ring.push_back(f.At(e + r * std::cos(a), n + r * std::sin(a)));
        }
        // About one building in five stays flat, which the case that gives flat buildings a height
        // needs.
        if (unit(random) > 0.2) b.HeightMetres = height(random);
        f.View->Buildings().push_back(std::move(b));
    }
    f.SetCamera(0, 35, 120);
}

// Frames until the picture drawn on the thread pool for the camera shows.
void Settle(StreetFixture& f) {
    // Sleeps up to 500 × 10 ms, about 5 s, to give the pool time. A frame runs before each check
    // because a finished picture is taken up by a frame.
    for (int i = 0; i < 500; ++i) {
        f.Frame();
        if (!f.View->ShowsMovedPicture()) return;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    // Ends this function only; the calling test goes on and meets its own checks.
    FAIL() << "The moved picture was never replaced.";
}

// The same buildings and camera drawn by a view of their own, at once.
std::unique_ptr<Gfx::Surface> DrawnAfresh(const StreetFixture& f) {
    // A new view has no kept picture to shift, so its first frame draws exactly. It has the
    // default 400 by 300 size and receives only buildings, camera and line weight, so the scene
    // compared must match that size and have no roads, parcels or label.
    StreetFixture fresh;
    fresh.View->Buildings() = f.View->Buildings();
    fresh.View->SetCamera(f.View->Camera());
    fresh.View->SetLineWeight(f.View->LineWeight());
    fresh.Frame();
    EXPECT_FALSE(fresh.View->ShowsMovedPicture());
    // While a shifted picture shows, the list may still belong to the camera it was drawn for, so
    // the ids are compared only once the view shows an exact one.
    if (!f.View->ShowsMovedPicture()) {
        EXPECT_EQ(f.View->DrawnBuildings(), fresh.View->DrawnBuildings());
    }
    return std::move(fresh.Surface);
}

// The share of pixels that differ by more than a few levels.
double DifferingShare(Gfx::Surface& a, Gfx::Surface& b) {
    int differing = 0;
    for (int y = 0; y < a.Height(); ++y)
        for (int x = 0; x < a.Width(); ++x) {
            const auto p = a.PixelAt(x, y), q = b.PixelAt(x, y);
            // Eight levels in each colour channel absorb small differences in smoothing along
            // edges. Alpha is left out.
            const bool near = std::abs(int(p.Red()) - q.Red()) <= 8 && std::abs(int(p.Green()) - q.Green()) <= 8 &&
                              std::abs(int(p.Blue()) - q.Blue()) <= 8;
            differing += near ? 0 : 1;
        }
    // A share from 0 to 1. The loops follow the first surface's size, so both must be equally
    // large.
    return double(differing) / (double(a.Width()) * a.Height());
}

TEST(StreetViewTest, ACrowdSeenWhileTheCameraMovesALittleShowsItsPictureMovedThenTheExactDrawing) {
    struct Case {
        const char* Name;
        std::function<void(StreetView&)> Move;
        // At most this share of the differences of the picture left where it was remain: a turn or a
        // tilt moves every point to its place, a pan leaves what stands on the ground a little off.
        double Remaining;
    };
    const Case cases[] = {
        {"a turn", [](StreetView& v) { v.SetBearing(v.Bearing() + 3); }, 0.5},
        {"a tilt", [](StreetView& v) { v.SetPitch(v.Pitch() + 2); }, 0.5},
        {"a short pan", [](StreetView& v) { v.Pan(3, 3); }, 0.75},
    };
    for (const auto& c : cases) {
        StreetFixture f;
        Crowd(f);
        f.Frame();
        EXPECT_FALSE(f.View->ShowsMovedPicture()) << c.Name;
        // Taken before the move, since the next frame paints over the surface. It is the picture
        // left where it was, the yardstick for the shifted one.
        const auto before = f.Surface->Snapshot();
        c.Move(*f.View);
        f.Frame();
        ASSERT_TRUE(f.View->ShowsMovedPicture()) << c.Name;
        // Moved, the picture is near what the camera sees, a pixel or so off along the outlines: far
        // nearer than the picture left where it was.
        auto exact = DrawnAfresh(f);
        auto unmoved = Gfx::Surface::MakeRaster(f.Surface->Width(), f.Surface->Height());
        unmoved->GetCanvas().DrawImage(*before, 0, 0);
        // Relative, because how much a move changes depends on the scene: if the unshifted picture
        // differs in 10% of the pixels, a turn may leave less than 5%.
        EXPECT_LT(DifferingShare(*f.Surface, *exact), c.Remaining * DifferingShare(*unmoved, *exact)) << c.Name;
        Settle(f);
        // Drawn anew after settling, now that the ids can be compared as well. From here the
        // result must match the exact drawing, not just come near it.
        exact = DrawnAfresh(f);
        EXPECT_TRUE(Gfx::Testing::MatchesSurface(*f.Surface, *exact)) << c.Name;
    }
}

TEST(StreetViewTest, ACameraThatMovedFarDrawsTheCrowdAtOnceAndDropsThePictureUnderWay) {
    struct Case {
        const char* Name;
        std::function<void(StreetView&)> Move;
    };
    const Case cases[] = {
        {"a half turn", [](StreetView& v) { v.SetBearing(v.Bearing() + 180); }},
        {"a walk of 60 m", [](StreetView& v) { v.Pan(0, 60); }},
        {"another field of view",
         [](StreetView& v) {
             auto camera = v.Camera();
             camera.FieldOfViewDegrees = 60;
             v.SetCamera(camera);
         }},
    };
    for (const auto& c : cases) {
        StreetFixture f;
        Crowd(f);
        f.Frame();
        // A small turn starts a picture on the thread pool; the far move overtakes it.
        f.View->SetBearing(1);
        f.Frame();
        // Makes sure the small turn really put the view into its shifting state; without that, the
        // far move would have nothing to overtake.
        ASSERT_TRUE(f.View->ShowsMovedPicture()) << c.Name;
        c.Move(*f.View);
        f.Frame();
        EXPECT_FALSE(f.View->ShowsMovedPicture()) << c.Name;
        auto exact = DrawnAfresh(f);
        EXPECT_TRUE(Gfx::Testing::MatchesSurface(*f.Surface, *exact)) << c.Name;
        // The picture drawn for the small turn, once done, does not come back.
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        // After the sleep these frames give a late result the chance to be taken up, which is just
        // what must not happen.
        for (int i = 0; i < 3; ++i)
            f.Frame();
        EXPECT_FALSE(f.View->ShowsMovedPicture()) << c.Name;
        EXPECT_TRUE(Gfx::Testing::MatchesSurface(*f.Surface, *exact)) << c.Name;
    }
}

TEST(StreetViewTest, AKeptPictureIsDrawnAgainWhenTheBuildingsOrTheirStyleChange) {
    struct Case {
        const char* Name;
        std::function<void(StreetView&)> Change;
    };
    const Case cases[] = {
        {"a building raised",
         [](StreetView& v) {
             for (auto& b : v.Buildings())
                 if (b.HeightMetres) b.HeightMetres = *b.HeightMetres + 25;
         }},
        {"a footprint moved",
         [](StreetView& v) {
             for (auto& b : v.Buildings())
                 for (auto& p : b.Ring)
                     p = StreetView::Offset(p, 6, 0);
         }},
        {"buildings removed", [](StreetView& v) { v.Buildings().resize(v.Buildings().size() / 2); }},
        {"a flat building given a height",
         [](StreetView& v) {
             for (auto& b : v.Buildings())
                 if (!b.HeightMetres) b.HeightMetres = 30;
         }},
        {"the line weight", [](StreetView& v) { v.SetLineWeight(2); }},
    };
    for (const auto& c : cases) {
        // Each change is tried alone and with a one degree turn. The turn by itself would allow
        // the old picture to be shifted, so the second round shows that changed content rules that
        // out.
        for (const bool turned : {false, true}) {
            StreetFixture f;
            Crowd(f);
            f.Frame();
            // The building edits go through the reference that Buildings() returns, with no call
            // to say they are done, so the next frame has to find the difference itself.
            c.Change(*f.View);
            if (turned) f.View->SetBearing(1);
            f.Frame();
            EXPECT_FALSE(f.View->ShowsMovedPicture()) << c.Name << (turned ? ", turned" : "");
            auto exact = DrawnAfresh(f);
            EXPECT_TRUE(Gfx::Testing::MatchesSurface(*f.Surface, *exact)) << c.Name << (turned ? ", turned" : "");
        }
    }
}

TEST(StreetViewTest, AFewBuildingsAreAlwaysDrawnAtOnce) {
    StreetFixture f;
    Crowd(f, 40);
    f.Frame();
    // The same small turn makes a crowd of 2000 show a shifted picture; with 40 buildings the
    // exact drawing is made within the frame.
    f.View->SetBearing(1);
    f.Frame();
    EXPECT_FALSE(f.View->ShowsMovedPicture());
}

} // namespace

namespace {

TEST(StreetViewTest, TheLabelWrapsAtItsWordsToTheViewsWidth) {
    const auto font = ThemeData::Default()->Typography.Font(12);
    const std::string label = "0 buildings \u00b7 14 road segments within 250 m \u00b7 buildings stand around the "
                              "terminals: click near one";
    struct Case {
        float Width;
        size_t AtLeastLines;
    };
    for (const auto& c : {Case{2000, 1}, Case{300, 2}, Case{120, 4}}) {
        const auto lines = StreetView::LabelLines(label, font, c.Width);
        EXPECT_GE(lines.size(), c.AtLeastLines) << c.Width;
        // Joining the lines with single spaces must give the label back, so wrapping may neither
        // lose nor repeat a word nor leave a space at a line's end.
        std::string joined;
        for (const auto& line : lines) {
            // Measured with glyph fallback, so characters the font itself lacks count with the
            // width they are drawn at.
            EXPECT_LE(GlyphFallback::Measure(line, font), c.Width) << c.Width << ": " << line;
            joined += (joined.empty() ? "" : " ") + line;
        }
        EXPECT_EQ(joined, label) << c.Width;
    }
    // A word wider than the room keeps a line of its own; nothing gives one empty line.
    EXPECT_EQ(StreetView::LabelLines("a Harbourlinedrayageterminal b", font, 40),
              (std::vector<std::string>{"a", "Harbourlinedrayageterminal", "b"}));
    EXPECT_EQ(StreetView::LabelLines("", font, 40), std::vector<std::string>{""});
}

TEST(StreetViewTest, ALongLabelInANarrowViewLeavesNoInkAtItsRightEdge) {
    StreetFixture f(320, 240);
    // Looking straight down takes the horizon line out of the view, and there are no buildings, so
    // ink in the lower half comes from the label.
    f.SetCamera(0, 90, 100);
    f.View->SetLabel("0 buildings \u00b7 14 road segments within 250 m \u00b7 buildings stand around the terminals: "
                     "click near one");
    f.Frame();
    const auto ground = f.View->Theme().Colors.AppBackground;
    int ink = 0, cut = 0;
    for (int y = 120; y < 240; ++y)
        for (int x = 0; x < 320; ++x) {
            // A contrast above 2 against the ground counts as ink, which leaves out the faintest
            // edge smoothing.
            const bool inked = ColorTokens::ContrastRatio(f.Pixel(float(x), float(y)), ground) > 2;
            ink += inked;
            if (inked && x >= 320 - 8) ++cut;
        }
    // Guards the check after it: with no label drawn at all, the last 8 columns would be empty
    // too.
    EXPECT_GT(ink, 0);
    EXPECT_EQ(cut, 0);
}

} // namespace
