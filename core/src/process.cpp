// Child processes: posix_spawnp with pipes, one I/O thread per child that moves pipe data, writes
// queued input, notices the exit through a pidfd and reaps the child.

#include "vt/process.h"

#include "vt/encoding.h"
#include "vt/exception.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <csignal>
#include <cstring>
#include <deque>
#include <mutex>
#include <thread>

#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <sys/eventfd.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace vt {

namespace {

std::atomic<size_t> g_helperThreads{0};

// Runs the work on a detached thread that the count above holds from before it starts until the last
// of what it captured is released.
template <class Work> void RunDetached(Work work) {
    g_helperThreads.fetch_add(1);
    std::thread([work = std::move(work)]() mutable {
        {
            // Moving the work into this inner scope destroys its captures at the closing brace,
            // before the count drops. A caller that sees zero therefore knows that no helper still
            // holds a ProcessState.
            auto owned = std::move(work);
            owned();
        }
        g_helperThreads.fetch_sub(1);
    }).detach();
}

constexpr size_t ReadChunk = 64 * 1024;

std::string ErrorText(int error) {
    return std::strerror(error);
}

// Takes the descriptor by reference and leaves -1 behind, so a second call does nothing and the
// "is it open" tests elsewhere see the change.
void CloseFd(int& fd) noexcept {
    if (fd >= 0) ::close(fd);
    fd = -1;
}

[[noreturn]] void ThrowBusyStream() {
    throw InvalidOperationException("The stream is currently in use by a previous operation on the stream.");
}

// A line and what it used of the buffer; nothing when no whole line is there yet.
std::optional<std::optional<std::string>> TakeLine(std::string& buffer, bool eof) {
    // Accepts "\n", "\r" and "\r\n" as line ends. With "ab\r\ncd" in the buffer, end is 2 and
    // consumed goes from 3 to 4, so "ab" is returned and "cd" stays for the next read.
    const size_t end = buffer.find_first_of("\r\n");
    if (end == std::string::npos) {
        if (!eof) return std::nullopt;
        // The outer optional says whether there is an answer, the inner one whether there is a
        // line. An engaged outer with an empty inner means the end of the stream, which differs
        // from an empty line.
        if (buffer.empty()) return std::optional<std::string>();
        // At the end of the stream, leftover text without a line break still counts as a last
        // line. Sanitizing waits for the whole line, so a UTF-8 character split over two pipe
        // reads is joined again by then.
        std::string line = encoding::Utf8Sanitize(buffer);
        buffer.clear();
        return std::optional<std::string>(std::move(line));
    }
    // A '\r' at the end of what arrived may be the first half of "\r\n": wait for the next byte.
    if (buffer[end] == '\r' && end + 1 == buffer.size() && !eof) return std::nullopt;
    std::string line = encoding::Utf8Sanitize(std::string_view(buffer).substr(0, end));
    size_t consumed = end + 1;
    if (buffer[end] == '\r' && consumed < buffer.size() && buffer[consumed] == '\n') ++consumed;
    buffer.erase(0, consumed);
    return std::optional<std::string>(std::move(line));
}

} // namespace

namespace detail {

// A read waiting for a pipe: a line, or everything to the end. Declared outside the reader's state
// because that holds it in a std::optional, which needs its default member initialisers complete.
struct PendingPipeRead {
    // What selects which of the two completion sources is used; the other one is never completed.
    enum class Kind { Line, ToEnd };
    uint64_t Id = 0;
    Kind What = Kind::Line;
    // Continuations run asynchronously so that awaiting code does not run inside the I/O thread's
    // call to Complete, where it would hold up the pipes.
    TaskCompletionSource<std::optional<std::string>> Line{
        TaskCreationOptions::RunContinuationsAsynchronously};
    TaskCompletionSource<std::string> All{TaskCreationOptions::RunContinuationsAsynchronously};
    CancellationTokenRegistration Registration;
};

// Shared by the I/O thread, which appends data and marks the end, and by the callers that read.
// Mutex guards every field, and at most one read waits at a time. Data nobody has asked for yet
// collects in Buffer, so the child does not stall on a full pipe just because no read is pending.
struct PipeReaderState {
    using Kind = PendingPipeRead::Kind;
    using Pending = PendingPipeRead;

    std::mutex Mutex;
    std::string Buffer;
    bool Eof = false;
    std::optional<Pending> Waiting;
    // Gives each read its own number, so a cancellation can tell the read it was registered for
    // from a later one.
    uint64_t NextId = 1;

