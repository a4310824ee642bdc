/*
 * Finds the form files in a profile and derives their screen labels. The name tests ignore case
 * and look only at the ending, so they accept a bare name or a full path alike.
 */
#include "Desktop/HomeForms.h"

#include "vt/exception.h"
#include "vt/io.h"
#include "vt/text.h"

#include <algorithm>

namespace Vantrel::Desktop {

std::string HomeForms::EnsureFolder(const std::string& dataDir) {
    if (vt::text::IsNullOrWhiteSpace(dataDir))
        throw vt::ArgumentException("The profile folder is required to find its forms.", "dataDir");
    auto folder = vt::Path::Combine(dataDir, FolderName);
    vt::Directory::CreateDirectory(folder);
    return folder;
}

bool HomeForms::IsForm(std::string_view name) {
    return vt::text::EndsWithIgnoreCase(name, FormSuffix);
}

bool HomeForms::IsAsset(std::string_view name) {
    return vt::text::EndsWithIgnoreCase(name, AssetSuffix) ||
           vt::text::EndsWithIgnoreCase(name, LongAssetSuffix);
}

std::vector<std::string> HomeForms::Enumerate(const std::string& folder) {
    // A folder that does not exist yet means no forms, not an error.
    if (folder.empty() || !vt::Directory::Exists(folder)) return {};
    std::vector<std::string> forms;
    for (auto& path : vt::Directory::EnumerateFiles(folder, "*"))
        if (IsForm(vt::Path::GetFileName(path))) forms.push_back(std::move(path));
    // Sorting by file name without regard to case keeps the result independent of the order in
    // which the file system lists files.
    std::stable_sort(forms.begin(), forms.end(), [](const std::string& a, const std::string& b) {
        return vt::text::CompareOrdinalIgnoreCase(vt::Path::GetFileName(a), vt::Path::GetFileName(b)) < 0;
    });
    return forms;
}

std::string HomeForms::LabelFor(const std::string& path) {
    if (vt::text::IsNullOrWhiteSpace(path))
        throw vt::ArgumentException("A form's label needs the form's path.", "path");
    std::string name = vt::Path::GetFileName(path);
    // Cutting by length cannot underflow, as IsForm has just confirmed the suffix.
    // "quote_request.form.json" becomes "quote_request" and ends as "Quote request".
    if (IsForm(name)) name.resize(name.size() - FormSuffix.size());
    std::string spaced = name;
    std::replace(spaced.begin(), spaced.end(), '-', ' ');
    std::replace(spaced.begin(), spaced.end(), '_', ' ');
    spaced = vt::text::Trim(spaced);
    // A name of dashes only, such as "--", has nothing left after trimming, so it is shown
    // unspaced.
    if (spaced.empty()) return name;
    // The first character, however many bytes it takes, upper-cased by the invariant rules.
    const auto lead = static_cast<unsigned char>(spaced[0]);
    // The lead byte gives the UTF-8 length: "é" starts with 0xC3, so two bytes are upper-cased
    // together. The clamp below covers a sequence cut short.
    size_t width = lead < 0x80 ? 1 : lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : lead >= 0xC0 ? 2 : 1;
    width = std::min(width, spaced.size());
    return vt::text::ToUpperInvariant(std::string_view(spaced).substr(0, width)) + spaced.substr(width);
}

} // namespace Vantrel::Desktop
