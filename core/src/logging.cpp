// Logging: template rendering, the factory's fan-out and filters, scopes, the console and sink
// providers, and the diagnostic trace.

#include "vt/logging.h"
#include "vt/logging_providers.h"
#include "vt/trace.h"

#include "vt/exception.h"
#include "vt/text.h"

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <map>
#include <mutex>
#include <unistd.h>

namespace vt {

namespace {

constexpr std::string_view NullText = "(null)";
constexpr std::string_view OriginalFormatName = "{OriginalFormat}";

// Width in UTF-16 units, as .NET pads.
size_t Utf16Width(std::string_view text) {
    // Counts UTF-16 units rather than bytes: an emoji outside the basic plane takes four bytes in
    // UTF-8 but counts as two here.
    return static_cast<size_t>(text::Utf16Length(text));
}

// Parses the optional ",alignment" of a hole; nullopt when it is not a number.
std::optional<int> ParseAlignment(std::string_view text) {
    // Skips leading spaces, takes an optional minus, then reads digits up to the next space or the
    // end, so " -8 " gives -8. Empty text, or a minus with nothing after it, gives nullopt, which
    // RenderTemplate turns into no padding.
    size_t pos = 0;
    while (pos < text.size() && text[pos] == ' ')
        ++pos;
    bool negative = false;
    if (pos < text.size() && text[pos] == '-') {
        negative = true;
        ++pos;
    }
    if (pos >= text.size()) return std::nullopt;
    int value = 0;
    for (; pos < text.size() && text[pos] != ' '; ++pos) {
        // The bound is tested before the multiplication, so the largest result is 100000 * 10 + 9
        // = 1000009. That keeps both the int arithmetic here and the negation in AppendAligned
        // from overflowing.
        if (text[pos] < '0' || text[pos] > '9' || value > 100000) return std::nullopt;
        value = value * 10 + (text[pos] - '0');
    }
    return negative ? -value : value;
}

// A positive alignment pads on the left, a negative one on the right. The width is a minimum:
// longer values are never cut.
void AppendAligned(std::string& out, std::string_view value, int alignment) {
    if (alignment == 0) {
        out += value;
        return;
    }
    const size_t width = static_cast<size_t>(alignment < 0 ? -alignment : alignment);
    const size_t length = Utf16Width(value);
    // The comparison comes first because the subtraction is unsigned: a value of 6 units in a
    // width of 4 would otherwise wrap to a huge padding.
    const size_t padding = width > length ? width - length : 0;
    if (alignment > 0) out.append(padding, ' ');
    out += value;
    if (alignment < 0) out.append(padding, ' ');
}

// The scopes open on each thread, for every factory at once; entries carry their factory's scopes.
struct OpenScope {
    // Identifies the factory by address. It is only compared, in ScopesOf, and never dereferenced.
    const void* Owner;
    uint64_t Id;
    std::string Message;
};
// Being thread-local, the list needs no lock, and an entry carries only the scopes opened on the
// thread that writes it. The order is outermost first.
thread_local std::vector<OpenScope> t_openScopes;
// Starts at 1 so that 0 is free to mean "already closed" in ScopeHandle.
std::atomic<uint64_t> g_nextScopeId{1};

// Opening pushes the scope on the current thread's list; disposing or destroying the handle takes
// it off again. Both may happen to one handle, since the second finds an id of 0 and returns.
class ScopeHandle final : public IDisposable {
public:
    ScopeHandle(const void* owner, std::string message) : m_id(g_nextScopeId++) {
        t_openScopes.push_back({owner, m_id, std::move(message)});
    }
    ~ScopeHandle() override { Dispose(); }
    // Scopes normally close innermost first; one closed out of order is removed where it is.
    void Dispose() override {
        if (m_id == 0) return;
        // The search runs from the innermost scope outwards, so the usual case ends at the first
        // element.
        auto it = std::find_if(t_openScopes.rbegin(), t_openScopes.rend(),
                               [&](const OpenScope& scope) { return scope.Id == m_id; });
        // erase needs a forward iterator, and base() of a reverse iterator points one element past
        // it, hence the std::next. With scopes A, B, C and B found, std::next(it) refers to A and
        // its base() is B.
        if (it != t_openScopes.rend()) t_openScopes.erase(std::next(it).base());
        m_id = 0;
    }

private:
    uint64_t m_id;
};

class NoScope final : public IDisposable {
public:
    void Dispose() override {}
};

// Picks out one factory's scopes, so two factories used on the same thread don't show each
// other's. The messages are copied, outermost first.
std::vector<std::string> ScopesOf(const void* owner) {
    std::vector<std::string> scopes;
    for (const auto& scope : t_openScopes)
        if (scope.Owner == owner) scopes.push_back(scope.Message);
    return scopes;
}

bool CategoryStartsWith(std::string_view category, std::string_view prefix) {
    return text::StartsWithIgnoreCase(category, prefix);
}

} // namespace

std::string_view LogLevelName(LogLevel level) noexcept {
    switch (level) {
    case LogLevel::Trace:
        return "Trace";
    case LogLevel::Debug:
        return "Debug";
    case LogLevel::Information:
        return "Information";
    case LogLevel::Warning:
        return "Warning";
    case LogLevel::Error:
        return "Error";
    case LogLevel::Critical:
        return "Critical";
    case LogLevel::None:
        return "None";
    }
    // Reached for a value outside the enumeration, such as one cast from an integer.
    return "None";
}

// Builds strings and vectors of the record's own from the entry, so the record can be kept after
// the Write call that supplied the entry has returned.
LogRecord LogRecord::From(const LogEntry& entry) {
    LogRecord record;
    record.Level = entry.Level;
    record.Category = std::string(entry.Category);
    record.EventId = entry.EventId;
    record.Exception = entry.Exception;
    record.Message = std::string(entry.Message);
    record.MessageTemplate = std::string(entry.MessageTemplate);
    record.Attributes.assign(entry.Attributes.begin(), entry.Attributes.end());
    record.Scopes.assign(entry.Scopes.begin(), entry.Scopes.end());
    return record;
}

// The first attribute of that name wins when a template repeats a name. An attribute whose value
// was null also gives nullopt, so the result doesn't tell a null value from a missing name.
std::optional<std::string> LogRecord::Attribute(std::string_view name) const {
    for (const auto& attribute : Attributes)
        if (attribute.Name == name) return attribute.Value;
    return std::nullopt;
}

void LogScope::Dispose() noexcept {
    // Moving the scope out first makes a second Dispose do nothing. The catch below is needed
    // because the function is noexcept: an escaping exception would end the process.
    if (auto scope = std::move(m_scope)) {
        try {
            scope->Dispose();
        } catch (...) {
            detail::ReportLoggingFailure("closing a log scope", std::current_exception());
        }
    }
}

// ---- Suppression ----

namespace {
// A depth rather than a flag, so that nested scopes work: leaving the inner one brings it from 2
// to 1 and suppression stays on. It covers the current thread only, and SinkLogger::IsEnabled
// consults it while ConsoleLogger does not.
thread_local int t_suppressionDepth = 0;
} // namespace

LogSuppressionScope::LogSuppressionScope() noexcept {
    ++t_suppressionDepth;
}

LogSuppressionScope::~LogSuppressionScope() {
    --t_suppressionDepth;
}

bool LogSuppressionScope::IsActive() noexcept {
    return t_suppressionDepth > 0;
}

// ---- Rendering ----

namespace detail {

// Walks the template once, building the message and the attributes together. Holes take arguments
// by position, not by name; arguments left over after the last hole are ignored. For "Took {Ms,5}
// ms" and 42 the message is "Took    42 ms", and the attributes are Ms = "42" followed by the
// template itself.
RenderedMessage RenderTemplate(std::string_view messageTemplate, std::span<const LogArgument> arguments) {
    RenderedMessage rendered;
    std::string& out = rendered.Message;
    out.reserve(messageTemplate.size() + 16 * arguments.size());
    // One more than the arguments, for the original template that is added at the end.
    rendered.Attributes.reserve(arguments.size() + 1);
    size_t next = 0; // the argument the next hole takes
    size_t pos = 0;
    while (pos < messageTemplate.size()) {
        // Text up to the next brace goes over in one piece.
        size_t plain = pos;
        while (plain < messageTemplate.size() && messageTemplate[plain] != '{' &&
               messageTemplate[plain] != '}')
            ++plain;
        out.append(messageTemplate.substr(pos, plain - pos));
        pos = plain;
        if (pos >= messageTemplate.size()) break;
        const char ch = messageTemplate[pos];
        // A doubled brace is an escape and yields one: "{{x}}" comes out as "{x}" and takes no
        // argument.
        if ((ch == '{' || ch == '}') && pos + 1 < messageTemplate.size() && messageTemplate[pos + 1] == ch) {
            out += ch;
            pos += 2;
            continue;
        }
        // Only an opening brace looks for a partner. A lone closing brace, or an opening one that
        // is never closed, is copied as ordinary text, so a malformed template still renders.
        const size_t close = ch == '{' ? messageTemplate.find('}', pos + 1) : std::string_view::npos;
        if (close == std::string_view::npos) {
            out += ch;
            ++pos;
            continue;
        }
        const std::string_view hole = messageTemplate.substr(pos + 1, close - pos - 1);
        // The name ends at whichever comes first, comma or colon. npos is the largest size_t, so
        // min picks the one that is present, and substr takes the whole hole when neither is. In
        // "Count,5:N0" the name is "Count", the alignment "5" and the format "N0".
        const size_t nameEnd = std::min(hole.find(','), hole.find(':'));
        const std::string_view name = hole.substr(0, nameEnd);
        std::string_view format;
        std::optional<int> alignment;
        if (nameEnd != std::string_view::npos) {
            const size_t colon = hole.find(':', nameEnd);
            // A comma counts as alignment only when it comes before the colon. In "Time:HH,mm" the
            // name ends at the colon, so the comma belongs to the format "HH,mm".
            if (hole[nameEnd] == ',') {
                alignment = ParseAlignment(hole.substr(nameEnd + 1, colon == std::string_view::npos
                                                                        ? std::string_view::npos
                                                                        : colon - nameEnd - 1));
            }
            if (colon != std::string_view::npos) format = hole.substr(colon + 1);
        }
        if (next >= arguments.size()) {
            // More holes than values: the hole stays as written.
            out.append(messageTemplate.substr(pos, close - pos + 1));
            pos = close + 1;
            continue;
        }
        const LogArgument& argument = arguments[next++];
        std::string valueText;
        // append returns false when the argument holds no value; the message then shows "(null)"
        // while the attribute keeps an empty optional.
        const bool present = argument.append(valueText, argument.value, format);
        if (!present) valueText = NullText;
        AppendAligned(out, valueText, alignment.value_or(0));
        // The attribute holds the value itself, without the hole's format.
        std::optional<std::string> attributeValue;
        if (present) {
            if (format.empty()) {
                // Without a format the text already is the plain value, so it is moved. This has
                // to stay after AppendAligned, which still reads valueText.
                attributeValue = std::move(valueText);
            } else {
                std::string raw;
                argument.append(raw, argument.value, {});
                attributeValue = std::move(raw);
            }
        }
        rendered.Attributes.push_back({std::string(name), std::move(attributeValue)});
        pos = close + 1;
    }
    // Added last and for every template, even one without holes, so a consumer can group entries
    // by template whatever their values.
    rendered.Attributes.push_back({std::string(OriginalFormatName), std::string(messageTemplate)});
    return rendered;
}

// Reports through Trace and not through a logger, so a failing logger isn't called again to report
// its own failure. Building the text may throw too, and that is swallowed because callers rely on
// noexcept inside their catch blocks.
void ReportLoggingFailure(std::string_view where, std::exception_ptr error) noexcept {
    try {
        Trace::TraceError("Logging failed while " + std::string(where) + ": " + MessageOf(error));
    } catch (...) {
    }
}

} // namespace detail

// Turns a rendered message into an entry and passes it to the virtual Write. rendered is taken by
// value, so its text and attributes stay alive for the whole call. Whatever Write throws goes to
// the trace and doesn't reach the code that logged.
void ILogger::WriteRendered(LogLevel level, const vt::EventId& eventId, std::exception_ptr exception,
                            std::string_view messageTemplate, detail::RenderedMessage rendered) noexcept {
    try {
        LogEntry entry;
        entry.Level = level;
        entry.Category = Category();
        entry.EventId = eventId;
        entry.Exception = std::move(exception);
        entry.Message = rendered.Message;
        entry.MessageTemplate = messageTemplate;
        entry.Attributes = rendered.Attributes;
        Write(entry);
    } catch (...) {
        detail::ReportLoggingFailure("writing a log entry", std::current_exception());
    }
}

// ---- The factory ----

namespace {

// The logger that LoggerFactory hands out for a category. It fans an entry out to one logger per
// provider, and the factory can change its level and its list while other threads are writing.
class FactoryLogger final : public ILogger {
public:
    FactoryLogger(std::string category, const void* owner)
        : m_category(std::move(category)), m_owner(owner) {}

