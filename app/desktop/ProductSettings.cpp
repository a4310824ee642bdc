#include "Desktop/ProductSettings.h"

#include "vt/environment.h"
#include "vt/text.h"

namespace Vantrel::Desktop {

namespace {

std::string Setting(std::string_view variable, std::string_view fallback) {
    auto value = vt::Environment::GetEnvironmentVariable(variable);
    if (!value || vt::text::IsNullOrWhiteSpace(*value)) return std::string(fallback);
    return vt::text::Trim(*value);
}

} // namespace

std::string ProductSettings::SignInInstance() {
    auto instance = Setting(SignInInstanceVariable, DefaultSignInInstance);
    if (!instance.ends_with('/')) instance += '/';
    return instance;
}

std::string ProductSettings::RegistryAddress() {
    return Setting(RegistryVariable, DefaultRegistry);
}

std::string ProductSettings::FinderClientId() {
    return Setting(FinderClientIdVariable, DefaultFinderClientId);
}

std::string ProductSettings::ExampleHost() {
    return Setting(ExampleHostVariable, DefaultExampleHost);
}

} // namespace Vantrel::Desktop
