#pragma once

// The one-line counterpart of TextOf: a label in a typographic role, or at a size, bold or not, for
// pages that build their texts in code. Kept apart from Label.h so that the many places that only draw
// labels need not see it.

#include "Toolkit/Core/Label.h"
#include "Toolkit/Core/TextRole.h"

#include <memory>
#include <string>

namespace Vantrel {

inline std::shared_ptr<Label> LabelOf(std::string text, float size, bool bold = false) {
    auto label = std::make_shared<Label>(std::move(text));
    label->SetFontSize(size);
    label->SetBold(bold);
    return label;
}

// A tone given draws the role's size and weight in that theme colour instead of the role's own.
inline std::shared_ptr<Label> LabelOf(TextRole role, std::string text = {},
                                      Gfx::Color ColorTokens::*tone = nullptr) {
    const TextStyle style = StyleOf(role);
    auto label = LabelOf(std::move(text), style.Size, style.Bold);
    if (auto drawn = tone ? tone : style.Tone) label->SetColorToken(drawn);
    return label;
}

} // namespace Vantrel
