#pragma once

// The base of the infinite design surfaces: a zoom factor and a pan offset that map between scene
// (screen) coordinates and content coordinates, wheel zoom about the pointer, panning by dragging
// empty space, graph paper and a marquee. Children are content: their bounds are in content
// coordinates, and they never see pointer input themselves; the derived surface gets it through the
// content hooks below, already mapped into content space.

#include "Toolkit/Core/UiElement.h"

#include "Gfx/Matrix.h"
#include "Gfx/Point.h"
#include "Gfx/Rect.h"
#include "Gfx/Size.h"

#include "vt/event.h"

#include <cstdint>
#include <memory>
#include <optional>

namespace Vantrel {

class ZoomPanSurface : public UiElement {
public:
    static constexpr float DefaultFitPadding = 80;
    // Screen pixels a press must travel before a pan counts as a drag rather than a click.
    static constexpr float PanThreshold = 3;
    // A marquee whose width plus height stays below this is a click on empty space.
    static constexpr float MinMarqueeExtent = 4;
    // Screen pixels one horizontal wheel step pans.
    static constexpr float WheelPanStep = 40;

    ZoomPanSurface();
    ~ZoomPanSurface() override;

    float Zoom() const { return m_zoom; }
    // Clamped to [MinZoom, MaxZoom]; a value that is not a number is refused.
    void SetZoom(float value);
    float MinZoom() const { return m_minZoom; }
    void SetMinZoom(float value);
    float MaxZoom() const { return m_maxZoom; }
    void SetMaxZoom(float value);
    float ZoomStep() const { return m_zoomStep; }
    void SetZoomStep(float value);
    // The content point shown at the viewport's top-left corner.
    Gfx::Point Pan() const { return m_pan; }
    void SetPan(Gfx::Point value);
    float GridSpacing() const { return m_gridSpacing; }
    void SetGridSpacing(float value) { m_gridSpacing = value; }
    bool ShowGrid() const { return m_showGrid; }
    void SetShowGrid(bool value) { m_showGrid = value; }
    float SnapUnit() const { return m_snapUnit; }
    void SetSnapUnit(float value) { m_snapUnit = value; }

    vt::Event<> ZoomChanged;
    vt::Event<Gfx::Point> PanChanged;

    // --- coordinate mapping ----------------------------------------------------------------------
    // The bounds with width and height clamped at 0.
    Gfx::Rect Viewport() const;
    // The viewport's size, at least 1 each way so that it can be divided by.
    Gfx::Size ViewportSize() const;
    Gfx::Point ToContent(Gfx::Point screen) const;
    Gfx::Point ToScreen(Gfx::Point content) const;
    float Snap(float value) const;
    Gfx::Point Snap(Gfx::Point value) const { return {Snap(value.X), Snap(value.Y)}; }
    // Sets the zoom and moves the pan so that the content point under screenPoint stays there.
    void ZoomAbout(Gfx::Point screenPoint, float zoom);
    void CenterOn(Gfx::Point contentPoint);
    // Zooms and pans so that ContentBounds fills the viewport with the padding shared by both sides.
    // While the surface has no size the request waits for the first layout that gives it one.
    void FitToView(float padding = DefaultFitPadding);

    // --- what the interaction is doing, for the derived surface and for inspection --------------
    bool IsPanning() const { return m_dragMode == DragMode::Pan; }
    bool IsMarqueeActive() const { return m_dragMode == DragMode::Marquee; }
    // The marquee's rectangle in content coordinates (normalised); empty when none is being drawn.
    Gfx::Rect MarqueeRect() const;
    bool HasPendingFit() const { return m_fitPending; }

    // --- the derived surface ---------------------------------------------------------------------
    // The rectangle in content coordinates the content occupies; empty when there is nothing.
    virtual Gfx::Rect ContentBounds() const = 0;
    // Returns whether the derived surface took the press; a press not taken pans or starts a marquee.
    virtual bool OnContentPointerDown(const PointerEvent& e, Gfx::Point contentPoint);
    virtual void OnContentPointerMove(const PointerEvent& e, Gfx::Point contentPoint);
    virtual void OnContentPointerUp(const PointerEvent& e, Gfx::Point contentPoint);
    virtual void OnMarqueeCommitted(const Gfx::Rect& contentRect) = 0;
    // Empties the selection: a click on empty space, or a marquee too small to count.
    virtual void ClearSelection() = 0;
    // Draws the content; the canvas is already in content coordinates.
    virtual void DrawContent(Gfx::Canvas& canvas) = 0;

