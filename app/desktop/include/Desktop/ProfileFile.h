#pragma once

// Reading and writing the small files a profile keeps (host settings, saved installs, the sign-in file,
// the token cache) so that hostile or damaged files and a second instance on the same profile cannot
// hurt: reads are bounded and refuse links and anything but a regular file; writes go to a uniquely
// named temporary file created exclusively beside the target and are renamed over it; a read-modify-
// write holds an advisory lock that other processes honour too.

#include <cstddef>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>

namespace Vantrel::Desktop {

class ProfileFile final {
public:
    ProfileFile() = delete;

    // The file's text (a leading byte-order mark dropped), or none when it does not exist. A link, a
    // folder, a device or a pipe, a file larger than maxBytes, or a read failure throws IOException
    // with a sentence naming the file and the reason. Never blocks on a pipe.
    static std::optional<std::string> ReadText(const std::string& path, size_t maxBytes);

    // Writes the text to a new file beside path (a unique name, created exclusively, never through a
    // link), flushes it and renames it over path. Owner-only files get rights 0600 from the first
    // byte. A failure throws IOException naming path; the temporary file is removed.
    static void WriteReplacing(const std::string& path, std::string_view text, bool ownerOnly = false);

    // Renames the file beside itself as path + ".damaged-<UTC time>" (a free name) and returns the new
    // name.
    static std::string MoveAside(const std::string& path);

    // An exclusive advisory lock on path + ".lock", held until destruction; it excludes other holders
    // in this and in every other process. Creates the lock file (owner-only) when missing.
    class Lock final {
    public:
        explicit Lock(const std::string& path);
        // Takes the lock only when it is free at once; Held() says whether it was.
        Lock(const std::string& path, std::try_to_lock_t);
        ~Lock();
        bool Held() const { return m_fd >= 0; }
        Lock(const Lock&) = delete;
        Lock& operator=(const Lock&) = delete;

    private:
        int m_fd = -1;
    };
};

} // namespace Vantrel::Desktop
