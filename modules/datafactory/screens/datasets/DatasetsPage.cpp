/*
 * Lists datasets in a filtered, searchable grid and shows the facts of the selected one in a blade
 * beside it. Changing the filter or search only raises FilterChanged; RefreshAsync does the
 * reading and then fills grid, header, foot and blade. Both coroutines read from the service first
 * and switch to the frame dispatcher before they touch a control. Leaving the page, for a schema
 * or a new source, is likewise announced by events.
 */
#include "DataFactory/Presentation/Datasets/DatasetsPage.h"

#include "DataFactory/Application/HomeService.h"

#include "Toolkit/Controls/SearchBox.h"
#include "Toolkit/Controls/SegmentedControl.h"
#include "Toolkit/Core/FrameSwitchAwaitable.h"
#include "Toolkit/Views/ViewItem.h"

#include "vt/enum.h"
#include "vt/exception.h"
#include "vt/format.h"

namespace Vantrel::DataFactory::Presentation::Datasets {

using namespace Application;

namespace {

constexpr const char* Dash = "\u2014";

// A dataset without a recorded write shows a dash.
std::string When(const std::optional<vt::DateTimeOffset>& at) {
    return at ? vt::ToString(*at, "dd MMM HH:mm") : std::string(Dash);
}

// The text on screen is the enumerator's own name, so renaming a Freshness value changes what the
// user reads.
std::string FreshnessName(Freshness freshness) {
    return std::string(vt::EnumName(freshness));
}

} // namespace

std::string DatasetsPage::Compact(int64_t rows) {
    return HomeService::Compact(rows);
}

std::string DatasetsPage::Plural(int64_t count) {
    return Markup::CountOf(count, "dataset", "datasets");
}

DatasetsPage::DatasetsPage(std::shared_ptr<DatasetService> service,
                           std::shared_ptr<Markup::ControlRegistry> controls,
                           std::shared_ptr<FrameDispatcher> dispatcher)
    : ServiceGridPage(std::move(service), std::move(controls), std::move(dispatcher)) {
    // The index of a segment is the filter number passed to the service. "All" has to stay first,
    // since RefreshAsync asks for filter 0 to get the whole catalogue.
    m_filters->Segments()->Items() = {"All", "Fresh", "Stale"};
    m_filters->Segments()->SetSelectedIndex(0);
    m_filters->Search()->SetPlaceholder("Search datasets\u2026");

    auto& columns = m_grid->Columns();
    columns.push_back(
        Column("id", "Dataset", GridLength::Star(1.4f), 150, [](const auto& d) { return d.Id; }));
    columns.push_back(
        Column("source", "Source", GridLength::Star(0.9f), 110, [](const auto& d) { return d.Source; }));
    columns.push_back(
        Column("format", "Format", GridLength::Pixel(88), 0, [](const auto& d) { return d.Format; }));
    columns.push_back(
        Column("rows", "Rows", GridLength::Pixel(96), 0, [](const auto& d) { return Compact(d.Rows); }));
    columns.push_back(Column("written", "Last write", GridLength::Pixel(110), 0,
                             [](const auto& d) { return When(d.LastWrite); }));
    columns.push_back(Column("fresh", "Freshness", GridLength::Pixel(100), 0,
                             [](const auto& d) { return FreshnessName(d.Freshness); }));

    // Filters and columns are filled before this call and m_frame is used only after it; keep that
    // order.
    BuildFrame();

    Keep(m_filters->Segments()->SelectionChanged.Subscribe([this](int32_t) { FilterChanged.Raise(); }));
    Keep(m_filters->Search()->SearchRequested.Subscribe(
        [this](const std::string&) { FilterChanged.Raise(); }));
    Keep(m_frame->PrimaryInvoked.Subscribe([this] { LinkSourceRequested.Raise(); }));
    Keep(m_frame->ActionInvoked.Subscribe([this](const std::string& name) {
        // The name must match the command that ShowBlade hands to ShowActions, otherwise the
        // button does nothing.
        if (name != "openSchema") return;
        if (auto dataset = Selected()) OpenSchemaRequested.Raise(dataset->Id);
    }));
    ShowNothingSelected();
}

int32_t DatasetsPage::CurrentFilter() const {
    // A negative index, meaning no segment is selected, counts as "All".
    return std::max(0, m_filters->Segments()->SelectedIndex());
}

vt::Task<> DatasetsPage::RefreshAsync(vt::CancellationToken cancellation) {
    // A local copy of the pointer keeps the service alive while the coroutine is suspended.
    auto service = m_service;
    auto rows = co_await service->ListAsync(CurrentFilter(), m_filters->Search()->Text(), cancellation);
    // A second, unfiltered read tells an empty catalogue from a filter that matches nothing, which
    // need different messages.
    auto all = co_await service->ListAsync(0, std::nullopt, cancellation);
    co_await FrameSwitchAwaitable(Dispatcher());
    m_catalogueHasAny = !all.empty();
    ShowRows(rows, m_catalogueHasAny ? "No dataset matches this filter and search." : "No datasets yet",
             "No dataset matches the column filters.");
    m_frame->ShowHeader("Datasets", Plural(RowCount()), "Link a source");
    m_foot->SetText(m_catalogueHasAny ? std::string()
                                      : std::string("Datasets are created by the agent, not by hand"));
    co_await BindDetailAsync(cancellation);
    Layout();
}

void DatasetsPage::ShowNothingSelected() {
    ShowBlade(nullptr, std::nullopt, {});
}

// The summary is taken by value so that it lives in the coroutine's frame; a reference could
// dangle by the time its address is passed to ShowBlade after the waits.
vt::Task<> DatasetsPage::ShowDetailAsync(DatasetSummary dataset, vt::CancellationToken cancellation) {
    auto reads = m_service->Reads();
    auto detail = co_await reads->DetailAsync(dataset.Id, cancellation);
    auto usedIn = co_await reads->UsedInAsync(dataset.Id, cancellation);
    co_await FrameSwitchAwaitable(Dispatcher());
    ShowBlade(&dataset, detail, usedIn);
}

// A null summary means no selection. Otherwise the detail's values win and the summary fills in
// when no detail was found, so the blade still shows the basic facts.
void DatasetsPage::ShowBlade(const DatasetSummary* summary, const std::optional<DatasetDetail>& detail,
                             const vt::ReadOnlyList<std::string>& usedIn) {
    if (!summary) {
        Markup::ShowEmptyBlade(*m_frame, "Select a dataset to see its facts.", std::nullopt);
        return;
    }
    const auto& s = *summary;
    const auto& id = detail ? detail->Id : s.Id;
    const auto& source = detail ? detail->Source : s.Source;
    const auto& format = detail ? detail->Format : s.Format;
    const auto rows = detail ? detail->Rows : s.Rows;
    // Falls back on the summary also when the detail exists but has no write time.
    const auto written = detail && detail->LastWrite ? detail->LastWrite : s.LastWrite;
    std::string users;
    for (const auto& name : usedIn)
        users += (users.empty() ? "" : ", ") + name;
    // Freshness comes from the summary even when a detail is at hand.
    m_frame->ShowBlade(id, FreshnessName(s.Freshness), format + " \u00b7 " + source);
    m_frame->ShowSections(std::vector<std::pair<std::string, std::string>>{
        {"Source", source},
        {"Format", format},
        {"Path", detail && detail->Path ? *detail->Path : std::string(Dash)},
        {"Rows", Compact(rows)},
        {"Last write", When(written)},
        {"Freshness", FreshnessName(s.Freshness)},
        {"Used in", users.empty() ? std::string("nothing yet") : users}});
    if (detail && detail->DriftNote && !detail->DriftNote->empty())
        m_frame->ShowNotice(std::string("Blocked"), *detail->DriftNote, InfoBarSeverity::Error);
    else
        m_frame->ShowNotice(std::nullopt, std::nullopt, std::nullopt);
    m_frame->ShowActions(std::vector<Markup::MainViewFrame::Command>{{"openSchema", "Open schema", true}});
}

} // namespace Vantrel::DataFactory::Presentation::Datasets
