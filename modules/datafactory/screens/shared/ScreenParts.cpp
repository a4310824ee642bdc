/*
 * Makes a new button with its text, variant and glyph set; connecting a click handler is left to
 * the caller.
 */
#include "DataFactory/Presentation/ScreenParts.h"

namespace Vantrel::DataFactory::Presentation {

std::shared_ptr<Button> ToolButton(std::string text, ButtonVariant variant, IconGlyph glyph) {
    auto button = std::make_shared<Button>(std::move(text));
    button->SetVariant(variant);
    button->SetGlyph(glyph);
    return button;
}

} // namespace Vantrel::DataFactory::Presentation
