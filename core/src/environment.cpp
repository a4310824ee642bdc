/*
 * Answers questions about the process and its surroundings: environment variables, well-known
 * folders, command line, clock, processor count, host and user. Variables are read and written
 * through a replaceable provider kept in a locked slot, and the folder lookups go through the same
 * provider, so swapping it also moves the folders. The command line has its own locked store,
 * which falls back to the executable's path until it is filled.
 */
#include "vt/environment.h"

#include "vt/exception.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <mutex>
#include <pwd.h>
#include <thread>
#include <unistd.h>

namespace vt {
namespace {

class ProcessEnvironmentVariables final : public IEnvironmentVariables {
public:
    std::optional<std::string> Get(std::string_view name) const override {
        // The view need not end in a null character, which getenv requires, so it is copied first.
        std::string key(name);
        const char* value = std::getenv(key.c_str());
        if (value == nullptr) return std::nullopt;
        return std::string(value);
    }
    void Set(std::string_view name, std::optional<std::string> value) override {
        std::string key(name);
        // An empty string is still set as a value; only nullopt removes the variable.
        if (value)
            ::setenv(key.c_str(), value->c_str(), 1);
        else
            ::unsetenv(key.c_str());
    }
};

struct VariablesSlot {
    std::mutex gate;
    std::shared_ptr<IEnvironmentVariables> current = std::make_shared<ProcessEnvironmentVariables>();
};

// Built on first use, so it also works while other statics are being initialised.
VariablesSlot& Slot() {
    static VariablesSlot slot;
    return slot;
}

// Hands out a shared pointer and releases the lock before the provider is called. A provider
// replaced in the meantime stays alive until the call on it returns.
std::shared_ptr<IEnvironmentVariables> Current() {
    auto& slot = Slot();
    std::scoped_lock lock(slot.gate);
    return slot.current;
}

struct CommandLine {
    std::mutex gate;
    std::vector<std::string> args;
};

CommandLine& Args() {
    static CommandLine args;
    return args;
}

// Tries HOME, then the password database, then "/". An empty HOME counts as unset.
std::string HomeFolder() {
    if (auto home = Environment::GetEnvironmentVariable("HOME"); home && !home->empty()) return *home;
    if (const passwd* entry = ::getpwuid(::getuid()); entry != nullptr && entry->pw_dir != nullptr)
        return entry->pw_dir;
    return "/";
}

std::string XdgFolder(std::string_view variable, std::string_view fallback) {
    // XDG says a relative path in these variables is invalid and must be ignored.
    if (auto value = Environment::GetEnvironmentVariable(variable);
        value && !value->empty() && value->front() == '/')
        return *value;
    // With HOME at /home/dev and no usable variable, ".config" gives /home/dev/.config. The
    // fallback must be relative, because joining an absolute path would discard the home folder.
    return (std::filesystem::path(HomeFolder()) / fallback).string();
}

} // namespace

std::optional<std::string> Environment::GetEnvironmentVariable(std::string_view name) {
    return Current()->Get(name);
}

void Environment::SetEnvironmentVariable(std::string_view name, std::optional<std::string> value) {
    // An equal sign separates name from value in the environment block, so it cannot be part of a
    // name.
    if (name.empty() || name.find('=') != std::string_view::npos)
        throw ArgumentException("Environment variable name cannot contain equal character.", "variable");
    Current()->Set(name, std::move(value));
}

// Returns the provider that was in place so that the caller can put it back later. Null goes back
// to the real process environment.
std::shared_ptr<IEnvironmentVariables>
Environment::SetVariables(std::shared_ptr<IEnvironmentVariables> variables) {
    auto& slot = Slot();
    std::scoped_lock lock(slot.gate);
    auto previous = slot.current;
    slot.current = variables ? std::move(variables) : std::make_shared<ProcessEnvironmentVariables>();
    return previous;
}

std::string Environment::GetFolderPath(SpecialFolder folder) {
    switch (folder) {
    case SpecialFolder::UserProfile:
    case SpecialFolder::MyDocuments:
        return HomeFolder();
    case SpecialFolder::ApplicationData:
        return XdgFolder("XDG_CONFIG_HOME", ".config");
    case SpecialFolder::LocalApplicationData:
        return XdgFolder("XDG_DATA_HOME", ".local/share");
    case SpecialFolder::Cache:
        return XdgFolder("XDG_CACHE_HOME", ".cache");
    }
    return {};
}

// Gives an empty string when the link cannot be read.
std::string Environment::ProcessPath() {
    std::error_code error;
    auto path = std::filesystem::read_symlink("/proc/self/exe", error);
    return error ? std::string() : path.string();
}

std::string Environment::BaseDirectory() {
    auto path = ProcessPath();
    auto cut = path.rfind('/');
    // The trailing slash is kept: /opt/app/tool gives /opt/app/. An unknown process path gives
    // "./".
    return cut == std::string::npos ? std::string("./") : path.substr(0, cut + 1);
}

std::vector<std::string> Environment::GetCommandLineArgs() {
    auto& args = Args();
    std::scoped_lock lock(args.gate);
    if (args.args.empty()) return {ProcessPath()};
    return args.args;
}

void Environment::SetCommandLineArgs(int argc, const char* const* argv) {
    auto& args = Args();
    std::scoped_lock lock(args.gate);
    // Copies the strings, so argv need not outlive the call.
    args.args.assign(argv, argv + argc);
}

// Uses the steady clock, so setting the system time does not make it jump. Its starting point is
// unspecified; use differences.
int64_t Environment::TickCount64() {
    using namespace std::chrono;
    return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}

int32_t Environment::ProcessorCount() {
    auto count = std::thread::hardware_concurrency();
    // The standard allows 0 for "unknown", which is turned into 1.
    return count == 0 ? 1 : static_cast<int32_t>(count);
}

// Numbers threads from 1 in the order they first ask. These are not the system's thread ids.
int32_t Environment::CurrentManagedThreadId() {
    static std::atomic<int32_t> next{1};
    thread_local int32_t id = next.fetch_add(1);
    return id;
}

std::string Environment::MachineName() {
    char name[256] = {};
    // The last byte is held back and stays zero, so even a cut-off name is terminated.
    if (::gethostname(name, sizeof name - 1) != 0) return "localhost";
    return name;
}

// Asks the password database before USER, the reverse of the order used for the home folder.
std::string Environment::UserName() {
    if (const passwd* entry = ::getpwuid(::getuid()); entry != nullptr && entry->pw_name != nullptr)
        return entry->pw_name;
    return GetEnvironmentVariable("USER").value_or("");
}

void Environment::Exit(int32_t exitCode) {
    // Runs atexit handlers and static destructors, but does not unwind the stacks of running
    // functions.
    std::exit(exitCode);
}

std::optional<std::string> InMemoryEnvironmentVariables::Get(std::string_view name) const {
    auto it = std::find_if(m_values.begin(), m_values.end(),
                           [&](const auto& entry) { return entry.first == name; });
    if (it == m_values.end()) return std::nullopt;
    return it->second;
}

// Keeps one entry per name by replacing in place. Removing a name that is not there does nothing.
void InMemoryEnvironmentVariables::Set(std::string_view name, std::optional<std::string> value) {
    auto it = std::find_if(m_values.begin(), m_values.end(),
                           [&](const auto& entry) { return entry.first == name; });
    if (!value) {
        if (it != m_values.end()) m_values.erase(it);
    } else if (it != m_values.end()) {
        it->second = std::move(*value);
    } else {
        m_values.emplace_back(std::string(name), std::move(*value));
    }
}

} // namespace vt
