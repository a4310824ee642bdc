#pragma once

// The common case of pages that build their texts in code: a text block in a typographic role, or at a
// size, bold or not. Kept apart from TextBlock.h so that the many places that only draw text blocks
// need not see it.

#include "Toolkit/Core/TextBlock.h"
#include "Toolkit/Core/TextRole.h"

#include <memory>
#include <string>

namespace Vantrel {

std::shared_ptr<TextBlock> TextOf(std::string text, float size, bool bold = false);
// A tone given draws the role's size and weight in that theme colour instead of the role's own. A
// block with a tone takes the tone's colour every time it draws, so its scene's theme shows.
std::shared_ptr<TextBlock> TextOf(TextRole role, std::string text = {},
                                  Gfx::Color ColorTokens::*tone = nullptr);

} // namespace Vantrel
