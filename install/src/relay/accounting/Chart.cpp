/*
 * Turns fixed account tables into a new book and later works out which months that book covers. A
 * template id picks one of the tables, whose rows become ledger accounts, and set-up writes them
 * through the session together with the book's settings, a frame of months and a set of permission
 * rows. Set-up is meant for a book that holds no accounts, and it checks this before its first
 * write. The month list depends on the stored frame, so it stays empty until set-up has run.
 */
#include "relay/accounting/Chart.h"

namespace Vantrel::Install::Relay::Accounting {

namespace {

using App::Ledger::Account;
using App::Ledger::AccountKind;

// One row of a chart, held as plain pointers to literals so that whole tables can be constexpr.
// Codes must be unique within a table because set-up uses them as store keys.
struct Line {
    const char* Code;
    const char* Name;
    AccountKind Kind;
    // Code of the parent row in the same table, or null for a top-level heading. The compiler
    // doesn't check the link, so a mistyped code would still build. In both tables a parent stands
    // above its children and shares their kind; keep to that when adding rows.
    const char* Parent;
};

// A drayage company's chart: bank, receivables, the settlement control account, payables, tax, equity,
// income by charge family and the costs of running trucks at the port.
constexpr Line Drayage[] = {
    {"1-0000", "Assets", AccountKind::Asset, nullptr},
    {"1-1000", "Cash and bank", AccountKind::Asset, "1-0000"},
    {"1-1010", "Operating account", AccountKind::Asset, "1-1000"},
    {"1-1020", "Payroll account", AccountKind::Asset, "1-1000"},
    {"1-1030", "Petty cash", AccountKind::Asset, "1-1000"},
    {"1-1200", "Accounts receivable", AccountKind::Asset, "1-0000"},
    {"1-1250", "Settlement control", AccountKind::Asset, "1-0000"},
    {"1-1300", "Prepaid insurance", AccountKind::Asset, "1-0000"},
    {"1-1500", "Trucks and tractors", AccountKind::Asset, "1-0000"},
    {"1-1510", "Accumulated depreciation", AccountKind::Asset, "1-1500"},
    {"2-0000", "Liabilities", AccountKind::Liability, nullptr},
    {"2-2100", "Accounts payable", AccountKind::Liability, "2-0000"},
    {"2-2200", "Sales tax payable", AccountKind::Liability, "2-0000"},
    {"2-2300", "Payroll liabilities", AccountKind::Liability, "2-0000"},
    {"2-2400", "Equipment loan", AccountKind::Liability, "2-0000"},
    {"3-0000", "Equity", AccountKind::Equity, nullptr},
    {"3-3000", "Owner's capital", AccountKind::Equity, "3-0000"},
    {"3-3100", "Retained earnings", AccountKind::Equity, "3-0000"},
    {"4-0000", "Income", AccountKind::Income, nullptr},
    {"4-4100", "Drayage linehaul", AccountKind::Income, "4-0000"},
    {"4-4200", "Fuel surcharge", AccountKind::Income, "4-0000"},
    {"4-4300", "Chassis charges", AccountKind::Income, "4-0000"},
    {"4-4400", "Detention and waiting", AccountKind::Income, "4-0000"},
    {"4-4500", "Storage and yard", AccountKind::Income, "4-0000"},
    {"4-4600", "Pre-pull and split", AccountKind::Income, "4-0000"},
    {"4-4700", "Accessorial charges", AccountKind::Income, "4-0000"},
    {"4-4800", "Demurrage recharged", AccountKind::Income, "4-0000"},
    {"4-4900", "Other income", AccountKind::Income, "4-0000"},
    {"5-0000", "Expenses", AccountKind::Expense, nullptr},
    {"5-5100", "Fuel", AccountKind::Expense, "5-0000"},
    {"5-5200", "Driver pay", AccountKind::Expense, "5-0000"},
    {"5-5210", "Owner-operator settlements", AccountKind::Expense, "5-5200"},
    {"5-5300", "Chassis rental", AccountKind::Expense, "5-0000"},
    {"5-5400", "Terminal fees", AccountKind::Expense, "5-0000"},
    {"5-5500", "Tolls", AccountKind::Expense, "5-0000"},
    {"5-5600", "Per diem", AccountKind::Expense, "5-0000"},
    {"5-5700", "Repairs and maintenance", AccountKind::Expense, "5-0000"},
    {"5-5710", "Tyres", AccountKind::Expense, "5-5700"},
    {"5-5800", "Insurance", AccountKind::Expense, "5-0000"},
    {"5-5850", "Permits and licences", AccountKind::Expense, "5-0000"},
    {"5-5900", "Other expenses", AccountKind::Expense, "5-0000"},
    {"5-5910", "Office and software", AccountKind::Expense, "5-5900"},
    {"5-5920", "Bank charges", AccountKind::Expense, "5-5900"},
    {"5-5930", "Depreciation", AccountKind::Expense, "5-5900"},
    {"5-5940", "Rent", AccountKind::Expense, "5-5900"},
};

// A plain service business's chart, with the accounts the install posts its own entries to.
constexpr Line General[] = {
    {"1-0000", "Assets", AccountKind::Asset, nullptr},
    {"1-1010", "Bank", AccountKind::Asset, "1-0000"},
    {"1-1200", "Accounts receivable", AccountKind::Asset, "1-0000"},
    {"1-1250", "Settlement control", AccountKind::Asset, "1-0000"},
    {"2-0000", "Liabilities", AccountKind::Liability, nullptr},
    {"2-2100", "Accounts payable", AccountKind::Liability, "2-0000"},
    {"2-2200", "Sales tax payable", AccountKind::Liability, "2-0000"},
    {"3-0000", "Equity", AccountKind::Equity, nullptr},
    {"3-3000", "Owner's capital", AccountKind::Equity, "3-0000"},
    {"4-0000", "Income", AccountKind::Income, nullptr},
    {"4-4100", "Services", AccountKind::Income, "4-0000"},
    {"4-4900", "Other income", AccountKind::Income, "4-0000"},
    {"5-0000", "Expenses", AccountKind::Expense, nullptr},
    {"5-5100", "Cost of services", AccountKind::Expense, "5-0000"},
    {"5-5900", "Other expenses", AccountKind::Expense, "5-0000"},
};

// Taking the array by reference lets N be deduced, so a table can grow without a separate length
// to maintain. Accounts come out in table order, parents first.
template <size_t N> std::vector<Account> Accounts(const Line (&lines)[N]) {
    std::vector<Account> accounts;
    // A null Parent must become nullopt, since building a std::string from a null pointer is
    // undefined. "1-1010" gets the parent "1-1000", while "1-0000" gets none.
    for (const auto& line : lines)
        accounts.push_back(
            Account{.Code = line.Code,
                    .Name = line.Name,
                    .Kind = line.Kind,
                    .ParentCode = line.Parent ? std::optional<std::string>(line.Parent) : std::nullopt});
    return accounts;
}

// A guarded action and the text that explains it. Action becomes both the key and a field of the
// stored permission row, so it must be unique in the list.
struct Guard {
    const char* Action;
    const char* Description;
};
constexpr Guard Guards[] = {
    {"bills.approve", "Approve vendor bills so that they post and can be paid."},
    {"payRuns.commit", "Commit pay runs that pay approved bills from the bank."},
    {"journal.post", "Post and reverse journal entries by hand."},
    {"reconcile.finish", "Finish bank reconciliations."},
};

} // namespace

// Each Id must match a string tested in ChartOf, or the offered ledger can't be set up. The counts
// come from the tables themselves and include heading rows: 45 for drayage and 15 for general.
std::vector<App::Books::SampleLedger> SampleLedgers() {
    return {App::Books::SampleLedger{
                .Id = "drayage",
                .Name = "Drayage company (USD)",
                .Description = "Bank, receivables, settlement control, payables and tax; income by "
                               "charge family; fuel, driver pay, chassis, terminal fees, tolls and per diem.",
                .AccountCount = static_cast<int32_t>(std::size(Drayage))},
            App::Books::SampleLedger{.Id = "general",
                                     .Name = "Service business (USD)",
                                     .Description = "A short chart for a business that invoices services.",
                                     .AccountCount = static_cast<int32_t>(std::size(General))}};
}

// Matches the id exactly, including case, so "Drayage" is not found. Missing has to leave the
// function by throwing, as no return follows it.
std::vector<App::Ledger::Account> ChartOf(std::string_view templateId) {
    if (templateId == "drayage") return Accounts(Drayage);
    if (templateId == "general") return Accounts(General);
    Missing("No sample ledger " + std::string(templateId) + " is offered.");
}

// A single account of any origin is enough to count as a chart, even if it came from no template.
bool HasChart(const Session& session) {
    return session.Count(StoreKind<App::Ledger::Account>) > 0;
}

// Writes accounts, settings, month frame and permissions through the one session passed in. The
// date comes from the caller and fixes both the creation date and the month frame.
void SetUpBook(Session& session, std::string_view templateId, const vt::DateOnly& today) {
    // Resolved before anything is written, so an unknown template id leaves the session untouched.
    const auto chart = ChartOf(templateId);
    if (HasChart(session))
        Refuse("The book already has a chart of accounts; a sample ledger only sets up an empty book.");
    // The account code is the store key, and parents are put before the accounts that refer to
    // them.
    for (const auto& account : chart)
        Put(session, StoreKind<App::Ledger::Account>, account.Code, account);
    Put(session, StoreKind<App::Books::BookSettings>, "book",
        App::Books::BookSettings{.Name = "Harbourline Drayage",
                                 .Currency = "USD",
                                 .FiscalYearStart = "1 January",
                                 .Country = "United States",
                                 .CreatedOn = today});
    // The frame ends with the set-up month: 14 months back plus the current one makes 15. Set up
    // on 20 March 2024, it starts on 1 January 2023. Starting from day 1 keeps the month
    // arithmetic clear of days that a shorter month lacks.
    Put(session, StoreKind<BookFrame>, "frame",
        BookFrame{.FirstMonth = vt::DateOnly(today.Year(), today.Month(), 1).AddMonths(-14), .Months = 15});
    // Every listed action starts out granted.
    for (const auto& guard : Guards)
        Put(session, StoreKind<App::Books::PermissionRow>, guard.Action,
            App::Books::PermissionRow{
                .Action = guard.Action, .Description = guard.Description, .Granted = true});
}

// Returns month labels, newest first, worked out from the stored frame at each call; the frame
// itself is never extended.
std::vector<std::string> Periods(const Session& session, const vt::DateOnly& today) {
    const auto frame = Get<BookFrame>(session, StoreKind<BookFrame>, "frame");
    // Without a frame there is no first month to count from, so the list is empty.
    if (!frame) return {};
    // The book runs on into the months after it was set up.
    const auto current = vt::DateOnly(today.Year(), today.Month(), 1);
    std::vector<std::string> labels;
    // FirstMonth plus Months - 1 is the frame's last month, and the later of that and the current
    // month starts the countdown. A frame from January 2023 with 15 months ends in March 2024:
    // asked in May 2024 it yields 17 labels, and asked with a date before March 2024 it still
    // yields all 15. Both ends are first days of a month, so the >= test includes the first month.
    for (auto month = std::max(current, frame->FirstMonth.AddMonths(frame->Months - 1));
         month >= frame->FirstMonth; month = month.AddMonths(-1))
        labels.push_back(PeriodLabel(month));
    return labels;
}

} // namespace Vantrel::Install::Relay::Accounting
