#pragma once

// The pane at the map page's right edge: the layer panel and the selection pane under two tabs. It is
// as wide as the layer panel wants: 340 pixels, or the 36-pixel strip while the panel is collapsed,
// which then shows only the layers tab; the tab a selection asked for comes back on expanding.

#include "Ziverur/Presentation/SelectionPane.h"

#include "Toolkit/Core/UiElement.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace Vantrel {
class TabControl;
}
namespace Vantrel::Maps {
class LayerPanel;
}

namespace Vantrel::Ziverur::Presentation {

class MapSidePane final : public UiElement {
public:
    static constexpr float Width = 340;
    static constexpr float CollapsedWidth = 36;
    static constexpr float TabStripHeight = 34;
    static constexpr int32_t LayersTab = 0;
    static constexpr int32_t SelectionTab = 1;

    explicit MapSidePane(std::shared_ptr<Maps::LayerPanel> layers);

    void ShowSelection(std::optional<Maps::MapFeatureRef> reference, std::string title, std::string kindWord,
                       std::vector<SelectionPane::Fact> facts);

    const std::shared_ptr<Maps::LayerPanel>& Layers() const { return m_layers; }
    const std::shared_ptr<SelectionPane>& Selection() const { return m_selection; }
    const std::shared_ptr<TabControl>& Tabs() const { return m_tabs; }
    int32_t WantedTab() const { return m_wantedTab; }
    // 340, or 36 while the layer panel is collapsed.
    float PaneWidth() const;

    void Layout() override;
    void OnDraw(Gfx::Canvas& canvas) override;

private:
    void Follow(bool collapsed);

    std::shared_ptr<Maps::LayerPanel> m_layers;
    std::shared_ptr<SelectionPane> m_selection;
    std::shared_ptr<TabControl> m_tabs;
    int32_t m_wantedTab = LayersTab;
};

} // namespace Vantrel::Ziverur::Presentation
