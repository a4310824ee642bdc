#pragma once

// The communications module as the host sees it: its shell with the overview, message log, channels
// and reporting pages and three stubs, a load that fills the pages once, and the commands that turn
// each page event into a call of the module's services or ports: open and resend a message, switch a
// channel, export the message log, and reload a page for a new filter or period.

#include "Communications/Application/CommunicationsSettingsBinding.h"
#include "Communications/Application/Dashboard/OverviewService.h"
#include "Communications/Application/IChannelCommands.h"
#include "Communications/Application/IChannelStore.h"
#include "Communications/Application/IMessageCommands.h"
#include "Communications/Application/IMessageStore.h"
#include "Communications/Application/ISettingsCommands.h"
#include "Communications/Application/ISettingsStore.h"
#include "Communications/Application/Messages/MessageLogService.h"
#include "Communications/Application/Reporting/ReportingService.h"
#include "Communications/Presentation/Channels/ChannelsPage.h"
#include "Communications/Presentation/CommunicationsShell.h"
#include "Communications/Presentation/Dashboard/CommunicationsOverviewPage.h"
#include "Communications/Presentation/MessageLog/MessageLogPage.h"
#include "Communications/Presentation/Reporting/ReportingPage.h"

#include "Application/Screens/IHostSettingsSection.h"
#include "Application/Screens/IHostedModule.h"
#include "Application/PendingWork.h"
#include "Settings/ISettingsContributor.h"
#include "Settings/SettingsStore.h"
#include "Toolkit/Core/IFileDialogService.h"

#include "vt/clock.h"
#include "vt/services.h"

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace Vantrel {
class FrameDispatcher;
}

