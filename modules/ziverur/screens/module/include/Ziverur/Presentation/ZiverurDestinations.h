#pragma once

// The module's destinations, registered once: each rail row's label (the text the rail shows and the
// key of its page among the module's pages), glyph, group, the factory of its page and whether the
// module's first load reloads that page. The code rail
// draws the rows in this order after its "New booking" action row; the composition makes every row's
// page with its factory, in the same order, and then wires the pages that reach one another. A carried
// shell document draws a rail of its own over the same labels.

#include "Toolkit/Core/UiElement.h"

#include <memory>
#include <span>

namespace Vantrel::Ziverur::Presentation {

// What a factory builds its page with: the module's ports and contracts, the composition's wiring and
// the composed module it fills in (defined with the composition).
struct ZiverurPageComposer;

struct ZiverurDestination {
    const char* Label;
    const char* Glyph;
    const char* Group;
    std::shared_ptr<UiElement> (*Make)(ZiverurPageComposer& composer);
    // The billing list and the service area read the install when they are first shown, not before.
    bool FirstLoad;
};

class ZiverurDestinations final {
public:
    ZiverurDestinations() = delete;
    static std::span<const ZiverurDestination> All();
};

} // namespace Vantrel::Ziverur::Presentation
