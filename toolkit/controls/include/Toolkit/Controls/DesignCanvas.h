#pragma once

// A free-placement design surface. Its children sit where their own bounds (in content coordinates)
// put them on the zoomable graph paper; the user selects them by click, Shift or Control click and
// marquee, drags them with snapping, nudges them with the arrow keys and asks to delete them. The
// canvas never lays its children out and never removes them: it reports moves, deletion requests and
// selection changes, and the host acts on them.

#include "Toolkit/Controls/ZoomPanSurface.h"

#include "vt/event.h"

#include <memory>
#include <optional>
#include <vector>

namespace Vantrel {

class Canvas : public ZoomPanSurface {
public:
    using ElementList = std::vector<std::shared_ptr<UiElement>>;

    // Screen pixels a press on an element must travel before it becomes a drag.
    static constexpr float DragThreshold = 3;
    // Screen pixels the pick area and the selection outline reach beyond an element's bounds.
    static constexpr float PickSlop = 2;

    Canvas();

    ChildLayoutStyle ChildLayout() const override { return ChildLayoutStyle::Free; }

    // Pan, zoom and selection still work; moving, nudging and deleting do not.
    bool ReadOnly() const { return m_readOnly; }
    void SetReadOnly(bool value) { m_readOnly = value; }
    // The selection in selection order, without duplicates.
    const ElementList& SelectedElements() const { return m_selection; }
    // The primary selection, drawn with the heavier outline.
    const std::shared_ptr<UiElement>& SelectedElement() const { return m_primary; }
    // Selects exactly that element, or nothing for null.
    void SetSelectedElement(std::shared_ptr<UiElement> value);
    void ToggleSelection(const std::shared_ptr<UiElement>& element);
    // The elements without duplicates, in order; the last becomes the primary.
    void SetSelection(const ElementList& elements);

    // The child under a content point, the last child first; null when none.
    std::shared_ptr<UiElement> PickAt(Gfx::Point contentPoint) const;
    bool IsDragging() const { return m_dragging; }

    vt::Event<std::shared_ptr<UiElement>> SelectionChanged;
    vt::Event<ElementList> ElementsMoved;
    vt::Event<ElementList> DeleteRequested;

    Gfx::Rect ContentBounds() const override;
    bool OnContentPointerDown(const PointerEvent& e, Gfx::Point contentPoint) override;
    void OnContentPointerMove(const PointerEvent& e, Gfx::Point contentPoint) override;
    void OnContentPointerUp(const PointerEvent& e, Gfx::Point contentPoint) override;
    void OnMarqueeCommitted(const Gfx::Rect& contentRect) override;
    void ClearSelection() override;
    void DrawContent(Gfx::Canvas& canvas) override;
    bool OnKeyDown(const KeyEvent& e) override;
    void Layout() override;

private:
    struct DragStart {
        std::shared_ptr<UiElement> Element;
        Gfx::Point TopLeft;
    };

    // The one place the selection changes; raises SelectionChanged when the set or the primary does.
    void ApplySelection(ElementList list, std::shared_ptr<UiElement> primary);
    // Drops selected elements that are no longer children.
    void PruneSelection();
    // Moves the element's top-left, keeping the size it asks for, as application code would.
    static void MoveTo(UiElement& element, Gfx::Point topLeft);

    bool m_readOnly = false;
    ElementList m_selection;
    std::shared_ptr<UiElement> m_primary;
    std::vector<DragStart> m_dragStarts;
    Gfx::Point m_dragStartPoint;
    bool m_dragging = false;
    std::shared_ptr<UiElement> m_pendingClick;
};

} // namespace Vantrel
