#pragma once

// A picture shown enlarged over the whole pane on a dimmed backdrop; a click anywhere closes it.

#include "Toolkit/Core/UiElement.h"

#include <memory>

namespace Vantrel::Gfx {
class Image;
}

namespace Vantrel::Chat::Presentation {

class Lightbox : public UiElement {
public:
    const std::shared_ptr<Gfx::Image>& Picture() const { return m_picture; }
    void SetPicture(std::shared_ptr<Gfx::Image> value) { m_picture = std::move(value); }
    bool IsOpen() const { return m_picture != nullptr; }

    void OnClick() override;
    void OnDraw(Gfx::Canvas& canvas) override;

private:
    std::shared_ptr<Gfx::Image> m_picture;
};

} // namespace Vantrel::Chat::Presentation
