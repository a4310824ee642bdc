#include "Vantrel/Markup/FormFiles.h"

#include "Vantrel/Markup/FormDocument.h"
#include "vt/io.h"

#include <filesystem>
#include <fstream>

namespace Vantrel::Markup {

std::optional<std::string> FormFiles::Read(const std::string& path) {
    // Read while an editor may hold the file open; a file that cannot be read changes nothing. A file
    // bigger than any form anybody typed is not read whole.
    std::ifstream in(path, std::ios::binary);
    if (!in) return std::nullopt;
    std::string bytes;
    char buffer[4096];
    while (in.read(buffer, sizeof buffer) || in.gcount() > 0) {
        bytes.append(buffer, static_cast<size_t>(in.gcount()));
        if (bytes.size() > FormJson::MaxBytes) return std::nullopt;
    }
    if (in.bad()) return std::nullopt;
    if (bytes.starts_with("\xEF\xBB\xBF")) bytes.erase(0, 3);
    return bytes;
}

std::string FormFiles::Canonical(const std::string& path) {
    std::error_code error;
    auto resolved = std::filesystem::weakly_canonical(std::filesystem::absolute(path, error), error);
    if (error) return std::filesystem::absolute(path).lexically_normal().string();
    return resolved.string();
}

std::string FormFiles::FullPath(const std::string& folder, const std::string& text) {
    if (vt::Path::IsPathRooted(text)) return vt::Path::GetFullPath(text);
    return vt::Path::GetFullPath(vt::Path::Combine(folder, text));
}

bool FormFiles::IsInside(const std::string& folder, const std::string& path) {
    if (folder.empty() || path.empty()) return false;
    const std::filesystem::path base = Canonical(folder);
    const std::filesystem::path target = Canonical(path);
    auto b = base.begin();
    auto t = target.begin();
    for (; b != base.end(); ++b, ++t) {
        if (b->empty()) continue; // a trailing separator
        if (t == target.end() || *b != *t) return false;
    }
    // Strictly inside: the folder itself is not a file beside the form.
    for (; t != target.end(); ++t)
        if (!t->empty()) return true;
    return false;
}

std::string FormFiles::OutsideMessage(const std::vector<std::string>& rejected) {
    if (rejected.empty()) return {};
    if (rejected.size() == 1)
        return "'" + rejected[0] +
               "' is outside the forms folder. A document may only reference files beside it.";
    std::string quoted;
    for (const auto& item : rejected)
        quoted += (quoted.empty() ? "'" : ", '") + item + "'";
    return "these are outside the forms folder: " + quoted +
           ". A document may only reference files beside it.";
}

} // namespace Vantrel::Markup
