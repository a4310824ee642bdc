#pragma once

// The book itself rather than its postings: the settings fixed when it was created, the permissions
// an administrator grants, and the sample ledgers a book without a chart is set up from. The client
// only reads them and passes their keys back.

#include "vt/date_only.h"
#include "vt/record.h"

#include <cstdint>
#include <string>

namespace Vantrel::Accounting::Application::Books {

struct BookSettings {
    std::string Name;
    std::string Currency;
    // Display text, carried as it is; nothing parses it.
    std::string FiscalYearStart;
    std::string Country;
    vt::DateOnly CreatedOn;
};
VT_RECORD(BookSettings, "Vantrel.Accounting.Application.Books.BookSettings",
          (Name, Currency, FiscalYearStart, Country, CreatedOn), ())

// One permission of the book; Action is the key passed back to SetPermissionAsync.
struct PermissionRow {
    std::string Action;
    std::string Description;
    bool Granted = false;
};
VT_RECORD(PermissionRow, "Vantrel.Accounting.Application.Books.PermissionRow", (Action, Description, Granted),
          ())

// A sample ledger; its Id is passed back as the template id.
struct SampleLedger {
    std::string Id;
    std::string Name;
    std::string Description;
    // The number of accounts in its chart.
    int32_t AccountCount = 0;
};
VT_RECORD(SampleLedger, "Vantrel.Accounting.Application.Books.SampleLedger",
          (Id, Name, Description, AccountCount), ())

} // namespace Vantrel::Accounting::Application::Books
