// ---- Stand-in for the administration module's registrations (see ModuleStubs/AdministrationStub.h) --
#include "Desktop/ModuleStubs/AdministrationStub.h"

#include "Administration/Application/AdministrationServices.h"

#include "Desktop/ModuleStubs/PlaceholderModule.h"

#include "vt/exception.h"
#include "vt/text.h"

#include <fmt/format.h>

namespace Vantrel::Desktop::ModuleStubs {

namespace {

class AdministrationModuleStub final : public PlaceholderModule {
public:
    AdministrationModuleStub() : PlaceholderModule("administration", "Administration", IconGlyph::Settings) {}
};

// The edition of the last registration that holds one, or none.
std::shared_ptr<AdministrationEdition> RegisteredEdition(const vt::ServiceCollection& services) {
    const auto& descriptors = services.Descriptors();
    // Walking from the back lets the latest registration win: with editions 1 and then 2 in the
    // list, 2 is returned.
    for (auto it = descriptors.rbegin(); it != descriptors.rend(); ++it) {
        // The type test is what makes the static cast below valid. A registration without an
        // instance, such as one made with a factory, is passed over.
        if (it->ServiceType == typeid(AdministrationEdition) && it->Instance)
            return std::static_pointer_cast<AdministrationEdition>(it->Instance);
    }
    return nullptr;
}

} // namespace

ProfileEnvironmentMemory::ProfileEnvironmentMemory(std::shared_ptr<IHostSettingsStore> settings)
    : m_settings(std::move(settings)) {
    // The check reads the member because the parameter has already been moved from. Recall and
    // Remember rely on it and use the store without a test of their own.
    vt::ArgumentException::ThrowIfNull(m_settings, "settings");
}

// A missing, empty or blank setting all read as no remembered environment. Any other name comes
// back exactly as stored, with its outer spaces.
std::optional<std::string> ProfileEnvironmentMemory::Recall() const {
    auto name = m_settings->Get(SettingKey);
    if (!name || vt::text::IsNullOrWhiteSpace(*name)) return std::nullopt;
    return name;
}

void ProfileEnvironmentMemory::Remember(std::string_view name) {
    m_settings->Set(SettingKey, name);
}

// Repeating the call with the same edition changes nothing, while a different one throws before
// anything is added: 1 then 1 returns at once, 1 then 2 fails.
vt::ServiceCollection& AddAdministrationModule(vt::ServiceCollection& services, int32_t edition) {
    if (auto registered = RegisteredEdition(services)) {
        if (registered->Edition == edition) return services;
        throw vt::InvalidOperationException(fmt::format("Administration is already registered as the {} "
                                                        "edition; this call asked for {}. An install has one "
                                                        "edition.",
                                                        registered->Edition, edition));
    }
    // Registered as a ready instance because RegisteredEdition looks only at instances; with a
    // factory here, a second call would not notice the first.
    services.AddSingleton<AdministrationEdition>(
        std::make_shared<AdministrationEdition>(AdministrationEdition{edition}));
    services.TryAddEnumerable<Vantrel::Application::IHostedModule, AdministrationModuleStub>(
        vt::ServiceLifetime::Singleton,
        [](vt::IServiceProvider&) { return std::make_shared<AdministrationModuleStub>(); });
    return Administration::Application::AdministrationRegistration::AddAdministrationServices(services);
}

} // namespace Vantrel::Desktop::ModuleStubs
