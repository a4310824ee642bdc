#pragma once

// The receipts: money in, each allocated across the invoices it settles.

#include "Accounting/Presentation/SettlementRosterPage.h"

namespace Vantrel::Accounting::Presentation {

class ReceivePaymentsPage final : public SettlementRosterPage<Application::Settlement::Receipt> {
public:
    ReceivePaymentsPage(std::shared_ptr<Markup::ControlRegistry> controls,
                        std::shared_ptr<ISettlementQueries> queries);
    static const SettlementRosterWords& Words();
};

} // namespace Vantrel::Accounting::Presentation
