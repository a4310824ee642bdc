/*
 * Gives exceptions a message, an inner exception and a stack trace, and carries foreign C++
 * exceptions over into the same hierarchy. Construction records bare frame addresses; they become
 * text only when a trace is asked for, on one dedicated thread. Since an exception_ptr does not
 * reveal its type, the helpers that inspect one rethrow it and sort it out by catch order, derived
 * types first. Several derived constructors build the base first and then extend its message.
 */
#include "vt/exception.h"

#include <boost/stacktrace.hpp>

#include <condition_variable>
#include <cstring>
#include <deque>
#include <future>
#include <mutex>
#include <new>
#include <stdexcept>
#include <thread>

namespace vt {
namespace {

// Records at most 64 frames and leaves out the first two. The list is const and shared, so it can
// be passed to the naming thread without copying.
std::shared_ptr<const std::vector<const void*>> CaptureFrames() {
    // Addresses only: symbolising is slow and happens when someone asks for the trace.
    boost::stacktrace::stacktrace trace(2, 64);
    auto frames = std::make_shared<std::vector<const void*>>();
    frames->reserve(trace.size());
    for (const auto& frame : trace) frames->push_back(frame.address());
    return frames;
}

// Recognises by name the frames that belong to building an exception, so that a trace can start
// where the exception was made.
bool IsConstructionFrame(const std::string& name) {
    return name.find("Exception::") != std::string::npos || name.find("Exception<") != std::string::npos ||
           name.find("CaptureFrames") != std::string::npos;
}

std::string Symbolise(const std::vector<const void*>& frames) {
    std::string text;
    bool leading = true;
    for (const void* address : frames) {
        boost::stacktrace::frame frame(address);
        std::string name = frame.name();
        // Only the unbroken run at the top is dropped; once another frame is met, later ones with
        // such names are kept. A frame without a name also ends the run, though it is not printed
        // itself.
        if (leading && IsConstructionFrame(name)) continue;
        leading = false;
        if (name.empty()) continue;
        if (!text.empty()) text += '\n';
        text += "   at ";
        text += name;
        std::string file = frame.source_file();
        if (!file.empty()) {
            text += " in ";
            text += file;
            text += ":line ";
            text += std::to_string(frame.source_line());
        }
    }
    return text;
}

// Names frames on one thread of its own. The symboliser under boost::stacktrace (libbacktrace) builds
// its tables of the program's symbols and lines once per thread that asks, some tens of MiB each, and
// never frees them: a trace written from the log exporter, another from a frame guard and more from
// pool threads would each pay them again, for as long as the process runs. Asked from here, they are
// built once. The thread starts with the first trace asked for and is left to the process's end.
class Symboliser {
public:
    static Symboliser& Instance() {
        // Never destroyed: a trace may be asked for while statics are being torn down.
        static Symboliser* instance = new Symboliser();
        return *instance;
    }

    std::string Name(const std::shared_ptr<const std::vector<const void*>>& frames) {
        // A trace asked for on the naming thread is done in place: queued, it would wait for the
        // very thread that is waiting.
        if (t_onSymboliser) return Symbolise(*frames);
        // The job holds its own reference to the frames. An exception thrown while naming is
        // stored in the future and comes out of get() in the caller.
        std::packaged_task<std::string()> job([frames] { return Symbolise(*frames); });
        auto named = job.get_future();
        {
            std::lock_guard lock(m_lock);
            m_jobs.push_back(std::move(job));
        }
        m_wake.notify_one();
        return named.get();
    }

private:
    // Detached because the instance is never destroyed, so nobody would join the thread.
    Symboliser() : m_worker([this] { Run(); }) { m_worker.detach(); }

    void Run() {
        t_onSymboliser = true;
        for (;;) {
            std::packaged_task<std::string()> job;
            {
                std::unique_lock lock(m_lock);
                m_wake.wait(lock, [this] { return !m_jobs.empty(); });
                // The job is taken out and the lock released before it runs, so other threads can
                // queue work while slow naming goes on.
                job = std::move(m_jobs.front());
                m_jobs.pop_front();
            }
            job();
        }
    }

    // True only on the worker thread; Run sets it before taking the first job.
    static thread_local bool t_onSymboliser;

