#pragma once

// Child processes. A program and its arguments are passed as argv (never through a shell, so no text
// is ever interpreted); standard input, output and error may be redirected to pipes. Each process has
// one I/O thread of its own that moves pipe data, notices the exit and reaps the child, so no read
// or wait ever blocks the caller's thread and no child is left a zombie.

#include "vt/cancellation.h"
#include "vt/disposable.h"
#include "vt/task.h"
#include "vt/timespan.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace vt {

// A name a shell could set: ASCII letters, digits and "_", not starting with a digit.
bool IsVariableName(std::string_view name);

struct ProcessStartInfo {
    // A name looked up on PATH, or a path.
    std::string FileName{};
    std::vector<std::string> ArgumentList{};
    // Empty: the current folder.
    std::string WorkingDirectory{};
    // Which of this process's variables the child inherits, by exact name (letter case counts); none
    // set: all of them. With a rule, an entry of the environment that is no "NAME=value" (no "=", or
    // a name that is not letters, digits and "_" not starting with a digit) is never passed on,
    // whatever the rule says of it, and of a name written twice only the first, the one this process
    // reads, is.
    std::function<bool(std::string_view name)> Inherits{};
    // Changes to the inherited environment: a value sets the variable, nullopt removes it (however its
    // entry is written, one without "=" included).
    std::vector<std::pair<std::string, std::optional<std::string>>> Environment{};
    bool RedirectStandardInput = false;
    bool RedirectStandardOutput = false;
    bool RedirectStandardError = false;
};

namespace detail {
struct ProcessState;
struct PipeReaderState;
} // namespace detail

// The reading end of a child's output. Bytes are read as they come (so a child never stalls on a full
// pipe) and decoded as UTF-8, invalid sequences becoming U+FFFD.
class PipeReader {
public:
    // The next line without its ending ("\n", "\r\n" or "\r"); nothing at the end of the stream. One
    // read at a time: a second while one is pending throws InvalidOperationException.
    Task<std::optional<std::string>> ReadLineAsync(CancellationToken cancellationToken = {});
    // Everything up to the end of the stream.
    Task<std::string> ReadToEndAsync(CancellationToken cancellationToken = {});

    explicit PipeReader(std::shared_ptr<detail::PipeReaderState> state) : m_state(std::move(state)) {}

private:
    std::shared_ptr<detail::PipeReaderState> m_state;
};

// The writing end of a child's standard input. Writes are queued in order and carried out by the
// process's I/O thread; a child that closed its input makes them fail with IOException.
class PipeWriter {
public:
    Task<> WriteAsync(std::string text);
    Task<> WriteLineAsync(std::string text);
    // Completes when everything written so far has reached the pipe.
    Task<> FlushAsync();
    // Closes the pipe after the queued writes, so the child sees the end of its input.
    void Close();

    explicit PipeWriter(std::shared_ptr<detail::ProcessState> state) : m_state(std::move(state)) {}

private:
    std::shared_ptr<detail::ProcessState> m_state;
};

class Process final : public IDisposable {
public:
    // Starts the program. Failure to start (no such program, no permission, a missing working folder)
    // throws Win32Exception with the system's error text and the program's name.
    static std::shared_ptr<Process> Start(const ProcessStartInfo& startInfo);
    // How many threads that move a child's pipes or watch for its exit are still running. Each ends a
    // moment after its child is gone and reaped, which may be after the process object is.
    static size_t HelperThreadsRunning() noexcept;
    ~Process() override;
    Process(const Process&) = delete;
    Process& operator=(const Process&) = delete;

    int32_t Id() const;
    bool HasExited() const;
    // The exit status, or 128 + the signal number for a child ended by a signal. Before the exit:
    // InvalidOperationException.
    int32_t ExitCode() const;

    // Completes when the child has exited; canceling the token cancels the wait, not the child.
    Task<> WaitForExitAsync(CancellationToken cancellationToken = {});
    // False when the time ran out first; InfiniteTimeSpan() waits for as long as it takes.
    bool WaitForExit(TimeSpan timeout);
    void WaitForExit();

    // Ends the child with SIGKILL; entireProcessTree ends everything in its process group (children
    // started it in a group of its own). Nothing happens when it has exited already.
    void Kill(bool entireProcessTree = false);

    // Not redirected: InvalidOperationException.
    PipeWriter& StandardInput();
    PipeReader& StandardOutput();
    PipeReader& StandardError();

    // Closes the pipes. A child still running keeps running and is still reaped when it ends.
    void Dispose() override;

private:
    explicit Process(std::shared_ptr<detail::ProcessState> state);
    void ThrowIfDisposed() const;

    std::shared_ptr<detail::ProcessState> m_state;
    std::optional<PipeWriter> m_input;
    std::optional<PipeReader> m_output;
    std::optional<PipeReader> m_error;
    bool m_disposed = false;
};

} // namespace vt
