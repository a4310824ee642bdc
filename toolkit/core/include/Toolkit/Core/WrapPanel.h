#pragma once

// Children left to right, starting a new row when the next would cross the right edge; the panel
// always takes the height of its rows.

#include "Toolkit/Core/Panel.h"

namespace Vantrel {

class WrapPanel : public Panel {
public:
    float ItemSpacing() const { return m_itemSpacing; }
    void SetItemSpacing(float value) { m_itemSpacing = value; }
    float RowSpacing() const { return m_rowSpacing; }
    void SetRowSpacing(float value) { m_rowSpacing = value; }
    float Padding() const { return m_padding; }
    void SetPadding(float value) { m_padding = value; }

    ChildLayoutStyle ChildLayout() const override { return ChildLayoutStyle::Flow; }
    void Layout() override;

private:
    float m_itemSpacing = 8;
    float m_rowSpacing = 8;
    float m_padding = 0;
};

} // namespace Vantrel