    bool IsEnabled(LogLevel level) const override {
        // With no provider loggers this is false at every level, which is also how disposing the
        // factory silences loggers that callers still hold.
        return level != LogLevel::None && static_cast<int32_t>(level) >= m_minimumLevel.load() &&
               HasLoggers();
    }

    void Write(const LogEntry& entry) override {
        std::shared_ptr<const std::vector<std::shared_ptr<ILogger>>> loggers;
        {
            std::scoped_lock lock(m_mutex);
            // Copies only the shared pointer under the lock. The list behind it is const and is
            // replaced whole, so providers run unlocked and a concurrent SetLoggers leaves this
            // write on the old list.
            loggers = m_loggers;
        }
        if (!loggers) return;
        const auto scopes = ScopesOf(m_owner);
        // The caller's entry is const, so the category and scopes are set on a copy. scopes is a
        // local that outlives every provider call below.
        LogEntry copy = entry;
        copy.Category = m_category;
        copy.Scopes = scopes;
        // Each provider logger applies its own IsEnabled, but the category's minimum level is not
        // tested here; that is left to IsEnabled above. The try sits inside the loop so one
        // failing provider doesn't keep the entry from the others.
        for (const auto& logger : *loggers) {
            try {
                if (logger->IsEnabled(entry.Level)) logger->Write(copy);
            } catch (...) {
                detail::ReportLoggingFailure("a provider wrote an entry of '" + m_category + "'",
                                             std::current_exception());
            }
        }
    }

