#pragma once

// Per-module totals of a reporting period, as the install counts them, and the report the reporting
// page shows: the rows ordered, their totals and a one-line summary.

#include "vt/collections.h"
#include "vt/enum.h"
#include "vt/record.h"
#include "vt/timespan.h"

#include <cstdint>
#include <optional>
#include <string>

namespace Vantrel::Communications::Application::Reporting {

struct ModuleReport {
    std::string Module;
    int32_t Accepted = 0;
    int32_t Delivered = 0;
    int32_t Bounced = 0;
    int32_t Failed = 0;
    std::optional<vt::TimeSpan> MedianLatency;

    // Bounced over accepted as a fraction; none when nothing was accepted.
    std::optional<double> BounceRate() const;
};
VT_RECORD(ModuleReport, "Vantrel.Communications.Application.Reporting.ModuleReport",
          (Module, Accepted, Delivered, Bounced, Failed, MedianLatency), (BounceRate))

VT_DEFINE_ENUM(ReportPeriod, int32_t, "Vantrel.Communications.Application.Reporting.ReportPeriod",
               (Week, Month, Quarter))

struct Report {
    ReportPeriod Period{};
    vt::ReadOnlyList<ModuleReport> Modules;

    int64_t Accepted() const;
    int64_t Bounced() const;
    int64_t Failed() const;
    // "this week · 1,234 accepted · 0.97% bounced · 0.41% failed", or "… · nothing accepted".
    std::string Subhead() const;

    // "This week", "This month", "This quarter" (any other value).
    static std::string Label(ReportPeriod period);
};
VT_RECORD(Report, "Vantrel.Communications.Application.Reporting.Report", (Period, Modules),
          (Accepted, Bounced, Failed, Subhead))

} // namespace Vantrel::Communications::Application::Reporting
