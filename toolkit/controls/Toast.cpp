/*
 * Shows a short message as a pill near the bottom of a scene, with an optional icon and action
 * text. Show puts the new view in the scene's toast slot, closes the one it replaces and opens the
 * view as a popup whose close callback releases the slot. The view then counts itself down in
 * Update and closes when its time is up, when it is clicked, or when the element it belongs to
 * leaves the scene. Layout and OnDraw add up the same paddings, so the two must change together.
 */
#include "Toolkit/Controls/Toast.h"

#include "Toolkit/Core/Elevation.h"
#include "Toolkit/Core/GlyphFallback.h"
#include "Toolkit/Controls/IconRenderer.h"
#include "Toolkit/Core/TextElide.h"
#include "Toolkit/Core/Theme.h"
#include "Toolkit/Core/UiScene.h"

#include "Gfx/Canvas.h"

#include "vt/exception.h"

#include <algorithm>

namespace Vantrel {

namespace {

constexpr float SidePadding = 16;
// SidePadding on both sides, 2 * 16.
constexpr float MessageChrome = 32;
// The icon's edge of 16 plus a gap of 10 before the message.
constexpr float IconAdvance = 26;
constexpr float IconEdge = 16;
// What an action adds to the pill besides its own text: the space that separates it from the
// message.
constexpr float ActionChrome = 22;
constexpr float ActionZoneSlack = 6;
constexpr float WindowMargin = 40;
constexpr float IconStroke = 1.6f;

constexpr Gfx::Color SuccessColor = 0xFF22A55A;
constexpr Gfx::Color WarningColor = 0xFFE0A800;
constexpr Gfx::Color ErrorColor = 0xFFD2354B;

class ToastView final : public UiElement {
public:
    ToastView(std::string message, std::optional<std::string> actionText, std::function<void()> onAction,
              float seconds, std::optional<InfoBarSeverity> severity, std::weak_ptr<const UiElement> owner)
        : m_message(std::move(message)), m_actionText(std::move(actionText)), m_onAction(std::move(onAction)),
          m_remaining(seconds), m_severity(severity), m_owner(std::move(owner)), m_owned(!m_owner.expired()) {}

    void Update(float dt) override {
        UiElement::Update(dt);
        // Checked before the countdown, so a toast whose owner has gone closes at once, however
        // much time it has left.
        if (m_owned && !OwnerShown()) {
            CloseSelf();
            return;
        }
        // A duration of zero or less closes on the first update. Otherwise the time left is also
        // the delay of the next requested frame, so expiry is noticed without other activity in
        // the scene.
        m_remaining -= dt;
        if (m_remaining <= 0)
            CloseSelf();
        else
            RequestFrameIn(m_remaining);
    }

    void Layout() override {
        const auto& theme = Theme();
        const auto font = theme.Typography.Font(Toast::FontSize);
        // A message 200 wide with an icon and an action 40 wide asks for 200 + 32 + 26 + 40 + 22 =
        // 320; an area 300 wide caps that at 260.
        float width = GlyphFallback::Measure(m_message, font) + MessageChrome;
        if (m_severity) width += IconAdvance;
        if (HasAction()) width += GlyphFallback::Measure(*m_actionText, font) + ActionChrome;
        Gfx::Rect area = Bounds();
        // The root's bounds position the pill; its own bounds serve only while there is no scene
        // or root.
        if (auto scene = Scene(); scene && scene->Root()) area = scene->Root()->Bounds();
        width = std::min(width, area.Width() - WindowMargin);
        const float bottom = area.Bottom - Toast::BottomMargin;
        SelfSize(Gfx::Rect::FromLTRB(area.CenterX() - width / 2, bottom - Toast::Height,
                                     area.CenterX() + width / 2, bottom));
        UiElement::Layout();
    }

    void OnDraw(Gfx::Canvas& canvas) override {
        const auto& theme = Theme();
        const auto& colors = theme.Colors;
        const auto& b = Bounds();
        const float radius = b.Height() / 2;
        Elevation::DrawShadow(canvas, b, radius, theme.Shadows.Level2);
        canvas.DrawRoundRect(b, radius, radius, Gfx::Paint(colors.Surface, true));
        canvas.DrawRoundRect(b, radius, radius, Gfx::Paint::MakeStroke(colors.Border, 1));

        const auto font = theme.Typography.Font(Toast::FontSize);
        const auto metrics = font.Metrics();
        const float baseline = b.CenterY() - (metrics.Ascent + metrics.Descent) / 2;
        float x = b.Left + SidePadding;
        if (m_severity) {
            IconRenderer::Draw(canvas, IconFor(*m_severity),
                               Gfx::Rect::FromXYWH(x, b.CenterY() - IconEdge / 2, IconEdge, IconEdge),
                               IconColor(*m_severity, colors), IconStroke);
            x += IconAdvance;
        }
        // From here x and messageRight enclose the message. In the uncapped pill of 320 they are
        // 42 and 242 from its left edge, exactly the 200 measured; capped at 260 they leave 140.
        float messageRight = b.Right - SidePadding;
        if (HasAction()) {
            GlyphFallback::Draw(canvas, *m_actionText, b.Right - SidePadding, baseline, Gfx::TextAlign::Right,
                                font, Gfx::Paint(colors.Accent, true));
            messageRight -= GlyphFallback::Measure(*m_actionText, font) + ActionChrome;
        }
        // A pill capped by the window's width shortens its message rather than run under the action.
        std::string_view shown = m_message;
        // Declared outside the branch because shown may point into it until the message is drawn.
        std::optional<std::string> fitted;
        // The pill was sized to the message, so only a cap by the window cuts it; the slack keeps
        // rounding of the measured widths from eliding a message that was given its room.
        if (GlyphFallback::Measure(m_message, font) > messageRight - x + 0.5f) {
            // The room can be negative when icon and action fill a narrow pill, hence the floor at
            // zero. Without a fitted text shown becomes empty and the message is not drawn.
            fitted = TextElide::Fit(m_message, font, std::max(0.0f, messageRight - x));
            shown = fitted ? std::string_view(*fitted) : std::string_view();
        }
        if (!shown.empty())
            GlyphFallback::Draw(canvas, shown, x, baseline, Gfx::TextAlign::Left, font,
                                Gfx::Paint(colors.Text, true));
    }

