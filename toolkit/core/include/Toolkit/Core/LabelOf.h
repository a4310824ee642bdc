#pragma once

// The one-line counterpart of TextOf: a label at a size, bold or not, for pages that build their texts
// in code. Kept apart from Label.h so that the many places that only draw labels need not see it.

#include "Toolkit/Core/Label.h"

#include <memory>
#include <string>

namespace Vantrel {

inline std::shared_ptr<Label> LabelOf(std::string text, float size, bool bold = false) {
    auto label = std::make_shared<Label>(std::move(text));
    label->SetFontSize(size);
    label->SetBold(bold);
    return label;
}

} // namespace Vantrel
