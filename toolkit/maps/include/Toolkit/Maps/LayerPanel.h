#pragma once
// The side panel of a map page: the map's layers in collapsible sections (each with an on/off switch,
// its name, its data source, a live count of its features in view and its legend), a basemap section
// with an off / streets / aerials selector and hints about missing tile sources, and option rows whose
// switches the page binds to its own getter and setter. It collapses to a 36-px strip holding only the
// button that opens it again, by hand or by itself while the map is narrow.
//
// The panel owns neither the map nor the layers: it reads and writes their members every frame, so a
// page never refreshes it.

#include "Toolkit/Geography/ITileSource.h"
#include "Toolkit/Maps/MapLayer.h"

#include "Toolkit/Core/UiElement.h"

#include "vt/event.h"

#include <array>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace Vantrel {
class Expander;
class ScrollView;
class SegmentedControl;
class StackPanel;
class ThemeData;
class ToggleSwitch;
} // namespace Vantrel

namespace Vantrel::Maps {

class MapView;

class LayerPanel : public UiElement {
public:
    static constexpr float ExpandedWidth = 340;
    static constexpr float CollapsedWidth = 36;
    static constexpr float HeaderHeight = 42;
    static constexpr float CollapsedHeaderHeight = 40;
    // The selector's captions, in MapBasemap order.
    static const std::array<std::string, 3>& BasemapNames();

    class PanelHeader;
    class OptionRow;
    class BasemapRow;
    class LayerRow;

    LayerPanel();
    ~LayerPanel() override;

    const std::shared_ptr<MapView>& Map() const { return m_map; }
    void SetMap(std::shared_ptr<MapView> value) { m_map = std::move(value); }
    const std::string& Title() const { return m_title; }
    void SetTitle(std::string value) { m_title = std::move(value); }
    bool IsCollapsed() const { return m_isCollapsed; }
    // Raises CollapsedChanged on a change.
    void SetIsCollapsed(bool value);
    float CollapseBelowWidth() const { return m_collapseBelowWidth; }
    void SetCollapseBelowWidth(float value) { m_collapseBelowWidth = value; }
    float PanelWidth() const { return m_isCollapsed ? CollapsedWidth : ExpandedWidth; }
    Gfx::Rect CollapseButtonBounds() const;
    // The basemap section's selector, when there is one.
    std::shared_ptr<SegmentedControl> BasemapSelector() const;
    std::vector<std::shared_ptr<Expander>> Sections() const;
    std::vector<std::shared_ptr<MapLayer>> Layers() const;
    std::vector<std::string> BasemapHints() const;
    MapBasemap Basemap() const;
    // Switches the map's tile layer: its style first, then its source.
    void SetBasemap(MapBasemap value);
    bool IsBasemapAvailable(MapBasemap basemap) const;

    // One row per layer, in order.
    std::shared_ptr<Expander> AddSection(std::string title, std::vector<std::shared_ptr<MapLayer>> layers);
    // Either source may be null; a panel has at most one basemap section.
    std::shared_ptr<Expander> AddBasemapSection(std::shared_ptr<ITileSource> streets,
                                                std::shared_ptr<ITileSource> aerials, std::string title);
    // A labelled switch in a section of this panel, showing isOn() every frame; toggling calls set.
    std::shared_ptr<ToggleSwitch> AddOption(const std::shared_ptr<Expander>& section, std::string label,
                                            std::function<bool()> isOn, std::function<void(bool)> set);

    // What follows the count of a layer whose source's last answer was cut.
    static constexpr const char* CutNote = " (zoom in for the rest)";
    // What a layer's row says under its name: "Off", "" without a map, "Shown from zoom 15" while the
    // map is zoomed out beyond the layer's least zoom, else "3 features in view" (and the cut note when
    // the layer's source held back part of the view).
    std::string CountLine(const MapLayer& layer) const;
    // The layer's legend while it is visible.
    const std::vector<MapLegendRow>& LegendShown(const MapLayer& layer) const;

    vt::Event<bool> CollapsedChanged;

    void Layout() override;
    void OnDraw(Gfx::Canvas& canvas) override;

    // A legend glyph in its 14 × 10 rectangle.
    static void DrawLegendGlyph(Gfx::Canvas& canvas, const ThemeData& theme, const MapLegendRow& row,
                                const Gfx::Rect& rect);

private:
    struct Section {
        std::shared_ptr<Vantrel::Expander> Box;
        std::vector<std::shared_ptr<LayerRow>> Rows;
    };

    static std::shared_ptr<StackPanel> SectionList();
    std::shared_ptr<Expander> AppendSection(std::string title, std::shared_ptr<StackPanel> list,
                                            std::vector<std::shared_ptr<LayerRow>> rows);

    std::shared_ptr<MapView> m_map;
    std::string m_title = "Layers";
    bool m_isCollapsed = false;
    float m_collapseBelowWidth = 0;
    std::shared_ptr<PanelHeader> m_header;
    std::shared_ptr<ScrollView> m_scroll;
    std::shared_ptr<StackPanel> m_body;
    std::vector<Section> m_sections;
    std::shared_ptr<BasemapRow> m_basemapRow;
    std::shared_ptr<ITileSource> m_streets;
    std::shared_ptr<ITileSource> m_aerials;
    // The last automatic collapse decision: whether one was made, and whether the map was narrow.
    bool m_autoDecided = false;
    bool m_autoNarrow = false;
};

} // namespace Vantrel::Maps
