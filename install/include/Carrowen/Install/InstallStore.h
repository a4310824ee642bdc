#pragma once

// The install's store: one SQLite file in the install's data folder, written ahead through its log.
// Records are kept as their wire JSON, keyed by kind and key. Every command runs in one transaction
// (Write); statements are prepared and their values bound, never spliced into the SQL.

#include <filesystem>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

struct sqlite3;

namespace Carrowen::Install {

class InstallStore {
public:
    // Opens (or creates) the file and its tables; throws std::runtime_error with SQLite's sentence.
    explicit InstallStore(const std::filesystem::path& file);
    ~InstallStore();
    InstallStore(const InstallStore&) = delete;
    InstallStore& operator=(const InstallStore&) = delete;

    // The view of the store inside one transaction.
    class Session {
    public:
        std::optional<std::string> Get(std::string_view kind, std::string_view key) const;
        // Every record of a kind, in key order, as (key, json).
        std::vector<std::pair<std::string, std::string>> List(std::string_view kind) const;
        void Put(std::string_view kind, std::string_view key, std::string_view json);
        bool Remove(std::string_view kind, std::string_view key);
        int64_t Count(std::string_view kind) const;
        // The next number of a named sequence (1, 2, ...).
        int64_t Next(std::string_view sequence);

    private:
        friend class InstallStore;
        explicit Session(InstallStore& store) : m_store(store) {}
        InstallStore& m_store;
    };

    // Runs the work in one immediate transaction: committed when it returns, rolled back when it throws.
    template <class F> auto Write(F&& work) {
        std::scoped_lock lock(m_gate);
        Begin();
        try {
            Session session(*this);
            if constexpr (std::is_void_v<decltype(work(session))>) {
                work(session);
                Commit();
                if (m_changed) ++m_generation;
                m_changed = false;
            } else {
                auto result = work(session);
                Commit();
                if (m_changed) ++m_generation;
                m_changed = false;
                return result;
            }
        } catch (...) {
            Rollback();
            m_changed = false;
            throw;
        }
    }
    // The same for reading only.
    template <class F> auto Read(F&& work) { return Write(std::forward<F>(work)); }

    // Counts the committed transactions that changed something; an answer computed at one generation
    // holds until the next.
    uint64_t Generation() {
        std::scoped_lock lock(m_gate);
        return m_generation;
    }

private:
    struct Statements;
    void Begin();
    void Commit();
    void Rollback();

    std::mutex m_gate;
    uint64_t m_generation = 0;
    bool m_changed = false;
    sqlite3* m_db = nullptr;
    std::unique_ptr<Statements> m_statements;
};

} // namespace Carrowen::Install
