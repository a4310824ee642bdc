#pragma once

// The version line of the advanced settings: "Vantrel Chat <version> · Vantrel.Library <version> ·
// <runtime>", where each version stops before its build metadata ("+…") and an unknown one reads "?",
// and the runtime tag is the compiler's short name with its major and minor version ("GCC13.2").

#include <string>
#include <string_view>

namespace Vantrel::Chat::Presentation {

class AdvancedSettingsVersion final {
public:
    AdvancedSettingsVersion() = delete;

    // The line of this build.
    static std::string VersionLine();
    // The line of the given versions and runtime tag.
    static std::string VersionLine(std::string_view chatVersion, std::string_view libraryVersion,
                                   std::string_view runtime);
    // The compiler this build was made with.
    static std::string RuntimeTag();
};

} // namespace Vantrel::Chat::Presentation
