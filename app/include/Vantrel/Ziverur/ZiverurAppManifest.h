#pragma once

// An app of this program: its window title and the name of its profile folder. The entry always opens
// the desktop app.

#include "vt/record.h"

#include <string>

namespace Vantrel::Ziverur {

struct ZiverurAppManifest {
    // Window title, app-bar title and the name of the fault source.
    std::string Title;
    // Folder name under the user's ".vantrel" folder.
    std::string ProfileDirectory;

    // Throws ArgumentException on the first rule that fails: a title is required, and the profile
    // directory must be a usable folder name.
    void Validate() const;
};
VT_RECORD(ZiverurAppManifest, "Vantrel.Ziverur.ZiverurAppManifest", (Title, ProfileDirectory), ())

class ZiverurApps final {
public:
    ZiverurApps() = delete;

    // One object each for the whole run, so that a manifest can be told apart by identity.
    static const ZiverurAppManifest& Desktop();
    static const ZiverurAppManifest& Admin();
};

} // namespace Vantrel::Ziverur
