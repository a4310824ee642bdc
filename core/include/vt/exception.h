#pragma once

// The program's exceptions. They mirror the .NET exception kinds by name and default message,
// because those names travel on the relay and into fault records.

#include <cstdint>
#include <exception>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace vt {

class CancellationToken;
namespace detail {
struct CancellationState;
}

class Exception : public std::exception {
public:
    static constexpr std::string_view FullName = "System.Exception";
    static constexpr std::string_view DefaultMessage = "Exception of type 'System.Exception' was thrown.";

    Exception();
    explicit Exception(std::string message, std::exception_ptr inner = {});
    ~Exception() override;

    const std::string& Message() const noexcept { return m_message; }
    const char* what() const noexcept override { return m_message.c_str(); }
    const std::exception_ptr& InnerException() const noexcept { return m_inner; }

    // The .NET full type name ("System.InvalidOperationException") and its last segment.
    virtual std::string_view TypeFullName() const { return FullName; }
    std::string_view TypeName() const;

    // Frames captured where the exception was made, one "   at ..." line each.
    std::string StackTrace() const;
    // "Type: message", the inner exception after " ---> ", then the frames: the .NET layout.
    std::string ToString() const;

    // The exception being handled (inside a catch block) as a vt exception: vt exceptions are kept as
    // they are; std::bad_alloc, std::out_of_range, std::invalid_argument and anything else are wrapped.
    static std::exception_ptr FromCurrent();
    // The same for a stored exception.
    static std::exception_ptr Wrap(std::exception_ptr error);

protected:
    // Lets derived classes finish their message (parameter names, actual values) after construction.
    void SetMessage(std::string message) { m_message = std::move(message); }

private:
    std::string m_message;
    std::exception_ptr m_inner;
    std::shared_ptr<const std::vector<const void*>> m_frames;
};

// The text of any exception, vt or foreign: a vt exception's message, otherwise what().
std::string MessageOf(const std::exception_ptr& error);
// The .NET type name of a stored exception ("System.Exception" for foreign ones).
std::string TypeFullNameOf(const std::exception_ptr& error);
// The innermost exception: follows InnerException, and the single inner of aggregates.
std::exception_ptr GetBaseException(std::exception_ptr error);

// Declares an exception class with the usual constructors and its .NET names.
#define VT_DECLARE_EXCEPTION_BODY(Name, Base, Full, Default)                                             \
public:                                                                                                  \
    static constexpr std::string_view FullName = Full;                                                   \
    static constexpr std::string_view DefaultMessage = Default;                                          \
    Name() : Base(std::string(DefaultMessage)) {}                                                        \
    explicit Name(std::string message, std::exception_ptr inner = {}) : Base(std::move(message), inner) {} \
    std::string_view TypeFullName() const override { return FullName; }

// A module's own exception: without a message it uses its base's default message.
#define VT_EXCEPTION(Name, Base, Full)                                                                   \
    class Name : public Base {                                                                           \
    public:                                                                                              \
        static constexpr std::string_view FullName = Full;                                               \
        using VtBase = Base;                                                                             \
        using VtBase::VtBase;                                                                            \
        std::string_view TypeFullName() const override { return FullName; }                             \
    };

class SystemException : public Exception {
    VT_DECLARE_EXCEPTION_BODY(SystemException, Exception, "System.SystemException", "System error.")
};

class ArgumentException : public SystemException {
public:
    static constexpr std::string_view FullName = "System.ArgumentException";
    static constexpr std::string_view DefaultMessage = "Value does not fall within the expected range.";
    ArgumentException() : SystemException(std::string(DefaultMessage)) {}
    explicit ArgumentException(std::string message, std::exception_ptr inner = {})
        : SystemException(std::move(message), inner) {}
    // The message gains " (Parameter 'name')" when a name is given.
    ArgumentException(std::string message, std::string paramName, std::exception_ptr inner = {});
    std::string_view TypeFullName() const override { return FullName; }
    const std::string& ParamName() const noexcept { return m_paramName; }

    // Throws ArgumentNullException naming the parameter when the pointer is null.
    template <class P> static void ThrowIfNull(const P& pointer, std::string_view paramName);

protected:
    std::string m_paramName;
};

