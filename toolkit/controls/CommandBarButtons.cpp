/*
 * Draws the bar's two kinds of button and turns pointer and key input into commands or an open
 * menu. A command button holds only an index and asks the bar for its item on each use, while the
 * overflow button has the bar build a fresh menu each time it opens. Update eases m_hover and
 * OnDraw reads it for the fill. Both reach the bar through m_owner, a plain pointer that the bar's
 * destructor clears, so it is tested before use.
 */
#include "Toolkit/Controls/CommandBar.h"

#include "Toolkit/Core/Animation.h"
#include "Toolkit/Controls/FocusRing.h"
#include "Toolkit/Core/GlyphFallback.h"
#include "Toolkit/Controls/IconRenderer.h"
#include "Toolkit/Controls/MenuPopup.h"
#include "Toolkit/Core/Theme.h"
#include "Toolkit/Core/UiScene.h"

#include "Gfx/Canvas.h"

#include "SurfaceStates.h"

namespace Vantrel {

namespace {

constexpr float GlyphEdge = 16;
constexpr float GlyphLeft = 10;
constexpr float GlyphStroke = 1.5f;
constexpr float MoreStroke = 1.8f;

} // namespace

// --- command button ----------------------------------------------------------------------------------

std::shared_ptr<CommandBarItem> CommandBar::CommandButton::Item() const {
    // The command list can shrink before the next layout rebuilds the buttons, leaving an index
    // past its end; such a button draws nothing and ignores clicks. Negative values are refused
    // before the cast, which would turn them into huge indexes.
    if (!m_owner || m_index < 0 || m_index >= static_cast<int32_t>(m_owner->m_primaryItems.size()))
        return nullptr;
    return m_owner->m_primaryItems[static_cast<size_t>(m_index)];
}

void CommandBar::CommandButton::Update(float dt) {
    // Disabling a button under the pointer sets the target back to 0, so its highlight fades out
    // and does not snap off.
    m_hover = Animation::Approach(m_hover, IsHovered() && IsEffectivelyEnabled() ? 1.0f : 0.0f, dt,
                                  Theme().Motion.StateChange());
    UiElement::Update(dt);
}

void CommandBar::CommandButton::OnClick() {
    if (auto item = Item(); item && m_owner) m_owner->InvokeCommand(item);
}

bool CommandBar::CommandButton::OnKeyDown(const KeyEvent& e) {
    if ((e.Key != Key::Enter && e.Key != Key::Space) || e.IsShortcut() || !IsEffectivelyEnabled())
        return UiElement::OnKeyDown(e);
    OnClick();
    return true;
}

void CommandBar::CommandButton::OnDraw(Gfx::Canvas& canvas) {
    auto item = Item();
    if (!item) return;
    const auto& theme = Theme();
    const auto& colors = theme.Colors;
    const auto& b = Bounds();
    // The command's own flag counts at once; the scene's effective state follows a frame later.
    const bool enabled = IsEffectivelyEnabled() && item->IsEnabled();
    canvas.DrawRoundRect(b, Radius, Radius,
                         Gfx::Paint(SurfaceStates::SurfaceFill(theme, enabled, IsPressed(), m_hover), true));

    const Gfx::Color content = enabled ? colors.Text : colors.TextDisabled;
    const bool hasText = !item->Text().empty();
    if (item->Glyph() != IconGlyph::None) {
        // A lone glyph is centred: in a button 36 wide it starts at 18 - 8 = 10. Beside text it
        // spans 10 to 26, leaving 6 before the text at 32.
        const float left = hasText ? b.Left + GlyphLeft : b.CenterX() - GlyphEdge / 2;
        // The disabled colour wins over a command's own glyph colour, so a coloured icon still
        // looks disabled.
        const auto glyphColor = enabled ? item->GlyphColor().value_or(colors.Text) : colors.TextDisabled;
        IconRenderer::Draw(canvas, item->Glyph(),
                           Gfx::Rect::FromXYWH(left, b.CenterY() - GlyphEdge / 2, GlyphEdge, GlyphEdge),
                           glyphColor, GlyphStroke);
    }
    if (hasText) {
        const auto font = theme.Typography.Font(TextFontSize);
        const auto metrics = font.Metrics();
        // Ascent counts as negative here: with -12 and 4 the baseline falls 4 below the centre,
        // and the text reaches 8 to either side of it.
        GlyphFallback::Draw(canvas, item->Text(), b.Left + TextLeft(*item),
                            b.CenterY() - (metrics.Ascent + metrics.Descent) / 2, Gfx::TextAlign::Left, font,
                            Gfx::Paint(content, true));
    }
    FocusRing::Draw(canvas, *this, b, Radius);
}

// --- overflow button ---------------------------------------------------------------------------------

void CommandBar::OverflowButton::Update(float dt) {
    m_hover = Animation::Approach(m_hover, IsHovered() && IsEffectivelyEnabled() ? 1.0f : 0.0f, dt,
                                  Theme().Motion.StateChange());
    UiElement::Update(dt);
}

void CommandBar::OverflowButton::OnDraw(Gfx::Canvas& canvas) {
    const auto& theme = Theme();
    const auto& colors = theme.Colors;
    const auto& b = Bounds();
    const bool enabled = IsEffectivelyEnabled();
    // An open menu keeps the button looking pressed wherever the pointer is, and the disabled look
    // comes before both other states.
    const auto fill =
        !enabled       ? colors.ControlDisabled
        : m_isMenuOpen ? SurfaceStates::PressedOf(theme, colors.Surface, colors.Text, colors.SurfacePressed)
                       : SurfaceStates::SurfaceFill(theme, true, false, m_hover);
    canvas.DrawRoundRect(b, Radius, Radius, Gfx::Paint(fill, true));
    IconRenderer::Draw(
        canvas, IconGlyph::More,
        Gfx::Rect::FromXYWH(b.CenterX() - GlyphSize / 2, b.CenterY() - GlyphSize / 2, GlyphSize, GlyphSize),
        enabled ? colors.Text : colors.TextDisabled, MoreStroke);
    FocusRing::Draw(canvas, *this, b, Radius);
}

// The menu opens as the primary button goes down, without waiting for a release.
void CommandBar::OverflowButton::OnPointerDown(const PointerEvent& e) {
    if (e.Button != 0) return;
    OpenMenu();
}

// Down opens the menu as well as Enter and Space. The key counts as handled even when OpenMenu
// finds nothing to show.
bool CommandBar::OverflowButton::OnKeyDown(const KeyEvent& e) {
    if ((e.Key != Key::Enter && e.Key != Key::Space && e.Key != Key::Down) || e.IsShortcut() ||
        !IsEffectivelyEnabled())
        return UiElement::OnKeyDown(e);
    OpenMenu();
    return true;
}

// Returns true only when a menu was opened; one already open, a bar that is gone, no scene or an
// empty menu all give false.
bool CommandBar::OverflowButton::OpenMenu() {
    if (m_isMenuOpen || !m_owner) return false;
    // A button made by this frame's layout meets its scene only on the next frame; the bar knows it.
    auto scene = Scene() ? Scene() : m_owner->Scene();
    if (!scene) return false;
    auto items = m_owner->OverflowMenu();
    if (items.empty()) return false;
    auto self = std::static_pointer_cast<OverflowButton>(shared_from_this());
    auto menu =
        std::make_shared<MenuPopup>(std::move(items), MenuPlacement::Below, self, Gfx::Point{}, MenuFontSize);
    // Set before OpenPopup, so that a close callback run during that call would still leave the
    // flag cleared. The callback holds the button weakly and does not keep it alive.
    m_isMenuOpen = true;
    std::weak_ptr<OverflowButton> weak = self;
    scene->OpenPopup(std::move(menu), [weak] {
        if (auto button = weak.lock()) button->m_isMenuOpen = false;
    });
    return true;
}

} // namespace Vantrel
