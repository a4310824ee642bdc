#pragma once
// A street-level line drawing of the neighbourhood of a point, seen from a person or a drone: building
// footprints extruded to their heights, roads and parcel lines on the ground, a horizon and three
// corner buttons (turn left, face north, turn right). It is for recognising a yard or a gate, not a
// photograph.
//
// Positions are handled in a flat approximation around the eye (110,540 m per degree of latitude,
// 111,320 × cos(latitude) m per degree of longitude), good enough over the view's reach. The eye is
// kept off the poles (|latitude| ≤ 85.05°) and the field of view between 1° and 179°, so no camera the
// view holds divides by zero.
//
// Drag pans (secondary button or Alt turns and tilts), Q / E, Shift + arrows and the corner buttons turn
// about the looked-at ground point, N faces north, the wheel raises the eye and Control + wheel walks.

#include "Toolkit/Geography/GeoPoint.h"

#include "Toolkit/Core/UiElement.h"

#include "Gfx/Font.h"

#include "vt/event.h"
#include "vt/record.h"

#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace Vantrel::Gfx {
struct Paint;
}

namespace Vantrel::Maps {

struct StreetCamera {
    GeoPoint At{25.7712, -80.1605};
    // Degrees clockwise from north, 0 ≤ value < 360.
    double Bearing = 85;
    double EyeMetres = 1.7;
    double FieldOfViewDegrees = 70;
    // Buildings farther away are not drawn; also caps orbit and pan distances.
    double FarMetres = 400;
    // Degrees down from level, 0 … 90.
    double Pitch = 0;
};
VT_RECORD(StreetCamera, "Vantrel.Maps.StreetCamera",
          (At, Bearing, EyeMetres, FieldOfViewDegrees, FarMetres, Pitch), ())

struct StreetBuilding {
    std::string Id;
    // The footprint, closed implicitly.
    std::vector<GeoPoint> Ring;
    // None draws a flat footprint.
    std::optional<double> HeightMetres;
    // Address and occupancy, for the host to show.
    std::optional<std::string> Label;
};
VT_RECORD(StreetBuilding, "Vantrel.Maps.StreetBuilding", (Id, Ring, HeightMetres, Label), ())

// A point in front of the eye: metres to the right, ahead (depth) and up.
struct CameraPoint {
    double Right = 0;
    double Depth = 0;
    double Up = 0;
};

class StreetView : public UiElement {
public:
    static constexpr double MetresPerDegreeLatitude = 110540;
    static constexpr double MetresPerDegreeLongitude = 111320;
    static constexpr double MaxLatitude = 85.05;
    static constexpr double MinFieldOfView = 1;
    static constexpr double MaxFieldOfView = 179;
    static constexpr double MinEye = 1.7;
    static constexpr double MaxEye = 600;
    // Nothing nearer than this in front of the eye is drawn.
    static constexpr double NearMetres = 1.5;
    // The optical centre, as a share of the height from the top.
    static constexpr float CentreShare = 0.46f;

    StreetView();

    const StreetCamera& Camera() const { return m_camera; }
    // Keeps the eye off the poles and the field of view within 1° … 179°; raises nothing.
    void SetCamera(StreetCamera value);
    double Bearing() const { return m_camera.Bearing; }
    void SetBearing(double value);
    double Pitch() const { return m_camera.Pitch; }
    void SetPitch(double value);
    double EyeMetres() const { return m_camera.EyeMetres; }
    void SetEyeMetres(double value);

    std::vector<StreetBuilding>& Buildings() { return m_buildings; }
    const std::vector<StreetBuilding>& Buildings() const { return m_buildings; }
    std::vector<std::vector<GeoPoint>>& Roads() { return m_roads; }
    const std::vector<std::vector<GeoPoint>>& Roads() const { return m_roads; }
    std::vector<std::vector<GeoPoint>>& Parcels() { return m_parcels; }
    const std::vector<std::vector<GeoPoint>>& Parcels() const { return m_parcels; }

    float LineWeight() const { return m_lineWeight; }
    // Clamped to 0.25 … 4.
    void SetLineWeight(float value);
    const std::optional<std::string>& Label() const { return m_label; }
    void SetLabel(std::optional<std::string> value) { m_label = std::move(value); }

    // The ids of the buildings the last draw showed, farthest first.
    const std::vector<std::string>& DrawnBuildings() const { return m_drawnBuildings; }
    // Ground metres one pixel of drag moves the eye.
    double PanMetresPerPixel() const;

    Gfx::Rect RotateCounterclockwiseButton() const { return ButtonBounds(0); }
    Gfx::Rect NorthButton() const { return ButtonBounds(1); }
    Gfx::Rect RotateClockwiseButton() const { return ButtonBounds(2); }
    // 0 turns counterclockwise, 1 faces north (the compass), 2 turns clockwise.
    Gfx::Rect ButtonBounds(int index) const;

