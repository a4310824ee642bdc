#pragma once

// The plain one-page container that module shells and markup documents use as their page area.

#include "Toolkit/Core/IMarkupChildren.h"
#include "Toolkit/Core/Panel.h"

#include <memory>

namespace Vantrel {

class PageHost : public Panel, public IMarkupChildren {
public:
    const std::shared_ptr<UiElement>& Content() const { return m_content; }
    // Replaces the child; the same value does nothing.
    void SetContent(std::shared_ptr<UiElement> value);
    // Report the content's own height rather than the bounds this host was given — for a host
    // inside a ScrollView.
    bool AutoSize() const { return m_autoSize; }
    void SetAutoSize(bool value) { m_autoSize = value; }

    // The first child becomes the content; a second fails with InvalidOperationException.
    void AddMarkupChild(std::shared_ptr<UiElement> child) override;
    std::vector<std::shared_ptr<UiElement>> MarkupChildren() const override;

    void Layout() override;

private:
    std::shared_ptr<UiElement> m_content;
    bool m_autoSize = false;
};

} // namespace Vantrel
