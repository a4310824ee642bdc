#pragma once

#include "Markup/ControlRegistry.h"

namespace Vantrel::Markup {

// The entity kits' rows of the markup control table: the attributes markup may set on the list-view
// and record-editor elements (a blade summary's text, a collection tab's refusal and link key, a main
// view's collapse width, ...) and the members the property inspector lists for them. The kits stand
// above the markup runtime, so their rows reach its table through the registry the composition builds
// with them (EntityControls::Registry()) rather than from the runtime itself.
class EntityControls final {
public:
    EntityControls() = delete;
    // The rows, gathered once from the generated sources; the same object on every call.
    static const MarkupControlTable::Extension& Rows();
    // A registry that knows the kits' rows: what the desktop composes with and the kit tests build.
    static std::shared_ptr<ControlRegistry> Registry();
};

} // namespace Vantrel::Markup
