#include "DataFactory/Presentation/Notebooks/InspectorBody.h"

#include "Toolkit/Views/FactsGrid.h"

#include <algorithm>

namespace Vantrel::DataFactory::Presentation::Notebooks {

void InspectorBody::Layout() {
    const auto bounds = Bounds();
    const float width = std::max(0.0f, bounds.Width() - 20);
    float y = bounds.Top + 10;
    for (const auto& child : Children()) {
        float height = 40;
        if (auto facts = std::dynamic_pointer_cast<FactsGrid>(child)) {
            // A grid measures its rows for the width it is given, so it is placed once to learn it.
            facts->Place(Gfx::Rect::FromXYWH(bounds.Left + 10, y, width, facts->PreferredHeight()));
            facts->Layout();
            height = facts->PreferredHeight();
        }
        child->Place(Gfx::Rect::FromXYWH(bounds.Left + 10, y, width, height));
        y += height + 8;
    }
    Panel::Layout();
}

} // namespace Vantrel::DataFactory::Presentation::Notebooks
