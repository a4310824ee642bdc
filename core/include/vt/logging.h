#pragma once

// Logging: loggers per category, a factory that fans entries out to providers, message templates
// ("Loaded {Count} rows from {Path}") whose holes are filled in order and formatted with the invariant
// culture, and the process's diagnostic trace.
//
// Log is a template only as far as turning the arguments into text; everything after that goes
// through one virtual call carrying the finished entry, so providers never see the argument types.

#include "vt/culture.h"
#include "vt/disposable.h"
#include "vt/format.h"
#include "vt/type_name.h"

#include <array>
#include <cstdint>
#include <exception>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

namespace vt {

enum class LogLevel : int32_t {
    Trace = 0,
    Debug = 1,
    Information = 2,
    Warning = 3,
    Error = 4,
    Critical = 5,
    None = 6
};

// "Trace", "Debug", ... as .NET names the levels.
std::string_view LogLevelName(LogLevel level) noexcept;

struct EventId {
    int32_t Id = 0;
    std::optional<std::string> Name;

    EventId() = default;
    // Implicit, as .NET's conversion from int.
    EventId(int32_t id) : Id(id) {}
    EventId(int32_t id, std::string name) : Id(id), Name(std::move(name)) {}
    friend bool operator==(const EventId& a, const EventId& b) { return a.Id == b.Id; }
};

// One named value of an entry, as text. A null value (empty optional, null pointer) has no text.
struct LogAttribute {
    std::string Name;
    std::optional<std::string> Value;
};

// An entry on its way to the providers. Views into the caller's data: valid during the call only
// (LogRecord keeps a copy).
struct LogEntry {
    LogLevel Level = LogLevel::Information;
    std::string_view Category;
    vt::EventId EventId;
    std::exception_ptr Exception;
    // The template with its holes filled.
    std::string_view Message;
    std::string_view MessageTemplate;
    // The named values in template order, then "{OriginalFormat}" holding the template.
    std::span<const LogAttribute> Attributes;
    // The messages of the scopes open on this thread, outermost first.
    std::span<const std::string> Scopes;
};

// An entry copied out of the call, for providers that keep or queue entries.
struct LogRecord {
    LogLevel Level = LogLevel::Information;
    std::string Category;
    vt::EventId EventId;
    std::exception_ptr Exception;
    std::string Message;
    std::string MessageTemplate;
    std::vector<LogAttribute> Attributes;
    std::vector<std::string> Scopes;

    static LogRecord From(const LogEntry& entry);
    // The text of the named attribute ("{OriginalFormat}" included); empty when absent or null.
    std::optional<std::string> Attribute(std::string_view name) const;
};

// What BeginScope returns: the scope ends when this is destroyed or disposed.
class [[nodiscard]] LogScope {
public:
    LogScope() = default;
    explicit LogScope(std::unique_ptr<IDisposable> scope) : m_scope(std::move(scope)) {}
    LogScope(LogScope&&) noexcept = default;
    LogScope& operator=(LogScope&& other) noexcept {
        if (this != &other) {
            Dispose();
            m_scope = std::move(other.m_scope);
        }
        return *this;
    }
    ~LogScope() { Dispose(); }
    void Dispose() noexcept;

private:
    std::unique_ptr<IDisposable> m_scope;
};

// While one is open on a thread, the providers that carry entries elsewhere (SinkLoggerProvider, the
// monitor's capture) drop what that thread logs, so a pipeline's own delivery cannot feed itself.
// Console output is unaffected. Scopes nest; open one only where no co_await lies inside it, since a
// coroutine may resume on another thread.
class [[nodiscard]] LogSuppressionScope {
public:
    LogSuppressionScope() noexcept;
    ~LogSuppressionScope();
    LogSuppressionScope(const LogSuppressionScope&) = delete;
    LogSuppressionScope& operator=(const LogSuppressionScope&) = delete;

