#pragma once

// The base of every visual element: a retained node that the scene updates, lays out and draws in
// full every frame. An element owns its children and knows its rectangle in absolute scene
// coordinates; containers overwrite that rectangle every frame, so the size application code asks
// for is kept aside as the size request.

#include "Gfx/Matrix.h"
#include "Gfx/Point.h"
#include "Gfx/Rect.h"
#include "Gfx/Size.h"
#include "Toolkit/Core/ICursorService.h"
#include "Toolkit/Core/KeyEvent.h"
#include "Toolkit/Core/PointerEvent.h"

#include "vt/collections.h"
#include "vt/enum.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace Vantrel {

namespace Gfx {
class Canvas;
}

class UiElement;
class UiScene;
class ThemeData;
class MenuItem;
class BreadcrumbTrail;

VT_DEFINE_ENUM(Alignment, int32_t, "Vantrel.Alignment", (Stretch, Start, Center, End))

VT_DEFINE_ENUM(SizeUnit, int32_t, "Vantrel.SizeUnit", (Pixels, Percent))

// How an element arranges its children; inspectors list it among every element's properties.
VT_DEFINE_ENUM(ChildLayoutStyle, int32_t, "Vantrel.ChildLayoutStyle", (Slot, Free, Stacked, Flow, Cells))

// An element's children, in order. Every structural change bumps a version so that a pass walking
// the list notices a change made under it and fails instead of skipping or repeating a child.
class ElementCollection {
public:
    using Item = std::shared_ptr<UiElement>;
    using const_iterator = std::vector<Item>::const_iterator;

    // A null child is refused (ArgumentNullException).
    void Add(Item child);
    void Insert(int32_t index, Item child);
    bool Remove(const UiElement* child);
    bool Remove(const Item& child) { return Remove(child.get()); }
    void RemoveAt(int32_t index);
    void Clear();
    bool Contains(const UiElement* child) const { return IndexOf(child) >= 0; }
    int32_t IndexOf(const UiElement* child) const;

    int32_t Count() const { return static_cast<int32_t>(m_items.size()); }
    bool empty() const { return m_items.empty(); }
    size_t size() const { return m_items.size(); }
    const Item& operator[](size_t index) const;
    const_iterator begin() const { return m_items.begin(); }
    const_iterator end() const { return m_items.end(); }
    // The children themselves, in order.
    const std::vector<Item>& Items() const { return m_items; }

    // Grows on every add, insert, remove and clear.
    uint64_t Version() const { return m_version; }

private:
    std::vector<Item> m_items;
    uint64_t m_version = 0;
};

class UiElement : public std::enable_shared_from_this<UiElement> {
public:
    UiElement() = default;
    virtual ~UiElement() = default;
    UiElement(const UiElement&) = delete;
    UiElement& operator=(const UiElement&) = delete;

    ElementCollection& Children() { return m_children; }
    const ElementCollection& Children() const { return m_children; }

    const Gfx::Rect& Bounds() const { return m_bounds; }
    // From application code this is a size request; containers use Place instead.
    void SetBounds(const Gfx::Rect& value);
    Gfx::Size SizeRequest() const { return m_sizeRequest; }
    Gfx::Size AppSize() const { return m_appSize; }
    Gfx::Size PlacedSize() const { return m_placedSize; }

    Alignment HorizontalAlignment() const { return m_horizontalAlignment; }
    void SetHorizontalAlignment(Alignment value) { m_horizontalAlignment = value; }
    Alignment VerticalAlignment() const { return m_verticalAlignment; }
    void SetVerticalAlignment(Alignment value) { m_verticalAlignment = value; }

    int32_t GridRow() const { return m_gridRow; }
    void SetGridRow(int32_t value) { m_gridRow = value; }
    int32_t GridColumn() const { return m_gridColumn; }
    void SetGridColumn(int32_t value) { m_gridColumn = value; }
    int32_t GridRowSpan() const { return m_gridRowSpan; }
    void SetGridRowSpan(int32_t value) { m_gridRowSpan = value; }
    int32_t GridColumnSpan() const { return m_gridColumnSpan; }
    void SetGridColumnSpan(int32_t value) { m_gridColumnSpan = value; }

    SizeUnit WidthUnit() const { return m_widthUnit; }
    void SetWidthUnit(SizeUnit value) { m_widthUnit = value; }
    SizeUnit HeightUnit() const { return m_heightUnit; }
    void SetHeightUnit(SizeUnit value) { m_heightUnit = value; }

    CursorType Cursor() const { return m_cursor; }
    void SetCursor(CursorType value) { m_cursor = value; }
    const std::optional<std::string>& Tooltip() const { return m_tooltip; }
    void SetTooltip(std::optional<std::string> value) { m_tooltip = std::move(value); }
    const vt::ReadOnlyList<std::shared_ptr<MenuItem>>& ContextMenu() const { return m_contextMenu; }
    void SetContextMenu(vt::ReadOnlyList<std::shared_ptr<MenuItem>> value) {
        m_contextMenu = std::move(value);
    }

