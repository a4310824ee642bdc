#pragma once

// The install's side of the ziverur ports: one table row per operation (port, name, contract id,
// handler). A call whose contract id differs from the row's gets the "contract_mismatch" fault, one the
// table does not hold "unknown_method"; refusals travel as the ports expect them: a saved-record value
// with its sentence, a delete's sentence, or the "refused" fault.

#include "Install/InstallStore.h"

#include "vt/date_only.h"
#include "vt/datetime.h"
#include "vt/json.h"

#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>

namespace Carrowen::Install {

// A refusal that becomes the "refused" fault with this sentence and, where the module names the reason
// by one of its exceptions, that exception's full type name.
struct RelayRefusal : std::runtime_error {
    explicit RelayRefusal(const std::string& sentence, std::optional<std::string> type = std::nullopt)
        : std::runtime_error(sentence), Type(std::move(type)) {}
    std::optional<std::string> Type;
};

class ZiverurRelay {
public:
    using Clock = std::function<vt::DateTimeOffset()>;
    explicit ZiverurRelay(InstallStore& store, Clock clock = &vt::DateTimeOffset::UtcNow);

    ~ZiverurRelay();
    ZiverurRelay(const ZiverurRelay&) = delete;
    ZiverurRelay& operator=(const ZiverurRelay&) = delete;

    // The reply envelope (JSON text) for one call of the module.
    std::string Call(std::string_view port, std::string_view method, std::string_view contract,
                     const vt::json::Value& args);
    // The same, shared: a kept list answer is handed out without copying it.
    std::shared_ptr<const std::string> Reply(std::string_view port, std::string_view method, std::string_view contract,
                                             const vt::json::Value& args);

    // Reads the records the lists show into memory, so that the first list after a start is answered as
    // quickly as the later ones (the install runs it beside its start).
    void Warm();

    // The install's today: the clock's date.
    vt::DateOnly Today() const;

    struct Operation {
        std::string Contract;
        // Answers the value as JSON text.
        std::function<std::string(const vt::json::Value& args)> Answer;
        // Or the whole reply envelope, shared (the kept lists).
        std::function<std::shared_ptr<const std::string>(const vt::json::Value& args)> Envelope;
    };
    using Handler = std::function<std::string(const vt::json::Value&)>;

    // For the port files that register their operations.
    void Add(std::string port, std::string method, std::string contract, Handler answer);
    // The answer of a query that reads only the store and today, kept until either changes. One caller
    // computes it while the others wait for that answer rather than compute it beside it.
    Handler Cached(std::string name, Handler answer);
    InstallStore& Store() { return m_store; }
    const Clock& TheClock() const { return m_clock; }

private:
    void AddOrders();
    void AddBookings();
    void AddContainers();
    void AddDrivers();
    // An operation whose whole reply envelope is kept and handed out shared.
    using EnvelopeAnswer = std::function<std::shared_ptr<const std::string>(const vt::json::Value&)>;
    void AddCached(std::string port, std::string method, std::string contract, EnvelopeAnswer answer);
    EnvelopeAnswer KeptEnvelope(std::string name, EnvelopeAnswer answer);

    InstallStore& m_store;
    Clock m_clock;
    std::map<std::string, Operation, std::less<>> m_operations;
    struct Kept {
        std::mutex Computing;
        uint64_t Generation = 0;
        int32_t Day = 0;
        // The reply envelope.
        std::shared_ptr<const std::string> Envelope;
    };
    std::mutex m_keptGate;
    std::map<std::string, std::unique_ptr<Kept>> m_kept;

    // The records the lists read, decoded once and kept in step with the store's changes.
    struct Mirror;
    std::unique_ptr<Mirror> m_mirror;
};

} // namespace Carrowen::Install
