#pragma once

// The plain texts and buttons that the accounting pages which arrange themselves are built from.

#include "Toolkit/Controls/Button.h"
#include "Toolkit/Core/TextBlock.h"

#include <memory>
#include <string>

namespace Vantrel::Accounting::Presentation {

class PageParts final {
public:
    PageParts() = delete;
    static std::shared_ptr<TextBlock> Text(float size, bool bold, std::string text = {});
    static std::shared_ptr<Button> Action(std::string label, ButtonVariant variant);
    // A hidden part takes no room and is not hit; a shown one is visible at those bounds.
    static void Hide(UiElement& element);
    static void Put(UiElement& element, const Gfx::Rect& bounds);
    // A page without width or height hides every child; true when it did.
    static bool HiddenForNoRoom(UiElement& page);
};

} // namespace Vantrel::Accounting::Presentation
