#include "Toolkit/Core/UiScene.h"
#include "Toolkit/Core/Animation.h"
#include "Toolkit/Core/FrameDispatcher.h"
#include "Toolkit/Core/Theme.h"

#include "core/SceneOverlays.h"

#include "Gfx/Canvas.h"

#include "vt/environment.h"
#include "vt/exception.h"

#include <algorithm>
#include <utility>

// The scene's tree and its frame: attaching the trees, update, layout and drawing, overlays' entrance
// and the tooltip last. Input lives in UiSceneInput.cpp, popups and dialogs in UiSceneOverlays.cpp.

namespace Vantrel {

namespace {

// An open overlay's element and entrance progress, copied before a frame pass that may open or close
// overlays. Only these two are copied: the entries' close callbacks are not needed by the pass.
struct OverlayFrame {
    std::shared_ptr<UiElement> Element;
    float Progress;
};

template <class Entry> std::vector<OverlayFrame> Snapshot(const std::vector<Entry>& entries) {
    std::vector<OverlayFrame> frames;
    frames.reserve(entries.size());
    for (const auto& entry : entries)
        frames.push_back({entry.Element, entry.Progress});
    return frames;
}

// The scene whose frame runs on this thread; the previous one comes back when the frame ends, so a
// scene drawn inside another's frame (a preview, a test) leaves it in place.
thread_local UiScene* t_rendering = nullptr;

class RenderingScope {
public:
    explicit RenderingScope(UiScene* scene) : m_previous(std::exchange(t_rendering, scene)) {}
    ~RenderingScope() { t_rendering = m_previous; }
    RenderingScope(const RenderingScope&) = delete;
    RenderingScope& operator=(const RenderingScope&) = delete;

private:
    UiScene* m_previous;
};

} // namespace

// --- asking for frames -----------------------------------------------------------------------------

void UiScene::RequestFrameIn(float seconds) {
    const float delay = seconds > 0 ? seconds : 0.0f;
    if (!m_frameRequest || delay < *m_frameRequest) m_frameRequest = delay;
}

std::optional<float> UiScene::TakeFrameRequest() {
    if (m_dispatcher && m_dispatcher->PendingCount() > 0) RequestFrame();
    return std::exchange(m_frameRequest, std::nullopt);
}

UiScene* UiScene::Rendering() {
    return t_rendering;
}

void UiScene::RequestOwnFrames() {
    if (m_keyRepeat.IsActive()) RequestFrameIn(m_keyRepeat.UntilNext());
    if (m_hovered && !m_tooltip.IsSuppressed() && m_hovered->Tooltip() && !m_hovered->Tooltip()->empty()) {
        if (m_tooltip.Timer() < TooltipDelay)
            RequestFrameIn(TooltipDelay - m_tooltip.Timer());
        else if (m_tooltip.Alpha() < 1)
            RequestFrame();
    }
    const auto& motion = m_theme->Motion;
    for (const auto& dialog : m_dialogs)
        if (dialog.Progress < motion.Dialog()) RequestFrame();
    for (const auto& popup : m_popups)
        if (popup.Progress < motion.Menu()) RequestFrame();
}

// --- tree helpers ------------------------------------------------------------------------------------

bool UiScene::IsInSubtree(const UiElement* root, const UiElement* element) {
    if (!root || !element) return false;
    if (root == element) return true;
    std::vector<const UiElement*> stack{root};
    while (!stack.empty()) {
        const UiElement* current = stack.back();
        stack.pop_back();
        for (const auto& child : current->Children()) {
            if (child.get() == element) return true;
            stack.push_back(child.get());
        }
    }
    return false;
}

void UiScene::Attach(UiElement& root, bool enabled, bool shown) {
    const auto& theme = m_theme;
    m_attachStack.clear();
    m_attachStack.push_back({&root, enabled, shown});
    while (!m_attachStack.empty()) {
        auto [element, parentEnabled, parentShown] = m_attachStack.back();
        m_attachStack.pop_back();
        if (element->m_sceneIdentity != this) {
            element->m_sceneIdentity = this;
            element->m_scene = weak_from_this();
        }
        element->m_attachStamp = m_frameNumber;
        if (element->m_theme != theme) element->m_theme = theme;
        element->m_isEffectivelyEnabled = parentEnabled && element->m_isEnabled;
        // Shown as of the last layout: hidden, parked, or inside what a container does not show (an
        // inactive tab page, a collapsed expander's content).
        element->m_isEffectivelyShown = parentShown && element->m_isVisible && !element->IsParked();
        const auto& children = element->Children();
        for (auto i = children.size(); i-- > 0;) {
            UiElement* child = children[i].get();
            m_attachStack.push_back({child, element->m_isEffectivelyEnabled,
                                     element->m_isEffectivelyShown && element->ShowsChild(*child)});
        }
    }
}

void UiScene::AttachJoined(const UiElement& parent, UiElement& child) {
    if (!IsAttachedThisFrame(parent)) return;
    Attach(child, parent.m_isEffectivelyEnabled, parent.m_isEffectivelyShown && parent.ShowsChild(child));
}

void UiScene::WhenNoLongerShown(const std::shared_ptr<UiElement>& element, std::function<void()> left) {
    if (!element || !left) return;
    m_shownWatches.push_back({element, std::move(left)});
}

void UiScene::CallNoLongerShown() {
    if (m_shownWatches.empty()) return;
    std::vector<std::function<void()>> due;
    std::erase_if(m_shownWatches, [&](ShownWatch& watch) {
        const auto element = watch.Element.lock();
        if (!element) return true;
        if (IsAttachedThisFrame(*element) && element->IsEffectivelyShown()) return false;
        due.push_back(std::move(watch.Left));
        return true;
    });
    // Called once the list is settled: a call may watch again.
    for (const auto& left : due)
        left();
}

bool UiScene::IsAttachedThisFrame(const UiElement& element) const {
    return element.m_sceneIdentity == this && element.m_attachStamp == m_frameNumber;
}

bool UiScene::IsReachable(const UiElement* element) const {
    for (const auto& root : Roots())
        if (IsInSubtree(root.get(), element)) return true;
    return false;
}

void UiScene::ReleaseDetached() {
    if (m_focused && !IsReachable(m_focused.get())) SetFocus(nullptr);
    if (m_hovered && !IsReachable(m_hovered.get())) {
        auto hovered = std::move(m_hovered);
        m_hovered = nullptr;
        if (hovered->m_isHovered) {
            hovered->m_isHovered = false;
            hovered->OnPointerLeave();
        }
    }
    if (m_pressed && !IsReachable(m_pressed.get())) {
        m_pressed->m_isPressed = false;
        m_pressed = nullptr;
    }
}

void UiScene::SetTheme(std::shared_ptr<const ThemeData> value) {
    if (!value) throw vt::ArgumentNullException("value");
    m_theme = std::move(value);
}

void UiScene::SetRoot(std::shared_ptr<UiElement> value) {
    if (value == m_root) return;
    m_root = std::move(value);
    ReleaseDetached();
}

std::vector<std::shared_ptr<UiElement>> UiScene::Roots() const {
    std::vector<std::shared_ptr<UiElement>> roots;
    roots.reserve(m_popups.size() + m_dialogs.size() + 1);
    for (auto i = m_popups.size(); i-- > 0;)
        roots.push_back(m_popups[i].Element);
    for (auto i = m_dialogs.size(); i-- > 0;)
        roots.push_back(m_dialogs[i].Element);
    if (m_root) roots.push_back(m_root);
    return roots;
}

std::shared_ptr<UiElement> UiScene::InteractiveRoot() const {
    return m_dialogs.empty() ? m_root : m_dialogs.back().Element;
}

std::shared_ptr<UiElement> UiScene::FindHit(Gfx::Point point) const {
    for (auto i = m_popups.size(); i-- > 0;)
        if (auto hit = m_popups[i].Element->FindElementAt(point)) return hit;
    // Nothing below a modal dialog can be hit, even where the dialog itself has nothing.
    if (!m_dialogs.empty()) return m_dialogs.back().Element->FindElementAt(point);
    return m_root ? m_root->FindElementAt(point) : nullptr;
}

// --- the frame -----------------------------------------------------------------------------------------

void UiScene::Render(Gfx::Canvas& canvas, float dt) {
    m_frameThreadId = vt::Environment::CurrentManagedThreadId();
    ++m_frameNumber;
    const RenderingScope rendering(this);
    if (m_dispatcher) m_dispatcher->Drain(m_onDispatchError);
    // Held for the frame: an update may switch the scene's theme, which its elements take up next frame.
    const std::shared_ptr<const ThemeData> theme = m_theme;

    if (m_root) {
        Attach(*m_root);
        m_root->Update(dt);
    }
    // Over copies: an update may open or close popups and dialogs.
    const auto updateOverlays = [this, dt](auto& entries) {
        for (const auto& overlay : Snapshot(entries)) {
            Attach(*overlay.Element);
            overlay.Element->Update(dt);
            for (auto& live : entries) {
                if (live.Element == overlay.Element) {
                    live.Progress += dt;
                    break;
                }
            }
        }
    };
    updateOverlays(m_dialogs);
    updateOverlays(m_popups);

    // Focus, hover and press never stay with an element that left the tree or was disabled; nor does
    // focus stay with one that is no longer shown, where typing would change it unseen.
    if (m_focused && (!IsAttachedThisFrame(*m_focused) || !m_focused->IsEffectivelyEnabled() ||
                      !m_focused->IsEffectivelyShown()))
        SetFocus(nullptr);
    if ((m_hovered && !IsAttachedThisFrame(*m_hovered)) || (m_pressed && !IsAttachedThisFrame(*m_pressed)))
        ReleaseDetached();
    CallNoLongerShown();

    AdvanceKeyRepeat(dt);
    m_tooltip.Advance(dt, m_hovered.get());
    RequestOwnFrames();

    if (m_root) m_root->Layout();
    for (const auto& overlay : Snapshot(m_dialogs))
        overlay.Element->Layout();
    for (const auto& overlay : Snapshot(m_popups))
        overlay.Element->Layout();

    m_clearedTo = m_clearColor.value_or(theme->Colors.AppBackground);
    canvas.Clear(m_clearedTo);
    if (m_root) {
        m_freshClearFor = m_root.get();
        struct Reset {
            const UiElement*& Slot;
            ~Reset() { Slot = nullptr; }
        } reset{m_freshClearFor};
        // Whatever clip or transform the tree leaves behind stays with the tree: the scrim and the
        // overlays cover the whole window, rail and app bar included.
        const int saved = canvas.Save();
        m_root->Draw(canvas);
        canvas.RestoreToCount(saved);
    }
    for (const auto& overlay : Snapshot(m_dialogs))
        DrawEntrance(canvas, *overlay.Element, overlay.Progress, true);
    for (const auto& overlay : Snapshot(m_popups))
        DrawEntrance(canvas, *overlay.Element, overlay.Progress, false);
    DrawTooltip(canvas);
}

void UiScene::DrawEntrance(Gfx::Canvas& canvas, UiElement& element, float progress, bool dialog) {
    const ThemeData& theme = *m_theme;
    const float duration = dialog ? theme.Motion.Dialog() : theme.Motion.Menu();
    const float t = std::min(1.0f, progress / std::max(0.001f, duration));
    const float eased =
        theme.Interaction.EntranceEasing == 1 ? Easing::EmphasizedDecelerate(t) : Easing::CubicOut(t);
    if (dialog && m_root) {
        const auto backdrop = theme.Colors.Backdrop;
        const auto alpha =
            static_cast<uint8_t>(static_cast<float>(backdrop.Alpha()) * std::clamp(eased, 0.0f, 1.0f));
        canvas.DrawRect(m_root->Bounds(), Gfx::Paint(backdrop.WithAlpha(alpha), false));
    }
    if (eased >= 1) {
        element.Draw(canvas);
        return;
    }
    const auto& bounds = element.Bounds();
    const auto layerAlpha = static_cast<uint8_t>(std::clamp(eased, 0.0f, 1.0f) * 255.0f);
    canvas.SaveLayerAlpha(bounds.Inflate(60, 60), layerAlpha);
    if (dialog) {
        const float scale = 0.97f + 0.03f * eased;
        canvas.Translate(bounds.CenterX(), bounds.CenterY());
        canvas.Scale(scale, scale);
        canvas.Translate(-bounds.CenterX(), -bounds.CenterY());
    } else {
        canvas.Translate(0, -6 * (1 - eased));
    }
    element.Draw(canvas);
    canvas.Restore();
}

void UiScene::DrawTooltip(Gfx::Canvas& canvas) {
    if (!IsTooltipShowing()) return;
    const auto area = m_root ? m_root->Bounds() : Gfx::Rect{};
    SceneOverlays::DrawTooltip(canvas, *m_theme, *m_hovered->Tooltip(), m_lastPointer, area, TooltipAlpha());
}

} // namespace Vantrel
