#include "Accounting/Presentation/PageParts.h"

namespace Vantrel::Accounting::Presentation {

std::shared_ptr<TextBlock> PageParts::Text(float size, bool bold, std::string text) {
    auto block = std::make_shared<TextBlock>();
    block->SetFontSize(size);
    block->SetBold(bold);
    block->SetText(std::move(text));
    return block;
}

std::shared_ptr<Button> PageParts::Action(std::string label, ButtonVariant variant) {
    auto button = std::make_shared<Button>();
    button->SetText(std::move(label));
    button->SetVariant(variant);
    return button;
}

} // namespace Vantrel::Accounting::Presentation
