#pragma once

// The flat bordered card of the record editor kit: a 1 px border, no elevation, the given padding
// and corner radius.

#include <Vantrel/Card.h>

namespace Vantrel::Markup {

inline void FlatCard(Card& card, float padding, float radius) {
    card.SetPadding(padding);
    card.SetCornerRadius(radius);
    card.SetShowBorder(true);
    card.SetBorderWidth(1);
    card.SetElevated(false);
}

} // namespace Vantrel::Markup

#include <Vantrel/Label.h>

#include <cmath>

namespace Vantrel::Markup {

// An auto-sized label that takes its text's width rounded up to a whole pixel, so that placing it on
// the pixel grid never cuts a letter off and elides a short word.
class WholeLabel : public Label {
public:
    void Layout() override {
        Label::Layout();
        if (!AutoSize()) return;
        const auto& b = Bounds();
        const float width = std::ceil(Measure().Width) + 1;
        if (b.Width() < width) SelfSize(Gfx::Rect::FromXYWH(b.Left, b.Top, width, b.Height()));
    }
};

} // namespace Vantrel::Markup
