#pragma once

// The flat bordered card of the record editor kit: a 1 px border, no elevation, the given padding
// and corner radius.

#include "Toolkit/Controls/Card.h"

namespace Vantrel::Markup {

inline void FlatCard(Card& card, float padding, float radius) {
    card.SetPadding(padding);
    card.SetCornerRadius(radius);
    card.SetShowBorder(true);
    card.SetBorderWidth(1);
    card.SetElevated(false);
}

} // namespace Vantrel::Markup
