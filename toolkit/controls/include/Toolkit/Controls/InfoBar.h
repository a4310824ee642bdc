#pragma once

// The in-page notice: a tinted, bordered card with a severity glyph, a title in the text colour
// followed by a message in the muted colour (one clipped line, or wrapped over several), and an
// optional close cross.

#include "Toolkit/Controls/IconGlyph.h"
#include "Toolkit/Core/UiElement.h"

#include "Gfx/Color.h"
#include "Gfx/Font.h"

#include "vt/enum.h"
#include "vt/event.h"

#include <cstdint>
#include <string>
#include <vector>

namespace Vantrel {

struct ColorTokens;

// Visual tone and glyph.
VT_DEFINE_ENUM(InfoBarSeverity, int32_t, "Vantrel.InfoBarSeverity", (Info, Success, Warning, Error))

class InfoBar : public UiElement {
public:
    // One wrapped line, and how many of its leading characters (UTF-16 units) belong to the title.
    struct WrappedLine {
        std::string Text;
        int32_t TitleLength = 0;
        friend bool operator==(const WrappedLine&, const WrappedLine&) = default;
    };

    // The accent colour, glyph and fill of a severity.
    struct SeverityPalette {
        Gfx::Color Accent;
        IconGlyph Glyph = IconGlyph::None;
        Gfx::Color Fill;
    };

    static constexpr float MinHeight = 34;

    const std::string& Title() const { return m_title; }
    void SetTitle(std::string value) { m_title = std::move(value); }
    const std::string& Message() const { return m_message; }
    void SetMessage(std::string value) { m_message = std::move(value); }
    InfoBarSeverity Severity() const { return m_severity; }
    void SetSeverity(InfoBarSeverity value) { m_severity = value; }
    float FontSize() const { return m_fontSize; }
    void SetFontSize(float value) { m_fontSize = value; }
    // Wraps title and message over several lines instead of one clipped line.
    bool WrapMessage() const { return m_wrapMessage; }
    void SetWrapMessage(bool value) { m_wrapMessage = value; }
    bool IsClosable() const { return m_isClosable; }
    void SetIsClosable(bool value) { m_isClosable = value; }
    // A closed bar takes no room and is not hit; the close cross closes it.
    bool IsOpen() const { return m_isOpen; }
    void SetIsOpen(bool value) { m_isOpen = value; }

    // Raised when the close cross is clicked.
    vt::Event<> Closed;

    // At least 34: the text lines (one, or the wrapped count) × line spacing + 22.
    float MeasuredHeight(float width) const;
    // The room left for text beside the glyph and the close cross.
    float TextWidth(float width) const;
    float CloseZoneLeft() const;
    // Title and message words laid into lines no wider than maxWidth; a word wider than that keeps a
    // line of its own and is not broken.
    std::vector<WrappedLine> WrapLines(float maxWidth, const Gfx::Font& font) const;
    // The width a wrapped line takes as drawn: its title and message part TitleGap apart.
    static float DrawnWidth(const WrappedLine& line, const Gfx::Font& font);

    static SeverityPalette Palette(InfoBarSeverity severity, const ColorTokens& colors);
    static Gfx::Color Blend(Gfx::Color from, Gfx::Color to, float t);

    void Layout() override;
    void OnDraw(Gfx::Canvas& canvas) override;
    bool HitTest(Gfx::Point point) const override;
    void OnPointerDown(const PointerEvent& e) override;
    void OnClick() override;

private:
    void DrawWrapped(Gfx::Canvas& canvas, const Gfx::Font& font, float x);
    void DrawSingleLine(Gfx::Canvas& canvas, const Gfx::Font& font, float x);
    void DrawClose(Gfx::Canvas& canvas);

    std::string m_title;
    std::string m_message;
    InfoBarSeverity m_severity = InfoBarSeverity::Info;
    float m_fontSize = 13;
    float m_pointerDownX = 0;
    bool m_wrapMessage = false;
    bool m_isClosable = true;
    bool m_isOpen = true;
};

} // namespace Vantrel
