#pragma once

// Shortening a line of designer text to a width: the longest prefix that fits with "…" after it,
// "…" alone when not even one character does. Characters are whole code points. And a text of several
// lines made into one, for a strip that shows one.

#include "Gfx/Font.h"

#include <string>
#include <string_view>

namespace Vantrel::Workflows::Ui {

class WorkflowText final {
public:
    WorkflowText() = delete;

    static std::string Ellipsize(std::string_view text, float width, const Gfx::Font& font);
    // The text as one line: each line break (CR, LF or CR LF) becomes " · " and every other control
    // character a space, so that nothing draws as a box of a character the font does not have.
    static std::string OneLine(std::string_view text);
};

} // namespace Vantrel::Workflows::Ui