    std::unique_ptr<IDisposable> BeginScopeCore(const std::string& message,
                                                std::span<const LogAttribute>) override {
        return std::make_unique<ScopeHandle>(m_owner, message);
    }

    std::string_view Category() const override { return m_category; }

    void SetLoggers(std::vector<std::shared_ptr<ILogger>> loggers) {
        auto shared = std::make_shared<const std::vector<std::shared_ptr<ILogger>>>(std::move(loggers));
        std::scoped_lock lock(m_mutex);
        m_loggers = std::move(shared);
        // Set under the same lock as the list, so concurrent calls can't leave the flag describing
        // a different list. IsEnabled reads the flag without the lock.
        m_hasLoggers = !m_loggers->empty();
    }
    void SetMinimumLevel(LogLevel level) { m_minimumLevel = static_cast<int32_t>(level); }

private:
    bool HasLoggers() const { return m_hasLoggers.load(); }

    std::string m_category;
    const void* m_owner;
    // Held as an integer in an atomic so that IsEnabled, called for each log statement, takes no
    // lock.
    std::atomic<int32_t> m_minimumLevel{static_cast<int32_t>(LogLevel::Information)};
    std::atomic<bool> m_hasLoggers{false};
    mutable std::mutex m_mutex;
    std::shared_ptr<const std::vector<std::shared_ptr<ILogger>>> m_loggers;
};

} // namespace

// Everything the factory shares between threads, guarded by Mutex. The factory takes Mutex first
// and a logger's own mutex inside it; FactoryLogger::Write takes only the latter.
struct LoggerFactory::State {
    std::mutex Mutex;
    LogLevel MinimumLevel = LogLevel::Information;
    std::vector<std::pair<std::string, LogLevel>> Filters;
    std::vector<std::shared_ptr<ILoggerProvider>> Providers;
    std::map<std::string, std::shared_ptr<FactoryLogger>, std::less<>> Loggers;
    bool Disposed = false;

