#include "Install/InstallStore.h"

#include <sqlite3.h>

#include "vt/encoding.h"

#include <algorithm>
#include <cerrno>
#include <array>
#include <iostream>
#include <map>
#include <memory>
#include <mutex>
#include <set>
#include <stdexcept>

namespace Vantrel::Install {

namespace {

[[noreturn]] void Fail(sqlite3* db, std::string_view what) {
    // Damage found in the file is the store's, not the statement's.
    if (db && (sqlite3_errcode(db) == SQLITE_CORRUPT || sqlite3_errcode(db) == SQLITE_NOTADB))
        throw InstallStore::Damaged(sqlite3_errmsg(db));
    auto sentence = std::string(what) + ": " + (db ? sqlite3_errmsg(db) : "no database");
    if (db && sqlite3_errcode(db) == SQLITE_FULL) throw InstallStore::NoRoom(sentence + ".");
    // Past the size limit a process may write (or on a disk that takes no more), a write fails as an
    // I/O error of its own.
    if (db && sqlite3_extended_errcode(db) == SQLITE_IOERR_WRITE)
        throw InstallStore::NoRoom(sentence + (sqlite3_system_errno(db) == EFBIG
                                                   ? " (the file is as large as this install may write)."
                                                   : " (the disk took no more)."));
    throw std::runtime_error(sentence + ".");
}

// What SQLite's own quick check finds wrong with the file; none when it is sound.
std::optional<std::string> QuickCheck(sqlite3* db);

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
        InstallStore::SqlValue Value(int column) const {
            switch (sqlite3_column_type(m_s.m_stmt, column)) {
            case SQLITE_NULL:
                return std::monostate{};
            case SQLITE_INTEGER:
                return Integer(column);
            case SQLITE_FLOAT:
                return sqlite3_column_double(m_s.m_stmt, column);
            default:
                return Text(column);
            }
        }
        int Columns() const { return sqlite3_column_count(m_s.m_stmt); }
        void Bind(std::span<const InstallStore::SqlValue> values) {
            int index = 1;
            for (const auto& value : values) {
                int rc = SQLITE_OK;
                if (const auto* number = std::get_if<int64_t>(&value))
                    rc = sqlite3_bind_int64(m_s.m_stmt, index, *number);
                else if (const auto* real = std::get_if<double>(&value))
                    rc = sqlite3_bind_double(m_s.m_stmt, index, *real);
                else if (const auto* text = std::get_if<std::string>(&value))
                    rc = sqlite3_bind_text(m_s.m_stmt, index, text->data(), static_cast<int>(text->size()),
                                           SQLITE_TRANSIENT);
                else
                    rc = sqlite3_bind_null(m_s.m_stmt, index);
                if (rc != SQLITE_OK) Fail(m_s.m_db, "The store could not bind a value");
                ++index;
            }
        }

    private:
        Statement& m_s;
    };

private:
    sqlite3* m_db;
    sqlite3_stmt* m_stmt = nullptr;
};

void RunScript(sqlite3* db, const std::string& sql) {
    char* error = nullptr;
    if (sqlite3_exec(db, sql.c_str(), nullptr, nullptr, &error) != SQLITE_OK) {
        std::string message = error ? error : "unknown error";
        sqlite3_free(error);
        throw std::runtime_error("The store could not run '" + sql + "': " + message + ".");
    }
}

std::optional<std::string> QuickCheck(sqlite3* db) {
    std::string verdict;
    try {
        Statement check(db, "PRAGMA quick_check(1)");
        Statement::Use use(check, {});
        verdict = use.Step() ? use.Text(0) : std::string("no answer");
    } catch (const std::runtime_error& error) {
        verdict = error.what();
    }
    if (verdict == "ok") return std::nullopt;
    return verdict;
}

int32_t UserVersion(sqlite3* db) {
    Statement statement(db, "PRAGMA user_version");
    Statement::Use use(statement, {});
    return use.Step() ? static_cast<int32_t>(use.Integer(0)) : 0;
}

