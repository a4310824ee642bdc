/*
 * Fills the stub page with the Settings title and a pointer to where the per-pipeline settings are
 * found.
 */
#include "DataFactory/Presentation/SettingsStubPage.h"

namespace Vantrel::DataFactory::Presentation {

SettingsStubPage::SettingsStubPage()
    : StubPage("Settings",
               "Nothing here is saved or read. Container, concurrency and timeout are per-pipeline "
               "and live in the Pipelines detail pane.") {}

} // namespace Vantrel::DataFactory::Presentation
