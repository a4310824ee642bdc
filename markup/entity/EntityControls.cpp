/*
 * Gathers the generated markup and inspector rows of all sources into one control table extension,
 * and creates control registries from it.
 */
#include "Markup/Entity/EntityControls.h"

#include "Markup/Entity/Generated/CatalogueTypes.h"

#include <vector>

namespace Vantrel::Markup {

namespace {

// The vectors point at the rows inside the generated sources and copy none, so those sources must
// stay in place for as long as this object is used.
struct GatheredRows {
    std::vector<const ::Vantrel::Generated::MarkupRow*> Markup;
    std::vector<const InspectableProperty*> Inspector;
    MarkupControlTable::Extension Extension;

    GatheredRows() {
        namespace Rows = ::Vantrel::Markup::Generated::Entity;
        for (const Rows::RowsSource* source : Rows::GeneratedSources()) {
            for (const auto& row : source->Markup)
                Markup.push_back(&row);
            for (const auto& row : source->Inspector)
                Inspector.push_back(&row);
        }
        // Set last, when both vectors have their final contents and will not grow again.
        Extension = {Markup, Inspector, Rows::GeneratedTypes()};
    }
};

} // namespace

const MarkupControlTable::Extension& EntityControls::Rows() {
    // Generated rows only: gathered once, never changed afterwards.
    static const GatheredRows rows;
    return rows.Extension;
}

std::shared_ptr<ControlRegistry> EntityControls::Registry() {
    const MarkupControlTable::Extension* kits[] = {&Rows()};
    return ControlRegistry::Create(kits);
}

} // namespace Vantrel::Markup
