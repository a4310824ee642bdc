#pragma once

// The administration module as the host sees it: key "administration", its shell, and a load that
// opens the session. Its registration adds the module for one edition with its settings.

#include "Administration/Presentation/AdministrationApp.h"
#include "Application/Screens/IHostSettingsSection.h"
#include "Application/Screens/IHostedModule.h"
#include "Settings/ISettingsContributor.h"

#include "vt/services.h"

#include <memory>
#include <optional>
#include <string>

namespace Vantrel::Administration {

class AdministrationHostedModule final : public Vantrel::Application::IHostedModule,
                                         public Vantrel::Application::IHostSettingsSection {
public:
    static constexpr std::string_view FullName = "Vantrel.Administration.AdministrationHostedModule";
    // The Settings row's sentence once the host has a Settings surface, and its button.
    static constexpr std::string_view SettingsElsewhereText =
        "Administration's settings are on the app's Settings page, under Administration: the platform URL, "
        "the edition the platform reports, and how often the open section reads the platform again.";
    static constexpr std::string_view OpenSettingsText = "Open Settings";

    // Every service is required (ArgumentNullException naming it). Reads the edition's shell document
    // and composes the app; the dispatcher brings the app's work back to the frame thread.
    AdministrationHostedModule(std::shared_ptr<const Application::AdministrationOptions> options,
                               std::shared_ptr<Application::EnvironmentsService> environments,
                               std::shared_ptr<Application::AdministrationSession> session,
                               std::shared_ptr<Application::EnvironmentContext> context,
                               std::shared_ptr<Application::SecurityService> security,
                               std::shared_ptr<Application::HubSources> hubSources,
                               std::shared_ptr<Markup::ControlRegistry> controls,
                               std::shared_ptr<FrameDispatcher> dispatcher = nullptr);

    std::string Key() const override { return "administration"; }
    std::string Label() const override { return "Administration"; }
    IconGlyph Glyph() const override;
    std::shared_ptr<UiElement> Shell() const override;
    vt::Task<> LoadAsync(vt::CancellationToken cancellation = {}) override;

    std::string SettingsSection() const override { return "Administration"; }
    void ShowHostSettings(std::function<void()> open) override;

    const std::shared_ptr<AdministrationApp>& App() const { return m_app; }
    // Why the shell document did not load; none when it loaded or is absent.
    const std::optional<std::string>& ShellFailure() const { return m_shellFailure; }

private:
    std::shared_ptr<AdministrationApp> m_app;
    std::optional<std::string> m_shellFailure;
};

// The module's settings on the host's one settings surface.
class AdministrationSettings final : public Vantrel::Settings::ISettingsContributor {
public:
    static constexpr std::string_view FullName = "Vantrel.Administration.AdministrationSettings";
    std::string Module() const override { return "administration"; }
    void Contribute(Vantrel::Settings::SettingsSchema& schema) override;
};

// Registers the module for one edition; a second edition for the same container fails with
// InvalidOperationException, the same one again changes nothing.
vt::ServiceCollection& AddAdministrationModule(vt::ServiceCollection& services,
                                               Application::AdministrationEdition edition);

} // namespace Vantrel::Administration
