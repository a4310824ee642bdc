/*
 * Totals charge lines into one signed net amount; the list overload deals with null before the
 * shared loop runs.
 */
#include "Ziverur/Application/Charge.h"

#include "Ziverur/Application/RecordLists.h"

namespace Vantrel::Ziverur::Application {

vt::Decimal Charge::Net(std::span<const Charge> charges) {
    vt::Decimal net;
    for (const auto& charge : charges) {
        // Direction alone picks the sign: income 500 and expense 350 give 150, while an expense of
        // -20 adds 20.
        if (charge.Direction == ChargeDirection::Expense) {
            net -= charge.Amount;
        } else {
            net += charge.Amount;
        }
    }
    return net;
}

vt::Decimal Charge::Net(const vt::ReadOnlyList<Charge>& charges) {
    return Net(RequiredItems(charges, "charges"));
}

} // namespace Vantrel::Ziverur::Application