class ArgumentNullException : public ArgumentException {
public:
    static constexpr std::string_view FullName = "System.ArgumentNullException";
    static constexpr std::string_view DefaultMessage = "Value cannot be null.";
    ArgumentNullException() : ArgumentException(std::string(DefaultMessage)) {}
    // Like .NET, the single-argument form takes the parameter's name.
    explicit ArgumentNullException(std::string paramName)
        : ArgumentException(std::string(DefaultMessage), std::move(paramName)) {}
    ArgumentNullException(std::string paramName, std::string message)
        : ArgumentException(std::move(message), std::move(paramName)) {}
    std::string_view TypeFullName() const override { return FullName; }
};

class ArgumentOutOfRangeException : public ArgumentException {
public:
    static constexpr std::string_view FullName = "System.ArgumentOutOfRangeException";
    static constexpr std::string_view DefaultMessage = "Specified argument was out of the range of valid values.";
    ArgumentOutOfRangeException() : ArgumentException(std::string(DefaultMessage)) {}
    // Like .NET, the single-argument form takes the parameter's name.
    explicit ArgumentOutOfRangeException(std::string paramName)
        : ArgumentException(std::string(DefaultMessage), std::move(paramName)) {}
    ArgumentOutOfRangeException(std::string paramName, std::string message)
        : ArgumentException(std::move(message), std::move(paramName)) {}
    // Adds the line "Actual value was X." to the message.
    ArgumentOutOfRangeException(std::string paramName, std::string actualValue, std::string message);
    std::string_view TypeFullName() const override { return FullName; }
    const std::optional<std::string>& ActualValue() const noexcept { return m_actualValue; }

private:
    std::optional<std::string> m_actualValue;
};

class InvalidOperationException : public SystemException {
    VT_DECLARE_EXCEPTION_BODY(InvalidOperationException, SystemException, "System.InvalidOperationException",
                              "Operation is not valid due to the current state of the object.")
};

class ObjectDisposedException : public InvalidOperationException {
public:
    static constexpr std::string_view FullName = "System.ObjectDisposedException";
    static constexpr std::string_view DefaultMessage = "Cannot access a disposed object.";
    // The message names the object: "Cannot access a disposed object.\nObject name: 'X'."
    explicit ObjectDisposedException(std::string objectName);
    ObjectDisposedException(std::string objectName, std::string message);
    std::string_view TypeFullName() const override { return FullName; }
    const std::string& ObjectName() const noexcept { return m_objectName; }

private:
    std::string m_objectName;
};

class NotSupportedException : public SystemException {
    VT_DECLARE_EXCEPTION_BODY(NotSupportedException, SystemException, "System.NotSupportedException",
                              "Specified method is not supported.")
};
class NotImplementedException : public SystemException {
    VT_DECLARE_EXCEPTION_BODY(NotImplementedException, SystemException, "System.NotImplementedException",
                              "The method or operation is not implemented.")
};
class FormatException : public SystemException {
    VT_DECLARE_EXCEPTION_BODY(FormatException, SystemException, "System.FormatException",
                              "One of the identified items was in an invalid format.")
};
class UriFormatException : public FormatException {
    VT_DECLARE_EXCEPTION_BODY(UriFormatException, FormatException, "System.UriFormatException",
                              "One of the identified items was in an invalid format.")
};
class InvalidCastException : public SystemException {
    VT_DECLARE_EXCEPTION_BODY(InvalidCastException, SystemException, "System.InvalidCastException",
                              "Specified cast is not valid.")
};
class NullReferenceException : public SystemException {
    VT_DECLARE_EXCEPTION_BODY(NullReferenceException, SystemException, "System.NullReferenceException",
                              "Object reference not set to an instance of an object.")
};
class KeyNotFoundException : public SystemException {
    VT_DECLARE_EXCEPTION_BODY(KeyNotFoundException, SystemException,
                              "System.Collections.Generic.KeyNotFoundException",
                              "The given key was not present in the dictionary.")
};
class ArithmeticException : public SystemException {
    VT_DECLARE_EXCEPTION_BODY(ArithmeticException, SystemException, "System.ArithmeticException",
                              "Overflow or underflow in the arithmetic operation.")
};
class OverflowException : public ArithmeticException {
    VT_DECLARE_EXCEPTION_BODY(OverflowException, ArithmeticException, "System.OverflowException",
                              "Arithmetic operation resulted in an overflow.")
};
class DivideByZeroException : public ArithmeticException {
    VT_DECLARE_EXCEPTION_BODY(DivideByZeroException, ArithmeticException, "System.DivideByZeroException",
                              "Attempted to divide by zero.")
};