    // Raised after every change made by user input or the camera operations; never by the setters.
    vt::Event<const StreetCamera&> ViewChanged;

    // Geometry on the current camera.
    static GeoPoint Offset(GeoPoint point, double eastMetres, double northMetres);
    // (east, north) metres from the eye's ground position.
    std::pair<double, double> Local(GeoPoint point) const;
    CameraPoint ToCamera(GeoPoint point, double heightMetres) const;
    // Callers never project a point nearer than NearMetres.
    Gfx::Point Project(const CameraPoint& point) const;
    float HorizonY() const;

    // Camera operations: each replaces the camera and raises ViewChanged.
    void Turn(double degrees);
    // Orbits about the looked-at ground point; at street level or looking level it turns in place.
    void Rotate(double degrees);
    void FaceNorth();
    void Tilt(double degrees);
    void Rise(double metres);
    void Pan(double rightMetres, double forwardMetres);
    void Walk(double metres);

    // The status line of the top-right corner.
    std::string StatusText() const;
    // The label's lines at the bottom-left corner: its words laid into lines no wider than width (a
    // word wider than that keeps a line of its own).
    static std::vector<std::string> LabelLines(const std::string& label, const Gfx::Font& font, float width);
    static constexpr float LabelLineHeight = 16;

    void OnDraw(Gfx::Canvas& canvas) override;
    void OnPointerLeave() override;
    void OnPointerDown(const PointerEvent& e) override;
    void OnPointerUp(const PointerEvent& e) override;
    void OnPointerMove(const PointerEvent& e) override;
    bool OnScroll(float dy, float dx, KeyModifiers modifiers) override;
    bool OnKeyDown(const KeyEvent& e) override;
    void OnKeyUp(Key key) override;

    // Whether the buildings of the last draw came from a picture drawn for another camera, shown moved
    // to this one while the thread pool draws them again.
    bool ShowsMovedPicture() const { return m_showsMovedPicture; }

private:
    enum class PressedButton { None, Counterclockwise, North, Clockwise };
    struct BuildingPaints;
    struct BuildingFrame;
    struct Picture;
    struct KeptPicture;
    struct Reprojection;

    static StreetCamera Sane(StreetCamera camera);
    void Change(StreetCamera camera);
    double HalfWidth() const;
    double FocalScale() const;
    double Distance(const std::vector<GeoPoint>& ring) const;
    bool DrawGround(Gfx::Canvas& canvas, const std::vector<GeoPoint>& points, bool closed,
                    const Gfx::Paint& stroke, const Gfx::Paint* fill) const;
    // Which walls of an extruded footprint face the eye (all of them when it stands inside); false when
    // the eye stands inside.
    bool FacingWalls(const std::vector<GeoPoint>& ring, std::vector<bool>& facing) const;
    // The polygon cut at the near plane and projected; false when nothing of it reaches the view.
    bool ProjectPolygon(std::span<const CameraPoint> points, std::vector<Gfx::Point>& projected) const;
    bool DrawPolygon(Gfx::Canvas& canvas, std::span<const CameraPoint> points, const Gfx::Paint* fill,
                     const Gfx::Paint& stroke) const;
    // The buildings as a picture of the view's size at the density; sets DrawnBuildings. Drawn from the
    // kept picture while nothing about them changed, else drawn again.
    void DrawBuildings(Gfx::Canvas& canvas, const BuildingPaints& paints);
    // Where the view's device pixels find their colour in a picture drawn for another camera; none when
    // it is too far off to serve.
    std::optional<Reprojection> MoveFrom(const StreetCamera& drawnFor, float density) const;
    void DrawButtons(Gfx::Canvas& canvas, const Gfx::Paint& outline) const;

    StreetCamera m_camera;
    std::vector<StreetBuilding> m_buildings;
    std::vector<std::vector<GeoPoint>> m_roads;
    std::vector<std::vector<GeoPoint>> m_parcels;
    float m_lineWeight = 1;
    std::optional<std::string> m_label;
    std::vector<std::string> m_drawnBuildings;
    std::shared_ptr<KeptPicture> m_kept;
    bool m_showsMovedPicture = false;

    PressedButton m_pressed = PressedButton::None;
    std::optional<Gfx::Point> m_dragStart;
    Gfx::Point m_dragLast;
    bool m_dragMoved = false;
    bool m_dragTurns = false;
    bool m_turnKeyHeld = false;
    std::optional<Gfx::Point> m_hover;
};

} // namespace Vantrel::Maps
