#pragma once

// One module's side of the relay, as the install routes a call to it by the module key the call names:
// the dispatch entries generated from the module's ports tables, and the store and clock its handlers
// reach. Each module has its own relay object; they share the install's store and nothing else.

#include "Install/InstallStore.h"
#include "Install/RelayDispatch.h"

#include "vt/date_only.h"
#include "vt/datetime.h"
#include "vt/json.h"

#include <array>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace Vantrel::Install {

class ModuleRelay {
public:
    using Clock = std::function<vt::DateTimeOffset()>;

    explicit ModuleRelay(InstallStore& store, Clock clock = &vt::DateTimeOffset::UtcNow)
        : m_store(store), m_clock(std::move(clock)) {}
    virtual ~ModuleRelay() = default;
    ModuleRelay(const ModuleRelay&) = delete;
    ModuleRelay& operator=(const ModuleRelay&) = delete;

    // The reply envelope of one call as it goes out: a kept list stays packed and is unpacked as it is
    // sent. The caller must hold the operation's role.
    virtual Envelope Serve(std::string_view port, std::string_view method, std::string_view contract,
                           const vt::json::Value& args, const RelayCaller& caller) {
        return m_dispatch.Serve(port, method, contract, args, caller);
    }

    // The same for the install itself (its tools and tests), as the whole envelope.
    std::shared_ptr<const std::string> Reply(std::string_view port, std::string_view method,
                                             std::string_view contract, const vt::json::Value& args) {
        return Serve(port, method, contract, args, RelayCaller::Install()).Whole();
    }
    // The same as JSON text.
    std::string Call(std::string_view port, std::string_view method, std::string_view contract,
                     const vt::json::Value& args) {
        return *Reply(port, method, contract, args);
    }

    // Whether the module serves the operation.
    bool Serves(std::string_view port, std::string_view method) const { return m_dispatch.Serves(port, method); }

    // Every operation the module serves, as port, method and contract id.
    std::vector<std::array<std::string, 3>> Operations() const { return m_dispatch.Operations(); }

    // For the handlers.
    InstallStore& Store() { return m_store; }
    const Clock& TheClock() const { return m_clock; }
    // The install's today: the clock's date.
    vt::DateOnly Today() const { return vt::DateOnly::FromDateTime(m_clock().UtcDateTime()); }

protected:
    RelayDispatch m_dispatch;

private:
    InstallStore& m_store;
    Clock m_clock;
};

} // namespace Vantrel::Install
