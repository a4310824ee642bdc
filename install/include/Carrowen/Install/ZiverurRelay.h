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
#include <string>
#include <string_view>

namespace Carrowen::Install {

// A refusal that becomes the "refused" fault with this sentence.
struct RelayRefusal : std::runtime_error {
    using std::runtime_error::runtime_error;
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

private:
    void Add(std::string port, std::string method, std::string contract,
             std::function<std::string(const vt::json::Value&)> answer);
    void AddOrders();
    void AddBookings();
    void AddContainers();
    void AddDrivers();

    InstallStore& m_store;
    Clock m_clock;
    std::map<std::string, Operation, std::less<>> m_operations;
};

} // namespace Carrowen::Install
