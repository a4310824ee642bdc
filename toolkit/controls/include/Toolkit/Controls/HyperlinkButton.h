#pragma once

// A text link: the label in the accent colour with an underline that fades in with the hover. Sizes
// itself to its label; clicks come from the pointer only.

#include "Toolkit/Core/UiElement.h"

#include "Gfx/Color.h"

#include "vt/event.h"

#include <optional>
#include <string>

namespace Vantrel {

class HyperlinkButton : public UiElement {
public:
    HyperlinkButton();
    explicit HyperlinkButton(std::string text);

    vt::Event<> Clicked;

    const std::string& Text() const { return m_text; }
    void SetText(std::string value) { m_text = std::move(value); }
    float FontSize() const { return m_fontSize; }
    void SetFontSize(float value) { m_fontSize = value; }
    bool HoverUnderline() const { return m_hoverUnderline; }
    void SetHoverUnderline(bool value) { m_hoverUnderline = value; }
    // Unset follows the theme's Accent.
    const std::optional<Gfx::Color>& Color() const { return m_color; }
    void SetColor(std::optional<Gfx::Color> value) { m_color = value; }
    // Unset keeps Color while hovered and animates only the underline.
    const std::optional<Gfx::Color>& HoverColor() const { return m_hoverColor; }
    void SetHoverColor(std::optional<Gfx::Color> value) { m_hoverColor = value; }

    float HoverProgress() const { return m_hoverProgress; }

    void Update(float dt) override;
    void Layout() override;
    void OnDraw(Gfx::Canvas& canvas) override;
    void OnClick() override;

private:
    std::string m_text;
    float m_fontSize = 13;
    bool m_hoverUnderline = true;
    std::optional<Gfx::Color> m_color;
    std::optional<Gfx::Color> m_hoverColor;
    float m_hoverProgress = 0;
};

} // namespace Vantrel