    // Finishes the waiting read when the buffer can answer it. Called with the lock held; the
    // completion itself happens after the lock is released (by Complete).
    struct Ready {
        Pending Request;
        std::optional<std::string> Line;
        std::string All;
    };
    std::optional<Ready> TryAnswerLocked() {
        if (!Waiting) return std::nullopt;
        if (Waiting->What == Kind::Line) {
            auto line = TakeLine(Buffer, Eof);
            if (!line) return std::nullopt;
            Ready ready{std::move(*Waiting), std::move(*line), {}};
            // Moving out of an optional leaves it engaged, so without the reset the next read
            // would be refused as a busy stream.
            Waiting.reset();
            return ready;
        }
        // A read to the end can only be answered once the pipe has closed; until then the data
        // just stays in Buffer. It returns what earlier line reads left over, which may be an
        // empty string.
        if (!Eof) return std::nullopt;
        Ready ready{std::move(*Waiting), std::nullopt, encoding::Utf8Sanitize(Buffer)};
        Buffer.clear();
        Waiting.reset();
        return ready;
    }

    static void Complete(std::optional<Ready> ready) {
        if (!ready) return;
        // Runs without the reader's lock because the cancellation callback takes that same lock: a
        // Dispose that waited for a running callback would otherwise deadlock.
        ready->Request.Registration.Dispose();
        if (ready->Request.What == Kind::Line)
            ready->Request.Line.TrySetResult(std::move(ready->Line));
        else
            ready->Request.All.TrySetResult(std::move(ready->All));
    }

    void Append(const char* data, size_t size) {
        std::optional<Ready> ready;
        {
            std::scoped_lock lock(Mutex);
            Buffer.append(data, size);
            ready = TryAnswerLocked();
        }
        Complete(std::move(ready));
    }

    void MarkEof() {
        std::optional<Ready> ready;
        {
            std::scoped_lock lock(Mutex);
            // Set under the same lock as the answer attempt, so a waiting read sees the end at
            // once: a line read gets the unfinished last line or the end marker, a read to the end
            // gets the whole buffer.
            Eof = true;
            ready = TryAnswerLocked();
        }
        Complete(std::move(ready));
    }

    void Cancel(uint64_t id, const CancellationToken& token) {
        std::optional<Pending> canceled;
        {
            std::scoped_lock lock(Mutex);
            // The read may have been answered, and even replaced by a newer one, before the
            // callback got here. If read 3 is done and read 4 waits, a late cancel for 3 must
            // leave 4 alone.
            if (!Waiting || Waiting->Id != id) return;
            canceled = std::move(Waiting);
            Waiting.reset();
        }
        if (canceled->What == Kind::Line)
            canceled->Line.TrySetCanceled(token);
        else
            canceled->All.TrySetCanceled(token);
    }
};

// Everything about one child, kept alive by shared pointers in the Process, its writer and the
// helper threads. Once Run has started, only the I/O thread closes or replaces the pipe
// descriptors, so they need no lock for its own use. Mutex guards the exit fields, the write queue
// and the flags; other threads change those and then call Wake.
struct ProcessState {
    struct WriteItem {
        std::string Data;
        // Bytes of Data the pipe has already taken, so a partial write resumes where it stopped.
        size_t Written = 0;
        bool CloseAfter = false;
        TaskCompletionSource<> Done{TaskCreationOptions::RunContinuationsAsynchronously};
    };

    pid_t Pid = -1;
    std::string FileName;
    int WakeFd = -1;
    int PidFd = -1;
    int InputFd = -1;
    int OutputFd = -1;
    int ErrorFd = -1;
    std::shared_ptr<PipeReaderState> Output;
    std::shared_ptr<PipeReaderState> Error;

    std::mutex Mutex;
    std::condition_variable ExitedChanged;
    bool Exited = false;
    int32_t ExitCode = 0;
    std::vector<TaskCompletionSource<>> ExitWaiters;
    std::deque<WriteItem> Writes;
    bool InputClosed = false;               // closed by its owner: writing is a usage error
    std::optional<std::string> InputBroken; // the pipe failed: writes fail with this reason
    bool StopRequested = false;
    bool ExitHint = false; // set by the fallback waiter when there is no pidfd

    ~ProcessState() {
        CloseFd(WakeFd);
        CloseFd(PidFd);
        CloseFd(InputFd);
        CloseFd(OutputFd);
        CloseFd(ErrorFd);
    }

    // Adding to the eventfd makes it readable, which ends the poll in Run. Run waits without a
    // timeout, so a queued write or stop request would go unnoticed without this call.
    void Wake() const noexcept {
        const uint64_t one = 1;
        [[maybe_unused]] auto written = ::write(WakeFd, &one, sizeof one);
    }

