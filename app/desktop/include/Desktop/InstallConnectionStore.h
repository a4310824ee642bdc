#pragma once

// The installs this computer remembers: "install.json" (the current install) and "installs.json" (every
// install used, ordered by name), in the user's ".vantrel" folder or, for an isolated profile, in the
// profile folder itself.

#include "Desktop/InstallConnection.h"
#include "Desktop/ZiverurAppOptions.h"

#include "vt/json_options.h"

#include <optional>
#include <string>
#include <vector>

namespace Vantrel::Desktop {

// Saved installs' JSON: camelCase with exact names, indented, an absent API address written as null.
const vt::json::SerializerOptions& InstallFileJson();

class InstallConnectionStore final {
public:
    InstallConnectionStore() = delete;

    static constexpr std::string_view FileName = "install.json";
    static constexpr std::string_view KnownFileName = "installs.json";

    // The folder of both files (also where the install sign-in keeps its token cache).
    static std::string FolderFor(const ZiverurAppOptions& options);
    static std::string PathFor(const ZiverurAppOptions& options);
    static std::string KnownPathFor(const ZiverurAppOptions& options);

    // The current install, or none when there is no file. A damaged file throws InvalidDataException
    // naming it; the file is left as it is.
    static std::optional<InstallConnection> Read(const ZiverurAppOptions& options);
    // Makes the connection the current install and puts it into the saved list (replacing an entry with
    // the same host). A damaged file about to be replaced is first moved aside, so nothing is lost.
    static void Write(const ZiverurAppOptions& options, const InstallConnection& connection);
    // The saved installs as stored; when the list cannot be read, the current install alone (or none).
    static std::vector<InstallConnection> Known(const ZiverurAppOptions& options);
    // Deletes "install.json"; the saved list stays.
    static void Forget(const ZiverurAppOptions& options);
    static void WriteKnown(const ZiverurAppOptions& options, const std::vector<InstallConnection>& list);
};

} // namespace Vantrel::Desktop
