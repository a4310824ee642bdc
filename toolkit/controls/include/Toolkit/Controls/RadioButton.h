#pragma once

// A round mark with a label, one of a set of mutually exclusive choices. The set is a RadioGroup: a
// plain object that remembers its members in joining order and keeps exactly the selected one
// checked. A lone radio button (no group) checks itself when clicked and cannot be unchecked that way.

#include "Gfx/Color.h"
#include "Toolkit/Core/UiElement.h"

#include "vt/event.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>
#include "vt/type_name.h"

namespace Vantrel {

class RadioButton;

class RadioGroup {
public:
    using SelectionChangedFunction = std::function<void(const std::shared_ptr<RadioButton>&)>;

    // The live members in the order they joined.
    std::vector<std::shared_ptr<RadioButton>> Members() const;
    // Null until something is selected, and again once the selected button is unchecked from code.
    std::shared_ptr<RadioButton> Selected() const { return m_selected.lock(); }

    const SelectionChangedFunction& SelectionChanged() const { return m_selectionChanged; }
    void SetSelectionChanged(SelectionChangedFunction value) { m_selectionChanged = std::move(value); }

    // Checks the button and unchecks every other member, in member order, then calls SelectionChanged.
    // Selecting the current selection does nothing.
    void Select(const std::shared_ptr<RadioButton>& button);

private:
    friend class RadioButton;
    void Join(RadioButton& button);
    void Leave(const RadioButton& button);

    // Weak, so that a group held by its buttons does not keep them alive.
    std::vector<std::weak_ptr<RadioButton>> m_members;
    std::weak_ptr<RadioButton> m_selected;
    SelectionChangedFunction m_selectionChanged;
};

class RadioButton : public UiElement {
public:
    static constexpr float CircleRadius = 9;
    static constexpr float DotRadius = 3.5f;
    static constexpr float TextOffset = 26;

    const std::shared_ptr<RadioGroup>& Group() const { return m_group; }
    // Leaves the former group's member list and joins the end of the new group's.
    void SetGroup(std::shared_ptr<RadioGroup> value);

    const std::string& Text() const { return m_text; }
    void SetText(std::string value) { m_text = std::move(value); }
    float FontSize() const { return m_fontSize; }
    void SetFontSize(float value) { m_fontSize = value; }
    const std::optional<Gfx::Color>& TextColor() const { return m_textColor; }
    void SetTextColor(std::optional<Gfx::Color> value) { m_textColor = value; }

    bool IsChecked() const { return m_isChecked; }
    // True on a grouped button selects it through the group; anything else sets the own state.
    void SetIsChecked(bool value);
    // The own state alone: nothing when unchanged, Checked when it turns on.
    void SetChecked(bool value);

    // Raised when the button becomes checked, never when it becomes unchecked.
    vt::Event<> Checked;

    float HoverProgress() const { return m_hover; }

    void Update(float dt) override;
    void OnDraw(Gfx::Canvas& canvas) override;
    void OnClick() override;

private:
    std::shared_ptr<RadioGroup> m_group;
    std::string m_text;
    float m_fontSize = 13;
    std::optional<Gfx::Color> m_textColor;
    bool m_isChecked = false;
    float m_hover = 0;
};

} // namespace Vantrel

VT_TYPE_NAME(Vantrel::RadioGroup)
