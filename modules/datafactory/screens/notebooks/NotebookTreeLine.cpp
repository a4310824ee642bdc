/*
 * Makes a line of text clickable: it paints a hover background while enabled and turns a click
 * into the Clicked event.
 */
#include "DataFactory/Presentation/Notebooks/NotebookTreeLine.h"

#include "Toolkit/Core/Theme.h"

#include "Gfx/Canvas.h"

namespace Vantrel::DataFactory::Presentation::Notebooks {

NotebookTreeLine::NotebookTreeLine(std::string text) : TextBlock(std::move(text)) {
    SetCursor(CursorType::Hand);
}

void NotebookTreeLine::OnDraw(Gfx::Canvas& canvas) {
    if (IsHovered() && IsEffectivelyEnabled())
        canvas.DrawRoundRect(Bounds(), 4, 4, Gfx::Paint(Theme().Colors.SurfaceHover));
    // Drawn after the fill, which would otherwise cover the text.
    TextBlock::OnDraw(canvas);
}

void NotebookTreeLine::OnClick() {
    Clicked.Raise();
}

} // namespace Vantrel::DataFactory::Presentation::Notebooks
