#include "Toolkit/Core/UiScene.h"

#include <algorithm>
#include <optional>

// The scene's input: pointer moves, presses, wheel steps, keys, key repeat and focus.

namespace Vantrel {

namespace {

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

} // namespace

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
        m_tooltip.Restart();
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
        if (const auto& cursor = m_services.CursorService()) cursor->SetCursor(wanted);
        m_currentCursor = wanted;
    }
}

void UiScene::PointerDown(const PointerEvent& e) {
    m_tooltip.Suppress();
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
    if (target && !target->IsEffectivelyEnabled()) {
        // A press on a disabled control does nothing, but it says why at once where the control says
        // it (its tooltip), instead of leaving the press unanswered until the pointer rests.
        if (target->Tooltip() && !target->Tooltip()->empty()) {
            if (target != m_hovered) UpdateHover(point);
            if (target == m_hovered) {
                m_tooltip.Restart();
                m_tooltip.Advance(TooltipState::Delay, target.get());
                RequestFrame();
            }
        }
        return;
    }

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
    m_tooltip.Suppress();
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
        // Below a clipping element only what it shows is under the pointer, as its own search found.
        std::optional<UiElement::SearchClip> clip;
        if (element.ClipsChildren()) clip.emplace(element);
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
    m_keyRepeat.Cancel();
    // Shortcuts win over the focused element, even inside a text box.
    if (e.IsShortcut() && m_acceleratorHandler && m_acceleratorHandler(e)) return;
    if (m_focused) {
        auto focused = m_focused;
        if (focused->OnKeyDown(e)) {
            if (KeyRepeat::IsRepeatable(e.Key) && m_focused == focused) m_keyRepeat.Start(e);
            return;
        }
    }
    if (e.Key == Key::Tab) {
        CycleFocus(e.Shift());
    } else if (e.Key != Key::Escape) {
        OfferKeyToDialog(e);
    } else {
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
    m_keyRepeat.Release(key);
    if (m_focused) {
        auto focused = m_focused;
        focused->OnKeyUp(key);
    }
}

void UiScene::AdvanceKeyRepeat(float dt) {
    if (!m_focused) return;
    m_keyRepeat.Advance(dt, [this] {
        auto focused = m_focused;
        focused->OnKeyDown(m_keyRepeat.Event());
        return m_focused != nullptr;
    });
}

void UiScene::CycleFocus(bool backwards) {
    auto interactive = InteractiveRoot();
    if (!interactive) return;
    std::vector<std::shared_ptr<UiElement>> focusables;
    std::vector<UiElement*> stack{interactive.get()};
    while (!stack.empty()) {
        UiElement* element = stack.back();
        stack.pop_back();
        // Nothing hidden takes focus: Tab skips inactive tab pages, collapsed content and parked elements,
        // among them what a container's layout set aside at an empty rectangle (a bar's buttons at rest).
        if (!element->IsEffectivelyEnabled() || !element->IsEffectivelyShown()) continue;
        const auto& bounds = element->Bounds();
        if (element != interactive.get() && bounds.Width() <= 0 && bounds.Height() <= 0) continue;
        if (element->IsFocusable() && bounds.Width() > 0 && bounds.Height() > 0)
            focusables.push_back(element->shared_from_this());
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
    SetFocusVisibly(focusables[static_cast<size_t>(index)]);
}

namespace {
// Set while focus moves by the keyboard, so the element that gains it already sees IsFocusVisible.
thread_local bool t_focusingVisibly = false;

// Whether target lies below from; the elements between them, the innermost first, go into holders.
bool HoldersOf(UiElement& from, const UiElement* target, std::vector<UiElement*>& holders) {
    for (const auto& child : from.Children()) {
        if (child.get() == target || HoldersOf(*child, target, holders)) {
            holders.push_back(&from);
            return true;
        }
    }
    return false;
}
} // namespace

void UiScene::SetFocusVisibly(std::shared_ptr<UiElement> element) {
    struct Visibly {
        bool Was = t_focusingVisibly;
        ~Visibly() { t_focusingVisibly = Was; }
    } visibly;
    t_focusingVisibly = true;
    SetFocus(std::move(element));
    m_focusVisible = m_focused != nullptr;
    // Focus that the keyboard moved to an element scrolled out of sight brings it into view, through
    // every scrolling element around it from the innermost out. One the last frame did not lay out
    // (made just now, in place of the one that had the focus) has no place to show yet.
    if (!m_focused || !IsAttachedThisFrame(*m_focused)) return;
    std::vector<UiElement*> holders;
    for (const auto& root : Roots())
        if (HoldersOf(*root, m_focused.get(), holders)) break;
    Gfx::Rect rect = m_focused->Bounds();
    for (UiElement* holder : holders)
        rect = holder->RevealDescendant(rect);
    if (!holders.empty()) RequestFrame();
}

bool UiScene::OfferKeyToDialog(const KeyEvent& e) {
    if (m_dialogs.empty()) return false;
    auto dialog = m_dialogs.back().Element;
    return dialog && dialog->IsEffectivelyEnabled() && dialog->OnKeyDown(e);
}

void UiScene::SetFocus(std::shared_ptr<UiElement> element) {
    if (element == m_focused) return;
    m_keyRepeat.Cancel();
    m_focusVisible = false;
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
        m_focusVisible = t_focusingVisibly;
        focused->OnFocusGained();
    }
}

} // namespace Vantrel
