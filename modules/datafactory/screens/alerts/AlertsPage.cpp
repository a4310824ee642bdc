/*
 * Lists alerts in a grid under a three-way filter and describes the selected one in the frame's
 * blade. The constructor sets up filter, columns and handlers, and RefreshAsync fetches the rows
 * for the chosen filter and redraws header and blade. A filter change or a blade command is raised
 * as an event and changes nothing here, so the owner has to act on it and call RefreshAsync.
 */
#include "DataFactory/Presentation/Alerts/AlertsPage.h"

#include "Toolkit/Controls/SegmentedControl.h"
#include "Toolkit/Core/FrameSwitchAwaitable.h"

#include "vt/culture.h"
#include "vt/enum.h"
#include "vt/exception.h"
#include "vt/format.h"

namespace Vantrel::DataFactory::Presentation::Alerts {

using namespace Application;
using Markup::RecordOf;

namespace {

std::string SeverityName(AlertSeverity severity) {
    return std::string(vt::EnumName(severity));
}

// An alert raised on 5 March at 14:07 reads "05 Mar 14:07"; the year is not shown. The grid column
// and the blade share this text.
std::string Raised(const Alert& alert) {
    return vt::ToString(alert.Raised, "dd MMM HH:mm");
}

std::string StateOf(const Alert& alert) {
    return alert.Acknowledged ? "Acknowledged" : "Firing";
}

InfoBarSeverity Level(AlertSeverity severity) {
    switch (severity) {
    case AlertSeverity::Error:
        return InfoBarSeverity::Error;
    case AlertSeverity::Warning:
        return InfoBarSeverity::Warning;
    default:
        return InfoBarSeverity::Info;
    }
}

} // namespace

std::string AlertsPage::CountText(int64_t count) {
    return Markup::CountOf(count, "alert", "alerts");
}

AlertsPage::AlertsPage(std::shared_ptr<AlertService> service,
                       std::shared_ptr<Markup::ControlRegistry> controls,
                       std::shared_ptr<FrameDispatcher> dispatcher)
    : ServiceGridPage(std::move(service), std::move(controls), std::move(dispatcher)) {
    // The order of the segments is a contract: CurrentFilter casts the selected index straight to
    // AlertFilter. The first index is set before SelectionChanged is subscribed to below, so
    // building the page raises no FilterChanged.
    m_filters->Segments()->Items() = {"Firing", "Acknowledged", "All"};
    m_filters->Segments()->SetSelectedIndex(0);
    m_filters->SetSegmentsOwnWidth(300);
    m_filters->SetShowSearch(false);
    auto& columns = m_grid->Columns();
    columns.push_back(Column("severity", "", GridLength::Pixel(88), 60,
                             [](const Alert& a) { return SeverityName(a.Severity); }));
    columns.push_back(
        Column("title", "Alert", GridLength::Star(1.6f), 180, [](const Alert& a) { return a.Title; }));
    columns.push_back(
        Column("target", "Target", GridLength::Star(1), 130, [](const Alert& a) { return a.Target; }));
    columns.push_back(Column("raised", "Raised", GridLength::Pixel(120), 60, Raised));
    columns.push_back(Column("ack", "State", GridLength::Pixel(120), 60, StateOf));
    BuildFrame();
    m_frame->ShowHeader("Alerts", CountText(0));
    m_frame->HidePrimary();
    Keep(m_filters->Segments()->SelectionChanged.Subscribe([this](int32_t) { FilterChanged.Raise(); }));
    // The names compared here must match those given to ShowActions in ShowSelection.
    // "acknowledge" is raised for both directions, so a listener reads Acknowledged on the alert
    // to know which one is meant. With no row selected the command is dropped.
    Keep(m_frame->ActionInvoked.Subscribe([this](const std::string& name) {
        const auto* alert = RecordOf<Alert>(m_grid->SelectedItem());
        if (!alert) return;
        if (name == "acknowledge")
            AcknowledgeRequested.Raise(*alert);
        else if (name == "openTarget")
            OpenTargetRequested.Raise(*alert);
    }));
    ShowSelection();
}

// A negative index means no segment is selected and counts as Firing.
AlertFilter AlertsPage::CurrentFilter() const {
    const auto index = m_filters->Segments()->SelectedIndex();
    return index < 0 ? AlertFilter::Firing : static_cast<AlertFilter>(index);
}

// The filter is read once, before the wait, so the empty-list sentence fits the list that was
// asked for even if the user switches segments meanwhile. Controls are touched only after the
// switch through the dispatcher. When ListAsync throws, the page keeps what it showed.
vt::Task<> AlertsPage::RefreshAsync(vt::CancellationToken cancellation) {
    auto service = m_service;
    const auto filter = CurrentFilter();
    auto list = co_await service->ListAsync(filter, cancellation);
    co_await FrameSwitchAwaitable(Dispatcher());
    ShowRows(list, filter == AlertFilter::Firing ? "Nothing is firing." : "No alerts match this filter.",
             "No alert matches the column filters.");
    m_frame->ShowHeader("Alerts", CountText(RowCount()));
    m_frame->HidePrimary();
    // The new rows may have replaced or dropped the selected record, so the blade is built again
    // from the grid's present selection.
    ShowSelection();
    Layout();
}

void AlertsPage::ShowSelection() {
    const auto* alert = RecordOf<Alert>(m_grid->SelectedItem());
    if (!alert) {
        Markup::ShowEmptyBlade(*m_frame, "Select an alert to see why it fired.");
        return;
    }
    m_frame->ShowBlade(alert->Title, SeverityName(alert->Severity),
                       alert->Target + " \u00b7 " + Raised(*alert));
    m_frame->ShowSections(
        std::vector<std::pair<std::string, std::string>>{{"Severity", SeverityName(alert->Severity)},
                                                         {"Target", alert->Target},
                                                         {"Raised", Raised(*alert)},
                                                         {"State", StateOf(*alert)},
                                                         {"Why", alert->Why}});
    // An acknowledged alert clears the notice left by the one selected before; its reason can
    // still be read in the "Why" section.
    if (alert->Acknowledged)
        m_frame->ShowNotice(std::nullopt, std::nullopt, std::nullopt);
    else
        m_frame->ShowNotice(SeverityName(alert->Severity), alert->Why, Level(alert->Severity));
    m_frame->ShowActions(std::vector<Markup::MainViewFrame::Command>{
        {"acknowledge", alert->Acknowledged ? "Un-acknowledge" : "Acknowledge", true},
        {"openTarget", "Open", true}});
}

} // namespace Vantrel::DataFactory::Presentation::Alerts
