#pragma once

// The plain page of a destination that has no page of its own yet: a title and the sentence that says
// what the page will show and what it waits for. Modules put it behind rail rows that are not built.
// Where what the row stands for is elsewhere, the page can also hold the one button that goes there.

#include "Toolkit/Controls/Button.h"
#include "Toolkit/Controls/ModuleShell.h"
#include "Toolkit/Core/Panel.h"
#include "Toolkit/Core/TextBlock.h"

#include <functional>
#include <memory>
#include <string>

namespace Vantrel {

class StubPage final : public Panel, public ICollapseAware {
public:
    StubPage(std::string title, std::string text);
    const std::shared_ptr<TextBlock>& Title() const { return m_title; }
    const std::shared_ptr<TextBlock>& Text() const { return m_text; }
    // A button under the sentence, which calls `pressed`; an empty text takes the button away.
    void SetAction(std::string text, std::function<void()> pressed);
    // The action's button, null while the page has none.
    const std::shared_ptr<Button>& Action() const { return m_action; }
    // Kept for the shell; the page lays out by its own width.
    float CollapseWidth() const override { return m_collapseWidth; }
    void SetCollapseWidth(float value) override { m_collapseWidth = value; }
    void Layout() override;

private:
    std::shared_ptr<TextBlock> m_title;
    std::shared_ptr<TextBlock> m_text;
    std::shared_ptr<Button> m_action;
    std::function<void()> m_pressed;
    float m_collapseWidth = 0;
};

} // namespace Vantrel
