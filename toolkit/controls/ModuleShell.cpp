/*
 * Lays out a navigation rail in the first grid column and swaps pages beside it. Rail selections
 * arrive through a subscription: action rows raise an event and hand the selection back, other
 * rows become the last destination. A shown page is mounted bare or inside a two-row grid with a
 * trail strip on top, and the previous mount is taken down first. Layout keeps the rail column at
 * the rail's preferred width and folds the rail while the window is below the breakpoint.
 */
#include "Toolkit/Controls/ModuleShell.h"

#include "Toolkit/Controls/IconGlyphNames.h"
#include "Toolkit/Controls/ShellTrailStrip.h"
#include "Toolkit/Core/FreedMemory.h"

#include "vt/exception.h"

#include <limits>

namespace Vantrel {

namespace {

// A missing name and an unknown one both give None, so a bad glyph name in a description costs the
// icon, not the row.
IconGlyph GlyphNamed(const std::optional<std::string>& name) {
    if (!name) return IconGlyph::None;
    return IconGlyphNames::TryParse(std::string_view(*name)).value_or(IconGlyph::None);
}

GridLength RailColumn(float width) {
    return GridLength::Pixel(width).WithMin(0).WithMax(std::numeric_limits<float>::max());
}

} // namespace

ModuleShell::ModuleShell(std::shared_ptr<NavigationView> nav)
    : m_nav(std::move(nav)), m_stripSource(ShellTrailStrip::Source()) {
    // The member is tested because the parameter has already been moved from.
    if (!m_nav) throw vt::ArgumentNullException("nav");
    SetColumnSpacing(0);
    SetRowSpacing(0);
    SetColumns({RailColumn(m_nav->PreferredWidth()), GridLength::Star(1)});
    // A mode change needs a new layout pass, as that is where the rail column's width is read
    // again.
    m_modeSubscription = m_nav->DisplayModeChanged.Subscribe([this](NavigationDisplayMode) { Layout(); });
    m_selectionSubscription =
        m_nav->SelectionChanged.Subscribe([this](int32_t index) { OnRailSelectionChanged(index); });
}

// Items go in as lead, sections, bottom, and that order fixes their indices: with 2 lead, 5
// section and 1 bottom entries the sections are 2 to 6 and the bottom row is 7. The bottom count
// tells the rail how many rows at the end to pin. Missing captions become empty strings.
std::shared_ptr<NavigationView> ModuleShell::RailFromDocument(const ShellDescription* description,
                                                              NavigationDisplayMode mode,
                                                              bool showModeToggle) {
    if (!description) throw vt::ArgumentNullException("description");
    auto rail = std::make_shared<NavigationView>();
    rail->SetShowModeToggle(showModeToggle);
    rail->SetDisplayMode(mode);
    for (const auto& lead : description->Lead)
        rail->AddItem({lead.Label.value_or(std::string()), {}, GlyphNamed(lead.Glyph), std::nullopt});
    for (const auto& entry : description->Sections)
        rail->AddItem({entry.Text.value_or(std::string()), entry.Group.value_or(std::string()),
                       GlyphNamed(entry.Glyph), std::nullopt});
    for (const auto& entry : description->Bottom)
        rail->AddItem({entry.Text.value_or(std::string()), {}, GlyphNamed(entry.Glyph), std::nullopt});
    rail->SetBottomItemCount(description->Bottom.Count());
    return rail;
}

// Entries without a key are skipped and the first match wins. The result points into the given
// list, so it must not outlive it; null means no match.
const ShellRailEntry* ModuleShell::FindDestination(const vt::ReadOnlyList<ShellRailEntry>& entries,
                                                   std::string_view key) {
    for (const auto& entry : entries)
        if (entry.Key && *entry.Key == key) return &entry;
    return nullptr;
}

// A width of 0 means no size has been given yet and does not count as narrow. A width equal to the
// breakpoint is wide enough.
bool ModuleShell::RailForcedCompact() const {
    const auto breakpoint = RailForcedCompactBelow();
    const float width = Bounds().Width();
    return breakpoint.has_value() && width > 0 && *breakpoint > width;
}

std::optional<std::string> ModuleShell::SelectedDestination() const {
    const int32_t index = m_nav->SelectedIndex();
    if (index < 0 || index == m_actionRowIndex || static_cast<size_t>(index) >= m_nav->Items().size())
        return std::nullopt;
    const auto& item = m_nav->Items()[static_cast<size_t>(index)];
    return item ? std::optional<std::string>(item->Text) : std::nullopt;
}

// The flag is set along with the mode so Layout follows the latest wish: asking for an open rail
// in a narrow window folds it again but reopens it on widening, while asking for a closed one
// cancels the reopening.
void ModuleShell::SetRailExpanded(bool value) {
    m_railExpanded = value;
    m_nav->SetDisplayMode(value ? NavigationDisplayMode::Expanded : NavigationDisplayMode::Compact);
    Layout();
}

// Captions are compared exactly and the first match wins. True means the caption was found, even
// if that row was already selected.
bool ModuleShell::SelectDestination(std::string_view caption) {
    const auto& items = m_nav->Items();
    for (size_t i = 0; i < items.size(); ++i) {
        if (items[i] && items[i]->Text == caption) {
            m_nav->SetSelectedIndex(static_cast<int32_t>(i));
            return true;
        }
    }
    return false;
}

void ModuleShell::OnPageShown(const std::shared_ptr<UiElement>&) {}

void ModuleShell::ShowPage(const std::shared_ptr<UiElement>& page) {
    if (!page) throw vt::ArgumentNullException("page");
    if (page == m_currentPage) return;
    if (m_mounted) {
        // With a trail, the mounted element is the wrapper grid, so the page must also be taken
        // out of that grid; without one, the two are the same element.
        UnmountPage(m_mounted);
        // The trail grid is thrown away, but the page may be mounted elsewhere later.
        if (m_mounted != m_currentPage && m_currentPage) m_mounted->Children().Remove(m_currentPage.get());
        if (m_breadcrumbs) m_breadcrumbs->Detach();
        m_trailSubscription.Unsubscribe();
    }
    m_currentPage = page;
    m_mounted = TrailForm(page);
    // Mounting comes after m_currentPage is replaced, and Layout after mounting, so the collapse
    // width reaches the new page.
    MountPage(m_mounted);
    Layout();
    OnPageShown(page);
    // What the page left behind was freed with it.
    GiveBackFreedMemory();
}

// Returns the page itself when there is no strip source or the source has no strip for this page;
// otherwise a grid with the strip in row 0 and the page in row 1. Also sets m_breadcrumbs and the
// trail subscription, which ShowPage releases on the next change.
std::shared_ptr<UiElement> ModuleShell::TrailForm(const std::shared_ptr<UiElement>& page) {
    m_breadcrumbs = page && m_stripSource ? m_stripSource(page) : nullptr;
    if (!m_breadcrumbs) return page;
    auto grid = std::make_shared<Grid>();
    grid->SetColumnSpacing(0);
    grid->SetRowSpacing(0);
    grid->SetColumns({GridLength::Star(1)});
    grid->SetRows({GridLength::Pixel(m_breadcrumbs->HasTrail() ? TrailRowHeight : 0), GridLength::Star(1)});
    grid->Add(m_breadcrumbs->Element(), 0, 0);
    grid->Add(page, 1, 0);
    // The strip's event holds this handler, so strong pointers would let the strip keep itself and
    // the old grid alive.
    std::weak_ptr<Grid> weakGrid = grid;
    std::weak_ptr<IShellTrailStrip> weakStrip = m_breadcrumbs;
    m_trailSubscription = m_breadcrumbs->HasTrailChanged().Subscribe([this, weakGrid, weakStrip] {
        auto trailGrid = weakGrid.lock();
        auto strip = weakStrip.lock();
        if (!trailGrid || !strip) return;
        trailGrid->Rows()[0] = GridLength::Pixel(strip->HasTrail() ? TrailRowHeight : 0)
                                   .WithMin(0)
                                   .WithMax(std::numeric_limits<float>::max());
        Layout();
    });
    return grid;
}

void ModuleShell::OnRailSelectionChanged(int32_t index) {
    if (index >= 0 && index < m_leadActionCount) {
        const auto slot = static_cast<size_t>(index);
        const std::string name = slot < m_leadActionNames.size() ? m_leadActionNames[slot] : std::string();
        // The selection goes back before the action is raised. With 2 lead rows and last
        // destination 3, pressing row 1 moves the selection from 1 to 3, a nested call of this
        // handler stores 3 again, and then the name in slot 1 is raised. A slot without a name
        // raises nothing.
        m_nav->SetSelectedIndex(m_lastDestinationIndex);
        if (!name.empty() && RailAction.HasHandlers()) RailAction.Raise(name);
    } else if (index == m_actionRowIndex) {
        m_nav->SetSelectedIndex(m_lastDestinationIndex);
        ActionRowInvoked.Raise();
    } else if (index >= 0) {
        m_lastDestinationIndex = index;
    }
}

void ModuleShell::Layout() {
    // With a breakpoint of 800, an open rail at width 700 is folded and remembered; at 900 it
    // opens again. A rail that was already compact when the window shrank is not remembered and
    // stays compact.
    if (RailForcedCompactBelow().has_value()) {
        if (RailForcedCompact() && m_nav->DisplayMode() == NavigationDisplayMode::Expanded) {
            // Remember to open the rail again once the window is wide enough.
            m_railExpanded = true;
            m_nav->SetDisplayMode(NavigationDisplayMode::Compact);
        } else if (!RailForcedCompact() && m_railExpanded) {
            // Cleared before the mode is set, because the mode change runs Layout again from
            // inside SetDisplayMode.
            m_railExpanded = false;
            if (m_nav->DisplayMode() != NavigationDisplayMode::Expanded)
                m_nav->SetDisplayMode(NavigationDisplayMode::Expanded);
        }
    }
    auto& columns = Columns();
    if (columns.empty()) columns.push_back(GridLength::Star(1));
    // Read after the mode was settled above and before the grid divides its width.
    columns[0] = RailColumn(m_nav->PreferredWidth());
    if (auto* aware = dynamic_cast<ICollapseAware*>(m_currentPage.get()))
        aware->SetCollapseWidth(Bounds().Width());
    Grid::Layout();
}

} // namespace Vantrel
