#pragma once

// The data factory's frame: the rail on the left (with its "New pipeline" action row), the page area
// and a one-line status bar under it. The rail is the built-in one unless a shell description is given.

#include "Toolkit/Controls/PageHostShell.h"
#include "Toolkit/Controls/ShellDescription.h"
#include "Toolkit/Controls/StatusBar.h"
#include "Toolkit/Core/Panel.h"

#include "vt/event.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace Vantrel::DataFactory::Presentation {

class DataFactoryShell final : public PageHostShell {
public:
    explicit DataFactoryShell(std::optional<ShellDescription> description = std::nullopt);
    ~DataFactoryShell() override;

    // "New pipeline", then the destinations, "Settings" pinned at the bottom.
    static std::shared_ptr<NavigationView> Rail();

    // The "New pipeline" row, or a description's action keyed "newPipeline".
    vt::Event<> NewPipelineInvoked;

    const std::shared_ptr<StatusBar>& Status() const { return m_status; }
    const std::shared_ptr<Panel>& PageHost() const { return ContentHost(); }
    const std::optional<ShellDescription>& Description() const { return m_description; }

    std::optional<float> RailForcedCompactBelow() const override { return 900.0f; }

    // Each frame the shell is updated in a scene (shown): what waited for it to be shown goes on then.
    vt::Event<> Updated;
    void Update(float dt) override;

private:
    DataFactoryShell(std::shared_ptr<StatusBar> status, std::optional<ShellDescription> description);

    std::shared_ptr<StatusBar> m_status;
    std::optional<ShellDescription> m_description;
    vt::Subscription m_actionRow;
    vt::Subscription m_railAction;
};

} // namespace Vantrel::DataFactory::Presentation
