#pragma once

namespace Vantrel::Accounting::Presentation {

// Widths of the accounting editors' fields laid on the record form's grid.
class FormSectionGrid final {
public:
    FormSectionGrid() = delete;
    // One of two slots side by side across a two-column span: the span less the card's padding (26)
    // and the gap between the slots (12), halved.
    static float PairSlotSpanningTwo();
};

} // namespace Vantrel::Accounting::Presentation
