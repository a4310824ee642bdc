#pragma once

// The payments: money out, each allocated across the bills it settles.

#include "Accounting/Presentation/SettlementRosterPage.h"

namespace Vantrel::Accounting::Presentation {

class SendPaymentsPage final : public SettlementRosterPage<Application::Settlement::Payment> {
public:
    SendPaymentsPage(std::shared_ptr<Markup::ControlRegistry> controls,
                     std::shared_ptr<ISettlementQueries> queries);
    static const SettlementRosterWords& Words();
};

} // namespace Vantrel::Accounting::Presentation
