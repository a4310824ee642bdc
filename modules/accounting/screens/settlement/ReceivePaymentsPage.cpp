#include "Accounting/Presentation/ReceivePaymentsPage.h"

namespace Vantrel::Accounting::Presentation {

const SettlementRosterWords& ReceivePaymentsPage::Words() {
    static const SettlementRosterWords words{
        "Search receipts\u2026",
        "Receipt",
        "Payer",
        "Invoices",
        90,
        "Receive payments",
        "Money in, allocated across the invoices it settles.",
        "Receive a payment",
        "receipt",
        "receipts",
        "No receipts yet. New receipt records money that arrived and allocates it to the payer's open "
        "invoice "
        "lines.",
        "No receipt matches the column filters.",
        " received",
        "Received",
        "This receipt was reversed. Everything it settled is open again.",
        "Receipts"};
    return words;
}

ReceivePaymentsPage::ReceivePaymentsPage(std::shared_ptr<Markup::ControlRegistry> controls,
                                         std::shared_ptr<ISettlementQueries> queries)
    : SettlementRosterPage(std::move(controls), std::move(queries), Words()) {}

} // namespace Vantrel::Accounting::Presentation
