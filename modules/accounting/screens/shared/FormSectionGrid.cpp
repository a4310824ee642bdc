#include "Accounting/Presentation/FormSectionGrid.h"

#include "Markup/Entity/RecordFormGrid.h"

namespace Vantrel::Accounting::Presentation {

float FormSectionGrid::PairSlotSpanningTwo() {
    return (Markup::RecordFormGrid::SpanWidth(2) - 26 - 12) / 2;
}

} // namespace Vantrel::Accounting::Presentation
