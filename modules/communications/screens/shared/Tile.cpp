/*
 * Shows a caption over a large value, with a small sparkline in the bottom right corner when there
 * is a series to draw. The series is kept from construction and handed to the sparkline during
 * Layout.
 */
#include "Communications/Presentation/Shared/Tile.h"

namespace Vantrel::Communications::Presentation::Shared {

Tile::Tile(std::string caption, std::string value, std::vector<double> series) : m_series(std::move(series)) {
    m_caption = std::make_shared<Label>();
    m_caption->SetText(std::move(caption));
    m_caption->SetFontSize(11);
    m_caption->SetBold(true);
    m_caption->SetColorToken(&ColorTokens::TextMuted);
    m_value = std::make_shared<Label>();
    m_value->SetText(std::move(value));
    m_value->SetFontSize(24);
    m_spark = std::make_shared<Charts::Sparkline>();
    Children().Add(m_caption);
    Children().Add(m_value);
    Children().Add(m_spark);
}

void Tile::Layout() {
    const auto& b = Bounds();
    // With an inset of 14, the caption spans 14 to 28 from the top and the value 32 to 62. A tile
    // 28 wide or less leaves both where they were.
    if (b.Width() - 28 > 0 && b.Height() > 0) {
        m_caption->Place(Gfx::Rect::FromXYWH(b.Left + 14, b.Top + 14, b.Width() - 28, 14));
        m_value->Place(Gfx::Rect::FromXYWH(b.Left + 14, b.Top + 14 + 18, b.Width() - 28, 30));
    }
    m_spark->SetIsVisible(DrawsSeries());
    if (DrawsSeries()) {
        m_spark->SetValues(m_series);
        m_spark->Place(Gfx::Rect::FromXYWH(b.Right - 14 - 64, b.Bottom - 14 - 18, 64, 18));
    }
    Card::Layout();
}

} // namespace Vantrel::Communications::Presentation::Shared
