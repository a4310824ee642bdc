/*
 * Joins the navigation rail, the page host and the status bar, and brings two sources of one
 * request together. The public constructor makes the status bar and hands it to the private one,
 * which gives it to the base and keeps it for Status(). The rail's action row and a rail action
 * keyed "newPipeline" both end in NewPipelineInvoked. Update raises Updated after the base has
 * run.
 */
#include "DataFactory/Presentation/DataFactoryShell.h"

#include "Toolkit/Controls/NavigationView.h"

namespace Vantrel::DataFactory::Presentation {

namespace {

constexpr float StatusRowHeight = 26;

} // namespace

std::shared_ptr<NavigationView> DataFactoryShell::Rail() {
    static constexpr RailRow rows[] = {
        {IconGlyph::Plus, "New pipeline"},         {IconGlyph::Cottage, "Home"},
        {IconGlyph::ConveyorBelt, "Pipelines"},    {IconGlyph::Branch, "Builder"},
        {IconGlyph::StackLayout, "Notebooks"},     {IconGlyph::Database, "Datasets"},
        {IconGlyph::Connector, "Linked services"}, {IconGlyph::Clock, "Triggers"},
        {IconGlyph::Dashboard, "Monitoring"},      {IconGlyph::Warning, "Alerts"},
        {IconGlyph::Settings, "Settings"}};
    return CompactRail(rows);
}

DataFactoryShell::DataFactoryShell(std::optional<ShellDescription> description)
    : DataFactoryShell(std::make_shared<StatusBar>(), std::move(description)) {}

// Bases are initialised before members, so the base gets its copy of status and RailOr reads
// description before either is moved. The body uses m_description because the parameter has been
// moved from by then.
DataFactoryShell::DataFactoryShell(std::shared_ptr<StatusBar> status,
                                   std::optional<ShellDescription> description)
    : PageHostShell(RailOr(description, &DataFactoryShell::Rail), status, StatusRowHeight),
      m_status(std::move(status)), m_description(std::move(description)) {
    SetTellsPageWidth(true);
    TakeLeadActions(m_description);
    m_actionRow = ActionRowInvoked.Subscribe([this] { NewPipelineInvoked.Raise(); });
    m_railAction = RailAction.Subscribe([this](const std::string& key) {
        if (key == "newPipeline") NewPipelineInvoked.Raise();
    });
}

DataFactoryShell::~DataFactoryShell() = default;

void DataFactoryShell::Update(float dt) {
    PageHostShell::Update(dt);
    if (Scene()) Updated.Raise();
}

} // namespace Vantrel::DataFactory::Presentation