    // --- element hooks ---------------------------------------------------------------------------
    void Layout() override;
    void Draw(Gfx::Canvas& canvas) override;
    // The surface's own fill: the theme's app background over the bounds.
    void OnDraw(Gfx::Canvas& canvas) override;
    std::shared_ptr<UiElement> FindElementAt(Gfx::Point point) override;
    std::shared_ptr<UiElement> FindFocusableAt(Gfx::Point point) override;
    void OnPointerDown(const PointerEvent& e) override;
    void OnPointerMove(const PointerEvent& e) override;
    void OnPointerUp(const PointerEvent& e) override;
    using UiElement::OnScroll;
    bool OnScroll(float dy, float dx, KeyModifiers modifiers) override;

protected:
    // Draws each child in the canvas's current (content) space.
    void DrawHostedChildren(Gfx::Canvas& canvas);

    // What DrawContent draws, apart from the pan and the zoom: a surface that can say it answers a value
    // that changes whenever anything it draws changes, and the surface then keeps its drawn picture while
    // that value and the zoom stay, so that a pan draws only the strip it uncovers (the rest is the kept
    // picture moved). A kept picture moves by whole device pixels only: a pan a fraction of one away from
    // that is settled on the nearest whole move (the next nearest where floats cannot say the nearest)
    // and the pan then says so, so that the moved picture is what drawing afresh at the pan gives. None
    // (the default): drawn afresh every frame.
    virtual std::optional<uint64_t> ContentLook() { return std::nullopt; }
    // Drawn over the content every frame, never kept (a gesture's preview); in content coordinates.
    virtual void DrawContentOverlay(Gfx::Canvas&) {}

private:
    enum class DragMode { None, Pan, Marquee };
    struct KeptPicture;

    // The content's transform on the device at a pan.
    Gfx::Matrix ContentMatrix(const Gfx::Matrix& device, const Gfx::Rect& viewport, Gfx::Point pan) const;
    // Moves the pan by less than a device pixel (half of one unless floats cannot say that move) so that
    // the content's offset lies a whole number of device pixels from the kept one, and gives the content's
    // transform there; false when that cannot be said exactly in floats.
    bool PanToWholePixels(const Gfx::Matrix& device, const Gfx::Rect& viewport, Gfx::Matrix& content, double keptX,
                          double keptY);
    // The surface's fill, its grid and its content, as drawn in the viewport.
    void DrawPicture(Gfx::Canvas& canvas, const Gfx::Matrix& device, const Gfx::Matrix& content);
    // Draws the kept picture (made or moved first when it has to be); false when this frame draws afresh.
    bool DrawKept(Gfx::Canvas& canvas, const Gfx::Matrix& device, const Gfx::Rect& viewport,
                  Gfx::Matrix& content, const std::optional<uint64_t>& look);
    void DrawGrid(Gfx::Canvas& canvas);
    void PanHorizontally(float amount);

    float m_zoom = 1;
    float m_minZoom = 0.25f;
    float m_maxZoom = 4;
    float m_zoomStep = 1.25f;
    Gfx::Point m_pan;
    float m_gridSpacing = 20;
    bool m_showGrid = true;
    float m_snapUnit = 4;

    DragMode m_dragMode = DragMode::None;
    bool m_panMoved = false;
    int32_t m_pressButton = 0;
    KeyModifiers m_pressModifiers = KeyModifiers::None;
    Gfx::Point m_pressPoint;
    Gfx::Point m_panAtPress;
    Gfx::Point m_marqueeStart;
    Gfx::Point m_marqueeEnd;
    Gfx::Point m_lastPointer;
    bool m_hasLastPointer = false;
    bool m_fitPending = false;
    float m_fitPadding = DefaultFitPadding;
    std::unique_ptr<KeptPicture> m_kept;
};

} // namespace Vantrel
