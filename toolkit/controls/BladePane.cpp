/*
 * Shows one content element while there is a record, and a centred block of text lines while there
 * is none. Layout mounts or unmounts the content to match m_hasRecord, and Update eases m_reveal
 * towards 1 or 0. That one value drives the slide in Layout, the content's fade in Draw and the
 * opposite fade of the empty state. The pane keeps its pointer to unmounted content, so the same
 * element returns with the next record.
 */
#include "Toolkit/Controls/BladePane.h"

#include "Toolkit/Core/Animation.h"
#include "Toolkit/Core/GlyphFallback.h"
#include "Toolkit/Core/Theme.h"

#include "Gfx/Canvas.h"

#include "vt/exception.h"
#include "vt/format.h"

#include <algorithm>
#include <cmath>

namespace Vantrel {

namespace {

constexpr float LineGap = 4;

struct EmptyLine {
    std::string Text;
    Gfx::Font Font;
};

} // namespace

void BladePane::SetContent(std::shared_ptr<UiElement> value) {
    if (value == m_content) return;
    if (m_content) Children().Remove(m_content);
    m_content = std::move(value);
    // The content is added even when there is no record; the next Layout takes it out again.
    if (m_content) Children().Add(m_content);
}

bool BladePane::IsContentMounted() const {
    return m_content && Children().Contains(m_content.get());
}

void BladePane::AddMarkupChild(std::shared_ptr<UiElement> child) {
    if (!child) throw vt::ArgumentNullException("child");
    // Markup may fill the slot once, whereas SetContent replaces what is there.
    if (m_content)
        throw vt::InvalidOperationException(
            "A BladePane holds one content element; a second child has nowhere to go.");
    SetContent(std::move(child));
}

std::vector<std::shared_ptr<UiElement>> BladePane::MarkupChildren() const {
    if (!m_content) return {};
    return {m_content};
}

void BladePane::Update(float dt) {
    m_reveal = Animation::Approach(m_reveal, m_hasRecord ? 1.0f : 0.0f, dt, Theme().Motion.Pane());
    Panel::Update(dt);
}

void BladePane::Layout() {
    if (m_content) {
        // Closing a record unmounts the content at the next layout, without waiting for m_reveal
        // to reach 0, so the content fades in but does not fade out.
        const bool mounted = Children().Contains(m_content.get());
        if (m_hasRecord && !mounted) Children().Add(m_content);
        if (!m_hasRecord && mounted) Children().Remove(m_content);
    }
    if (m_hasRecord && m_content) {
        m_content->SetIsHitTestVisible(true);
        const auto& b = Bounds();
        // At a reveal of 0.25 the content sits 0.75 * SlideDistance to the right of its resting
        // place. Both edges get the same offset, so its width stays constant during the slide.
        const float slide = (1 - std::clamp(m_reveal, 0.0f, 1.0f)) * SlideDistance;
        m_content->Place(Gfx::Rect::FromLTRB(b.Left + m_padding + slide, b.Top + m_padding,
                                             b.Right - m_padding + slide, b.Bottom - m_padding));
    }
    Panel::Layout();
}

void BladePane::Draw(Gfx::Canvas& canvas) {
    const auto& b = Bounds();
    if ((b.Width() <= 0 && b.Height() <= 0) || !IsVisible()) return;
    OnDraw(canvas);
    const float reveal = std::clamp(m_reveal, 0.0f, 1.0f);
    ForEachChild([&](UiElement& child) {
        if (&child != m_content.get() || reveal >= 1) {
            child.Draw(canvas);
            return;
        }
        // The layer fades the content as a whole, so its overlapping parts do not show through one
        // another. A reveal of 0.5 gives an alpha of 128.
        canvas.SaveLayerAlpha(std::nullopt, std::uint8_t(std::lround(reveal * 255)));
        child.Draw(canvas);
        canvas.Restore();
    });
}

void BladePane::OnDraw(Gfx::Canvas& canvas) {
    Panel::OnDraw(canvas);
    if (!m_hasRecord) DrawEmptyState(canvas);
}

void BladePane::DrawEmptyState(Gfx::Canvas& canvas) {
    const auto& theme = Theme();
    const auto& typography = theme.Typography;
    std::vector<EmptyLine> lines;
    if (!m_entityName.empty()) lines.push_back({m_entityName, typography.SemiBoldFont(13)});
    // A negative count means there is no count to show; zero is shown.
    if (m_count >= 0) lines.push_back({vt::ToString(m_count, "N0"), typography.Font(12)});
    if (!m_emptyText.empty()) lines.push_back({m_emptyText, typography.Font(12.5f)});
    if (lines.empty()) return;
    // The early return above keeps size() - 1 from wrapping round on an empty list. Three lines of
    // spacing 16 make 2 * 4 + 48 = 56.
    float blockHeight = LineGap * float(lines.size() - 1);
    for (const auto& line : lines)
        blockHeight += line.Font.LineSpacing();
    const auto& b = Bounds();
    float y = (b.Top + b.Bottom) / 2 - blockHeight / 2;
    // The empty state fades back in as a record closes.
    const float alpha = 1 - std::clamp(m_reveal, 0.0f, 1.0f);
    const Gfx::Color muted = theme.Colors.TextMuted;
    const Gfx::Paint paint(muted.WithAlpha(std::uint8_t(std::lround(muted.Alpha() * alpha))), true);
    const float centre = (b.Left + b.Right) / 2;
    for (const auto& line : lines) {
        const auto metrics = line.Font.Metrics();
        GlyphFallback::Draw(canvas, line.Text, centre, y - metrics.Ascent, Gfx::TextAlign::Center, line.Font,
                            paint);
        y += line.Font.LineSpacing() + LineGap;
    }
}

} // namespace Vantrel
