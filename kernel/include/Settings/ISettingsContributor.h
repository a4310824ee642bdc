#pragma once

// A module's contribution to the settings surface.

#include "Settings/SettingDefinition.h"

#include <memory>
#include <string>
#include <string_view>

namespace Vantrel {
class UiElement;
}

namespace Vantrel::Settings {

class SettingsSchema;

class ISettingsContributor {
public:
    // The name every container knows contributors by, so a module registers its own.
    static constexpr std::string_view FullName = "Vantrel.Settings.ISettingsContributor";
    virtual ~ISettingsContributor() = default;

    // The module key whose settings this contributes ("host" for the host).
    virtual std::string Module() const = 0;
    // Registers the module's definitions.
    virtual void Contribute(SettingsSchema& schema) = 0;
    // The editor element of a List or Custom setting; none by default.
    virtual std::shared_ptr<Vantrel::UiElement> Editor(const SettingDefinition& definition) {
        (void)definition;
        return nullptr;
    }
};

} // namespace Vantrel::Settings