    // The longest matching prefix decides, ignoring case, and the minimum level applies when none
    // matches. With "Net" at Warning and "Net.Http" at Debug, "Net.Http.Client" gets Debug and
    // "Net.Dns" gets Warning.
    LogLevel LevelFor(std::string_view category) const {
        LogLevel level = MinimumLevel;
        size_t best = 0;
        bool matched = false;
        for (const auto& [prefix, filterLevel] : Filters) {
            // The >= lets a later filter with a prefix of equal length replace an earlier one, so
            // adding the same prefix again overrides it.
            if (CategoryStartsWith(category, prefix) && (!matched || prefix.size() >= best)) {
                best = prefix.size();
                level = filterLevel;
                matched = true;
            }
        }
        return level;
    }
};

namespace {

// A provider that throws or returns null is left out, and the category still gets the loggers of
// the others.
std::vector<std::shared_ptr<ILogger>>
ProviderLoggers(const std::vector<std::shared_ptr<ILoggerProvider>>& providers, const std::string& category) {
    std::vector<std::shared_ptr<ILogger>> loggers;
    for (const auto& provider : providers) {
        try {
            if (auto logger = provider->CreateLogger(category)) loggers.push_back(std::move(logger));
        } catch (...) {
            detail::ReportLoggingFailure("a provider created a logger for '" + category + "'",
                                         std::current_exception());
        }
    }
    return loggers;
}

} // namespace

LoggerFactory::LoggerFactory() : m_state(std::make_shared<State>()) {}

LoggerFactory::~LoggerFactory() = default;

std::shared_ptr<LoggerFactory> LoggerFactory::Create(LogLevel minimumLevel) {
    std::shared_ptr<LoggerFactory> factory(new LoggerFactory());
    factory->m_state->MinimumLevel = minimumLevel;
    return factory;
}

// Returns the same logger for a category each time, which is what lets later changes to levels and
// providers reach loggers already handed out. Providers are called with Mutex held, so their
// CreateLogger must not call back into this factory.
std::shared_ptr<ILogger> LoggerFactory::CreateLogger(const std::string& category) {
    std::scoped_lock lock(m_state->Mutex);
    if (m_state->Disposed) throw ObjectDisposedException("LoggerFactory");
    if (auto found = m_state->Loggers.find(category); found != m_state->Loggers.end()) return found->second;
    // The state's address serves as the scope owner, which ties scopes to this factory.
    auto logger = std::make_shared<FactoryLogger>(category, m_state.get());
    logger->SetMinimumLevel(m_state->LevelFor(category));
    logger->SetLoggers(ProviderLoggers(m_state->Providers, category));
    m_state->Loggers.emplace(category, logger);
    return logger;
}

void LoggerFactory::AddProvider(std::shared_ptr<ILoggerProvider> provider) {
    ArgumentException::ThrowIfNull(provider, "provider");
    std::scoped_lock lock(m_state->Mutex);
    if (m_state->Disposed) throw ObjectDisposedException("LoggerFactory");
    m_state->Providers.push_back(std::move(provider));
    // Rebuilds the list for each known category from all providers, so the earlier providers are
    // also asked again. A provider must therefore accept several CreateLogger calls for one
    // category.
    for (auto& [category, logger] : m_state->Loggers)
        logger->SetLoggers(ProviderLoggers(m_state->Providers, category));
}

// Recomputes each logger's level through LevelFor, so a category with a matching filter keeps the
// filter's level.
void LoggerFactory::SetMinimumLevel(LogLevel level) {
    std::scoped_lock lock(m_state->Mutex);
    m_state->MinimumLevel = level;
    for (auto& [category, logger] : m_state->Loggers)
        logger->SetMinimumLevel(m_state->LevelFor(category));
}

LogLevel LoggerFactory::MinimumLevel() const {
    std::scoped_lock lock(m_state->Mutex);
    return m_state->MinimumLevel;
}

void LoggerFactory::AddFilter(std::string categoryPrefix, LogLevel level) {
    std::scoped_lock lock(m_state->Mutex);
    m_state->Filters.emplace_back(std::move(categoryPrefix), level);
    for (auto& [category, logger] : m_state->Loggers)
        logger->SetMinimumLevel(m_state->LevelFor(category));
}

// Empties the loggers under the lock, then disposes the providers after releasing it, so a slow
// provider doesn't block other users of the factory. The Disposed flag makes a repeated call
// return at once, and CreateLogger and AddProvider throw from then on.
void LoggerFactory::Dispose() {
    std::vector<std::shared_ptr<ILoggerProvider>> providers;
    {
        std::scoped_lock lock(m_state->Mutex);
        if (m_state->Disposed) return;
        m_state->Disposed = true;
        providers = std::move(m_state->Providers);
        for (auto& [category, logger] : m_state->Loggers)
            logger->SetLoggers({});
    }
    for (const auto& provider : providers) {
        try {
            provider->Dispose();
        } catch (...) {
            detail::ReportLoggingFailure("disposing a provider", std::current_exception());
        }
    }
}

// ---- Null logger ----

std::shared_ptr<NullLogger> NullLogger::Instance() {
    static const auto instance = std::make_shared<NullLogger>();
    return instance;
}

std::unique_ptr<IDisposable> NullLogger::BeginScopeCore(const std::string&, std::span<const LogAttribute>) {
    // Hands back a real object that does nothing, so callers can dispose it like any other scope.
    return std::make_unique<NoScope>();
}

std::shared_ptr<NullLoggerFactory> NullLoggerFactory::Instance() {
    static const auto instance = std::make_shared<NullLoggerFactory>();
    return instance;
}

// ---- Sink provider ----

namespace {

// Provider loggers: scopes are gathered by the factory, so theirs are no-ops.
class ProviderLoggerBase : public ILogger {
public:
    explicit ProviderLoggerBase(std::string category) : m_category(std::move(category)) {}
    std::unique_ptr<IDisposable> BeginScopeCore(const std::string&, std::span<const LogAttribute>) override {
        return std::make_unique<NoScope>();
    }
    std::string_view Category() const override { return m_category; }

private:
    std::string m_category;
};

} // namespace

// Owned jointly by the provider and its loggers, so loggers stay usable after the provider object
// is gone and all see Disposed at once. Sink and MinimumLevel are set in the constructor, before
// any logger exists, and are then only read.
struct SinkLoggerProvider::Shared {
    std::shared_ptr<ILogSink> Sink;
    LogLevel MinimumLevel;
    std::atomic<bool> Disposed{false};
};

namespace {

class SinkLogger final : public ProviderLoggerBase {
public:
    SinkLogger(std::string category, std::shared_ptr<SinkLoggerProvider::Shared> shared)
        : ProviderLoggerBase(std::move(category)), m_shared(std::move(shared)) {}
    bool IsEnabled(LogLevel level) const override;
    void Write(const LogEntry& entry) override;

private:
    std::shared_ptr<SinkLoggerProvider::Shared> m_shared;
};

} // namespace

SinkLoggerProvider::SinkLoggerProvider(std::shared_ptr<ILogSink> sink, LogLevel minimumLevel)
    : m_shared(std::make_shared<Shared>()) {
    ArgumentException::ThrowIfNull(sink, "sink");
    m_shared->Sink = std::move(sink);
    m_shared->MinimumLevel = minimumLevel;
}

std::shared_ptr<ILogger> SinkLoggerProvider::CreateLogger(const std::string& category) {
    return std::make_shared<SinkLogger>(category, m_shared);
}

void SinkLoggerProvider::Dispose() {
    m_shared->Disposed = true;
}

namespace {

bool SinkLogger::IsEnabled(LogLevel level) const {
    return !m_shared->Disposed && level != LogLevel::None && level >= m_shared->MinimumLevel &&
           !LogSuppressionScope::IsActive();
}

void SinkLogger::Write(const LogEntry& entry) {
    // Checked again so that a direct call to Write also respects disposal, the minimum level and
    // suppression.
    if (!IsEnabled(entry.Level)) return;
    m_shared->Sink->Emit(entry);
}

} // namespace

// ---- Console provider ----

struct ConsoleLoggerProvider::Shared {
    ConsoleLoggerOptions Options;
    std::mutex Mutex; // keeps entries from different threads whole
    std::atomic<bool> Disposed{false};

