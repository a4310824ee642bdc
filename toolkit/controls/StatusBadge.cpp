/*
 * Shows a state as a tinted badge with a dot and an upper-case caption, and offers the possible
 * transitions in a menu. Layout sizes the badge from the same caption and tracking that OnDraw
 * uses, so the two must stay in step. Pressing the badge builds the menu afresh from the current
 * state and the transitions. Choosing an entry only raises TransitionRequested; the badge does not
 * change its own state here.
 */
#include "SurfaceStates.h"

#include "Toolkit/Core/GlyphFallback.h"
#include "Toolkit/Controls/MenuItem.h"
#include "Toolkit/Controls/MenuPopup.h"
#include "Toolkit/Controls/StatusBadge.h"
#include "Toolkit/Core/Theme.h"
#include "Toolkit/Core/UiScene.h"

#include "Gfx/Canvas.h"
#include "Gfx/Path.h"

#include "vt/text.h"

#include <algorithm>

namespace Vantrel {

namespace {

// Covers the 28 before the caption and 12 after it. With transitions ChevronRoom adds 14, so the
// chevron begins 8 after the text and ends 12 from the right edge.
constexpr float TextPadding = 40;
constexpr float ChevronRoom = 14;
constexpr float DotX = 16;
constexpr float DotRadius = 4;
constexpr float CaptionX = 28;
constexpr float ChevronFromRight = 18;
constexpr float ChevronWidth = 6;
constexpr float ChevronHalfHeight = 1.5f;
constexpr float ChevronStroke = 1.5f;
constexpr float MenuFontSize = 13;
// About 12 %: enough tint to tell the tones apart without fighting the caption.
constexpr float RestTint = 31.0f / 255.0f;
constexpr uint8_t OutlineAlpha = 115;

} // namespace

// The first color is for text and the dot, the second for the tint and the outline. Neutral and
// unlisted values share the result after the switch.
std::pair<Gfx::Color, Gfx::Color> StatusBadge::ToneColors(const ThemeData& theme, StatusTone tone) {
    const auto& c = theme.Colors;
    switch (tone) {
    case StatusTone::Pass:
        return {c.StatusPassText, c.StatusPass};
    case StatusTone::Warn:
        return {c.StatusWarnText, c.StatusWarnText};
    case StatusTone::Fail:
        return {c.StatusFail, c.StatusFail};
    case StatusTone::New:
        return {c.StatusNew, c.StatusNew};
    case StatusTone::Neutral:
        break;
    }
    return {c.TextMuted, c.Border};
}

float StatusBadge::TextWidth(const Gfx::Font& font, std::string_view text) {
    const auto elements = vt::text::TextElements(text);
    float width = 0;
    for (const auto& element : elements)
        width += GlyphFallback::Measure(element, font);
    // Tracking is added between elements and not after the last, so four elements get three gaps.
    // The test also keeps the unsigned subtraction from wrapping when the text is empty.
    if (elements.size() > 1) width += Tracking * static_cast<float>(elements.size() - 1);
    return width;
}

std::string StatusBadge::Caption() const {
    return m_current ? vt::text::ToUpperInvariant(m_current->Label()) : std::string(NoStateCaption);
}

float StatusBadge::ContentWidth(const Gfx::Font& font) const {
    return TextWidth(font, Caption()) + TextPadding + (m_transitions.empty() ? 0 : ChevronRoom);
}

float StatusBadge::MeasuredWidth() const {
    return ContentWidth(Theme().Typography.SemiBoldFont(m_fontSize));
}

void StatusBadge::Update(float dt) {
    // Hover shows only if a press could open the menu; a badge without transitions stays still.
    const bool live = IsHovered() && IsEffectivelyEnabled() && !m_transitions.empty();
    m_hover = Animation::Approach(m_hover, live ? 1.0f : 0.0f, dt, Theme().Motion.StateChange());
    UiElement::Update(dt);
}

void StatusBadge::Layout() {
    const auto& b = Bounds();
    const bool hasBounds = b.Width() > 0 && b.Height() > 0;
    // A badge parked by its owner stays hidden.
    if ((m_current || hasBounds) && !IsParked())
        SelfSize(Gfx::Rect::FromXYWH(b.Left, b.Top, MeasuredWidth(), Height));
    UiElement::Layout();
}

void StatusBadge::OnDraw(Gfx::Canvas& canvas) {
    const auto& theme = Theme();
    const auto& c = theme.Colors;
    const auto& b = Bounds();
    const bool enabled = IsEffectivelyEnabled();
    const float radius = std::min(theme.CornerRadius.Medium, b.Height() / 2);
    const auto tone = m_current ? m_current->Tone() : StatusTone::Neutral;
    const auto [toneText, toneMain] = ToneColors(theme, tone);
    // Matches the fallback in ToneColors: a tone outside the four named ones gets no tint and a
    // full-strength outline.
    const bool neutral = tone != StatusTone::Pass && tone != StatusTone::Warn && tone != StatusTone::Fail &&
                         tone != StatusTone::New;

    const auto rest = neutral ? c.AppBackground : Animation::Lerp(c.AppBackground, toneMain, RestTint);
    Gfx::Color fill;
    if (!enabled) {
        fill = c.ControlDisabled;
    } else if (m_menuOpen) {
        // An open menu replaces the hover blend with the pressed color, so the badge looks held
        // down even after the pointer leaves it.
        fill = SurfaceStates::PressedOf(theme, rest, toneText, c.SurfacePressed);
    } else {
        fill = Animation::Lerp(rest, SurfaceStates::HoverOf(theme, rest, toneText, c.SurfaceHover), m_hover);
    }
    canvas.DrawRoundRect(b, radius, radius, Gfx::Paint(fill, true));
    const auto outline = !enabled ? c.BorderDisabled : neutral ? toneMain : toneMain.WithAlpha(OutlineAlpha);
    canvas.DrawRoundRect(b, radius, radius, Gfx::Paint::MakeStroke(outline, 1));

    const auto ink = enabled ? toneText : c.TextDisabled;
    const float cy = b.CenterY();
    canvas.DrawCircle(b.Left + DotX, cy, DotRadius, Gfx::Paint(ink, true));

    // Drawn element by element so that the tracking matches TextWidth exactly.
    const auto font = theme.Typography.SemiBoldFont(m_fontSize);
    const auto metrics = font.Metrics();
    const float baseline = cy - (metrics.Ascent + metrics.Descent) / 2;
    const Gfx::Paint textPaint(ink, true);
    GlyphFallback::DrawTracked(canvas, Caption(), b.Left + CaptionX, baseline, Tracking, font, textPaint);

    if (!m_transitions.empty()) {
        const float x0 = b.Right - ChevronFromRight;
        // The sign of the tip turns the chevron over. Closed, the middle lies 1.5 below the center
        // line and the ends 1.5 above, so it points down; open, it points up.
        const float tip = m_menuOpen ? -ChevronHalfHeight : ChevronHalfHeight;
        Gfx::Path chevron;
        chevron.MoveTo(x0, cy - tip)
            .LineTo(x0 + ChevronWidth / 2, cy + tip)
            .LineTo(x0 + ChevronWidth, cy - tip);
        auto stroke = Gfx::Paint::MakeStroke(ink, ChevronStroke);
        stroke.StrokeCap = Gfx::StrokeCap::Round;
        stroke.StrokeJoin = Gfx::StrokeJoin::Round;
        canvas.DrawPath(chevron, stroke);
    }
}

void StatusBadge::OnPointerDown(const PointerEvent& e) {
    if (e.Button != 0 || m_menuOpen || m_transitions.empty() || !IsEffectivelyEnabled()) return;
    auto scene = Scene();
    if (!scene) return;

    const auto& theme = Theme();
    std::vector<std::shared_ptr<MenuItem>> items;
    // The current state heads the menu as a disabled row, for orientation only, with a separator
    // before the choices.
    if (m_current) {
        auto here = std::make_shared<MenuItem>(m_current->Label());
        here->SetIsEnabled(false);
        here->SetTextColor(theme.Colors.TextMuted);
        here->SetGlyph(IconGlyph::Circle);
        here->SetGlyphColor(ToneColors(theme, m_current->Tone()).first);
        items.push_back(std::move(here));
        items.push_back(MenuItem::MakeSeparator());
    }
    std::weak_ptr<StatusBadge> weak = std::static_pointer_cast<StatusBadge>(shared_from_this());
    for (const auto& option : m_transitions) {
        // Null entries are skipped, as the lines below dereference the option.
        if (!option) continue;
        auto item = std::make_shared<MenuItem>(option->MenuText());
        item->SetGlyph(IconGlyph::Circle);
        item->SetGlyphColor(ToneColors(theme, option->Tone()).first);
        // The handler keeps its own copy of option, so it does not depend on the loop or on
        // m_transitions. The weak pointer keeps menu items from extending the badge's life.
        item->Clicked.Add([weak, option] {
            if (auto badge = weak.lock()) badge->TransitionRequested.Raise(option);
        });
        items.push_back(std::move(item));
    }

    // Set before the popup opens, so that further presses return early until the callback below
    // clears it.
    m_menuOpen = true;
    auto menu = std::make_shared<MenuPopup>(std::move(items), MenuPlacement::BelowEnd, shared_from_this(),
                                            Gfx::Point{e.X, e.Y}, MenuFontSize);
    scene->OpenPopup(
        std::move(menu),
        [weak] {
            if (auto badge = weak.lock()) badge->m_menuOpen = false;
        },
        true);
}

} // namespace Vantrel
