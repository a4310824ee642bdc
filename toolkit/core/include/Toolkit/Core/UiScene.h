#pragma once

// One window's element tree and everything that goes with it. The scene itself routes input and runs
// the frame: the root, the frame dispatcher it drains, keyboard focus, hover and press (pointer
// capture), the open popups (kept in groups so a menu and its sub-menus open and close together) and
// the modal dialog stack. Beside it, each with one job: what its host lends it
// and what the toolkit keeps per window (SceneServices), key repeat (KeyRepeat) and the tooltip's
// timing (TooltipState). The host calls Render once per frame and feeds input through the entry
// points below; everything here runs on the frame thread.

#include "Toolkit/Core/KeyEvent.h"
#include "Toolkit/Core/KeyRepeat.h"
#include "Toolkit/Core/PointerEvent.h"
#include "Toolkit/Core/SceneServices.h"
#include "Toolkit/Core/Theme.h"
#include "Toolkit/Core/TooltipState.h"
#include "Toolkit/Core/UiElement.h"

#include "Gfx/Color.h"
#include "Gfx/Point.h"

#include <exception>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace Vantrel {

namespace Gfx {
class Canvas;
}

class FrameDispatcher;

class UiScene : public std::enable_shared_from_this<UiScene> {
public:
    // One open popup. The list keeps opening order: the last entry is drawn on top and hit first.
    struct PopupEntry {
        std::shared_ptr<UiElement> Element;
        std::function<void()> OnClosed;
        int32_t Group = 0;
        // Seconds since opening, advanced by the frame; drives the entrance animation.
        float Progress = 0;
        bool LightDismiss = true;
        // Where focus was when the popup opened; it goes back there when the popup closes.
        std::weak_ptr<UiElement> ReturnFocus;
    };
    // One open modal dialog; the last entry is the active one.
    struct DialogEntry {
        std::shared_ptr<UiElement> Element;
        std::function<void()> OnClosed;
        float Progress = 0;
        // Where focus was when the dialog opened; it goes back there when the dialog closes.
        std::weak_ptr<UiElement> ReturnFocus;
    };

    using ErrorHandler = std::function<void(std::exception_ptr)>;
    using AcceleratorFunction = std::function<bool(const KeyEvent&)>;
    using PointerObserver = std::function<void(Gfx::Point)>;
    using AssetLoaderFunction = SceneServices::AssetLoaderFunction;

    static constexpr float TooltipDelay = TooltipState::Delay;
    static constexpr float KeyRepeatDelay = KeyRepeat::Delay;
    static constexpr float KeyRepeatInterval = KeyRepeat::Interval;
    static constexpr int32_t MaxRepeatsPerFrame = KeyRepeat::MaxPerFrame;

    UiScene() = default;
    UiScene(const UiScene&) = delete;
    UiScene& operator=(const UiScene&) = delete;

    // The design tokens this scene and every element it reaches draw with: ThemeData::Default() until
    // SetTheme gives it another set, which its elements take up on the next frame. Whoever switches the
    // theme (the app bar's toggle, the profile's saved choice) sets it on the scene concerned; null is
    // refused as "value".
    const ThemeData& Theme() const { return *m_theme; }
    const std::shared_ptr<const ThemeData>& SharedTheme() const { return m_theme; }
    void SetTheme(std::shared_ptr<const ThemeData> value);

    // What the host lends the scene and what the toolkit keeps per scene; the accessors below are
    // shortcuts into it.
    SceneServices& Services() { return m_services; }
    const SceneServices& Services() const { return m_services; }

    const std::shared_ptr<UiElement>& Root() const { return m_root; }
    // Replacing the root lets go of focus, hover and press held by the old tree, so nothing typed
    // or clicked later can reach an element that is no longer on screen.
    void SetRoot(std::shared_ptr<UiElement> value);
    const std::shared_ptr<FrameDispatcher>& Dispatcher() const { return m_dispatcher; }
    void SetDispatcher(std::shared_ptr<FrameDispatcher> value) { m_dispatcher = std::move(value); }
    const ErrorHandler& OnDispatchError() const { return m_onDispatchError; }
    void SetOnDispatchError(ErrorHandler value) { m_onDispatchError = std::move(value); }
    const AcceleratorFunction& AcceleratorHandler() const { return m_acceleratorHandler; }
    void SetAcceleratorHandler(AcceleratorFunction value) { m_acceleratorHandler = std::move(value); }
    const std::shared_ptr<ICursorService>& CursorService() const { return m_services.CursorService(); }
    void SetCursorService(std::shared_ptr<ICursorService> value) {
        m_services.SetCursorService(std::move(value));
    }
    const std::shared_ptr<IClipboard>& Clipboard() const { return m_services.Clipboard(); }
    void SetClipboard(std::shared_ptr<IClipboard> value) { m_services.SetClipboard(std::move(value)); }
    const std::shared_ptr<IFileDialogService>& FileDialogs() const { return m_services.FileDialogs(); }
    void SetFileDialogs(std::shared_ptr<IFileDialogService> value) {
        m_services.SetFileDialogs(std::move(value));
    }
    const std::optional<Gfx::Color>& ClearColor() const { return m_clearColor; }
    void SetClearColor(std::optional<Gfx::Color> value) { m_clearColor = value; }
    const PointerObserver& PointerMoved() const { return m_pointerMoved; }
    void SetPointerMoved(PointerObserver value) { m_pointerMoved = std::move(value); }
    const AssetLoaderFunction& AssetLoader() const { return m_services.AssetLoader(); }
    void SetAssetLoader(AssetLoaderFunction value) { m_services.SetAssetLoader(std::move(value)); }

