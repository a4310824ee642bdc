#pragma once

// The module's Settings destination, which keeps nothing yet: the per-pipeline settings live in the
// pipelines' detail pane.

#include "DataFactory/Presentation/StubPage.h"

namespace Vantrel::DataFactory::Presentation {

class SettingsStubPage final : public StubPage {
public:
    SettingsStubPage();

protected:
    float BodyBottom() const override { return 126; }
};

} // namespace Vantrel::DataFactory::Presentation
