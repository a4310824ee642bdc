#include "Ziverur/Application/OperationsSnapshot.h"

namespace Vantrel::Ziverur::Application {

namespace {

// On a tie the earlier amount is kept, with its own scale: 5.0 against 5.00 stays 5.0.
vt::Decimal Larger(const vt::Decimal& first, const vt::Decimal& second) {
    return first >= second ? first : second;
}

} // namespace

vt::Decimal OperationsSnapshot::UnbilledScale() const {
    const vt::Decimal zero;
    return Larger(Larger(UnbilledOnQuotes.value_or(zero), UnbilledOnBookings.value_or(zero)),
                  UnbilledOnOrders.value_or(zero));
}

} // namespace Vantrel::Ziverur::Application
