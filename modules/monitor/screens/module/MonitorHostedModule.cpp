/*
 * Joins the pages to the ports. A page event starts a coroutine that reads the store or writes a
 * command, switches to the frame dispatcher and hands the answer to the pages, and Track passes
 * such tasks to the pending work. Answers can arrive out of order, so the list read checks a
 * ticket and the occurrence read checks the selection before anything is shown. Retention edits
 * run through the binding, which comes back here for a confirmation; one question is open at a
 * time, held in m_confirmation and m_answer. The rest describes the retention setting and
 * registers the services.
 */
#include "Monitor/Presentation/MonitorHostedModule.h"

#include "Markup/ControlRegistry.h"
#include "Markup/Entity/ModuleComposition.h"
#include "Markup/Entity/ReadAfterAction.h"
#include "Application/Relay/RelaySentence.h"
#include "Toolkit/Controls/Toast.h"
#include "Toolkit/Controls/StubPage.h"

#include "Settings/SettingsSchema.h"
#include "Toolkit/Controls/Button.h"
#include "Toolkit/Controls/Dialog.h"
#include "Toolkit/Controls/InfoBar.h"
#include "Toolkit/Core/FrameSwitchAwaitable.h"
#include "Toolkit/Core/IClipboard.h"
#include "Toolkit/Core/UiScene.h"

#include "vt/culture.h"
#include "vt/exception.h"
#include "vt/format.h"

#include <cmath>

