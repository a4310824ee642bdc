/*
 * Puts the administration module together and adds it to the host. AddAdministrationModule
 * registers the options, services, module and settings contributor. When the container builds the
 * module, its constructor reads the edition's shell document, creates the fixed pages around the
 * shared services and hands everything to one AdministrationApp. From then on the module is a thin
 * front: Shell, LoadAsync and ShowHostSettings go through that app. AdministrationSettings does
 * not touch the app and just describes three settings to the host's schema.
 */
#include "Administration/Presentation/AdministrationHostedModule.h"

#include "Administration/Presentation/ShellLines.h"
#include "Markup/ControlRegistry.h"
#include "Markup/Entity/ModuleComposition.h"

#include "Settings/SettingDefinition.h"
#include "Settings/SettingsSchema.h"
#include "Toolkit/Controls/IconGlyphNames.h"
#include "Toolkit/Controls/StubPage.h"
#include "Toolkit/Core/FrameDispatcher.h"

#include "vt/exception.h"

#include <fmt/format.h>

namespace Vantrel::Administration {

using namespace Application;
using Vantrel::Settings::SettingDefinition;
using Vantrel::Settings::SettingKind;

namespace {

constexpr int32_t ContributedLevel = 1;

// Gives the three settings one shape: category Administration, the shared level and a text
// default, even for the Enum kind. What only some settings need, such as ReadOnly and Choices, is
// set by the caller on the returned object, so it comes back unregistered and still open to
// change.
std::shared_ptr<SettingDefinition> Setting(std::string id, SettingKind kind, std::string label,
                                           std::string fallback, std::string help) {
    auto definition = std::make_shared<SettingDefinition>();
    definition->Id = std::move(id);
    definition->Kind = kind;
    definition->Label = std::move(label);
    definition->Description = std::move(help);
    definition->Category = "Administration";
    definition->Default = vt::Object(std::move(fallback));
    definition->Level = ContributedLevel;
    return definition;
}

} // namespace

AdministrationHostedModule::AdministrationHostedModule(
    std::shared_ptr<const AdministrationOptions> options, std::shared_ptr<EnvironmentsService> environments,
    std::shared_ptr<AdministrationSession> session, std::shared_ptr<EnvironmentContext> context,
    std::shared_ptr<SecurityService> security, std::shared_ptr<HubSources> hubSources,
    std::shared_ptr<Markup::ControlRegistry> controls, std::shared_ptr<FrameDispatcher> dispatcher) {
    // The checks run before any page is created or pointer moved, so a missing service throws with
    // nothing half built. The dispatcher is not checked because null is its declared default.
    vt::ArgumentException::ThrowIfNull(hubSources, "hubSources");
    vt::ArgumentException::ThrowIfNull(options, "options");
    vt::ArgumentException::ThrowIfNull(environments, "environments");
    vt::ArgumentException::ThrowIfNull(session, "session");
    vt::ArgumentException::ThrowIfNull(context, "context");
    vt::ArgumentException::ThrowIfNull(security, "security");
    vt::ArgumentException::ThrowIfNull(controls, "registry");
    // Runs before the parts are built because the shell takes its rail from the result. An absent
    // or unreadable file gives no description and leaves the shell on its code rail; for the
    // unreadable one the reason stays in m_shellFailure.
    auto description = AdministrationShellDocument::TryDescribe(options->Edition, m_shellFailure);
    // Initializers run from top to bottom, and the order matters: environments, controls and
    // dispatcher are copied into the pages first and moved into their own parts further down.
    // Designated initializers must follow the declaration order of Parts, so putting
    // EnvironmentsService ahead of Environments in both places would build that page from an
    // emptied pointer.
    AdministrationApp::Parts parts{
        .Shell = std::make_shared<AdministrationShell>(options->Edition, std::move(description)),
        .Overview = std::make_shared<AdministrationOverviewPage>(AdministrationStubs::OverviewText, controls),
        .Environments = std::make_shared<EnvironmentsPage>(environments, controls, dispatcher),
        .Unreachable = std::make_shared<UnreachablePage>(),
        .Locked = std::make_shared<LockedPage>(),
        .Security = std::make_shared<SecurityPage>(controls),
        .Session = std::move(session),
        .Context = std::move(context),
        .EnvironmentsService = std::move(environments),
        .SecurityService = std::move(security),
        .Hub = std::move(hubSources),
        .Dispatcher = std::move(dispatcher),
        .Controls = std::move(controls)};
    m_app = std::make_shared<AdministrationApp>(std::move(parts));
    // Done in the constructor so that pages and events are in place before the host can call
    // LoadAsync or ShowHostSettings.
    m_app->Wire();
}

IconGlyph AdministrationHostedModule::Glyph() const {
    // A name the glyph table does not know gives None instead of an error.
    return IconGlyphNames::TryParse("lock").value_or(IconGlyph::None);
}

std::shared_ptr<UiElement> AdministrationHostedModule::Shell() const {
    return m_app->Pieces().Shell;
}

vt::Task<> AdministrationHostedModule::LoadAsync(vt::CancellationToken cancellation) {
    return m_app->OpenAsync(cancellation);
}

void AdministrationHostedModule::ShowHostSettings(std::function<void()> open) {
    auto page = std::dynamic_pointer_cast<Vantrel::StubPage>(m_app->PageFor("Settings"));
    // The page keeps its earlier text when it is not a StubPage or when the host passes an empty
    // function.
    if (!page || !open) return;
    page->Text()->SetText(std::string(SettingsElsewhereText));
    page->SetAction(std::string(OpenSettingsText), std::move(open));
    // One layout pass after both changes places the new text and the button together.
    page->Layout();
}

void AdministrationSettings::Contribute(Vantrel::Settings::SettingsSchema& schema) {
    schema.Register(
        Setting("administration.platformUrl", SettingKind::String, "Platform URL", "",
                "The Vantrel platform this install is administered through. https only. Settings stays "
                "reachable when the platform does not answer, so this can be corrected without it."));
    auto edition =
        Setting("administration.edition", SettingKind::String, "Edition", "Read from the platform",
                "Whether this install is the factory or a customer, as the platform's /health reports "
                "it. There is no choice to make: no answer is no edition.");
    // The platform reports this value, so it is shown but not edited. It has to be set before the
    // move into the schema, which leaves the local pointer empty.
    edition->ReadOnly = true;
    schema.Register(std::move(edition));
    auto cadence = Setting("administration.refreshCadence", SettingKind::Enum, "Refresh", "Every 5 minutes",
                           "How often the open section reads the platform again.");
    // The default passed above must match one of these strings letter for letter; both are plain
    // text and nothing here ties them together.
    cadence->Choices =
        std::vector<std::string>{"Every 5 minutes", "Manual", "Every minute", "Every 15 minutes"};
    schema.Register(std::move(cadence));
}

vt::ServiceCollection& AddAdministrationModule(vt::ServiceCollection& services,
                                               AdministrationEdition edition) {
    // Looks for earlier options before adding anything, so a call for another edition throws and
    // leaves the container as it was. The first options descriptor decides; one without a stored
    // instance offers no edition to compare, and the call goes on.
    for (const auto& descriptor : services.Descriptors()) {
        if (descriptor.ServiceType != typeid(AdministrationOptions)) continue;
        // The unchecked cast relies on the service type having been matched just before.
        if (auto registered = std::static_pointer_cast<const AdministrationOptions>(descriptor.Instance);
            registered && registered->Edition != edition)
            throw vt::InvalidOperationException(fmt::format(
                "Administration is already registered as the {} edition; this call asked for {}. An "
                "install has one edition.",
                vt::EnumName(registered->Edition), vt::EnumName(edition)));
        break;
    }
    AdministrationRegistration::AddAdministrationServices(services);
    services.TryAddSingleton<AdministrationOptions>(
        std::make_shared<AdministrationOptions>(AdministrationOptions{edition}));
    using P = vt::IServiceProvider;
    services.TryAddEnumerable<Vantrel::Application::IHostedModule, AdministrationHostedModule>(
        vt::ServiceLifetime::Singleton, [](P& provider) {
            // The dispatcher is fetched with GetService because the constructor accepts null for
            // it; the other seven services are required.
            return std::make_shared<AdministrationHostedModule>(
                provider.GetRequiredService<AdministrationOptions>(),
                provider.GetRequiredService<EnvironmentsService>(),
                provider.GetRequiredService<AdministrationSession>(),
                provider.GetRequiredService<EnvironmentContext>(),
                provider.GetRequiredService<SecurityService>(), provider.GetRequiredService<HubSources>(),
                provider.GetRequiredService<Markup::ControlRegistry>(),
                provider.GetService<FrameDispatcher>());
        });
    services.TryAddEnumerable<Vantrel::Settings::ISettingsContributor, AdministrationSettings>(
        vt::ServiceLifetime::Singleton, [](P&) { return std::make_shared<AdministrationSettings>(); });
    return Markup::AddModuleAsItself<Vantrel::Application::IHostedModule, AdministrationHostedModule>(
        services, "Two administration modules are registered.", "No administration module is registered.");
}

} // namespace Vantrel::Administration
