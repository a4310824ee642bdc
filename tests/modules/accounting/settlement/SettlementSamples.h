#pragma once

// Lines and allocations for the settlement tests.

#include "AccountingWire.h"

#include "Accounting/Application/Settlement/DocumentLine.h"

#include <optional>
#include <string>
#include <string_view>

namespace accounting_tests {

inline Vantrel::Accounting::Application::Settlement::DocumentLine
Line(std::string id, std::string_view quantity, std::string_view price) {
    return {.Id = std::move(id),
            .Description = "Haulage",
            .Quantity = Money(quantity),
            .UnitPrice = Money(price)};
}

// An allocation of a receipt against invoice INV-1, on one line or (no line id) on the whole document.
inline Vantrel::Accounting::Application::Settlement::Allocation Against(std::optional<std::string> lineId,
                                                                        std::string_view amount) {
    return {.Id = "A",
            .SettlementId = "R-1",
            .Kind = Vantrel::Accounting::Application::Settlement::SettlementKind::Receipt,
            .DocumentId = "INV-1",
            .LineId = std::move(lineId),
            .Amount = Money(amount),
            .At = vt::DateOnly(2025, 3, 4)};
}

} // namespace accounting_tests
