/*
 * Draws a button with a caption and a chevron, and opens a menu anchored to it on a pointer press.
 * Update eases a hover amount that OnDraw blends into the fill. The m_isOpen flag joins press and
 * drawing: it is set when the menu opens and cleared by the popup's callback, and in between it
 * changes the fill, flips the chevron and blocks a second menu.
 */
#include "Toolkit/Controls/DropDownButton.h"

#include "Toolkit/Core/Animation.h"
#include "Toolkit/Core/GlyphFallback.h"
#include "Toolkit/Controls/IconRenderer.h"
#include "Toolkit/Core/Theme.h"
#include "Toolkit/Core/UiScene.h"

#include "core/SceneOverlays.h"

#include "Gfx/Canvas.h"

#include <algorithm>

namespace Vantrel {

namespace {

constexpr float TextInset = 14;
constexpr float ChevronEdge = 14;
constexpr float ChevronFromRight = 26;
constexpr float GlyphStroke = 1.5f;

} // namespace

void DropDownButton::Update(float dt) {
    // The target is 0 for a disabled button even under the pointer, so a highlight fades out when
    // the button is disabled while hovered.
    m_hoverProgress =
        Animation::Approach(m_hoverProgress, IsHovered() && IsEffectivelyEnabled() ? 1.0f : 0.0f, dt,
                            Theme().Motion.StateChange());
    UiElement::Update(dt);
}

void DropDownButton::OnDraw(Gfx::Canvas& canvas) {
    const auto& theme = Theme();
    const auto& colors = theme.Colors;
    const auto& interaction = theme.Interaction;
    const auto& b = Bounds();
    const bool enabled = IsEffectivelyEnabled();
    // Capped at half the height, so a button 16 high never gets a corner radius above 8.
    const float radius = std::min(theme.CornerRadius.Medium, b.Height() / 2);

    Gfx::Color fill;
    // Disabled outranks open, and open outranks hover. With state layers the text colour is mixed
    // into the surface, and the open state adds both opacities: 0.08 and 0.12 would give a mix of
    // 0.2.
    if (!enabled) {
        fill = colors.ControlDisabled;
    } else if (m_isOpen) {
        fill = interaction.UseStateLayers
                   ? Animation::Lerp(colors.Surface, colors.Text,
                                     interaction.HoverOpacity + interaction.PressedOpacity)
                   : colors.SurfacePressed;
    } else {
        const auto hover = interaction.UseStateLayers
                               ? Animation::Lerp(colors.Surface, colors.Text, interaction.HoverOpacity)
                               : colors.SurfaceHover;
        fill = Animation::Lerp(colors.Surface, hover, m_hoverProgress);
    }
    canvas.DrawRoundRect(b, radius, radius, Gfx::Paint(fill, true));
    canvas.DrawRoundRect(b, radius, radius,
                         Gfx::Paint::MakeStroke(enabled ? colors.Border : colors.BorderDisabled, 1));

    if (!m_text.empty()) {
        const auto font = theme.Typography.Font(m_fontSize);
        const auto metrics = font.Metrics();
        GlyphFallback::Draw(canvas, m_text, b.Left + TextInset,
                            b.CenterY() - (metrics.Ascent + metrics.Descent) / 2, Gfx::TextAlign::Left, font,
                            Gfx::Paint(enabled ? colors.Text : colors.TextDisabled, true));
    }
    IconRenderer::Draw(canvas, m_isOpen ? IconGlyph::ChevronUp : IconGlyph::ChevronDown,
                       Gfx::Rect::FromXYWH(b.Right - ChevronFromRight, b.CenterY() - ChevronEdge / 2,
                                           ChevronEdge, ChevronEdge),
                       enabled ? colors.TextMuted : colors.TextDisabled, GlyphStroke);
}

void DropDownButton::OnPointerDown(const PointerEvent& e) {
    // Other pointer buttons, an already open menu and an empty item list are ignored.
    if (e.Button != 0 || m_isOpen || m_items.empty()) return;
    auto scene = Scene();
    if (!scene) return;
    auto self = std::static_pointer_cast<DropDownButton>(shared_from_this());
    auto menu = SceneOverlays::BuildAnchoredMenu(vt::ReadOnlyList<std::shared_ptr<MenuItem>>(m_items), self,
                                                 m_fontSize);
    if (!menu) return;
    // Set before the popup is opened, so that if the callback ran during that call, its false
    // would be the final value.
    m_isOpen = true;
    // The callback may run after the button is gone. A weak pointer lets it do nothing then, and
    // does not keep the button alive for as long as the popup exists.
    std::weak_ptr<DropDownButton> weak = self;
    scene->OpenPopup(std::move(menu), [weak] {
        if (auto button = weak.lock()) button->m_isOpen = false;
    });
}

} // namespace Vantrel
