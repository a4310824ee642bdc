#pragma once

// The install's store: one SQLite file in the install's data folder, written ahead through its log.
// Records are kept as their wire JSON, keyed by kind and key. Every command runs in one transaction
// (Write); statements are prepared and their values bound, never spliced into the SQL.
//
// One command writes at a time; reads run beside it and beside each other, each on a connection of its
// own that sees the store as last committed when it began. Commands that arrive while one is written
// are committed together after it, each in a savepoint of its own: one that fails keeps nothing, the
// others are kept, and each is acknowledged only once the commit that holds it is on disk, so that many
// writers share a sync of the log rather than queue for one each. Each committed command that changed records
// moves the store's generation on by one and is remembered as the (kind, key) pairs it changed, so
// that whoever keeps records decoded in memory can bring them up to date without reading them all.
//
// The store counts its version in SQLite's user_version. Opening it runs the layout's numbered steps it
// has not had yet (version 1 is the records, sequences and meta tables; a store made before the store
// counted its versions has that layout at version 0); Upgrade runs the install's further numbered steps
// over its records. Each step runs in one transaction together with the new version number, so a store
// is always at one version or the next, never between them.

#include <atomic>
#include <condition_variable>
#include <exception>
#include <cstdint>
#include <deque>
#include <filesystem>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <span>
#include <stdexcept>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <variant>
#include <vector>

struct sqlite3;

namespace Vantrel::Install {

class InstallStore {
public:
    // A write the disk had no room for (it is full, or the file is as large as the process may write):
    // nothing of the command was kept.
    class NoRoom : public std::runtime_error {
    public:
        using std::runtime_error::runtime_error;
    };

    // The file found damaged while the install runs ("database disk image is malformed"): from the first
    // such finding on, every command and read is refused with the same sentence, so that nothing more is
    // acknowledged as kept in a file that may not keep it.
    class Damaged : public std::runtime_error {
    public:
        using std::runtime_error::runtime_error;
    };

    // "The store at <file> is damaged (<what>); restore it from a copy, ...": what the store says of a
    // damaged file, at start and while it runs.
    static std::string DamagedSentence(const std::filesystem::path& file, std::string_view what);

    // The version of the layout this build opens a store at; the records' own steps count on from it.
    static constexpr int32_t LayoutVersion = 1;

    // Opens (or creates) the file and brings its layout to LayoutVersion; throws std::runtime_error with
    // SQLite's sentence.
    explicit InstallStore(const std::filesystem::path& file);
    ~InstallStore();
    InstallStore(const InstallStore&) = delete;
    InstallStore& operator=(const InstallStore&) = delete;

    struct Connection;

    // A value a statement binds or a query reads: null, a whole number, a real number or a text.
    using SqlValue = std::variant<std::monostate, int64_t, double, std::string>;

    // The view of the store inside one transaction.
    class Session {
    public:
        std::optional<std::string> Get(std::string_view kind, std::string_view key) const;
        // Every record of a kind, in key order, as (key, json). A record whose key is not UTF-8 text is
        // damaged (no call of this install writes one): it is left out, so that no answer quotes its key
        // or names it as an id, and counted in LeftOut.
        std::vector<std::pair<std::string, std::string>> List(std::string_view kind) const;
        // The records of a kind whose keys begin with the prefix, in key order: found by their keys,
        // without reading the others. Damaged keys are left out as in List.
        std::vector<std::pair<std::string, std::string>> ListUnder(std::string_view kind,
                                                                   std::string_view prefix) const;
        // How many records this session's lists left out for a key that is not text.
        size_t LeftOut() const { return m_leftOut; }
        void Put(std::string_view kind, std::string_view key, std::string_view json);
        bool Remove(std::string_view kind, std::string_view key);
        int64_t Count(std::string_view kind) const;
        // The next number of a named sequence (1, 2, ...).
        int64_t Next(std::string_view sequence);
        // Moves the named sequence on to `value` when it stands below it, so that Next gives a number
        // above every one that sequence's records already hold; a sequence ahead of it stays.
        void Reach(std::string_view sequence, int64_t value);

        // Tables beside the records (the reference catalogues) are reached with statements of the
        // install's own text whose values are bound as parameters (?1, ?2, ...), never written into the
        // text. Each text is prepared once per connection. Execute changes the store: only inside
        // Write; its changes are not records, so the record caches do not hear of them.
        void Execute(std::string_view sql, std::span<const SqlValue> parameters = {});
        // The rows a query answers, each as its columns in order.
        std::vector<std::vector<SqlValue>> Query(std::string_view sql,
                                                 std::span<const SqlValue> parameters = {}) const;

        // The generation this session reads: every command committed up to it, none after.
        uint64_t Generation() const;
        // Whether this session has changed records of the kind, so that they differ from the committed ones.
        bool Changed(std::string_view kind) const;
        // Whether commands committed together with this one, before it, changed records of the kind (so
        // that this session sees them although they are not committed yet).
        bool ChangedBefore(std::string_view kind) const;
        // The keys of the kind that commands committed together with this one, before it, or this session
        // itself changed (each once): what this session reads of them may differ from the committed records.
        std::vector<std::string> ChangedKeys(std::string_view kind) const;
        // Stops this command and runs it again, with nothing before it, in the next transaction: for work
        // that can only read committed records, met while ChangedBefore holds.
        [[noreturn]] void RunAlone() const;

