#pragma once

// Lays its one content element out at a fixed natural size and draws it scaled into its own bounds by
// a stretch rule, centred. The content is only drawn through the transform: it is never hit, so the
// viewbox is a picture of its content rather than a place to interact with it.

#include "Toolkit/Controls/Image.h"
#include "Toolkit/Core/UiElement.h"

#include "Gfx/Size.h"

#include <memory>

namespace Vantrel {

class Viewbox : public UiElement {
public:
    Viewbox() = default;

    const std::shared_ptr<UiElement>& Content() const { return m_content; }
    // Makes the content the viewbox's only child (none for null).
    void SetContent(std::shared_ptr<UiElement> value);
    Vantrel::Stretch Stretch() const { return m_stretch; }
    void SetStretch(Vantrel::Stretch value) { m_stretch = value; }
    // The content's natural, unscaled size.
    Gfx::Size ContentSize() const { return m_contentSize; }
    void SetContentSize(Gfx::Size value);

    // The horizontal and vertical factors the current bounds and stretch give the content.
    Gfx::Size Scale() const;

    void Layout() override;
    void Draw(Gfx::Canvas& canvas) override;
    void OnDraw(Gfx::Canvas&) override {}
    std::shared_ptr<UiElement> FindElementAt(Gfx::Point point) override;
    std::shared_ptr<UiElement> FindFocusableAt(Gfx::Point point) override;

private:
    std::shared_ptr<UiElement> m_content;
    Vantrel::Stretch m_stretch = Vantrel::Stretch::Uniform;
    Gfx::Size m_contentSize{100, 100};
};

} // namespace Vantrel