    const std::shared_ptr<UiElement>& Focused() const { return m_focused; }
    // Whether the focused element came by the keyboard (Tab), so it draws its focus ring; a press that
    // focuses an element shows none.
    bool IsFocusVisible() const { return m_focusVisible; }
    // Focuses the element as Tab would, its ring shown: for a screen that puts the keyboard on its
    // first action.
    void SetFocusVisibly(std::shared_ptr<UiElement> element);
    const std::shared_ptr<UiElement>& Hovered() const { return m_hovered; }
    const std::shared_ptr<UiElement>& Pressed() const { return m_pressed; }
    const std::vector<PopupEntry>& Popups() const { return m_popups; }
    const std::vector<DialogEntry>& Dialogs() const { return m_dialogs; }
    CursorType CurrentCursor() const { return m_currentCursor; }
    Gfx::Point LastPointerPosition() const { return m_lastPointer; }
    // The thread that ran the last Render (vt::Environment::CurrentManagedThreadId); 0 before it.
    int32_t FrameThreadId() const { return m_frameThreadId; }
    float TooltipTimer() const { return m_tooltip.Timer(); }
    bool IsTooltipSuppressed() const { return m_tooltip.IsSuppressed(); }
    // Whether the tooltip of the hovered element is due this frame, and its fade-in (0..1).
    bool IsTooltipShowing() const { return m_tooltip.IsShowing(m_hovered.get()); }
    float TooltipAlpha() const { return m_tooltip.Alpha(); }
    bool IsKeyRepeatActive() const { return m_keyRepeat.IsActive(); }

    // --- the frame and input from the host -------------------------------------------------------
    void Render(Gfx::Canvas& canvas, float dt);
    void PointerMove(Gfx::Point point);
    void PointerDown(const PointerEvent& e);
    void PointerUp(const PointerEvent& e);
    bool PointerScroll(Gfx::Point point, float dy, float dx, KeyModifiers modifiers);
    void KeyDown(const KeyEvent& e);
    void KeyUp(Key key);
    void SetFocus(std::shared_ptr<UiElement> element);

    // --- asking for frames ---------------------------------------------------------------------------
    // The host draws a frame only when something asks for one and otherwise sleeps. RequestFrame asks
    // for the next frame as soon as the host can draw it; RequestFrameIn for one no later than that
    // many seconds from now (a caret's next blink, a toast's end). Frame thread only: other threads
    // post to the dispatcher, which wakes the host.
    void RequestFrame() { RequestFrameIn(0); }
    void RequestFrameIn(float seconds);
    // Seconds until the frame the scene wants next (0: at once), or nothing when it is idle. Taken by
    // the host after each frame; the frame's own requests start again from nothing. Work waiting in
    // the dispatcher counts as a request.
    std::optional<float> TakeFrameRequest();
    // The scene whose Render runs on this thread, else null: an animation that has not settled asks
    // it for the next frame.
    static UiScene* Rendering();
    // True while the root draws straight over the frame's clear and color is what it was cleared to:
    // the root's own opaque background would paint the surface a second time with the same colour.
    bool IsFreshClear(const UiElement& element, Gfx::Color color) const {
        return m_freshClearFor == &element && color == m_clearedTo;
    }

    // Open popups from the top-most down, then dialogs from the top-most down, then the root.
    std::vector<std::shared_ptr<UiElement>> Roots() const;
    // The top-most dialog's element when a dialog is open, else the root.
    std::shared_ptr<UiElement> InteractiveRoot() const;
    std::shared_ptr<UiElement> FindHit(Gfx::Point point) const;
    static bool IsInSubtree(const UiElement* root, const UiElement* element);
    // Attaches an element that joins a parent during this frame's update or layout (a panel making its
    // items as they come into view), so that it draws with the scene's theme in the frame it joins.
    // Nothing happens when this frame has not reached the parent.
    void AttachJoined(const UiElement& parent, UiElement& child);

