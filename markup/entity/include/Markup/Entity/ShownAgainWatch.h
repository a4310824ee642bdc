#pragma once

// Tells a page when a showing of it begins: the first frame it is shown in after frames it was not
// (its rail row chosen after another page's, its module mounted after another module) or at all. A page
// that shows what was read before it was shown reads it again then, so that what was recorded
// elsewhere meanwhile is not left out of its figures.

#include "Toolkit/Core/UiElement.h"
#include "Toolkit/Core/UiScene.h"

#include <memory>

namespace Vantrel::Markup {

class ShownAgainWatch final {
public:
    // Called from the page's Update: true on the first frame of each showing.
    bool Update(UiElement& page) {
        if (!page.IsEffectivelyShown()) return false;
        auto scene = page.Scene();
        if (!scene) return false;
        if (*m_shown) return false;
        *m_shown = true;
        scene->WhenNoLongerShown(page.shared_from_this(), [shown = m_shown] { *shown = false; });
        return true;
    }

private:
    std::shared_ptr<bool> m_shown = std::make_shared<bool>(false);
};

} // namespace Vantrel::Markup
