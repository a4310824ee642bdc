#pragma once

// One pending approval question of a running workflow, put in front of the user with "Approve" and
// "Deny". The first decision settles the question; the card then empties and hides its parts.

#include "Chat/Data/ChatApproval.h"

#include "Toolkit/Controls/Button.h"
#include "Toolkit/Controls/Icon.h"
#include "Toolkit/Core/Label.h"
#include "Toolkit/Core/Panel.h"
#include "Toolkit/Core/TextBlock.h"

#include "vt/event.h"

#include <memory>
#include <string>

namespace Vantrel::Workflows::Ui {

class WorkflowApprovalCard : public Panel {
public:
    WorkflowApprovalCard();

    void Ask(std::string title, std::shared_ptr<Chat::ChatApproval> approval, std::string text);
    void Clear();
    // Nothing without a pending question, so a second click cannot decide twice.
    void Decide(bool approved);
    bool IsPending() const { return m_pending != nullptr; }
    const std::shared_ptr<Chat::ChatApproval>& Pending() const { return m_pending; }

    vt::Event<bool> Decided;

    const std::shared_ptr<Label>& Title() const { return m_title; }
    const std::shared_ptr<TextBlock>& Text() const { return m_text; }
    const std::shared_ptr<Button>& ApproveButton() const { return m_approve; }
    const std::shared_ptr<Button>& DenyButton() const { return m_deny; }

    void Layout() override;
    void OnDraw(Gfx::Canvas& canvas) override;

private:
    std::shared_ptr<Icon> m_icon;
    std::shared_ptr<Label> m_title;
    std::shared_ptr<TextBlock> m_text;
    std::shared_ptr<Button> m_approve;
    std::shared_ptr<Button> m_deny;
    std::shared_ptr<Chat::ChatApproval> m_pending;
};

// One line of monospaced text, centred vertically in its bounds, neither shortened nor clipped.
class MonoLine : public UiElement {
public:
    const std::string& Text() const { return m_text; }
    void SetText(std::string value) { m_text = std::move(value); }
    float FontSize() const { return m_fontSize; }
    void SetFontSize(float value) { m_fontSize = value; }
    // Unset follows the theme's Text.
    const std::optional<Gfx::Color>& Color() const { return m_color; }
    void SetColor(std::optional<Gfx::Color> value) { m_color = value; }

    void OnDraw(Gfx::Canvas& canvas) override;

private:
    std::string m_text;
    float m_fontSize = 13;
    std::optional<Gfx::Color> m_color;
};

} // namespace Vantrel::Workflows::Ui
