/*
 * Builds texts and buttons for self-arranging pages and switches elements between shown and
 * hidden, changing visibility and bounds together.
 */
#include "Accounting/Presentation/PageParts.h"

#include "Toolkit/Core/TextOf.h"

namespace Vantrel::Accounting::Presentation {

std::shared_ptr<TextBlock> PageParts::Text(float size, bool bold, std::string text) {
    return TextOf(std::move(text), size, bold);
}

std::shared_ptr<Button> PageParts::Action(std::string label, ButtonVariant variant) {
    auto button = std::make_shared<Button>();
    button->SetText(std::move(label));
    button->SetVariant(variant);
    return button;
}

void PageParts::Hide(UiElement& element) {
    element.SetIsVisible(false);
    element.SetBounds({});
}

void PageParts::Put(UiElement& element, const Gfx::Rect& bounds) {
    element.SetIsVisible(true);
    element.SetBounds(bounds);
}

bool PageParts::HiddenForNoRoom(UiElement& page) {
    const auto bounds = page.Bounds();
    // One missing dimension is enough: a page 300 wide and 0 high hides its children. They stay
    // hidden until something such as Put shows them again.
    if (bounds.Width() > 0 && bounds.Height() > 0) return false;
    for (const auto& child : page.Children())
        Hide(*child);
    return true;
}

} // namespace Vantrel::Accounting::Presentation
