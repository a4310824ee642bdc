#pragma once

// The common case of pages that build their texts in code: a text block at a size, bold or not. Kept
// apart from TextBlock.h so that the many places that only draw text blocks need not see it.

#include "Toolkit/Core/TextBlock.h"

#include <memory>
#include <string>

namespace Vantrel {

std::shared_ptr<TextBlock> TextOf(std::string text, float size, bool bold = false);

} // namespace Vantrel
