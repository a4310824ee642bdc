#pragma once

// The command control of the whole system: a rounded fill in one of three visual roles, with an
// optional leading glyph, a label and an optional trailing glyph. Hover and press fade in and out.
// Clicks come only from the pointer; a focused button does not react to Enter or Space.

#include "Toolkit/Controls/IconGlyph.h"
#include "Toolkit/Core/UiElement.h"

#include "Gfx/Color.h"
#include "Gfx/Font.h"

#include "vt/enum.h"
#include "vt/event.h"

#include <cstdint>
#include <optional>
#include <string>

namespace Vantrel {

struct ColorTokens;

// Primary fills with Accent, Secondary with Surface, Subtle fills with nothing until hovered.
// Explicit colour properties override any of them.
VT_DEFINE_ENUM(ButtonVariant, int32_t, "Vantrel.ButtonVariant", (Primary, Secondary, Subtle))

class Button : public UiElement {
public:
    static constexpr float DefaultGlyphSize = 16;
    static constexpr float DefaultGlyphGap = 6;
    static constexpr float AutoHeight = 28;

    // A button takes the keyboard: Tab reaches it, and Enter or Space presses it.
    Button() { SetIsFocusable(true); }
    explicit Button(std::string text) : m_text(std::move(text)) { SetIsFocusable(true); }

    vt::Event<> Clicked;

    const std::string& Text() const { return m_text; }
    void SetText(std::string value) { m_text = std::move(value); }
    ButtonVariant Variant() const { return m_variant; }
    void SetVariant(ButtonVariant value) { m_variant = value; }
    float FontSize() const { return m_fontSize; }
    void SetFontSize(float value) { m_fontSize = value; }
    // With an empty text the glyph is centred: an icon button.
    IconGlyph Glyph() const { return m_glyph; }
    void SetGlyph(IconGlyph value) { m_glyph = value; }
    // Menu-opening buttons carry ChevronDown here.
    IconGlyph TrailingGlyph() const { return m_trailingGlyph; }
    void SetTrailingGlyph(IconGlyph value) { m_trailingGlyph = value; }
    // Start or End place the content at ContentPadding from that edge; anything else centres it.
    Alignment ContentAlignment() const { return m_contentAlignment; }
    void SetContentAlignment(Alignment value) { m_contentAlignment = value; }
    float ContentPadding() const { return m_contentPadding; }
    void SetContentPadding(float value) { m_contentPadding = value; }
    // Takes the content's width at the standard height of 28.
    bool AutoSize() const { return m_autoSize; }
    void SetAutoSize(bool value) { m_autoSize = value; }
    const std::optional<float>& GlyphSize() const { return m_glyphSize; }
    void SetGlyphSize(std::optional<float> value) { m_glyphSize = value; }
    const std::optional<float>& GlyphGap() const { return m_glyphGap; }
    void SetGlyphGap(std::optional<float> value) { m_glyphGap = value; }
    // Unset follows the theme's medium corner radius.
    const std::optional<float>& CornerRadius() const { return m_cornerRadius; }
    void SetCornerRadius(std::optional<float> value) { m_cornerRadius = value; }
    const std::optional<Gfx::Color>& Background() const { return m_background; }
    void SetBackground(std::optional<Gfx::Color> value) { m_background = value; }
    const std::optional<Gfx::Color>& HoverBackground() const { return m_hoverBackground; }
    void SetHoverBackground(std::optional<Gfx::Color> value) { m_hoverBackground = value; }
    const std::optional<Gfx::Color>& PressedBackground() const { return m_pressedBackground; }
    void SetPressedBackground(std::optional<Gfx::Color> value) { m_pressedBackground = value; }
    const std::optional<Gfx::Color>& TextColor() const { return m_textColor; }
    void SetTextColor(std::optional<Gfx::Color> value) { m_textColor = value; }

    float HoverProgress() const { return m_hoverProgress; }
    float PressProgress() const { return m_pressProgress; }

    // For containers that size buttons themselves: the content in the regular font at FontSize, both
    // paddings, and 16 more for a trailing glyph.
    float MeasuredWidth() const;
    // Glyph, gap (only with both a glyph and a text) and the label's advance.
    float ContentWidth(const Gfx::Font& font) const;
    // The fill drawn this frame, from the role, the explicit colours and the two progresses.
    Gfx::Color FillColor(const ColorTokens& colors) const;
    Gfx::Color LabelColor(const ColorTokens& colors) const;
    // The corner radius actually drawn: never more than half the height.
    float EffectiveCornerRadius() const;

    void Update(float dt) override;
    void Layout() override;
    void OnDraw(Gfx::Canvas& canvas) override;
    void OnClick() override;
    bool OnKeyDown(const KeyEvent& e) override;

private:
    float ResolvedGlyphSize() const { return m_glyphSize.value_or(DefaultGlyphSize); }
    float ResolvedGlyphGap() const { return m_glyphGap.value_or(DefaultGlyphGap); }

    std::string m_text;
    ButtonVariant m_variant = ButtonVariant::Primary;
    float m_fontSize = 13;
    IconGlyph m_glyph = IconGlyph::None;
    IconGlyph m_trailingGlyph = IconGlyph::None;
    Alignment m_contentAlignment = Alignment::Center;
    float m_contentPadding = 10;
    bool m_autoSize = false;
    std::optional<float> m_glyphSize;
    std::optional<float> m_glyphGap;
    std::optional<float> m_cornerRadius;
    std::optional<Gfx::Color> m_background;
    std::optional<Gfx::Color> m_hoverBackground;
    std::optional<Gfx::Color> m_pressedBackground;
    std::optional<Gfx::Color> m_textColor;
    float m_hoverProgress = 0;
    float m_pressProgress = 0;
};

} // namespace Vantrel
