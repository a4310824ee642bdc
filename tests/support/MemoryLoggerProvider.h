#pragma once

#include "vt/logging.h"

#include <mutex>
#include <string>
#include <string_view>
#include <vector>

namespace vt::testing {

// Keeps every entry its loggers receive, for tests to read. Safe to log to from any thread.
class MemoryLoggerProvider final : public ILoggerProvider {
public:
    MemoryLoggerProvider();

    std::shared_ptr<ILogger> CreateLogger(const std::string& category) override;
    void Dispose() override {}

    // A copy of the entries so far, in the order they were written.
    std::vector<LogRecord> Entries() const;
    // The entries of one category.
    std::vector<LogRecord> EntriesOf(std::string_view category) const;
    // Only the rendered messages.
    std::vector<std::string> Messages() const;
    void Clear();

    // Shared with the loggers, which may outlive the provider.
    struct Store;

private:
    std::shared_ptr<Store> m_store;
};

} // namespace vt::testing
