/*
 * Lists the linked services in a grid and describes the selected one in a blade. RefreshAsync
 * reads the list, shows the rows, then the header that counts them, and then binds the detail of
 * the selection. The base class calls back into ShowNothingSelected or ShowDetailAsync, and both
 * end in ShowBlade, the one place that fills the blade. Tests are not run here: the buttons raise
 * events that the owner answers.
 */
#include "DataFactory/Presentation/LinkedServices/LinkedServicesPage.h"

#include "Toolkit/Core/FrameSwitchAwaitable.h"

#include "vt/culture.h"
#include "vt/enum.h"
#include "vt/exception.h"
#include "vt/format.h"

namespace Vantrel::DataFactory::Presentation::LinkedServices {

using namespace Application;

namespace {

// The grid column and the blade both take their endpoint text from here, so the rule for what may
// be shown cannot differ between them. A new place that shows an endpoint has to use it too.
std::string Shown(std::string_view endpoint) {
    return LinkedServiceRules::ShownEndpoint(endpoint);
}

std::string HealthName(ServiceHealth health) {
    return std::string(vt::EnumName(health));
}

} // namespace

std::string LinkedServicesPage::CountText(int64_t count) {
    return Markup::CountOf(count, "service", "services");
}

LinkedServicesPage::LinkedServicesPage(std::shared_ptr<LinkedServiceService> service,
                                       std::shared_ptr<Markup::ControlRegistry> controls,
                                       std::shared_ptr<FrameDispatcher> dispatcher)
    : ServiceGridPage(std::move(service), std::move(controls), std::move(dispatcher)) {
    m_filters->SetShowSearch(false);
    auto& columns = m_grid->Columns();
    using S = LinkedServiceSummary;
    columns.push_back(Column("id", "Service", GridLength::Star(1.2f), 140, [](const S& s) { return s.Id; }));
    columns.push_back(Column("kind", "Kind", GridLength::Pixel(110), 60, [](const S& s) { return s.Kind; }));
    columns.push_back(Column("endpoint", "Endpoint", GridLength::Star(1.4f), 160,
                             [](const S& s) { return Shown(s.Endpoint); }));
    columns.push_back(
        Column("auth", "Auth", GridLength::Pixel(140), 60, [](const S& s) { return s.AuthMethod; }));
    columns.push_back(Column("health", "Health", GridLength::Pixel(110), 60,
                             [](const S& s) { return HealthName(s.Health); }));
    BuildFrame();
    Keep(m_frame->PrimaryInvoked.Subscribe([this] { TestAllRequested.Raise(); }));
    Keep(m_frame->ActionInvoked.Subscribe([this](const std::string& name) {
        // The blade's commands arrive by name, and "test" is the name ShowBlade gives its only
        // action. Renaming one without the other would leave the button without effect.
        if (name != "test") return;
        // The selection is read at the click, and nothing is raised when there is none.
        if (auto selected = Selected()) TestOneRequested.Raise(selected->Id);
    }));
    ShowHeader();
    ShowNothingSelected();
}

void LinkedServicesPage::ShowHeader() {
    m_frame->ShowHeader("Linked services", CountText(RowCount()), "Test all");
}

vt::Task<> LinkedServicesPage::RefreshAsync(vt::CancellationToken cancellation) {
    auto service = m_service;
    auto list = co_await service->ListAsync(cancellation);
    co_await FrameSwitchAwaitable(Dispatcher());
    // Rows go in before the header, because the header's count comes from RowCount.
    ShowRows(list, "No linked services yet", "No service matches the column filters.");
    ShowHeader();
    co_await BindDetailAsync(cancellation);
    Layout();
}

void LinkedServicesPage::ShowNothingSelected() {
    ShowBlade(nullptr, std::nullopt);
}

// The summary is taken by value, so it is still valid for ShowBlade after the read has suspended
// this coroutine.
vt::Task<> LinkedServicesPage::ShowDetailAsync(LinkedServiceSummary summary,
                                               vt::CancellationToken cancellation) {
    auto service = m_service;
    auto detail = co_await service->DetailAsync(summary.Id, cancellation);
    co_await FrameSwitchAwaitable(Dispatcher());
    ShowBlade(&summary, detail);
}

void LinkedServicesPage::ShowBlade(const LinkedServiceSummary* summary,
                                   const std::optional<LinkedServiceDetail>& detail) {
    if (!summary) {
        Markup::ShowEmptyBlade(*m_frame, "Select a service to see its facts.", std::nullopt);
        return;
    }
    // The detail's values win over the grid row's, as they were read later. The row stands in when
    // the service returned no detail.
    const auto kind = detail ? detail->Kind : summary->Kind;
    const auto endpoint = Shown(detail ? detail->Endpoint : summary->Endpoint);
    const auto auth = detail ? detail->AuthMethod : summary->AuthMethod;
    const auto health = detail ? detail->Health : summary->Health;
    const auto tested = detail ? detail->LastTested : summary->LastTested;
    // Users come only from the detail. The placeholder is cleared before joining because an empty
    // string marks the first name, which gets no comma: two users a and b give "a, b".
    std::string usedBy = "nothing";
    if (detail && !detail->UsedBy.empty()) {
        usedBy.clear();
        for (const auto& user : detail->UsedBy)
            usedBy += (usedBy.empty() ? "" : ", ") + user;
    }
    m_frame->ShowBlade(summary->Id, HealthName(health), kind + " \u00b7 " + endpoint);
    m_frame->ShowSections(std::vector<std::pair<std::string, std::string>>{
        {"Kind", kind},
        {"Endpoint", endpoint},
        {"Auth", auth},
        {"Health", HealthName(health)},
        {"Last tested", tested ? vt::ToString(*tested, "dd MMM HH:mm") : std::string("never")},
        {"Used by", usedBy}});
    // A known reason is preferred to the general sentence. The else branch matters as much: it
    // clears the notice left by a service selected before.
    if (health == ServiceHealth::Unreachable)
        m_frame->ShowNotice(std::string("Unreachable"),
                            detail && detail->UnreachableReason
                                ? *detail->UnreachableReason
                                : std::string("The last connection test did not reach this service."),
                            InfoBarSeverity::Error);
    else
        m_frame->ShowNotice(std::nullopt, std::nullopt, std::nullopt);
    m_frame->ShowActions(std::vector<Markup::MainViewFrame::Command>{{"test", "Test connection", true}});
}

} // namespace Vantrel::DataFactory::Presentation::LinkedServices
