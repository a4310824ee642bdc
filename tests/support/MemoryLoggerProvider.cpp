/*
 * Collects log records in memory so that they can be read back later. The provider hands the same
 * store to each logger it creates; loggers append under the store's mutex and the readers copy out
 * under it, so a result doesn't change when logging goes on. Records from different loggers end up
 * in one list, in the order they got the lock.
 */
#include "MemoryLoggerProvider.h"

namespace vt::testing {

struct MemoryLoggerProvider::Store {
    mutable std::mutex Mutex;
    std::vector<LogRecord> Entries;
};

namespace {

class MemoryLogger final : public ILogger {
public:
    MemoryLogger(std::string category, std::shared_ptr<MemoryLoggerProvider::Store> store)
        : m_category(std::move(category)), m_store(std::move(store)) {}

    bool IsEnabled(LogLevel level) const override { return level != LogLevel::None; }
    void Write(const LogEntry& entry) override {
        // The record is built before the lock is taken, so other threads wait only for the append.
        auto record = LogRecord::From(entry);
        // A category already on the entry wins; the logger's own name only fills an empty one.
        if (record.Category.empty()) record.Category = m_category;
        std::scoped_lock lock(m_store->Mutex);
        m_store->Entries.push_back(std::move(record));
    }
    std::unique_ptr<IDisposable> BeginScopeCore(const std::string&, std::span<const LogAttribute>) override {
        // Scopes leave no trace in the records, and the caller gets a null handle.
        return nullptr;
    }
    std::string_view Category() const override { return m_category; }

private:
    std::string m_category;
    std::shared_ptr<MemoryLoggerProvider::Store> m_store;
};

} // namespace

MemoryLoggerProvider::MemoryLoggerProvider() : m_store(std::make_shared<Store>()) {}

std::shared_ptr<ILogger> MemoryLoggerProvider::CreateLogger(const std::string& category) {
    return std::make_shared<MemoryLogger>(category, m_store);
}

std::vector<LogRecord> MemoryLoggerProvider::Entries() const {
    std::scoped_lock lock(m_store->Mutex);
    return m_store->Entries;
}

std::vector<LogRecord> MemoryLoggerProvider::EntriesOf(std::string_view category) const {
    std::vector<LogRecord> found;
    std::scoped_lock lock(m_store->Mutex);
    for (const auto& entry : m_store->Entries)
        if (entry.Category == category) found.push_back(entry);
    return found;
}

std::vector<std::string> MemoryLoggerProvider::Messages() const {
    std::vector<std::string> messages;
    std::scoped_lock lock(m_store->Mutex);
    for (const auto& entry : m_store->Entries)
        messages.push_back(entry.Message);
    return messages;
}

void MemoryLoggerProvider::Clear() {
    // Empties the store for the loggers already handed out too; they keep appending to it
    // afterwards.
    std::scoped_lock lock(m_store->Mutex);
    m_store->Entries.clear();
}

} // namespace vt::testing
