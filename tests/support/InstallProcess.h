#pragma once

// The local install program (carrowen-install) run by a test: started on a free loopback port with the
// given data folder and its sign-ins approved at once, stopped with SIGTERM when the object goes. It is
// killed as well when the thread that started it ends without stopping it (an abort, a crash, a kill of
// the test), so that a test or benchmark that fails never leaves it running: start it from the thread
// that keeps it.

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include <sys/types.h>

namespace vt::testing {

class InstallProcess {
public:
    // Throws std::runtime_error when the program does not start or does not say where it listens.
    InstallProcess(const std::string& program, const std::filesystem::path& data);
    // With other arguments in place of --approve-sign-in (another account approved at once, say).
    InstallProcess(const std::string& program, const std::filesystem::path& data,
                   std::vector<std::string> arguments);
    ~InstallProcess();
    InstallProcess(const InstallProcess&) = delete;
    InstallProcess& operator=(const InstallProcess&) = delete;

    // Stops the program and waits for it.
    void Stop();
    // Kills the program outright (SIGKILL), wherever it is, and waits for it: as a crash or a power cut
    // would leave its data folder.
    void Kill();

    int Port() const { return m_port; }
    pid_t Pid() const { return m_pid; }
    // "http://127.0.0.1:<port>/"
    std::string Base() const { return "http://127.0.0.1:" + std::to_string(m_port) + "/"; }

private:
    pid_t m_pid = 0;
    FILE* m_output = nullptr;
    int m_port = 0;
};

} // namespace vt::testing
