/*
 * Words a report's headings, decides whether a comparative column can be offered and flattens the
 * report to text. Export starts with BasisLine, which in turn takes its title from StatementName,
 * so a changed title shows in both. Dates and amounts follow the current culture, while the fixed
 * wording does not.
 */
#include "Accounting/Application/Books/Report.h"

#include "vt/culture.h"
#include "vt/enum.h"
#include "vt/format.h"

#include <algorithm>
#include <vector>

namespace Vantrel::Accounting::Application::Books {

std::string Report::StatementName() const {
    return vt::EnumLabel(Statement, {{ReportStatement::ProfitAndLoss, "Profit and loss"},
                                     {ReportStatement::BalanceSheet, "Balance sheet"},
                                     {ReportStatement::TrialBalance, "Trial balance"}});
}

std::string Report::BasisLine() const {
    const auto& culture = vt::CultureInfo::CurrentCulture();
    return StatementName() + " \u00B7 " + Period + " \u00B7 " + vt::EnumName(Basis) + " basis \u00B7 " +
           vt::ToString(From, "d MMM yyyy", culture) + " to " + vt::ToString(To, "d MMM yyyy", culture);
}

namespace {
// Counted in nesting levels, not characters: at two spaces a level the widest indent is 512.
constexpr int32_t MaxExportDepth = 256;
} // namespace

ComparativeOffer ReportRules::ComparativeState(ReportStatement statement, bool hasPriorPeriod) {
    // Tested before hasPriorPeriod, so a trial balance gets its own reason even in the book's
    // first period.
    if (statement == ReportStatement::TrialBalance)
        return {"A trial balance is a point in time \u2014 there is no period to compare it with.", false};
    if (hasPriorPeriod) return {std::nullopt, true};
    return {"This is the first period in the book.", false};
}

vt::ReadOnlyList<std::string> ReportRules::Export(const Report& report) {
    const auto& culture = vt::CultureInfo::CurrentCulture();
    std::vector<std::string> lines;
    lines.reserve(report.Lines.size() + 1);
    lines.push_back(report.BasisLine());
    for (const auto& line : report.Lines) {
        // The install's depth indents the line; an absurd one is held to a deep but bounded indent.
        const auto depth = static_cast<size_t>(std::clamp(line.Depth, 0, MaxExportDepth));
        // The depth was clamped before its cast to an unsigned type, where -1 would have become a
        // huge count. Depth -1 gives no indent, 2 gives four spaces and 300 is held to 256.
        lines.push_back(std::string(2 * depth, ' ') + line.Label + "\t" +
                        vt::ToString(line.Amount, "N2", culture));
    }
    return vt::ReadOnlyList<std::string>(std::move(lines));
}

} // namespace Vantrel::Accounting::Application::Books
