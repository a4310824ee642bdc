#include "Vantrel/Ziverur/ZiverurAppManifest.h"

#include "vt/exception.h"
#include "vt/text.h"

namespace Vantrel::Ziverur {

void ZiverurAppManifest::Validate() const {
    if (vt::text::IsNullOrWhiteSpace(Title))
        throw vt::ArgumentException("a manifest needs a window title", "Title");
    // The name becomes one path segment under ".vantrel": a separator, a NUL, or a dot segment would
    // put the profile somewhere else.
    if (vt::text::IsNullOrWhiteSpace(ProfileDirectory) ||
        ProfileDirectory.find_first_of(std::string_view("/\0", 2)) != std::string::npos ||
        ProfileDirectory == "." || ProfileDirectory == "..") {
        throw vt::ArgumentException("'" + ProfileDirectory + "' is not a profile directory name",
                                    "ProfileDirectory");
    }
}

const ZiverurAppManifest& ZiverurApps::Desktop() {
    static const ZiverurAppManifest manifest{.Title = "Carrowen", .ProfileDirectory = "ziverur"};
    return manifest;
}

const ZiverurAppManifest& ZiverurApps::Admin() {
    static const ZiverurAppManifest manifest{.Title = "Carrowen Admin", .ProfileDirectory = "ziverur-admin"};
    return manifest;
}

} // namespace Vantrel::Ziverur