    // Options.Output is called with the mutex held, so it must not log to this same provider: the
    // mutex isn't recursive.
    void Emit(const std::string& text) {
        std::scoped_lock lock(Mutex);
        if (Options.Output) {
            Options.Output(text);
            return;
        }
        size_t written = 0;
        while (written < text.size()) {
            // write may accept only part of the text, so the loop continues from the bytes already
            // taken.
            const ssize_t n = ::write(STDERR_FILENO, text.data() + written, text.size() - written);
            if (n <= 0) return;
            written += static_cast<size_t>(n);
        }
    }
};

namespace {

std::string_view ShortLevel(LogLevel level) {
    switch (level) {
    case LogLevel::Trace:
        return "trce";
    case LogLevel::Debug:
        return "dbug";
    case LogLevel::Information:
        return "info";
    case LogLevel::Warning:
        return "warn";
    case LogLevel::Error:
        return "fail";
    case LogLevel::Critical:
        return "crit";
    default:
        return "none";
    }
}

void AppendIndented(std::string& out, std::string_view text) {
    size_t start = 0;
    // The <= gives empty text one indented line. "a\nb" gives two lines, and text ending in a line
    // break gets a further line holding only the six spaces.
    while (start <= text.size()) {
        size_t end = text.find('\n', start);
        if (end == std::string_view::npos) end = text.size();
        out += "      ";
        out.append(text.substr(start, end - start));
        out += '\n';
        start = end + 1;
    }
}

class ConsoleLogger final : public ProviderLoggerBase {
public:
    ConsoleLogger(std::string category, std::shared_ptr<ConsoleLoggerProvider::Shared> shared)
        : ProviderLoggerBase(std::move(category)), m_shared(std::move(shared)) {}
    // Has no threshold of its own; the factory's minimum level and filters decide what arrives
    // here.
    bool IsEnabled(LogLevel level) const override { return !m_shared->Disposed && level != LogLevel::None; }
    void Write(const LogEntry& entry) override {
        if (!IsEnabled(entry.Level)) return;
        m_shared->Emit(ConsoleLoggerProvider::FormatEntry(entry, m_shared->Options.IncludeScopes));
    }

private:
    std::shared_ptr<ConsoleLoggerProvider::Shared> m_shared;
};

} // namespace

ConsoleLoggerProvider::ConsoleLoggerProvider(ConsoleLoggerOptions options)
    : m_shared(std::make_shared<Shared>()) {
    m_shared->Options = std::move(options);
}

std::shared_ptr<ILogger> ConsoleLoggerProvider::CreateLogger(const std::string& category) {
    return std::make_shared<ConsoleLogger>(category, m_shared);
}

void ConsoleLoggerProvider::Dispose() {
    m_shared->Disposed = true;
}

// Builds one header line, for example "warn: App.Db[7] => Request 5 Slow query", followed by the
// exception's text indented beneath it. The result ends in a line break.
std::string ConsoleLoggerProvider::FormatEntry(const LogEntry& entry, bool includeScopes) {
    std::string out;
    out.reserve(entry.Category.size() + entry.Message.size() + 24);
    out += ShortLevel(entry.Level);
    out += ": ";
    out += entry.Category;
    out += '[';
    out += std::to_string(entry.EventId.Id);
    out += ']';
    if (includeScopes) {
        for (const auto& scope : entry.Scopes) {
            out += " => ";
            out += scope;
        }
    }
    if (!entry.Message.empty()) {
        out += ' ';
        out += entry.Message;
    }
    out += '\n';
    if (entry.Exception) {
        std::string exceptionText;
        try {
            // An exception_ptr can't be inspected directly, so it is rethrown and caught by type.
            // The library's Exception comes before std::exception so that its fuller ToString is
            // used where both would match.
            std::rethrow_exception(entry.Exception);
        } catch (const Exception& error) {
            exceptionText = error.ToString();
        } catch (const std::exception& error) {
            exceptionText = error.what();
        } catch (...) {
            exceptionText = "Unknown exception";
        }
        AppendIndented(out, exceptionText);
    }
    return out;
}

// ---- Trace ----

namespace {

void RaiseTrace(TraceEventType type, std::string_view message) {
    auto& listeners = Trace::Listeners();
    // Returns before the message is copied into a string when nobody listens.
    if (!listeners.HasHandlers()) return;
    // Swallows what a listener throws: tracing is the last stop for logging failures, so there is
    // nowhere further to report it.
    try {
        listeners.Raise(type, std::string(message));
    } catch (...) {
    }
}

} // namespace

void Trace::TraceError(std::string_view message) {
    RaiseTrace(TraceEventType::Error, message);
}

void Trace::TraceWarning(std::string_view message) {
    RaiseTrace(TraceEventType::Warning, message);
}

void Trace::TraceInformation(std::string_view message) {
    RaiseTrace(TraceEventType::Information, message);
}

Event<TraceEventType, std::string>& Trace::Listeners() {
    // Allocated once and never freed, so code that runs during static destruction can still trace.
    static auto* listeners = new Event<TraceEventType, std::string>();
    return *listeners;
}

} // namespace vt