    // Reaps the child if it has exited; true when it had. Only the I/O thread calls this.
    bool TryReap() {
        std::vector<TaskCompletionSource<>> waiters;
        {
            std::scoped_lock lock(Mutex);
            // Returning early once the exit is recorded matters: a second waitpid would find no
            // child and overwrite the real exit code with -1.
            if (Exited) return true;
            int status = 0;
            pid_t result;
            do {
                // WNOHANG keeps this from blocking while the lock is held. Reaping under the lock
                // is what Kill relies on: as long as Exited is false there, the pid still belongs
                // to this child.
                result = ::waitpid(Pid, &status, WNOHANG);
            } while (result < 0 && errno == EINTR);
            if (result == 0) return false;
            Exited = true;
            if (result == Pid) {
                if (WIFEXITED(status))
                    ExitCode = WEXITSTATUS(status);
                else if (WIFSIGNALED(status))
                    ExitCode = 128 + WTERMSIG(status);
            } else {
                ExitCode = -1; // someone else reaped it; the status is lost
            }
            // The waiters are taken out under the lock but completed after it is released, so that
            // code reacting to the exit can call HasExited or ExitCode without meeting a held
            // mutex.
            waiters = std::move(ExitWaiters);
            ExitWaiters.clear();
        }
        ExitedChanged.notify_all();
        for (auto& waiter : waiters)
            waiter.TrySetResult();
        return true;
    }

    void FailWrites(std::deque<WriteItem> items, const std::string& reason) {
        for (auto& item : items)
            item.Done.TrySetException(std::make_exception_ptr(IOException(reason)));
    }

    // Writes what the pipe takes now. Only the I/O thread calls this.
    void PumpWrites() {
        while (true) {
            WriteItem* item;
            {
                std::scoped_lock lock(Mutex);
                if (Writes.empty() || InputFd < 0) return;
                // The pointer stays usable after the lock is released because push_back on a
                // std::deque leaves references to existing elements valid while QueueWrite
                // appends.
                item = &Writes.front(); // only this thread removes items
            }
            // InputFd is non-blocking, so a large text goes out in parts. If the pipe takes 65536
            // of 100000 bytes, Written becomes 65536, the next write reports EAGAIN and the item
            // stays at the front; the remaining 34464 follow when poll reports room. An item with
            // no data skips the loop and completes at once.
            while (item->Written < item->Data.size()) {
                const ssize_t n =
                    ::write(InputFd, item->Data.data() + item->Written, item->Data.size() - item->Written);
                if (n > 0) {
                    item->Written += static_cast<size_t>(n);
                    continue;
                }
                if (n < 0 && errno == EINTR) continue;
                if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) return;
                // A write that returns 0 sets no errno, so EPIPE stands in as the reason.
                BreakInput(ErrorText(n < 0 ? errno : EPIPE));
                return;
            }
            WriteItem done;
            {
                std::scoped_lock lock(Mutex);
                done = std::move(Writes.front());
                Writes.pop_front();
            }
            // Closing the pipe is what gives the child the end of its input. It happens only here,
            // after all items queued before the close have been written.
            if (done.CloseAfter) CloseFd(InputFd);
            done.Done.TrySetResult();
        }
    }

    // The child's input is gone: every queued write fails.
    void BreakInput(const std::string& reason) {
        // A write into a pipe nobody reads raised SIGPIPE on this thread, where it is blocked: drop it.
        sigset_t pipeSignal;
        sigemptyset(&pipeSignal);
        sigaddset(&pipeSignal, SIGPIPE);
        timespec zero{};
        // The zero timeout makes sigtimedwait return at once when no SIGPIPE is pending, which
        // ends the loop; the callers also come here without a failed write.
        while (::sigtimedwait(&pipeSignal, nullptr, &zero) == SIGPIPE) {
        }
        std::deque<WriteItem> failed;
        {
            std::scoped_lock lock(Mutex);
            failed = std::move(Writes);
            Writes.clear();
            // The first reason is kept for writes made later; items already queued fail with the
            // reason of this call.
            if (!InputBroken) InputBroken = reason;
        }
        CloseFd(InputFd);
        FailWrites(std::move(failed), reason);
    }

    void ReadFrom(int& fd, PipeReaderState& reader) {
        char chunk[ReadChunk];
        // One read per readiness report, at most 65536 bytes, so a busy stream cannot keep the
        // loop from serving the other descriptors. The output pipes are left blocking, which works
        // because Run calls this only after poll has reported the descriptor.
        const ssize_t n = ::read(fd, chunk, sizeof chunk);
        if (n > 0) {
            reader.Append(chunk, static_cast<size_t>(n));
            return;
        }
        if (n < 0 && (errno == EINTR || errno == EAGAIN)) return;
        // Reached at the end of the pipe and on read errors alike. Setting the descriptor to -1
        // takes it out of the next poll, and MarkEof then answers a waiting read.
        CloseFd(fd);
        reader.MarkEof();
    }

