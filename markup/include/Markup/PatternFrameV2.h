#pragma once

// The live frame of a screen built from a layout pattern: a root grid with the pattern's tracks and one
// element per region — a page host for a slot, an inflated system component fed from host values, or
// the element a mount provider hands over. After building it follows the width class of its page
// (ApplyBreakpoint), collapses optional regions nobody filled, draws rules between bands and can join
// two neighbouring regions into a draggable split.

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "Toolkit/Core/Grid.h"
#include "Markup/ComponentInstance.h"
#include "Markup/HostValues.h"
#include "Markup/PatternDocument.h"
#include "Toolkit/Controls/PageHost.h"
#include "Toolkit/Core/Separator.h"
#include "Toolkit/Controls/SplitPane.h"

namespace Vantrel::Markup {

class PatternFrameV2 : public std::enable_shared_from_this<PatternFrameV2> {
public:
    using RegionInputs = std::map<std::string, std::map<std::string, std::string>>;
    using RaisedCallback = std::function<void(const std::string& region, const std::string& event)>;

    // Null pattern or registry: ArgumentNullException naming it. Null host: tokens have no value (pass
    // SampleHostValues for a preview). Null mounts: NoMounts.
    static std::shared_ptr<PatternFrameV2> Build(const PatternDocument* pattern, ControlRegistry* registry,
                                                 const IHostValues* host = nullptr,
                                                 IMountProvider* mounts = nullptr,
                                                 const RegionInputs* regionInputs = nullptr);
    // "desktop" from 1100, "tablet" from 700, else "phone".
    static std::string BreakpointFor(float width);
    // The value a structured component input of `type` takes for a host value; null for none.
    static vt::Object ToolkitValue(std::string_view type, const HostValue& value);
    static bool IsStructuredType(std::string_view type);

    const PatternDocument& Document() const { return m_document; }
    const std::shared_ptr<Grid>& Root() const { return m_root; }
    const std::map<std::string, std::shared_ptr<PageHost>>& Slots() const { return m_slots; }
    const std::map<std::string, std::shared_ptr<ComponentInstance>>& Components() const { return m_components; }
    const std::map<std::string, std::shared_ptr<UiElement>>& Mounts() const { return m_mounts; }
    const std::map<std::string, std::shared_ptr<UiElement>>& Regions() const { return m_regions; }
    const std::vector<std::string>& Problems() const { return m_problems; }
    const std::vector<std::string>& UnfedInputs() const { return m_unfedInputs; }
    const std::vector<std::string>& Folded() const { return m_folded; }
    RaisedCallback Raised;

    // Empty breakpoint: ArgumentException "breakpoint".
    void ApplyBreakpoint(std::string_view breakpoint);
    void CollapseUnfilled();
    // Folds a pane of the split (the list's blade) while `fold` holds and the breakpoint applied is
    // narrower than "desktop", so a narrow page gives the other pane the room; shown again otherwise.
    void FoldWhenNarrow(const std::string& regionName, bool fold);
    const std::string& AppliedBreakpoint() const { return m_applied; }
    std::shared_ptr<Separator> RuleBelow(std::string_view regionName);
    std::shared_ptr<SplitPane> Split(std::string_view leftRegion, std::string_view rightRegion);

    // The page host of a slot or the component of a component region; null for none.
    std::shared_ptr<PageHost> Slot(std::string_view name) const;
    std::shared_ptr<ComponentInstance> ComponentAt(std::string_view name) const;

private:
    explicit PatternFrameV2(PatternDocument document);
    std::shared_ptr<UiElement> BuildSlot(const PatternRegion& region);
    std::shared_ptr<UiElement> BuildComponent(const PatternRegion& region, ControlRegistry& registry,
                                              const IHostValues* host,
                                              const std::vector<std::pair<std::string, std::string>>& raw,
                                              const std::vector<std::pair<std::string, std::string>>& texts);
    void Forward(const std::shared_ptr<ComponentInstance>& component, const ComponentEvent& event,
                 const std::string& regionName);
    std::shared_ptr<UiElement> Scrolled(std::shared_ptr<UiElement> element, const PatternRegion& region);
    bool IsFolded(const PatternRegion& region, int32_t keep) const;
    void ApplyCollapse();

    PatternDocument m_document;
    std::shared_ptr<Grid> m_root;
    std::map<std::string, std::shared_ptr<PageHost>> m_slots;
    std::map<std::string, std::shared_ptr<ComponentInstance>> m_components;
    std::map<std::string, std::shared_ptr<UiElement>> m_mounts;
    std::map<std::string, std::shared_ptr<UiElement>> m_regions;
    std::vector<std::string> m_problems;
    std::vector<std::string> m_unfedInputs;
    std::vector<std::string> m_folded;

    std::vector<GridLength> m_columns;
    std::vector<int32_t> m_shownColumns;
    std::vector<int32_t> m_rowMap;
    std::vector<std::shared_ptr<Separator>> m_rules;
    std::set<std::string> m_collapsed;
    std::set<std::string> m_foldedSet;
    std::set<std::string> m_foldWhenNarrow;
    std::string m_applied;
    std::map<std::string, int32_t> m_writeCounts;
    std::shared_ptr<SplitPane> m_split;
    std::string m_splitLeft;
    std::string m_splitRight;
};

} // namespace Vantrel::Markup
