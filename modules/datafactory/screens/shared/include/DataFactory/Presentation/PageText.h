#pragma once

// A text element of a page, at its size and weight.

#include "Toolkit/Core/TextBlock.h"

#include <memory>
#include <string>

namespace Vantrel::DataFactory::Presentation {

std::shared_ptr<TextBlock> PageText(std::string text, float size, bool bold = false);

} // namespace Vantrel::DataFactory::Presentation
