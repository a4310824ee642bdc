#pragma once

// A pill with a caption, an optional leading glyph and an optional remove cross; and the painter of
// the same kind of tinted pill for rows of other controls that are not chips themselves.

#include "Toolkit/Controls/IconGlyph.h"
#include "Toolkit/Core/UiElement.h"

#include "Gfx/Color.h"
#include "Gfx/Font.h"

#include "vt/event.h"

#include <optional>
#include <string>
#include <string_view>

namespace Vantrel {

class Chip : public UiElement {
public:
    const std::string& Text() const { return m_text; }
    void SetText(std::string value) { m_text = std::move(value); }
    IconGlyph Glyph() const { return m_glyph; }
    void SetGlyph(IconGlyph value) { m_glyph = value; }
    float FontSize() const { return m_fontSize; }
    void SetFontSize(float value) { m_fontSize = value; }
    // The drawn height; the corners are half of it.
    float PillHeight() const { return m_pillHeight; }
    void SetPillHeight(float value) { m_pillHeight = value; }
    float PaddingX() const { return m_paddingX; }
    void SetPaddingX(float value) { m_paddingX = value; }
    // The widest the chip may grow; 0 leaves it unbounded. A caption that does not fit is cut with "…".
    float MaxWidth() const { return m_maxWidth; }
    void SetMaxWidth(float value) { m_maxWidth = value; }
    bool IsRemovable() const { return m_isRemovable; }
    void SetIsRemovable(bool value) { m_isRemovable = value; }
    // Off draws the border and text only: no fill and no hover wash.
    bool Filled() const { return m_filled; }
    void SetFilled(bool value) { m_filled = value; }
    const std::optional<Gfx::Color>& BorderColor() const { return m_borderColor; }
    void SetBorderColor(std::optional<Gfx::Color> value) { m_borderColor = value; }
    // Text and glyph colour; unset follows the theme's Text.
    const std::optional<Gfx::Color>& TextColor() const { return m_textColor; }
    void SetTextColor(std::optional<Gfx::Color> value) { m_textColor = value; }

    // A click outside the remove zone.
    vt::Event<> Clicked;
    // A click on the remove cross.
    vt::Event<> Removed;

    float HoverProgress() const { return m_hover; }
    // Caption width + padding either side, + 20 with a glyph, + 24 when removable; no more than
    // MaxWidth when one is set.
    float MeasuredWidth() const;
    // Presses from here rightwards belong to the remove cross.
    float RemoveZoneLeft() const;

    void Update(float dt) override;
    void Layout() override;
    void OnDraw(Gfx::Canvas& canvas) override;
    void OnPointerDown(const PointerEvent& e) override;
    void OnClick() override;

private:
    std::string m_text;
    float m_hover = 0;
    IconGlyph m_glyph = IconGlyph::None;
    float m_fontSize = 13;
    float m_pillHeight = 28;
    float m_paddingX = 12;
    float m_maxWidth = 0;
    bool m_removeZonePressed = false;
    bool m_isRemovable = false;
    bool m_filled = true;
    std::optional<Gfx::Color> m_borderColor;
    std::optional<Gfx::Color> m_textColor;
};

class ChipRenderer final {
public:
    ChipRenderer() = delete;

    // A pill over rect tinted with the colour (fill at alpha 34, 1-pixel outline at alpha 102) and the
    // text centred in it in the full colour.
    static void Draw(Gfx::Canvas& canvas, const Gfx::Rect& rect, std::string_view text, Gfx::Color color,
                     const Gfx::Font& font);
};

} // namespace Vantrel
