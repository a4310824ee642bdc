/*
 * Labels accounting periods and filters the dashboard's attention items by kind.
 */
#include "Accounting/Application/Dashboard/Dashboard.h"

#include "vt/culture.h"

#include <vector>

namespace Vantrel::Accounting::Application::Dashboard {

AccountingPeriod AccountingPeriod::For(const vt::DateOnly& date) {
    // Any day of a month gives the same text: 1 and 31 August 2026 both become "Aug 2026".
    return AccountingPeriod{vt::ToString(date, "MMM yyyy", vt::CultureInfo::InvariantCulture())};
}

vt::ReadOnlyList<AttentionItem> DashboardRules::Filter(const vt::ReadOnlyList<AttentionItem>& items,
                                                       AttentionKind kind) {
    // Without this return, All would select just the items whose own Kind is All.
    if (kind == AttentionKind::All) return items;
    std::vector<AttentionItem> chosen;
    for (const auto& item : items) {
        if (item.Kind == kind) chosen.push_back(item);
    }
    return vt::ReadOnlyList<AttentionItem>(std::move(chosen));
}

} // namespace Vantrel::Accounting::Application::Dashboard
