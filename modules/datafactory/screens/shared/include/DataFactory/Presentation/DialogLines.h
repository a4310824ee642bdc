#pragma once

// A dialog body of fixed text lines, 20 px each at text size 12.5, with an optional info bar under
// them that adds its measured height.

#include "Toolkit/Controls/InfoBar.h"
#include "Toolkit/Core/IDialogContent.h"
#include "Toolkit/Core/Panel.h"
#include "Toolkit/Core/TextBlock.h"

#include <memory>
#include <string>
#include <vector>

namespace Vantrel::DataFactory::Presentation {

class DialogLines final : public Panel, public IDialogContent {
public:
    explicit DialogLines(const std::vector<std::string>& lines, std::shared_ptr<InfoBar> bar = nullptr);

    const std::vector<std::shared_ptr<TextBlock>>& Lines() const { return m_lines; }
    float PreferredHeight() const override;
    void Layout() override;

private:
    std::vector<std::shared_ptr<TextBlock>> m_lines;
    std::shared_ptr<InfoBar> m_bar;
};

} // namespace Vantrel::DataFactory::Presentation
