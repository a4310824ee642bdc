#pragma once

// A folder of a benchmark's own in the temporary folder ("carrowen-bench-<name>-<pid>"): emptied and
// made when the object is, and removed with all it holds when the object goes, after a run that failed
// as after one that did not. A run that ends on a failure no one caught (std::terminate, which need not
// unwind the stack) removes every such folder still held before it ends. An install that works in one
// is declared after it, so that the install has stopped before the folder goes (members go in reverse
// order).

#include <exception>
#include <filesystem>
#include <mutex>
#include <string>
#include <string_view>
#include <system_error>
#include <vector>

#include <unistd.h>

namespace bench {

class BenchFolder {
public:
    explicit BenchFolder(std::string_view name)
        : path(std::filesystem::temp_directory_path() /
               ("carrowen-bench-" + std::string(name) + "-" + std::to_string(::getpid()))) {
        std::error_code ignored;
        std::filesystem::remove_all(path, ignored);
        std::filesystem::create_directories(path, ignored);
        Hold(path);
    }
    ~BenchFolder() {
        std::error_code ignored;
        std::filesystem::remove_all(path, ignored);
        Let(path);
    }
    BenchFolder(const BenchFolder&) = delete;
    BenchFolder& operator=(const BenchFolder&) = delete;

    operator const std::filesystem::path&() const { return path; }
    std::filesystem::path operator/(std::string_view name) const { return path / name; }

    const std::filesystem::path path;

private:
    static std::mutex& Gate() {
        static std::mutex gate;
        return gate;
    }
    static std::vector<std::filesystem::path>& Held() {
        static std::vector<std::filesystem::path> held;
        return held;
    }
    static void Hold(const std::filesystem::path& folder) {
        std::scoped_lock lock(Gate());
        static const std::terminate_handler previous = std::set_terminate([] {
            {
                std::scoped_lock lock(Gate());
                for (const auto& held : Held()) {
                    std::error_code ignored;
                    std::filesystem::remove_all(held, ignored);
                }
            }
            if (previous) previous();
            std::abort();
        });
        Held().push_back(folder);
    }
    static void Let(const std::filesystem::path& folder) {
        std::scoped_lock lock(Gate());
        std::erase(Held(), folder);
    }
};

} // namespace bench
