/*
 * Builds the host window's frame, a grid of app bar, notice, rail, content and status bar, and
 * switches its content between the hosted modules and an optional settings surface. A switch
 * starts from Show or from a rail selection; both go through Mount or MountSettings, which replace
 * the content and then refresh the footer and the layout. Rail indexes follow the order of
 * m_modules, with settings one past the last module. The rail, the content host and the footer
 * must change together, so new ways to navigate should go through Show.
 */
#include "Desktop/ZiverurHostShell.h"

#include "Desktop/WindowQuit.h"

#include "Toolkit/Controls/AppBar.h"
#include "Toolkit/Controls/InfoBar.h"
#include "Toolkit/Controls/ModuleShell.h"
#include "Toolkit/Controls/NavigationView.h"
#include "Toolkit/Controls/PageHost.h"
#include "Toolkit/Core/Separator.h"

#include "vt/exception.h"

#include <unordered_map>

namespace Vantrel::Desktop {

namespace {

std::string JoinKeys(const std::vector<std::shared_ptr<Vantrel::Application::IHostedModule>>& modules) {
    std::string joined;
    for (const auto& module : modules) {
        if (!joined.empty()) joined += ", ";
        joined += module->Key();
    }
    return joined;
}

// Runs before the constructor stores anything from the list. The null check comes before the keys
// are read, and the empty check lets the constructor use front() later.
void CheckModules(const std::vector<std::shared_ptr<Vantrel::Application::IHostedModule>>& modules,
                  bool hasSettings) {
    if (modules.empty()) throw vt::ArgumentException("A host with no modules is an empty window.", "modules");
    for (const auto& module : modules)
        vt::ArgumentException::ThrowIfNull(module, "modules");
    // The duplicate named is the first key, in order of first appearance, that appears again.
    std::unordered_map<std::string, int32_t> counts;
    for (const auto& module : modules)
        ++counts[module->Key()];
    // A second pass over the list, not over the map, keeps the order predictable: for the keys a,
    // b, b, a the message names a.
    for (const auto& module : modules) {
        if (counts[module->Key()] > 1)
            throw vt::ArgumentException("Two modules share the key '" + module->Key() + "'.", "modules");
    }
    // The key is reserved only when there is a settings surface; without one, a module may use it.
    if (hasSettings && counts.contains(std::string(ZiverurHostShell::SettingsKey)))
        throw vt::ArgumentException("A module takes the key 'settings', which is the host's Settings row.",
                                    "modules");
}

} // namespace

ZiverurHostShell::ZiverurHostShell(std::vector<std::shared_ptr<Vantrel::Application::IHostedModule>> modules,
                                   std::optional<std::string> initialKey,
                                   std::shared_ptr<UiElement> settingsSurface,
                                   std::optional<std::string> title) {
    // The content host first, then the grid around it.
    m_contentHost = std::make_shared<PageHost>();
    // Must come before the two moves below, which empty the parameters it reads.
    CheckModules(modules, settingsSurface != nullptr);
    m_modules = std::move(modules);
    m_settingsSurface = std::move(settingsSurface);

    m_rail = std::make_shared<NavigationView>();
    m_rail->SetDisplayMode(NavigationDisplayMode::Compact);
    for (const auto& module : m_modules)
        m_rail->Items().push_back(std::make_shared<NavigationItem>(
            NavigationItem{module->Label(), {}, module->Glyph(), std::nullopt}));
    if (m_settingsSurface) {
        // Added after every module, so its index equals the module count: with three modules at 0
        // to 2, settings is 3. Show and OnRailSelectionChanged rely on this.
        m_rail->Items().push_back(std::make_shared<NavigationItem>(
            NavigationItem{std::string(SettingsText), {}, IconGlyph::Settings, std::nullopt}));
        m_rail->SetBottomItemCount(1);
    }

    m_appBar = std::make_shared<Vantrel::AppBar>();
    m_appBar->SetInstallName(title.value_or("Carrowen"));

    m_notice = std::make_shared<InfoBar>();
    m_notice->SetSeverity(InfoBarSeverity::Error);
    m_notice->SetWrapMessage(true);
    m_notice->SetIsClosable(false);
    m_notice->SetIsOpen(false);

    m_divider = std::make_shared<Separator>();
    m_divider->SetOrientation(Orientation::Vertical);
    m_divider->SetThickness(1);
    m_divider->SetIsHitTestVisible(false);

    // The status bar: a panel of its own with the module and destination, its tooltip holding the load
    // failures and the offline reason.
    m_footer = std::make_shared<StatusBar>();

    SetColumnSpacing(0);
    SetRowSpacing(0);
    SetColumns({GridLength::Pixel(m_rail->PreferredWidth()), GridLength::Pixel(1), GridLength::Star()});
    // The notice row starts at zero height; Layout gives it the measured height while the notice
    // is open.
    SetRows({GridLength::Pixel(AppBarHeight), GridLength::Pixel(0), GridLength::Star(),
             GridLength::Pixel(FooterHeight)});
    Add(m_appBar, 0, 0, 1, 3);
    Add(m_notice, 1, 0, 1, 3);
    Add(m_rail, 2, 0, 1, 1);
    Add(m_divider, 2, 1, 1, 1);
    Add(m_contentHost, 2, 2, 1, 1);
    Add(m_footer, 3, 0, 1, 3);

    // The shell owns the rail and keeps the subscriptions, so the handlers may refer to it directly.
    m_subscriptions.push_back(
        m_rail->SelectionChanged.Subscribe([this](int32_t index) { OnRailSelectionChanged(index); }));
    m_subscriptions.push_back(
        m_rail->DisplayModeChanged.Subscribe([this](NavigationDisplayMode) { Layout(); }));
    for (const auto& module : m_modules)
        AdaptModuleShell(module);

    // IndexOf knows modules only, so the settings key is refused here too. The shell therefore
    // always opens on a module, and m_mounted is set before settings can be shown.
    if (initialKey && IndexOf(*initialKey) < 0) {
        throw vt::ArgumentException(
            "No module '" + *initialKey + "' to open on; hosted: " + JoinKeys(m_modules) + ".", "initialKey");
    }
    Show(initialKey.value_or(m_modules.front()->Key()));
}

ZiverurHostShell::~ZiverurHostShell() = default;

std::shared_ptr<ZiverurHostShell>
ZiverurHostShell::Create(std::vector<std::shared_ptr<Vantrel::Application::IHostedModule>> modules,
                         std::optional<std::string> initialKey, std::shared_ptr<UiElement> settingsSurface,
                         std::optional<std::string> title) {
    return std::make_shared<ZiverurHostShell>(std::move(modules), std::move(initialKey),
                                              std::move(settingsSurface), std::move(title));
}

void ZiverurHostShell::AdaptModuleShell(const std::shared_ptr<Vantrel::Application::IHostedModule>& module) {
    // Beside the host's compact rail, a module's own rail stays open and cannot be folded.
    auto shell = std::dynamic_pointer_cast<ModuleShell>(module->Shell());
    // A module whose shell is of another type is hosted as it is, and its footer shows the label
    // alone.
    if (!shell) return;
    // Keeps the destination in the footer current when the user moves within the module, which
    // does not pass through Mount.
    m_subscriptions.push_back(shell->Nav()->SelectionChanged.Subscribe([this](int32_t) { UpdateFooter(); }));
    shell->SetRailExpanded(true);
    shell->Nav()->SetShowModeToggle(false);
}

// Returns false for an unknown key and leaves the current content in place. The content is mounted
// before the rail index is set, so a selection event raised by that call finds the work done and
// Mount returns at once.
bool ZiverurHostShell::Show(const std::string& key) {
    if (m_settingsSurface && key == SettingsKey) {
        MountSettings();
        m_rail->SetSelectedIndex(static_cast<int32_t>(m_modules.size()));
        return true;
    }
    const int32_t index = IndexOf(key);
    if (index < 0) return false;
    Mount(m_modules[static_cast<size_t>(index)]);
    m_rail->SetSelectedIndex(index);
    return true;
}

int32_t ZiverurHostShell::IndexOf(const std::string& key) const {
    for (size_t i = 0; i < m_modules.size(); ++i)
        if (m_modules[i]->Key() == key) return static_cast<int32_t>(i);
    return -1;
}

void ZiverurHostShell::ShowNotice(const std::optional<HostNotice>& notice) {
    if (notice) {
        m_notice->SetTitle(notice->Title);
        m_notice->SetMessage(notice->Message);
        m_notice->SetIsOpen(true);
    } else {
        // Closing also clears the texts, so an old message cannot reappear with the next opening.
        m_notice->SetIsOpen(false);
        m_notice->SetTitle({});
        m_notice->SetMessage({});
    }
    // The height of the notice row is worked out in Layout, so opening or closing the bar needs a
    // new pass.
    Layout();
}

void ZiverurHostShell::OnRailSelectionChanged(int32_t index) {
    const auto count = static_cast<int32_t>(m_modules.size());
    // Indexes outside the modules and the settings row, such as -1 for no selection, are ignored
    // and leave the content unchanged.
    if (index >= 0 && index < count) {
        Mount(m_modules[static_cast<size_t>(index)]);
        m_rail->SetSelectedIndex(index);
    } else if (index == count && m_settingsSurface) {
        MountSettings();
        m_rail->SetSelectedIndex(index);
    }
}

void ZiverurHostShell::Mount(const std::shared_ptr<Vantrel::Application::IHostedModule>& module) {
    // m_mounted keeps its value while settings are shown, so the second condition is needed:
    // without it, going back to the same module would leave the settings on screen.
    if (m_mounted == module && !m_settingsMounted) return;
    m_mounted = module;
    m_settingsMounted = false;
    m_contentHost->SetContent(module->Shell());
    UpdateFooter();
    Layout();
}

void ZiverurHostShell::MountSettings() {
    if (m_settingsMounted || !m_settingsSurface) return;
    // m_mounted is left alone, because UpdateFooter does nothing while it is null.
    m_settingsMounted = true;
    m_contentHost->SetContent(m_settingsSurface);
    UpdateFooter();
    Layout();
}

int32_t ZiverurHostShell::SelectedIndex() const {
    return m_rail->SelectedIndex();
}

const std::shared_ptr<UiElement>& ZiverurHostShell::Content() const {
    return m_contentHost->Content();
}

const std::string& ZiverurHostShell::AppBarTitle() const {
    return m_appBar->InstallName();
}

std::vector<ZiverurHostShell::RailEntry> ZiverurHostShell::RailEntries() const {
    std::vector<RailEntry> entries;
    for (const auto& item : m_rail->Items())
        entries.push_back({item->Text, item->Glyph});
    return entries;
}

// Runs on every layout pass, so it compares with what the footer last showed and sets the text
// only on a change. m_footerModule is a raw pointer used for that comparison and is not
// dereferenced here.
void ZiverurHostShell::UpdateFooter() {
    if (!m_mounted) return;
    if (m_settingsMounted) {
        if (m_footerShowsSettings) return;
        m_footerModule = nullptr;
        m_footerDestination.reset();
        m_footerShowsSettings = true;
        m_footer->SetText(std::string(SettingsText));
        return;
    }
    std::optional<std::string> destination;
    if (auto shell = std::dynamic_pointer_cast<ModuleShell>(m_mounted->Shell()))
        destination = shell->SelectedDestination();
    if (!m_footerShowsSettings && m_footerModule == m_mounted.get() && m_footerDestination == destination)
        return;
    m_footerModule = m_mounted.get();
    m_footerDestination = destination;
    m_footerShowsSettings = false;
    // A module labelled Ledger with the destination Invoices reads "Ledger · Invoices"; with a
    // missing or empty destination it reads "Ledger".
    m_footer->SetText(destination && !destination->empty() ? m_mounted->Label() + " \u00b7 " + *destination
                                                           : m_mounted->Label());
}

void ZiverurHostShell::Layout() {
    // The rail's preferred width is read again on each pass, since DisplayModeChanged calls Layout
    // when the rail folds or opens.
    Columns()[0] = GridLength::Pixel(m_rail->PreferredWidth());
    UpdateFooter();
    const float width = Bounds().Right - Bounds().Left;
    // Set before Grid::Layout, which places the children by these sizes. The height depends on the
    // width because the message wraps.
    Rows()[1] = GridLength::Pixel(m_notice->IsOpen() ? m_notice->MeasuredHeight(width) : 0);
    Grid::Layout();
}

// Uses shared_from_this, so the shell must be owned by a shared_ptr, as Create arranges. A null
// scene means the scene this shell is in.
void ZiverurHostShell::RequestQuit(std::shared_ptr<UiScene> scene) {
    // Every module's shell, shown or not: an editor left open in a module the rail moved away from
    // still holds what was typed into it.
    std::vector<std::shared_ptr<UiElement>> roots{shared_from_this()};
    for (const auto& module : m_modules)
        if (module) roots.push_back(module->Shell());
    WindowQuit::Request(scene ? scene : Scene(), roots, m_closeWindow);
}

} // namespace Vantrel::Desktop
