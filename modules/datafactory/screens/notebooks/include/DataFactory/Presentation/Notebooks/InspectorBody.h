#pragma once

// One page of the notebooks inspector: its children stacked from the top, a facts grid as tall as it
// wants and any other child 40 high, 10 in from each side with 8 between them.

#include "Toolkit/Core/Panel.h"

namespace Vantrel::DataFactory::Presentation::Notebooks {

class InspectorBody final : public Panel {
public:
    void Layout() override;
};

} // namespace Vantrel::DataFactory::Presentation::Notebooks
