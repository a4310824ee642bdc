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
};

} // namespace Vantrel::Accounting::Presentation
