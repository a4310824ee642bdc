#pragma once

// Live objects of every type the catalogue names, for the table-driven accessor tests: a control made
// by its own row, an item by its factory, and the parts that only other elements make reached through
// their owners.

#include <memory>
#include <string_view>

#include "Catalogue/Generated/ToolkitControlTable.h"
#include "Toolkit/Controls/ModuleShell.h"
#include "Toolkit/Controls/NavigationView.h"
#include "vt/object.h"

namespace Vantrel::Testing {

// The smallest module shell: a rail and nothing else.
class SampleShell : public ModuleShell {
public:
    SampleShell() : ModuleShell(std::make_shared<NavigationView>()) { Add(Nav(), 0, 0); }
    void MountPage(const std::shared_ptr<UiElement>&) override {}
    void UnmountPage(const std::shared_ptr<UiElement>&) override {}
};

// A new object of exactly `type` or, for a type that nothing creates by itself, of a type derived
// from it; null when the catalogue knows no way to one.
vt::Object SampleOf(TypeHandle type);

// An element of a type that does not derive from `type` (and is no item): the wrong target.
vt::Object StrangerTo(TypeHandle type);

// The markup row of `type`'s own attribute `name`, and its inspector row of member `name`; a missing
// row fails the test with an invalid-operation error.
const Generated::MarkupRow& Markup(TypeHandle type, std::string_view name);
const InspectableProperty& Inspector(TypeHandle type, std::string_view name);

} // namespace Vantrel::Testing
