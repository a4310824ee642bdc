#pragma once

#include "vt/datetime.h"
#include "vt/enum.h"
#include "vt/record.h"

#include <cstdint>
#include <string>

namespace Vantrel::DataFactory::Application {

VT_DEFINE_ENUM(AlertSeverity, int32_t, "Vantrel.DataFactory.Application.Alerts.AlertSeverity",
               (Error, Warning, Info))

// An alert the install raised about a pipeline, dataset or service.
struct Alert {
    std::string Id;
    AlertSeverity Severity{};
    std::string Title;
    // Why it fired.
    std::string Why;
    // What it is about, as the install names it.
    std::string Target;
    vt::DateTimeOffset Raised;
    bool Acknowledged = false;
    bool Cleared = false;
};
VT_RECORD(Alert, "Vantrel.DataFactory.Application.Alerts.Alert",
          (Id, Severity, Title, Why, Target, Raised, Acknowledged, Cleared), ())

} // namespace Vantrel::DataFactory::Application