    // --- popups and dialogs ------------------------------------------------------------------------
    // Off the frame thread (once the scene has rendered with a dispatcher) these post themselves to
    // the next frame and return at once; otherwise they run inline.
    void OpenPopup(std::shared_ptr<UiElement> element, std::function<void()> onClosed = {},
                   bool lightDismiss = true);
    // Opens element in the group of the open popup parentPopup (a sub-menu); always light-dismiss.
    void OpenPopup(std::shared_ptr<UiElement> element, std::shared_ptr<UiElement> parentPopup,
                   std::function<void()> onClosed);
    // Closes that popup and every later popup of its group.
    void ClosePopup(std::shared_ptr<UiElement> element);
    void ClosePopupGroup(std::shared_ptr<UiElement> element);
    void CloseAllPopups();
    void ShowDialog(std::shared_ptr<UiElement> element, std::function<void()> onClosed = {});
    void CloseDialog(std::shared_ptr<UiElement> element);
    void OpenContextMenu(const vt::ReadOnlyList<std::shared_ptr<MenuItem>>& items, Gfx::Point point);

    // Calls left once, on the frame thread, in the first frame that finds element out of the scene's
    // tree or no longer shown: for what an element keeps only while it shows (pictures of itself). An
    // element gone by then is forgotten without a call.
    void WhenNoLongerShown(const std::shared_ptr<UiElement>& element, std::function<void()> left);

private:
    // Sets Scene and effective enablement down a tree.
    void Attach(UiElement& root, bool enabled = true, bool shown = true);
    void UpdateHover(Gfx::Point point);
    void AdvanceKeyRepeat(float dt);
    // The frames the scene's own timing needs: key repeat, the tooltip's delay and fade, entrances.
    void RequestOwnFrames();
    void CycleFocus(bool backwards);
    // A key nothing focused took, offered to the top-most dialog (Enter runs its primary button).
    bool OfferKeyToDialog(const KeyEvent& e);
    bool DispatchContextRequest(UiElement& element, const PointerEvent& e);
    bool OfferScroll(UiElement& element, Gfx::Point point, float dy, float dx, KeyModifiers modifiers);
    static bool RoutesToChildren(UiElement& element, Gfx::Point point);
    void ClearInteractionState(const UiElement& element);
    void ClosePopupAt(size_t index);
    // Gives focus back to what held it before an overlay opened, when nothing else took it meanwhile
    // and that element can still take it.
    void RestoreFocus(const std::weak_ptr<UiElement>& previous, const UiElement& closed);
    void DrawEntrance(Gfx::Canvas& canvas, UiElement& element, float progress, bool dialog);
    void DrawTooltip(Gfx::Canvas& canvas);
    // True when the call must be re-posted to the frame thread (and then it has been).
    bool PostIfOffFrameThread(std::function<void()> operation);
    // Lets go of focus, hover and press held by elements that no root reaches any more.
    void ReleaseDetached();
    bool IsAttachedThisFrame(const UiElement& element) const;
    bool IsReachable(const UiElement* element) const;
    void CallNoLongerShown();

    // The tree and the frame.
    std::shared_ptr<UiElement> m_root;
    std::shared_ptr<FrameDispatcher> m_dispatcher;
    ErrorHandler m_onDispatchError;
    std::optional<Gfx::Color> m_clearColor;
    std::shared_ptr<const ThemeData> m_theme = ThemeData::Default();
    SceneServices m_services;
    int32_t m_frameThreadId = 0;
    uint64_t m_frameNumber = 0;
    // Seconds until the frame asked for soonest since the host last took the request; unset: none.
    std::optional<float> m_frameRequest;
    // The root while it draws right after the clear, and the colour of that clear.
    const UiElement* m_freshClearFor = nullptr;
    Gfx::Color m_clearedTo;
    // Reused by the attachment walk so that a frame does not allocate for it.
    struct AttachStep {
        UiElement* Element;
        bool ParentEnabled;
        bool ParentShown;
    };
    std::vector<AttachStep> m_attachStack;

    // Input: focus, hover and press, and what follows the pointer and the keys.
    AcceleratorFunction m_acceleratorHandler;
    PointerObserver m_pointerMoved;
    std::shared_ptr<UiElement> m_focused;
    bool m_changingFocus = false;
    bool m_focusVisible = false;
    std::shared_ptr<UiElement> m_hovered;
    std::shared_ptr<UiElement> m_pressed;
    struct ShownWatch {
        std::weak_ptr<UiElement> Element;
        std::function<void()> Left;
    };
    std::vector<ShownWatch> m_shownWatches;
    CursorType m_currentCursor = CursorType::Arrow;
    Gfx::Point m_lastPointer;
    KeyRepeat m_keyRepeat;
    TooltipState m_tooltip;

    // Overlays.
    std::vector<PopupEntry> m_popups;
    std::vector<DialogEntry> m_dialogs;
    int32_t m_nextPopupGroup = 0;
};

} // namespace Vantrel
