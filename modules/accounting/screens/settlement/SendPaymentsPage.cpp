#include "Accounting/Presentation/SendPaymentsPage.h"

namespace Vantrel::Accounting::Presentation {

const SettlementRosterWords& SendPaymentsPage::Words() {
    static const SettlementRosterWords words{
        "Search payments\u2026",
        "Payment",
        "Payee",
        "Bills",
        80,
        "Send payments",
        "Money out, allocated across the bills it settles.",
        "Send a payment",
        "payment",
        "payments",
        "No payments yet. New payment records money sent and allocates it to the vendor's approved bill "
        "lines.",
        "No payment matches the column filters.",
        " sent",
        "Paid",
        "This payment was reversed. Every bill it settled is open again.",
        "Payments"};
    return words;
}

SendPaymentsPage::SendPaymentsPage(std::shared_ptr<Markup::ControlRegistry> controls,
                                   std::shared_ptr<ISettlementQueries> queries)
    : SettlementRosterPage(std::move(controls), std::move(queries), Words()) {}

} // namespace Vantrel::Accounting::Presentation
