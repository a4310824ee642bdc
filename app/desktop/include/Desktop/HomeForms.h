#pragma once

// The profile's forms folder: where it is, which files in it are forms and which are assets that
// forms reference, and the rail caption of a form file.

#include <string>
#include <string_view>
#include <vector>

namespace Vantrel::Desktop {

class HomeForms final {
public:
    HomeForms() = delete;

    static constexpr std::string_view FolderName = "forms";
    static constexpr std::string_view FormSuffix = ".form.json";
    // Animation documents are saved with the long suffix; the short one is kept for older files.
    static constexpr std::string_view AssetSuffix = ".anim.json";
    static constexpr std::string_view LongAssetSuffix = ".animation.json";

    // dataDir joined with "forms", created if missing. Empty or blank dataDir: ArgumentException "dataDir".
    static std::string EnsureFolder(const std::string& dataDir);
    // Ends with ".form.json", ASCII letter case ignored.
    static bool IsForm(std::string_view name);
    // Ends with ".anim.json" or ".animation.json", ASCII letter case ignored.
    static bool IsAsset(std::string_view name);
    // The "*.form.json" files directly in the folder, full paths, ordered by file name (ordinal, case
    // ignored); empty when the folder is empty text or does not exist.
    static std::vector<std::string> Enumerate(const std::string& folder);
    // "quote-request.form.json" → "Quote request". Empty or blank path: ArgumentException "path".
    static std::string LabelFor(const std::string& path);
};

} // namespace Vantrel::Desktop
