/*
 * Keeps open popups and dialogs in two lists, newest at the back, and closes them so that
 * callbacks may change those lists midway. Each open or close call first passes
 * PostIfOffFrameThread, which requeues it when it comes from another thread, so the lists change
 * on the frame thread. Every popup carries a group number shared with the popups opened from it,
 * and an entry remembers weakly which element had focus when it opened. Closing removes the entry,
 * clears hover and press inside it, offers focus back, and runs its callback last.
 */
#include "Toolkit/Core/FrameDispatcher.h"
#include "Toolkit/Core/UiScene.h"

#include "core/SceneOverlays.h"

#include "vt/environment.h"
#include "vt/exception.h"

#include <algorithm>

// The scene's overlays: popups in groups, the modal dialog stack and context menus, with focus handed
// back when one closes.

namespace Vantrel {

namespace {

// Repeated closes are bounded: an OnClosed that keeps opening popups must not spin forever.
constexpr size_t CloseLoopSlack = 64;

} // namespace

// --- popups and dialogs --------------------------------------------------------------------------------

bool UiScene::PostIfOffFrameThread(std::function<void()> operation) {
    // False means the caller carries on inline. That is also the answer without a dispatcher or
    // while the frame thread id is still 0.
    if (!m_dispatcher || m_frameThreadId == 0 || vt::Environment::CurrentManagedThreadId() == m_frameThreadId)
        return false;
    auto weak = weak_from_this();
    if (weak.expired()) {
        m_dispatcher->Post(std::move(operation));
    } else {
        // The operation captures a raw this, so it is dropped if the scene has gone by the time
        // the queue is drained. The weak handle does not keep the scene alive.
        m_dispatcher->Post([weak = std::move(weak), operation = std::move(operation)] {
            if (!weak.expired()) operation();
        });
    }
    return true;
}

void UiScene::OpenPopup(std::shared_ptr<UiElement> element, std::function<void()> onClosed,
                        bool lightDismiss) {
    // Checked before any posting, so a null element throws to the caller and not later inside a
    // drain.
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
    // The new popup joins its parent's group, so closing the parent closes it too. A parent that
    // is null or no longer open gives it a fresh group.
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
    // The entry leaves the list before any callback runs, so OnClosed can open or close popups
    // without touching a stale index, and the local copy keeps the element alive until the end.
    auto entry = std::move(m_popups[index]);
    m_popups.erase(m_popups.begin() + static_cast<std::ptrdiff_t>(index));
    ClearInteractionState(*entry.Element);
    RestoreFocus(entry.ReturnFocus, *entry.Element);
    if (entry.OnClosed) entry.OnClosed();
}

// Closes the popups of the same group opened after this one, newest first, then the popup itself;
// earlier ones stay. With A, B and C in one group, closing B closes C, then B, and leaves A.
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
        // Looked up afresh each round, since an OnClosed may have shifted the list or already
        // closed this popup.
        auto at = indexOf();
        if (!at) return;
        std::optional<size_t> later;
        // Runs from the last index down to the one after at: with 4 popups and at = 1 it tests 3,
        // then 2.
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

// Unlike ClosePopup, this also closes the popups opened before the element in its group.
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
    // Popups go first so that the focus they hand back is what the dialog remembers as its return
    // focus.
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
    // Moved out before the erase, which invalidates the iterator; CloseAllPopups may then run
    // callbacks that change m_dialogs.
    auto entry = std::move(*found);
    m_dialogs.erase(found);
    CloseAllPopups();
    ClearInteractionState(*entry.Element);
    // Cleared first because RestoreFocus may find nothing fit to take focus, and it must not stay
    // inside the closed dialog.
    if (m_focused && IsInSubtree(entry.Element.get(), m_focused.get())) SetFocus(nullptr);
    RestoreFocus(entry.ReturnFocus, *entry.Element);
    if (entry.OnClosed) entry.OnClosed();
}

void UiScene::RestoreFocus(const std::weak_ptr<UiElement>& previous, const UiElement& closed) {
    if (m_changingFocus) return;
    // Focus that already sits outside the closed element was moved on purpose or by another close,
    // and is left there.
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
        // The field is emptied before OnPointerLeave runs, so the handler sees no hovered element,
        // while the local keeps the element alive during the call.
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
