/*
 * Builds the communications module's pages and runs each page's events through to the services and
 * back. An event handler starts a coroutine and hands it to the shared pending work. The coroutine
 * calls a service, switches back to the frame through ToFrame and only then fills the page. The
 * log, channels and reporting reads take a ticket first, so an answer overtaken by a newer read is
 * dropped. An action such as a resend or a channel switch is followed by a fresh read of its page,
 * and a failure of that read is reported apart from the action. Registration and the sending
 * settings come at the end.
 */
#include "Communications/Presentation/CommunicationsHostedModule.h"

#include "Communications/Application/Channels/Channel.h"
#include "Communications/Application/CommunicationsRegistration.h"
#include "Markup/ControlRegistry.h"
#include "Markup/Entity/ModuleComposition.h"
#include "Markup/Entity/ReadAfterAction.h"
#include "Application/Relay/RelaySentence.h"
#include "Toolkit/Controls/StubPage.h"

#include "Settings/SettingsSchema.h"
#include "Toolkit/Controls/Toast.h"
#include "Toolkit/Core/FrameSwitchAwaitable.h"
#include "Toolkit/Core/UiScene.h"

#include "vt/culture.h"
#include "vt/exception.h"
#include "vt/format.h"
#include "vt/io.h"
#include "vt/text.h"