    // The loop of the child's I/O thread: take a snapshot of the flags, act on a stop or exit,
    // poll what is still open, then serve what is ready. It ends when the child has been reaped
    // and all three pipes are closed, so output that arrives after the exit is still collected.
    // Dispose or the destructor cuts this short by closing the pipes, but the thread still stays
    // to reap the child.
    void Run() {
        // SIGPIPE from writing to a child that stopped reading must not end the program.
        sigset_t pipeSignal;
        sigemptyset(&pipeSignal);
        sigaddset(&pipeSignal, SIGPIPE);
        ::pthread_sigmask(SIG_BLOCK, &pipeSignal, nullptr);

        while (true) {
            bool stop;
            bool wantWrite;
            bool exitHint;
            {
                std::scoped_lock lock(Mutex);
                stop = StopRequested;
                wantWrite = !Writes.empty();
                exitHint = ExitHint;
            }
            if (stop) {
                if (OutputFd >= 0) {
                    // Closing the read end drops whatever the child has not delivered yet, and a
                    // waiting read is answered with what the buffer already holds. The checks make
                    // later rounds with the same stop flag do nothing.
                    CloseFd(OutputFd);
                    Output->MarkEof();
                }
                if (ErrorFd >= 0) {
                    CloseFd(ErrorFd);
                    Error->MarkEof();
                }
                if (InputFd >= 0 || wantWrite) BreakInput("The process's input was closed.");
            }
            // With a pidfd, the reaping happens after poll reports it below, and this only looks
            // at the result. Without one, the hint from the fallback thread is the signal to reap.
            bool exited = exitHint ? TryReap() : HasExitedLocked();
            // After the exit nothing may ever be queued again, so an idle input pipe is closed
            // here; otherwise InputFd would stay open and the loop would not end.
            if (exited && InputFd >= 0 && !wantWrite) BreakInput(ErrorText(EPIPE));
            if (exited && InputFd >= 0 && wantWrite) PumpWrites();
            if (exited && OutputFd < 0 && ErrorFd < 0 && InputFd < 0) break;

            // Five slots cover the largest case: the wake descriptor, the pidfd and three pipes.
            // An index of -1 means that descriptor is not polled in this round.
            pollfd fds[5];
            nfds_t count = 0;
            fds[count++] = {WakeFd, POLLIN, 0};
            // A pidfd stays readable once the process has ended, so polling it after the reaping
            // would make poll return immediately every time.
            const int pidIndex = !exited && PidFd >= 0 ? static_cast<int>(count) : -1;
            if (pidIndex >= 0) fds[count++] = {PidFd, POLLIN, 0};
            const int outIndex = OutputFd >= 0 ? static_cast<int>(count) : -1;
            if (outIndex >= 0) fds[count++] = {OutputFd, POLLIN, 0};
            const int errIndex = ErrorFd >= 0 ? static_cast<int>(count) : -1;
            if (errIndex >= 0) fds[count++] = {ErrorFd, POLLIN, 0};
            // POLLOUT is asked for only with writes queued: a pipe with room is always writable
            // and would keep the loop spinning.
            const int inIndex = InputFd >= 0 && wantWrite ? static_cast<int>(count) : -1;
            if (inIndex >= 0) fds[count++] = {InputFd, POLLOUT, 0};

            if (::poll(fds, count, -1) < 0) {
                if (errno == EINTR) continue;
                break;
            }
            if (fds[0].revents & POLLIN) {
                uint64_t counter;
                // Reading resets the eventfd counter to zero, so several wakes collapse into one
                // round. The flags and the queue are looked at again at the top of the loop, which
                // picks up all of them.
                [[maybe_unused]] auto read = ::read(WakeFd, &counter, sizeof counter);
            }
            if (outIndex >= 0 && fds[outIndex].revents) ReadFrom(OutputFd, *Output);
            if (errIndex >= 0 && fds[errIndex].revents) ReadFrom(ErrorFd, *Error);
            if (inIndex >= 0 && fds[inIndex].revents) {
                if (fds[inIndex].revents & (POLLERR | POLLHUP))
                    BreakInput(ErrorText(EPIPE));
                else
                    PumpWrites();
            }
            if (pidIndex >= 0 && fds[pidIndex].revents) TryReap();
        }
    }

    // Takes the lock itself, so it must not be called with Mutex held.
    bool HasExitedLocked() {
        std::scoped_lock lock(Mutex);
        return Exited;
    }