namespace Vantrel::Communications {

// Everything the module built.
struct CommunicationsApp {
    std::shared_ptr<CommunicationsShell> Shell;
    std::shared_ptr<Presentation::Dashboard::OverviewPage> Overview;
    std::shared_ptr<Presentation::MessageLog::MessageLogPage> MessageLog;
    std::shared_ptr<Presentation::Channels::ChannelsPage> Channels;
    std::shared_ptr<Presentation::Reporting::ReportingPage> Reporting;
    // Every destination's page by its rail text.
    std::map<std::string, std::shared_ptr<UiElement>> Pages;
    std::shared_ptr<Vantrel::Application::PendingWork> Pending;
};

class CommunicationsHostedModule final : public Vantrel::Application::IHostedModule,
                                         public Vantrel::Application::IHostSettingsSection {
public:
    // The Settings row's sentence once the host has a Settings surface, and its button.
    static constexpr std::string_view SettingsElsewhereText =
        "Communications' settings are on the app's Settings page, under Sending: how often a message is "
        "tried, how long it waits between attempts, and the sandbox.";
    static constexpr std::string_view OpenSettingsText = "Open Settings";

    static constexpr std::string_view FullName = "Vantrel.Communications.CommunicationsHostedModule";

    // The seven services and the host's control registry are required (ArgumentNullException naming
    // each); the settings binding is made only when all three settings services are given.
    CommunicationsHostedModule(std::shared_ptr<Application::Dashboard::OverviewService> overview,
                               std::shared_ptr<Application::IMessageStore> messages,
                               std::shared_ptr<Application::IChannelStore> channelStore,
                               std::shared_ptr<Application::IChannelCommands> channels,
                               std::shared_ptr<Application::Messages::MessageLogService> log,
                               std::shared_ptr<Application::IMessageCommands> dispatch,
                               std::shared_ptr<Application::Reporting::ReportingService> reporting,
                               std::shared_ptr<Markup::ControlRegistry> controls,
                               std::optional<ShellDescription> description = std::nullopt,
                               std::shared_ptr<IFileDialogService> fileDialogs = nullptr,
                               std::shared_ptr<Application::ISettingsStore> settingsStore = nullptr,
                               std::shared_ptr<Application::ISettingsCommands> settingsCommands = nullptr,
                               std::shared_ptr<Settings::SettingsStore> hostSettings = nullptr,
                               std::shared_ptr<FrameDispatcher> dispatcher = nullptr,
                               std::shared_ptr<const vt::TimeProvider> clock = nullptr);

    std::string SettingsSection() const override { return "Sending"; }
    void ShowHostSettings(std::function<void()> open) override;

    std::string Key() const override { return "communications"; }
    std::string Label() const override { return "Communications"; }
    IconGlyph Glyph() const override { return IconGlyph::Send; }
    std::shared_ptr<UiElement> Shell() const override { return m_app.Shell; }
    vt::Task<> LoadAsync(vt::CancellationToken cancellation = {}) override;

    vt::Task<> ShowOverviewAsync(Application::Dashboard::Period period,
                                 vt::CancellationToken cancellation = {});
    vt::Task<> OpenInLogAsync(Application::Messages::Message message,
                              vt::CancellationToken cancellation = {});
    vt::Task<> ShowLogAsync(vt::CancellationToken cancellation = {});
    vt::Task<> OpenAsync(Application::Messages::Message message, vt::CancellationToken cancellation = {});
    vt::Task<> ResendAsync(Application::Messages::Message message, vt::CancellationToken cancellation = {});
    vt::Task<> ExportAsync(vt::CancellationToken cancellation = {});
    vt::Task<> SwitchAsync(Application::Channels::Channel channel, bool on,
                           vt::CancellationToken cancellation = {});
    // The roster on the channels page and as the overview chart's channels.
    void ShowRoster(const vt::ReadOnlyList<Application::Channels::Channel>& roster);
    vt::Task<vt::ReadOnlyList<Application::Channels::Channel>>
    RosterAsync(vt::CancellationToken cancellation = {});
    vt::Task<> ShowReportAsync(Application::Reporting::ReportPeriod period,
                               vt::CancellationToken cancellation = {});
    // The roster read again and shown, the latest of overlapping reads alone.
    vt::Task<> ShowChannelsAsync(vt::CancellationToken cancellation = {});

    const CommunicationsApp& App() const { return m_app; }
    const std::shared_ptr<Application::CommunicationsSettingsBinding>& SettingsBinding() const {
        return m_binding;
    }
    // What the install said when it last refused a settings edit; empty until it does.
    const std::string& SettingsNotice() const { return m_settingsNotice; }
    // What the user was last told of an action done whose page could not be read after it; empty until then.
    const std::string& ReadAgainNotice() const { return m_readAgainNotice; }

    // "Exported 1,234 messages to messages.csv".
    static std::string ExportedText(int32_t count, const std::string& path);
    static std::string SuggestedName(const vt::DateTime& localNow);

private:
    static CommunicationsApp Compose(std::optional<ShellDescription> description,
                                     const std::shared_ptr<Markup::ControlRegistry>& controls);
    void Track(vt::Task<> task);
    vt::Task<> ToFrame();
    // Each list page reads again each time a showing of it begins, under its filter, keeping its
    // selection and ticks.
    void RereadListsWhenShown();
    // The read after an action that was done: its failure is said as that (a warning toast), never as
    // the action failing.
    vt::Task<> ReadAgainAfter(std::string done, vt::Task<> read, std::string what);
    std::shared_ptr<IFileDialogService> Dialogs() const;

    CommunicationsApp m_app;
    std::shared_ptr<Application::Dashboard::OverviewService> m_overview;
    std::shared_ptr<Application::IMessageStore> m_messages;
    std::shared_ptr<Application::IChannelStore> m_channelStore;
    std::shared_ptr<Application::IChannelCommands> m_channels;
    std::shared_ptr<Application::Messages::MessageLogService> m_log;
    std::shared_ptr<Application::IMessageCommands> m_dispatch;
    std::shared_ptr<Application::Reporting::ReportingService> m_reporting;
    std::shared_ptr<IFileDialogService> m_fileDialogs;
    std::shared_ptr<FrameDispatcher> m_dispatcher;
    std::shared_ptr<const vt::TimeProvider> m_clock;
    std::shared_ptr<Application::CommunicationsSettingsBinding> m_binding;
    std::string m_readAgainNotice;
    std::string m_settingsNotice;
    std::vector<vt::Subscription> m_subscriptions;
};

// The three sending settings on the host's settings surface.
class CommunicationsSettingsContributor final : public Settings::ISettingsContributor {
public:
    static constexpr std::string_view FullName = "Vantrel.Communications.CommunicationsSettingsContributor";
    std::string Module() const override { return "communications"; }
    void Contribute(Settings::SettingsSchema& schema) override;
};

class CommunicationsModuleRegistration final {
public:
    CommunicationsModuleRegistration() = delete;
    // The view services, the module and its settings contributor, each once.
    static vt::ServiceCollection& AddCommunicationsModule(vt::ServiceCollection& services);
};

} // namespace Vantrel::Communications
