#include "Toolkit/Controls/FocusRing.h"

#include "Toolkit/Core/Theme.h"
#include "Toolkit/Core/UiElement.h"
#include "Toolkit/Core/UiScene.h"

#include "Gfx/Canvas.h"
#include "Gfx/Rect.h"

namespace Vantrel {

bool FocusRing::Shown(const UiElement& element) {
    if (!element.IsFocused()) return false;
    const auto scene = element.Scene();
    return scene && scene->IsFocusVisible() && scene->Focused().get() == &element;
}

void FocusRing::Draw(Gfx::Canvas& canvas, const UiElement& element, const Gfx::Rect& bounds, float radius) {
    if (!Shown(element)) return;
    // The text colour stands out on every fill of both themes, the accent's own included.
    const float out = Gap + Stroke / 2;
    canvas.DrawRoundRect(bounds.Inflate(out, out), radius + out, radius + out,
                         Gfx::Paint::MakeStroke(element.Theme().Colors.Text, Stroke, true));
}

} // namespace Vantrel