    void RequestStop() {
        {
            std::scoped_lock lock(Mutex);
            StopRequested = true;
        }
        Wake();
    }
};

} // namespace detail

// ---- PipeReader ----

namespace {

template <class T, class MakeTask>
Task<T> StartRead(const std::shared_ptr<detail::PipeReaderState>& state, detail::PipeReaderState::Kind kind,
                  const CancellationToken& token, MakeTask taskOf) {
    // A token that is already cancelled wins over the busy check and leaves the buffer and any
    // waiting read untouched.
    if (token.IsCancellationRequested()) return Task<T>::FromCanceled(token);
    std::optional<detail::PipeReaderState::Ready> ready;
    uint64_t id;
    Task<T> task;
    {
        std::scoped_lock lock(state->Mutex);
        if (state->Waiting) ThrowBusyStream();
        id = state->NextId++;
        state->Waiting.emplace();
        state->Waiting->Id = id;
        state->Waiting->What = kind;
        // The task has to be taken before the answer attempt, because TryAnswerLocked may move the
        // request out of Waiting.
        task = taskOf(*state->Waiting);
        ready = state->TryAnswerLocked();
    }
    // Data that arrived earlier answers the read right here, without the I/O thread and without
    // registering for cancellation.
    if (ready) {
        detail::PipeReaderState::Complete(std::move(ready));
        return task;
    }
    if (token.CanBeCanceled()) {
        // The callback holds the reader weakly, so a long-lived token does not keep the buffer
        // alive. Registering happens with the lock released, because a callback run straight from
        // Register would take the same mutex in Cancel.
        std::weak_ptr<detail::PipeReaderState> weak = state;
        auto registration = token.Register([weak, id, token] {
            if (auto alive = weak.lock()) alive->Cancel(id, token);
        });
        std::scoped_lock lock(state->Mutex);
        // Between the two locked sections the I/O thread may have answered this read and another
        // caller may have started a new one; the id check keeps the registration from landing on
        // the wrong read.
        if (state->Waiting && state->Waiting->Id == id)
            state->Waiting->Registration = std::move(registration);
        // Otherwise the read finished meanwhile; the registration goes away here.
    }
    return task;
}

} // namespace

Task<std::optional<std::string>> PipeReader::ReadLineAsync(CancellationToken cancellationToken) {
    return StartRead<std::optional<std::string>>(m_state, detail::PipeReaderState::Kind::Line,
                                                 cancellationToken,
                                                 [](auto& pending) { return pending.Line.Task(); });
}

Task<std::string> PipeReader::ReadToEndAsync(CancellationToken cancellationToken) {
    return StartRead<std::string>(m_state, detail::PipeReaderState::Kind::ToEnd, cancellationToken,
                                  [](auto& pending) { return pending.All.Task(); });
}

// ---- PipeWriter ----

namespace {

// Puts a write at the end of the queue and wakes the I/O thread, which does the writing in
// PumpWrites. Writing after Close throws, while a pipe that broke gives a failed task. InputClosed
// is set in the same locked section that queues the close, so no write can end up behind it.
Task<> QueueWrite(const std::shared_ptr<detail::ProcessState>& state, std::string data, bool closeAfter) {
    detail::ProcessState::WriteItem item;
    item.Data = std::move(data);
    item.CloseAfter = closeAfter;
    auto task = item.Done.Task();
    {
        std::scoped_lock lock(state->Mutex);
        if (state->InputClosed) throw ObjectDisposedException("", "Cannot write to a closed TextWriter.");
        if (state->InputBroken)
            return Task<>::FromException(std::make_exception_ptr(IOException(*state->InputBroken)));
        if (closeAfter) state->InputClosed = true;
        state->Writes.push_back(std::move(item));
    }
    state->Wake();
    return task;
}

} // namespace

Task<> PipeWriter::WriteAsync(std::string text) {
    return QueueWrite(m_state, std::move(text), false);
}

Task<> PipeWriter::WriteLineAsync(std::string text) {
    // The line break joins the text in one queue item, so writes from other threads cannot get
    // between them.
    text += '\n';
    return QueueWrite(m_state, std::move(text), false);
}

Task<> PipeWriter::FlushAsync() {
    // An empty item completes only after everything queued before it has been handed to the pipe.
    // That says nothing about whether the child has read it.
    return QueueWrite(m_state, {}, false);
}

void PipeWriter::Close() {
    {
        std::scoped_lock lock(m_state->Mutex);
        if (m_state->InputClosed) return;
    }
    // Nobody waits for the close itself; a failure has already been reported to the writes.
    auto ignored = QueueWrite(m_state, {}, true);
}

// ---- Process ----