// The layout's steps: step n (from 1) brings a store of version n - 1 to version n. A store made before
// the store counted its versions reads as version 0 and already has version 1's tables, which step 1
// then leaves as they are.
constexpr std::array<const char*, InstallStore::LayoutVersion> LayoutSteps{
    "CREATE TABLE IF NOT EXISTS records(kind TEXT NOT NULL, key TEXT NOT NULL, json TEXT NOT NULL, "
    "PRIMARY KEY(kind, key)) WITHOUT ROWID;"
    "CREATE TABLE IF NOT EXISTS sequences(name TEXT PRIMARY KEY, value INTEGER NOT NULL);"
    "CREATE TABLE IF NOT EXISTS meta(name TEXT PRIMARY KEY, value INTEGER NOT NULL);"
    "INSERT OR IGNORE INTO meta(name, value) VALUES('generation', 0);",
};

// Runs the layout steps the store has not had, each in one transaction with its version number.
void UpgradeLayout(sqlite3* db) {
    for (int32_t version = UserVersion(db); version < InstallStore::LayoutVersion; ++version) {
        RunScript(db, "BEGIN IMMEDIATE");
        try {
            RunScript(db, LayoutSteps[static_cast<size_t>(version)]);
            RunScript(db, "PRAGMA user_version = " + std::to_string(version + 1));
            RunScript(db, "COMMIT");
        } catch (...) {
            if (!sqlite3_get_autocommit(db)) sqlite3_exec(db, "ROLLBACK", nullptr, nullptr, nullptr);
            throw;
        }
    }
}

} // namespace

struct InstallStore::Connection {
    sqlite3* db = nullptr;
    // Prepared once per connection; a read connection holds the writing ones too but never runs them.
    struct Statements {
        explicit Statements(sqlite3* db)
            : begin(db, "BEGIN"), beginImmediate(db, "BEGIN IMMEDIATE"), commit(db, "COMMIT"),
              rollback(db, "ROLLBACK"), savepoint(db, "SAVEPOINT command"),
              rollbackToSavepoint(db, "ROLLBACK TO command"), release(db, "RELEASE command"),
              get(db, "SELECT json FROM records WHERE kind = ?1 AND key = ?2"),
              list(db, "SELECT key, json FROM records WHERE kind = ?1 ORDER BY key"),
              listFrom(db, "SELECT key, json FROM records WHERE kind = ?1 AND key >= ?2 ORDER BY key"),
              put(db, "INSERT INTO records(kind, key, json) VALUES(?1, ?2, ?3) "
                      "ON CONFLICT(kind, key) DO UPDATE SET json = excluded.json"),
              remove(db, "DELETE FROM records WHERE kind = ?1 AND key = ?2"),
              count(db, "SELECT COUNT(*) FROM records WHERE kind = ?1"),
              next(db, "INSERT INTO sequences(name, value) VALUES(?1, 1) "
                       "ON CONFLICT(name) DO UPDATE SET value = value + 1 RETURNING value"),
              generation(db, "SELECT value FROM meta WHERE name = 'generation'"),
              advance(db, "UPDATE meta SET value = value + 1 WHERE name = 'generation' RETURNING value") {}
        Statement begin, beginImmediate, commit, rollback, savepoint, rollbackToSavepoint, release, get, list,
            listFrom, put, remove, count, next, generation, advance;
    };
    std::unique_ptr<Statements> statements;
    // The statements of Session::Execute and Query, by their text.
    std::map<std::string, std::unique_ptr<Statement>, std::less<>> prepared;

    Statement& Prepared(std::string_view sql) {
        auto found = prepared.find(sql);
        if (found == prepared.end())
            found =
                prepared.emplace(std::string(sql), std::make_unique<Statement>(db, std::string(sql).c_str()))
                    .first;
        return *found->second;
    }

    ~Connection() {
        prepared.clear();
        statements.reset();
        sqlite3_close(db);
    }

    void Run(Statement& statement) {
        Statement::Use use(statement, {});
        while (use.Step()) {
        }
    }
    void Rollback() {
        if (sqlite3_get_autocommit(db)) return;
        try {
            Run(statements->rollback);
        } catch (...) {
        }
    }
};

