#include "DataFactory/Presentation/DataFactoryShell.h"

#include "Toolkit/Controls/NavigationView.h"

#include <array>

namespace Vantrel::DataFactory::Presentation {

namespace {

constexpr float StatusRowHeight = 26;

std::shared_ptr<NavigationView> RailOf(const std::optional<ShellDescription>& description) {
    if (description)
        return ModuleShell::RailFromDocument(&*description, NavigationDisplayMode::Compact, true);
    return DataFactoryShell::Rail();
}

} // namespace

std::shared_ptr<NavigationView> DataFactoryShell::Rail() {
    struct Row {
        IconGlyph Glyph;
        const char* Text;
    };
    static constexpr std::array<Row, 11> Rows{{{IconGlyph::Plus, "New pipeline"},
                                               {IconGlyph::Cottage, "Home"},
                                               {IconGlyph::ConveyorBelt, "Pipelines"},
                                               {IconGlyph::Branch, "Builder"},
                                               {IconGlyph::StackLayout, "Notebooks"},
                                               {IconGlyph::Database, "Datasets"},
                                               {IconGlyph::Connector, "Linked services"},
                                               {IconGlyph::Clock, "Triggers"},
                                               {IconGlyph::Dashboard, "Monitoring"},
                                               {IconGlyph::Warning, "Alerts"},
                                               {IconGlyph::Settings, "Settings"}}};
    auto nav = std::make_shared<NavigationView>();
    nav->SetShowModeToggle(true);
    nav->SetDisplayMode(NavigationDisplayMode::Compact);
    for (const auto& row : Rows)
        nav->AddItem({row.Text, "", row.Glyph, std::nullopt});
    nav->SetBottomItemCount(1);
    return nav;
}

DataFactoryShell::DataFactoryShell(std::optional<ShellDescription> description)
    : ModuleShell(RailOf(description)), m_status(std::make_shared<StatusBar>()),
      m_pageHost(std::make_shared<Panel>()), m_description(std::move(description)) {
    SetActionRowIndex(m_description ? -1 : 0);
    if (m_description) {
        SetLeadActionCount(static_cast<int32_t>(m_description->Lead.size()));
        std::vector<std::string> keys;
        for (const auto& lead : m_description->Lead)
            keys.push_back(lead.Name.value_or(""));
        SetLeadActionNames(std::move(keys));
    }
    m_actionRow = ActionRowInvoked.Subscribe([this] { NewPipelineInvoked.Raise(); });
    m_railAction = RailAction.Subscribe([this](const std::string& key) {
        if (key == "newPipeline") NewPipelineInvoked.Raise();
    });
    SetRows({GridLength::Star(), GridLength::Pixel(StatusRowHeight)});
    Add(Nav(), 0, 0, 2, 1);
    Add(m_pageHost, 0, 1);
    Add(m_status, 1, 1);
}

DataFactoryShell::~DataFactoryShell() = default;

void DataFactoryShell::MountPage(const std::shared_ptr<UiElement>& page) {
    m_pageHost->Children().Add(page);
}

void DataFactoryShell::UnmountPage(const std::shared_ptr<UiElement>& page) {
    m_pageHost->Children().Remove(page.get());
}

void DataFactoryShell::Layout() {
    ModuleShell::Layout();
    const auto bounds = m_pageHost->Bounds();
    for (const auto& child : m_pageHost->Children()) {
        if (auto* aware = dynamic_cast<ICollapseAware*>(child.get())) aware->SetCollapseWidth(bounds.Width());
        child->Place(bounds);
        child->Layout();
    }
}

} // namespace Vantrel::DataFactory::Presentation