// A name a shell could set: ASCII letters, digits and "_", not starting with a digit. An entry named
// anything else (bytes that are not UTF-8, a line break, a space) is no variable a child is meant to
// read, whatever prefix it starts with.
bool IsVariableName(std::string_view name) {
    if (name.empty() || (name.front() >= '0' && name.front() <= '9')) return false;
    return std::ranges::all_of(name, [](char c) {
        return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_';
    });
}

namespace {

struct Pipe {
    // Whichever ends are still held when Start returns or throws are closed by the destructor; -1
    // marks an end that was never opened or was handed on.
    int Read = -1;
    int Write = -1;
    ~Pipe() {
        CloseFd(Read);
        CloseFd(Write);
    }
};

void MakePipe(Pipe& pipe, const std::string& fileName) {
    int fds[2];
    // Close-on-exec keeps both ends out of other programs started by this process at the same
    // moment. A stray copy of a write end would keep the reader from seeing the end of the stream.
    if (::pipe2(fds, O_CLOEXEC) != 0) {
        // Saved at once, since building the message may change errno.
        const int error = errno;
        throw Win32Exception(error,
                             "Could not create a pipe for process '" + fileName + "'. " + ErrorText(error));
    }
    pipe.Read = fds[0];
    pipe.Write = fds[1];
}

// The name an entry of an environment gives: the text before its first "=", or all of it.
std::string_view EntryName(std::string_view entry) {
    return entry.substr(0, entry.find('='));
}

std::vector<std::string> ChildEnvironment(const ProcessStartInfo& startInfo) {
    std::vector<std::string> entries;
    for (char** entry = environ; entry != nullptr && *entry != nullptr; ++entry) {
        std::string_view text(*entry);
        if (startInfo.Inherits) {
            const auto name = EntryName(text);
            // With a filter, an entry needs an "=", a proper name and the filter's consent. Equal
            // sizes mean that no "=" was found.
            if (name.size() == text.size() || !IsVariableName(name) || !startInfo.Inherits(name)) continue;
            // The first entry of a name wins: from "A=1" and "A=2" only "A=1" is kept. Without a
            // filter the entries are copied unchanged, duplicates included.
            if (std::ranges::any_of(entries, [&](const std::string& kept) { return EntryName(kept) == name; }))
                continue;
        }
        entries.emplace_back(text);
    }
    for (const auto& variable : startInfo.Environment) {
        const std::string& name = variable.first;
        // Explicit settings replace what was inherited under that name, and a variable without a
        // value is simply removed.
        std::erase_if(entries, [&](const std::string& entry) { return EntryName(entry) == name; });
        if (variable.second) entries.push_back(name + "=" + *variable.second);
    }
    return entries;
}

// Owns the spawn attribute objects for one start.
struct SpawnSetup {
    posix_spawn_file_actions_t Actions;
    posix_spawnattr_t Attributes;
    SpawnSetup() {
        posix_spawn_file_actions_init(&Actions);
        posix_spawnattr_init(&Attributes);
    }
    ~SpawnSetup() {
        posix_spawn_file_actions_destroy(&Actions);
        posix_spawnattr_destroy(&Attributes);
    }
};

} // namespace

