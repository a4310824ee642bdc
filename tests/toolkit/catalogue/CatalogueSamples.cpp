/*
 * Finds catalogue rows and makes live targets for the accessor tests by scanning the lists of
 * ToolkitControlTable. SampleOf tries the item factories, then the types built by hand, then the
 * control rows, and gives a null object when all of them fail. Markup and Inspector return
 * references and so have no null to give; they throw instead. The scans take the first match, so
 * the table's order decides which control stands in for a base type.
 */
#include "CatalogueSamples.h"

#include "Toolkit/Controls/AccountMenu.h"
#include "Toolkit/Controls/AppBar.h"
#include "Toolkit/Controls/BreadcrumbStrip.h"
#include "Toolkit/Controls/BreadcrumbTrail.h"
#include "Catalogue/Generated/CatalogueTypes.h"
#include "Toolkit/Core/InspectableTypes.h"
#include "Toolkit/Views/Notebook.h"
#include "vt/exception.h"

namespace Vantrel::Testing {

using Generated::ToolkitControlTable;
namespace Types = Generated::Types;

namespace {
vt::Object Boxed(std::shared_ptr<UiElement> element) {
    // A missing element becomes a null object, not a box around a null pointer, so callers can
    // test it with IsNull.
    return element ? vt::Object(std::move(element)) : vt::Object();
}
} // namespace

vt::Object SampleOf(TypeHandle type) {
    for (const auto& factory : ToolkitControlTable::ItemFactories())
        if (factory.ItemType == type) return factory.Create();
    if (type == &Types::ModuleShell) return Boxed(std::make_shared<SampleShell>());
    if (type == &Types::BreadcrumbStrip)
        return Boxed(std::make_shared<BreadcrumbStrip>(std::make_shared<BreadcrumbTrail>()));
    // The notebook is no markup control: its owner makes it.
    if (type == &Types::Notebook) return Boxed(std::make_shared<Notebook>());
    // The bar is a temporary; the shared pointer handed to Boxed keeps the menu alive after it.
    if (type == &Types::AccountMenu) return Boxed(std::make_shared<AppBar>()->Menu());
    if (type == &Types::MenuRow) return Boxed(std::make_shared<AppBar>()->Menu()->CompanyProfile());
    // The row of the type itself first, else the first control derived from it.
    for (const auto& row : ToolkitControlTable::Controls())
        if (row.ElementType == type) return Boxed(row.Factory());
    for (const auto& row : ToolkitControlTable::Controls())
        if (row.ElementType->DerivesFrom(type)) return Boxed(row.Factory());
    return vt::Object();
}

const Generated::MarkupRow& Markup(TypeHandle type, std::string_view name) {
    // Only rows declared by exactly this type match, in exact letter case. For an inherited
    // attribute, pass the base type that declares it.
    for (const auto* row : ToolkitControlTable::MarkupRows())
        if (row->ControlType == type && row->AttributeName == name) return *row;
    throw vt::InvalidOperationException("no markup row " + std::string(name));
}

const InspectableProperty& Inspector(TypeHandle type, std::string_view name) {
    for (const auto* row : ToolkitControlTable::InspectorRows())
        if (row->DeclaringType() == type && row->Name() == name) return *row;
    throw vt::InvalidOperationException("no inspector row " + std::string(name));
}

vt::Object StrangerTo(TypeHandle type) {
    for (const auto& row : ToolkitControlTable::Controls())
        if (!row.ElementType->DerivesFrom(type)) return Boxed(row.Factory());
    // Reached when every control derives from `type`.
    return vt::Object();
}

} // namespace Vantrel::Testing
