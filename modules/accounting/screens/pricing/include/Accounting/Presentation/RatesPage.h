#pragma once

// The accounting roster of tariffs with the rate in force today: a search box, a grid, a foot that
// counts general tariffs and those for one organization, and a blade that lists a tariff's versions,
// says where today's rate comes from and asks for a new version or an end date. The dialogs are the
// module's to open.

#include "Accounting/Application/IRateQueries.h"
#include "Accounting/Application/Pricing/Pricing.h"
#include "Accounting/Presentation/ApplicationNames.h"
#include "Accounting/Presentation/RosterPage.h"

#include "vt/cancellation.h"
#include "vt/collections.h"
#include "vt/date_only.h"
#include "vt/event.h"
#include "vt/task.h"

#include <memory>
#include <string>
#include <vector>

namespace Vantrel::Accounting::Presentation {

class RatesPage final : public RosterPage<Tariff> {
public:
    RatesPage(std::shared_ptr<Markup::ControlRegistry> controls, std::shared_ptr<IRateQueries> queries,
              vt::DateOnly today);

    vt::Event<Tariff> NewVersionRequested;
    vt::Event<Tariff> EndDateRequested;

    // "1 tariff", else the count in "N0" and " tariffs".
    static std::string Plural(int64_t n);
    // The rate of a version in force: "455.00/move"; "—" without one.
    static std::string RateText(const Tariff& tariff, vt::DateOnly on);

    void Show(vt::ReadOnlyList<Tariff> rows) override;
    void BindDetail() override;
    vt::Task<> RequeryAsync(vt::CancellationToken cancellation = {});
    bool Select(const std::string& code);
    const std::string& ProvenanceText() const { return m_provenance; }
    const std::vector<Markup::BladeSection>& Sections() const { return m_sections; }

private:
    void Act(const std::string& action, const Tariff& tariff) override;
    std::shared_ptr<IRateQueries> m_queries;
    vt::DateOnly m_today;
    std::vector<Markup::BladeSection> m_sections;
    std::string m_provenance;
};

} // namespace Vantrel::Accounting::Presentation
