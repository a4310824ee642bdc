#pragma once

namespace Vantrel::Markup {

// The entity kits' rows of the markup control table: the attributes markup may set on the list-view
// and record-editor elements (a blade summary's text, a collection tab's refusal and link key, a main
// view's collapse width, ...) and the members the property inspector lists for them. The kits stand
// above the markup runtime, so their rows join its table here rather than from it.
class EntityControls final {
public:
    EntityControls() = delete;
    // Joins the rows once per process; every caller returns after they are there. Call it before
    // markup or the inspector meets an entity element (the desktop does so while it composes).
    static void Install();
};

} // namespace Vantrel::Markup