    std::mutex m_lock;
    std::condition_variable m_wake;
    std::deque<std::packaged_task<std::string()>> m_jobs;
    // Declared last because members are built in declaration order and the new thread uses the
    // lock, the condition and the queue at once.
    std::thread m_worker;
};

thread_local bool Symboliser::t_onSymboliser = false;

} // namespace

Exception::Exception() : Exception(std::string(DefaultMessage)) {}

// The frames are those of the place where the object is built, which need not be where it is
// thrown.
Exception::Exception(std::string message, std::exception_ptr inner)
    : m_message(std::move(message)), m_inner(std::move(inner)), m_frames(CaptureFrames()) {}

Exception::~Exception() = default;

// Cuts after the last dot or plus: "System.IO.IOException" gives "IOException", and a nested
// "Outer+Inner" gives "Inner".
std::string_view Exception::TypeName() const {
    auto full = TypeFullName();
    auto cut = full.find_last_of(".+");
    return cut == std::string_view::npos ? full : full.substr(cut + 1);
}

// Waits for the naming thread, and does the naming anew on each call.
std::string Exception::StackTrace() const {
    if (!m_frames || m_frames->empty()) return {};
    return Symboliser::Instance().Name(m_frames);
}

// Recurses through the inner exceptions, so the innermost text comes first among the traces. The
// shape is type, message, " ---> " with the inner text and its end marker, then this exception's
// own trace.
std::string Exception::ToString() const {
    std::string text(TypeFullName());
    if (!m_message.empty()) {
        text += ": ";
        text += m_message;
    }
    if (m_inner) {
        text += " ---> ";
        try {
            std::rethrow_exception(m_inner);
        } catch (const Exception& inner) {
            text += inner.ToString();
        } catch (const std::exception& inner) {
            text += "System.Exception: ";
            text += inner.what();
        } catch (...) {
            text += "System.Exception";
        }
        text += "\n   --- End of inner exception stack trace ---";
    }
    auto trace = StackTrace();
    if (!trace.empty()) {
        text += '\n';
        text += trace;
    }
    return text;
}

// Outside a catch block there is no current exception, and the result is null.
std::exception_ptr Exception::FromCurrent() { return Wrap(std::current_exception()); }

std::exception_ptr Exception::Wrap(std::exception_ptr error) {
    if (!error) return error;
    try {
        std::rethrow_exception(error);
    } catch (const Exception&) {
        // An exception of this hierarchy comes back as the same pointer and keeps its frames. The
        // foreign ones below are replaced by new objects whose frames are recorded here.
        return error;
    } catch (const std::bad_alloc&) {
        // These specific handlers must stay above the one for std::exception, their common base,
        // which would otherwise take them first.
        return std::make_exception_ptr(OutOfMemoryException());
    } catch (const std::out_of_range& e) {
        return std::make_exception_ptr(ArgumentOutOfRangeException(std::string(), std::string(e.what())));
    } catch (const std::invalid_argument& e) {
        return std::make_exception_ptr(ArgumentException(std::string(e.what())));
    } catch (const std::exception& e) {
        return std::make_exception_ptr(Exception(std::string(e.what())));
    } catch (...) {
        return std::make_exception_ptr(Exception());
    }
}

// Null gives an empty message; a thrown object that is no exception class gives the default one.
std::string MessageOf(const std::exception_ptr& error) {
    if (!error) return {};
    try {
        std::rethrow_exception(error);
    } catch (const Exception& e) {
        return e.Message();
    } catch (const std::exception& e) {
        return e.what();
    } catch (...) {
        return std::string(Exception::DefaultMessage);
    }
}

std::string TypeFullNameOf(const std::exception_ptr& error) {
    if (!error) return {};
    try {
        std::rethrow_exception(error);
    } catch (const Exception& e) {
        return std::string(e.TypeFullName());
    } catch (...) {
        // Foreign exceptions go by the base type's name, whatever their C++ type is.
        return std::string(Exception::FullName);
    }
}

// Follows inner exceptions to the last one. The limit of 1000 steps ends the walk even if a chain
// loops; the result is then wherever it stands.
std::exception_ptr GetBaseException(std::exception_ptr error) {
    for (int depth = 0; error && depth < 1000; ++depth) {
        std::exception_ptr next;
        try {
            std::rethrow_exception(error);
        } catch (const AggregateException& e) {
            // An aggregate is looked through only when it holds exactly one exception. With none
            // or several it is itself the answer, as no single cause can be picked.
            if (e.InnerExceptions().size() == 1) next = e.InnerExceptions().front();
        } catch (const Exception& e) {
            next = e.InnerException();
        } catch (...) {
        }
        if (!next) return error;
        error = next;
    }
    return error;
}

ArgumentException::ArgumentException(std::string message, std::string paramName, std::exception_ptr inner)
    : SystemException(std::move(message), inner), m_paramName(std::move(paramName)) {
    // "Bad value." with the parameter "path" becomes "Bad value. (Parameter 'path')".
    if (!m_paramName.empty()) SetMessage(Message() + " (Parameter '" + m_paramName + "')");
}

ArgumentOutOfRangeException::ArgumentOutOfRangeException(std::string paramName, std::string actualValue,
                                                         std::string message)
    : ArgumentException(std::move(message), std::move(paramName)), m_actualValue(std::move(actualValue)) {
    // The base constructor has already added the parameter, so the actual value follows on a new
    // line after it.
    SetMessage(Message() + "\nActual value was " + *m_actualValue + ".");
}

ObjectDisposedException::ObjectDisposedException(std::string objectName)
    : ObjectDisposedException(std::move(objectName), std::string(DefaultMessage)) {}

ObjectDisposedException::ObjectDisposedException(std::string objectName, std::string message)
    : InvalidOperationException(std::move(message)), m_objectName(std::move(objectName)) {
    if (!m_objectName.empty()) SetMessage(Message() + "\nObject name: '" + m_objectName + "'.");
}

// The code is read as an errno value, since the text comes from strerror.
Win32Exception::Win32Exception(int errorCode) : Win32Exception(errorCode, std::strerror(errorCode)) {}

Win32Exception::Win32Exception(int errorCode, std::string message)
    : ExternalException(std::move(message)), m_errorCode(errorCode) {}

namespace {
// "Failed." with inner messages "a" and "b" becomes "Failed. (a) (b)".
std::string AggregateMessage(std::string message, const std::vector<std::exception_ptr>& inner) {
    for (const auto& e : inner) {
        message += " (";
        message += MessageOf(e);
        message += ')';
    }
    return message;
}
} // namespace

AggregateException::AggregateException() : Exception(std::string(DefaultMessage)) {}

AggregateException::AggregateException(std::vector<std::exception_ptr> inner)
    : AggregateException(std::string(DefaultMessage), std::move(inner)) {}

// The base is initialised before m_inner, so the list is read for the message and the first
// exception before it is moved away. The first entry also serves as the single inner exception.
AggregateException::AggregateException(std::string message, std::vector<std::exception_ptr> inner)
    : Exception(AggregateMessage(std::move(message), inner), inner.empty() ? nullptr : inner.front()),
      m_inner(std::move(inner)) {}

AggregateException AggregateException::Flatten() const {
    std::vector<std::exception_ptr> flat;
    // A stack filled in reverse keeps the original order without recursion. For [A, [B, C], D], A
    // is popped first, then the nested aggregate, which pushes C and B, so the result is A, B, C,
    // D.
    std::vector<std::exception_ptr> pending(m_inner.rbegin(), m_inner.rend());
    while (!pending.empty()) {
        auto e = pending.back();
        pending.pop_back();
        try {
            std::rethrow_exception(e);
        } catch (const AggregateException& nested) {
            pending.insert(pending.end(), nested.InnerExceptions().rbegin(), nested.InnerExceptions().rend());
        } catch (...) {
            flat.push_back(e);
        }
    }
    // The result carries the default message, not this exception's own. Nested aggregates that are
    // empty leave no trace in it.
    return AggregateException(std::string(DefaultMessage), std::move(flat));
}

JsonException::JsonException(std::string reason, std::string path, std::optional<int64_t> lineNumber,
                             std::optional<int64_t> bytePositionInLine, std::exception_ptr inner)
    : Exception(std::string(), inner), m_path(std::move(path)), m_lineNumber(lineNumber),
      m_bytePositionInLine(bytePositionInLine) {
    std::string message = std::move(reason);
    message += " Path: ";
    // An empty path is shown as the root "$", while the stored path stays empty.
    message += m_path.empty() ? "$" : m_path;
    if (m_lineNumber) message += " | LineNumber: " + std::to_string(*m_lineNumber);
    if (m_bytePositionInLine) message += " | BytePositionInLine: " + std::to_string(*m_bytePositionInLine);
    message += '.';
    SetMessage(std::move(message));
}

} // namespace vt