std::unique_ptr<InstallStore::Connection> InstallStore::Open(bool writer) const {
    auto connection = std::make_unique<Connection>();
    if (sqlite3_open_v2(m_file.c_str(), &connection->db,
                        SQLITE_OPEN_READWRITE | (writer ? SQLITE_OPEN_CREATE : 0) | SQLITE_OPEN_NOMUTEX,
                        nullptr) != SQLITE_OK) {
        std::string message = connection->db ? sqlite3_errmsg(connection->db) : "out of memory";
        throw std::runtime_error("The store at " + m_file.string() + " could not be opened: " + message +
                                 ".");
    }
    sqlite3_busy_timeout(connection->db, 5000);
    if (writer) {
        // A store damaged on disk is met here with a sentence, before any other statement trips over
        // the damage and says something less useful.
        if (const auto damage = QuickCheck(connection->db)) throw std::runtime_error(DamagedSentence(m_file, *damage));
        // Written ahead through the log, and synced at each commit: a process killed mid-write loses at
        // most the transaction it was in, which was never acknowledged.
        RunScript(connection->db, "PRAGMA journal_mode = WAL");
        RunScript(connection->db, "PRAGMA synchronous = FULL");
        UpgradeLayout(connection->db);
    } else {
        // A read connection refuses to write, whatever it is asked.
        RunScript(connection->db, "PRAGMA query_only = ON");
        // Many readers at once each keep a page cache of their own; a small one each keeps the
        // install's memory bounded however many clients call (the writer's and the mirror hold the rest).
        RunScript(connection->db, "PRAGMA cache_size = -512");
    }
    connection->statements = std::make_unique<Connection::Statements>(connection->db);
    return connection;
}

InstallStore::InstallStore(const std::filesystem::path& file) : m_file(file) {
    m_writer = Open(true);
    Statement::Use use(m_writer->statements->generation, {});
    const uint64_t generation = use.Step() ? static_cast<uint64_t>(use.Integer(0)) : 0;
    m_generation.store(generation);
    m_logFloor = generation;
}

InstallStore::~InstallStore() = default;

int32_t InstallStore::Version() {
    std::scoped_lock lock(m_writeGate);
    return UserVersion(m_writer->db);
}

void InstallStore::RunUpgrades(const std::vector<Upgrade>& steps) {
    int32_t before = LayoutVersion;
    for (const auto& step : steps) {
        if (step.Version <= before)
            throw std::invalid_argument("The store's upgrade " + std::to_string(step.Version) +
                                        " is not numbered above " + std::to_string(before) + ".");
        before = step.Version;
    }
    for (const auto& step : steps) {
        if (step.Version <= Version()) continue;
        Write([&](Session& session) {
            step.Apply(session);
            session.SetVersion(step.Version);
        });
    }
}

void InstallStore::Session::SetVersion(int32_t version) {
    Writing();
    RunScript(m_connection.db, "PRAGMA user_version = " + std::to_string(version));
}

namespace {

// Changes remembered for the caches; a command that changes more than this makes them read everything again.
constexpr size_t LogLimit = 100000;

} // namespace

std::string InstallStore::DamagedSentence(const std::filesystem::path& file, std::string_view what) {
    return "The store at " + file.string() + " is damaged (" + std::string(what) +
           "); restore it from a copy, or move it away to start with an empty store.";
}

std::optional<std::string> InstallStore::Damage() const {
    if (!m_damaged.load(std::memory_order_acquire)) return std::nullopt;
    std::scoped_lock lock(m_damageGate);
    return m_damage;
}

void InstallStore::RefuseWhenDamaged() const {
    if (auto sentence = Damage()) throw Damaged(*sentence);
}

void InstallStore::FoundDamaged(const std::exception& finding) {
    std::string sentence;
    {
        std::scoped_lock lock(m_damageGate);
        if (m_damage.empty()) {
            m_damage = DamagedSentence(m_file, finding.what());
            std::cerr << "[carrowen-install] " << m_damage
                      << " Every call is refused from now on, and nothing more is kept.\n";
        }
        sentence = m_damage;
    }
    m_damaged.store(true, std::memory_order_release);
    throw Damaged(sentence);
}

void InstallStore::Transact(bool write, const std::function<void(Session&)>& work) {
    RefuseWhenDamaged();
    try {
        if (write)
            WriteTransaction(work);
        else
            ReadTransaction(work);
    } catch (const Damaged& finding) {
        FoundDamaged(finding);
    }
}

namespace {

// The most commands one transaction writes together.
constexpr size_t BatchLimit = 64;

// Thrown by Session::RunAlone, caught by the writer: the command goes again, first in the next batch.
struct RunAloneRequest {};

} // namespace

// A command waiting to be written. The writer of a batch sets Failure and Alone, and Finished under the
// queue's gate once the batch is over. The command's own writer waits on its own gate, to be told that its
// command is done (its caller returns then) or that it leads the next batch; it is told under that gate
// alone, so that no one waits on the queue's gate while writers are woken, and a writer returns only once
// it holds its gate again, after whoever told it let go of it.
struct InstallStore::Pending {
    const std::function<void(Session&)>* Work;
    std::exception_ptr Failure;
    bool Alone = false;
    bool Finished = false;

