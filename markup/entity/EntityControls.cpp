#include "Entity/EntityControls.h"

#include "Markup/ControlRegistry.h"
#include "Entity/Generated/CatalogueTypes.h"

#include <mutex>
#include <vector>

namespace Vantrel::Markup {

namespace {
std::once_flag InstallOnce;
} // namespace

void EntityControls::Install() {
    std::call_once(InstallOnce, [] {
        namespace Rows = ::Vantrel::Markup::Generated::Entity;
        static std::vector<const ::Vantrel::Generated::MarkupRow*> markup;
        static std::vector<const InspectableProperty*> inspector;
        for (const Rows::RowsSource* source : Rows::GeneratedSources()) {
            for (const auto& row : source->Markup)
                markup.push_back(&row);
            for (const auto& row : source->Inspector)
                inspector.push_back(&row);
        }
        MarkupControlTable::Extend({markup, inspector, Rows::GeneratedTypes()});
    });
}

} // namespace Vantrel::Markup
