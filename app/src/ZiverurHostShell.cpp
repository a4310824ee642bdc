#include "Vantrel/Ziverur/ZiverurHostShell.h"

#include "Vantrel/Button.h"
#include "Vantrel/InfoBar.h"
#include "Vantrel/Label.h"
#include "Vantrel/Separator.h"
#include "Vantrel/StackPanel.h"

#include "vt/exception.h"

#include <unordered_map>

namespace Vantrel::Ziverur {

namespace {

constexpr std::string_view SettingsKey = "settings";

std::string JoinKeys(const std::vector<std::shared_ptr<IHostedModule>>& modules) {
    std::string joined;
    for (const auto& module : modules) {
        if (!joined.empty()) joined += ", ";
        joined += module->Key();
    }
    return joined;
}

} // namespace

std::shared_ptr<ZiverurHostShell>
ZiverurHostShell::Create(std::vector<std::shared_ptr<IHostedModule>> modules,
                         std::optional<std::string> initialKey, std::shared_ptr<UiElement> settingsSurface,
                         std::optional<std::string> title) {
    auto shell = std::make_shared<ZiverurHostShell>();
    shell->Build(std::move(modules), std::move(initialKey), std::move(settingsSurface), std::move(title));
    return shell;
}

void ZiverurHostShell::Build(std::vector<std::shared_ptr<IHostedModule>> modules,
                             std::optional<std::string> initialKey,
                             std::shared_ptr<UiElement> settingsSurface, std::optional<std::string> title) {
    // The content host first, then the grid around it.
    m_contentHost = std::make_shared<Grid>();
    m_contentHost->SetColumnSpacing(0);
    m_contentHost->SetRowSpacing(0);
    m_contentHost->SetColumns({GridLength::Star()});
    m_contentHost->SetRows({GridLength::Star()});

    if (modules.empty()) throw vt::ArgumentException("A host with no modules is an empty window.", "modules");
    for (const auto& module : modules)
        vt::ArgumentException::ThrowIfNull(module, "modules");
    std::unordered_map<std::string, int> counts;
    for (const auto& module : modules)
        ++counts[module->Key()];
    for (const auto& module : modules) {
        if (counts[module->Key()] > 1)
            throw vt::ArgumentException("Two modules share the key '" + module->Key() + "'.", "modules");
    }
    if (settingsSurface && counts.contains(std::string(SettingsKey)))
        throw vt::ArgumentException("A module takes the key 'settings', which is the host's Settings row.",
                                    "modules");
    m_modules = std::move(modules);
    m_settingsSurface = std::move(settingsSurface);

    // The rail: one entry per module, then Settings.
    m_rail = std::make_shared<StackPanel>();
    m_rail->SetOrientation(Orientation::Vertical);
    m_rail->SetSpacing(4);
    m_rail->SetPadding(6);
    const int32_t entries = static_cast<int32_t>(m_modules.size()) + (m_settingsSurface ? 1 : 0);
    for (int32_t i = 0; i < entries; ++i) {
        const bool isSettings = i == static_cast<int32_t>(m_modules.size());
        auto entry = std::make_shared<Button>(isSettings ? std::string("Settings") : m_modules[i]->Label());
        entry->SetGlyph(isSettings ? IconGlyph::Settings : m_modules[i]->Glyph());
        entry->SetVariant(ButtonVariant::Subtle);
        entry->SetContentAlignment(Alignment::Start);
        entry->SetBounds({0, 0, 0, 32});
        std::weak_ptr<ZiverurHostShell> weak = std::static_pointer_cast<ZiverurHostShell>(shared_from_this());
        entry->Clicked.Add([weak, i] {
            if (auto shell = weak.lock()) shell->OnRailSelectionChanged(i);
        });
        m_railEntries.push_back(entry);
        m_rail->Children().Add(entry);
    }

    m_appBar = std::make_shared<Label>();
    m_appBar->SetText(title.value_or("Carrowen"));
    m_appBar->SetFontSize(15);
    m_appBar->SetBold(true);

    m_notice = std::make_shared<InfoBar>();
    m_notice->SetSeverity(InfoBarSeverity::Error);
    m_notice->SetWrapMessage(true);
    m_notice->SetIsClosable(false);
    m_notice->SetIsOpen(false);

    m_divider = std::make_shared<Separator>();
    m_divider->SetOrientation(Orientation::Vertical);
    m_divider->SetThickness(1);
    m_divider->SetIsHitTestVisible(false);

    m_footer = std::make_shared<Label>();
    m_footer->SetFontSize(12.5f);

    SetColumnSpacing(0);
    SetRowSpacing(0);
    SetColumns({GridLength::Pixel(RailWidth), GridLength::Pixel(1), GridLength::Star()});
    SetRows({GridLength::Pixel(AppBarHeight), GridLength::Pixel(0), GridLength::Star(),
             GridLength::Pixel(FooterHeight)});
    Add(m_appBar, 0, 0, 1, 3);
    Add(m_notice, 1, 0, 1, 3);
    Add(m_rail, 2, 0, 1, 1);
    Add(m_divider, 2, 1, 1, 1);
    Add(m_contentHost, 2, 2, 1, 1);
    Add(m_footer, 3, 0, 1, 3);

    if (initialKey && IndexOf(*initialKey) < 0) {
        throw vt::ArgumentException(
            "No module '" + *initialKey + "' to open on; hosted: " + JoinKeys(m_modules) + ".", "initialKey");
    }
    Show(initialKey.value_or(m_modules.front()->Key()));
}

bool ZiverurHostShell::Show(const std::string& key) {
    if (m_settingsSurface && key == SettingsKey) {
        MountSettings();
        Select(static_cast<int32_t>(m_modules.size()));
        return true;
    }
    const int32_t index = IndexOf(key);
    if (index < 0) return false;
    Mount(m_modules[index]);
    Select(index);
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
        m_notice->SetIsOpen(false);
        m_notice->SetTitle({});
        m_notice->SetMessage({});
    }
    Layout();
}

