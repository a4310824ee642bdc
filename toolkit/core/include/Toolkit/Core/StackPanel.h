#pragma once

// Children lined up along one axis with a gap between them; optionally grows its main axis to fit
// them (the usual content of a scroll view).

#include "Toolkit/Core/Orientation.h"
#include "Toolkit/Core/Panel.h"

#include <functional>
#include <optional>

namespace Vantrel {

class StackPanel : public Panel {
public:
    // The gap before `next`, given the visible child before it.
    using SpacingFunction = std::function<float(const UiElement& previous, const UiElement& next)>;

    Vantrel::Orientation Orientation() const { return m_orientation; }
    void SetOrientation(Vantrel::Orientation value) { m_orientation = value; }
    float Spacing() const { return m_spacing; }
    void SetSpacing(float value) { m_spacing = value; }
    const SpacingFunction& SpacingBefore() const { return m_spacingBefore; }
    void SetSpacingBefore(SpacingFunction value) { m_spacingBefore = std::move(value); }
    float Padding() const { return m_padding; }
    void SetPadding(float value) { m_padding = value; }
    const std::optional<float>& PaddingTop() const { return m_paddingTop; }
    void SetPaddingTop(std::optional<float> value) { m_paddingTop = value; }
    const std::optional<float>& PaddingHorizontal() const { return m_paddingHorizontal; }
    void SetPaddingHorizontal(std::optional<float> value) { m_paddingHorizontal = value; }
    bool StretchCross() const { return m_stretchCross; }
    void SetStretchCross(bool value) { m_stretchCross = value; }
    bool AutoSize() const { return m_autoSize; }
    void SetAutoSize(bool value) { m_autoSize = value; }

    std::shared_ptr<UiElement> LastVisibleChild() const;
    // The cross size the panel keeps when it sizes itself: the width when horizontal is true.
    float RestoredCross(bool horizontal) const;

    ChildLayoutStyle ChildLayout() const override { return ChildLayoutStyle::Stacked; }
    void Layout() override;

private:
    float TopPad() const { return m_paddingTop.value_or(m_padding); }
    float SidePad() const { return m_paddingHorizontal.value_or(m_padding); }

    Vantrel::Orientation m_orientation = Vantrel::Orientation::Vertical;
    float m_spacing = 8;
    SpacingFunction m_spacingBefore;
    float m_padding = 0;
    std::optional<float> m_paddingTop;
    std::optional<float> m_paddingHorizontal;
    bool m_stretchCross = false;
    bool m_autoSize = false;
};

} // namespace Vantrel
