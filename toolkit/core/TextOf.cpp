/*
 * Builds text blocks from a size and weight or from a role; a block with a tone looks its colour
 * up again at each draw, while one without stays a plain text block.
 */
#include "Toolkit/Core/TextOf.h"

#include "Toolkit/Core/Theme.h"

namespace Vantrel {

namespace {

// A text block in one of the theme's colours, taken as it draws so that it follows its scene's theme.
class TonedTextBlock final : public TextBlock {
public:
    TonedTextBlock(std::string text, Gfx::Color ColorTokens::*tone)
        : TextBlock(std::move(text)), m_tone(tone) {
        SetColor(Theme().Colors.*m_tone);
    }
    // A colour set on the block from outside lasts only until the next draw, which overwrites it
    // here.
    void OnDraw(Gfx::Canvas& canvas) override {
        SetColor(Theme().Colors.*m_tone);
        TextBlock::OnDraw(canvas);
    }

private:
    Gfx::Color ColorTokens::*m_tone;
};

} // namespace

std::shared_ptr<TextBlock> TextOf(std::string text, float size, bool bold) {
    auto block = std::make_shared<TextBlock>(std::move(text));
    block->SetFontSize(size);
    block->SetBold(bold);
    return block;
}

std::shared_ptr<TextBlock> TextOf(TextRole role, std::string text, Gfx::Color ColorTokens::*tone) {
    const TextStyle style = StyleOf(role);
    // The caller's tone wins over the role's; with a null tone, Meta still gets its TextMuted.
    const auto drawn = tone ? tone : style.Tone;
    std::shared_ptr<TextBlock> block;
    if (drawn)
        block = std::make_shared<TonedTextBlock>(std::move(text), drawn);
    else
        block = std::make_shared<TextBlock>(std::move(text));
    block->SetFontSize(style.Size);
    block->SetBold(style.Bold);
    return block;
}

} // namespace Vantrel