    // The scene that last reached the element; null before its first frame or once that scene is gone.
    std::shared_ptr<UiScene> Scene() const { return m_scene.lock(); }
    // The design tokens to draw with: the theme of the scene that last reached the element, read
    // without a lock; ThemeData::Default() for an element no scene has reached yet.
    const ThemeData& Theme() const { return m_theme ? *m_theme : SceneLessTheme(); }
    // Asks the element's scene for the next frame (an animation still running), or for a frame within
    // that many seconds (a timer); nothing before a scene has reached the element. Frame thread only.
    void RequestFrame() const { RequestFrameIn(0); }
    void RequestFrameIn(float seconds) const;

    bool IsVisible() const { return m_isVisible; }
    void SetIsVisible(bool value) { m_isVisible = value; }
    bool IsHitTestVisible() const { return m_isHitTestVisible; }
    void SetIsHitTestVisible(bool value) { m_isHitTestVisible = value; }
    bool IsEnabled() const { return m_isEnabled; }
    void SetIsEnabled(bool value) { m_isEnabled = value; }
    bool IsEffectivelyEnabled() const { return m_isEffectivelyEnabled; }
    // Visible, not parked, and inside what every ancestor shows, as of the scene's last frame. Elements
    // that are not shown cannot hold focus.
    bool IsEffectivelyShown() const { return m_isEffectivelyShown; }
    // Whether this element shows the child at all; containers that keep children they do not show (the
    // pages of a tab control, a collapsed expander's content) answer false for those.
    virtual bool ShowsChild(const UiElement&) const { return true; }
    // Whether the element shows its children only inside its own bounds (a scroll view). Hit and focus
    // searches then test those bounds before the children and, below it, pass over an element drawing
    // would skip: one whose bounds, widened by DrawReach, miss what the element shows.
    virtual bool ClipsChildren() const { return false; }
    // How narrow a grid may place the element when the auto column it stands in cannot have the width it
    // asks for; none (the default) keeps the width asked for. An element that answers lays out whole in
    // less (a command bar moves the commands that do not fit into its overflow menu).
    virtual std::optional<float> NarrowestWidth() const { return std::nullopt; }
    bool IsFocusable() const { return m_isFocusable; }
    void SetIsFocusable(bool value) { m_isFocusable = value; }
    bool IsFocused() const { return m_isFocused; }
    bool IsHovered() const { return m_isHovered; }
    bool IsPressed() const { return m_isPressed; }
    bool IsArranged() const { return m_isArranged; }
    void SetIsArranged(bool value) { m_isArranged = value; }
    // The hide idiom: empty both ways, and either application code emptied it or it asks for a size.
    bool IsParked() const;

    // --- the per-frame passes and input hooks ---------------------------------------------------
    virtual ChildLayoutStyle ChildLayout() const { return ChildLayoutStyle::Slot; }
    virtual void Update(float dt);
    virtual void Layout();
    virtual void Draw(Gfx::Canvas& canvas);
    virtual void OnDraw(Gfx::Canvas& canvas) = 0;
    virtual bool HitTest(Gfx::Point point) const;
    virtual void OnDescendantPointerDown(const PointerEvent& e);
    virtual std::shared_ptr<UiElement> FindElementAt(Gfx::Point point);
    virtual std::shared_ptr<UiElement> FindFocusableAt(Gfx::Point point);
    virtual void OnPointerEnter() {}
    virtual void OnPointerLeave() {}
    virtual void OnPointerDown(const PointerEvent& e);
    virtual void OnPointerUp(const PointerEvent& e);
    virtual void OnPointerMove(const PointerEvent& e);
    virtual void OnClick() {}
    virtual bool OnScroll(float dy, float dx);
    virtual bool OnScroll(float dy, float dx, KeyModifiers modifiers);
    virtual void OnFocusGained() {}
    // Asked, from the innermost out, of every element that holds one the keyboard moved focus to:
    // one that shows only part of what it holds (a scroll view) moves it so that rect (scene
    // coordinates, as laid out now) comes into view, and answers where rect will lie once it has.
    virtual Gfx::Rect RevealDescendant(const Gfx::Rect& rect) { return rect; }
    virtual void OnFocusLost() {}
    virtual bool OnKeyDown(const KeyEvent& e);
    virtual void OnKeyUp(Key key);
    // One UTF-16 code unit of typed text.
    virtual void OnTextInput(char16_t character);
    virtual bool OnContextRequested(const PointerEvent& e);

    // --- sizing, for containers and self-sizing elements ------------------------------------------
    void Place(const Gfx::Rect& rect);
    void SelfSize(const Gfx::Rect& rect);
    Gfx::Rect AlignInSlot(const Gfx::Rect& slot);
    Gfx::Size ResolveSize(Gfx::Size slot);
    void LatchSizeRequest();

