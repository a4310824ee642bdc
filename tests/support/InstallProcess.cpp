#include "InstallProcess.h"

#include <csignal>
#include <stdexcept>
#include <vector>

#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace vt::testing {

InstallProcess::InstallProcess(const std::string& program, const std::filesystem::path& data)
    : InstallProcess(program, data, {"--approve-sign-in"}) {}

InstallProcess::InstallProcess(const std::string& program, const std::filesystem::path& data,
                               std::vector<std::string> arguments) {
    int pipeFds[2];
    if (::pipe(pipeFds) != 0) throw std::runtime_error("The install's output pipe could not be made.");
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, pipeFds[1], 1);
    posix_spawn_file_actions_addclose(&actions, pipeFds[0]);
    std::string path = program;
    std::string folder = data.string();
    std::string dataFlag = "--data";
    std::vector<char*> argv{path.data(), dataFlag.data(), folder.data()};
    for (auto& argument : arguments)
        argv.push_back(argument.data());
    argv.push_back(nullptr);
    const int spawned = posix_spawn(&m_pid, path.c_str(), &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    ::close(pipeFds[1]);
    if (spawned != 0) {
        ::close(pipeFds[0]);
        m_pid = 0;
        throw std::runtime_error("The install " + program + " did not start.");
    }
    m_output = ::fdopen(pipeFds[0], "r");
    char line[512];
    const std::string first = std::fgets(line, sizeof line, m_output) ? line : "";
    const auto at = first.find("127.0.0.1:");
    if (at == std::string::npos) {
        Stop();
        throw std::runtime_error("The install did not say where it listens: " + first);
    }
    m_port = std::stoi(first.substr(at + 10));
}

InstallProcess::~InstallProcess() {
    Stop();
}

void InstallProcess::Kill() {
    if (m_pid > 0) ::kill(m_pid, SIGKILL);
    Stop();
}

void InstallProcess::Stop() {
    if (m_pid > 0) {
        ::kill(m_pid, SIGTERM);
        int status = 0;
        ::waitpid(m_pid, &status, 0);
        m_pid = 0;
    }
    if (m_output) std::fclose(m_output);
    m_output = nullptr;
}

} // namespace vt::testing
