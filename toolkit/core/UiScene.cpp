#include <Vantrel/Animation.h>
#include <Vantrel/Theme.h>
#include <Vantrel/UiScene.h>

#include "core/SceneOverlays.h"

#include <Vantrel/Gfx/Canvas.h>

#include <vt/environment.h>
#include <vt/exception.h>

#include <algorithm>

namespace Vantrel {

namespace {

bool IsRepeatableKey(Key key) {
    switch (key) {
    case Key::Left:
    case Key::Right:
    case Key::Up:
    case Key::Down:
    case Key::Home:
    case Key::End:
    case Key::Backspace:
    case Key::Delete:
        return true;
    default:
        return false;
    }
}

// The ancestors of target under root, nearest parent first (target excluded); empty when target is
// root or not below it. Walks with an explicit stack: trees can be deep.
std::vector<UiElement*> AncestorsOf(UiElement& root, const UiElement* target) {
    struct Frame {
        UiElement* Element;
        size_t Next;
    };
    std::vector<Frame> path{{&root, 0}};
    while (!path.empty()) {
        auto& top = path.back();
        if (top.Element == target) {
            std::vector<UiElement*> ancestors;
            for (size_t i = path.size() - 1; i-- > 0;)
                ancestors.push_back(path[i].Element);
            return ancestors;
        }
        const auto& children = top.Element->Children();
        if (top.Next < children.size()) {
            UiElement* child = children[top.Next++].get();
            path.push_back({child, 0});
        } else {
            path.pop_back();
        }
    }
    return {};
}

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

// Repeated closes are bounded: an OnClosed that keeps opening popups must not spin forever.
constexpr size_t CloseLoopSlack = 64;

} // namespace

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

UiScene::UiScene() {
    // The version first: a change made in between is then picked up on the first frame.
    m_themeVersion = Vantrel::Theme::Version();
    m_theme = Vantrel::Theme::Current();
}

const ThemeData& UiScene::Theme() const {
    return *m_theme;
}

void UiScene::SetTheme(std::shared_ptr<ThemeData> value) {
    if (!value) throw vt::ArgumentNullException("value");
    m_theme = std::move(value);
    m_ownTheme = true;
}

void UiScene::FollowApplicationTheme() {
    if (m_ownTheme) return;
    const uint64_t version = Vantrel::Theme::Version();
    if (version == m_themeVersion) return;
    m_theme = Vantrel::Theme::Current();
    m_themeVersion = version;
}

void UiScene::Attach(UiElement& root) {
    m_attachStack.clear();
    m_attachStack.emplace_back(&root, true);
    while (!m_attachStack.empty()) {
        auto [element, parentEnabled] = m_attachStack.back();
        m_attachStack.pop_back();
        if (element->m_sceneIdentity != this) {
            element->m_sceneIdentity = this;
            element->m_scene = weak_from_this();
        }
        element->m_attachStamp = m_frameNumber;
        if (element->m_theme != m_theme) element->m_theme = m_theme;
        element->m_isEffectivelyEnabled = parentEnabled && element->m_isEnabled;
        const auto& children = element->Children();
        for (auto i = children.size(); i-- > 0;)
            m_attachStack.emplace_back(children[i].get(), element->m_isEffectivelyEnabled);
    }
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
    if (m_dispatcher) m_dispatcher->Drain(m_onDispatchError);
    FollowApplicationTheme();
    const ThemeData* theme = m_theme.get();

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

    // Focus, hover and press never stay with an element that left the tree or was disabled.
    if (m_focused && (!IsAttachedThisFrame(*m_focused) || !m_focused->IsEffectivelyEnabled()))
        SetFocus(nullptr);
    if ((m_hovered && !IsAttachedThisFrame(*m_hovered)) || (m_pressed && !IsAttachedThisFrame(*m_pressed)))
        ReleaseDetached();

    AdvanceKeyRepeat(dt);
    if (!m_tooltipSuppressed && m_hovered && m_hovered->Tooltip().has_value()) m_tooltipTimer += dt;

    if (m_root) m_root->Layout();
    for (const auto& overlay : Snapshot(m_dialogs))
        overlay.Element->Layout();
    for (const auto& overlay : Snapshot(m_popups))
        overlay.Element->Layout();

    canvas.Clear(m_clearColor.value_or(theme->Colors.AppBackground));
    if (m_root) m_root->Draw(canvas);
    for (const auto& overlay : Snapshot(m_dialogs))
        DrawEntrance(canvas, *overlay.Element, overlay.Progress, true);
    for (const auto& overlay : Snapshot(m_popups))
        DrawEntrance(canvas, *overlay.Element, overlay.Progress, false);
    DrawTooltip(canvas);
}

void UiScene::DrawEntrance(Gfx::Canvas& canvas, UiElement& element, float progress, bool dialog) {
    const ThemeData* theme = m_theme.get();
    const float duration = dialog ? theme->Motion.Dialog() : theme->Motion.Menu();
    const float t = std::min(1.0f, progress / std::max(0.001f, duration));
    const float eased =
        theme->Interaction.EntranceEasing == 1 ? Easing::EmphasizedDecelerate(t) : Easing::CubicOut(t);
    if (dialog && m_root) {
        const auto backdrop = theme->Colors.Backdrop;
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

bool UiScene::IsTooltipShowing() const {
    return !m_tooltipSuppressed && m_hovered && m_tooltipTimer >= TooltipDelay &&
           m_hovered->Tooltip().has_value() && !m_hovered->Tooltip()->empty();
}

float UiScene::TooltipAlpha() const {
    return std::clamp((m_tooltipTimer - TooltipDelay) / 0.1f, 0.0f, 1.0f);
}

void UiScene::DrawTooltip(Gfx::Canvas& canvas) {
    if (!IsTooltipShowing()) return;
    const auto area = m_root ? m_root->Bounds() : Gfx::Rect{};
    SceneOverlays::DrawTooltip(canvas, *m_theme, *m_hovered->Tooltip(), m_lastPointer, area, TooltipAlpha());
}

// --- pointer -------------------------------------------------------------------------------------------

void UiScene::PointerMove(Gfx::Point point) {
    m_lastPointer = point;
    if (m_pointerMoved) m_pointerMoved(point);
    if (m_pressed) {
        // The pressed element has the pointer until release; hover waits meanwhile.
        auto pressed = m_pressed;
        pressed->OnPointerMove({point.X, point.Y, 0, KeyModifiers::None});
        return;
    }
    UpdateHover(point);
}

void UiScene::UpdateHover(Gfx::Point point) {
    auto hit = FindHit(point);
    const bool enabled = hit && hit->IsEffectivelyEnabled();
    const PointerEvent move{point.X, point.Y, 0, KeyModifiers::None};
    if (hit != m_hovered) {
        auto old = std::move(m_hovered);
        if (old && old->m_isHovered) {
            old->m_isHovered = false;
            old->OnPointerLeave();
        }
        // Kept even when disabled, so that its tooltip can still show.
        m_hovered = hit;
        m_tooltipTimer = 0;
        m_tooltipSuppressed = false;
        if (enabled) {
            hit->m_isHovered = true;
            hit->OnPointerEnter();
            hit->OnPointerMove(move);
        }
    } else if (enabled) {
        hit->OnPointerMove(move);
    }
    const auto wanted = enabled ? hit->Cursor() : CursorType::Arrow;
    if (wanted != m_currentCursor) {
        if (m_cursorService) m_cursorService->SetCursor(wanted);
        m_currentCursor = wanted;
    }
}

void UiScene::PointerDown(const PointerEvent& e) {
    m_tooltipSuppressed = true;
    m_tooltipTimer = 0;
    const Gfx::Point point{e.X, e.Y};

    const PopupEntry* dismissible = nullptr;
    for (auto i = m_popups.size(); i-- > 0;) {
        if (m_popups[i].LightDismiss) {
            dismissible = &m_popups[i];
            break;
        }
    }
    const bool lightDismissOpen = dismissible != nullptr;
    if (dismissible) {
        bool inside = false;
        for (const auto& entry : m_popups)
            if (entry.Group == dismissible->Group && entry.Element->FindElementAt(point)) inside = true;
        if (!inside) {
            // The press only closes the group; nothing below sees it.
            ClosePopupGroup(dismissible->Element);
            return;
        }
    }

    auto target = FindHit(point);
    if (target && !target->IsEffectivelyEnabled()) return;

    const PopupEntry* owner = nullptr;
    if (target) {
        for (const auto& entry : m_popups) {
            if (IsInSubtree(entry.Element.get(), target.get())) {
                owner = &entry;
                break;
            }
        }
    }
    if (owner) {
        if (auto focusable = owner->Element->FindFocusableAt(point)) SetFocus(std::move(focusable));
    } else if (!lightDismissOpen) {
        auto interactive = InteractiveRoot();
        SetFocus(interactive ? interactive->FindFocusableAt(point) : nullptr);
    }

    m_pressed = target;
    if (!target) return;
    target->m_isPressed = true;
    target->OnPointerDown(e);
    for (const auto& root : Roots()) {
        if (!IsInSubtree(root.get(), target.get())) continue;
        for (auto* ancestor : AncestorsOf(*root, target.get()))
            ancestor->OnDescendantPointerDown(e);
        break;
    }
}

void UiScene::PointerUp(const PointerEvent& e) {
    if (!m_pressed) return;
    auto released = std::move(m_pressed);
    m_pressed = nullptr;
    released->m_isPressed = false;
    released->OnPointerUp(e);
    const Gfx::Point point{e.X, e.Y};
    if (released->HitTest(point)) {
        if (e.Button == 0) {
            released->OnClick();
        } else if (e.Button == 1 && m_popups.empty()) {
            if (auto interactive = InteractiveRoot()) DispatchContextRequest(*interactive, e);
        }
    }
    UpdateHover(point);
}

bool UiScene::DispatchContextRequest(UiElement& element, const PointerEvent& e) {
    if (!element.IsEffectivelyEnabled()) return false;
    if (RoutesToChildren(element, {e.X, e.Y})) {
        const auto& children = element.Children();
        for (auto i = children.size(); i-- > 0;) {
            auto child = children[i];
            if (child->FindElementAt({e.X, e.Y}) && DispatchContextRequest(*child, e)) return true;
        }
    }
    if (!element.HitTest({e.X, e.Y})) return false;
    if (element.OnContextRequested(e)) return true;
    if (element.ContextMenu().Count() > 0) {
        OpenContextMenu(element.ContextMenu(), {e.X, e.Y});
        return true;
    }
    return false;
}

// Wheel steps and context requests go to children only where the element's own hit testing would
// reach them: a scroll view's content outside its viewport, or a design surface's content (laid out in
// its own coordinates), is not under the pointer even where its bounds say so.
bool UiScene::RoutesToChildren(UiElement& element, Gfx::Point point) {
    auto target = element.FindElementAt(point);
    return target && target.get() != &element;
}

bool UiScene::PointerScroll(Gfx::Point point, float dy, float dx, KeyModifiers modifiers) {
    m_tooltipSuppressed = true;
    m_tooltipTimer = 0;
    std::vector<std::shared_ptr<UiElement>> popups;
    for (auto i = m_popups.size(); i-- > 0;)
        popups.push_back(m_popups[i].Element);
    for (const auto& popup : popups)
        if (OfferScroll(*popup, point, dy, dx, modifiers)) return true;
    auto interactive = InteractiveRoot();
    return interactive && OfferScroll(*interactive, point, dy, dx, modifiers);
}

bool UiScene::OfferScroll(UiElement& element, Gfx::Point point, float dy, float dx, KeyModifiers modifiers) {
    if (!element.IsEffectivelyEnabled()) return false;
    if (RoutesToChildren(element, point)) {
        const auto& children = element.Children();
        for (auto i = children.size(); i-- > 0;) {
            auto child = children[i];
            if (child->FindElementAt(point) && OfferScroll(*child, point, dy, dx, modifiers)) return true;
        }
    }
    return element.HitTest(point) && element.OnScroll(dy, dx, modifiers);
}

// --- keyboard ------------------------------------------------------------------------------------------

void UiScene::KeyDown(const KeyEvent& e) {
    CancelKeyRepeat();
    // Shortcuts win over the focused element, even inside a text box.
    if (e.IsShortcut() && m_acceleratorHandler && m_acceleratorHandler(e)) return;
    if (m_focused) {
        auto focused = m_focused;
        if (focused->OnKeyDown(e)) {
            if (IsRepeatableKey(e.Key) && m_focused == focused) {
                m_repeatActive = true;
                m_repeatEvent = e;
                m_repeatTimer = 0;
            }
            return;
        }
    }
    if (e.Key == Key::Tab) {
        CycleFocus(e.Shift());
    } else if (e.Key == Key::Escape) {
        for (auto i = m_popups.size(); i-- > 0;) {
            if (m_popups[i].LightDismiss) {
                ClosePopup(m_popups[i].Element);
                return;
            }
        }
        if (!m_dialogs.empty()) {
            CloseDialog(m_dialogs.back().Element);
            return;
        }
        SetFocus(nullptr);
    }
}

void UiScene::KeyUp(Key key) {
    if (m_repeatActive && m_repeatEvent.Key == key) CancelKeyRepeat();
    if (m_focused) {
        auto focused = m_focused;
        focused->OnKeyUp(key);
    }
}

void UiScene::CancelKeyRepeat() {
    m_repeatActive = false;
    m_repeatTimer = 0;
}

void UiScene::AdvanceKeyRepeat(float dt) {
    if (!m_repeatActive || !m_focused) return;
    m_repeatTimer += dt;
    // At most a handful per frame: a long stall must not flood the element with repeats.
    for (int32_t sent = 0; sent < MaxRepeatsPerFrame && m_repeatTimer >= KeyRepeatDelay; ++sent) {
        m_repeatTimer -= KeyRepeatInterval;
        auto focused = m_focused;
        focused->OnKeyDown(m_repeatEvent);
        if (!m_repeatActive || !m_focused) break;
    }
}

void UiScene::CycleFocus(bool backwards) {
    auto interactive = InteractiveRoot();
    if (!interactive) return;
    std::vector<std::shared_ptr<UiElement>> focusables;
    std::vector<UiElement*> stack{interactive.get()};
    while (!stack.empty()) {
        UiElement* element = stack.back();
        stack.pop_back();
        if (!element->IsEffectivelyEnabled()) continue;
        if (element->IsFocusable()) focusables.push_back(element->shared_from_this());
        const auto& children = element->Children();
        for (auto i = children.size(); i-- > 0;)
            stack.push_back(children[i].get());
    }
    if (focusables.empty()) return;
    const auto found = std::find(focusables.begin(), focusables.end(), m_focused);
    const auto count = static_cast<std::ptrdiff_t>(focusables.size());
    std::ptrdiff_t index = found == focusables.end() ? -1 : found - focusables.begin();
    if (backwards)
        index = index <= 0 ? count - 1 : index - 1;
    else
        index = (index + 1) % count;
    SetFocus(focusables[static_cast<size_t>(index)]);
}

void UiScene::SetFocus(std::shared_ptr<UiElement> element) {
    if (element == m_focused) return;
    CancelKeyRepeat();
    auto old = std::move(m_focused);
    m_focused = nullptr;
    if (old) {
        old->m_isFocused = false;
        // A popup that closes because its owner lost focus must not hand focus back to that owner
        // while focus is moving elsewhere.
        m_changingFocus = true;
        try {
            old->OnFocusLost();
        } catch (...) {
            m_changingFocus = false;
            throw;
        }
        m_changingFocus = false;
    }
    m_focused = std::move(element);
    if (m_focused) {
        auto focused = m_focused;
        focused->m_isFocused = true;
        focused->OnFocusGained();
    }
}

// --- popups and dialogs --------------------------------------------------------------------------------

bool UiScene::PostIfOffFrameThread(std::function<void()> operation) {
    if (!m_dispatcher || m_frameThreadId == 0 || vt::Environment::CurrentManagedThreadId() == m_frameThreadId)
        return false;
    auto weak = weak_from_this();
    if (weak.expired()) {
        m_dispatcher->Post(std::move(operation));
    } else {
        m_dispatcher->Post([weak = std::move(weak), operation = std::move(operation)] {
            if (!weak.expired()) operation();
        });
    }
    return true;
}

void UiScene::OpenPopup(std::shared_ptr<UiElement> element, std::function<void()> onClosed,
                        bool lightDismiss) {
    if (!element) throw vt::ArgumentNullException("element");
    if (PostIfOffFrameThread(
            [this, element, onClosed, lightDismiss] { OpenPopup(element, onClosed, lightDismiss); }))
        return;
    Attach(*element);
    m_popups.push_back({element, std::move(onClosed), m_nextPopupGroup++, 0, lightDismiss, m_focused});
}

void UiScene::OpenPopup(std::shared_ptr<UiElement> element, std::shared_ptr<UiElement> parentPopup,
                        std::function<void()> onClosed) {
    if (!element) throw vt::ArgumentNullException("element");
    if (PostIfOffFrameThread(
            [this, element, parentPopup, onClosed] { OpenPopup(element, parentPopup, onClosed); }))
        return;
    Attach(*element);
    std::optional<int32_t> group;
    for (const auto& entry : m_popups) {
        if (entry.Element == parentPopup) {
            group = entry.Group;
            break;
        }
    }
    m_popups.push_back(
        {element, std::move(onClosed), group ? *group : m_nextPopupGroup++, 0, true, m_focused});
}

void UiScene::ClosePopupAt(size_t index) {
    auto entry = std::move(m_popups[index]);
    m_popups.erase(m_popups.begin() + static_cast<std::ptrdiff_t>(index));
    ClearInteractionState(*entry.Element);
    RestoreFocus(entry.ReturnFocus, *entry.Element);
    if (entry.OnClosed) entry.OnClosed();
}

void UiScene::ClosePopup(std::shared_ptr<UiElement> element) {
    if (PostIfOffFrameThread([this, element] { ClosePopup(element); })) return;
    auto indexOf = [this, &element]() -> std::optional<size_t> {
        for (size_t i = 0; i < m_popups.size(); ++i)
            if (m_popups[i].Element == element) return i;
        return std::nullopt;
    };
    auto first = indexOf();
    if (!first) return;
    const int32_t group = m_popups[*first].Group;
    for (size_t guard = m_popups.size() + CloseLoopSlack; guard > 0; --guard) {
        auto at = indexOf();
        if (!at) return;
        std::optional<size_t> later;
        for (size_t j = m_popups.size(); j-- > *at + 1;) {
            if (m_popups[j].Group == group) {
                later = j;
                break;
            }
        }
        if (!later) {
            ClosePopupAt(*at);
            return;
        }
        ClosePopupAt(*later);
    }
}

void UiScene::ClosePopupGroup(std::shared_ptr<UiElement> element) {
    if (PostIfOffFrameThread([this, element] { ClosePopupGroup(element); })) return;
    std::optional<int32_t> group;
    for (const auto& entry : m_popups) {
        if (entry.Element == element) {
            group = entry.Group;
            break;
        }
    }
    if (!group) return;
    for (size_t guard = m_popups.size() + CloseLoopSlack; guard > 0; --guard) {
        std::optional<size_t> last;
        for (size_t j = m_popups.size(); j-- > 0;) {
            if (m_popups[j].Group == *group) {
                last = j;
                break;
            }
        }
        if (!last) return;
        ClosePopupAt(*last);
    }
}

void UiScene::CloseAllPopups() {
    if (PostIfOffFrameThread([this] { CloseAllPopups(); })) return;
    for (size_t guard = m_popups.size() + CloseLoopSlack; guard > 0 && !m_popups.empty(); --guard)
        ClosePopupAt(m_popups.size() - 1);
}

void UiScene::ShowDialog(std::shared_ptr<UiElement> element, std::function<void()> onClosed) {
    if (!element) throw vt::ArgumentNullException("element");
    if (PostIfOffFrameThread([this, element, onClosed] { ShowDialog(element, onClosed); })) return;
    CloseAllPopups();
    std::weak_ptr<UiElement> returnFocus = m_focused;
    SetFocus(nullptr);
    Attach(*element);
    m_dialogs.push_back({element, std::move(onClosed), 0, std::move(returnFocus)});
}

void UiScene::CloseDialog(std::shared_ptr<UiElement> element) {
    if (PostIfOffFrameThread([this, element] { CloseDialog(element); })) return;
    auto found = std::find_if(m_dialogs.begin(), m_dialogs.end(),
                              [&element](const DialogEntry& entry) { return entry.Element == element; });
    if (found == m_dialogs.end()) return;
    auto entry = std::move(*found);
    m_dialogs.erase(found);
    CloseAllPopups();
    ClearInteractionState(*entry.Element);
    if (m_focused && IsInSubtree(entry.Element.get(), m_focused.get())) SetFocus(nullptr);
    RestoreFocus(entry.ReturnFocus, *entry.Element);
    if (entry.OnClosed) entry.OnClosed();
}

void UiScene::RestoreFocus(const std::weak_ptr<UiElement>& previous, const UiElement& closed) {
    if (m_changingFocus) return;
    if (m_focused && !IsInSubtree(&closed, m_focused.get())) return;
    auto element = previous.lock();
    if (!element || IsInSubtree(&closed, element.get())) return;
    if (!element->IsFocusable() || !element->IsVisible() || !element->IsEffectivelyEnabled()) return;
    if (!IsReachable(element.get())) return;
    SetFocus(std::move(element));
}

void UiScene::OpenContextMenu(const vt::ReadOnlyList<std::shared_ptr<MenuItem>>& items, Gfx::Point point) {
    if (PostIfOffFrameThread([this, items, point] { OpenContextMenu(items, point); })) return;
    if (items.empty()) return;
    if (auto menu = SceneOverlays::BuildContextMenu(items, point)) OpenPopup(std::move(menu), {}, true);
}

void UiScene::ClearInteractionState(const UiElement& element) {
    if (m_hovered && IsInSubtree(&element, m_hovered.get())) {
        auto hovered = std::move(m_hovered);
        m_hovered = nullptr;
        if (hovered->m_isHovered) {
            hovered->m_isHovered = false;
            hovered->OnPointerLeave();
        }
    }
    if (m_pressed && IsInSubtree(&element, m_pressed.get())) {
        m_pressed->m_isPressed = false;
        m_pressed = nullptr;
    }
}

} // namespace Vantrel