std::shared_ptr<Process> Process::Start(const ProcessStartInfo& startInfo) {
    if (startInfo.FileName.empty())
        throw InvalidOperationException("Cannot start process because a file name has not been provided.");

    // A relative path names a file relative to this process's folder, not the child's.
    std::string program = startInfo.FileName;
    // The child changes folder before it runs the program, so "bin/tool" started from "/srv"
    // becomes "/srv/bin/tool" first. A name without a slash is left alone for posix_spawnp to look
    // up in PATH.
    if (program.find('/') != std::string::npos && program.front() != '/') {
        char cwd[4096];
        if (::getcwd(cwd, sizeof cwd) != nullptr) program = std::string(cwd) + "/" + program;
    }

    Pipe input, output, error;
    if (startInfo.RedirectStandardInput) MakePipe(input, startInfo.FileName);
    if (startInfo.RedirectStandardOutput) MakePipe(output, startInfo.FileName);
    if (startInfo.RedirectStandardError) MakePipe(error, startInfo.FileName);

    SpawnSetup setup;
    // File actions run in the order they are added: the pipe ends must be duplicated onto 0, 1 and
    // 2 before everything from 3 up is closed. A stream that is not redirected stays the one of
    // this process.
    if (input.Read >= 0) posix_spawn_file_actions_adddup2(&setup.Actions, input.Read, STDIN_FILENO);
    if (output.Write >= 0) posix_spawn_file_actions_adddup2(&setup.Actions, output.Write, STDOUT_FILENO);
    if (error.Write >= 0) posix_spawn_file_actions_adddup2(&setup.Actions, error.Write, STDERR_FILENO);
    // Descriptors opened elsewhere without close-on-exec must not reach the child either.
    posix_spawn_file_actions_addclosefrom_np(&setup.Actions, 3);
    if (!startInfo.WorkingDirectory.empty())
        posix_spawn_file_actions_addchdir_np(&setup.Actions, startInfo.WorkingDirectory.c_str());

    // Its own process group (so the whole tree can be killed), an empty signal mask and the default
    // SIGPIPE action, whatever this process uses.
    sigset_t noSignals, defaultSignals;
    sigemptyset(&noSignals);
    sigemptyset(&defaultSignals);
    sigaddset(&defaultSignals, SIGPIPE);
    posix_spawnattr_setflags(&setup.Attributes,
                             POSIX_SPAWN_SETPGROUP | POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF);
    // Group 0 means a new group whose id equals the child's pid, which is what lets Kill address
    // the group as -Pid.
    posix_spawnattr_setpgroup(&setup.Attributes, 0);
    posix_spawnattr_setsigmask(&setup.Attributes, &noSignals);
    posix_spawnattr_setsigdefault(&setup.Attributes, &defaultSignals);

    std::vector<char*> argv;
    // The child sees the name as the caller gave it, not the absolute path built above. The
    // pointers refer to strings in startInfo and environment, which both outlive the spawn call.
    argv.push_back(const_cast<char*>(startInfo.FileName.c_str()));
    for (const auto& argument : startInfo.ArgumentList)
        argv.push_back(const_cast<char*>(argument.c_str()));
    argv.push_back(nullptr);
    auto environment = ChildEnvironment(startInfo);
    std::vector<char*> envp;
    for (auto& entry : environment)
        envp.push_back(entry.data());
    envp.push_back(nullptr);

    pid_t pid = -1;
    const int spawnError =
        ::posix_spawnp(&pid, program.c_str(), &setup.Actions, &setup.Attributes, argv.data(), envp.data());
    // posix_spawnp returns the error number itself rather than setting errno.
    if (spawnError != 0) {
        char cwd[4096];
        std::string workingDirectory = startInfo.WorkingDirectory;
        if (workingDirectory.empty() && ::getcwd(cwd, sizeof cwd) != nullptr) workingDirectory = cwd;
        throw Win32Exception(spawnError, "An error occurred trying to start process '" + startInfo.FileName +
                                             "' with working directory '" + workingDirectory + "'. " +
                                             ErrorText(spawnError));
    }

    auto state = std::make_shared<detail::ProcessState>();
    state->Pid = pid;
    state->FileName = startInfo.FileName;
    state->WakeFd = ::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
    // Through syscall(): glibc 2.36 declares pidfd_open without C linkage.
    state->PidFd = static_cast<int>(::syscall(SYS_pidfd_open, pid, 0));
    // The child has its own copies of these ends. Keeping ours would mean its output never reaches
    // an end and writes to its input never fail after it is gone.
    CloseFd(input.Read);
    CloseFd(output.Write);
    CloseFd(error.Write);
    // Ownership moves to the state; the -1 left behind keeps the Pipe destructors from closing the
    // descriptors a second time.
    state->InputFd = std::exchange(input.Write, -1);
    state->OutputFd = std::exchange(output.Read, -1);
    state->ErrorFd = std::exchange(error.Read, -1);
    // Only the input is made non-blocking: a write larger than the free room would otherwise stop
    // the I/O thread, and with it the reading of the child's output.
    if (state->InputFd >= 0)
        ::fcntl(state->InputFd, F_SETFL, ::fcntl(state->InputFd, F_GETFL) | O_NONBLOCK);
    else
        state->InputClosed = true;
    state->Output = std::make_shared<detail::PipeReaderState>();
    state->Error = std::make_shared<detail::PipeReaderState>();
    if (state->OutputFd < 0) state->Output->Eof = true;
    if (state->ErrorFd < 0) state->Error->Eof = true;

    if (state->PidFd < 0) {
        // Without a pidfd a helper thread waits for the exit (without reaping) and wakes the I/O thread.
        RunDetached([state] {
            siginfo_t info{};
            // WNOWAIT leaves the child unreaped, so its pid stays reserved until TryReap collects
            // the status under the lock.
            while (::waitid(P_PID, static_cast<id_t>(state->Pid), &info, WEXITED | WNOWAIT) < 0 &&
                   errno == EINTR) {
            }
            {
                std::scoped_lock lock(state->Mutex);
                state->ExitHint = true;
            }
            state->Wake();
        });
    }
    // Started only when the state is fully set up, because from here on the I/O thread uses it.
    // The captured pointer lets that thread outlive the Process.
    RunDetached([state] { state->Run(); });

    auto process = std::shared_ptr<Process>(new Process(state));
    if (startInfo.RedirectStandardInput) process->m_input.emplace(state);
    if (startInfo.RedirectStandardOutput) process->m_output.emplace(state->Output);
    if (startInfo.RedirectStandardError) process->m_error.emplace(state->Error);
    return process;
}

