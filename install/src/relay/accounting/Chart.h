#pragma once

// The sample ledgers a book is set up from, and setting a book up: its settings, its permissions and
// the chart of accounts of the ledger chosen.

#include "relay/accounting/Book.h"

#include "Accounting/Application/Books/BookSettings.h"

#include <vector>

namespace Vantrel::Install::Relay::Accounting {

// What the book keeps of its frame: its periods run from the first month for so many months.
struct BookFrame {
    vt::DateOnly FirstMonth;
    int32_t Months = 0;
};
VT_RECORD(BookFrame, "Vantrel.Install.Accounting.BookFrame", (FirstMonth, Months), ())

} // namespace Vantrel::Install::Relay::Accounting

namespace Vantrel::Install::Relay {
// The frame is kept beside the book's settings, under "frame".
template <>
inline constexpr std::string_view StoreKind<Accounting::BookFrame> =
    StoreKind<AccountingApp::Books::BookSettings>;
} // namespace Vantrel::Install::Relay

namespace Vantrel::Install::Relay::Accounting {

std::vector<App::Books::SampleLedger> SampleLedgers();
// The accounts of a sample ledger, parents before their children.
std::vector<App::Ledger::Account> ChartOf(std::string_view templateId);
// Whether the book has a chart of accounts.
bool HasChart(const Session& session);
// Sets the book up from the sample ledger: settings, permissions, the chart and fifteen months of
// periods ending with today's. A key-not-found error for a ledger there is none of; refused when the
// book already has a chart.
void SetUpBook(Session& session, std::string_view templateId, const vt::DateOnly& today);
// The book's periods, the latest first.
std::vector<std::string> Periods(const Session& session, const vt::DateOnly& today);

} // namespace Vantrel::Install::Relay::Accounting