    private:
        friend class InstallStore;
        Session(InstallStore& store, Connection& connection, bool writable,
                const std::vector<std::pair<std::string, std::string>>* before = nullptr)
            : m_store(store), m_connection(connection), m_writable(writable), m_before(before) {}
        void Writing() const;
        // Whether a listed row is kept: not when its key is not UTF-8 text (counted and logged).
        bool Listed(std::string_view kind, std::string_view key) const;
        // Sets the store's version inside this session's transaction.
        void SetVersion(int32_t version);

        InstallStore& m_store;
        Connection& m_connection;
        bool m_writable;
        mutable std::optional<uint64_t> m_generation;
        const std::vector<std::pair<std::string, std::string>>* m_before;
        std::vector<std::pair<std::string, std::string>> m_changes;
        mutable size_t m_leftOut = 0;
    };

    // One numbered step over the records: it brings a store of the version before it to `Version`.
    struct Upgrade {
        int32_t Version;
        std::function<void(Session&)> Apply;
    };

    // The store's version.
    int32_t Version();
    // Runs, in order, each step whose version the store has not reached, each in one transaction that
    // also sets the store's version to the step's; a step that throws leaves the store at the version
    // before it, and the error goes on. Steps are numbered above LayoutVersion, each above the one before
    // (else std::invalid_argument).
    void RunUpgrades(const std::vector<Upgrade>& steps);

    // Runs the work in one immediate transaction: committed when it returns, rolled back when it throws.
    // One command writes at a time.
    template <class F> auto Write(F&& work) { return Run(true, std::forward<F>(work)); }
    // Runs the work in one read transaction, beside other reads and the command being written; the
    // work sees the store as last committed when it began and may not change it.
    template <class F> auto Read(F&& work) { return Run(false, std::forward<F>(work)); }

    // Counts the committed transactions that changed something; an answer computed at one generation
    // holds until the next.
    uint64_t Generation() const { return m_generation.load(std::memory_order_acquire); }

    // The bytes of records and table rows the commands have written since the store opened (a command
    // rolled back counts too): no list read from the store can have grown by more since.
    uint64_t BytesWritten() const { return m_bytesWritten.load(std::memory_order_relaxed); }
    // What the store's files take now.
    uint64_t FileBytes() const;

    // The (kind, key) pairs changed by the commands committed after generation `from` up to `to`,
    // oldest first; none when the store no longer remembers that far back (it keeps the recent ones).
    std::optional<std::vector<std::pair<std::string, std::string>>> ChangesBetween(uint64_t from,
                                                                                   uint64_t to) const;

    // SQLite's own check of the file: "ok" when sound, otherwise what it found.
    std::string CheckIntegrity();

    // The sentence every call is refused with once the file was found damaged while running; none while
    // it was not.
    std::optional<std::string> Damage() const;

private:
    template <class F> auto Run(bool write, F&& work) {
        using Result = decltype(work(std::declval<Session&>()));
        if constexpr (std::is_void_v<Result>) {
            Transact(write, [&](Session& session) { work(session); });
        } else {
            std::optional<Result> result;
            Transact(write, [&](Session& session) { result.emplace(work(session)); });
            return Result(std::move(*result));
        }
    }
    void Transact(bool write, const std::function<void(Session&)>& work);
    void WriteTransaction(const std::function<void(Session&)>& work);
    // One command waiting to be written, and how it ended (InstallStore.cpp).
    struct Pending;
    // Writes what waits, batch after batch, until the writer's own command is written.
    void Lead(Pending& mine);
    // Writes the commands in one transaction, each in its savepoint; one that asked to run alone is
    // marked so, and written again in the next batch.
    void WriteBatch(const std::vector<Pending*>& batch);
    void ReadTransaction(const std::function<void(Session&)>& work);
    std::unique_ptr<Connection> Open(bool writer) const;

    struct Change {
        uint64_t Generation;
        std::string Kind;
        std::string Key;
    };

    // Refuses the call when the store was found damaged, and turns a first finding into the store's
    // refusal: remembered, and said once in the install's log.
    void RefuseWhenDamaged() const;
    [[noreturn]] void FoundDamaged(const std::exception& finding);

    std::filesystem::path m_file;
    std::atomic<bool> m_damaged{false};
    mutable std::mutex m_damageGate;
    std::string m_damage;
    std::unique_ptr<Connection> m_writer;
    std::mutex m_writeGate;
    std::atomic<uint64_t> m_generation{0};
    std::atomic<uint64_t> m_bytesWritten{0};

    // The commands waiting to be written; one writer at a time leads, writing what waits.
    std::mutex m_queueGate;
    std::deque<Pending*> m_queue;
    bool m_leading = false;

    // Read connections not in use; a read takes one or opens another.
    std::mutex m_idleGate;
    std::vector<std::unique_ptr<Connection>> m_idle;

    // The recent changes, in generation order: complete for every generation after m_logFloor.
    mutable std::mutex m_logGate;
    std::deque<Change> m_log;
    uint64_t m_logFloor = 0;
};

} // namespace Vantrel::Install
