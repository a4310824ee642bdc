#pragma once

// The install's side of the data-factory ports: the dispatch entries generated from the module's ports
// table, each calling the handler of its port (src/relay/datafactory). Pipelines, their graphs,
// triggers, linked services, datasets, notebooks, runs and alerts are kept in the install's store beside
// the ziverur records. The run history moves on by the install's clock: a running run finishes when its
// time is up, and a scheduled run starts when none has started for a while, so a watching client sees
// runs come and go. Refusals travel as the "refused" fault named for the module's exceptions.

#include "Install/ModuleRelay.h"

#include <string_view>

namespace Vantrel::Install {

class DataFactoryRelay final : public ModuleRelay {
public:
    // The full type names of the exceptions the ports map refused faults to.
    static constexpr std::string_view RefusedType =
        "Vantrel.DataFactory.Application.DataFactoryRefusedException";
    static constexpr std::string_view PipelineNotFoundType =
        "Vantrel.DataFactory.Application.Monitoring.PipelineNotFoundException";
    static constexpr std::string_view RunNotRerunnableType =
        "Vantrel.DataFactory.Application.Monitoring.RunNotRerunnableException";

    explicit DataFactoryRelay(InstallStore& store, Clock clock = &vt::DateTimeOffset::UtcNow);
};

} // namespace Vantrel::Install
