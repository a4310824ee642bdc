#pragma once

// Paths, files and folders. Errors carry the .NET kinds and sentences (FileNotFoundException
// "Could not find file '/p'.", DirectoryNotFoundException, UnauthorizedAccessException, IOException).

#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace vt {

class Path final {
public:
    Path() = delete;
    static constexpr char DirectorySeparatorChar = '/';

    // Joins parts with '/'; a rooted part discards everything before it.
    static std::string Combine(std::string_view a, std::string_view b);
    static std::string Combine(std::string_view a, std::string_view b, std::string_view c);
    static std::string GetFileName(std::string_view path);
    static std::string GetFileNameWithoutExtension(std::string_view path);
    // With the dot (".json"); empty when there is none.
    static std::string GetExtension(std::string_view path);
    // The folder part; empty for a bare name or the root.
    static std::string GetDirectoryName(std::string_view path);
    static std::string GetFullPath(std::string_view path);
    static std::string GetTempPath();
    static std::string ChangeExtension(std::string_view path, std::string_view extension);
    static bool IsPathRooted(std::string_view path);
    static bool HasExtension(std::string_view path);
};

class File final {
public:
    File() = delete;

    // UTF-8; a leading byte-order mark is skipped and invalid bytes become U+FFFD.
    static std::string ReadAllText(std::string_view path);
    static std::vector<uint8_t> ReadAllBytes(std::string_view path);
    static std::vector<std::string> ReadAllLines(std::string_view path);
    // UTF-8 without a byte-order mark; creates or truncates.
    static void WriteAllText(std::string_view path, std::string_view text);
    static void WriteAllBytes(std::string_view path, std::span<const uint8_t> bytes);
    static void AppendAllText(std::string_view path, std::string_view text);
    // Writes beside the target (path + tempSuffix), flushes it to disk, then renames it over the
    // target, so a reader sees the old or the new file and never half of one.
    static void WriteAllTextReplacing(std::string_view path, std::string_view text,
                                      std::string_view tempSuffix = ".tmp");
    static bool Exists(std::string_view path);
    // No error when the file is absent.
    static void Delete(std::string_view path);
    static void Move(std::string_view source, std::string_view destination, bool overwrite = false);
    static void Copy(std::string_view source, std::string_view destination, bool overwrite = false);
    static int64_t Length(std::string_view path);
    // Owner read and write only (0600), for secrets such as token caches.
    static void SetOwnerOnly(std::string_view path);
};

// What a test makes the files of this process answer: a rule, given a path and whether File opens it to
// read or to write, names the errno that open fails with (0 lets it go on). Unset in the program; a test
// sets one for its run (Scope) and puts back the one it replaced.
class FileFaults final {
public:
    FileFaults() = delete;
    enum class Access : int32_t { Read, Write };
    using Rule = std::function<int(std::string_view path, Access access)>;

    // Sets the rule (none clears it) and returns the one it replaced.
    static Rule Set(Rule rule);
    // The errno the rule names for this open, or 0 without a rule.
    static int Check(std::string_view path, Access access);

    class Scope {
    public:
        explicit Scope(Rule rule) : m_previous(Set(std::move(rule))) {}
        ~Scope() { Set(std::move(m_previous)); }
        Scope(const Scope&) = delete;
        Scope& operator=(const Scope&) = delete;

    private:
        Rule m_previous;
    };
};

enum class SearchOption : int32_t { TopDirectoryOnly = 0, AllDirectories = 1 };

class Directory final {
public:
    Directory() = delete;

    // Creates every missing level; no error when the folder exists.
    static void CreateDirectory(std::string_view path);
    static bool Exists(std::string_view path);
    static void Delete(std::string_view path, bool recursive = false);
    // Full paths, sorted ordinally; the pattern takes '*' and '?' as .NET does.
    static std::vector<std::string> EnumerateFiles(std::string_view path, std::string_view pattern = "*",
                                                   SearchOption option = SearchOption::TopDirectoryOnly);
    static std::vector<std::string>
    EnumerateDirectories(std::string_view path, std::string_view pattern = "*",
                         SearchOption option = SearchOption::TopDirectoryOnly);
    static std::string GetCurrentDirectory();
};

// True when name matches a '*'/'?' wildcard pattern (whole name, case-sensitive).
bool MatchesWildcard(std::string_view name, std::string_view pattern);

} // namespace vt
