/*
 * Shows up to three centred lines as one block in the middle of its area. Layout first measures
 * the lines that have text, then places them from the total height; the text itself is set on the
 * blocks from elsewhere.
 */
#include "Markup/Entity/BladeEmptyState.h"

#include "Toolkit/Core/ColorTokens.h"
#include "Toolkit/Core/TextOf.h"
#include "Toolkit/Core/Theme.h"

#include <algorithm>
#include <cmath>

namespace Vantrel::Markup {

namespace {

constexpr float Margin = 16;
constexpr float Gap = 4;

// Each line in its role's size and a theme colour taken as it draws, so a theme change follows at once.
std::shared_ptr<TextBlock> CentredBlock(TextRole role, Gfx::Color ColorTokens::*tone) {
    auto block = TextOf(role, {}, tone);
    block->SetTextAlignment(Alignment::Center);
    return block;
}

} // namespace

BladeEmptyState::BladeEmptyState(AreaFunction area)
    : m_area(std::move(area)), m_title(CentredBlock(TextRole::Heading, &ColorTokens::Text)),
      m_count(CentredBlock(TextRole::Lead, &ColorTokens::TextMuted)),
      m_body(CentredBlock(TextRole::Body, &ColorTokens::TextMuted)) {
    Children().Add(m_title);
    Children().Add(m_count);
    Children().Add(m_body);
}

float BladeEmptyState::LineSpacing(const TextBlock& block, const ThemeData& theme) {
    const auto& typography = theme.Typography;
    const float pixelSize = block.FontSize() * typography.Scale;
    // Guards the division below; 1.4 is the spacing used when there is no size to measure.
    if (pixelSize <= 0) return 1.4f;
    const Gfx::Font font = block.Bold() ? typography.BoldFont(block.FontSize()) : typography.Font(block.FontSize());
    const auto metrics = font.Metrics();
    // The ascent is negative, so the subtraction adds the two. With ascent -13, descent 4 and 14
    // pixels: 17 / 14, about 1.21.
    return std::round(metrics.Descent - metrics.Ascent) / pixelSize;
}

void BladeEmptyState::Layout() {
    if (m_area)
        if (auto area = m_area(); area && area->Width() > 0 && area->Height() > 0) SelfSize(*area);
    const auto& theme = Theme();
    const auto& b = Bounds();
    const float width = std::max(0.0f, b.Width() - 2 * Margin);
    const float left = (b.Left + b.Right) / 2 - width / 2;
    float total = 0;
    int visible = 0;
    // Each line is laid out at full width first, because its height is known only after wrapping.
    // Empty lines are hidden and take neither height nor gap.
    for (const auto& block : {m_title, m_count, m_body}) {
        block->SetIsVisible(!block->Text().empty());
        if (!block->IsVisible()) continue;
        block->SetLineSpacing(LineSpacing(*block, theme));
        block->Place(Gfx::Rect::FromXYWH(left, b.Top, width, 0));
        block->Layout();
        total += block->Bounds().Height();
        ++visible;
    }
    // Gaps lie only between visible lines. Heights 30 and 20 make 54 with one gap; around a middle
    // of 200 the block starts at 173.
    float top = (b.Top + b.Bottom) / 2 - (total + Gap * float(std::max(0, visible - 1))) / 2;
    for (const auto& block : {m_title, m_count, m_body}) {
        if (!block->IsVisible()) continue;
        const float height = block->Bounds().Height();
        block->Place(Gfx::Rect::FromXYWH(left, top, width, height));
        top += height + Gap;
    }
    UiElement::Layout();
}

} // namespace Vantrel::Markup