    std::mutex Gate;
    std::condition_variable Woken;
    bool Done = false;
    bool Leads = false;

    void Tell(bool leads) {
        std::scoped_lock own(Gate);
        (leads ? Leads : Done) = true;
        Woken.notify_one();
    }
};

void InstallStore::WriteTransaction(const std::function<void(Session&)>& work) {
    Pending mine{.Work = &work};
    bool leads = false;
    {
        std::scoped_lock queue(m_queueGate);
        m_queue.push_back(&mine);
        leads = !m_leading;
        m_leading = true;
    }
    if (!leads) {
        std::unique_lock own(mine.Gate);
        mine.Woken.wait(own, [&] { return mine.Done || mine.Leads; });
        leads = !mine.Done;
    }
    if (leads) Lead(mine);
    if (mine.Failure) std::rethrow_exception(mine.Failure);
}

void InstallStore::Lead(Pending& mine) {
    std::unique_lock queue(m_queueGate);
    for (;;) {
        // The leader writes what waits, its own command among it, while later ones queue.
        std::vector<Pending*> batch;
        while (!m_queue.empty() && batch.size() < BatchLimit) {
            batch.push_back(m_queue.front());
            m_queue.pop_front();
        }
        queue.unlock();
        std::exception_ptr failed;
        try {
            WriteBatch(batch);
        } catch (...) {
            failed = std::current_exception();
        }
        queue.lock();
        std::vector<Pending*> finished;
        for (auto at = batch.rbegin(); at != batch.rend(); ++at) {
            auto& pending = **at;
            if (failed) {
                // Nothing of the transaction was kept: a command that did not fail on its own fails with it.
                if (!pending.Failure) pending.Failure = failed;
                pending.Finished = true;
            } else if (pending.Alone) {
                // A command that must run alone goes first in the next batch.
                pending.Alone = false;
                m_queue.push_front(&pending);
            } else {
                pending.Finished = true;
            }
            if (pending.Finished) finished.push_back(&pending);
        }
        // Once its own command is over, the first command waiting leads next, told before the writers of
        // this batch are.
        const bool over = mine.Finished;
        Pending* next = over && !m_queue.empty() ? m_queue.front() : nullptr;
        if (over && !next) m_leading = false;
        queue.unlock();
        if (next) next->Tell(true);
        for (auto* pending : finished)
            if (pending != &mine) pending->Tell(false);
        if (over) return;
        queue.lock();
    }
}

void InstallStore::WriteBatch(const std::vector<Pending*>& batch) {
    std::scoped_lock lock(m_writeGate);
    auto& connection = *m_writer;
    connection.Run(connection.statements->beginImmediate);
    uint64_t generation = 0;
    bool logged = false;
    std::vector<std::pair<std::string, std::string>> changes;
    try {
        for (auto* pending : batch) {
            connection.Run(connection.statements->savepoint);
            Session session(*this, connection, true, &changes);
            // Takes the command's changes back; when SQLite gave up the whole transaction with the command
            // (a full disk may), what the command met is what every command of the transaction meets.
            const auto undo = [&](const std::exception_ptr& cause) {
                try {
                    connection.Run(connection.statements->rollbackToSavepoint);
                    connection.Run(connection.statements->release);
                } catch (...) {
                    if (cause) std::rethrow_exception(cause);
                    throw;
                }
            };
            try {
                (*pending->Work)(session);
            } catch (const RunAloneRequest&) {
                pending->Alone = true;
                undo(nullptr);
                continue;
            } catch (const Damaged&) {
                throw;
            } catch (...) {
                pending->Failure = std::current_exception();
                undo(pending->Failure);
                continue;
            }
            connection.Run(connection.statements->release);
            for (auto& change : session.m_changes)
                changes.push_back(std::move(change));
        }
        if (!changes.empty()) {
            {
                Statement::Use use(connection.statements->advance, {});
                generation = use.Step() ? static_cast<uint64_t>(use.Integer(0)) : 0;
                while (use.Step()) {
                }
            }
            // Logged before the commit: a read that sees this generation finds its changes already here.
            std::scoped_lock logLock(m_logGate);
            for (auto& [kind, key] : changes)
                m_log.push_back(Change{generation, std::move(kind), std::move(key)});
            logged = true;
            while (m_log.size() > LogLimit) {
                m_logFloor = m_log.front().Generation;
                m_log.pop_front();
            }
        }
        connection.Run(connection.statements->commit);
    } catch (...) {
        connection.Rollback();
        if (logged) {
            std::scoped_lock logLock(m_logGate);
            while (!m_log.empty() && m_log.back().Generation == generation)
                m_log.pop_back();
        }
        throw;
    }
    if (generation != 0) m_generation.store(generation, std::memory_order_release);
}

