#pragma once

// A charge code as the ziverur editors offer it in their pickers.

#include "vt/record.h"

#include <string>

namespace Vantrel::Ziverur::Application {

struct ChargeCodeSummary {
    std::string Id;
    std::string Code;
    std::string Name;
    bool IsRetired = false;
    std::string IncomeAccount;
    std::string ExpenseAccount;
};
VT_RECORD(ChargeCodeSummary, "Vantrel.Ziverur.Application.ChargeCodeSummary",
          (Id, Code, Name, IsRetired, IncomeAccount, ExpenseAccount), ())

} // namespace Vantrel::Ziverur::Application