    static bool IsActive() noexcept;
};

namespace detail {

// One argument of a template: where it is and how to write it (the format.h extension point).
struct LogArgument {
    const void* value;
    // False when the value is null (empty optional, null pointer): it shows as "(null)".
    bool (*append)(std::string& out, const void* value, std::string_view format);
};

template <class T> bool AppendLogValue(std::string& out, const void* erased, std::string_view format) {
    const T& value = *static_cast<const T*>(erased);
    if constexpr (IsOptional<T>::value) {
        if (!value.has_value()) return false;
        return AppendLogValue<typename T::value_type>(out, &*value, format);
    } else if constexpr (std::is_pointer_v<T> || std::is_same_v<T, std::nullptr_t>) {
        if (value == nullptr) return false;
        if constexpr (std::is_same_v<T, std::nullptr_t>) {
            return false;
        } else {
            AppendArgument(out, value, format, CultureInfo::InvariantCulture());
            return true;
        }
    } else {
        AppendArgument(out, value, format, CultureInfo::InvariantCulture());
        return true;
    }
}

// The rendered message and its attributes.
struct RenderedMessage {
    std::string Message;
    std::vector<LogAttribute> Attributes;
};

// Fills the holes of a template. Never throws for a bad template: unmatched braces stay as written
// and holes past the arguments keep their text, because a log call must not fail the caller.
RenderedMessage RenderTemplate(std::string_view messageTemplate, std::span<const LogArgument> arguments);

template <class... Args> std::array<LogArgument, sizeof...(Args)> EraseLogArguments(const Args&... args) {
    return {LogArgument{static_cast<const void*>(&args), &AppendLogValue<Args>}...};
}

// Reports a failure inside logging itself (a throwing formatter or provider) to the trace.
void ReportLoggingFailure(std::string_view where, std::exception_ptr error) noexcept;

} // namespace detail

class ILogger {
public:
    virtual ~ILogger() = default;

    virtual bool IsEnabled(LogLevel level) const = 0;
    // The core every entry reaches, already rendered. Implementations do not throw.
    virtual void Write(const LogEntry& entry) = 0;
    // The core of BeginScope: `message` is the rendered scope text.
    virtual std::unique_ptr<IDisposable> BeginScopeCore(const std::string& message,
                                                        std::span<const LogAttribute> attributes) = 0;
    // The category this logger writes under.
    virtual std::string_view Category() const { return {}; }

    // Writes an entry when the level is enabled. Never throws: a value whose formatting fails turns
    // the entry into a report on the diagnostic trace.
    template <class... Args>
    void Log(LogLevel level, vt::EventId eventId, std::exception_ptr exception,
             std::string_view messageTemplate, const Args&... args) noexcept {
        if (level == LogLevel::None || !IsEnabled(level)) return;
        try {
            const auto erased = detail::EraseLogArguments(args...);
            WriteRendered(level, eventId, std::move(exception), messageTemplate,
                          detail::RenderTemplate(messageTemplate, erased));
        } catch (...) {
            detail::ReportLoggingFailure("rendering a log message", std::current_exception());
        }
    }

    // Opens a scope whose text is the rendered template; providers that show scopes add it to every
    // entry written on this thread until the returned object goes away.
    template <class... Args> LogScope BeginScope(std::string_view messageTemplate, const Args&... args) {
        const auto erased = detail::EraseLogArguments(args...);
        auto rendered = detail::RenderTemplate(messageTemplate, erased);
        return LogScope(BeginScopeCore(rendered.Message, rendered.Attributes));
    }

#define VT_DETAIL_LOG_HELPER(Name, Level)                                                                    \
    template <class... Args> void Name(std::string_view messageTemplate, const Args&... args) noexcept {     \
        Log(Level, {}, nullptr, messageTemplate, args...);                                                   \
    }                                                                                                        \
    template <class... Args>                                                                                 \
    void Name(std::exception_ptr exception, std::string_view messageTemplate,                                \
              const Args&... args) noexcept {                                                                \
        Log(Level, {}, std::move(exception), messageTemplate, args...);                                      \
    }                                                                                                        \
    template <class... Args>                                                                                 \
    void Name(vt::EventId eventId, std::string_view messageTemplate, const Args&... args) noexcept {         \
        Log(Level, std::move(eventId), nullptr, messageTemplate, args...);                                   \
    }                                                                                                        \
    template <class... Args>                                                                                 \
    void Name(vt::EventId eventId, std::exception_ptr exception, std::string_view messageTemplate,           \
              const Args&... args) noexcept {                                                                \
        Log(Level, std::move(eventId), std::move(exception), messageTemplate, args...);                      \
    }

