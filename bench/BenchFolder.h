#pragma once

// A folder of a benchmark's own in the temporary folder ("carrowen-bench-<name>-<pid>"): emptied when
// made, and removed with all it holds when the object goes, after a run that failed as after one that
// did not. An install that works in it is declared after it, so that the install has stopped before
// the folder goes (members go in reverse order).

#include <filesystem>
#include <string>
#include <string_view>
#include <system_error>

#include <unistd.h>

namespace bench {

struct BenchFolder {
    explicit BenchFolder(std::string_view name)
        : path(std::filesystem::temp_directory_path() /
               ("carrowen-bench-" + std::string(name) + "-" + std::to_string(::getpid()))) {
        std::error_code ignored;
        std::filesystem::remove_all(path, ignored);
    }
    ~BenchFolder() {
        std::error_code ignored;
        std::filesystem::remove_all(path, ignored);
    }
    BenchFolder(const BenchFolder&) = delete;
    BenchFolder& operator=(const BenchFolder&) = delete;

    std::filesystem::path path;
};

} // namespace bench
