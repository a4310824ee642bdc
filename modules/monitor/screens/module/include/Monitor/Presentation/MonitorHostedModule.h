#pragma once

// The monitor module as the host sees it: key "monitor", its shell with the Overview, Faults, Alerts
// and Settings destinations, and the commands that turn the pages' requests into calls of the fault
// ports. Every command is tracked by the module's own pending work, which holds what failed.

#include "Monitor/Application/FaultReadModels.h"
#include "Monitor/Application/IFaultCommands.h"
#include "Monitor/Application/IFaultStoreReads.h"
#include "Monitor/Application/IMonitorSettingsCommands.h"
#include "Monitor/Presentation/Faults/FaultsPage.h"
#include "Monitor/Presentation/MonitorSettingsBinding.h"
#include "Monitor/Presentation/MonitorShell.h"
#include "Monitor/Presentation/Overview/MonitorOverviewPage.h"

#include "Application/Screens/IHostSettingsSection.h"
#include "Application/Screens/IHostedModule.h"
#include "Application/PendingWork.h"
#include "Settings/ISettingsContributor.h"
#include "Settings/SettingsStore.h"

#include "vt/clock.h"
#include "vt/services.h"

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace Vantrel {
class FrameDispatcher;
class Dialog;
} // namespace Vantrel

namespace Vantrel::Monitor {

// What the host knows of its alerting: the saved threshold, if any, and whether it composed a delivery.
struct AlertsSummary {
    std::optional<Application::AlertThreshold> Threshold;
    bool DeliveryComposed = false;
};

class MonitorHostedModule final : public Vantrel::Application::IHostedModule,
                                  public Vantrel::Application::IHostSettingsSection {
public:
    static constexpr std::string_view FullName = "Vantrel.Monitor.MonitorHostedModule";
    // The Settings row's sentence once the host has a Settings surface, and its button.
    static constexpr std::string_view SettingsElsewhereText =
        "Monitor's settings are on the app's Settings page, under Retention: how long a fault occurrence "
        "and its stack trace are kept.";
    static constexpr std::string_view OpenSettingsText = "Open Settings";

    struct Parts {
        std::shared_ptr<MonitorShell> Shell;
        std::shared_ptr<Presentation::Overview::OverviewPage> Overview;
        std::shared_ptr<Presentation::Faults::FaultsPage> Faults;
        std::map<std::string, std::shared_ptr<UiElement>> Pages;
        std::shared_ptr<Vantrel::Application::PendingWork> Pending;
    };

    // A null faults, commands or clock: ArgumentNullException naming it.
    MonitorHostedModule(std::shared_ptr<Application::IFaultStoreReads> faults,
                        std::shared_ptr<Application::IFaultCommands> commands,
                        std::shared_ptr<const vt::TimeProvider> clock,
                        std::shared_ptr<Markup::ControlRegistry> controls,
                        std::optional<ShellDescription> description = std::nullopt,
                        std::shared_ptr<Application::IMonitorSettingsCommands> retention = nullptr,
                        std::shared_ptr<Settings::SettingsStore> settings = nullptr,
                        std::optional<AlertsSummary> alerts = std::nullopt,
                        std::shared_ptr<FrameDispatcher> dispatcher = nullptr,
                        Application::RetentionSaves::Delay delay = {});

    std::string SettingsSection() const override { return "Retention"; }
    void ShowHostSettings(std::function<void()> open) override;

    std::string Key() const override { return "monitor"; }
    std::string Label() const override { return "Monitoring"; }
    IconGlyph Glyph() const override { return IconGlyph::Dashboard; }
    std::shared_ptr<UiElement> Shell() const override { return m_parts.Shell; }
    vt::Task<> LoadAsync(vt::CancellationToken cancellation = {}) override;

    vt::Task<> ShowCountsAsync();
    vt::Task<> ShowFaultsAsync();
    vt::Task<> OpenAsync(Application::FaultGroup group);
    void Copy(const Application::FaultGroup& group);

    const Parts& Pieces() const { return m_parts; }
    const std::shared_ptr<MonitorSettingsBinding>& SettingsBinding() const { return m_binding; }
    // The retention confirmation while it is open; null otherwise.
    const std::shared_ptr<Dialog>& OpenConfirmation() const { return m_confirmation; }
    void AnswerConfirmation(bool confirmed);

    static std::string AlertsNote(const std::optional<AlertsSummary>& summary);
    static std::string QuietPhrase(vt::TimeSpan quiet);
    static std::string ShorteningText(int32_t saved, int32_t wanted);

    // What the user was last told of a change made whose list could not be read after it; empty until then.
    const std::string& ReadAgainNotice() const { return m_readAgainNotice; }

private:
    // A change of a group, then the counts and the list read again; done says what the change did.
    vt::Task<> WriteThenReloadAsync(vt::Task<> write, std::string done);
    vt::Task<> ShowFaultsAgainAsync();
    vt::Task<> ShowAppsAndCountsAsync(vt::CancellationToken cancellation = {});
    vt::Task<bool> ConfirmShorteningAsync(int32_t saved, int32_t wanted);
    void Track(vt::Task<> task);

    Parts m_parts;
    std::shared_ptr<Application::IFaultStoreReads> m_faults;
    std::shared_ptr<Application::IFaultCommands> m_commands;
    std::shared_ptr<const vt::TimeProvider> m_clock;
    std::shared_ptr<FrameDispatcher> m_dispatcher;
    std::shared_ptr<MonitorSettingsBinding> m_binding;
    std::shared_ptr<Dialog> m_confirmation;
    std::optional<vt::TaskCompletionSource<bool>> m_answer;
    std::vector<vt::Subscription> m_subscriptions;
    std::string m_readAgainNotice;
};

// The one setting the monitor contributes: the days an occurrence is kept.
class MonitorSettingsContributor final : public Settings::ISettingsContributor {
public:
    static constexpr std::string_view FullName = "Vantrel.Monitor.MonitorSettingsContributor";
    std::string Module() const override { return "monitor"; }
    void Contribute(Settings::SettingsSchema& schema) override;
};

// Registers the system clock, the module and its settings contributor, each once.
vt::ServiceCollection& AddMonitorModule(vt::ServiceCollection& services);

} // namespace Vantrel::Monitor