    // How far outside its bounds an element may draw (a shadow, a focus ring); drawing skips an element
    // only when its bounds widened by this much miss what can be seen.
    static constexpr float DrawReach = 64;

protected:
    // Puts text on the clipboard of the element's scene; false when there is no scene or it has no
    // clipboard.
    bool CopyToClipboard(std::string text) const;
    // After SelfSize: asks for another width than the one the element took, one it laid out in less
    // of but wants back once its container has the room (NarrowestWidth).
    void AskWidth(float width) {
        if (m_widthUnit != SizeUnit::Percent) m_sizeRequest.Width = width;
    }

    // What a scroll view shows while it draws its content: the canvas's clip as it stands when the
    // scope opens (the view's own clip applied). Until the scope closes, an element under the view
    // that lies wholly outside it is not drawn, nor are its children. Hit testing, focus and layout
    // do not look at it.
    class VisibleArea {
    public:
        explicit VisibleArea(const Gfx::Canvas& canvas);
        ~VisibleArea();
        VisibleArea(const VisibleArea&) = delete;
        VisibleArea& operator=(const VisibleArea&) = delete;

        const Gfx::Canvas* Canvas = nullptr;
        // The clip in the coordinates of the matrix below, and that matrix.
        Gfx::Rect Local;
        Gfx::Matrix Transform;

    private:
        const VisibleArea* m_previous;
    };
    // True when drawing the element onto canvas cannot change a pixel that shows: inside a scroll
    // view's visible area, its bounds (widened by DrawReach) miss that area. Elements that draw
    // through their own Draw ask this first.
    bool IsOutsideVisibleArea(const Gfx::Canvas& canvas) const;

    // Calls action on each child in order, failing the pass (InvalidOperationException) when the
    // list changes under it.
    template <class F> void ForEachChild(F&& action) {
        const uint64_t version = m_children.Version();
        const size_t count = m_children.size();
        for (size_t i = 0; i < count; ++i) {
            auto child = m_children[i];
            action(*child);
            if (m_children.Version() != version) ThrowChildrenChanged();
        }
    }

private:
    friend class UiScene;
    // While open, the searches below a clipping element see only what it shows (narrowed by every
    // clipping element around it).
    class SearchClip {
    public:
        explicit SearchClip(const UiElement& clipping);
        ~SearchClip();
        SearchClip(const SearchClip&) = delete;
        SearchClip& operator=(const SearchClip&) = delete;

    private:
        bool m_wasOpen;
        Gfx::Rect m_previous;
    };
    // True inside an open search clip that the element's bounds, widened by DrawReach, miss.
    bool IsOutsideSearchClip() const;
    // What find finds in the first child, front to back, that has something at the point; under a
    // clipping element only where the point lies inside it and among what it shows.
    template <class Find> std::shared_ptr<UiElement> FindInChildren(Gfx::Point point, Find&& find);
    // Keeps the trail a page attaches to one of its elements (BreadcrumbTrail::Attach).
    friend class BreadcrumbTrail;
    [[noreturn]] static void ThrowChildrenChanged();
    // ThemeData::Default(), for an element no scene has reached.
    static const ThemeData& SceneLessTheme();
    void WriteBounds(const Gfx::Rect& rect);

    ElementCollection m_children;
    Gfx::Rect m_bounds;
    Gfx::Size m_sizeRequest;
    Gfx::Size m_appSize;
    Gfx::Size m_placedSize;
    // The size the element last gave itself in SelfSize; none before the first.
    std::optional<Gfx::Size> m_selfSized;
    Alignment m_horizontalAlignment = Alignment::Stretch;
    Alignment m_verticalAlignment = Alignment::Stretch;
    int32_t m_gridRow = 0;
    int32_t m_gridColumn = 0;
    int32_t m_gridRowSpan = 1;
    int32_t m_gridColumnSpan = 1;
    SizeUnit m_widthUnit = SizeUnit::Pixels;
    SizeUnit m_heightUnit = SizeUnit::Pixels;
    CursorType m_cursor = CursorType::Arrow;
    std::optional<std::string> m_tooltip;
    vt::ReadOnlyList<std::shared_ptr<MenuItem>> m_contextMenu;

    // The scene is compared by address every frame and its weak handle renewed only on a change.
    const UiScene* m_sceneIdentity = nullptr;
    // The scene frame that last reached the element: an element no root reaches has an old stamp.
    uint64_t m_attachStamp = 0;
    std::weak_ptr<UiScene> m_scene;
    // The scene's theme as of the last frame that reached the element (renewed only on a change).
    std::shared_ptr<const ThemeData> m_theme;
    // The breadcrumb trail attached to this element, if any; it lives as long as the element.
    std::shared_ptr<BreadcrumbTrail> m_breadcrumbTrail;

    bool m_isVisible = true;
    bool m_isHitTestVisible = true;
    bool m_isEnabled = true;
    bool m_isEffectivelyEnabled = true;
    bool m_isEffectivelyShown = true;
    bool m_isFocusable = false;
    bool m_isFocused = false;
    bool m_isHovered = false;
    bool m_isPressed = false;
    bool m_isArranged = false;

    bool m_placementLatched = false;
    bool m_placing = false;
    bool m_parkedByApp = false;
};

} // namespace Vantrel

VT_TYPE_NAME(Vantrel::UiElement)
