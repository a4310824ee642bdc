#pragma once

// The accounting module's root element: its rail (the code rail below, or a shell document's rail)
// beside the page host that shows one page at a time. The rail's first row, "New invoice", is an
// action, not a destination; it raises NewInvoiceInvoked, as does a document action keyed "newInvoice".

#include "Toolkit/Controls/NavigationView.h"
#include "Toolkit/Controls/PageHostShell.h"
#include "Toolkit/Controls/ShellDescription.h"
#include "Toolkit/Core/Panel.h"

#include "vt/event.h"

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace Vantrel::Accounting::Presentation {

class AccountingShell final : public PageHostShell {
public:
    explicit AccountingShell(std::optional<ShellDescription> description = std::nullopt);
    ~AccountingShell() override;

    // The code rail: "New invoice", then the fifteen destinations, Settings pinned at the bottom.
    static std::shared_ptr<NavigationView> Rail();

    vt::Event<> NewInvoiceInvoked;

    // Pages without a rail row, by destination name.
    std::map<std::string, std::shared_ptr<UiElement>>& ExtraPages() { return m_extraPages; }
    // Shows the extra page of that name (ordinal); false, and no change, when there is none. The rail
    // keeps its selection, so choosing that row again leaves the extra page.
    bool ShowExtraPage(const std::string& name);
    const std::shared_ptr<Panel>& PageHost() const { return ContentHost(); }
    std::optional<float> RailForcedCompactBelow() const override { return 900.0f; }

private:
    std::map<std::string, std::shared_ptr<UiElement>> m_extraPages;
    std::optional<ShellDescription> m_description;
    vt::EventToken m_actionToken;
    vt::EventToken m_railActionToken;
};

} // namespace Vantrel::Accounting::Presentation
