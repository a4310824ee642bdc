#pragma once

// The frame every module shows its screens in: a grid with the navigation rail in column 0 and the
// current page in column 1. The shell owns the rules all modules share: swapping pages, a breadcrumb
// strip above a page that carries a trail, forcing the rail compact below a breakpoint, picking
// destinations by caption, and rail rows that are actions rather than destinations. A module derives
// its own shell and decides where pages go, the breakpoint and the rail's contents.

#include "Toolkit/Core/Grid.h"
#include "Toolkit/Controls/NavigationView.h"
#include "Toolkit/Controls/ShellDescription.h"

#include "vt/event.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace Vantrel {

// A page that wants the shell's width for its own layout (list and editor pages).
class ICollapseAware {
public:
    virtual ~ICollapseAware() = default;
    virtual float CollapseWidth() const = 0;
    virtual void SetCollapseWidth(float value) = 0;
};

// The strip a shell shows above a page whose element tree carries a breadcrumb trail. The shell asks
// its strip source for one each time it shows a page.
class IShellTrailStrip {
public:
    virtual ~IShellTrailStrip() = default;
    virtual std::shared_ptr<UiElement> Element() = 0;
    // Whether the trail has segments to show; the strip's row is 34 high while it has, else 0.
    virtual bool HasTrail() const = 0;
    // Raised when HasTrail flips.
    virtual vt::Event<>& HasTrailChanged() = 0;
    // Stops following the trail; called when the strip's page is taken away.
    virtual void Detach() = 0;
};

class ModuleShell : public Grid {
public:
    // Null for a page without a trail.
    using TrailStripSource =
        std::function<std::shared_ptr<IShellTrailStrip>(const std::shared_ptr<UiElement>&)>;

    static constexpr float TrailRowHeight = 34;

    ~ModuleShell() override = default;

    // Builds a rail from a shell document: lead actions, then sections, then bottom entries (pinned).
    // A null description fails with ArgumentNullException naming "description".
    static std::shared_ptr<NavigationView> RailFromDocument(const ShellDescription* description,
                                                            NavigationDisplayMode mode, bool showModeToggle);
    // The first entry whose Key equals the key ordinally (letter case counts); null for none.
    static const ShellRailEntry* FindDestination(const vt::ReadOnlyList<ShellRailEntry>& entries,
                                                 std::string_view key);

    vt::Event<> ActionRowInvoked;
    vt::Event<std::string> RailAction;

    const std::shared_ptr<NavigationView>& Nav() const { return m_nav; }
    const std::shared_ptr<UiElement>& CurrentPage() const { return m_currentPage; }
    const std::shared_ptr<UiElement>& MountedElement() const { return m_mounted; }
    const std::shared_ptr<IShellTrailStrip>& Breadcrumbs() const { return m_breadcrumbs; }
    int32_t LastDestinationIndex() const { return m_lastDestinationIndex; }
    int32_t ActionRowIndex() const { return m_actionRowIndex; }
    int32_t LeadActionCount() const { return m_leadActionCount; }
    const std::vector<std::string>& LeadActionNames() const { return m_leadActionNames; }
    // What makes the strip above a page; a shell starts with a breadcrumb strip for every page that
    // carries a trail (ShellTrailStrip::Source), and null shows every page without one.
    const TrailStripSource& StripSource() const { return m_stripSource; }
    void SetStripSource(TrailStripSource value) { m_stripSource = std::move(value); }

    bool RailExpanded() const { return m_railExpanded; }
    // Puts the rail in Expanded or Compact mode and lays the shell out again.
    void SetRailExpanded(bool value);
    // A breakpoint that exists, a width above 0, and the width below the breakpoint.
    bool RailForcedCompact() const;
    // The selected rail item's caption; null when nothing or the action row is selected.
    std::optional<std::string> SelectedDestination() const;

    // Swaps the shown page; the page that is already current does nothing.
    void ShowPage(const std::shared_ptr<UiElement>& page);
    // Selects the first rail item whose caption equals the text (ordinal); false, and no change,
    // when there is none.
    bool SelectDestination(std::string_view caption);

    void Layout() override;

    // Below this shell width the rail is forced compact; none by default.
    virtual std::optional<float> RailForcedCompactBelow() const { return std::nullopt; }

protected:
    explicit ModuleShell(std::shared_ptr<NavigationView> nav);

    // Where pages go (as a rule, the children of the shell's page area).
    virtual void MountPage(const std::shared_ptr<UiElement>& element) = 0;
    virtual void UnmountPage(const std::shared_ptr<UiElement>& element) = 0;
    virtual void OnPageShown(const std::shared_ptr<UiElement>& page);

    void SetLastDestinationIndex(int32_t value) { m_lastDestinationIndex = value; }
    void SetActionRowIndex(int32_t value) { m_actionRowIndex = value; }
    void SetLeadActionCount(int32_t value) { m_leadActionCount = value; }
    void SetLeadActionNames(std::vector<std::string> value) { m_leadActionNames = std::move(value); }

private:
    void OnRailSelectionChanged(int32_t index);
    // The page itself, or a grid with the breadcrumb strip above it.
    std::shared_ptr<UiElement> TrailForm(const std::shared_ptr<UiElement>& page);

    int32_t m_lastDestinationIndex = 1;
    std::shared_ptr<UiElement> m_currentPage;
    std::shared_ptr<UiElement> m_mounted;
    std::shared_ptr<NavigationView> m_nav;
    std::vector<std::string> m_leadActionNames;
    std::shared_ptr<IShellTrailStrip> m_breadcrumbs;
    int32_t m_actionRowIndex = -1;
    int32_t m_leadActionCount = 0;
    bool m_railExpanded = false;
    TrailStripSource m_stripSource;
    vt::Subscription m_modeSubscription;
    vt::Subscription m_selectionSubscription;
    vt::Subscription m_trailSubscription;
};

} // namespace Vantrel
