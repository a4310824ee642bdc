/*
 * Lists the triggers in a grid and describes the selected one in a blade. RefreshAsync reads the
 * list, fills the rows and the header count and then binds the detail. ShowDetailAsync reads the
 * detail and the watch text of one trigger, and ShowBlade turns them into sections, a notice and
 * actions. The page changes no trigger itself: OnAction and the primary button only raise events.
 * The static text helpers give the grid and the blade the same wording.
 */
#include "DataFactory/Presentation/Triggers/TriggersPage.h"

#include "Toolkit/Core/FrameSwitchAwaitable.h"
#include "Toolkit/Views/ViewItem.h"

#include "vt/culture.h"
#include "vt/exception.h"
#include "vt/format.h"

namespace Vantrel::DataFactory::Presentation::Triggers {

using namespace Application;

namespace {

constexpr const char* Dash = "\u2014";

std::string When(const vt::DateTimeOffset& at) {
    return vt::ToString(at, "dd MMM HH:mm");
}

std::string StateText(const TriggerSummary& trigger) {
    return trigger.Enabled ? "Enabled" : "Stopped";
}

// A watch text replaces the times altogether. Without one, at most three fires are listed, so five
// fires give the first three with ", " between them. A missing detail or an empty list gives the
// dash.
std::string NextFires(const std::optional<TriggerDetail>& detail, const std::optional<std::string>& watches) {
    if (watches) return *watches;
    if (!detail || detail->NextFires.empty()) return Dash;
    std::string text;
    size_t shown = 0;
    for (const auto& at : detail->NextFires) {
        if (shown == 3) break;
        // Tests the count before it is raised, so only the first time goes without a comma.
        if (shown++ > 0) text += ", ";
        text += When(at);
    }
    return text;
}

} // namespace

// The grid, the blade and the editor's type list all take their wording from here. A new kind
// needs its own case, or it falls to the default and reads "Manual" in all three.
std::string TriggersPage::KindLabel(TriggerKind kind) {
    switch (kind) {
    case TriggerKind::Schedule:
        return "Schedule";
    case TriggerKind::Tumbling:
        return "Tumbling";
    case TriggerKind::ChangeFeed:
        return "Change feed";
    case TriggerKind::BlobCreated:
        return "Blob created";
    case TriggerKind::FileArrived:
        return "File arrived";
    default:
        return "Manual";
    }
}

std::string TriggersPage::StartsText(const vt::ReadOnlyList<std::string>& pipelines) {
    if (pipelines.empty()) return "nothing";
    std::string text;
    for (const auto& id : pipelines) {
        if (!text.empty()) text += ", ";
        text += id;
    }
    return text;
}

// Chooses only the label. ShowBlade fills the row from LastFire for every kind, so a Tumbling
// trigger without one reads "Watermark" and "never".
std::string TriggersPage::WatermarkLabel(TriggerKind kind) {
    return kind == TriggerKind::Schedule || kind == TriggerKind::Manual ? "Last fire" : "Watermark";
}

std::string TriggersPage::CountText(int64_t count) {
    return Markup::CountOf(count, "trigger", "triggers");
}

TriggersPage::TriggersPage(std::shared_ptr<TriggerService> service,
                           std::shared_ptr<Markup::ControlRegistry> controls,
                           std::shared_ptr<FrameDispatcher> dispatcher)
    : ServiceGridPage(std::move(service), std::move(controls), std::move(dispatcher)) {
    m_filters->SetShowSearch(false);

    auto& columns = m_grid->Columns();
    columns.push_back(
        Column("id", "Trigger", GridLength::Star(1.3f), 140, [](const auto& t) { return t.Id; }));
    columns.push_back(
        Column("kind", "Type", GridLength::Pixel(110), 0, [](const auto& t) { return KindLabel(t.Kind); }));
    columns.push_back(Column("recurrence", "Recurrence", GridLength::Star(), 130,
                             [](const auto& t) { return t.Recurrence; }));
    columns.push_back(Column("pipelines", "Starts", GridLength::Star(), 120,
                             [](const auto& t) { return StartsText(t.Pipelines); }));
    columns.push_back(Column("next", "Next fire", GridLength::Pixel(120), 0, [](const auto& t) {
        return t.NextFire ? When(*t.NextFire) : std::string(Dash);
    }));
    columns.push_back(
        Column("enabled", "State", GridLength::Pixel(100), 0, [](const auto& t) { return StateText(t); }));

    BuildFrame();

    Keep(m_frame->ActionInvoked.Subscribe([this](const std::string& name) { OnAction(name); }));
    Keep(m_frame->PrimaryInvoked.Subscribe([this] { EditRequested.Raise(std::nullopt); }));
    // The header states 0 triggers until the first RefreshAsync replaces it.
    m_frame->ShowHeader("Triggers", CountText(0), "New trigger");
    ShowNothingSelected();
}

vt::Task<> TriggersPage::RefreshAsync(vt::CancellationToken cancellation) {
    // The local copy keeps the service alive while the read is pending, whatever happens to the
    // page's own pointer.
    auto service = m_service;
    auto triggers = co_await service->Reads()->ListAsync(cancellation);
    // The rows, the header and the blade are touched only after this switch, as the read may
    // resume elsewhere.
    co_await FrameSwitchAwaitable(Dispatcher());
    ShowRows(triggers, "No triggers yet", "No trigger matches the column filters.");
    m_frame->ShowHeader("Triggers", CountText(RowCount()), "New trigger");
    co_await BindDetailAsync(cancellation);
    Layout();
}

void TriggersPage::ShowNothingSelected() {
    ShowBlade(nullptr, std::nullopt, std::nullopt);
}

// The trigger is taken by value so that it lives in the coroutine through both reads. ShowBlade
// gets a pointer to that copy and does not keep it, so the pointer need not outlast the call.
vt::Task<> TriggersPage::ShowDetailAsync(TriggerSummary trigger, vt::CancellationToken cancellation) {
    auto service = m_service;
    auto detail = co_await service->Reads()->DetailAsync(trigger.Id, cancellation);
    auto watches = co_await service->WatchesAsync(trigger, cancellation);
    co_await FrameSwitchAwaitable(Dispatcher());
    ShowBlade(&trigger, detail, watches);
}

// Does nothing without a selection or for an unknown name. The names compared here have to match
// the command names that ShowBlade passes to ShowActions.
void TriggersPage::OnAction(const std::string& name) {
    const auto trigger = Selected();
    if (!trigger) return;
    if (name == "edit")
        EditRequested.Raise(*trigger);
    else if (name == "toggle")
        ToggleRequested.Raise(*trigger);
    else if (name == "delete")
        DeleteRequested.Raise(*trigger);
}

// A null trigger means that nothing is selected: the empty blade is shown, and detail and watches
// are ignored. With a trigger, either of the two may still be missing, and the rows fall back to
// the dash or "never".
void TriggersPage::ShowBlade(const TriggerSummary* trigger, const std::optional<TriggerDetail>& detail,
                             const std::optional<std::string>& watches) {
    if (!trigger) {
        Markup::ShowEmptyBlade(*m_frame, "Select a trigger to see when it fires.");
        return;
    }
    const auto& t = *trigger;
    const auto kind = KindLabel(t.Kind);
    const auto starts = StartsText(t.Pipelines);
    m_frame->ShowBlade(t.Id, StateText(t), kind + " \u00b7 " + t.Recurrence);
    m_frame->ShowSections(std::vector<std::pair<std::string, std::string>>{
        {"Type", kind},
        {"Recurrence", t.Recurrence},
        {"State", StateText(t)},
        {"Starts", starts},
        {"Next fires", NextFires(detail, watches)},
        {WatermarkLabel(t.Kind),
         detail && detail->LastFire ? When(*detail->LastFire) : std::string("never")}});
    // The same frame serves one trigger after another, so an enabled one has to clear the notice
    // that a stopped one may have left.
    if (t.Enabled)
        m_frame->ShowNotice(std::nullopt, std::nullopt, std::nullopt);
    else
        m_frame->ShowNotice(std::string("Stopped"),
                            "This trigger is not firing, so " + starts + " will not start on its schedule.",
                            InfoBarSeverity::Warning);
    // The toggle's label names what a press asks for, not the present state: a trigger whose state
    // reads "Enabled" offers "Stop".
    m_frame->ShowActions(
        std::vector<Markup::MainViewFrame::Command>{{"toggle", t.Enabled ? "Stop" : "Start", true},
                                                    {"edit", "Edit", true},
                                                    {"delete", "Delete\u2026", true}});
}

} // namespace Vantrel::DataFactory::Presentation::Triggers
