#pragma once

// Divides its area between two panes with a draggable splitter, by a fraction or by a fixed pixel size
// of the second pane, and can collapse one pane through a chevron button or by dragging the splitter
// shut. It reports what the user changed through its events and stores nothing itself.

#include "Toolkit/Core/IMarkupChildren.h"
#include "Toolkit/Core/Orientation.h"
#include "Toolkit/Core/UiElement.h"

#include "vt/enum.h"
#include "vt/event.h"

#include <cstdint>
#include <functional>
#include <limits>
#include <memory>
#include <vector>

namespace Vantrel {

VT_DEFINE_ENUM(SplitCollapseSide, int32_t, "Vantrel.SplitCollapseSide", (None, First, Second))

class SplitPane;

// The draggable divider between the panes.
class SplitterBar : public UiElement {
public:
    explicit SplitterBar(SplitPane* owner) : m_owner(owner) {}

    bool IsDragging() const { return m_dragging; }

    void OnDraw(Gfx::Canvas& canvas) override;
    void OnPointerDown(const PointerEvent& e) override;
    void OnPointerMove(const PointerEvent& e) override;
    void OnPointerUp(const PointerEvent& e) override;

private:
    friend class SplitPane;
    // Cleared by the pane when it goes, since a scene may still hold the bar for a moment.
    SplitPane* m_owner;
    Gfx::Point m_pressPoint;
    bool m_dragging = false;
    // The clock reading of the last click that could start a double-click; negative when none.
    int64_t m_lastClickMs = -1;
};

// The chevron button that collapses and reopens the collapsible pane.
class SplitCollapseButton : public UiElement {
public:
    explicit SplitCollapseButton(SplitPane* owner);

    void OnDraw(Gfx::Canvas& canvas) override;
    void OnClick() override;

private:
    friend class SplitPane;
    SplitPane* m_owner;
};

class SplitPane : public UiElement, public IMarkupChildren {
public:
    using ClockFunction = std::function<int64_t()>;

    // Two clicks on the splitter closer together than this are a double-click.
    static constexpr int64_t DoubleClickMilliseconds = 400;
    // Pixels the pointer must travel on the splitter before a press becomes a drag.
    static constexpr float DragThreshold = 3;

    SplitPane();
    ~SplitPane() override;

    const std::shared_ptr<UiElement>& First() const { return m_first; }
    void SetFirst(std::shared_ptr<UiElement> value);
    const std::shared_ptr<UiElement>& Second() const { return m_second; }
    void SetSecond(std::shared_ptr<UiElement> value);
    Vantrel::Orientation Orientation() const { return m_orientation; }
    void SetOrientation(Vantrel::Orientation value) { m_orientation = value; }
    // The first pane's share of the space after the splitter; clamped to [0, 1].
    float Fraction() const { return m_fraction; }
    void SetFraction(float value);
    float SplitterThickness() const { return m_splitterThickness; }
    void SetSplitterThickness(float value);
    float MinPaneSize() const { return m_minPaneSize; }
    void SetMinPaneSize(float value);
    // Pixel size of the second pane; 0 keeps the fraction model. Also becomes the size a double-click
    // on the splitter restores.
    float SecondSize() const { return m_secondSize; }
    void SetSecondSize(float value);
    float SecondMinSize() const { return m_secondMinSize; }
    void SetSecondMinSize(float value);
    float SecondMaxSize() const { return m_secondMaxSize; }
    void SetSecondMaxSize(float value);
    SplitCollapseSide CollapsibleSide() const { return m_collapsibleSide; }
    void SetCollapsibleSide(SplitCollapseSide value) { m_collapsibleSide = value; }
    bool Collapsed() const { return m_collapsed; }
    void SetCollapsed(bool value);

    vt::Event<> FractionChanged;
    vt::Event<float> SecondSizeChanged;
    vt::Event<bool> CollapsedChanged;

    // The monotonic millisecond clock the double-click timing reads; the process's tick count unless
    // replaced (tests step it by hand). An empty function restores the default.
    void SetClock(ClockFunction value);

    void ToggleCollapsed();
    void ResetSecondSize();
    // Moves the split to a scene point, as a drag of the splitter does.
    void DragTo(Gfx::Point point);

    // 0 open to 1 collapsed; below 0 until the first update.
    float CollapseProgress() const { return m_collapseProgress; }
    // The first pane's extent along the main axis for a space of total after the splitter.
    float FirstSize(float total) const;
    const std::shared_ptr<SplitterBar>& Splitter() const { return m_splitter; }
    const std::shared_ptr<SplitCollapseButton>& CollapseButton() const { return m_button; }

    void AddMarkupChild(std::shared_ptr<UiElement> child) override;
    std::vector<std::shared_ptr<UiElement>> MarkupChildren() const override;

    void Update(float dt) override;
    void Layout() override;
    void OnDraw(Gfx::Canvas&) override {}

private:
    friend class SplitterBar;
    void RebuildChildren();
    float MainExtent() const;
    float OpenFirstSize(float total) const;
    // A second-pane size held to its own bounds, then to what the total leaves beside a minimum pane.
    float ClampSecondSize(float size, float total) const;
    int64_t Now() const;
    void OnSplitterClick();

    std::shared_ptr<UiElement> m_first;
    std::shared_ptr<UiElement> m_second;
    std::shared_ptr<SplitterBar> m_splitter;
    std::shared_ptr<SplitCollapseButton> m_button;
    Vantrel::Orientation m_orientation = Vantrel::Orientation::Horizontal;
    float m_fraction = 0.5f;
    float m_splitterThickness = 6;
    float m_minPaneSize = 60;
    float m_secondSize = 0;
    float m_defaultSecondSize = 0;
    float m_secondMinSize = 60;
    float m_secondMaxSize = std::numeric_limits<float>::max();
    SplitCollapseSide m_collapsibleSide = SplitCollapseSide::None;
    bool m_collapsed = false;
    float m_preCollapseFraction = -1;
    float m_collapseProgress = -1;
    ClockFunction m_clock;
};

} // namespace Vantrel
