#include "Desktop/ProcessVariables.h"

#include "vt/environment.h"

namespace Vantrel::Desktop {

std::shared_ptr<const ProcessVariables> ProcessVariables::Default() {
    static const auto variables = std::make_shared<const ProcessVariables>(ProcessVariables{
        .Get = [](std::string_view name) { return vt::Environment::GetEnvironmentVariable(name); },
        .Set =
            [](std::string_view name, std::optional<std::string> value) {
                vt::Environment::SetEnvironmentVariable(name, std::move(value));
            },
    });
    return variables;
}

} // namespace Vantrel::Desktop
