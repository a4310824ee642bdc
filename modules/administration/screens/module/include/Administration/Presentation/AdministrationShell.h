#pragma once

// The administration module's shell: a header bar with the title line and the environment selector,
// the rail of the install's edition (or only "Settings" while there is no edition), the page area and
// the status bar with the hub sources. The rail is the code rail below unless the edition's shell
// document beside the executable describes one.

#include "Administration/Application/AdministrationRecords.h"

#include "Toolkit/Controls/ComboBox.h"
#include "Toolkit/Controls/HeaderBar.h"
#include "Toolkit/Controls/PageHostShell.h"
#include "Toolkit/Controls/ShellDescription.h"
#include "Toolkit/Controls/StatusBar.h"
#include "Toolkit/Core/Label.h"
#include "Toolkit/Core/Panel.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace Vantrel::Administration {

using Application::AdministrationEdition;

class AdministrationShell final : public PageHostShell {
public:
    struct RailRow {
        std::string Glyph;
        std::string Label;
        std::string Group;
    };
    static std::vector<RailRow> RailFor(AdministrationEdition edition);
    // The destinations of the edition's rail, in rail order.
    static std::vector<std::string> Destinations(AdministrationEdition edition);
    static std::shared_ptr<NavigationView> Rail(AdministrationEdition edition);

    AdministrationShell(AdministrationEdition edition, std::optional<ShellDescription> description);

    // The edition's rows, or only "Settings" for none; the selected destination is kept when the new
    // rail has it.
    void ShowRail(std::optional<AdministrationEdition> edition);
    void ShowHubSources(const std::string& text);

    AdministrationEdition Edition() const { return m_edition; }
    const std::optional<AdministrationEdition>& RailEdition() const { return m_railEdition; }
    const std::shared_ptr<Panel>& PageHost() const { return ContentHost(); }
    const std::shared_ptr<HeaderBar>& Header() const { return m_header; }
    const std::shared_ptr<ComboBox>& Selector() const { return m_selector; }
    const std::shared_ptr<StatusBar>& Status() const { return m_status; }
    const std::shared_ptr<Label>& HubLabel() const { return m_hubLabel; }

    std::optional<float> RailForcedCompactBelow() const override { return 900.0f; }

private:
    AdministrationEdition m_edition;
    std::optional<AdministrationEdition> m_railEdition;
    std::optional<ShellDescription> m_description;
    std::shared_ptr<HeaderBar> m_header;
    std::shared_ptr<Label> m_caption;
    std::shared_ptr<ComboBox> m_selector;
    std::shared_ptr<StatusBar> m_status;
    std::shared_ptr<Label> m_hubLabel;
};

// Reads the edition's shell document from the "administration" folder beside the executable.
class AdministrationShellDocument final {
public:
    AdministrationShellDocument() = delete;
    static std::string FileName(AdministrationEdition edition);
    static std::string PathOf(AdministrationEdition edition);
    // None and no failure when the file is absent; none and the failure sentence when it does not load.
    static std::optional<ShellDescription> TryDescribe(AdministrationEdition edition,
                                                       std::optional<std::string>& failure);
};

} // namespace Vantrel::Administration
