/*
 * Shows a flyout's content in a card that opens beside an anchor element. ShowAt wraps the content
 * in a FlyoutPopup and hands it to the anchor's scene with a close callback; the card's Layout
 * then works out its place from the anchor's current bounds. Hide asks the scene to close the card
 * and leaves m_popup for that callback to clear.
 */
#include "Toolkit/Controls/Flyout.h"

#include "Toolkit/Core/Panel.h"
#include "Toolkit/Core/Theme.h"
#include "Toolkit/Core/UiScene.h"

#include "PopupCard.h"

#include <algorithm>

namespace Vantrel {

namespace {

// The card a flyout shows: it follows its anchor and the window every frame.
class FlyoutPopup final : public Panel {
public:
    FlyoutPopup(std::weak_ptr<Flyout> flyout, std::weak_ptr<UiElement> anchor)
        : m_flyout(std::move(flyout)), m_anchor(std::move(anchor)) {}

    Gfx::Color ResolveBackground(const ColorTokens& colors) const override {
        return Background().value_or(colors.Surface);
    }

    void Layout() override {
        const auto& theme = Theme();
        SetCornerRadius(theme.CornerRadius.Popup);
        auto flyout = m_flyout.lock();
        auto anchor = m_anchor.lock();
        if (flyout && anchor && !Children().empty()) {
            const auto& content = Children()[0];
            const float padding = flyout->Padding();
            const auto contentSize = content->Bounds().Size();
            // The content's size is read before the base Layout below runs, so the card wraps the
            // bounds the content already has.
            const float width = contentSize.Width + 2 * padding;
            const float height = contentSize.Height + 2 * padding;
            const auto& a = anchor->Bounds();
            // An end-aligned card shares the anchor's right edge: right 200 and width 120 give x =
            // 80.
            float x = flyout->AlignEnd() ? a.Right - width : a.Left;
            float y = a.Bottom + flyout->Offset();
            auto scene = Scene();
            if (scene && scene->Root()) {
                const auto& root = scene->Root()->Bounds();
                const float low = root.Left + Flyout::EdgeMargin;
                // std::clamp needs low <= high. With a margin of 8, a root 0 to 300 wide and a
                // card of 320, the upper limit would be -28; max lifts it to 8 and the card starts
                // there.
                x = std::clamp(x, low, std::max(low, root.Right - Flyout::EdgeMargin - width));
                // Without room below, the card opens above the anchor.
                if (y + height > root.Bottom - Flyout::EdgeMargin) y = a.Top - flyout->Offset() - height;
            }
            SelfSize(Gfx::Rect::FromXYWH(x, y, width, height));
            content->Place(
                Gfx::Rect::FromXYWH(x + padding, y + padding, contentSize.Width, contentSize.Height));
            content->SetIsArranged(true);
        }
        UiElement::Layout();
    }

    void OnDraw(Gfx::Canvas& canvas) override { DrawPopupCard(canvas, *this); }

private:
    std::weak_ptr<Flyout> m_flyout;
    std::weak_ptr<UiElement> m_anchor;
};

} // namespace

void Flyout::ShowAt(const std::shared_ptr<UiElement>& anchor) {
    // While m_popup is set, a further call does nothing, even for another anchor.
    if (m_popup || !m_content || !anchor) return;
    auto scene = anchor->Scene();
    if (!scene) return;
    auto popup = std::make_shared<FlyoutPopup>(weak_from_this(), anchor);
    popup->Children().Add(m_content);
    m_popup = popup;
    // Weak captures, so the callback itself keeps neither flyout nor card alive.
    std::weak_ptr<Flyout> weak = weak_from_this();
    std::weak_ptr<UiElement> weakPopup = popup;
    scene->OpenPopup(
        popup,
        [weak, weakPopup] {
            auto self = weak.lock();
            if (!self) return;
            // A later ShowAt may already have its own popup open; only this one is forgotten.
            if (self->m_popup == weakPopup.lock()) self->m_popup = nullptr;
            if (self->m_closed) self->m_closed();
        },
        true);
}

void Flyout::Hide() {
    if (!m_popup) return;
    auto scene = m_popup->Scene();
    if (!scene) return;
    scene->ClosePopup(m_popup);
}

} // namespace Vantrel
