#include "Toolkit/Core/TextOf.h"

namespace Vantrel {

std::shared_ptr<TextBlock> TextOf(std::string text, float size, bool bold) {
    auto block = std::make_shared<TextBlock>(std::move(text));
    block->SetFontSize(size);
    block->SetBold(bold);
    return block;
}

} // namespace Vantrel
