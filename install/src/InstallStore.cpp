#include "Carrowen/Install/InstallStore.h"

#include <sqlite3.h>

#include <stdexcept>

namespace Carrowen::Install {

namespace {

[[noreturn]] void Fail(sqlite3* db, std::string_view what) {
    throw std::runtime_error(std::string(what) + ": " + (db ? sqlite3_errmsg(db) : "no database") + ".");
}

// One prepared statement, reset after each use.
class Statement {
public:
    Statement(sqlite3* db, const char* sql) : m_db(db) {
        if (sqlite3_prepare_v3(db, sql, -1, SQLITE_PREPARE_PERSISTENT, &m_stmt, nullptr) != SQLITE_OK)
            Fail(db, "The store could not prepare a statement");
    }
    ~Statement() { sqlite3_finalize(m_stmt); }
    Statement(const Statement&) = delete;
    Statement& operator=(const Statement&) = delete;

    // Binds the texts in order and steps once; the caller reads the row while `Use` lasts.
    class Use {
    public:
        Use(Statement& s, std::initializer_list<std::string_view> texts) : m_s(s) {
            int index = 1;
            for (auto text : texts)
                if (sqlite3_bind_text(m_s.m_stmt, index++, text.data(), static_cast<int>(text.size()),
                                      SQLITE_TRANSIENT) != SQLITE_OK)
                    Fail(m_s.m_db, "The store could not bind a value");
        }
        ~Use() {
            sqlite3_reset(m_s.m_stmt);
            sqlite3_clear_bindings(m_s.m_stmt);
        }
        bool Step() {
            const int rc = sqlite3_step(m_s.m_stmt);
            if (rc == SQLITE_ROW) return true;
            if (rc == SQLITE_DONE) return false;
            Fail(m_s.m_db, "The store could not run a statement");
        }
        std::string Text(int column) const {
            const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(m_s.m_stmt, column));
            return text ? std::string(text, static_cast<size_t>(sqlite3_column_bytes(m_s.m_stmt, column)))
                        : std::string();
        }
        int64_t Integer(int column) const { return sqlite3_column_int64(m_s.m_stmt, column); }

    private:
        Statement& m_s;
    };

private:
    sqlite3* m_db;
    sqlite3_stmt* m_stmt = nullptr;
};

void Execute(sqlite3* db, const char* sql) {
    char* error = nullptr;
    if (sqlite3_exec(db, sql, nullptr, nullptr, &error) != SQLITE_OK) {
        std::string message = error ? error : "unknown error";
        sqlite3_free(error);
        throw std::runtime_error("The store could not run '" + std::string(sql) + "': " + message + ".");
    }
}

} // namespace

struct InstallStore::Statements {
    explicit Statements(sqlite3* db)
        : begin(db, "BEGIN IMMEDIATE"), commit(db, "COMMIT"), rollback(db, "ROLLBACK"),
          get(db, "SELECT json FROM records WHERE kind = ?1 AND key = ?2"),
          list(db, "SELECT key, json FROM records WHERE kind = ?1 ORDER BY key"),
          put(db, "INSERT INTO records(kind, key, json) VALUES(?1, ?2, ?3) "
                  "ON CONFLICT(kind, key) DO UPDATE SET json = excluded.json"),
          remove(db, "DELETE FROM records WHERE kind = ?1 AND key = ?2"),
          count(db, "SELECT COUNT(*) FROM records WHERE kind = ?1"),
          next(db, "INSERT INTO sequences(name, value) VALUES(?1, 1) "
                   "ON CONFLICT(name) DO UPDATE SET value = value + 1 RETURNING value") {}
    Statement begin, commit, rollback, get, list, put, remove, count, next;
};

InstallStore::InstallStore(const std::filesystem::path& file) {
    if (sqlite3_open_v2(file.c_str(), &m_db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX,
                        nullptr) != SQLITE_OK) {
        std::string message = m_db ? sqlite3_errmsg(m_db) : "out of memory";
        sqlite3_close(m_db);
        throw std::runtime_error("The store at " + file.string() + " could not be opened: " + message + ".");
    }
    try {
        sqlite3_busy_timeout(m_db, 5000);
        // Written ahead through the log, and synced at each commit: a process killed mid-write loses
        // at most the transaction it was in.
        Execute(m_db, "PRAGMA journal_mode = WAL");
        Execute(m_db, "PRAGMA synchronous = FULL");
        Execute(m_db, "CREATE TABLE IF NOT EXISTS records(kind TEXT NOT NULL, key TEXT NOT NULL, "
                      "json TEXT NOT NULL, PRIMARY KEY(kind, key)) WITHOUT ROWID");
        Execute(m_db, "CREATE TABLE IF NOT EXISTS sequences(name TEXT PRIMARY KEY, value INTEGER NOT NULL)");
        m_statements = std::make_unique<Statements>(m_db);
    } catch (...) {
        m_statements.reset();
        sqlite3_close(m_db);
        throw;
    }
}

InstallStore::~InstallStore() {
    m_statements.reset();
    sqlite3_close(m_db);
}

void InstallStore::Begin() {
    Statement::Use use(m_statements->begin, {});
    use.Step();
}

void InstallStore::Commit() {
    Statement::Use use(m_statements->commit, {});
    use.Step();
}

void InstallStore::Rollback() {
    if (sqlite3_get_autocommit(m_db)) return;
    Statement::Use use(m_statements->rollback, {});
    try {
        use.Step();
    } catch (...) {
    }
}

std::optional<std::string> InstallStore::Session::Get(std::string_view kind, std::string_view key) const {
    Statement::Use use(m_store.m_statements->get, {kind, key});
    if (!use.Step()) return std::nullopt;
    return use.Text(0);
}

std::vector<std::pair<std::string, std::string>> InstallStore::Session::List(std::string_view kind) const {
    Statement::Use use(m_store.m_statements->list, {kind});
    std::vector<std::pair<std::string, std::string>> rows;
    while (use.Step())
        rows.emplace_back(use.Text(0), use.Text(1));
    return rows;
}

void InstallStore::Session::Put(std::string_view kind, std::string_view key, std::string_view json) {
    m_store.m_changed = true;
    Statement::Use use(m_store.m_statements->put, {kind, key, json});
    use.Step();
}

bool InstallStore::Session::Remove(std::string_view kind, std::string_view key) {
    m_store.m_changed = true;
    Statement::Use use(m_store.m_statements->remove, {kind, key});
    use.Step();
    return sqlite3_changes(m_store.m_db) > 0;
}

int64_t InstallStore::Session::Count(std::string_view kind) const {
    Statement::Use use(m_store.m_statements->count, {kind});
    return use.Step() ? use.Integer(0) : 0;
}

int64_t InstallStore::Session::Next(std::string_view sequence) {
    Statement::Use use(m_store.m_statements->next, {sequence});
    const int64_t value = use.Step() ? use.Integer(0) : 1;
    while (use.Step()) {
    }
    return value;
}

} // namespace Carrowen::Install