// Cancellation. The token the operation was canceled with is kept (see cancellation.h for the
// constructors that take one).
class OperationCanceledException : public SystemException {
public:
    static constexpr std::string_view FullName = "System.OperationCanceledException";
    static constexpr std::string_view DefaultMessage = "The operation was canceled.";
    OperationCanceledException() : SystemException(std::string(DefaultMessage)) {}
    explicit OperationCanceledException(std::string message, std::exception_ptr inner = {})
        : SystemException(std::move(message), inner) {}
    OperationCanceledException(std::string message, const vt::CancellationToken& token);
    explicit OperationCanceledException(const vt::CancellationToken& token);
    OperationCanceledException(std::string message, std::exception_ptr inner, const vt::CancellationToken& token);
    std::string_view TypeFullName() const override { return FullName; }
    vt::CancellationToken CancellationToken() const;

protected:
    std::shared_ptr<detail::CancellationState> m_tokenState;
};

class TaskCanceledException : public OperationCanceledException {
public:
    static constexpr std::string_view FullName = "System.Threading.Tasks.TaskCanceledException";
    static constexpr std::string_view DefaultMessage = "A task was canceled.";
    TaskCanceledException() : OperationCanceledException(std::string(DefaultMessage)) {}
    explicit TaskCanceledException(std::string message, std::exception_ptr inner = {})
        : OperationCanceledException(std::move(message), inner) {}
    TaskCanceledException(std::string message, const vt::CancellationToken& token)
        : OperationCanceledException(std::move(message), token) {}
    TaskCanceledException(std::string message, std::exception_ptr inner, const vt::CancellationToken& token)
        : OperationCanceledException(std::move(message), inner, token) {}
    std::string_view TypeFullName() const override { return FullName; }
};

class TimeoutException : public SystemException {
    VT_DECLARE_EXCEPTION_BODY(TimeoutException, SystemException, "System.TimeoutException",
                              "The operation has timed out.")
};
class RegexMatchTimeoutException : public TimeoutException {
    VT_DECLARE_EXCEPTION_BODY(RegexMatchTimeoutException, TimeoutException,
                              "System.Text.RegularExpressions.RegexMatchTimeoutException",
                              "The operation has timed out.")
};
class IOException : public SystemException {
    VT_DECLARE_EXCEPTION_BODY(IOException, SystemException, "System.IO.IOException", "I/O error occurred.")
};
class FileNotFoundException : public IOException {
    VT_DECLARE_EXCEPTION_BODY(FileNotFoundException, IOException, "System.IO.FileNotFoundException",
                              "Unable to find the specified file.")
};
class DirectoryNotFoundException : public IOException {
    VT_DECLARE_EXCEPTION_BODY(DirectoryNotFoundException, IOException, "System.IO.DirectoryNotFoundException",
                              "Attempted to access a path that is not on the disk.")
};
class EndOfStreamException : public IOException {
    VT_DECLARE_EXCEPTION_BODY(EndOfStreamException, IOException, "System.IO.EndOfStreamException",
                              "Attempted to read past the end of the stream.")
};
class UnauthorizedAccessException : public SystemException {
    VT_DECLARE_EXCEPTION_BODY(UnauthorizedAccessException, SystemException, "System.UnauthorizedAccessException",
                              "Attempted to perform an unauthorized operation.")
};
class InvalidDataException : public SystemException {
    VT_DECLARE_EXCEPTION_BODY(InvalidDataException, SystemException, "System.IO.InvalidDataException",
                              "Found invalid data while decoding.")
};
class ApplicationException : public Exception {
    VT_DECLARE_EXCEPTION_BODY(ApplicationException, Exception, "System.ApplicationException",
                              "Error in the application.")
};
class TargetInvocationException : public ApplicationException {
    VT_DECLARE_EXCEPTION_BODY(TargetInvocationException, ApplicationException,
                              "System.Reflection.TargetInvocationException",
                              "Exception has been thrown by the target of an invocation.")
};
class OutOfMemoryException : public SystemException {
    VT_DECLARE_EXCEPTION_BODY(OutOfMemoryException, SystemException, "System.OutOfMemoryException",
                              "Insufficient memory to continue the execution of the program.")
};
class ExternalException : public SystemException {
    VT_DECLARE_EXCEPTION_BODY(ExternalException, SystemException, "System.Runtime.InteropServices.ExternalException",
                              "External component has thrown an exception.")
};

