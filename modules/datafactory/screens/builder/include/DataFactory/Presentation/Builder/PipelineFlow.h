#pragma once

// The drawn graph of one pipeline: the trigger pill on top, then one row of activity boxes per step
// of the flow, each box with an insert button above it. It places, draws and hit-tests everything
// itself from rectangles computed in Layout; its only child is the in-place rename box. The view can
// be zoomed and panned (wheel, or a drag over empty space), so a long pipeline can be followed.

#include "DataFactory/Application/FlowLayout.h"
#include "DataFactory/Application/PipelineGraph.h"
#include "Toolkit/Core/UiElement.h"

#include "vt/event.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace Vantrel {
class TextBox;
}

namespace Vantrel::DataFactory::Presentation::Builder {

using Application::PipelineGraph;

class PipelineFlow final : public UiElement {
public:
    static constexpr float MinZoom = 25;
    static constexpr float MaxZoom = 400;
    static constexpr float ZoomStep = 25;

    using Placed = std::pair<std::string, Gfx::Rect>;
    // Offered every key press while the view holds the focus; true when it was handled.
    using KeyHandler = std::function<bool(const KeyEvent&)>;

    PipelineFlow();
    ~PipelineFlow() override;

    vt::Event<std::optional<std::string>> SelectionChanged;
    // The id of the activity in front of which to insert.
    vt::Event<std::string> InsertRequested;
    vt::Event<std::string, std::string> RenameCommitted;
    vt::Event<> TriggerRequested;

    const std::optional<PipelineGraph>& Graph() const { return m_graph; }
    void SetGraph(std::optional<PipelineGraph> graph);
    const std::optional<std::string>& SelectedId() const { return m_selectedId; }
    const std::optional<std::string>& RenamingId() const { return m_renamingId; }
    float Zoom() const { return m_zoom; }
    // Clamped to MinZoom..MaxZoom.
    void SetZoom(float value);
    // How far the drawing is moved from its resting place.
    Gfx::Point Pan() const { return m_pan; }
    void SetPan(Gfx::Point value);
    const std::shared_ptr<TextBox>& RenameBox() const { return m_renameBox; }
    void SetKeyHandler(KeyHandler handler) { m_keyHandler = std::move(handler); }

    void Select(std::optional<std::string> id);
    void BeginRename(const std::string& id);
    // Ends a rename without committing it.
    void CancelRename();
    void ZoomIn() { SetZoom(m_zoom + ZoomStep); }
    void ZoomOut() { SetZoom(m_zoom - ZoomStep); }

    // The layout's results, in drawing order.
    const Gfx::Rect& TriggerRect() const { return m_triggerRect; }
    const std::vector<Placed>& Boxes() const { return m_boxes; }
    const std::vector<Placed>& InsertButtons() const { return m_inserts; }

    void Layout() override;
    void OnDraw(Gfx::Canvas& canvas) override;
    void OnPointerDown(const PointerEvent& e) override;
    void OnPointerMove(const PointerEvent& e) override;
    void OnClick() override;
    using UiElement::OnScroll;
    bool OnScroll(float dy, float dx, KeyModifiers modifiers) override;
    bool OnKeyDown(const KeyEvent& e) override;

private:
    void OnRenameSubmitted(const std::string& text);
    void EndRename();

    std::optional<PipelineGraph> m_graph;
    std::optional<std::string> m_selectedId;
    std::optional<std::string> m_renamingId;
    float m_zoom = 100;
    Gfx::Point m_pan;
    std::shared_ptr<TextBox> m_renameBox;
    Application::FlowLayoutCache m_rows;
    Gfx::Rect m_triggerRect;
    std::vector<Placed> m_boxes;
    std::vector<Placed> m_inserts;
    Gfx::Point m_press;
    Gfx::Point m_panAtPress;
    bool m_dragging = false;
    bool m_pressedOnContent = false;
    KeyHandler m_keyHandler;
};

} // namespace Vantrel::DataFactory::Presentation::Builder
