#include "Markup/FormFiles.h"

#include "Markup/FormDocument.h"
#include "vt/io.h"

#include <cerrno>
#include <filesystem>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace Vantrel::Markup {

std::optional<std::string> FormFiles::Read(const std::string& path) {
    // Read while an editor may hold the file open; a file that cannot be read changes nothing. Opened
    // without blocking and checked to be a regular file first, so that a pipe or a device given a
    // form's name cannot hold the reading thread; a file bigger than any form anybody typed is
    // refused by its size before anything is read.
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
    if (fd < 0) return std::nullopt;
    struct Closer {
        int fd;
        ~Closer() { ::close(fd); }
    } closer{fd};
    struct stat info {};
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) return std::nullopt;
    if (info.st_size < 0 || static_cast<uint64_t>(info.st_size) > FormJson::MaxBytes) return std::nullopt;
    std::string bytes;
    bytes.reserve(static_cast<size_t>(info.st_size));
    char buffer[16384];
    for (;;) {
        const auto n = ::read(fd, buffer, sizeof buffer);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) return std::nullopt;
        if (n == 0) break;
        // A file that grew past the cap while it was read is refused as well.
        if (bytes.size() + static_cast<size_t>(n) > FormJson::MaxBytes) return std::nullopt;
        bytes.append(buffer, static_cast<size_t>(n));
    }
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
