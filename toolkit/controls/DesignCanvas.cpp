/*
 * Lets the user select, drag, nudge and outline the child elements of a zoomable surface.
 * Selection changes end in ApplySelection, which keeps the primary element inside the list and
 * raises SelectionChanged only for a real difference. A press picks a child and records where the
 * selected elements start, each move places them relative to those starts, and the release either
 * reports the move or settles a plain click. Pointer positions arrive in content coordinates, so
 * on-screen tolerances are converted with Zoom(). Elements that have left the child list are
 * pruned from the selection at each press and layout.
 */
#include "Toolkit/Controls/DesignCanvas.h"
#include "Toolkit/Core/Theme.h"

#include "Gfx/Canvas.h"

#include <algorithm>
#include <cmath>

namespace Vantrel {

namespace {

constexpr float PrimaryOutlineWidth = 1.6f;
constexpr uint8_t SecondaryOutlineAlpha = 150;
constexpr float NudgeStep = 1;
constexpr float ShiftNudgeStep = 10;

bool Contains(const Canvas::ElementList& list, const UiElement* element) {
    return std::any_of(list.begin(), list.end(),
                       [element](const auto& item) { return item.get() == element; });
}

// Order counts: the same elements listed in another order are a different selection.
bool SameSelection(const Canvas::ElementList& a, const Canvas::ElementList& b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin());
}

bool SelectsAdditively(KeyModifiers modifiers) {
    return vt::HasFlag(modifiers, KeyModifiers::Shift) || vt::HasFlag(modifiers, KeyModifiers::Control);
}

} // namespace

Canvas::Canvas() {
    SetSnapUnit(10);
}

// --- selection ---------------------------------------------------------------------------------------

void Canvas::ApplySelection(ElementList list, std::shared_ptr<UiElement> primary) {
    // A primary that is not in the list gives way to the last element, or to null when the list is
    // empty. A null primary is accepted as it is.
    if (primary && !Contains(list, primary.get())) primary = list.empty() ? nullptr : list.back();
    // Applying the same list and primary again stops here, so listeners are not told twice. Both
    // members are set before the event, so a handler already reads the new selection.
    if (SameSelection(list, m_selection) && primary == m_primary) return;
    m_selection = std::move(list);
    m_primary = std::move(primary);
    SelectionChanged.Raise(m_primary);
}

void Canvas::SetSelectedElement(std::shared_ptr<UiElement> value) {
    if (!value) {
        ApplySelection({}, nullptr);
        return;
    }
    ApplySelection({value}, value);
}

void Canvas::ToggleSelection(const std::shared_ptr<UiElement>& element) {
    if (!element) return;
    // Works on a copy because ApplySelection compares the result with m_selection. With {A, B} and
    // primary B, toggling B leaves {A} with A as primary, while toggling C in gives {A, B, C} and
    // keeps B.
    auto copy = m_selection;
    auto found = std::find(copy.begin(), copy.end(), element);
    if (found != copy.end()) {
        copy.erase(found);
    } else {
        copy.push_back(element);
    }
    auto primary =
        m_primary && Contains(copy, m_primary.get()) ? m_primary : (copy.empty() ? nullptr : copy.back());
    ApplySelection(std::move(copy), std::move(primary));
}

void Canvas::SetSelection(const ElementList& elements) {
    ElementList list;
    // Nulls and repeats are dropped, with the first occurrence keeping its place. The last element
    // left becomes the primary.
    for (const auto& element : elements)
        if (element && !Contains(list, element.get())) list.push_back(element);
    auto primary = list.empty() ? nullptr : list.back();
    ApplySelection(std::move(list), std::move(primary));
}

void Canvas::ClearSelection() {
    ApplySelection({}, nullptr);
}

void Canvas::PruneSelection() {
    ElementList kept;
    for (const auto& element : m_selection)
        if (Children().Contains(element.get())) kept.push_back(element);
    // The kept list is a subset in the same order, so equal sizes mean nothing was removed.
    if (kept.size() == m_selection.size()) return;
    auto primary =
        m_primary && Contains(kept, m_primary.get()) ? m_primary : (kept.empty() ? nullptr : kept.back());
    ApplySelection(std::move(kept), std::move(primary));
}

