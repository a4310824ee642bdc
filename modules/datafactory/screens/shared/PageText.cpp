/*
 * Makes a new text block with the given size and weight, taking over the caller's string by move.
 */
#include "DataFactory/Presentation/PageText.h"

namespace Vantrel::DataFactory::Presentation {

std::shared_ptr<TextBlock> PageText(std::string text, float size, bool bold) {
    auto block = std::make_shared<TextBlock>();
    block->SetFontSize(size);
    block->SetBold(bold);
    block->SetText(std::move(text));
    return block;
}

} // namespace Vantrel::DataFactory::Presentation