Process::Process(std::shared_ptr<detail::ProcessState> state) : m_state(std::move(state)) {}

size_t Process::HelperThreadsRunning() noexcept {
    return g_helperThreads.load();
}

Process::~Process() {
    // The pipes are ours to close; the I/O thread keeps the child's state until it is reaped.
    m_state->RequestStop();
}

void Process::ThrowIfDisposed() const {
    if (m_disposed) throw ObjectDisposedException("Process");
}

int32_t Process::Id() const {
    return static_cast<int32_t>(m_state->Pid);
}

bool Process::HasExited() const {
    std::scoped_lock lock(m_state->Mutex);
    return m_state->Exited;
}

int32_t Process::ExitCode() const {
    std::scoped_lock lock(m_state->Mutex);
    if (!m_state->Exited)
        throw InvalidOperationException("Process must exit before requested information can be determined.");
    return m_state->ExitCode;
}

Task<> Process::WaitForExitAsync(CancellationToken cancellationToken) {
    // The coroutine keeps its own reference, so the wait goes on even if the Process object is
    // destroyed meanwhile.
    auto state = m_state;
    if (cancellationToken.IsCancellationRequested()) co_await Task<>::FromCanceled(cancellationToken);
    TaskCompletionSource<> exited(TaskCreationOptions::RunContinuationsAsynchronously);
    {
        std::scoped_lock lock(state->Mutex);
        // Checked under the lock that TryReap holds while taking the waiters, so an exit is either
        // seen here or completes the waiter added below.
        if (state->Exited) co_return;
        state->ExitWaiters.push_back(exited);
    }
    auto registration = cancellationToken.Register(
        [exited, cancellationToken]() mutable { exited.TrySetCanceled(cancellationToken); });
    co_await exited.Task();
}

bool Process::WaitForExit(TimeSpan timeout) {
    std::unique_lock lock(m_state->Mutex);
    if (timeout == TimeSpan::InfiniteTimeSpan()) {
        // The exit is announced as soon as the child is reaped, which can be before its output has
        // been read to the end.
        m_state->ExitedChanged.wait(lock, [&] { return m_state->Exited; });
        return true;
    }
    if (timeout < TimeSpan::Zero())
        throw ArgumentOutOfRangeException("milliseconds", "Timeout must be non-negative or infinite.");
    // Ticks are 100 nanoseconds, so a timeout of 10000 ticks becomes 1000 microseconds. A zero
    // timeout just reports the current state.
    return m_state->ExitedChanged.wait_for(lock, std::chrono::microseconds(timeout.Ticks() / 10),
                                           [&] { return m_state->Exited; });
}

void Process::WaitForExit() {
    WaitForExit(TimeSpan::InfiniteTimeSpan());
}

void Process::Kill(bool entireProcessTree) {
    // Under the lock the child cannot be reaped, so its pid cannot have been handed to another process.
    std::scoped_lock lock(m_state->Mutex);
    if (m_state->Exited) return;
    const pid_t target = entireProcessTree ? -m_state->Pid : m_state->Pid;
    // ESRCH means there is nothing left to signal and counts as success. Kill does not wait; the
    // exit shows up once the I/O thread has reaped the child.
    if (::kill(target, SIGKILL) != 0 && errno != ESRCH) {
        const int error = errno;
        throw Win32Exception(error, "Could not end process '" + m_state->FileName + "'. " + ErrorText(error));
    }
}

PipeWriter& Process::StandardInput() {
    ThrowIfDisposed();
    if (!m_input) throw InvalidOperationException("StandardIn has not been redirected.");
    return *m_input;
}

PipeReader& Process::StandardOutput() {
    ThrowIfDisposed();
    if (!m_output)
        throw InvalidOperationException(
            "StandardOut has not been redirected or the process hasn't started yet.");
    return *m_output;
}

PipeReader& Process::StandardError() {
    ThrowIfDisposed();
    if (!m_error) throw InvalidOperationException("StandardError has not been redirected.");
    return *m_error;
}

void Process::Dispose() {
    if (m_disposed) return;
    m_disposed = true;
    // This closes the pipes but does not end the child. Afterwards the stream accessors throw,
    // while the id, the exit state, waiting and Kill keep working.
    m_state->RequestStop();
}

} // namespace vt