namespace Vantrel::Communications {

using Application::Channels::Channel;
using Application::Channels::ChannelRules;
using Application::Dashboard::Period;
using Application::Messages::CommunicationsSettings;
using Application::Messages::Message;
using Application::Messages::MessageDetail;
using Application::Reporting::ReportPeriod;

namespace {

// Title doubles as the key in the page map, so it has to equal the text of the rail row that opens
// the stub.
struct Stub {
    const char* Title;
    const char* Text;
};
// The Settings text holds only until ShowHostSettings replaces it with the sentence and button
// that lead to the host's own surface.
const Stub Stubs[] = {
    {"Compose", "Write a message, pick an audience and a channel, preflight it, then send. Not built yet."},
    {"Directory", "Audiences and the people in them, with CSV import. Not built yet."},
    {"Settings",
     "Communications' settings are on the host's Settings surface. This host has not mounted one."}};

// Takes what follows the last forward slash: "/tmp/out/log.csv" has it at index 8, so the result
// starts at 9 and is "log.csv". A path without one comes back whole, and a path that ends in one
// gives an empty name.
std::string FileNameOf(const std::string& path) {
    const auto slash = path.find_last_of('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

// Builds one definition for the settings schema. The strings and the fallback are taken by value
// and moved in, so callers can pass temporaries.
std::shared_ptr<Settings::SettingDefinition> Sending(std::string id, Settings::SettingKind kind,
                                                     std::string label, vt::Object fallback,
                                                     std::string description) {
    auto definition = std::make_shared<Settings::SettingDefinition>();
    definition->Id = std::move(id);
    definition->Kind = kind;
    definition->Label = std::move(label);
    // The same word that SettingsSection() returns and that SettingsElsewhereText tells the user
    // to look under, so the three have to change together.
    definition->Category = "Sending";
    definition->Default = std::move(fallback);
    definition->Description = std::move(description);
    definition->Level = 1;
    return definition;
}

// Joins the messages of the field errors with spaces after one fixed opening. Errors "A." and "B."
// give "The install kept its sending settings: A. B."; the fields themselves are not named unless
// a message does so.
std::string Refusals(const std::vector<Application::Channels::FieldError>& errors) {
    std::vector<std::string> parts;
    for (const auto& error : errors)
        parts.push_back(error.Message);
    return "The install kept its sending settings: " + vt::text::Join(" ", parts);
}

} // namespace

CommunicationsApp
CommunicationsHostedModule::Compose(std::optional<ShellDescription> description,
                                    const std::shared_ptr<Markup::ControlRegistry>& controls) {
    CommunicationsApp app;
    app.Shell = std::make_shared<CommunicationsShell>(std::move(description));
    app.Overview = std::make_shared<Presentation::Dashboard::OverviewPage>();
    app.MessageLog = std::make_shared<Presentation::MessageLog::MessageLogPage>(controls);
    app.Channels = std::make_shared<Presentation::Channels::ChannelsPage>(controls);
    app.Reporting = std::make_shared<Presentation::Reporting::ReportingPage>(controls);
    // The keys are the rail texts that SelectDestination is called with and that the selected page
    // is looked up by. Renaming a destination means changing the rail row, this key and each
    // SelectDestination call.
    app.Pages = {{"Overview", app.Overview},
                 {"Message log", app.MessageLog},
                 {"Channels", app.Channels},
                 {"Reporting", app.Reporting}};
    for (const auto& stub : Stubs)
        app.Pages[stub.Title] = std::make_shared<Vantrel::StubPage>(stub.Title, stub.Text);
    // One instance serves both Track and the settings binding, so work begun by either is found in
    // the same place.
    app.Pending = std::make_shared<Vantrel::Application::PendingWork>();
    return app;
}

// Checks the required services, builds the pages, then wires their events. The handlers capture
// this. m_subscriptions is the last member of the class, so it is destroyed before the pages and
// services those handlers use.
CommunicationsHostedModule::CommunicationsHostedModule(
    std::shared_ptr<Application::Dashboard::OverviewService> overview,
    std::shared_ptr<Application::IMessageStore> messages,
    std::shared_ptr<Application::IChannelStore> channelStore,
    std::shared_ptr<Application::IChannelCommands> channels,
    std::shared_ptr<Application::Messages::MessageLogService> log,
    std::shared_ptr<Application::IMessageCommands> dispatch,
    std::shared_ptr<Application::Reporting::ReportingService> reporting,
    std::shared_ptr<Markup::ControlRegistry> controls, std::optional<ShellDescription> description,
    std::shared_ptr<IFileDialogService> fileDialogs,
    std::shared_ptr<Application::ISettingsStore> settingsStore,
    std::shared_ptr<Application::ISettingsCommands> settingsCommands,
    std::shared_ptr<Settings::SettingsStore> hostSettings, std::shared_ptr<FrameDispatcher> dispatcher,
    std::shared_ptr<const vt::TimeProvider> clock)
    : m_overview(std::move(overview)), m_messages(std::move(messages)),
      m_channelStore(std::move(channelStore)), m_channels(std::move(channels)), m_log(std::move(log)),
      m_dispatch(std::move(dispatch)), m_reporting(std::move(reporting)),
      m_fileDialogs(std::move(fileDialogs)), m_dispatcher(std::move(dispatcher)), m_clock(std::move(clock)) {
    // The checks read the members because the parameters were moved from in the initializer list.
    // They come before Compose, so no page is built when a service is absent.
    vt::ArgumentException::ThrowIfNull(m_overview, "overview");
    vt::ArgumentException::ThrowIfNull(m_messages, "messages");
    vt::ArgumentException::ThrowIfNull(m_channelStore, "channelStore");
    vt::ArgumentException::ThrowIfNull(m_channels, "channels");
    vt::ArgumentException::ThrowIfNull(m_log, "log");
    vt::ArgumentException::ThrowIfNull(m_dispatch, "dispatch");
    vt::ArgumentException::ThrowIfNull(m_reporting, "reporting");
    // The registry is not kept as a member: it is checked as a parameter and passed on to the
    // pages that need it.
    vt::ArgumentException::ThrowIfNull(controls, "registry");
    m_app = Compose(std::move(description), controls);
    auto& app = m_app;

    m_subscriptions.push_back(app.Shell->Nav()->SelectionChanged.Subscribe([this](int32_t index) {
        // An index outside the rail's items, such as -1 when nothing is selected, leaves the
        // current page up.
        if (index < 0 || index >= static_cast<int32_t>(m_app.Shell->Nav()->Items().size())) return;
        Markup::ShowSelectedPage(*m_app.Shell, m_app.Pages);
    }));
    m_subscriptions.push_back(app.Overview->NavigateRequested.Subscribe(
        [this](const std::string& destination) { m_app.Shell->SelectDestination(destination); }));
    m_subscriptions.push_back(
        app.Overview->ComposeRequested.Subscribe([this] { m_app.Shell->SelectDestination("Compose"); }));
    // The overview is put up directly, so its showing does not depend on the selection below
    // raising a change.
    app.Shell->ShowPage(app.Overview);
    app.Shell->SelectDestination("Overview");

    // All three are needed to carry values between the host's settings and the install. With one
    // absent m_binding stays null, and LoadAsync skips it.
    if (settingsStore && settingsCommands && hostSettings) {
        // The binding gets ToFrame as a callback, so it can return to the frame without knowing
        // the dispatcher.
        m_binding = std::make_shared<Application::CommunicationsSettingsBinding>(
            std::move(hostSettings), std::move(settingsStore), std::move(settingsCommands), app.Pending,
            [this]() { return ToFrame(); });
        // The install's field errors, once the store holds its values again.
        m_subscriptions.push_back(m_binding->Refused.Subscribe(
            [this](const std::vector<Application::Channels::FieldError>& errors) {
                // The notice is stored before the scene is looked up, so SettingsNotice() has the
                // text even when the shell is in no scene and no toast can appear.
                m_settingsNotice = Refusals(errors);
                if (auto scene = m_app.Shell->Scene())
                    Toast::ShowFor(m_app.Shell, scene, m_settingsNotice, 6, InfoBarSeverity::Warning);
            }));
    }
    // Set before PeriodChanged is subscribed just below, so choosing the starting period does not
    // start a read from here. LoadAsync later reads the index and loads that period.
    app.Overview->Period()->SetSelectedIndex(1);

    // The selected index is cast straight to Period, so the order of the choices on the page has
    // to match the order of the enum's values.
    m_subscriptions.push_back(app.Overview->PeriodChanged.Subscribe(
        [this](int32_t index) { Track(ShowOverviewAsync(static_cast<Period>(index))); }));
    m_subscriptions.push_back(app.MessageLog->SelectionChanged.Subscribe(
        [this](const Message& message) { Track(OpenAsync(message)); }));
    // The new filter value is ignored on purpose: ShowLogAsync asks the page for the filter and
    // the search text together, so a change to either one reads with both.
    m_subscriptions.push_back(
        app.MessageLog->FilterChanged.Subscribe([this](const auto&) { Track(ShowLogAsync()); }));
    m_subscriptions.push_back(
        app.MessageLog->SearchRequested.Subscribe([this](const std::string&) { Track(ShowLogAsync()); }));
    m_subscriptions.push_back(app.MessageLog->ResendRequested.Subscribe(
        [this](const Message& message) { Track(ResendAsync(message)); }));
    m_subscriptions.push_back(app.Channels->EnabledChanged.Subscribe(
        [this](const Channel& channel, bool on) { Track(SwitchAsync(channel, on)); }));
    m_subscriptions.push_back(app.MessageLog->ExportRequested.Subscribe([this] { Track(ExportAsync()); }));
    m_subscriptions.push_back(app.Overview->MessageOpened.Subscribe(
        [this](const Message& message) { Track(OpenInLogAsync(message)); }));
    // Works like the overview's period: the index is the enum value, so the two orders have to
    // agree.
    m_subscriptions.push_back(app.Reporting->PeriodChanged.Subscribe(
        [this](int32_t index) { Track(ShowReportAsync(static_cast<ReportPeriod>(index))); }));
    RereadListsWhenShown();
}

// Each handler goes through the same method as a first load, so a read caused by showing a page
// again competes for the latest ticket with reads from filters and actions.
void CommunicationsHostedModule::RereadListsWhenShown() {
    m_subscriptions.push_back(m_app.MessageLog->ShownAgain.Subscribe([this] { Track(ShowLogAsync()); }));
    m_subscriptions.push_back(m_app.Channels->ShownAgain.Subscribe([this] { Track(ShowChannelsAsync()); }));
    m_subscriptions.push_back(m_app.Reporting->ShownAgain.Subscribe([this] {
        // No selection is -1, which max turns into 0, the first report period.
        Track(ShowReportAsync(static_cast<ReportPeriod>(std::max(0, m_app.Reporting->Period()->SelectedIndex()))));
    }));
}

// Wraps a read that follows a completed action. The action's sentence and the name of what was
// being read go to the shared helper, which calls the lambda with the sentence to show if the read
// fails.
vt::Task<> CommunicationsHostedModule::ReadAgainAfter(std::string done, vt::Task<> read, std::string what) {
    // Held weakly, so a notice still waiting to be shown does not keep the shell alive.
    std::weak_ptr<UiElement> shell = m_app.Shell;
    auto dispatcher = m_dispatcher;
    return Markup::ReadAgainAfter(std::move(read), std::move(done), std::move(what),
                                  [this, shell, dispatcher](const std::string& sentence) {
                                      // Packaged as a callable so that the same steps can be
                                      // posted to the dispatcher or run at once. The sentence is
                                      // captured by value because a posted call runs after this
                                      // handler has returned.
                                      auto show = [this, shell, sentence] {
                                          m_readAgainNotice = sentence;
                                          if (auto alive = shell.lock())
                                              if (auto scene = alive->Scene())
                                                  Toast::ShowFor(alive, scene, sentence, 8,
                                                                 InfoBarSeverity::Warning);
                                      };
                                      // Without a dispatcher there is no frame to post to, so the
                                      // notice is shown on the calling thread.
                                      if (dispatcher)
                                          dispatcher->Post(std::move(show));
                                      else
                                          show();
                                  },
                                  &::Vantrel::Application::Relay::SentenceOf);
}

// Turns the Settings stub into a pointer to the host's surface. It does nothing when the page is
// absent, is not a stub, or open is empty, so the user is not given a button without an action.
void CommunicationsHostedModule::ShowHostSettings(std::function<void()> open) {
    // find is used because operator[] would add a null page under "Settings" when there was none.
    const auto found = m_app.Pages.find("Settings");
    auto page = found == m_app.Pages.end() ? nullptr : std::dynamic_pointer_cast<Vantrel::StubPage>(found->second);
    if (!page || !open) return;
    page->Text()->SetText(std::string(SettingsElsewhereText));
    page->SetAction(std::string(OpenSettingsText), std::move(open));
    // The text and the button have both changed by now, so one layout covers the two.
    page->Layout();
}

// Event handlers cannot await, so they hand their coroutine over here. The pending work takes the
// task, and what Track returns is not needed.
void CommunicationsHostedModule::Track(vt::Task<> task) {
    (void)m_app.Pending->Track(std::move(task));
}

// Awaited after each service call and before page state is touched, since a service may finish on
// another thread.
vt::Task<> CommunicationsHostedModule::ToFrame() {
    co_await FrameSwitchAwaitable(m_dispatcher);
}

// Fills the pages one after the other. An exception or cancellation in one step ends the load
// there, so later pages and the settings binding are not reached.
vt::Task<> CommunicationsHostedModule::LoadAsync(vt::CancellationToken cancellation) {
    co_await ToFrame();
    // Read after the switch to the frame because it comes from a control.
    const auto overviewPeriod = static_cast<Period>(m_app.Overview->Period()->SelectedIndex());
    co_await ShowOverviewAsync(overviewPeriod, cancellation);
    co_await ShowLogAsync(cancellation);
    co_await ShowChannelsAsync(cancellation);
    const auto reportPeriod =
        static_cast<ReportPeriod>(std::max(0, m_app.Reporting->Period()->SelectedIndex()));
    co_await ShowReportAsync(reportPeriod, cancellation);
    if (m_binding) co_await m_binding->LoadAsync(cancellation);
}

vt::Task<> CommunicationsHostedModule::ShowOverviewAsync(Period period, vt::CancellationToken cancellation) {
    auto overview = co_await m_overview->LoadAsync(period, cancellation);
    co_await ToFrame();
    m_app.Overview->Show(overview);
}

vt::Task<> CommunicationsHostedModule::ShowReportAsync(ReportPeriod period,
                                                       vt::CancellationToken cancellation) {
    // The ticket is taken before the service call. If the user picks period 1 and then period 2,
    // the second read holds the newer ticket, and an answer for period 1 that arrives last is
    // dropped below.
    const auto ticket = m_app.Reporting->StartRead();
    auto report = co_await m_reporting->LoadAsync(period, cancellation);
    co_await ToFrame();
    if (!m_app.Reporting->IsLatestRead(ticket)) co_return;
    m_app.Reporting->Show(report);
}

vt::Task<> CommunicationsHostedModule::ShowLogAsync(vt::CancellationToken cancellation) {
    co_await ToFrame();
    // Filter and search are copied on the frame before the await, so typing during the read cannot
    // change what this read asks for.
    const auto state = m_app.MessageLog->FilterState();
    const auto search = m_app.MessageLog->SearchText();
    const auto ticket = m_app.MessageLog->StartRead();
    auto list = co_await m_log->RosterAsync(state, search, cancellation);
    co_await ToFrame();
    // A read started since has the later answer; this one arrived late.
    if (!m_app.MessageLog->IsLatestRead(ticket)) co_return;
    // The list is not paged, so the total given to the page is simply the number of rows read.
    m_app.MessageLog->Show(std::vector<Message>(list.begin(), list.end()), static_cast<int64_t>(list.size()));
}

// Both pages are filled from one copy, so the channels list and the overview's chart show the same
// roster.
void CommunicationsHostedModule::ShowRoster(const vt::ReadOnlyList<Channel>& roster) {
    std::vector<Channel> channels(roster.begin(), roster.end());
    m_app.Channels->Show(channels);
    m_app.Overview->ShowChannels(channels);
}

vt::Task<> CommunicationsHostedModule::ShowChannelsAsync(vt::CancellationToken cancellation) {
    const auto ticket = m_app.Channels->StartRead();
    auto roster = co_await RosterAsync(cancellation);
    co_await ToFrame();
    if (!m_app.Channels->IsLatestRead(ticket)) co_return;
    ShowRoster(roster);
}

vt::Task<vt::ReadOnlyList<Channel>>
CommunicationsHostedModule::RosterAsync(vt::CancellationToken cancellation) {
    auto channels = co_await m_channelStore->ListAsync(cancellation);
    // The stored channels pass through the roster rules before any page sees them, so callers
    // should use this method and not the store.
    co_return ChannelRules::Roster(channels);
}

// The message is taken by value because the coroutine outlives the event call whose reference it
// came from. Its Id is used for the query first, and only then is the message moved into the
// detail.
vt::Task<> CommunicationsHostedModule::OpenAsync(Message message, vt::CancellationToken cancellation) {
    auto attempts = co_await m_messages->AttemptsAsync(message.Id, cancellation);
    co_await ToFrame();
    m_app.MessageLog->Select(MessageDetail{.Message = std::move(message), .Attempts = std::move(attempts)});
}

// Tries the cheapest way first: reveal the row in the list as it stands, then clear the filter and
// search and read again, and last open the message without a row.
vt::Task<> CommunicationsHostedModule::OpenInLogAsync(Message message, vt::CancellationToken cancellation) {
    co_await ToFrame();
    m_app.Shell->SelectDestination("Message log");
    if (m_app.MessageLog->Reveal(message.Id)) co_return;
    m_app.MessageLog->ClearQuery();
    co_await ShowLogAsync(cancellation);
    co_await ToFrame();
    if (m_app.MessageLog->Reveal(message.Id)) co_return;
    // Reached when the message is not in the unfiltered list either, for example because it is
    // older than the window the log shows. Its delivery record is still opened.
    co_await OpenAsync(std::move(message), cancellation);
}

// The log is read again whatever the outcome, then the detail is reopened, and the result is told
// last.
vt::Task<> CommunicationsHostedModule::ResendAsync(Message message, vt::CancellationToken cancellation) {
    auto outcome = co_await m_dispatch->ResendAsync(message.Id, cancellation);
    // On a refusal nothing was queued, so a failing read may surface as an ordinary error. After a
    // success it goes through ReadAgainAfter, so the user is not led to think the resend failed
    // and try it twice.
    if (outcome.Refusal)
        co_await ShowLogAsync(cancellation);
    else
        co_await ReadAgainAfter("The message was put back on the queue", ShowLogAsync(cancellation), "log");
    co_await ToFrame();
    if (outcome.Message) {
        // The current filter may no longer match the message after the resend. Its detail is
        // reopened only if one of the rows just read has its id, so the blade does not show a
        // message that the list lacks.
        bool listed = false;
        for (const auto& row : m_app.MessageLog->Rows())
            listed = listed || row.Id == outcome.Message->Id;
        if (listed) {
            co_await OpenAsync(*outcome.Message, cancellation);
            co_await ToFrame();
        }
    }
    const auto notice = outcome.Notice();
    m_app.MessageLog->ShowResendNotice(notice);
    // The toast is for a plain success. A refusal, or a success that came with a notice, does not
    // get one.
    if (!outcome.Refusal && !notice) m_app.MessageLog->ShowQueuedToast();
}

vt::Task<> CommunicationsHostedModule::SwitchAsync(Channel channel, bool on,
                                                   vt::CancellationToken cancellation) {
    // The switch is awaited first. If it throws, the read below is not started and no sentence
    // claims the channel changed.
    co_await m_channels->SetEnabledAsync(channel.Id, on, cancellation);
    co_await ReadAgainAfter(channel.Name + (on ? " was switched on" : " was switched off"),
                            ShowChannelsAsync(cancellation), "list");
}

// A dialog service given at construction wins over the scene's. Null means neither is there, which
// ExportAsync tells the user. The scene is looked up at each call because the shell may join one
// after construction.
std::shared_ptr<IFileDialogService> CommunicationsHostedModule::Dialogs() const {
    if (m_fileDialogs) return m_fileDialogs;
    if (auto scene = m_app.Shell->Scene()) return scene->FileDialogs();
    return nullptr;
}

// For 5 March 2024 at 14:07 this gives "messages-20240305-1407.csv". The invariant culture keeps
// the name the same in every locale; two exports within one minute are offered the same name.
std::string CommunicationsHostedModule::SuggestedName(const vt::DateTime& localNow) {
    return "messages-" + vt::ToString(localNow, "yyyyMMdd-HHmm", vt::CultureInfo::InvariantCulture()) +
           ".csv";
}

// The count follows the user's culture for its digit grouping. Only a count of exactly 1 drops the
// "s", so 0 reads "Exported 0 messages to messages.csv".
std::string CommunicationsHostedModule::ExportedText(int32_t count, const std::string& path) {
    return "Exported " + vt::ToString(count, "N0", vt::CultureInfo::CurrentCulture()) + " message" +
           (count == 1 ? "" : "s") + " to " + FileNameOf(path);
}

// Asks for the path first, then writes the rows that match the page's filter and search, and ends
// with one notice for success or failure.
vt::Task<> CommunicationsHostedModule::ExportAsync(vt::CancellationToken cancellation) {
    co_await ToFrame();
    auto& page = *m_app.MessageLog;
    const auto dialogs = Dialogs();
    if (!dialogs) {
        page.ShowExportNotice("Export needs a host that can ask where to save a file.", true);
        co_return;
    }
    // The injected clock makes the suggested name predictable; without one the system's local time
    // is used.
    const auto now = m_clock ? m_clock->GetLocalNow().DateTime() : vt::DateTime::Now();
    const auto path = dialogs->SaveFile("Export message log", SuggestedName(now), std::nullopt);
    // No path means the user backed out of the dialog, so the export ends without a notice.
    if (!path || path->empty()) co_return;
    // Read once the dialog has closed and before the export is awaited, so the file matches what
    // the page was set to at that moment.
    const auto state = page.FilterState();
    const auto search = page.SearchText();
    // The rows are fetched before anything is written, and the file is written beside the chosen one
    // and moved over it: a failed fetch or write leaves a file that was there as it was.
    std::optional<std::string> failure;
    int32_t count = 0;
    // co_await is not allowed inside a catch block, so the handlers only keep the message, and the
    // switch to the frame and the notice come after. Other exceptions, cancellation among them,
    // leave the coroutine without an export notice.
    try {
        count = co_await m_log->ExportToFileAsync(state, search, *path, cancellation);
    } catch (const vt::IOException& e) {
        failure = e.Message();
    } catch (const vt::UnauthorizedAccessException& e) {
        failure = e.Message();
    }
    co_await ToFrame();
    if (failure)
        page.ShowExportNotice("Nothing was exported: " + *failure, true);
    else
        page.ShowExportNotice(ExportedText(count, *path), false);
}

// Registers the settings under the ids that the binding defines, so the host's values and the
// binding's reads and writes meet on the same keys.
void CommunicationsSettingsContributor::Contribute(Settings::SettingsSchema& schema) {
    // The fallbacks come from a default-constructed settings object and are not repeated here, so
    // changing a default there changes the schema too.
    const CommunicationsSettings defaults;
    schema.Register(
        Sending(std::string(Application::CommunicationsSettingsBinding::MaxAttempts),
                Settings::SettingKind::Int, "Attempts before failing", vt::Object(defaults.MaxAttempts),
                "How many times a message is tried before it is marked Failed. Applies from the next "
                "accepted message; anything already queued keeps the policy it was queued under."));
    // The retry delay is held as a duration but edited as whole minutes, so the default goes
    // through the binding's own conversion.
    schema.Register(
        Sending(std::string(Application::CommunicationsSettingsBinding::RetryAfterMinutes),
                Settings::SettingKind::Int, "Minutes between attempts",
                vt::Object(Application::CommunicationsSettingsBinding::Minutes(defaults.RetryAfter)),
                "How long a refused message waits before the next attempt. Applies from the next "
                "accepted message."));
    schema.Register(
        Sending(std::string(Application::CommunicationsSettingsBinding::Sandbox), Settings::SettingKind::Bool,
                "Sandbox", vt::Object(defaults.Sandbox),
                "Accept and log every message, and hand nothing to a transport. The switch that makes "
                "a demo safe."));
}

// Adds the views, then the module and its settings contributor as entries of their host-wide
// lists, and last makes the module resolvable by its own type.
vt::ServiceCollection&
CommunicationsModuleRegistration::AddCommunicationsModule(vt::ServiceCollection& services) {
    using P = vt::IServiceProvider;
    Application::CommunicationsViewRegistration::AddCommunicationsViews(services);
    services.TryAddEnumerable<Vantrel::Application::IHostedModule, CommunicationsHostedModule>(
        vt::ServiceLifetime::Singleton, [](P& provider) {
            // GetRequiredService is used for what the constructor insists on. GetService may give
            // null, and the constructor accepts that: no dialogs of its own, no settings binding,
            // no dispatcher or no clock.
            return std::make_shared<CommunicationsHostedModule>(
                provider.GetRequiredService<Application::Dashboard::OverviewService>(),
                provider.GetRequiredService<Application::IMessageStore>(),
                provider.GetRequiredService<Application::IChannelStore>(),
                provider.GetRequiredService<Application::IChannelCommands>(),
                provider.GetRequiredService<Application::Messages::MessageLogService>(),
                provider.GetRequiredService<Application::IMessageCommands>(),
                provider.GetRequiredService<Application::Reporting::ReportingService>(),
                provider.GetRequiredService<Markup::ControlRegistry>(), std::nullopt,
                provider.GetService<IFileDialogService>(), provider.GetService<Application::ISettingsStore>(),
                provider.GetService<Application::ISettingsCommands>(),
                provider.GetService<Settings::SettingsStore>(), provider.GetService<FrameDispatcher>(),
                provider.GetService<vt::TimeProvider>());
        });
    services.TryAddEnumerable<Settings::ISettingsContributor, CommunicationsSettingsContributor>(
        vt::ServiceLifetime::Singleton,
        [](P&) { return std::make_shared<CommunicationsSettingsContributor>(); });
    // The module is looked up among the registered hosted modules, so both ways of resolving it
    // lead to one instance. The two sentences are for finding several or none.
    return Markup::AddModuleAsItself<Vantrel::Application::IHostedModule, CommunicationsHostedModule>(
        services, "More than one communications module is registered.",
        "No communications module is registered.");
}

} // namespace Vantrel::Communications