    // OnClick gets no position, so the press is remembered here to tell a click on the action from
    // one on the message.
    void OnPointerDown(const PointerEvent& e) override { m_pressX = e.X; }

    // Any click closes the toast, but the action runs only for a press in its zone, which reaches
    // to the pill's right edge. With that edge at 500 and an action 40 wide the zone starts at 500
    // - 16 - 40 - 6 = 438.
    void OnClick() override {
        if (HasAction() && m_onAction) {
            const auto font = Theme().Typography.Font(Toast::FontSize);
            const float zone =
                Bounds().Right - SidePadding - GlyphFallback::Measure(*m_actionText, font) - ActionZoneSlack;
            if (m_pressX >= zone) m_onAction();
        }
        CloseSelf();
    }

    float Remaining() const { return m_remaining; }

private:
    // An empty action text counts as none. Layout, OnDraw and OnClick ask this before they
    // dereference m_actionText.
    bool HasAction() const { return m_actionText && !m_actionText->empty(); }
    // Whether the owner is still in the tree of the scene the toast shows in.
    bool OwnerShown() const {
        auto owner = m_owner.lock();
        if (!owner) return false;
        auto scene = Scene();
        // While the toast has no scene there is no tree to search, so an owner that is still alive
        // counts as shown.
        return !scene || UiScene::IsInSubtree(scene->Root().get(), owner.get());
    }

    void CloseSelf() {
        if (auto scene = Scene()) scene->ClosePopup(shared_from_this());
    }

    static IconGlyph IconFor(InfoBarSeverity severity) {
        switch (severity) {
        case InfoBarSeverity::Success:
            return IconGlyph::Check;
        case InfoBarSeverity::Warning:
            return IconGlyph::Warning;
        case InfoBarSeverity::Error:
            return IconGlyph::Error;
        default:
            return IconGlyph::Info;
        }
    }

    // Success, warning and error keep fixed colours in every theme; other severities follow the
    // theme's accent.
    static Gfx::Color IconColor(InfoBarSeverity severity, const ColorTokens& colors) {
        switch (severity) {
        case InfoBarSeverity::Success:
            return SuccessColor;
        case InfoBarSeverity::Warning:
            return WarningColor;
        case InfoBarSeverity::Error:
            return ErrorColor;
        default:
            return colors.Accent;
        }
    }

    std::string m_message;
    std::optional<std::string> m_actionText;
    std::function<void()> m_onAction;
    float m_remaining;
    std::optional<InfoBarSeverity> m_severity;
    std::weak_ptr<const UiElement> m_owner;
    // Tells a toast that never had an owner from one whose owner has died, since m_owner is
    // expired in both cases. It must stay declared after m_owner, from which the constructor
    // computes it.
    bool m_owned;
    float m_pressX = 0;
};

} // namespace

std::shared_ptr<UiElement> Toast::Show(const std::shared_ptr<UiScene>& scene, std::string message,
                                       std::optional<std::string> actionText, std::function<void()> onAction,
                                       float durationSeconds, std::optional<InfoBarSeverity> severity,
                                       std::weak_ptr<const UiElement> owner) {
    if (!scene) throw vt::ArgumentNullException("scene");
    auto view = std::make_shared<ToastView>(std::move(message), std::move(actionText), std::move(onAction),
                                            durationSeconds, severity, std::move(owner));
    // The scene keeps its current toast; a replacement closes the one before it.
    if (auto previous = scene->Services().ExchangeToast(view)) scene->ClosePopup(std::move(previous));
    // Both captures are weak, so the callback handed to the scene keeps neither the scene nor the
    // toast alive. It passes on the view that closed, which may no longer be the current one.
    std::weak_ptr<UiScene> weakScene = scene;
    std::weak_ptr<UiElement> weakView = view;
    scene->OpenPopup(
        view,
        [weakScene, weakView] {
            if (auto owner = weakScene.lock()) owner->Services().ReleaseToast(weakView);
        },
        false);
    return view;
}

std::shared_ptr<UiElement> Toast::ShowFor(const std::shared_ptr<const UiElement>& owner,
                                          const std::shared_ptr<UiScene>& scene, std::string message,
                                          float durationSeconds, InfoBarSeverity severity) {
    // A null owner would otherwise turn into an empty weak pointer, and the toast would run on its
    // timer alone. A null scene is left for Show to reject.
    if (!owner) throw vt::ArgumentNullException("owner");
    return Show(scene, std::move(message), std::nullopt, {}, durationSeconds, severity, owner);
}

std::shared_ptr<UiElement> Toast::Current(const UiScene& scene) {
    return scene.Services().CurrentToast();
}

} // namespace Vantrel
