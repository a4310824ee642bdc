#pragma once

// A text box with a search glyph at the left, a clear button at the right while it holds text, and
// a placeholder that shortens at word boundaries. Enter raises SearchRequested with the text (also
// when empty), and so does the clear button, with the empty text; all editing stays the text box's own.

#include "Toolkit/Controls/TextBox.h"

#include "vt/event.h"

#include <string>

namespace Vantrel {

class SearchBox : public TextBox {
public:
    static constexpr float GlyphRoom = 34;
    static constexpr float ClearZoneWidth = 30;

    SearchBox();

    vt::Event<std::string> SearchRequested;

    // Where the clear zone starts; it runs to the right edge and exists only while there is text.
    float ClearZoneLeft() const { return Bounds().Right - ClearZoneWidth; }
    // The placeholder as it fits now, in the regular font at FontSize: hosts compare it with the full
    // placeholder to learn whether that shows.
    std::string FittedPlaceholder() const;

    float PaddingLeft() const override { return GlyphRoom; }
    float PaddingRight() const override;
    std::string PlaceholderToDraw(const Gfx::Font& font, float width) const override;

    void OnDraw(Gfx::Canvas& canvas) override;
    void OnPointerDown(const PointerEvent& e) override;
    void OnClick() override;

private:
    bool m_clearPress = false;
};

} // namespace Vantrel
