/*
 * Forks and execs a program with its output on a pipe, and reads the first line to learn which
 * loopback port it listens on. A second, close-on-exec pipe tells the parent whether the exec
 * worked. Stopping signals the child, waits for it and clears the members, so it can be repeated.
 */
#include "InstallProcess.h"

#include <csignal>
#include <stdexcept>
#include <vector>

#include <cerrno>
#include <fcntl.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

namespace vt::testing {

InstallProcess::InstallProcess(const std::string& program, const std::filesystem::path& data)
    : InstallProcess(program, data, {"--approve-sign-in"}) {}

InstallProcess::InstallProcess(const std::string& program, const std::filesystem::path& data,
                               std::vector<std::string> arguments) {
    int pipeFds[2];
    if (::pipe(pipeFds) != 0) throw std::runtime_error("The install's output pipe could not be made.");
    // The child says on this pipe why it could not run the program; it closes unread once it runs it.
    int execFds[2];
    if (::pipe2(execFds, O_CLOEXEC) != 0) {
        ::close(pipeFds[0]);
        ::close(pipeFds[1]);
        throw std::runtime_error("The install's start pipe could not be made.");
    }
    std::string path = program;
    std::string folder = data.string();
    std::string dataFlag = "--data";
    // argv points into these local strings, so they must stay alive and unchanged until the exec.
    std::vector<char*> argv{path.data(), dataFlag.data(), folder.data()};
    for (auto& argument : arguments)
        argv.push_back(argument.data());
    argv.push_back(nullptr);
    const pid_t parent = ::getpid();
    m_pid = ::fork();
    if (m_pid == 0) {
        // The program ends with whoever started it, however that ends (an abort, a crash, a kill): a test
        // or benchmark that fails never leaves its install running.
        ::prctl(PR_SET_PDEATHSIG, SIGKILL);
        // The death signal covers a parent that ends after prctl; a changed parent id shows one
        // that ended before it.
        if (::getppid() != parent) ::_exit(127);
        ::dup2(pipeFds[1], 1);
        ::close(pipeFds[0]);
        ::close(pipeFds[1]);
        ::close(execFds[0]);
        ::execv(path.c_str(), argv.data());
        const int why = errno;
        [[maybe_unused]] const auto written = ::write(execFds[1], &why, sizeof why);
        ::_exit(127);
    }
    ::close(pipeFds[1]);
    ::close(execFds[1]);
    int why = 0;
    // A successful exec closes the child's write end and read gives 0; a failed one sends errno,
    // so read gives its size. The parent's own write end must be closed first, or read would wait
    // forever.
    const bool failed = m_pid < 0 || ::read(execFds[0], &why, sizeof why) > 0;
    ::close(execFds[0]);
    if (failed) {
        ::close(pipeFds[0]);
        if (m_pid > 0) ::waitpid(m_pid, nullptr, 0);
        m_pid = 0;
        throw std::runtime_error("The install " + program + " did not start.");
    }
    m_output = ::fdopen(pipeFds[0], "r");
    char line[512];
    const std::string first = std::fgets(line, sizeof line, m_output) ? line : "";
    const auto at = first.find("127.0.0.1:");
    if (at == std::string::npos) {
        // The destructor does not run when the constructor throws, so the child is stopped here.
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
        // A second Stop then has no process to signal, even if the system reuses the number.
        m_pid = 0;
    }
    if (m_output) std::fclose(m_output);
    m_output = nullptr;
}

} // namespace vt::testing
