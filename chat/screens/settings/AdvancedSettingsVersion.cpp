/*
 * Builds the one-line version text from the chat version, the library version and the toolchain
 * tag, with each version cut at its first plus sign.
 */
#include "Chat/Workspace/Presentation/AdvancedSettingsVersion.h"

#include "Chat/Workspace/Generated/BuildVersion.h"

namespace Vantrel::Chat::Presentation {

namespace {

std::string_view BeforePlus(std::string_view version) {
    if (version.empty()) return "?";
    // Without a plus sign find returns npos and the whole text stays, so "1.4.0+ab12" and "1.4.0"
    // both give "1.4.0".
    return version.substr(0, version.find('+'));
}

} // namespace

std::string AdvancedSettingsVersion::VersionLine() {
    return VersionLine(BuildVersion::Chat, BuildVersion::Library, RuntimeTag());
}

std::string AdvancedSettingsVersion::VersionLine(std::string_view chatVersion, std::string_view libraryVersion,
                                                 std::string_view runtime) {
    return "Vantrel Chat " + std::string(BeforePlus(chatVersion)) + " \u00b7 Vantrel.Library " +
           std::string(BeforePlus(libraryVersion)) + " \u00b7 " + std::string(runtime);
}

std::string AdvancedSettingsVersion::RuntimeTag() {
#if defined(__clang__)
    // Clang defines __GNUC__ too, so it has to be tested first.
    return "Clang" + std::to_string(__clang_major__) + "." + std::to_string(__clang_minor__);
#elif defined(__GNUC__)
    return "GCC" + std::to_string(__GNUC__) + "." + std::to_string(__GNUC_MINOR__);
#else
    return "C++" + std::to_string(__cplusplus / 100 % 100) + ".0";
#endif
}

} // namespace Vantrel::Chat::Presentation
