#pragma once

// A count or a short text in an accent pill ("99+" above 99), or a plain dot when there is nothing to
// show. Purely decorative: it is never hit by the pointer.

#include "Toolkit/Core/UiElement.h"

#include "Gfx/Color.h"

#include <cstdint>
#include <optional>
#include <string>

namespace Vantrel {

class Badge : public UiElement {
public:
    static constexpr float DotSize = 10;
    static constexpr float PillHeight = 18;

    Badge();

    // Overrides Count when set (an empty text shows the dot).
    const std::optional<std::string>& Text() const { return m_text; }
    void SetText(std::optional<std::string> value) { m_text = std::move(value); }
    int32_t Count() const { return m_count; }
    void SetCount(int32_t value) { m_count = value; }
    float FontSize() const { return m_fontSize; }
    void SetFontSize(float value) { m_fontSize = value; }
    // Unset follows the theme's Accent.
    const std::optional<Gfx::Color>& Background() const { return m_background; }
    void SetBackground(std::optional<Gfx::Color> value) { m_background = value; }

    // What is drawn: Text when set; else "99+" from 100 up, nothing at 0 or below, the count otherwise.
    std::string Content() const;

    void Layout() override;
    void OnDraw(Gfx::Canvas& canvas) override;

private:
    std::optional<std::string> m_text;
    int32_t m_count = 0;
    float m_fontSize = 11;
    std::optional<Gfx::Color> m_background;
};

} // namespace Vantrel
