/*
 * Draws and runs a button with two zones: a main part that raises Clicked and a chevron part that
 * opens a menu. OnPointerDown records which zone was pressed, and both Update and OnClick read
 * that record, so it must be set before they run for the same press. While the menu is open,
 * m_menuOpen keeps the chevron zone looking pressed and stops a second menu from opening.
 */
#include "SurfaceStates.h"

#include "Toolkit/Core/GlyphFallback.h"
#include "Toolkit/Controls/IconRenderer.h"
#include "Toolkit/Controls/MenuPopup.h"
#include "Toolkit/Controls/SplitButton.h"
#include "Toolkit/Core/UiScene.h"

#include "Gfx/Canvas.h"

#include <algorithm>

namespace Vantrel {

namespace {

constexpr float DividerInset = 7;
constexpr uint8_t DividerAlpha = 80;
constexpr float ChevronOffset = 8;
constexpr float ChevronEdge = 14;
constexpr float ChevronStroke = 1.5f;

} // namespace

void SplitButton::Update(float dt) {
    const float duration = Theme().Motion.StateChange();
    m_hover = Animation::Approach(m_hover, IsHovered() && IsEffectivelyEnabled() ? 1.0f : 0.0f, dt, duration);
    // A press in the chevron zone does not darken the whole button; OnDraw shows the open menu in
    // that zone alone.
    m_press = Animation::Approach(m_press, IsPressed() && !m_pressInChevron ? 1.0f : 0.0f, dt, duration);
    UiElement::Update(dt);
}

void SplitButton::OnDraw(Gfx::Canvas& canvas) {
    const auto& theme = Theme();
    const auto& c = theme.Colors;
    const auto& b = Bounds();
    const bool enabled = IsEffectivelyEnabled();
    const float radius = std::min(6.0f, b.Height() / 2);
    const float zoneLeft = ChevronZoneLeft();

    Gfx::Color fill = c.AccentDisabled;
    if (enabled) {
        fill = Animation::Lerp(
            c.Accent, SurfaceStates::HoverOf(theme, c.Accent, c.TextOnAccent, c.AccentHover), m_hover);
        // The press color is blended over the hover result, so a full press covers the hover color
        // completely.
        fill = Animation::Lerp(
            fill, SurfaceStates::PressedOf(theme, c.Accent, c.TextOnAccent, c.AccentPressed), m_press);
    }
    canvas.DrawRoundRect(b, radius, radius, Gfx::Paint(fill, true));

    if (m_menuOpen) {
        // The chevron zone reads as held down while its menu is open.
        canvas.Save();
        // The full rounded shape is drawn through a clip, so the right corners stay round while
        // the edge at the divider stays straight.
        canvas.ClipRect(Gfx::Rect::FromLTRB(zoneLeft, b.Top, b.Right, b.Bottom));
        canvas.DrawRoundRect(b, radius, radius, Gfx::Paint(c.AccentPressed, true));
        canvas.Restore();
    }

    const auto ink = enabled ? c.TextOnAccent : c.TextDisabled;
    canvas.DrawLine(zoneLeft, b.Top + DividerInset, zoneLeft, b.Bottom - DividerInset,
                    Gfx::Paint::MakeStroke(ink.WithAlpha(DividerAlpha), 1));

    if (!m_text.empty()) {
        const auto font = theme.Typography.Font(m_fontSize);
        const auto metrics = font.Metrics();
        // The text is centered in the main zone, not in the whole button. The baseline is set so
        // that the middle of ascent and descent lies on the center line: -12 and 4 put it 4 below
        // the center.
        GlyphFallback::Draw(canvas, m_text, (b.Left + zoneLeft) / 2,
                            b.CenterY() - (metrics.Ascent + metrics.Descent) / 2, Gfx::TextAlign::Center,
                            font, Gfx::Paint(ink, true));
    }
    IconRenderer::Draw(canvas, m_menuOpen ? IconGlyph::ChevronUp : IconGlyph::ChevronDown,
                       Gfx::Rect::FromXYWH(zoneLeft + ChevronOffset, b.CenterY() - ChevronEdge / 2,
                                           ChevronEdge, ChevronEdge),
                       ink, ChevronStroke);
}

void SplitButton::OnPointerDown(const PointerEvent& e) {
    // Recorded before the early return, since OnClick needs the zone even for presses that open no
    // menu.
    m_pressInChevron = e.X >= ChevronZoneLeft();
    if (!m_pressInChevron || e.Button != 0 || m_menuOpen || m_items.empty()) return;
    auto scene = Scene();
    if (!scene) return;
    m_menuOpen = true;
    // The callback holds a weak pointer, so it does not keep the button alive and does nothing if
    // the button is gone.
    std::weak_ptr<SplitButton> weak = std::static_pointer_cast<SplitButton>(shared_from_this());
    auto menu = std::make_shared<MenuPopup>(m_items, MenuPlacement::Below, shared_from_this(),
                                            Gfx::Point{e.X, e.Y}, m_fontSize);
    scene->OpenPopup(
        std::move(menu),
        [weak] {
            if (auto button = weak.lock()) button->m_menuOpen = false;
        },
        true);
}

void SplitButton::OnClick() {
    // A click that began in the chevron zone belongs to the menu and must not trigger the main
    // action.
    if (!m_pressInChevron) Clicked.Raise();
}

} // namespace Vantrel
