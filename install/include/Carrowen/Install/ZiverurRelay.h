#pragma once

// The install's side of the ziverur ports: one table row per operation (port, name, contract id,
// handler). A call whose contract id differs from the row's gets the "contract_mismatch" fault, one the
// table does not hold "unknown_method"; refusals travel as the ports expect them: a saved-record value
// with its sentence, a delete's sentence, or the "refused" fault.

#include "Carrowen/Install/InstallStore.h"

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

    // The reply envelope (JSON text) for one call of the module.
    std::string Call(std::string_view port, std::string_view method, std::string_view contract,
                     const vt::json::Value& args);

    // The install's today: the clock's date.
    vt::DateOnly Today() const;

    struct Operation {
        std::string Contract;
        // Answers the value as JSON text.
        std::function<std::string(const vt::json::Value& args)> Answer;
    };

    // Serves one operation of a port.
    void Add(std::string port, std::string method, std::string contract,
             std::function<std::string(const vt::json::Value&)> answer);

private:
    void AddOrders();
    void AddBookings();
    void AddContainers();
    void AddDrivers();
    // The answer of a query that reads only the store and today, kept until either changes.
    std::function<std::string(const vt::json::Value&)> Cached(std::string name,
                                                              std::function<std::string(const vt::json::Value&)> answer);

    InstallStore& m_store;
    Clock m_clock;
    std::map<std::string, Operation, std::less<>> m_operations;
    struct Kept {
        uint64_t Generation = 0;
        int32_t Day = 0;
        std::shared_ptr<const std::string> Answer;
    };
    std::mutex m_keptGate;
    std::map<std::string, Kept> m_kept;
};

} // namespace Carrowen::Install
