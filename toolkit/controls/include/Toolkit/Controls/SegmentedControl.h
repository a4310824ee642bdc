#pragma once

// A single-choice row of text segments on a rounded track; the selected segment is an accent-filled
// thumb. There is always a selection (0 when nothing else was chosen). Segments are enabled, disabled
// or dashed by caption, so two segments with the same caption share those states.

#include "Toolkit/Core/UiElement.h"

#include "vt/event.h"

#include <cstdint>
#include <set>
#include <string>
#include <vector>

namespace Vantrel {

class SegmentedControl : public UiElement {
public:
    // Track inset on each side, gap between segments, and the room a caption needs around it.
    static constexpr float Inset = 3;
    static constexpr float Gap = 2;
    static constexpr float CaptionPadding = 20;

    struct SegmentLayout {
        std::vector<float> Widths;
        // True when the segments take their captions' widths instead of equal shares.
        bool IsContentSized = false;
    };

    SegmentedControl() { SetIsFocusable(true); }

    std::vector<std::string>& Items() { return m_items; }
    const std::vector<std::string>& Items() const { return m_items; }
    std::set<std::string>& DashedSegments() { return m_dashedSegments; }
    const std::set<std::string>& DashedSegments() const { return m_dashedSegments; }
    std::set<std::string>& DisabledSegments() { return m_disabledSegments; }
    const std::set<std::string>& DisabledSegments() const { return m_disabledSegments; }

    int32_t SelectedIndex() const { return m_selectedIndex; }
    // Clamped to 0..last item (0 without items); SelectionChanged on a real change. Not re-clamped when
    // Items later shrinks.
    void SetSelectedIndex(int32_t value);
    float FontSize() const { return m_fontSize; }
    void SetFontSize(float value) { m_fontSize = value; }

    vt::Event<int32_t> SelectionChanged;

    bool IsSegmentEnabled(int32_t index) const;
    // The first enabled index walking from start by step while inside Items; SelectedIndex when none.
    int32_t NextEnabled(int32_t start, int32_t step) const;
    SegmentLayout SegmentWidths() const;
    // ArgumentOutOfRangeException for an index outside Items.
    Gfx::Rect SegmentRect(int32_t index) const;
    // The width that shows every caption whole: what hosts size the control to.
    float PreferredWidth() const;
    bool IsContentSized() const;

    void OnDraw(Gfx::Canvas& canvas) override;
    void OnPointerDown(const PointerEvent& e) override;
    void OnClick() override;
    bool OnKeyDown(const KeyEvent& e) override;

private:
    Gfx::Rect SegmentRect(const SegmentLayout& layout, int32_t index) const;

    std::vector<std::string> m_items;
    std::set<std::string> m_dashedSegments;
    std::set<std::string> m_disabledSegments;
    int32_t m_selectedIndex = 0;
    float m_fontSize = 13;
    float m_pressX = 0;
};

} // namespace Vantrel
