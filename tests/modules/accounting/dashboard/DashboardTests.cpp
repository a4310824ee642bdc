/*
 * Checks the dashboard's period labels, its filter of attention items and the JSON form of its
 * snapshot. The filter runs on a short list with two items of one kind, which shows both selection
 * and order. The wire test takes a whole snapshot through a read and a write and expects identical
 * text.
 */
#include "AccountingWire.h"

#include "Accounting/Application/Dashboard/Dashboard.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using namespace accounting_tests;
using namespace Vantrel::Accounting::Application::Dashboard;

// Only the key and the kind differ between items; the key is how a test recognises which ones came
// through.
AttentionItem Item(std::string key, AttentionKind kind) {
    return AttentionItem{std::move(key), "t", "d", kind, AccountingModuleTarget{"invoices", "INV-1"}};
}

TEST(Dashboard, PeriodsOfDates) {
    EXPECT_EQ(AccountingPeriod::For(vt::DateOnly(2026, 8, 31)).Label, "Aug 2026");
    EXPECT_EQ(AccountingPeriod::For(vt::DateOnly(2027, 1, 1)).Label, "Jan 2027");
    // Labels are compared with regard to case, so a period typed differently is another period.
    EXPECT_NE(AccountingPeriod{"Aug 2026"}, AccountingPeriod{"aug 2026"});
}

TEST(Dashboard, FilterAttentionItems) {
    vt::ReadOnlyList<AttentionItem> items{Item("1", AttentionKind::Invoices), Item("2", AttentionKind::Bills),
                                          Item("3", AttentionKind::Journal), Item("4", AttentionKind::Bills)};
    // The kind All lets everything through, and an empty list stays an empty list.
    EXPECT_EQ(DashboardRules::Filter(items, AttentionKind::All), items);
    auto empty = vt::ReadOnlyList<AttentionItem>::Empty();
    EXPECT_EQ(DashboardRules::Filter(empty, AttentionKind::All), empty);

    auto bills = DashboardRules::Filter(items, AttentionKind::Bills);
    ASSERT_EQ(bills.size(), 2u);
    // Items 2 and 4 are the bills, and they keep the order they had in the input.
    EXPECT_EQ(bills[0].Key, "2");
    EXPECT_EQ(bills[1].Key, "4");
    EXPECT_TRUE(DashboardRules::Filter(items, AttentionKind::Reconcile).empty());
    // When nothing matches, the result is an empty list and not a null one, so callers can loop
    // over it without a check.
    EXPECT_FALSE(DashboardRules::Filter(items, AttentionKind::Reconcile).IsNull());
}

TEST(DashboardWire, SnapshotRoundTripsByteForByte) {
    const std::string snapshot =
        R"({"book":{"name":"Carrowen Haulage","hasChart":true},)"
        R"("balances":{"cashOnHand":1200.50,"receivable":300,"payable":-20.25,"asAt":"2026-08-31"},)"
        R"("profitAndLoss":{"period":{"label":"Aug 2026"},"netIncome":-150.00},)"
        R"("unbalanced":[{"key":"J9","outBy":0.01}],)"
        R"("attention":[{"key":"a","title":"2 invoices overdue","detail":"INV-1, INV-2","kind":1,)"
        R"("target":{"module":"invoices","recordKey":"INV-1"}}],)"
        R"("cashflow":[{"label":"Aug","in":10,"out":5}],)"
        R"("activity":[{"key":"x","when":"2h ago","description":"Invoice sent",)"
        R"("source":{"module":"invoices","recordKey":"INV-1"}}]})";
    // Amounts keep the digits they were written with, 1200.50 beside 300, so a reader that
    // normalised decimals would fail here.
    EXPECT_EQ(RoundTrip<DashboardSnapshot>(snapshot), snapshot);
    EXPECT_EQ(RoundTrip<ProfitAndLoss>(R"({"period":{"label":"Jul 2026"},"netIncome":5})"),
              R"({"period":{"label":"Jul 2026"},"netIncome":5})");
}

} // namespace
