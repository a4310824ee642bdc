#pragma once

// The process's environment: variables, special folders, the executable's place, thread ids.

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace vt {

// Where environment variables come from. Tests replace it so they never touch the process's own.
class IEnvironmentVariables {
public:
    virtual ~IEnvironmentVariables() = default;
    virtual std::optional<std::string> Get(std::string_view name) const = 0;
    virtual void Set(std::string_view name, std::optional<std::string> value) = 0;
};

class Environment final {
public:
    Environment() = delete;

    enum class SpecialFolder : int32_t {
        UserProfile,
        ApplicationData,      // $XDG_CONFIG_HOME or ~/.config
        LocalApplicationData, // $XDG_DATA_HOME or ~/.local/share
        MyDocuments,          // $HOME
        Cache,                // $XDG_CACHE_HOME or ~/.cache
    };

    static constexpr std::string_view NewLine = "\n";

    static std::optional<std::string> GetEnvironmentVariable(std::string_view name);
    // A null value removes the variable.
    static void SetEnvironmentVariable(std::string_view name, std::optional<std::string> value);
    // Replaces where variables are read from and written to; null restores the process environment.
    // Returns the accessor that was in place.
    static std::shared_ptr<IEnvironmentVariables>
    SetVariables(std::shared_ptr<IEnvironmentVariables> variables);

    static std::string GetFolderPath(SpecialFolder folder);
    // The executable's folder, ending in '/'.
    static std::string BaseDirectory();
    static std::string ProcessPath();
    static std::vector<std::string> GetCommandLineArgs();
    // Called once by main so GetCommandLineArgs can answer.
    static void SetCommandLineArgs(int argc, const char* const* argv);
    // Milliseconds of a steady clock.
    static int64_t TickCount64();
    static int32_t ProcessorCount();
    // A small number per thread, handed out in the order threads first ask.
    static int32_t CurrentManagedThreadId();
    static std::string MachineName();
    static std::string UserName();
    [[noreturn]] static void Exit(int32_t exitCode);
};

// Variables held in memory, for tests.
class InMemoryEnvironmentVariables final : public IEnvironmentVariables {
public:
    std::optional<std::string> Get(std::string_view name) const override;
    void Set(std::string_view name, std::optional<std::string> value) override;

private:
    std::vector<std::pair<std::string, std::string>> m_values;
};

} // namespace vt
