#pragma once

// The organisations that are both customer and vendor with documents open on both sides: what they
// owe can be offset against what is owed to them. "Offset…" in the blade opens the composer for the
// selected organisation.

#include "Accounting/Application/ISettlementQueries.h"
#include "Accounting/Application/Settlement/SettlementRecords.h"
#include "Accounting/Presentation/ApplicationNames.h"
#include "Accounting/Presentation/RosterPage.h"

#include "vt/cancellation.h"
#include "vt/collections.h"
#include "vt/event.h"
#include "vt/task.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace Vantrel::Accounting::Presentation {

class OffsetsPage final : public RosterPage<OffsettablePair> {
public:
    // The queries may be none: the page then stays empty and a search reads nothing.
    OffsetsPage(std::shared_ptr<Markup::ControlRegistry> controls,
                std::shared_ptr<ISettlementQueries> queries);

    vt::Event<> ComposeRequested;

    // Of requeries that overlap, only the last one started shows its rows.
    vt::Task<> RequeryAsync(vt::CancellationToken cancellation = {});
    void Show(vt::ReadOnlyList<OffsettablePair> rows) override;
    void BindDetail() override;
    bool Select(const std::string& organizationId);
    // The pair in the blade; none without a selection.
    std::optional<OffsettablePair> Selected() const;
    const std::optional<std::string>& Refusal() const { return m_refusal; }

private:
    void Act(const std::string& action, const OffsettablePair& pair) override;
    std::shared_ptr<ISettlementQueries> m_queries;
    std::optional<std::string> m_refusal;
};

} // namespace Vantrel::Accounting::Presentation