namespace Vantrel::Monitor {

using Application::AlertThreshold;
using Application::FaultCountsQuery;
using Application::FaultGroup;
using Application::FaultQuery;
using Application::IFaultCommands;
using Application::IFaultStoreReads;
using Application::IMonitorSettingsCommands;

namespace {

constexpr const char* SettingsBody =
    "Monitor's settings are on the host's Settings surface. This host has not mounted one.";

// nearbyint goes to the even neighbour on a tie under the default rounding mode, so 2.5 gives 2
// and 3.5 gives 4.
std::string Whole(double value) {
    return vt::ToString(static_cast<int64_t>(std::nearbyint(value)), "D", vt::CultureInfo::CurrentCulture());
}

std::shared_ptr<Button> DialogButton(const std::string& text, ButtonVariant variant, float width) {
    auto button = std::make_shared<Button>(text);
    button->SetVariant(variant);
    button->SetBounds(Gfx::Rect::FromXYWH(0, 0, width, 28));
    return button;
}

} // namespace

MonitorHostedModule::MonitorHostedModule(
    std::shared_ptr<IFaultStoreReads> faults, std::shared_ptr<IFaultCommands> commands,
    std::shared_ptr<const vt::TimeProvider> clock, std::shared_ptr<Markup::ControlRegistry> controls,
    std::optional<ShellDescription> description, std::shared_ptr<IMonitorSettingsCommands> retention,
    std::shared_ptr<Settings::SettingsStore> settings, std::optional<AlertsSummary> alerts,
    std::shared_ptr<FrameDispatcher> dispatcher, Application::RetentionSaves::Delay delay)
    : m_faults(std::move(faults)), m_commands(std::move(commands)), m_clock(std::move(clock)),
      m_dispatcher(std::move(dispatcher)) {
    vt::ArgumentException::ThrowIfNull(m_faults, "faults");
    vt::ArgumentException::ThrowIfNull(m_commands, "commands");
    vt::ArgumentException::ThrowIfNull(m_clock, "clock");
    vt::ArgumentException::ThrowIfNull(controls, "registry");

    m_parts.Shell = std::make_shared<MonitorShell>(std::move(description));
    m_parts.Overview = std::make_shared<Presentation::Overview::OverviewPage>(controls);
    m_parts.Faults = std::make_shared<Presentation::Faults::FaultsPage>(controls);
    m_parts.Pending = std::make_shared<Vantrel::Application::PendingWork>();
    // The names are keys: the navigation's destinations and the lookup in ShowHostSettings have to
    // spell them the same way.
    m_parts.Pages = {{"Overview", m_parts.Overview},
                     {"Faults", m_parts.Faults},
                     {"Alerts", std::make_shared<Vantrel::StubPage>("Alerts", AlertsNote(alerts))},
                     {"Settings", std::make_shared<Vantrel::StubPage>("Settings", SettingsBody)}};

    // The shell opens on the overview; the host's load reads its data, so the handler that reloads on a
    // selection is subscribed only after this first one.
    auto& shell = *m_parts.Shell;
    shell.ShowPage(m_parts.Overview);
    shell.SelectDestination("Overview");
    m_subscriptions.push_back(shell.Nav()->SelectionChanged.Subscribe([this](int32_t) {
        const auto destination = Markup::ShowSelectedPage(*m_parts.Shell, m_parts.Pages);
        // The faults list reads itself as its showing begins (ShownAgain); the apps and counts are read here.
        if (destination == "Overview") Track(LoadAsync());
        if (destination == "Faults") Track(ShowAppsAndCountsAsync());
    }));
    m_subscriptions.push_back(
        m_parts.Overview->FaultsRequested.Subscribe([this] { m_parts.Shell->SelectDestination("Faults"); }));

    // Both halves are needed, the store the value is edited in and the port that applies it.
    // Without one of them m_binding stays empty and LoadAsync leaves the settings out.
    if (settings && retention) {
        m_binding = MonitorSettingsBinding::Create(
            std::move(settings), std::move(retention), m_parts.Pending,
            [dispatcher = m_dispatcher]() -> vt::Task<> { co_await FrameSwitchAwaitable(dispatcher); },
            [this](int32_t saved, int32_t wanted) { return ConfirmShorteningAsync(saved, wanted); },
            std::move(delay));
    }

    auto& page = *m_parts.Faults;
    m_subscriptions.push_back(
        page.SelectionChanged.Subscribe([this](const FaultGroup& g) { Track(OpenAsync(g)); }));
    m_subscriptions.push_back(page.FilterChanged.Subscribe([this](bool) { Track(ShowFaultsAsync()); }));
    m_subscriptions.push_back(page.AcknowledgedChanged.Subscribe([this](const FaultGroup& g, bool value) {
        Track(WriteThenReloadAsync(m_commands->SetAcknowledgedAsync(g.Fingerprint, value),
                                   g.Type + (value ? " was acknowledged" : " is no longer acknowledged")));
    }));
    m_subscriptions.push_back(page.ResolvedChanged.Subscribe([this](const FaultGroup& g, bool value) {
        Track(WriteThenReloadAsync(m_commands->SetResolvedAsync(g.Fingerprint, value),
                                   g.Type + (value ? " was resolved" : " was opened again")));
    }));
    // Shown again (its rail row chosen after another's, the module mounted again) the list reads again
    // under its filters, its selection kept and the selected group's occurrences read again with it.
    m_subscriptions.push_back(page.ShownAgain.Subscribe([this] { Track(ShowFaultsAgainAsync()); }));
    m_subscriptions.push_back(page.CopyRequested.Subscribe([this](const FaultGroup& g) { Copy(g); }));
}

void MonitorHostedModule::Track(vt::Task<> task) {
    (void)m_parts.Pending->Track(std::move(task));
}

vt::Task<> MonitorHostedModule::ShowAppsAndCountsAsync(vt::CancellationToken cancellation) {
    auto apps = co_await m_faults->AppsAsync(cancellation);
    co_await FrameSwitchAwaitable(m_dispatcher);
    const std::vector<std::string> list(apps.begin(), apps.end());
    m_parts.Overview->Surface()->ShowApps(list);
    m_parts.Faults->ShowApps(list);
    co_await ShowCountsAsync();
}

vt::Task<> MonitorHostedModule::LoadAsync(vt::CancellationToken cancellation) {
    // The apps come first because filling the picker can change its choice: an app no longer
    // listed falls back to "All apps", and the fault query has to be built from that. A failure
    // ends the load where it happens, so the settings are read only after both.
    co_await ShowAppsAndCountsAsync(cancellation);
    co_await ShowFaultsAsync();
    if (m_binding) co_await m_binding->LoadAsync(cancellation);
}

vt::Task<> MonitorHostedModule::ShowCountsAsync() {
    // The clock is read once so that the windows share one end. At noon UTC on a Friday, new means
    // since noon the Friday before, arriving means since 11:00, and today is Friday by UTC,
    // whatever the user's zone. The app filter of the faults page does not apply here.
    const auto now = m_clock->GetUtcNow();
    FaultCountsQuery query{.NewSince = now.AddDays(-7),
                           .ArrivingSince = now.AddHours(-1),
                           .Today = vt::DateOnly::FromDateTime(now.UtcDateTime()),
                           .Days = 7,
                           .App = std::nullopt};
    auto counts = co_await m_faults->CountsAsync(query);
    co_await FrameSwitchAwaitable(m_dispatcher);
    m_parts.Overview->Show(counts);
}

vt::Task<> MonitorHostedModule::ShowFaultsAsync() {
    // The filters are read from controls, hence the switch before the query and not only after the
    // answer.
    co_await FrameSwitchAwaitable(m_dispatcher);
    auto& page = *m_parts.Faults;
    // At most 100 groups are asked for, so the totals on the page count what was returned and not
    // all that the store may hold.
    FaultQuery query{.App = page.App(),
                     .Module = std::nullopt,
                     .MinLevel = page.MinLevel(),
                     .IncludeResolved = page.IncludeResolved(),
                     .Take = 100};
    // Taken before the wait: if the filter changes while this read is out, the next read gets a
    // newer ticket and this answer is dropped even when it arrives last.
    const auto ticket = page.StartRead();
    auto groups = co_await m_faults->GroupsAsync(query);
    co_await FrameSwitchAwaitable(m_dispatcher);
    // A read started since has the later answer; this one arrived late.
    if (!m_parts.Faults->IsLatestRead(ticket)) co_return;
    m_parts.Faults->Show(std::vector<FaultGroup>(groups.begin(), groups.end()));
}

// The group is taken by value because the coroutine suspends: a reference could lead into a grid
// row that a reload has replaced by the time the answer is compared with the selection.
vt::Task<> MonitorHostedModule::OpenAsync(FaultGroup group) {
    auto occurrences = co_await m_faults->OccurrencesAsync(group.Fingerprint, 50);
    co_await FrameSwitchAwaitable(m_dispatcher);
    auto& page = *m_parts.Faults;
    // An answer for a group the user has left behind is dropped.
    const auto* selected = page.Selected();
    if (!selected || selected->Fingerprint != group.Fingerprint) co_return;
    page.SetOccurrences(std::vector<Application::Fault>(occurrences.begin(), occurrences.end()));
    page.ShowSelection();
}

vt::Task<> MonitorHostedModule::ShowFaultsAgainAsync() {
    // The list goes first, since Show drops the occurrences of a group that did not come back; the
    // selection is asked for afterwards, so such a group is not read again.
    co_await ShowFaultsAsync();
    co_await FrameSwitchAwaitable(m_dispatcher);
    if (const auto* selected = m_parts.Faults->Selected()) co_await OpenAsync(*selected);
}

vt::Task<> MonitorHostedModule::WriteThenReloadAsync(vt::Task<> write, std::string done) {
    // A failed write throws here, so neither the reads nor the done sentence follow a change that
    // was not stored.
    co_await std::move(write);
    // The change is stored whatever the reads after it meet: their failure says so, with the rows kept.
    // The toast is the module's: it goes when the user leaves Monitor.
    std::weak_ptr<UiElement> faults = m_parts.Faults;
    std::weak_ptr<UiElement> shell = m_parts.Shell;
    auto dispatcher = m_dispatcher;
    auto tell = [this, faults, shell, dispatcher](const std::string& sentence) {
        auto show = [this, faults, shell, sentence] {
            m_readAgainNotice = sentence;
            if (auto alive = faults.lock())
                if (auto scene = alive->Scene()) {
                    // The shell is preferred as owner; the faults page stands in when the shell is
                    // already gone. Without a scene no toast is shown, and only the sentence is
                    // kept.
                    auto owner = shell.lock();
                    Toast::ShowFor(owner ? owner : alive, scene, sentence, 8, InfoBarSeverity::Warning);
                }
        };
        if (dispatcher)
            dispatcher->Post(std::move(show));
        else
            show();
    };
    // The module goes in as a parameter, which is copied into the coroutine's frame. A capture
    // would live in the lambda object instead, and the task would read freed memory if it
    // outlasted that temporary.
    co_await Markup::ReadAgainAfter(
        [](MonitorHostedModule* self) -> vt::Task<> {
            co_await self->ShowCountsAsync();
            co_await self->ShowFaultsAsync();
        }(this),
        std::move(done), "list", std::move(tell), &::Vantrel::Application::Relay::SentenceOf);
}

void MonitorHostedModule::Copy(const FaultGroup& group) {
    auto scene = m_parts.Faults->Scene();
    // Without a scene or clipboard nothing was copied, so the page must not show its notice
    // either.
    if (!scene || !scene->Clipboard()) return;
    scene->Clipboard()->SetText(Application::FaultRules::CopyText(group));
    m_parts.Faults->ShowCopied(group);
}

std::string MonitorHostedModule::ShorteningText(int32_t saved, int32_t wanted) {
    return "Keeping occurrences for " + vt::ToString(wanted, "D", vt::CultureInfo::CurrentCulture()) +
           (wanted == 1 ? " day" : " days") + " instead of " +
           vt::ToString(saved, "D", vt::CultureInfo::CurrentCulture()) +
           " deletes every occurrence and stack trace older than the new window. Fault groups and their "
           "counts are kept.";
}

vt::Task<bool> MonitorHostedModule::ConfirmShorteningAsync(int32_t saved, int32_t wanted) {
    co_await FrameSwitchAwaitable(m_dispatcher);
    auto scene = m_parts.Shell->Scene();
    // Without a scene nobody can be asked, and an unasked shortening deletes nothing.
    if (!scene) co_return false;
    // An earlier question still open is answered with no, so its waiting caller resumes and
    // m_confirmation and m_answer are free for this one.
    AnswerConfirmation(false);
    auto dialog = std::make_shared<Dialog>();
    dialog->SetTitle("Delete older occurrences?");
    dialog->SetWidth(440);
    auto bar = std::make_shared<InfoBar>();
    bar->SetSeverity(InfoBarSeverity::Warning);
    bar->SetMessage(ShorteningText(saved, wanted));
    bar->SetWrapMessage(true);
    bar->SetIsClosable(false);
    bar->SetBounds(Gfx::Rect::FromXYWH(0, 0, 408, 96));
    dialog->SetContent(bar);
    // Keeping is the default (last and primary): a hasty Enter deletes no occurrence.
    auto cancel =
        DialogButton("Keep " + vt::ToString(saved, "D", vt::CultureInfo::CurrentCulture()) + " days",
                     ButtonVariant::Primary, 120);
    auto shorten = DialogButton("Delete and shorten", ButtonVariant::Secondary, 150);
    cancel->Clicked.Add([this] { AnswerConfirmation(false); });
    shorten->Clicked.Add([this] { AnswerConfirmation(true); });
    dialog->Buttons().push_back(shorten);
    dialog->Buttons().push_back(cancel);
    dialog->SyncChildren();
    m_confirmation = dialog;
    m_answer.emplace();
    // Taken before the dialog is shown, because AnswerConfirmation moves m_answer away and the
    // coroutine could no longer reach it.
    auto answer = m_answer->Task();
    std::weak_ptr<Dialog> shown = dialog;
    // A dialog closed without a button counts as no. The comparison keeps a late close of an older
    // dialog from answering a newer question, and the weak pointer keeps the dialog from owning
    // itself through its own callback.
    scene->ShowDialog(dialog, [this, shown] {
        if (m_confirmation && m_confirmation == shown.lock()) AnswerConfirmation(false);
    });
    co_return co_await answer;
}

void MonitorHostedModule::AnswerConfirmation(bool confirmed) {
    // Both members are emptied before the dialog closes. Closing may run the callback given to
    // ShowDialog, which then finds no confirmation and stays quiet; otherwise its no could reach
    // the waiting caller ahead of a yes. The result is set last, as it may resume that caller at
    // once. With no question open this does nothing.
    auto dialog = std::move(m_confirmation);
    m_confirmation.reset();
    auto answer = std::move(m_answer);
    m_answer.reset();
    if (dialog)
        if (auto scene = m_parts.Shell->Scene()) scene->CloseDialog(dialog);
    if (answer) answer->TrySetResult(confirmed);
}

// One hour gives "an hour", two hours "2 hours". Ninety minutes has 30 left over after the hours
// and falls through to "90 minutes", so the half hour is not rounded away.
std::string MonitorHostedModule::QuietPhrase(vt::TimeSpan quiet) {
    if (quiet == vt::TimeSpan::FromHours(1)) return "an hour";
    if (quiet >= vt::TimeSpan::FromHours(1) && quiet.Minutes() == 0)
        return Whole(quiet.TotalHours()) + " hours";
    return Whole(quiet.TotalMinutes()) + " minutes";
}

std::string MonitorHostedModule::AlertsNote(const std::optional<AlertsSummary>& summary) {
    const AlertThreshold rule =
        summary && summary->Threshold ? *summary->Threshold : AlertThreshold::Default();
    const bool delivered = summary && summary->DeliveryComposed;
    std::string text = std::string("An unresolved fault group ") + (delivered ? "raises" : "would raise") +
                       " an alert at " + std::string(vt::EnumName(rule.MinLevel)) + " or worse once it has " +
                       vt::ToString(rule.MinOccurrences, "D", vt::CultureInfo::CurrentCulture()) +
                       " occurrences, and again after " + QuietPhrase(rule.Quiet) +
                       " while it keeps arriving. That is the default rule; a saved threshold replaces it. ";
    if (delivered)
        text += "Each alert goes to the alert delivery this host composed; Communications sends it as a message.";
    else
        text += "No part of this program checks the fault groups against the rule or delivers an alert yet "
                "(Communications, where an app composes it, is handed none to send), so this page lists no "
                "alert: the groups that would raise one are under Faults.";
    return text + " Editing the threshold on this page is not built yet.";
}

void MonitorHostedModule::ShowHostSettings(std::function<void()> open) {
    auto page = std::dynamic_pointer_cast<Vantrel::StubPage>(m_parts.Pages["Settings"]);
    if (!page || !open) return;
    page->Text()->SetText(std::string(SettingsElsewhereText));
    page->SetAction(std::string(OpenSettingsText), std::move(open));
    page->Layout();
}

void MonitorSettingsContributor::Contribute(Settings::SettingsSchema& schema) {
    auto definition = std::make_shared<Settings::SettingDefinition>();
    definition->Id = std::string(MonitorSettingsBinding::Key);
    definition->Kind = Settings::SettingKind::Int;
    definition->Label = "Occurrences kept for (days)";
    definition->Category = "Retention";
    definition->Default = vt::Object(int32_t{30});
    definition->Description = "How long a fault occurrence and its stack trace are kept before the database "
                              "drops it. Shortening this "
                              "deletes every occurrence older than the new window. Fault groups are kept "
                              "forever, so a group's count "
                              "outlives the occurrences it counted.";
    definition->Level = 1;
    schema.Register(std::move(definition));
}

vt::ServiceCollection& AddMonitorModule(vt::ServiceCollection& services) {
    using P = vt::IServiceProvider;
    // The system clock is a static the container must not delete, so the pointer is built over an
    // empty owner: it points at the clock but counts and frees nothing. A clock registered earlier
    // wins.
    services.TryAddSingleton<vt::TimeProvider>(std::shared_ptr<vt::TimeProvider>(
        std::shared_ptr<void>(), const_cast<vt::TimeProvider*>(&vt::TimeProvider::System())));
    services.TryAddEnumerable<Vantrel::Application::IHostedModule, MonitorHostedModule>(
        vt::ServiceLifetime::Singleton, [](P& provider) {
            // The reads, the commands and the controls must be registered by the host, or
            // resolving the module throws. What is fetched with GetService may be absent; without
            // the retention port or the settings store no binding is made. No alerts summary is
            // passed, so the alerts page words its rule as "would raise".
            return std::make_shared<MonitorHostedModule>(
                provider.GetRequiredService<IFaultStoreReads>(),
                provider.GetRequiredService<IFaultCommands>(),
                provider.GetRequiredService<vt::TimeProvider>(),
                provider.GetRequiredService<Markup::ControlRegistry>(), std::nullopt,
                provider.GetService<IMonitorSettingsCommands>(),
                provider.GetService<Settings::SettingsStore>(), std::nullopt,
                provider.GetService<FrameDispatcher>());
        });
    // TryAddEnumerable adds the contributor beside those of other modules, and a second call of
    // this function does not add it twice.
    services.TryAddEnumerable<Settings::ISettingsContributor, MonitorSettingsContributor>(
        vt::ServiceLifetime::Singleton, [](P&) { return std::make_shared<MonitorSettingsContributor>(); });
    return Markup::AddModuleAsItself<Vantrel::Application::IHostedModule, MonitorHostedModule>(
        services, "More than one monitor module is registered.", "No monitor module is registered.");
}

} // namespace Vantrel::Monitor
