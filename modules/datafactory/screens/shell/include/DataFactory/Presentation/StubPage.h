#pragma once

// A destination whose page is not built: its title, the line "<title> is not built yet." and a body
// saying what it will show.

#include "Toolkit/Core/Panel.h"
#include "Toolkit/Core/TextBlock.h"

#include <memory>
#include <optional>
#include <string>

namespace Vantrel::DataFactory::Presentation {

class StubPage : public Panel {
public:
    StubPage(std::string title, std::string body, std::optional<std::string> note = std::nullopt);

    const std::shared_ptr<TextBlock>& TitleBlock() const { return m_title; }
    const std::shared_ptr<TextBlock>& LineBlock() const { return m_line; }
    const std::shared_ptr<TextBlock>& BodyBlock() const { return m_body; }

    void Layout() override;

protected:
    // Where the body block ends, below the page's top.
    virtual float BodyBottom() const { return 130; }

private:
    std::shared_ptr<TextBlock> m_title;
    std::shared_ptr<TextBlock> m_line;
    std::shared_ptr<TextBlock> m_body;
};

} // namespace Vantrel::DataFactory::Presentation
