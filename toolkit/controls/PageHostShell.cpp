/*
 * Arranges a shell with the navigation in the first column and a content panel beside it, with an
 * optional status element below the panel. Pages are mounted into that panel and removed from it,
 * and each layout pass fits them to its bounds once the base shell has placed it. Helpers build
 * the compact rail and take the lead actions from an optional shell description.
 */
#include "Toolkit/Controls/PageHostShell.h"

#include "Toolkit/Controls/NavigationView.h"

#include <string>
#include <vector>

namespace Vantrel {

PageHostShell::PageHostShell(std::shared_ptr<NavigationView> nav) : ModuleShell(std::move(nav)) {
    m_content = std::make_shared<Panel>();
    SetRows({GridLength::Star()});
    Add(Nav(), 0, 0);
    Add(m_content, 0, 1);
}

PageHostShell::PageHostShell(std::shared_ptr<NavigationView> nav, std::shared_ptr<UiElement> status,
                             float statusHeight)
    : ModuleShell(std::move(nav)) {
    m_content = std::make_shared<Panel>();
    SetRows({GridLength::Star(), GridLength::Pixel(statusHeight)});
    // The navigation spans both rows, so the status element sits under the content column and not
    // under the rail.
    Add(Nav(), 0, 0, 2, 1);
    Add(m_content, 0, 1);
    Add(std::move(status), 1, 1);
}

// Sets no rows and adds neither the navigation nor the content panel to the grid; whoever picks
// this constructor has to place both.
PageHostShell::PageHostShell(std::shared_ptr<NavigationView> nav, OwnGrid) : ModuleShell(std::move(nav)) {
    m_content = std::make_shared<Panel>();
}

std::shared_ptr<NavigationView> PageHostShell::CompactRail(std::span<const RailRow> rows) {
    auto nav = std::make_shared<NavigationView>();
    nav->SetShowModeToggle(true);
    nav->SetDisplayMode(NavigationDisplayMode::Compact);
    for (const auto& row : rows)
        nav->AddItem({row.Text, "", row.Glyph, std::nullopt});
    nav->SetBottomItemCount(1);
    return nav;
}

std::shared_ptr<NavigationView>
PageHostShell::RailOr(const std::optional<ShellDescription>& description,
                      const std::function<std::shared_ptr<NavigationView>()>& own) {
    if (description) return RailFromDocument(&*description, NavigationDisplayMode::Compact, true);
    return own();
}

void PageHostShell::TakeLeadActions(const std::optional<ShellDescription>& description) {
    // Without a description the action row is row 0, and the lead count and names keep what they
    // had.
    SetActionRowIndex(description ? -1 : 0);
    if (!description) return;
    SetLeadActionCount(static_cast<int32_t>(description->Lead.size()));
    std::vector<std::string> keys;
    for (const auto& lead : description->Lead)
        keys.push_back(lead.Name.value_or(""));
    // A lead without a name still adds an empty key, so there are as many names as the count set
    // above.
    SetLeadActionNames(std::move(keys));
}

void PageHostShell::MountPage(const std::shared_ptr<UiElement>& element) {
    m_content->Children().Add(element);
}

void PageHostShell::UnmountPage(const std::shared_ptr<UiElement>& element) {
    m_content->Children().Remove(element.get());
}

void PageHostShell::Layout() {
    // Has to come first: the content panel's bounds, read next, are the result of this pass.
    ModuleShell::Layout();
    const auto bounds = m_content->Bounds();
    // The page under a breadcrumb strip is not the content's child but the strip grid's: it is told the
    // content's width too, not the whole shell's that the rail's column is part of.
    if (m_tellsPageWidth)
        if (auto* aware = dynamic_cast<ICollapseAware*>(CurrentPage().get())) aware->SetCollapseWidth(bounds.Width());
    for (const auto& child : m_content->Children()) {
        if (m_tellsPageWidth)
            if (auto* aware = dynamic_cast<ICollapseAware*>(child.get()))
                aware->SetCollapseWidth(bounds.Width());
        child->Place(bounds);
        child->Layout();
    }
}

} // namespace Vantrel
