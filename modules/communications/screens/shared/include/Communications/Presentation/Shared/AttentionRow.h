#pragma once

// One item of the overview's "Needs attention" card; a click raises Activated with the rail text of
// the destination that shows it.

#include "Toolkit/Controls/Card.h"
#include "Toolkit/Core/TextBlock.h"

#include "vt/event.h"

#include <memory>
#include <string>

namespace Vantrel::Communications::Presentation::Shared {

class AttentionRow final : public Card {
public:
    AttentionRow(std::string title, std::string detail, std::string target);

    const std::string& Target() const { return m_target; }
    const std::shared_ptr<TextBlock>& TitleText() const { return m_title; }
    const std::shared_ptr<TextBlock>& DetailText() const { return m_detail; }

    vt::Event<std::string> Activated;

    ChildLayoutStyle ChildLayout() const override { return ChildLayoutStyle::Free; }
    void Layout() override;
    void OnClick() override;

private:
    std::shared_ptr<TextBlock> m_title;
    std::shared_ptr<TextBlock> m_detail;
    std::string m_target;
};

} // namespace Vantrel::Communications::Presentation::Shared
