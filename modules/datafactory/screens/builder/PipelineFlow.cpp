/*
 * Turns a pipeline graph into rectangles, draws them and maps pointer input back onto them. Layout
 * alone fills the pill, box and insert-button rectangles, which OnDraw and the pointer handlers
 * only read, so a change of graph, zoom, pan, selection or rename ends in a Layout call. A press
 * is settled in steps: pointer down records the spot, moves may turn it into a pan, and the click
 * acts on the recorded spot. The view does not edit the graph itself; it raises events and takes a
 * new graph through SetGraph.
 */
#include "DataFactory/Presentation/Builder/PipelineFlow.h"

#include "Gfx/Canvas.h"
#include "Gfx/Paint.h"
#include "Toolkit/Controls/TextBox.h"
#include "Toolkit/Core/GlyphFallback.h"
#include "Toolkit/Core/Theme.h"
#include "Toolkit/Core/UiScene.h"

#include <algorithm>
#include <cmath>

namespace Vantrel::DataFactory::Presentation::Builder {

using namespace Application;

namespace {

// A press that moves further than this drags the drawing instead of clicking.
constexpr float DragThreshold = 4;
// One wheel notch moves the drawing as far as a scroll view scrolls.
constexpr float WheelStep = 40;

Gfx::Paint Stroke(Gfx::Color color, float width) {
    Gfx::Paint paint(color, true);
    paint.Style = Gfx::PaintStyle::Stroke;
    paint.StrokeWidth = width;
    return paint;
}

const Gfx::Rect* Find(const std::vector<PipelineFlow::Placed>& placed, Gfx::Point at) {
    for (const auto& [id, rect] : placed)
        if (rect.Contains(at.X, at.Y)) return &rect;
    return nullptr;
}

// The pointer leads into the given vector, so it dies with the next Layout, which clears and
// refills both lists.
const std::string* FindId(const std::vector<PipelineFlow::Placed>& placed, Gfx::Point at) {
    for (const auto& [id, rect] : placed)
        if (rect.Contains(at.X, at.Y)) return &id;
    return nullptr;
}

} // namespace

PipelineFlow::PipelineFlow() : m_renameBox(std::make_shared<TextBox>()) {
    SetIsFocusable(true);
    // Empty bounds keep the box out of sight until Layout finds a box to rename.
    m_renameBox->SetBounds({});
    m_renameBox->SetFontSize(12.5f);
    m_renameBox->Submitted.Add([this](const std::string& text) { OnRenameSubmitted(text); });
    // Escape inside the box ends the rename there; the scene would otherwise only drop the focus.
    m_renameBox->SetKeyFilter([this](const KeyEvent& e) {
        // Returning false leaves the key to the text box, so ordinary typing is not swallowed.
        if (e.Key != Key::Escape || !m_renamingId) return false;
        CancelRename();
        return true;
    });
    Children().Add(m_renameBox);
}

PipelineFlow::~PipelineFlow() = default;

// Selection and rename are kept by id across graphs. An id the new graph lacks matches no box, so
// nothing is highlighted and the rename box gets empty bounds.
void PipelineFlow::SetGraph(std::optional<PipelineGraph> graph) {
    m_graph = std::move(graph);
    Layout();
}

void PipelineFlow::SetZoom(float value) {
    m_zoom = std::clamp(value, MinZoom, MaxZoom);
    Layout();
}

void PipelineFlow::SetPan(Gfx::Point value) {
    m_pan = value;
    Layout();
}

void PipelineFlow::Select(std::optional<std::string> id) {
    // Selecting the same id again raises nothing, which also stops a handler that selects it back
    // from looping.
    if (id == m_selectedId) return;
    m_selectedId = std::move(id);
    SelectionChanged.Raise(m_selectedId);
    Layout();
}

// Does nothing without a graph or for an unknown id. Starting while another rename is open
// replaces it without committing the typed text.
void PipelineFlow::BeginRename(const std::string& id) {
    if (!m_graph) return;
    const auto node = m_graph->Node(id);
    if (!node) return;
    m_renamingId = id;
    m_renameBox->SetText(node->Title);
    if (auto scene = Scene()) scene->SetFocus(m_renameBox);
    Layout();
}

void PipelineFlow::CancelRename() {
    if (!m_renamingId) return;
    EndRename();
}

void PipelineFlow::EndRename() {
    // The id must go before Layout runs, or the box would be placed over the activity again.
    m_renamingId.reset();
    // The keys of the builder come through the view, so it takes the focus back from the box.
    if (auto scene = Scene(); scene && m_renameBox->IsFocused()) scene->SetFocus(shared_from_this());
    Layout();
}

void PipelineFlow::OnRenameSubmitted(const std::string& text) {
    if (!m_renamingId) return;
    // A copy, because a handler of RenameCommitted may cancel the rename or start another and so
    // change m_renamingId under the reference.
    const auto id = *m_renamingId;
    RenameCommitted.Raise(id, text);
    EndRename();
}

void PipelineFlow::Layout() {
    m_boxes.clear();
    m_inserts.clear();
    m_triggerRect = {};
    const auto b = Bounds();
    // With nothing to place, the cleared rectangles leave nothing to hit, and the rename box is
    // hidden too.
    if (!m_graph || b.IsEmpty()) {
        m_renameBox->SetBounds({});
        UiElement::Layout();
        return;
    }
    const float s = m_zoom / 100;
    // Zoom scales around the view's horizontal centre, while the pan is added unscaled, so a drag
    // follows the pointer one to one at any zoom.
    const float cx = b.Left + b.Width() / 2 + m_pan.X;
    const float top = b.Top + m_pan.Y;
    m_triggerRect = Gfx::Rect::FromXYWH(cx - 110 * s, top + 16, 220 * s, 28 * s);
    float y = top + 16 + 46 * s;
    for (const auto& row : m_rows.Get(*m_graph)) {
        const float w = (row.Lanes.size() == 1 ? 340 : 260) * s;
        size_t n = 0;
        for (const auto& lane : row.Lanes)
            n += lane.NodeIds.size();
        // Centres the row by counting its boxes over all lanes. Two lanes of one box at zoom 100
        // give 2 * 260 + 20 = 540, so the row starts 270 left of the centre.
        float x = cx - (static_cast<float>(n) * w + 20 * s * static_cast<float>(n - 1)) / 2;
        float tallest = 0;
        for (const auto& lane : row.Lanes) {
            for (const auto& id : lane.NodeIds) {
                const auto node = m_graph->Node(id);
                // A draft shows two lines of text and an activity three, hence 56 against 74. An
                // id without a node gets the smaller box.
                const float h = (node && !node->IsDraft() ? 74 : 56) * s;
                m_boxes.emplace_back(id, Gfx::Rect::FromXYWH(x, y, w, h));
                // Pushed together with its box, so both lists share one index; OnDraw relies on
                // that to pair them.
                m_inserts.emplace_back(id,
                                       Gfx::Rect::FromXYWH(x + w / 2 - 10 * s, y - 23 * s, 20 * s, 20 * s));
                tallest = std::max(tallest, h);
                x += w + 20 * s;
            }
        }
        y += 46 * s + tallest;
    }
    // The pointer into m_boxes holds because nothing is added to the list after this point.
    const Gfx::Rect* renamed = nullptr;
    if (m_renamingId)
        for (const auto& [id, rect] : m_boxes)
            if (id == *m_renamingId) {
                renamed = &rect;
                break;
            }
    m_renameBox->SetBounds(renamed ? Gfx::Rect::FromXYWH(renamed->Left + 12 * s, renamed->Top + 12 * s,
                                                         std::max(0.0f, renamed->Width() - 24 * s), 24 * s)
                                   : Gfx::Rect{});
    // Runs last, so that the base class sees the rename box's new bounds.
    UiElement::Layout();
}

void PipelineFlow::OnDraw(Gfx::Canvas& canvas) {
    if (!m_graph) return;
    const auto& theme = Theme();
    const auto& c = theme.Colors;
    const float s = m_zoom / 100;
    const auto outline = Stroke(c.Border, 1.0f);
    const auto selection = Stroke(c.Accent, 1.5f);
    const Gfx::Paint fill(c.Surface, true);
    const Gfx::Paint text(c.Text, true);
    const Gfx::Paint muted(c.TextMuted, true);
    const auto font = theme.Typography.Font(12.5f * s);
    const auto small = theme.Typography.Font(11 * s);

    // Whatever lies past the view's edges belongs to a pan away, not over the page's other parts.
    canvas.Save();
    canvas.ClipRect(Bounds());
    const auto visible = canvas.LocalClipBounds();

    // A radius past half the height would round the pill into an ellipse.
    const float pill = std::min(999.0f, m_triggerRect.Height() / 2);
    canvas.DrawRoundRect(m_triggerRect, pill, pill, fill);
    canvas.DrawRoundRect(m_triggerRect, pill, pill, outline);
    canvas.DrawSimpleText(m_graph->TriggerLabel, m_triggerRect.CenterX(), m_triggerRect.CenterY() + 4 * s,
                          font, text, Gfx::TextAlign::Center);

    for (size_t i = 0; i < m_inserts.size(); ++i) {
        const auto& button = m_inserts[i].second;
        const auto& box = m_boxes[i].second;
        // Covers the connector too, which starts 13 units above the button and ends at the box.
        // Testing the button alone would drop a line that is still partly in view.
        const auto reach = Gfx::Rect::FromLTRB(button.Left, button.Top - 13 * s, button.Right, box.Top);
        if (!reach.Intersects(visible)) continue;
        canvas.DrawLine(box.CenterX(), button.Top - 13 * s, box.CenterX(), box.Top, outline);
        const float r = button.Width() / 2;
        canvas.DrawCircle(button.CenterX(), button.CenterY(), r, fill);
        canvas.DrawCircle(button.CenterX(), button.CenterY(), r, outline);
        canvas.DrawLine(button.CenterX() - 5 * s, button.CenterY(), button.CenterX() + 5 * s,
                        button.CenterY(), outline);
        canvas.DrawLine(button.CenterX(), button.CenterY() - 5 * s, button.CenterX(),
                        button.CenterY() + 5 * s, outline);
    }

    for (const auto& [id, box] : m_boxes) {
        // The margin of 2 keeps an outline whose box has just left the view, since a stroke
        // reaches past the rectangle it follows.
        if (!box.Inflate(2, 2).Intersects(visible)) continue;
        canvas.DrawRoundRect(box, 8 * s, 8 * s, fill);
        canvas.DrawRoundRect(box, 8 * s, 8 * s, id == m_selectedId ? selection : outline);
        // The rename box stands here as a child, so the texts are left out beneath it. With no
        // rename open the optional equals no id.
        if (id == m_renamingId) continue;
        const auto node = m_graph->Node(id);
        if (!node) continue;
        const float x = box.Left + 12 * s;
        canvas.DrawSimpleText(node->Title, x, box.Top + 22 * s, font, text);
        if (node->IsDraft()) {
            canvas.DrawSimpleText("draft \u2014 not yet reviewed", x, box.Top + 40 * s, small, muted);
            continue;
        }
        canvas.DrawSimpleText(node->ClassName + " \u00b7 " + std::to_string(node->Lines) +
                                  (node->Lines == 1 ? " line" : " lines"), x,
                              box.Top + 40 * s, small, muted);
        if (node->OutputDataset)
            // The arrow is not in every UI font.
            GlyphFallback::Draw(canvas, "\u2192 " + *node->OutputDataset, x, box.Top + 56 * s,
                                Gfx::TextAlign::Left, small, muted);
    }
    canvas.Restore();
}

void PipelineFlow::OnPointerDown(const PointerEvent& e) {
    m_press = {e.X, e.Y};
    // Moves are measured from the press and added to this pan, so rounding does not pile up over a
    // long drag.
    m_panAtPress = m_pan;
    m_dragging = false;
    m_pressedOnContent =
        m_triggerRect.Contains(e.X, e.Y) || Find(m_inserts, m_press) || Find(m_boxes, m_press);
}

void PipelineFlow::OnPointerMove(const PointerEvent& e) {
    // Only a press on empty space drags: one on a box stays a click however the hand shakes.
    if (!IsPressed() || m_pressedOnContent) return;
    const Gfx::Point moved{e.X - m_press.X, e.Y - m_press.Y};
    // A move of (3, 2) is about 3.6 long and still a click; (4, 3) is 5 and pans by the full (4,
    // 3). Once dragging, coming back near the start keeps panning.
    if (!m_dragging && std::hypot(moved.X, moved.Y) < DragThreshold) return;
    m_dragging = true;
    SetPan(m_panAtPress + moved);
    RequestFrame();
}

void PipelineFlow::OnClick() {
    // The click that ends a drag is swallowed, otherwise panning over empty space would clear the
    // selection.
    if (m_dragging) {
        m_dragging = false;
        return;
    }
    if (m_triggerRect.Contains(m_press.X, m_press.Y)) {
        TriggerRequested.Raise();
        return;
    }
    if (const auto* id = FindId(m_inserts, m_press)) {
        // Copied before raising: a handler that sets a new graph runs Layout, which destroys the
        // string id points to.
        InsertRequested.Raise(std::string(*id));
        return;
    }
    if (const auto* id = FindId(m_boxes, m_press)) {
        // Select takes its own copy for the same reason, as it ends in Layout.
        Select(std::string(*id));
        return;
    }
    Select(std::nullopt);
}

bool PipelineFlow::OnScroll(float dy, float dx, KeyModifiers modifiers) {
    // False tells the caller the wheel was not used here.
    if (!m_graph) return false;
    // Shift turns the wheel sideways, as elsewhere in the toolkit.
    if (vt::HasFlag(modifiers, KeyModifiers::Shift) && dx == 0) std::swap(dx, dy);
    SetPan({m_pan.X + dx * WheelStep, m_pan.Y + dy * WheelStep});
    RequestFrame();
    return true;
}

bool PipelineFlow::OnKeyDown(const KeyEvent& e) {
    // Calling an empty std::function throws, so the handler is tested first.
    return m_keyHandler && m_keyHandler(e);
}

} // namespace Vantrel::DataFactory::Presentation::Builder
