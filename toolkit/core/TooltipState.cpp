#include "Toolkit/Core/TooltipState.h"

#include "Toolkit/Core/UiElement.h"

#include <algorithm>

namespace Vantrel {

namespace {

constexpr float FadeSeconds = 0.1f;

} // namespace

void TooltipState::Advance(float dt, const UiElement* hovered) {
    if (!m_suppressed && hovered && hovered->Tooltip().has_value()) m_timer += dt;
}

bool TooltipState::IsShowing(const UiElement* hovered) const {
    return !m_suppressed && hovered && m_timer >= Delay && hovered->Tooltip().has_value() &&
           !hovered->Tooltip()->empty();
}

float TooltipState::Alpha() const {
    return std::clamp((m_timer - Delay) / FadeSeconds, 0.0f, 1.0f);
}

} // namespace Vantrel
