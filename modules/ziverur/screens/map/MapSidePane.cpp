/*
 * Puts a layer panel and a selection pane into two tabs, and shrinks to the bare layer panel when
 * that panel collapses. The layer panel holds the collapsed state: its change event switches tab
 * and header through Follow, while PaneWidth and Layout read the state directly. m_wantedTab
 * remembers which tab to restore on expanding.
 */
#include "Ziverur/Presentation/MapSidePane.h"

#include "Toolkit/Controls/TabControl.h"
#include "Toolkit/Core/Theme.h"
#include "Toolkit/Maps/LayerPanel.h"

#include "Gfx/Canvas.h"
#include "Gfx/Paint.h"

#include "vt/exception.h"

namespace Vantrel::Ziverur::Presentation {

MapSidePane::MapSidePane(std::shared_ptr<Maps::LayerPanel> layers) : m_layers(std::move(layers)) {
    if (!m_layers) throw vt::ArgumentNullException("layers");
    m_selection = std::make_shared<SelectionPane>();
    m_tabs = std::make_shared<TabControl>();
    m_tabs->SetHeaderHeight(TabStripHeight);
    m_tabs->SetFontSize(12.5f);
    m_tabs->Tabs().push_back(std::make_shared<TabItem>("Layers", m_layers));
    m_tabs->Tabs().push_back(std::make_shared<TabItem>("Selection", m_selection));
    m_tabs->SetSelectedIndex(LayersTab);
    Children().Add(m_tabs);
    // Follow uses m_tabs, so the handler is attached only once the tabs are built and selected.
    m_layers->CollapsedChanged.Add([this](bool collapsed) { Follow(collapsed); });
}

void MapSidePane::ShowSelection(std::optional<Maps::MapFeatureRef> reference, std::string title,
                                std::string kindWord, std::vector<SelectionPane::Fact> facts) {
    // Read before reference is moved from, so the test below does not rest on a moved-from object.
    const bool selected = reference.has_value();
    m_selection->Show(std::move(reference), std::move(title), std::move(kindWord), std::move(facts));
    if (!selected) return;
    m_wantedTab = SelectionTab;
    // While collapsed, the request only waits in m_wantedTab; Follow applies it on expanding.
    if (!m_layers->IsCollapsed()) m_tabs->SetSelectedIndex(SelectionTab);
}

void MapSidePane::Follow(bool collapsed) {
    // A user's own tab choice while expanded is the one to come back to.
    if (collapsed && m_tabs->SelectedIndex() != LayersTab) m_wantedTab = m_tabs->SelectedIndex();
    m_tabs->SetSelectedIndex(collapsed ? LayersTab : m_wantedTab);
    m_tabs->SetHeaderHeight(collapsed ? 0 : TabStripHeight);
}

float MapSidePane::PaneWidth() const {
    return m_layers->IsCollapsed() ? CollapsedWidth : Width;
}

void MapSidePane::Layout() {
    const bool collapsed = m_layers->IsCollapsed();
    // Catches a tab changed while collapsed, when no collapse event fires to put it back.
    if (collapsed && m_tabs->SelectedIndex() != LayersTab) m_tabs->SetSelectedIndex(LayersTab);
    m_tabs->SetHeaderHeight(collapsed ? 0 : TabStripHeight);
    m_tabs->Place(Bounds());
    m_tabs->SetIsArranged(true);
    UiElement::Layout();
}

void MapSidePane::OnDraw(Gfx::Canvas& canvas) {
    const auto& colors = Theme().Colors;
    const auto& b = Bounds();
    canvas.DrawRect(b, Gfx::Paint(colors.Surface, false));
    // The half-unit offset makes the 1-wide stroke cover exactly Left to Left + 1 instead of
    // straddling the edge.
    canvas.DrawLine(b.Left + 0.5f, b.Top, b.Left + 0.5f, b.Bottom,
                    Gfx::Paint::MakeStroke(colors.Border, 1, false));
}

} // namespace Vantrel::Ziverur::Presentation
