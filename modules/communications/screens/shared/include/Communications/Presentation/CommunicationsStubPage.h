#pragma once

// A communications destination that is not built yet: its title and a sentence saying so.

#include "Toolkit/Controls/ModuleShell.h"
#include "Toolkit/Core/Panel.h"
#include "Toolkit/Core/TextBlock.h"

#include <memory>
#include <string>

namespace Vantrel::Communications::Shared {

class StubPage final : public Panel, public ICollapseAware {
public:
    StubPage(std::string title, std::string text);

    const std::shared_ptr<TextBlock>& TitleText() const { return m_title; }
    const std::shared_ptr<TextBlock>& BodyText() const { return m_body; }

    float CollapseWidth() const override { return m_collapseWidth; }
    void SetCollapseWidth(float value) override { m_collapseWidth = value; }
    void Layout() override;

private:
    std::shared_ptr<TextBlock> m_title;
    std::shared_ptr<TextBlock> m_body;
    float m_collapseWidth = 0;
};

} // namespace Vantrel::Communications::Shared