// A failed operating-system call (starting a process); the message is the system's error text.
class Win32Exception : public ExternalException {
public:
    static constexpr std::string_view FullName = "System.ComponentModel.Win32Exception";
    explicit Win32Exception(int errorCode);
    Win32Exception(int errorCode, std::string message);
    std::string_view TypeFullName() const override { return FullName; }
    int NativeErrorCode() const noexcept { return m_errorCode; }

private:
    int m_errorCode;
};

class AggregateException : public Exception {
public:
    static constexpr std::string_view FullName = "System.AggregateException";
    static constexpr std::string_view DefaultMessage = "One or more errors occurred.";
    AggregateException();
    explicit AggregateException(std::vector<std::exception_ptr> inner);
    AggregateException(std::string message, std::vector<std::exception_ptr> inner);
    std::string_view TypeFullName() const override { return FullName; }
    const std::vector<std::exception_ptr>& InnerExceptions() const noexcept { return m_inner; }
    // Nested aggregates merged into one list.
    AggregateException Flatten() const;

private:
    std::vector<std::exception_ptr> m_inner;
};

// What kind of failure an HttpRequestException reports, where the client knows it.
enum class HttpRequestError {
    Unknown = 0,
    NameResolutionError = 1,
    ConnectionError = 2,
    SecureConnectionError = 3,
    HttpProtocolError = 4,
    ExtendedConnectNotSupported = 5,
    VersionNegotiationError = 6,
    UserAuthenticationError = 7,
    ProxyTunnelError = 8,
    InvalidResponse = 9,
    ResponseEnded = 10,
    // The response body went past the client's or the request's size limit.
    ConfigurationLimitExceeded = 11,
};

// Raised by the HTTP client; carries the status code when a response said the request failed.
class HttpRequestException : public Exception {
public:
    static constexpr std::string_view FullName = "System.Net.Http.HttpRequestException";
    static constexpr std::string_view DefaultMessage = "An error occurred while sending the request.";
    HttpRequestException() : Exception(std::string(DefaultMessage)) {}
    explicit HttpRequestException(std::string message, std::exception_ptr inner = {},
                                  std::optional<int32_t> statusCode = std::nullopt)
        : Exception(std::move(message), inner), m_statusCode(statusCode) {}
    HttpRequestException(vt::HttpRequestError error, std::string message, std::exception_ptr inner = {},
                         std::optional<int32_t> statusCode = std::nullopt)
        : Exception(std::move(message), inner), m_statusCode(statusCode), m_error(error) {}
    std::string_view TypeFullName() const override { return FullName; }
    // The HTTP status as its number; absent when no response arrived.
    std::optional<int32_t> StatusCode() const noexcept { return m_statusCode; }
    vt::HttpRequestError HttpRequestError() const noexcept { return m_error; }

private:
    std::optional<int32_t> m_statusCode;
    vt::HttpRequestError m_error = vt::HttpRequestError::Unknown;
};

// A JSON reading or writing failure, with where it happened (0-based, as .NET counts).
class JsonException : public Exception {
public:
    static constexpr std::string_view FullName = "System.Text.Json.JsonException";
    JsonException() : Exception("The JSON value could not be converted.") {}
    explicit JsonException(std::string message, std::exception_ptr inner = {}) : Exception(std::move(message), inner) {}
    // The message becomes "<reason> Path: $.a | LineNumber: 0 | BytePositionInLine: 7." .
    JsonException(std::string reason, std::string path, std::optional<int64_t> lineNumber,
                  std::optional<int64_t> bytePositionInLine, std::exception_ptr inner = {});
    std::string_view TypeFullName() const override { return FullName; }
    const std::string& Path() const noexcept { return m_path; }
    std::optional<int64_t> LineNumber() const noexcept { return m_lineNumber; }
    std::optional<int64_t> BytePositionInLine() const noexcept { return m_bytePositionInLine; }

private:
    std::string m_path;
    std::optional<int64_t> m_lineNumber;
    std::optional<int64_t> m_bytePositionInLine;
};

template <class P> void ArgumentException::ThrowIfNull(const P& pointer, std::string_view paramName) {
    if (!pointer) throw ArgumentNullException(std::string(paramName));
}

} // namespace vt
