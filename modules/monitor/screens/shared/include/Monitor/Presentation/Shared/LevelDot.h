#pragma once

// A fault level as a coloured dot with an optional caption beside it: the overview's level rows and
// the worst level of each app.

#include "Monitor/Application/Fault.h"

#include "Toolkit/Core/Theme.h"
#include "Toolkit/Core/UiElement.h"

#include <string>

namespace Vantrel::Monitor::Presentation::Shared {

class LevelDot final : public UiElement {
public:
    // The overview's colour of a level: critical and error stand out from every lesser level.
    static Gfx::Color ColorFor(Application::FaultLevel level, const ThemeData& theme);

    const std::string& Text() const { return m_text; }
    void SetText(std::string value) { m_text = std::move(value); }
    Application::FaultLevel Level() const { return m_level; }
    void SetLevel(Application::FaultLevel value) { m_level = value; }
    float FontSize() const { return m_fontSize; }
    void SetFontSize(float value) { m_fontSize = value; }

    void OnDraw(Gfx::Canvas& canvas) override;

private:
    std::string m_text;
    Application::FaultLevel m_level = Application::FaultLevel::Warning;
    float m_fontSize = 12.5f;
};

} // namespace Vantrel::Monitor::Presentation::Shared
