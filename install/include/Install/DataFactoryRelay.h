#pragma once

// The install's side of the data-factory ports: the dispatch entries generated from the module's ports
// table, each calling the handler of its port (src/relay/datafactory). Pipelines, their graphs,
// triggers, linked services, datasets, notebooks, runs and alerts are kept in the same store as the
// ziverur records. The run history moves on by the install's clock: a running run finishes when its
// time is up, and a scheduled run starts when none has started for a while, so a watching client sees
// runs come and go. Refusals travel as the "refused" fault named for the module's exceptions.

#include "Install/InstallStore.h"
#include "Install/RelayDispatch.h"
#include "Install/ZiverurRelay.h"

#include "vt/json.h"

#include <memory>
#include <string>
#include <string_view>

namespace Carrowen::Install {

class DataFactoryRelay {
public:
    // The full type names of the exceptions the ports map refused faults to.
    static constexpr std::string_view RefusedType =
        "Vantrel.DataFactory.Application.DataFactoryRefusedException";
    static constexpr std::string_view PipelineNotFoundType =
        "Vantrel.DataFactory.Application.Monitoring.PipelineNotFoundException";
    static constexpr std::string_view RunNotRerunnableType =
        "Vantrel.DataFactory.Application.Monitoring.RunNotRerunnableException";

    // Shares the ziverur relay's store and clock.
    explicit DataFactoryRelay(ZiverurRelay& ziverur);
    DataFactoryRelay(const DataFactoryRelay&) = delete;
    DataFactoryRelay& operator=(const DataFactoryRelay&) = delete;

    // The reply envelope (JSON text) for one call of the module.
    std::string Call(std::string_view port, std::string_view method, std::string_view contract,
                     const vt::json::Value& args);
    std::shared_ptr<const std::string> Reply(std::string_view port, std::string_view method,
                                             std::string_view contract, const vt::json::Value& args);
    // The same for a caller, who must hold the operation's role.
    Envelope Serve(std::string_view port, std::string_view method, std::string_view contract,
                   const vt::json::Value& args, const RelayCaller& caller) const {
        return m_dispatch.Serve(port, method, contract, args, caller);
    }

    // Every operation the module serves, as port, method and contract id.
    std::vector<std::array<std::string, 3>> Operations() const { return m_dispatch.Operations(); }

private:
    RelayDispatch m_dispatch;
};

} // namespace Carrowen::Install
