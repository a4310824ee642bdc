#pragma once

// The small elements the data factory's pages build their rows and tool strips from.

#include "Toolkit/Controls/Button.h"
#include "Toolkit/Controls/IconGlyph.h"

#include <memory>
#include <string>

namespace Vantrel::DataFactory::Presentation {

// A button of the variant, the glyph (none by default) before its text.
std::shared_ptr<Button> ToolButton(std::string text, ButtonVariant variant,
                                   IconGlyph glyph = IconGlyph::None);

} // namespace Vantrel::DataFactory::Presentation