    VT_DETAIL_LOG_HELPER(LogTrace, LogLevel::Trace)
    VT_DETAIL_LOG_HELPER(LogDebug, LogLevel::Debug)
    VT_DETAIL_LOG_HELPER(LogInformation, LogLevel::Information)
    VT_DETAIL_LOG_HELPER(LogWarning, LogLevel::Warning)
    VT_DETAIL_LOG_HELPER(LogError, LogLevel::Error)
    VT_DETAIL_LOG_HELPER(LogCritical, LogLevel::Critical)
#undef VT_DETAIL_LOG_HELPER

private:
    void WriteRendered(LogLevel level, const vt::EventId& eventId, std::exception_ptr exception,
                       std::string_view messageTemplate, detail::RenderedMessage rendered) noexcept;
};

// Makes the loggers of one kind of output (console, memory, the monitor's pipeline).
class ILoggerProvider : public virtual IDisposable {
public:
    virtual std::shared_ptr<ILogger> CreateLogger(const std::string& category) = 0;
};

class ILoggerFactory : public virtual IDisposable {
public:
    // The name a service container knows the factory by.
    static constexpr std::string_view FullName = "Microsoft.Extensions.Logging.ILoggerFactory";

    // The same category gives the same logger.
    virtual std::shared_ptr<ILogger> CreateLogger(const std::string& category) = 0;
    // Loggers already handed out start writing to the new provider too.
    virtual void AddProvider(std::shared_ptr<ILoggerProvider> provider) = 0;
};

// Sends each entry to every provider whose logger accepts its level. A provider that throws is left
// out of that entry (reported on the trace); the others still get it.
class LoggerFactory final : public ILoggerFactory, public std::enable_shared_from_this<LoggerFactory> {
public:
    // Information and above unless told otherwise, as .NET's logging set-up defaults to.
    static std::shared_ptr<LoggerFactory> Create(LogLevel minimumLevel = LogLevel::Information);
    ~LoggerFactory() override;

    std::shared_ptr<ILogger> CreateLogger(const std::string& category) override;
    void AddProvider(std::shared_ptr<ILoggerProvider> provider) override;

    void SetMinimumLevel(LogLevel level);
    LogLevel MinimumLevel() const;
    // Categories starting with the prefix (without regard to case) log at `level` and above; the
    // longest matching prefix wins over shorter ones and over the minimum level.
    void AddFilter(std::string categoryPrefix, LogLevel level);

    // Disposes the providers; loggers handed out stop writing.
    void Dispose() override;

    struct State;

private:
    LoggerFactory();
    std::shared_ptr<State> m_state;
};

// A logger whose category is T's .NET name ("Vantrel.Ziverur.OrdersPage").
template <class T> class Logger final : public ILogger {
public:
    explicit Logger(ILoggerFactory& factory) : m_inner(factory.CreateLogger(std::string(TypeName<T>()))) {}
    explicit Logger(const std::shared_ptr<ILoggerFactory>& factory) : Logger(*factory) {}

    bool IsEnabled(LogLevel level) const override { return m_inner->IsEnabled(level); }
    void Write(const LogEntry& entry) override { m_inner->Write(entry); }
    std::unique_ptr<IDisposable> BeginScopeCore(const std::string& message,
                                                std::span<const LogAttribute> attributes) override {
        return m_inner->BeginScopeCore(message, attributes);
    }
    std::string_view Category() const override { return m_inner->Category(); }

private:
    std::shared_ptr<ILogger> m_inner;
};

// Writes nothing and says so through IsEnabled, so callers skip rendering.
class NullLogger final : public ILogger {
public:
    static std::shared_ptr<NullLogger> Instance();
    bool IsEnabled(LogLevel) const override { return false; }
    void Write(const LogEntry&) override {}
    std::unique_ptr<IDisposable> BeginScopeCore(const std::string&, std::span<const LogAttribute>) override;
};

class NullLoggerFactory final : public ILoggerFactory {
public:
    static std::shared_ptr<NullLoggerFactory> Instance();
    std::shared_ptr<ILogger> CreateLogger(const std::string&) override { return NullLogger::Instance(); }
    void AddProvider(std::shared_ptr<ILoggerProvider>) override {}
    void Dispose() override {}
};

} // namespace vt
