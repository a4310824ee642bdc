/*
 * Divides an area between two panes with a draggable splitter, and can collapse one of them with
 * an animation. The split comes from a fixed size for the second pane when that is above zero, and
 * from a fraction otherwise. Update moves the collapse progress, and Layout turns size and
 * progress into rectangles. The splitter bar and the collapse button hold raw pointers back to the
 * pane and pass drags, double clicks and button clicks to it.
 */
#include "Toolkit/Core/Animation.h"
#include "Toolkit/Controls/IconGlyph.h"
#include "Toolkit/Controls/IconRenderer.h"
#include "Toolkit/Controls/SplitPane.h"
#include "Toolkit/Core/Theme.h"

#include "Gfx/Canvas.h"

#include "vt/environment.h"
#include "vt/exception.h"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>

namespace Vantrel {

namespace {

// The collapse animation stops within this of its target.
constexpr float CollapseSnap = 0.0005f;
constexpr float ButtonLength = 24;
constexpr float ButtonBreadth = 20;
constexpr float ButtonInset = 4;
constexpr float ButtonRadius = 5;
constexpr float ChevronSize = 12;
constexpr float ChevronStroke = 1.7f;

// NaN must be stopped here: std::clamp passes it through, and since NaN equals nothing, the test
// for an unchanged value would never hold. Negative and infinite values are let through and left
// to the clamps of the callers and the geometry code.
void RequireSize(float value, const char* name) {
    if (std::isnan(value))
        throw vt::ArgumentOutOfRangeException(
            name, fmt::format("The split pane's {} must be a number; NaN was given.", name));
}

bool IsHidden(const std::shared_ptr<UiElement>& pane) {
    // An absent pane is not hidden: the other pane still shares the area with the splitter.
    return pane && (!pane->IsVisible() || pane->IsParked());
}

} // namespace

// --- SplitPane -------------------------------------------------------------------------------------------

SplitPane::SplitPane()
    : m_splitter(std::make_shared<SplitterBar>(this)), m_button(std::make_shared<SplitCollapseButton>(this)) {
    RebuildChildren();
}

// The splitter and the button are shared objects and may outlive the pane. Clearing their raw
// owner pointers turns their handlers into no-ops, as each tests the pointer before using it.
SplitPane::~SplitPane() {
    m_splitter->m_owner = nullptr;
    m_button->m_owner = nullptr;
}

// Rebuilding the whole list keeps its order fixed, whichever pane is set first: panes, then the
// splitter, then the button, which overlaps the splitter.
void SplitPane::RebuildChildren() {
    Children().Clear();
    if (m_first) Children().Add(m_first);
    if (m_second) Children().Add(m_second);
    Children().Add(m_splitter);
    Children().Add(m_button);
}

void SplitPane::SetFirst(std::shared_ptr<UiElement> value) {
    m_first = std::move(value);
    RebuildChildren();
}

void SplitPane::SetSecond(std::shared_ptr<UiElement> value) {
    m_second = std::move(value);
    RebuildChildren();
}

void SplitPane::SetFraction(float value) {
    RequireSize(value, "Fraction");
    const float clamped = std::clamp(value, 0.0f, 1.0f);
    if (clamped == m_fraction) return;
    m_fraction = clamped;
    FractionChanged.Raise();
}

void SplitPane::SetSplitterThickness(float value) {
    RequireSize(value, "SplitterThickness");
    m_splitterThickness = value;
}

void SplitPane::SetMinPaneSize(float value) {
    RequireSize(value, "MinPaneSize");
    m_minPaneSize = value;
}

// Also sets the size that ResetSecondSize returns to, whereas a drag changes m_secondSize alone.
// Zero or less switches the pane back to the fraction. No event is raised.
void SplitPane::SetSecondSize(float value) {
    RequireSize(value, "SecondSize");
    m_secondSize = std::max(0.0f, value);
    m_defaultSecondSize = m_secondSize;
}

void SplitPane::SetSecondMinSize(float value) {
    RequireSize(value, "SecondMinSize");
    m_secondMinSize = value;
}

void SplitPane::SetSecondMaxSize(float value) {
    RequireSize(value, "SecondMaxSize");
    m_secondMaxSize = value;
}

void SplitPane::SetCollapsed(bool value) {
    if (value == m_collapsed) return;
    if (value) {
        // The fraction is saved because a drag may change m_fraction later. A negative saved value
        // means that nothing is stored.
        m_preCollapseFraction = m_fraction;
    } else if (m_preCollapseFraction >= 0) {
        // Back where the user left it, quietly: the fraction did not change from their point of view.
        m_fraction = std::clamp(m_preCollapseFraction, 0.0f, 1.0f);
        m_preCollapseFraction = -1;
    }
    m_collapsed = value;
    CollapsedChanged.Raise(value);
}

void SplitPane::SetClock(ClockFunction value) {
    m_clock = std::move(value);
}

int64_t SplitPane::Now() const {
    // A supplied clock replaces the system tick count, so double-click timing can be controlled
    // from outside. It must return milliseconds.
    return m_clock ? m_clock() : vt::Environment::TickCount64();
}

void SplitPane::ToggleCollapsed() {
    if (m_collapsibleSide == SplitCollapseSide::None) return;
    SetCollapsed(!m_collapsed);
}

// Does nothing in fraction mode or when the size is already the default, so the event marks a real
// change.
void SplitPane::ResetSecondSize() {
    if (m_secondSize <= 0 || m_secondSize == m_defaultSecondSize) return;
    m_secondSize = m_defaultSecondSize;
    SecondSizeChanged.Raise(m_secondSize);
}

// Fills the first empty slot, so the order of the children decides which pane each becomes.
void SplitPane::AddMarkupChild(std::shared_ptr<UiElement> child) {
    if (!child) throw vt::ArgumentNullException("child");
    if (!m_first) {
        SetFirst(std::move(child));
    } else if (!m_second) {
        SetSecond(std::move(child));
    } else {
        throw vt::InvalidOperationException("A SplitPane has two panes; a third child has nowhere to go.");
    }
}

// Returns just the panes; the splitter and the button are in Children() but are the control's own
// parts.
std::vector<std::shared_ptr<UiElement>> SplitPane::MarkupChildren() const {
    std::vector<std::shared_ptr<UiElement>> panes;
    if (m_first) panes.push_back(m_first);
    if (m_second) panes.push_back(m_second);
    return panes;
}

// --- geometry ----------------------------------------------------------------------------------------------

float SplitPane::MainExtent() const {
    return m_orientation == Vantrel::Orientation::Horizontal ? Bounds().Width() : Bounds().Height();
}

// The second pane's own limits apply first, then the room that the first pane's minimum leaves, so
// the latter wins. With size 500, limits 100 to 400, total 450 and a first-pane minimum of 120,
// the size becomes 400 and then 330. If the maximum is below the minimum, the minimum is used.
float SplitPane::ClampSecondSize(float size, float total) const {
    const float bounded = std::clamp(size, m_secondMinSize, std::max(m_secondMinSize, m_secondMaxSize));
    return std::clamp(bounded, 0.0f, std::max(0.0f, total - m_minPaneSize));
}

float SplitPane::OpenFirstSize(float total) const {
    if (m_secondSize > 0) return total - ClampSecondSize(m_secondSize, total);
    // With total 400, fraction 0.1 and minimum 80, the first pane gets 80 rather than 40. The
    // inner std::max keeps the upper limit from falling below the lower one when the total is too
    // small for two minimums.
    return std::clamp(total * m_fraction, m_minPaneSize, std::max(m_minPaneSize, total - m_minPaneSize));
}

// Blends from the open size toward the collapsed one, which is 0 for the first side and the whole
// total for the second. With an open size of 200, a total of 800 and the second side half
// collapsed, the result is 200 + 0.5 * 600 = 500. A negative progress counts as open.
float SplitPane::FirstSize(float total) const {
    float size = OpenFirstSize(total);
    const float c = m_collapseProgress;
    if (m_collapsibleSide != SplitCollapseSide::None && c > 0) {
        const float collapsed = m_collapsibleSide == SplitCollapseSide::First ? 0 : total;
        size = c >= 1 ? collapsed : size + c * (collapsed - size);
    }
    // A space narrower than two minimum panes cannot honour both minimums; the first pane must
    // still fit, or the second would get a negative size.
    return std::clamp(size, 0.0f, std::max(0.0f, total));
}

// --- frame -------------------------------------------------------------------------------------------------

void SplitPane::Update(float dt) {
    const float target = m_collapsed ? 1.0f : 0.0f;
    if (m_collapseProgress < 0) {
        // A pane created collapsed shows collapsed at once.
        m_collapseProgress = target;
    } else {
        m_collapseProgress = Animation::Approach(m_collapseProgress, target, dt, Theme().Motion.Pane());
        // Snapping ends the animation on exactly 0 or 1, so FirstSize returns the plain open or
        // collapsed size with no leftover sliver.
        if (std::abs(m_collapseProgress - target) < CollapseSnap) m_collapseProgress = target;
    }
    UiElement::Update(dt);
}

void SplitPane::Layout() {
    const bool horizontal = m_orientation == Vantrel::Orientation::Horizontal;
    m_splitter->SetCursor(horizontal ? CursorType::ResizeHorizontal : CursorType::ResizeVertical);
    const bool bothShown = !IsHidden(m_first) && !IsHidden(m_second);
    // With one pane hidden there is nothing to divide: the splitter is hidden too, the other pane
    // takes the full bounds and the button gets an empty rectangle.
    m_splitter->SetIsVisible(bothShown);
    const auto b = Bounds();
    auto place = [](const std::shared_ptr<UiElement>& element, const Gfx::Rect& rect) {
        if (!element) return;
        element->Place(rect);
        element->SetIsArranged(true);
    };

    if (bothShown) {
        const float thickness = m_splitterThickness;
        // The splitter's thickness is taken out before the split, so the three parts fill the
        // extent exactly. With width 606, thickness 6 and a first size of 200, the first pane
        // spans 0 to 200, the splitter 200 to 206 and the second pane 206 to 606.
        const float total = MainExtent() - thickness;
        const float f = FirstSize(total);
        Gfx::Rect splitter;
        if (horizontal) {
            place(m_first, {b.Left, b.Top, b.Left + f, b.Bottom});
            splitter = {b.Left + f, b.Top, b.Left + f + thickness, b.Bottom};
            place(m_second, {splitter.Right, b.Top, splitter.Right + total - f, b.Bottom});
        } else {
            place(m_first, {b.Left, b.Top, b.Right, b.Top + f});
            splitter = {b.Left, b.Top + f, b.Right, b.Top + f + thickness};
            place(m_second, {b.Left, splitter.Bottom, b.Right, splitter.Bottom + total - f});
        }
        m_splitter->Place(splitter);
        m_splitter->SetIsArranged(true);
        Gfx::Rect button;
        // Without a collapsible side the rectangle stays at its default, so the button is placed
        // there instead of on the splitter.
        if (m_collapsibleSide != SplitCollapseSide::None) {
            if (horizontal) {
                const float left = splitter.CenterX() - ButtonBreadth / 2;
                const float top = splitter.Top + ButtonInset;
                button = {left, top, left + ButtonBreadth, top + ButtonLength};
            } else {
                const float left = splitter.Left + ButtonInset;
                // The long side of the button follows the splitter, so width and height swap in
                // this orientation.
                const float top = splitter.CenterY() - ButtonBreadth / 2;
                button = {left, top, left + ButtonLength, top + ButtonBreadth};
            }
        }
        place(m_button, button);
    } else {
        if (!IsHidden(m_first)) place(m_first, b);
        if (!IsHidden(m_second)) place(m_second, b);
        place(m_button, {});
    }
    UiElement::Layout();
}

void SplitPane::DragTo(Gfx::Point point) {
    const bool horizontal = m_orientation == Vantrel::Orientation::Horizontal;
    // A floor of 1 keeps the division below finite when the control is no larger than its
    // splitter.
    const float total = std::max(1.0f, MainExtent() - m_splitterThickness);
    const float position = horizontal ? point.X - Bounds().Left : point.Y - Bounds().Top;

    if (m_secondSize > 0 && m_collapsibleSide == SplitCollapseSide::None) {
        // The pointer marks the end of the first pane, so the second gets the rest, within its
        // limits. The event is raised only when the clamped size differs, so dragging on past a
        // limit stays quiet.
        const float size = ClampSecondSize(total - position, total);
        if (size != m_secondSize) {
            m_secondSize = size;
            SecondSizeChanged.Raise(size);
        }
        return;
    }
    const float t = position / total;
    if (m_collapsibleSide != SplitCollapseSide::None) {
        const float paneSize = m_collapsibleSide == SplitCollapseSide::First ? total * t : total * (1 - t);
        // Collapses once the pane would be under half its minimum. With a minimum of 100, a pane
        // of 45 collapses, while one of 60 stays open and is laid out at 100 by OpenFirstSize.
        if (paneSize < m_minPaneSize * 0.5f) {
            SetCollapsed(true);
            return;
        }
        // Must come before SetFraction: reopening restores the saved fraction, which would
        // otherwise overwrite the position just dragged to.
        SetCollapsed(false);
    }
    SetFraction(t);
}

void SplitPane::OnSplitterClick() {
    const int64_t now = Now();
    if (m_splitter->m_lastClickMs >= 0 && now - m_splitter->m_lastClickMs < DoubleClickMilliseconds) {
        // Clearing the time makes the next click start a new pair, so three quick clicks toggle
        // once, not twice.
        m_splitter->m_lastClickMs = -1;
        if (m_collapsibleSide != SplitCollapseSide::None) {
            ToggleCollapsed();
        } else {
            ResetSecondSize();
        }
        return;
    }
    m_splitter->m_lastClickMs = now;
}

// --- SplitterBar -------------------------------------------------------------------------------------------

void SplitterBar::OnPointerDown(const PointerEvent& e) {
    // Each press starts as a possible click; OnPointerMove turns it into a drag once the pointer
    // has gone far enough.
    m_pressPoint = {e.X, e.Y};
    m_dragging = false;
}

void SplitterBar::OnPointerMove(const PointerEvent& e) {
    if (!IsPressed() || !m_owner) return;
    // The distance is the sum of both axes, so 3 across and 4 down count as 7. Once passed, the
    // threshold is not tested again until the next press, so the pointer can return to its start
    // without ending the drag.
    if (!m_dragging &&
        std::abs(e.X - m_pressPoint.X) + std::abs(e.Y - m_pressPoint.Y) > SplitPane::DragThreshold)
        m_dragging = true;
    if (m_dragging) m_owner->DragTo({e.X, e.Y});
}

void SplitterBar::OnPointerUp(const PointerEvent&) {
    // The flag is copied before it is cleared, so that the end of a drag is not taken for a click.
    const bool dragged = m_dragging;
    m_dragging = false;
    if (dragged || !m_owner) return;
    // Clicks count only where a double click has something to do: a side to collapse or a fixed
    // size to reset.
    if (m_owner->CollapsibleSide() != SplitCollapseSide::None || m_owner->SecondSize() > 0)
        m_owner->OnSplitterClick();
}

void SplitterBar::OnDraw(Gfx::Canvas& canvas) {
    const auto& colors = Theme().Colors;
    const auto color = IsPressed() ? colors.Accent : IsHovered() ? colors.TextMuted : colors.Border;
    canvas.DrawRect(Bounds(), Gfx::Paint(color, false));
}

// --- SplitCollapseButton -----------------------------------------------------------------------------------

SplitCollapseButton::SplitCollapseButton(SplitPane* owner) : m_owner(owner) {
    SetCursor(CursorType::Hand);
}

void SplitCollapseButton::OnClick() {
    if (m_owner) m_owner->ToggleCollapsed();
}

void SplitCollapseButton::OnDraw(Gfx::Canvas& canvas) {
    if (!m_owner) return;
    const auto& colors = Theme().Colors;
    const auto& b = Bounds();
    const auto fill = IsPressed()   ? colors.SurfacePressed
                      : IsHovered() ? colors.SurfaceHover
                                    : colors.Surface;
    canvas.DrawRoundRect(b, ButtonRadius, ButtonRadius, Gfx::Paint(fill, true));
    // Inset by half the stroke so that the border lies inside the box.
    canvas.DrawRoundRect(b.Inflate(-0.5f, -0.5f), ButtonRadius, ButtonRadius,
                         Gfx::Paint::MakeStroke(IsHovered() ? colors.Accent : colors.Border, 1, true));

    // Toward the collapsible pane while it is open, away from it while collapsed.
    const bool collapsed = m_owner->Collapsed();
    const bool first = m_owner->CollapsibleSide() == SplitCollapseSide::First;
    // An open first pane gives true and points to the start; collapsing it flips the arrow. For
    // the second side both cases are reversed.
    const bool towardStart = first != collapsed;
    const bool horizontal = m_owner->Orientation() == Vantrel::Orientation::Horizontal;
    const auto glyph = horizontal ? (towardStart ? IconGlyph::ChevronLeft : IconGlyph::ChevronRight)
                                  : (towardStart ? IconGlyph::ChevronUp : IconGlyph::ChevronDown);
    const Gfx::Rect box{b.CenterX() - ChevronSize / 2, b.CenterY() - ChevronSize / 2,
                        b.CenterX() + ChevronSize / 2, b.CenterY() + ChevronSize / 2};
    IconRenderer::Draw(canvas, glyph, box, IsHovered() ? colors.Accent : colors.TextMuted, ChevronStroke);
}

} // namespace Vantrel
