#include "Desktop/ProfileEnvironmentMemory.h"

#include "Desktop/HostSettingKeys.h"

#include "vt/exception.h"
#include "vt/text.h"

namespace Vantrel::Desktop {

ProfileEnvironmentMemory::ProfileEnvironmentMemory(std::shared_ptr<IHostSettingsStore> settings)
    : m_settings(std::move(settings)) {
    vt::ArgumentException::ThrowIfNull(m_settings, "settings");
}

std::optional<std::string> ProfileEnvironmentMemory::Recall() const {
    auto name = m_settings->Get(SettingKey);
    if (name && !vt::text::IsNullOrWhiteSpace(*name)) return name;
    // Nothing chosen here yet: the environment the app was started in, by its name.
    auto started = m_settings->Get(HostSettingKeys::Environment);
    if (!started || vt::text::IsNullOrWhiteSpace(*started)) return std::nullopt;
    return vt::text::Trim(*started);
}

void ProfileEnvironmentMemory::Remember(std::string_view name) {
    m_settings->Set(SettingKey, name);
}

} // namespace Vantrel::Desktop
