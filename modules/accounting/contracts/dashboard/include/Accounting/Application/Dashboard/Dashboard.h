#pragma once

// The accounting dashboard: one book at a glance, computed by the install and read in one snapshot,
// with the period record that the dashboard, the book's period list and the agent tools share.

#include "vt/collections.h"
#include "vt/date_only.h"
#include "vt/decimal.h"
#include "vt/enum.h"
#include "vt/record.h"

#include <cstdint>
#include <string>

namespace Vantrel::Accounting::Application::Dashboard {

// One accounting period, known only by its label ("Aug 2026"); labels compare exactly.
struct AccountingPeriod {
    std::string Label;

    // The period of a date: "MMM yyyy" in the invariant culture, whatever the user's culture.
    static AccountingPeriod For(const vt::DateOnly& date);
};
VT_RECORD(AccountingPeriod, "Vantrel.Accounting.Application.Dashboard.AccountingPeriod", (Label), ())

// The book's headline balances on a date.
struct Balances {
    vt::Decimal CashOnHand;
    vt::Decimal Receivable;
    vt::Decimal Payable;
    vt::DateOnly AsAt;
};
VT_RECORD(Balances, "Vantrel.Accounting.Application.Dashboard.Balances",
          (CashOnHand, Receivable, Payable, AsAt), ())

// The result of one period; a loss is negative.
struct ProfitAndLoss {
    AccountingPeriod Period;
    vt::Decimal NetIncome;
};
VT_RECORD(ProfitAndLoss, "Vantrel.Accounting.Application.Dashboard.ProfitAndLoss", (Period, NetIncome), ())

// What an attention item is about; All is the filter that selects every item.
VT_DEFINE_ENUM(AttentionKind, int32_t, "Vantrel.Accounting.Application.Dashboard.AttentionKind",
               (All, Invoices, Bills, Reconcile, Journal))

// Where a dashboard item leads: a destination key the accounting screens accept, and a record.
struct AccountingModuleTarget {
    std::string Module;
    std::string RecordKey;
};
VT_RECORD(AccountingModuleTarget, "Vantrel.Accounting.Application.Dashboard.AccountingModuleTarget",
          (Module, RecordKey), ())

struct AttentionItem {
    std::string Key;
    std::string Title;
    std::string Detail;
    AttentionKind Kind = AttentionKind::All;
    AccountingModuleTarget Target;
};
VT_RECORD(AttentionItem, "Vantrel.Accounting.Application.Dashboard.AttentionItem",
          (Key, Title, Detail, Kind, Target), ())

struct CashflowMonth {
    std::string Label;
    vt::Decimal In;
    vt::Decimal Out;
};
VT_RECORD(CashflowMonth, "Vantrel.Accounting.Application.Dashboard.CashflowMonth", (Label, In, Out), ())

struct ActivityEntry {
    std::string Key;
    // Display text prepared by the install, not a date.
    std::string When;
    std::string Description;
    AccountingModuleTarget Source;
};
VT_RECORD(ActivityEntry, "Vantrel.Accounting.Application.Dashboard.ActivityEntry",
          (Key, When, Description, Source), ())

// A journal entry whose debits and credits differ.
struct UnbalancedEntry {
    std::string Key;
    vt::Decimal OutBy;
};
VT_RECORD(UnbalancedEntry, "Vantrel.Accounting.Application.Dashboard.UnbalancedEntry", (Key, OutBy), ())

struct BookProfile {
    std::string Name;
    // Without a chart the dashboard offers to set the book up from a sample ledger.
    bool HasChart = false;
};
VT_RECORD(BookProfile, "Vantrel.Accounting.Application.Dashboard.BookProfile", (Name, HasChart), ())

struct DashboardSnapshot {
    BookProfile Book;
    Dashboard::Balances Balances;
    Dashboard::ProfitAndLoss ProfitAndLoss;
    vt::ReadOnlyList<UnbalancedEntry> Unbalanced;
    vt::ReadOnlyList<AttentionItem> Attention;
    vt::ReadOnlyList<CashflowMonth> Cashflow;
    vt::ReadOnlyList<ActivityEntry> Activity;
};
VT_RECORD(DashboardSnapshot, "Vantrel.Accounting.Application.Dashboard.DashboardSnapshot",
          (Book, Balances, ProfitAndLoss, Unbalanced, Attention, Cashflow, Activity), ())

class DashboardRules final {
public:
    DashboardRules() = delete;

    // All gives the very list it was given; any other kind a new list of the items of that kind, in
    // their order.
    static vt::ReadOnlyList<AttentionItem> Filter(const vt::ReadOnlyList<AttentionItem>& items,
                                                  AttentionKind kind);
};

} // namespace Vantrel::Accounting::Application::Dashboard