// --- geometry ------------------------------------------------------------------------------------------

Gfx::Rect Canvas::ContentBounds() const {
    std::optional<Gfx::Rect> all;
    for (const auto& child : Children()) {
        const auto& b = child->Bounds();
        // Skipped only when both sides are empty: a child 100 wide and 0 high still counts.
        if (b.Width() <= 0 && b.Height() <= 0) continue;
        // Rect::Union skips a rectangle without area, but a line-thin child still occupies space.
        all = all ? Gfx::Rect{std::min(all->Left, b.Left), std::min(all->Top, b.Top),
                              std::max(all->Right, b.Right), std::max(all->Bottom, b.Bottom)}
                  : b;
    }
    return all.value_or(Gfx::Rect{});
}

std::shared_ptr<UiElement> Canvas::PickAt(Gfx::Point contentPoint) const {
    // The tolerance is constant on screen: at zoom 2 it is half of PickSlop in content units. The
    // 0.01 floor keeps a zoom of zero from dividing by zero.
    const float slop = PickSlop / std::max(0.01f, Zoom());
    const auto& children = Children();
    // Runs from the last child to the first, so where bounds overlap the later child wins.
    for (auto i = children.size(); i-- > 0;) {
        const auto& child = children[i];
        if (child->Bounds().Inflate(slop, slop).Contains(contentPoint.X, contentPoint.Y)) return child;
    }
    return nullptr;
}

void Canvas::MoveTo(UiElement& element, Gfx::Point topLeft) {
    // Nothing places a canvas child, so what it asks for is whatever its bounds last said.
    element.LatchSizeRequest();
    // The size comes from the request, so the latch above has to run before this read.
    const auto size = element.SizeRequest();
    element.SetBounds({topLeft.X, topLeft.Y, topLeft.X + size.Width, topLeft.Y + size.Height});
}

// --- pointer -------------------------------------------------------------------------------------------

bool Canvas::OnContentPointerDown(const PointerEvent& e, Gfx::Point contentPoint) {
    // Has to run before the drag starts are recorded, or an element no longer on the canvas could
    // be dragged along.
    PruneSelection();
    auto hit = PickAt(contentPoint);
    if (!hit) return false;
    const bool additive = SelectsAdditively(e.Modifiers);
    if (additive) {
        ToggleSelection(hit);
    } else if (Contains(m_selection, hit.get())) {
        // Kept as it is until release, so that the whole multi-selection can be dragged.
        m_pendingClick = hit;
    } else {
        SetSelectedElement(hit);
    }
    // A press with Shift or Control only changes the selection and never begins a drag. A
    // read-only canvas still selects, and a pending click is still settled on release.
    if (additive || m_readOnly) return true;
    m_dragStartPoint = contentPoint;
    m_dragging = false;
    m_dragStarts.clear();
    // Moves are computed from these starting corners and not from the last snapped position, so
    // snapping errors do not add up over a drag.
    for (const auto& element : m_selection)
        m_dragStarts.push_back({element, {element->Bounds().Left, element->Bounds().Top}});
    return true;
}

void Canvas::OnContentPointerMove(const PointerEvent&, Gfx::Point contentPoint) {
    if (m_dragStarts.empty()) return;
    const auto d = contentPoint - m_dragStartPoint;
    // The horizontal and vertical distances are added and scaled to screen size: 3 across and 2
    // down at zoom 2 counts as 10. Once the drag has begun the threshold no longer applies, so
    // elements can be brought back to where they started.
    if (!m_dragging && (std::abs(d.X) + std::abs(d.Y)) * Zoom() < DragThreshold) return;
    m_dragging = true;
    // The press has become a drag, so the release must not reduce the selection to the pressed
    // element.
    m_pendingClick = nullptr;
    for (const auto& start : m_dragStarts)
        MoveTo(*start.Element, {Snap(start.TopLeft.X + d.X), Snap(start.TopLeft.Y + d.Y)});
}

