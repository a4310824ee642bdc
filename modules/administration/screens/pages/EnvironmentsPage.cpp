#include "Administration/Presentation/EnvironmentsPage.h"

#include "Markup/Entity/GridRows.h"
#include "Markup/Entity/MainViewFrame.h"
#include "Toolkit/Core/FrameSwitchAwaitable.h"
#include "Toolkit/Views/ViewItem.h"

#include "vt/culture.h"
#include "vt/exception.h"
#include "vt/format.h"

#include <fmt/format.h>

namespace Vantrel::Administration {

using Application::AdminEnvironment;
using Application::EnvironmentsService;
using Application::PlatformReach;

namespace {

constexpr const char* Dash = "\u2014";

std::string Created(const AdminEnvironment& environment) {
    return vt::ToString(environment.CreatedAt, "dd MMM yyyy");
}

DataGridColumn Column(std::string id, std::string header, GridLength width,
                      std::function<std::string(const AdminEnvironment&)> cell) {
    DataGridColumn column;
    column.Id = std::move(id);
    column.Header = std::move(header);
    column.Width = width;
    column.ValueSelector = [cell = std::move(cell)](const ViewItem& item) -> std::optional<std::string> {
        const auto* environment = Markup::RecordOf<AdminEnvironment>(item);
        if (!environment) return std::nullopt;
        return cell(*environment);
    };
    return column;
}

} // namespace

EnvironmentsPage::EnvironmentsPage(std::shared_ptr<EnvironmentsService> service,
                                   std::shared_ptr<Markup::ControlRegistry> controls,
                                   std::shared_ptr<FrameDispatcher> dispatcher)
    : ServiceWidthPage(std::move(service), std::move(dispatcher)) {
    m_grid = std::make_shared<DataGrid>();
    auto& columns = m_grid->Columns();
    const auto dash = [](const AdminEnvironment&) { return std::string(Dash); };
    columns.push_back(std::make_shared<DataGridColumn>(Column(
        "name", "Environment", GridLength::Pixel(110), [](const AdminEnvironment& e) { return e.Name; })));
    columns.push_back(std::make_shared<DataGridColumn>(
        Column("type", "Type", GridLength::Pixel(80),
               [](const AdminEnvironment& e) { return EnvironmentsService::Label(e.Type); })));
    columns.push_back(
        std::make_shared<DataGridColumn>(Column("state", "State", GridLength::Pixel(90), dash)));
    columns.push_back(std::make_shared<DataGridColumn>(Column("data", "Data", GridLength::Star(1.3f), dash)));
    columns.push_back(std::make_shared<DataGridColumn>(Column("apps", "Apps", GridLength::Star(1), dash)));
    columns.push_back(
        std::make_shared<DataGridColumn>(Column("created", "Created", GridLength::Pixel(100), Created)));
    m_foot = std::make_shared<FootStrip>();
    m_foot->SetBounds(Gfx::Rect::FromXYWH(0, 0, 0, 34));
    m_foot->SetGrid(m_grid);
    m_frame = Markup::MainViewFrame::Build(m_grid, m_foot, std::make_shared<Panel>(), std::move(controls));
    m_frame->ShowHeader("Environments", "");
    m_frame->HidePrimary();
    Add(m_frame->Root(), 0, 0);
    m_grid->SelectionChanged.Add([this](const ViewItem&) { ShowSelection(nullptr); });
    ShowSelection(nullptr);
}

vt::Task<> EnvironmentsPage::RefreshAsync(vt::CancellationToken cancellation) {
    auto service = m_service;
    auto answer = co_await service->ListAsync(cancellation);
    co_await FrameSwitchAwaitable(m_dispatcher);
    Apply(answer);
}

void EnvironmentsPage::Apply(const Answer& answer) {
    std::optional<std::string> selectedId;
    if (const auto* selected = Markup::RecordOf<AdminEnvironment>(m_grid->SelectedItem()))
        selectedId = selected->Id;
    m_grid->Items().clear();
    if (answer.IsAnswered())
        for (const auto& environment : answer.Value)
            m_grid->Items().push_back(MakeViewItem(environment));
    m_grid->Refresh();
    ViewItem again;
    if (selectedId)
        for (const auto& item : m_grid->Items())
            if (const auto* environment = Markup::RecordOf<AdminEnvironment>(item);
                environment && environment->Id == *selectedId)
                again = item;
    m_grid->SetSelectedItem(again);
    if (answer.IsAnswered())
        m_grid->SetEmptyMessage(std::string("No environments yet"));
    else
        m_grid->SetEmptyMessage(Title(answer.Reach) + " \u00b7 " + answer.Detail.value_or("No answer."));
    m_frame->ShowHeader("Environments", answer.IsAnswered()
                                            ? Plural(static_cast<int64_t>(m_grid->Items().size()))
                                            : std::string());
    m_frame->HidePrimary();
    m_foot->SetSelectedNoun("selected");
    ShowSelection(&answer);
    Layout();
}

std::vector<AdminEnvironment> EnvironmentsPage::Rows() const {
    std::vector<AdminEnvironment> rows;
    for (const auto& item : m_grid->Items())
        if (const auto* environment = Markup::RecordOf<AdminEnvironment>(item)) rows.push_back(*environment);
    return rows;
}

void EnvironmentsPage::ShowSelection(const Answer* answer) {
    if (answer && !answer->IsAnswered()) {
        m_frame->ShowBlade("No environments read", std::string(), answer->Detail.value_or(""));
        m_frame->ShowSections(std::vector<std::pair<std::string, std::string>>{});
        m_frame->ShowNotice(Title(answer->Reach), answer->Detail,
                            answer->Reach == PlatformReach::Refused ||
                                    answer->Reach == PlatformReach::SignedOut
                                ? InfoBarSeverity::Warning
                                : InfoBarSeverity::Error);
        return;
    }
    m_frame->ShowNotice(std::nullopt, std::nullopt, std::nullopt);
    if (const auto* environment = Markup::RecordOf<AdminEnvironment>(m_grid->SelectedItem())) {
        const auto type = EnvironmentsService::Label(environment->Type);
        m_frame->ShowBlade(environment->Name, type, Url(*environment));
        m_frame->ShowSections(std::vector<std::pair<std::string, std::string>>{
            {"Type", type},
            {environment->UrlIsDefault ? "URL \u00b7 Azure default" : "URL", Url(*environment)},
            {"Created", Created(*environment)}});
        return;
    }
    m_frame->ShowBlade("Nothing selected", std::string(),
                       std::string("Select an environment to see its type and URL."));
    m_frame->ShowSections(std::vector<std::pair<std::string, std::string>>{});
}

std::string EnvironmentsPage::Url(const AdminEnvironment& environment) {
    if (environment.Url) return *environment.Url;
    if (environment.UrlReason) return *environment.UrlReason;
    return "No URL recorded";
}

std::string EnvironmentsPage::Title(PlatformReach reach) {
    switch (reach) {
    case PlatformReach::Unreachable:
        return "Can't reach the platform";
    case PlatformReach::Refused:
        return "Not allowed";
    case PlatformReach::SignedOut:
        return "Not signed in";
    case PlatformReach::NotServed:
        return "Not served";
    default:
        return "The platform refused";
    }
}

std::string EnvironmentsPage::Plural(int64_t count) {
    return Markup::CountOf(count, "environment", "environments");
}

void EnvironmentsPage::Layout() {
    const float width = ArrangeWidth();
    const auto breakpoint = Markup::MainViewFrame::BreakpointFor(width);
    if (breakpoint != m_breakpoint) {
        m_breakpoint = breakpoint;
        m_frame->ApplyBreakpoint(breakpoint);
    }
    Grid::Layout();
}

} // namespace Vantrel::Administration
