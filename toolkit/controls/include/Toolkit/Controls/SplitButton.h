#pragma once

// An accent-filled button with two zones: the main zone runs the primary action (Clicked), the last
// 30 pixels hold a chevron that drops a menu of secondary actions (Items).

#include "Toolkit/Core/UiElement.h"

#include "vt/event.h"

#include <memory>
#include <string>
#include <vector>

namespace Vantrel {

class MenuItem;

class SplitButton : public UiElement {
public:
    static constexpr float ChevronZoneWidth = 30;

    const std::string& Text() const { return m_text; }
    void SetText(std::string value) { m_text = std::move(value); }
    float FontSize() const { return m_fontSize; }
    void SetFontSize(float value) { m_fontSize = value; }
    std::vector<std::shared_ptr<MenuItem>>& Items() { return m_items; }
    const std::vector<std::shared_ptr<MenuItem>>& Items() const { return m_items; }

    // The primary action.
    vt::Event<> Clicked;

    // Presses from here to the right edge belong to the chevron.
    float ChevronZoneLeft() const { return Bounds().Right - ChevronZoneWidth; }
    bool IsMenuOpen() const { return m_menuOpen; }
    float HoverProgress() const { return m_hover; }
    float PressProgress() const { return m_press; }

    void Update(float dt) override;
    void OnDraw(Gfx::Canvas& canvas) override;
    void OnPointerDown(const PointerEvent& e) override;
    void OnClick() override;

private:
    std::string m_text;
    float m_fontSize = 13;
    std::vector<std::shared_ptr<MenuItem>> m_items;
    float m_hover = 0;
    float m_press = 0;
    bool m_menuOpen = false;
    bool m_pressInChevron = false;
};

} // namespace Vantrel