void Canvas::OnContentPointerUp(const PointerEvent&, Gfx::Point) {
    // ElementsMoved is raised once, at the end of a drag, and not during the moves. Without a
    // drag, a press on an already selected element now makes it the only one selected.
    if (m_dragging && !m_dragStarts.empty()) {
        ElementList moved;
        for (const auto& start : m_dragStarts)
            moved.push_back(start.Element);
        ElementsMoved.Raise(moved);
    } else if (m_pendingClick) {
        SetSelectedElement(m_pendingClick);
    }
    m_pendingClick = nullptr;
    m_dragging = false;
    m_dragStarts.clear();
}

void Canvas::OnMarqueeCommitted(const Gfx::Rect& contentRect) {
    ElementList hits;
    for (const auto& child : Children())
        // Strict overlap: a marquee that only touches an edge leaves the element out.
        if (child->Bounds().Intersects(contentRect)) hits.push_back(child);
    // Replaces the whole selection: a marquee that meets nothing clears it, and otherwise the last
    // hit in child order becomes the primary.
    SetSelection(hits);
}

// --- keys ----------------------------------------------------------------------------------------------

bool Canvas::OnKeyDown(const KeyEvent& e) {
    // Checked before the read-only test, because clearing the selection edits nothing. With
    // nothing selected, Escape is left unhandled.
    if (e.Key == Key::Escape && !m_selection.empty()) {
        ClearSelection();
        return true;
    }
    if (m_readOnly || m_selection.empty()) return false;
    if (e.Key == Key::Delete || e.Key == Key::Backspace) {
        // The canvas removes nothing itself; it only asks. Handlers receive a copy, so a selection
        // change made while they delete does not alter the list they are walking.
        DeleteRequested.Raise(ElementList(m_selection));
        return true;
    }
    const float step = e.Shift() ? ShiftNudgeStep : NudgeStep;
    Gfx::Point delta;
    switch (e.Key) {
    case Key::Left:
        delta = {-step, 0};
        break;
    case Key::Right:
        delta = {step, 0};
        break;
    case Key::Up:
        delta = {0, -step};
        break;
    case Key::Down:
        delta = {0, step};
        break;
    // Leaves before anything is moved or reported, so other keys stay unhandled.
    default:
        return false;
    }
    // Nudges are exact steps: snapping would swallow a one-pixel nudge.
    for (const auto& element : m_selection)
        MoveTo(*element, Gfx::Point{element->Bounds().Left, element->Bounds().Top} + delta);
    ElementsMoved.Raise(ElementList(m_selection));
    return true;
}

// --- layout and drawing --------------------------------------------------------------------------------

void Canvas::Layout() {
    ZoomPanSurface::Layout();
    // Children removed since the last pass leave the selection here, which can raise
    // SelectionChanged during layout.
    PruneSelection();
}

void Canvas::DrawContent(Gfx::Canvas& canvas) {
    DrawHostedChildren(canvas);
    if (m_selection.empty()) return;
    const float zoom = Zoom();
    // Lengths are divided by the zoom so the outline looks the same at any scale: at zoom 2 the
    // primary width of 1.6 becomes 0.8 content units. The outline is pushed out by the same slop
    // that PickAt accepts.
    const float grow = PickSlop / zoom;
    const auto accent = Theme().Colors.Accent;
    for (const auto& element : m_selection) {
        const bool primary = element == m_primary;
        const auto paint =
            primary ? Gfx::Paint::MakeStroke(accent, PrimaryOutlineWidth / zoom, true)
                    : Gfx::Paint::MakeStroke(accent.WithAlpha(SecondaryOutlineAlpha), 1 / zoom, true);
        canvas.DrawRect(element->Bounds().Inflate(grow, grow), paint);
    }
}

} // namespace Vantrel