void InstallStore::ReadTransaction(const std::function<void(Session&)>& work) {
    std::unique_ptr<Connection> connection;
    {
        std::scoped_lock lock(m_idleGate);
        if (!m_idle.empty()) {
            connection = std::move(m_idle.back());
            m_idle.pop_back();
        }
    }
    if (!connection) connection = Open(false);
    connection->Run(connection->statements->begin);
    try {
        Session session(*this, *connection, false);
        work(session);
        connection->Run(connection->statements->commit);
    } catch (...) {
        connection->Rollback();
        std::scoped_lock lock(m_idleGate);
        m_idle.push_back(std::move(connection));
        throw;
    }
    std::scoped_lock lock(m_idleGate);
    m_idle.push_back(std::move(connection));
}

std::optional<std::vector<std::pair<std::string, std::string>>>
InstallStore::ChangesBetween(uint64_t from, uint64_t to) const {
    std::scoped_lock lock(m_logGate);
    if (from < m_logFloor) return std::nullopt;
    std::vector<std::pair<std::string, std::string>> changes;
    auto at = std::partition_point(m_log.begin(), m_log.end(),
                                   [from](const Change& change) { return change.Generation <= from; });
    for (; at != m_log.end() && at->Generation <= to; ++at)
        changes.emplace_back(at->Kind, at->Key);
    return changes;
}

std::string InstallStore::CheckIntegrity() {
    std::scoped_lock lock(m_writeGate);
    std::string findings;
    char* error = nullptr;
    const auto collect = [](void* out, int columns, char** values, char**) {
        auto& text = *static_cast<std::string*>(out);
        for (int i = 0; i < columns; ++i)
            text += (text.empty() ? "" : "\n") + std::string(values[i] ? values[i] : "");
        return 0;
    };
    if (sqlite3_exec(m_writer->db, "PRAGMA integrity_check", collect, &findings, &error) != SQLITE_OK) {
        std::string message = error ? error : "unknown error";
        sqlite3_free(error);
        return message;
    }
    return findings;
}

void InstallStore::Session::Writing() const {
    if (!m_writable)
        throw std::logic_error(
            "A read of the store may not change it; change records inside InstallStore::Write.");
}

uint64_t InstallStore::Session::Generation() const {
    if (m_writable) return m_store.Generation();
    if (!m_generation) {
        Statement::Use use(m_connection.statements->generation, {});
        m_generation = use.Step() ? static_cast<uint64_t>(use.Integer(0)) : 0;
    }
    return *m_generation;
}

bool InstallStore::Session::Changed(std::string_view kind) const {
    return std::ranges::any_of(m_changes, [kind](const auto& change) { return change.first == kind; });
}

bool InstallStore::Session::ChangedBefore(std::string_view kind) const {
    return m_before && std::ranges::any_of(*m_before, [kind](const auto& change) { return change.first == kind; });
}

std::vector<std::string> InstallStore::Session::ChangedKeys(std::string_view kind) const {
    std::vector<std::string> keys;
    std::set<std::string_view> seen;
    const auto take = [&](const std::vector<std::pair<std::string, std::string>>& changes) {
        for (const auto& [changed, key] : changes)
            if (changed == kind && seen.insert(key).second) keys.push_back(key);
    };
    if (m_before) take(*m_before);
    take(m_changes);
    return keys;
}

void InstallStore::Session::RunAlone() const {
    if (!m_writable || !m_before || m_before->empty())
        throw std::logic_error("Only a command written after others runs again alone.");
    throw RunAloneRequest{};
}

std::optional<std::string> InstallStore::Session::Get(std::string_view kind, std::string_view key) const {
    Statement::Use use(m_connection.statements->get, {kind, key});
    if (!use.Step()) return std::nullopt;
    return use.Text(0);
}

