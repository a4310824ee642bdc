/*
 * Describes the environment setting to the settings schema, using the profile's stored settings to
 * decide whether it may still be edited.
 */
#include "Desktop/HostSettingsContributor.h"

#include "Desktop/HostSettingKeys.h"
#include "Settings/SettingsSchema.h"

#include "vt/exception.h"

namespace Vantrel::Desktop {

HostSettingsContributor::HostSettingsContributor(std::shared_ptr<ProfileHostSettings> settings)
    : m_settings(std::move(settings)) {
    // Tests the member, because the parameter has already been moved from and is empty here.
    vt::ArgumentException::ThrowIfNull(m_settings, "settings");
}

void HostSettingsContributor::Contribute(Settings::SettingsSchema& schema) {
    auto definition = std::make_shared<Settings::SettingDefinition>();
    definition->Id = std::string(HostSettingKeys::Environment);
    definition->Kind = Settings::SettingKind::String;
    definition->Category = "Carrowen";
    definition->Label = "Environment";
    // An empty default means no environment has been chosen; the read-only test below looks at the
    // stored value, not at this one.
    definition->Default = std::string();
    definition->Description = "The environment this app opens — dev, stg2, prod. Every database is "
                              "<environment>_carrowen_<module>. "
                              "Lower-case letters and digits; set once per profile — open a different "
                              "profile (--data-dir) for another "
                              "environment. VANTREL_ENVIRONMENT, when set, wins. Read at launch.";
    definition->Level = 0;
    // Evaluated now: a profile that has its environment shows it without an editor.
    definition->ReadOnly = m_settings->Get(HostSettingKeys::Environment).has_value();
    // The definition is filled in completely before it is handed over, and ReadOnly is not
    // recomputed here afterwards. A value stored later shows as locked only once Contribute runs
    // again.
    schema.Register(std::move(definition));
}

} // namespace Vantrel::Desktop
