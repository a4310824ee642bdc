#pragma once

// Shortening a line of designer text to a width: the longest prefix that fits with "…" after it,
// "…" alone when not even one character does. Characters are whole code points.

#include "Gfx/Font.h"

#include <string>
#include <string_view>

namespace Vantrel::Workflows::Ui {

class WorkflowText final {
public:
    WorkflowText() = delete;

    static std::string Ellipsize(std::string_view text, float width, const Gfx::Font& font);
};

} // namespace Vantrel::Workflows::Ui
