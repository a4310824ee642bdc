#pragma once

// The logging providers of the core: the console (standard error) and a sink for pipelines that
// capture entries elsewhere (the monitor). Tests use tests/support/MemoryLoggerProvider.h.

#include "vt/logging.h"

#include <functional>
#include <memory>
#include <string>
#include <string_view>

namespace vt {

// Where a SinkLoggerProvider delivers entries: the monitor's capture pipeline plugs in here. Called
// on the logging thread; a sink that queues copies the entry (LogRecord::From).
class ILogSink {
public:
    virtual ~ILogSink() = default;
    virtual void Emit(const LogEntry& entry) = 0;
};

class SinkLoggerProvider final : public ILoggerProvider {
public:
    explicit SinkLoggerProvider(std::shared_ptr<ILogSink> sink, LogLevel minimumLevel = LogLevel::Trace);
    std::shared_ptr<ILogger> CreateLogger(const std::string& category) override;
    void Dispose() override;

    // Shared with the loggers, which may outlive the provider.
    struct Shared;

private:
    std::shared_ptr<Shared> m_shared;
};

struct ConsoleLoggerOptions {
    // Adds "=> scope => scope" after the category when scopes are open.
    bool IncludeScopes = false;
    // Where the finished text goes (one call per entry, ending in a line break); standard error when empty.
    std::function<void(std::string_view)> Output{};
};

// One line per entry on standard error, "info: Category[0] message", the exception's text on the
// following lines, indented.
class ConsoleLoggerProvider final : public ILoggerProvider {
public:
    explicit ConsoleLoggerProvider(ConsoleLoggerOptions options = {});
    std::shared_ptr<ILogger> CreateLogger(const std::string& category) override;
    void Dispose() override;

    // The text written for one entry (exposed for tests and for sinks that want the same layout).
    static std::string FormatEntry(const LogEntry& entry, bool includeScopes);

    // Shared with the loggers, which may outlive the provider.
    struct Shared;

private:
    std::shared_ptr<Shared> m_shared;
};

} // namespace vt