bool InstallStore::Session::Listed(std::string_view kind, std::string_view key) const {
    if (vt::encoding::IsValidUtf8(key)) return true;
    ++m_leftOut;
    // Named in the log the first time a list meets it, not at every list after.
    static std::mutex gate;
    static std::set<std::string, std::less<>> named;
    const auto shown = std::string(kind) + " '" + vt::encoding::Utf8Sanitize(key.substr(0, 200)) + "'";
    std::scoped_lock lock(gate);
    if (named.size() < 10000 && named.insert(shown).second)
        std::cerr << "[carrowen-install] A stored " << shown << " has a key that is not text: it is damaged and "
                  << "left out of every list.\n";
    return false;
}

std::vector<std::pair<std::string, std::string>> InstallStore::Session::List(std::string_view kind) const {
    Statement::Use use(m_connection.statements->list, {kind});
    std::vector<std::pair<std::string, std::string>> rows;
    while (use.Step()) {
        auto key = use.Text(0);
        if (Listed(kind, key)) rows.emplace_back(std::move(key), use.Text(1));
    }
    return rows;
}

std::vector<std::pair<std::string, std::string>> InstallStore::Session::ListUnder(std::string_view kind,
                                                                                 std::string_view prefix) const {
    // Keys compare as their bytes (the records' key has SQLite's default collation), so the keys that
    // begin with the prefix are the run of keys from it on that still begin with it.
    Statement::Use use(m_connection.statements->listFrom, {kind, prefix});
    std::vector<std::pair<std::string, std::string>> rows;
    while (use.Step()) {
        auto key = use.Text(0);
        if (!key.starts_with(prefix)) break;
        if (Listed(kind, key)) rows.emplace_back(std::move(key), use.Text(1));
    }
    return rows;
}

void InstallStore::Session::Put(std::string_view kind, std::string_view key, std::string_view json) {
    Writing();
    Statement::Use use(m_connection.statements->put, {kind, key, json});
    use.Step();
    m_changes.emplace_back(kind, key);
    m_store.m_bytesWritten.fetch_add(key.size() + json.size(), std::memory_order_relaxed);
}

bool InstallStore::Session::Remove(std::string_view kind, std::string_view key) {
    Writing();
    Statement::Use use(m_connection.statements->remove, {kind, key});
    use.Step();
    const bool removed = sqlite3_changes(m_connection.db) > 0;
    if (removed) m_changes.emplace_back(kind, key);
    return removed;
}

int64_t InstallStore::Session::Count(std::string_view kind) const {
    Statement::Use use(m_connection.statements->count, {kind});
    return use.Step() ? use.Integer(0) : 0;
}

int64_t InstallStore::Session::Next(std::string_view sequence) {
    Writing();
    Statement::Use use(m_connection.statements->next, {sequence});
    const int64_t value = use.Step() ? use.Integer(0) : 1;
    while (use.Step()) {
    }
    return value;
}

void InstallStore::Session::Reach(std::string_view sequence, int64_t value) {
    const SqlValue values[] = {std::string(sequence), value};
    Execute("INSERT INTO sequences(name, value) VALUES(?1, ?2) "
            "ON CONFLICT(name) DO UPDATE SET value = max(value, excluded.value)",
            values);
}

void InstallStore::Session::Execute(std::string_view sql, std::span<const SqlValue> parameters) {
    Writing();
    Statement::Use use(m_connection.Prepared(sql), {});
    use.Bind(parameters);
    while (use.Step()) {
    }
    uint64_t bytes = 0;
    for (const auto& parameter : parameters)
        bytes += std::holds_alternative<std::string>(parameter) ? std::get<std::string>(parameter).size() : 8;
    m_store.m_bytesWritten.fetch_add(bytes, std::memory_order_relaxed);
}

uint64_t InstallStore::FileBytes() const {
    uint64_t bytes = 0;
    for (const auto& file : {m_file, std::filesystem::path(m_file.string() + "-wal")}) {
        std::error_code error;
        const auto size = std::filesystem::file_size(file, error);
        if (!error) bytes += size;
    }
    return bytes;
}

std::vector<std::vector<InstallStore::SqlValue>>
InstallStore::Session::Query(std::string_view sql, std::span<const SqlValue> parameters) const {
    Statement::Use use(m_connection.Prepared(sql), {});
    use.Bind(parameters);
    std::vector<std::vector<SqlValue>> rows;
    while (use.Step()) {
        auto& row = rows.emplace_back();
        for (int column = 0; column < use.Columns(); ++column)
            row.push_back(use.Value(column));
    }
    return rows;
}

} // namespace Vantrel::Install
