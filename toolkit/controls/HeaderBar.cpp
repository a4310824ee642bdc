/*
 * Lays out and draws a bar with a title and badges running from the left and the remaining
 * children packed against the right. Badges live both in Children() and in m_badges, and
 * membership of m_badges decides which side a child goes to. AddBadge and RemoveBadge therefore
 * change both lists together.
 */
#include "Toolkit/Controls/HeaderBar.h"

#include "Toolkit/Core/GlyphFallback.h"
#include "Toolkit/Core/Theme.h"

#include "Gfx/Canvas.h"

#include "vt/exception.h"

#include <algorithm>

namespace Vantrel {

namespace {

constexpr float BadgeHeight = 18;
constexpr float BadgeGap = 6;
constexpr float CommandInset = 16;

} // namespace

void HeaderBar::AddBadge(std::shared_ptr<Badge> badge) {
    if (!badge) throw vt::ArgumentNullException("badge");
    if (IsBadge(badge.get())) return;
    m_badges.push_back(badge);
    // A badge that is already a child is just registered above, so it does not appear twice in
    // Children().
    if (!Children().Contains(badge.get())) Children().Add(std::move(badge));
}

bool HeaderBar::RemoveBadge(const Badge* badge) {
    auto found =
        std::find_if(m_badges.begin(), m_badges.end(), [badge](const auto& b) { return b.get() == badge; });
    if (found == m_badges.end()) return false;
    m_badges.erase(found);
    Children().Remove(badge);
    return true;
}

bool HeaderBar::IsBadge(const UiElement* element) const {
    return std::any_of(m_badges.begin(), m_badges.end(),
                       [element](const auto& b) { return b.get() == element; });
}

float HeaderBar::TitleWidth() const {
    if (m_title.empty()) return 0;
    return GlyphFallback::Measure(m_title, Theme().Typography.Font(m_fontSize));
}

Gfx::Color HeaderBar::ResolveBackground(const ColorTokens& colors) const {
    return Background().value_or(colors.Surface);
}

void HeaderBar::Layout() {
    const auto& b = Bounds();
    const float titleWidth = TitleWidth();
    // The spacing belongs to the title: padding 16, title 100 and spacing 8 start the badges at
    // 124, an empty title at 16.
    float x = b.Left + m_padding + titleWidth + (titleWidth > 0 ? m_spacing : 0);
    for (const auto& badge : m_badges) {
        // The width of 1 is a placeholder. Layout must run before the width is read back below, so
        // that a badge sizing itself there pushes the next one along.
        badge->Place(Gfx::Rect::FromXYWH(x, b.CenterY() - BadgeHeight / 2, 1, BadgeHeight));
        badge->Layout();
        badge->SetIsArranged(true);
        x += badge->Bounds().Width() + BadgeGap;
    }
    float right = b.Right - m_padding;
    // Runs backwards so the last child ends up rightmost. With right at 784, spacing 8 and widths
    // 40 and 60, the second takes 724 to 784 and the first 676 to 716.
    for (size_t k = Children().size(); k-- > 0;) {
        auto& child = *Children()[k];
        if (IsBadge(&child)) continue;
        child.LatchSizeRequest();
        const auto request = child.SizeRequest();
        // A request without a height fills the bar less the inset: a bar of 48 gives 32, centred.
        const float height = request.Height <= 0 ? b.Height() - CommandInset : request.Height;
        child.Place(
            Gfx::Rect::FromXYWH(right - request.Width, b.CenterY() - height / 2, request.Width, height));
        child.SetIsArranged(true);
        right -= request.Width + m_spacing;
    }
    Panel::Layout();
}

void HeaderBar::OnDraw(Gfx::Canvas& canvas) {
    Panel::OnDraw(canvas);
    const auto& theme = Theme();
    const auto& colors = theme.Colors;
    const auto& b = Bounds();
    canvas.DrawRect({b.Left, b.Bottom - 1, b.Right, b.Bottom}, Gfx::Paint(colors.Border, false));
    if (m_title.empty()) return;
    const auto font = theme.Typography.Font(m_fontSize);
    const auto metrics = font.Metrics();
    // Centres the ascent-to-descent span: ascent -12, descent 4 and centre 24 put the baseline at
    // 28.
    GlyphFallback::Draw(canvas, m_title, b.Left + m_padding,
                        b.CenterY() - (metrics.Ascent + metrics.Descent) / 2, Gfx::TextAlign::Left, font,
                        Gfx::Paint(IsEffectivelyEnabled() ? colors.Text : colors.TextDisabled, true));
}

} // namespace Vantrel