void ZiverurHostShell::OnRailSelectionChanged(int32_t index) {
    const auto count = static_cast<int32_t>(m_modules.size());
    if (index >= 0 && index < count) {
        Mount(m_modules[index]);
        Select(index);
    } else if (index == count && m_settingsSurface) {
        MountSettings();
        Select(index);
    }
}

void ZiverurHostShell::Mount(const std::shared_ptr<IHostedModule>& module) {
    if (m_mounted == module && !m_settingsMounted) return;
    m_mounted = module;
    m_settingsMounted = false;
    SetContent(module->Shell());
    UpdateFooter();
    Layout();
}

void ZiverurHostShell::MountSettings() {
    if (m_settingsMounted || !m_settingsSurface) return;
    m_settingsMounted = true;
    SetContent(m_settingsSurface);
    UpdateFooter();
    Layout();
}

void ZiverurHostShell::SetContent(const std::shared_ptr<UiElement>& element) {
    m_contentHost->Children().Clear();
    if (element) m_contentHost->Add(element, 0, 0);
}

void ZiverurHostShell::Select(int32_t index) {
    m_selectedIndex = index;
    for (size_t i = 0; i < m_railEntries.size(); ++i)
        m_railEntries[i]->SetVariant(static_cast<int32_t>(i) == index ? ButtonVariant::Secondary
                                                                      : ButtonVariant::Subtle);
}

const std::shared_ptr<UiElement>& ZiverurHostShell::Content() const {
    static const std::shared_ptr<UiElement> none;
    return m_contentHost->Children().empty() ? none : m_contentHost->Children()[0];
}

const std::string& ZiverurHostShell::AppBarTitle() const {
    return m_appBar->Text();
}

void ZiverurHostShell::UpdateFooter() {
    if (!m_mounted && !m_settingsMounted) return;
    if (m_settingsMounted) {
        if (m_footerShowsSettings) return;
        m_footerModule = nullptr;
        m_footerShowsSettings = true;
        m_footer->SetText("Settings");
        return;
    }
    // The module shell's selected destination joins the label once module shells have destinations.
    if (m_footerModule == m_mounted.get() && !m_footerShowsSettings) return;
    m_footerModule = m_mounted.get();
    m_footerShowsSettings = false;
    m_footer->SetText(m_mounted->Label());
}

void ZiverurHostShell::Layout() {
    Columns()[0] = GridLength::Pixel(RailWidth);
    UpdateFooter();
    const float width = Bounds().Right - Bounds().Left;
    Rows()[1] = GridLength::Pixel(m_notice->IsOpen() ? m_notice->MeasuredHeight(width) : 0);
    Grid::Layout();
}

} // namespace Vantrel::Ziverur
