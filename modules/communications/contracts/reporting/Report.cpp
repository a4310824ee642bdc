/*
 * Derives a report's rates, totals and summary line from its per-module rows. Nothing is cached:
 * each total walks Modules again when called, and Subhead builds on those totals and on Label.
 */
#include "Communications/Application/Reporting/Report.h"

#include "vt/culture.h"
#include "vt/enum.h"
#include "vt/format.h"
#include "vt/text.h"

namespace Vantrel::Communications::Application::Reporting {

std::optional<double> ModuleReport::BounceRate() const {
    if (Accepted == 0) return std::nullopt;
    // The cast comes before the division, which would otherwise drop the fraction: 3 bounced of
    // 200 gives 0.015, not 0.
    return static_cast<double>(Bounced) / Accepted;
}

int64_t Report::Accepted() const {
    // Summed in 64 bits because the rows hold 32-bit counts: two rows of 2,000,000,000 would
    // overflow an int32_t.
    int64_t total = 0;
    for (const auto& row : Modules)
        total += row.Accepted;
    return total;
}

int64_t Report::Bounced() const {
    int64_t total = 0;
    for (const auto& row : Modules)
        total += row.Bounced;
    return total;
}

int64_t Report::Failed() const {
    int64_t total = 0;
    for (const auto& row : Modules)
        total += row.Failed;
    return total;
}

std::string Report::Label(ReportPeriod period) {
    return vt::EnumLabel(period, {{ReportPeriod::Week, "This week"}, {ReportPeriod::Month, "This month"}},
                         "This quarter");
}

std::string Report::Subhead() const {
    const std::string label = vt::text::ToLowerInvariant(Label(Period));
    const int64_t accepted = Accepted();
    // Returns before the divisions below, which would have a zero divisor.
    if (accepted == 0) return label + " \u00b7 nothing accepted";
    const auto& culture = vt::CultureInfo::CurrentCulture();
    const double total = static_cast<double>(accepted);
    // Percentages come from the totals, not from averaged module rates: 12 bounced of 1,234 is
    // 0.972, shown as 0.97.
    return label + " \u00b7 " + vt::ToString(accepted, "N0", culture) + " accepted \u00b7 " +
           vt::ToString(static_cast<double>(Bounced()) * 100 / total, "0.00", culture) + "% bounced \u00b7 " +
           vt::ToString(static_cast<double>(Failed()) * 100 / total, "0.00", culture) + "% failed";
}

} // namespace Vantrel::Communications::Application::Reporting
