#pragma once

// A notebook's line in the notebooks page's tree: the text of a tree line that also reads as a command,
// with a hand cursor and a hover fill, and that reports a click. Folder lines stay plain text.

#include "Toolkit/Core/TextBlock.h"

#include "vt/event.h"

#include <string>

namespace Vantrel::DataFactory::Presentation::Notebooks {

class NotebookTreeLine final : public TextBlock {
public:
    explicit NotebookTreeLine(std::string text);

    vt::Event<> Clicked;

    void OnDraw(Gfx::Canvas& canvas) override;
    void OnClick() override;
};

} // namespace Vantrel::DataFactory::Presentation::Notebooks
