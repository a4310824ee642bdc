#pragma once

// Says that a feature is not wired yet, with one "Close" button.

#include "Toolkit/Controls/Dialog.h"
#include "Toolkit/Core/IDialogContent.h"
#include "Toolkit/Core/Panel.h"
#include "Toolkit/Core/TextBlock.h"

#include <memory>
#include <string>

namespace Vantrel::DataFactory::Presentation {

class NotBuiltDialog final : public Dialog {
public:
    NotBuiltDialog(std::string title, std::string body);

    // The body: the text across its full width, 64 high.
    class Body final : public Panel, public IDialogContent {
    public:
        explicit Body(std::string text);
        const std::shared_ptr<TextBlock>& Text() const { return m_text; }
        float PreferredHeight() const override { return 64; }
        void Layout() override;

    private:
        std::shared_ptr<TextBlock> m_text;
    };

    const std::shared_ptr<Body>& BodyElement() const { return m_body; }

private:
    std::shared_ptr<Body> m_body;
};

} // namespace Vantrel::DataFactory::Presentation
