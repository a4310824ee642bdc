#pragma once

// A raised rounded surface with a shadow, a border and inner padding; its children fill the padded
// interior whatever their alignment.

#include "Toolkit/Core/Panel.h"

#include <optional>

namespace Vantrel {

class Card : public Panel {
public:
    Card();

    float Padding() const { return m_padding; }
    void SetPadding(float value) { m_padding = value; }
    // Left and right padding; unset follows Padding.
    const std::optional<float>& PaddingX() const { return m_paddingX; }
    void SetPaddingX(std::optional<float> value) { m_paddingX = value; }
    // Top and bottom padding; unset follows Padding.
    const std::optional<float>& PaddingY() const { return m_paddingY; }
    void SetPaddingY(std::optional<float> value) { m_paddingY = value; }
    // Off gives a flat grouping surface without the resting shadow.
    bool Elevated() const { return m_elevated; }
    void SetElevated(bool value) { m_elevated = value; }
    // The shadow deepens while the card is hovered.
    bool RaiseOnHover() const { return m_raiseOnHover; }
    void SetRaiseOnHover(bool value) { m_raiseOnHover = value; }
    bool ShowBorder() const { return m_showBorder; }
    void SetShowBorder(bool value) { m_showBorder = value; }
    float BorderWidth() const { return m_borderWidth; }
    void SetBorderWidth(float value) { m_borderWidth = value; }
    const std::optional<Gfx::Color>& BorderColor() const { return m_borderColor; }
    void SetBorderColor(std::optional<Gfx::Color> value) {
        m_borderColor = value;
        m_borderToken = nullptr;
    }
    // A border in one of the theme's colours: BorderColor() holds that token's colour in the element's
    // theme, taken again every time it draws, so the border follows its scene's theme. SetBorderColor
    // ends it.
    void SetBorderToken(Gfx::Color ColorTokens::*token);

    // How far the hover shadow has come, 0 at rest to 1 fully raised.
    float HoverProgress() const { return m_hover; }

    ChildLayoutStyle ChildLayout() const override { return ChildLayoutStyle::Slot; }
    void Update(float dt) override;
    void Layout() override;
    void OnDraw(Gfx::Canvas& canvas) override;
    Gfx::Color ResolveBackground(const ColorTokens& colors) const override;
    virtual Gfx::Color ResolveBorderColor(const ColorTokens& colors) const;

private:
    float m_padding = 14;
    std::optional<float> m_paddingX;
    std::optional<float> m_paddingY;
    bool m_elevated = true;
    bool m_raiseOnHover = false;
    bool m_showBorder = true;
    float m_borderWidth = 1;
    std::optional<Gfx::Color> m_borderColor;
    Gfx::Color ColorTokens::*m_borderToken = nullptr;
    float m_hover = 0;
};

} // namespace Vantrel
