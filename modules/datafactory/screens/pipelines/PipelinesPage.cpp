/*
 * Shows pipelines in a filtered, sortable grid with a blade for the selected one. The constructor
 * fills the filter strip and columns, builds the frame and turns control events into the page's
 * own; a filter change only raises FilterChanged, and nothing here refreshes by itself.
 * RefreshAsync reads the service with the current filter, switches to the dispatcher, shows the
 * rows and rebinds the detail. Blade actions and row menu entries meet in OnAction, which picks
 * the event by action name and the current selection.
 */
#include "DataFactory/Presentation/Pipelines/PipelinesPage.h"

#include "Toolkit/Controls/ComboBox.h"
#include "Toolkit/Controls/MenuItem.h"
#include "Toolkit/Controls/SearchBox.h"
#include "Toolkit/Controls/SegmentedControl.h"
#include "Toolkit/Core/FrameSwitchAwaitable.h"
#include "Toolkit/Views/ViewItem.h"

#include "vt/culture.h"
#include "vt/enum.h"
#include "vt/exception.h"
#include "vt/format.h"
#include "vt/text.h"

#include <algorithm>
#include <cstdio>

namespace Vantrel::DataFactory::Presentation::Pipelines {

using namespace Application;

namespace {

constexpr const char* Dash = "\u2014";
constexpr float SinkShownFrom = 1195;
constexpr float TriggerShownFrom = 1480;

const PipelineSummary* PipelineOf(const ViewItem& item) {
    return Markup::RecordOf<PipelineSummary>(item);
}

// Sort order of the state column: ascending, failed pipelines lead, then running, then paused. Any
// other state shares 3, so those tie.
int Rank(PipelineState state) {
    switch (state) {
    case PipelineState::Failed:
        return 0;
    case PipelineState::Running:
        return 1;
    case PipelineState::Paused:
        return 2;
    default:
        return 3;
    }
}

std::string StateName(PipelineState state) {
    return std::string(vt::EnumName(state));
}

} // namespace

// Fractions of a second are cut off and there is no hour unit: 187 s gives 3 minutes and 187 % 60
// = 7, so "3m 07s", while 3725 s gives "62m 05s".
std::string PipelinesPage::DurationText(const std::optional<vt::TimeSpan>& duration) {
    if (!duration) return Dash;
    const auto ticks = duration->Ticks();
    const auto seconds = static_cast<int>((ticks / vt::TimeSpan::TicksPerSecond) % 60);
    const auto minutes = ticks / vt::TimeSpan::TicksPerMinute;
    char text[48];
    if (minutes >= 1)
        std::snprintf(text, sizeof text, "%lldm %02ds",
                      static_cast<long long>(std::min<int64_t>(minutes, 2147483647)), seconds);
    else
        std::snprintf(text, sizeof text, "%ds", seconds);
    return text;
}

std::string PipelinesPage::CountText(int64_t count) {
    return Markup::CountOf(count, "pipeline", "pipelines");
}

std::string PipelinesPage::When(const std::optional<vt::DateTimeOffset>& at) {
    return at ? vt::ToString(*at, "dd MMM HH:mm") : std::string(Dash);
}

PipelinesPage::PipelinesPage(std::shared_ptr<PipelineService> service,
                             std::shared_ptr<Markup::ControlRegistry> controls,
                             std::shared_ptr<FrameDispatcher> dispatcher)
    : ServiceGridPage(std::move(service), std::move(controls), std::move(dispatcher)) {
    // CurrentFilter casts the segment index straight to PipelineStateFilter, so these entries must
    // stay in the order of that enum's values.
    m_filters->Segments()->Items() = {"All", "Enabled", "Failing", "Paused"};
    m_filters->Segments()->SetSelectedIndex(0);
    // The first entry means no trigger filter; CurrentFilter compares against this exact text, so
    // both must change together.
    m_filters->List()->Items() = {"Any trigger", "Daily",  "Hourly", "Tumbling",
                                  "Change feed", "Weekly", "Manual"};
    m_filters->List()->SetPlaceholder("Any trigger");
    m_filters->Search()->SetPlaceholder("Search pipelines\u2026");

    auto& columns = m_grid->Columns();
    columns.push_back(
        Column("id", "Pipeline", GridLength::Star(1.3f), 140, [](const auto& p) { return p.Id; }));
    columns.push_back(
        Column("source", "Source", GridLength::Pixel(96), 60, [](const auto& p) { return p.Source; }));
    columns.push_back(
        Column("sink", "Sink", GridLength::Pixel(84), 60, [](const auto& p) { return p.Sink; }));
    columns.push_back(
        Column("trigger", "Trigger", GridLength::Star(0.9f), 110, [](const auto& p) { return p.Trigger; }));
    columns.push_back(Column("last", "Last run", GridLength::Pixel(100), 60,
                             [](const auto& p) { return When(p.LastRunAt); }));
    columns.push_back(Column("median", "Median", GridLength::Pixel(88), 60,
                             [](const auto& p) { return DurationText(p.Median()); }));
    auto state = Column("state", "State", GridLength::Pixel(100), 60,
                        [](const auto& p) { return StateName(p.State); });
    // Orders by Rank rather than by the shown name. A row without a record gets 4, one past the
    // highest rank, so it follows every pipeline in ascending order.
    state->Comparer = [](const ViewItem& a, const ViewItem& b) {
        const auto* x = PipelineOf(a);
        const auto* y = PipelineOf(b);
        const int left = x ? Rank(x->State) : 4;
        const int right = y ? Rank(y->State) : 4;
        return left < right ? -1 : left > right ? 1 : 0;
    };
    columns.push_back(state);

    BuildFrame();

    // Subscribed after SetSelectedIndex(0) above, so setting up the strip does not raise
    // FilterChanged.
    Keep(m_filters->Segments()->SelectionChanged.Subscribe([this](int32_t) { FilterChanged.Raise(); }));
    Keep(m_filters->List()->SelectionChanged.Subscribe([this](int32_t) { FilterChanged.Raise(); }));
    Keep(m_filters->Search()->SearchRequested.Subscribe(
        [this](const std::string&) { FilterChanged.Raise(); }));
    Keep(m_grid->RowActivated.Subscribe([this](const ViewItem& item) {
        if (const auto* pipeline = PipelineOf(item)) BuilderRequested.Raise(*pipeline);
    }));
    Keep(m_frame->ActionInvoked.Subscribe([this](const std::string& name) { OnAction(name); }));
    Keep(m_frame->PrimaryInvoked.Subscribe([this] { PublishAllRequested.Raise(); }));
    Keep(m_frame->CommandInvoked.Subscribe([this](const std::string& name) {
        if (name == "new") NewPipelineRequested.Raise();
    }));
    m_frame->ShowHeader("Pipelines", CountText(0), "Publish all");
    m_frame->ShowCommands({{"new", "New pipeline", true}});
    ShowNothingSelected();
    m_grid->SetContextMenu(RowMenu());
}

// A right click selects the row first, so the entries act on the selection as the blade's actions do.
vt::ReadOnlyList<std::shared_ptr<MenuItem>> PipelinesPage::RowMenu() {
    // The action strings are the names OnAction tests for; one it does not know would do nothing
    // on a click.
    auto entry = [this](std::string text, std::string action) {
        auto item = std::make_shared<MenuItem>(std::move(text));
        item->Clicked.Add([this, action = std::move(action)] { OnAction(action); });
        return item;
    };
    return vt::ReadOnlyList<std::shared_ptr<MenuItem>>(
        {entry("Open in Builder", "builder"), entry("Trigger now", "triggerNow"), entry("Runs", "runs"),
         MenuItem::MakeSeparator(), entry("Delete\u2026", "delete")});
}

PipelineFilter PipelinesPage::CurrentFilter() const {
    PipelineFilter filter;
    const auto index = m_filters->Segments()->SelectedIndex();
    // A negative index, as with no segment selected, is read as All rather than cast.
    filter.State = index < 0 ? PipelineStateFilter::All : static_cast<PipelineStateFilter>(index);
    if (auto trigger = m_filters->List()->SelectedItem(); trigger && *trigger != "Any trigger")
        filter.Trigger = trigger;
    filter.Search = m_filters->Search()->Text();
    return filter;
}

vt::Task<> PipelinesPage::RefreshAsync(vt::CancellationToken cancellation) {
    // The local copy keeps the service alive while the coroutine is suspended. The filter is taken
    // once, before the read, so a change made during the wait needs another refresh.
    auto service = m_service;
    auto result = co_await service->ListAsync(CurrentFilter(), cancellation);
    // The read may resume elsewhere, so the controls are touched only after the switch to the
    // page's dispatcher.
    co_await FrameSwitchAwaitable(Dispatcher());
    ShowRows(result.Rows, result.EmptyMessage(), "No pipeline matches the column filters.");
    m_frame->ShowHeader("Pipelines", CountText(RowCount()), "Publish all");
    m_frame->ShowCommands({{"new", "New pipeline", true}});
    co_await BindDetailAsync(cancellation);
    Layout();
}

void PipelinesPage::ShowNothingSelected() {
    ShowBlade(nullptr, std::nullopt);
}

// The summary is taken by value so that it lives in the coroutine's frame: ShowBlade gets its
// address after the awaits, when a caller's object could be gone.
vt::Task<> PipelinesPage::ShowDetailAsync(PipelineSummary pipeline, vt::CancellationToken cancellation) {
    auto reads = m_service->Reads();
    auto detail = co_await reads->DetailAsync(pipeline.Id, cancellation);
    co_await FrameSwitchAwaitable(Dispatcher());
    ShowBlade(&pipeline, detail);
}

// Paused and running pipelines are skipped without a message. The row menu offers its entry
// whatever the state, so this test is what stops the request there.
void PipelinesPage::TriggerSelected() {
    if (auto pipeline = Selected();
        pipeline && pipeline->State != PipelineState::Paused && pipeline->State != PipelineState::Running)
        TriggerNowRequested.Raise(*pipeline);
}

// Does nothing without a selection or for an unknown name. "triggerNow" goes through
// TriggerSelected for its state check instead of raising the event directly.
void PipelinesPage::OnAction(const std::string& name) {
    const auto pipeline = Selected();
    if (!pipeline) return;
    if (name == "triggerNow")
        TriggerSelected();
    else if (name == "builder")
        BuilderRequested.Raise(*pipeline);
    else if (name == "runs")
        RunsRequested.Raise();
    else if (name == "delete")
        DeleteRequested.Raise(*pipeline);
}

// A null pipeline shows the empty blade. Without a detail, folder and trigger come from the
// summary, and the facts only a detail holds show a dash.
void PipelinesPage::ShowBlade(const PipelineSummary* pipeline, const std::optional<PipelineDetail>& detail) {
    if (!pipeline) {
        Markup::ShowEmptyBlade(*m_frame, "Select a pipeline to see its facts.");
        return;
    }
    const auto& s = *pipeline;
    // An empty detail value counts as missing: a detail folder of "" beside a summary folder of
    // "Sales" shows "Sales".
    const auto folder = detail && !detail->Folder.empty() ? detail->Folder : s.Folder;
    const auto trigger = detail && !detail->Trigger.empty() ? detail->Trigger : s.Trigger;
    const auto description =
        detail && detail->Description && !vt::text::IsNullOrWhiteSpace(*detail->Description)
            ? *detail->Description
            : std::string(Dash);
    m_frame->ShowBlade(s.Id, StateName(s.State), folder + " \u00b7 " + trigger);
    m_frame->ShowSections(std::vector<std::pair<std::string, std::string>>{
        {"Folder", folder},
        {"Description", description},
        {"Trigger", trigger},
        {"Container", detail ? detail->Container : std::string(Dash)},
        {"Concurrency", detail ? std::to_string(detail->Concurrency) : std::string(Dash)},
        {"Timeout", detail ? DurationText(detail->Timeout) : std::string(Dash)},
        {"Owner", detail ? detail->Owner : std::string(Dash)},
        {"Median", DurationText(s.Median())}});
    const bool paused = s.State == PipelineState::Paused;
    if (paused)
        m_frame->ShowNotice(std::string("Paused"),
                            std::string("Its trigger is stopped, so it will not run on a schedule."),
                            InfoBarSeverity::Warning);
    else
        m_frame->ShowNotice(std::nullopt, std::nullopt, std::nullopt);
    // A running pipeline is not started again beside its run: the install would refuse, and a second
    // click before the list moves on would otherwise ask twice.
    const bool running = s.State == PipelineState::Running;
    // A pipeline has one state, so at most one rule applies. In any other state the rule stays
    // empty and the command is enabled, so a disabled "Trigger now" always carries its reason.
    std::optional<std::string> rule;
    if (paused) rule = "Paused \u2014 start its trigger to run it.";
    if (running) rule = "Running \u2014 wait for its run to finish.";
    using Ruled = Markup::MainViewFrame::RuledCommand;
    m_frame->ShowActions(std::vector<Ruled>{Ruled{"triggerNow", "Trigger now", rule, !paused && !running},
                                            Ruled{"builder", "Builder", std::nullopt, true},
                                            Ruled{"runs", "Runs", std::nullopt, true}},
                         std::vector<Markup::MainViewFrame::Command>{{"delete", "Delete\u2026", true}});
}

void PipelinesPage::FitWidth(float width) {
    // At width 1300 the sink shows (1300 >= 1195) while trigger and median hide (1300 < 1480). The
    // ids must match those the constructor gives the columns, or a column's visibility is left
    // alone.
    for (const auto& column : m_grid->Columns()) {
        if (column->Id == "trigger" || column->Id == "median") column->Visible = width >= TriggerShownFrom;
        if (column->Id == "sink") column->Visible = width >= SinkShownFrom;
    }
}

} // namespace Vantrel::DataFactory::Presentation::Pipelines
