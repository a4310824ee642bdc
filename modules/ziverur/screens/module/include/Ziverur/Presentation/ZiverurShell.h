#pragma once

// The ziverur module's root element: the navigation rail (the code rail of the module's registered
// destinations, ZiverurDestinations, or the carried shell document's rail when
// "ziverur/ziverur.shell.json" is present and loads) beside the page area. The
// rail's "New booking" action row, or a document action keyed "newBooking", raises NewBookingInvoked.

#include "Toolkit/Controls/ModuleShell.h"
#include "Toolkit/Controls/ShellDescription.h"
#include "Toolkit/Controls/StubPage.h"
#include "Toolkit/Core/Panel.h"
#include "Toolkit/Core/TextBlock.h"

#include "vt/event.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace Vantrel::Ziverur::Presentation {

class ZiverurShell final : public ModuleShell {
public:
    explicit ZiverurShell(const ShellDescription* description = nullptr);
    ~ZiverurShell() override;

    vt::Event<> NewBookingInvoked;

    const std::shared_ptr<Panel>& PageArea() const { return m_pageArea; }
    std::optional<float> RailForcedCompactBelow() const override { return 900.0f; }
    void Layout() override;

protected:
    void MountPage(const std::shared_ptr<UiElement>& page) override;
    void UnmountPage(const std::shared_ptr<UiElement>& page) override;

private:
    std::shared_ptr<Panel> m_pageArea;
    vt::EventToken m_actionToken;
    vt::EventToken m_railActionToken;
};

// Reads the carried shell document; none (and no note) when the file is absent, none and a note when
// it does not load.
class ZiverurShellDocument final {
public:
    ZiverurShellDocument() = delete;
    static std::optional<ShellDescription> TryDescribe(std::optional<std::string>& note);
};

// The plain page of a rail row that has no page of its own: a title and a sentence.
using Vantrel::StubPage;

} // namespace Vantrel::Ziverur::Presentation
