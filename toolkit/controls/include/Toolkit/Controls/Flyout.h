#pragma once

// A light-dismiss popup anchored under (or, without room, above) an element: the content on a
// padded, shadowed card that stays inside the window. A plain object that makes its popup element
// each time it is shown; keep it in a shared_ptr.

#include "Toolkit/Core/UiElement.h"

#include <functional>
#include <memory>

namespace Vantrel {

class Flyout : public std::enable_shared_from_this<Flyout> {
public:
    static constexpr float EdgeMargin = 4;

    Flyout() = default;
    explicit Flyout(std::shared_ptr<UiElement> content) : m_content(std::move(content)) {}

    const std::shared_ptr<UiElement>& Content() const { return m_content; }
    void SetContent(std::shared_ptr<UiElement> value) { m_content = std::move(value); }
    float Padding() const { return m_padding; }
    void SetPadding(float value) { m_padding = value; }
    // The gap to the anchor.
    float Offset() const { return m_offset; }
    void SetOffset(float value) { m_offset = value; }
    // Aligns the popup's right edge with the anchor's right edge instead of left with left.
    bool AlignEnd() const { return m_alignEnd; }
    void SetAlignEnd(bool value) { m_alignEnd = value; }
    const std::function<void()>& Closed() const { return m_closed; }
    void SetClosed(std::function<void()> value) { m_closed = std::move(value); }

    bool IsOpen() const { return m_popup != nullptr; }
    // The popup element while open, else null.
    const std::shared_ptr<UiElement>& Popup() const { return m_popup; }

    // Nothing when already open, without content, or when the anchor is in no scene.
    void ShowAt(const std::shared_ptr<UiElement>& anchor);
    void Hide();

private:
    std::shared_ptr<UiElement> m_content;
    float m_padding = 12;
    float m_offset = 4;
    bool m_alignEnd = false;
    std::function<void()> m_closed;
    std::shared_ptr<UiElement> m_popup;
};

} // namespace Vantrel
