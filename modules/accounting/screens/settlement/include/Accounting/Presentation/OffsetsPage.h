#pragma once

// The organisations that are both customer and vendor with documents open on both sides: what they
// owe can be offset against what is owed to them. "Offset…" in the blade opens the composer for the
// selected organisation.

#include "Accounting/Application/ISettlementQueries.h"
#include "Accounting/Application/Settlement/SettlementRecords.h"
#include "Entity/GridListPage.h"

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

using Application::ISettlementQueries;
using Application::Settlement::OffsettablePair;

class OffsetsPage final : public Markup::GridListPage {
public:
    // The queries may be none: the page then stays empty and a search reads nothing.
    explicit OffsetsPage(std::shared_ptr<ISettlementQueries> queries);

    vt::Event<> ComposeRequested;
    vt::Event<> FilterChanged;

    // Of requeries that overlap, only the last one started shows its rows.
    vt::Task<> RequeryAsync(vt::CancellationToken cancellation = {});
    void Show(vt::ReadOnlyList<OffsettablePair> rows);
    void BindDetail();
    void Invoke(const std::string& action);
    bool Select(const std::string& organizationId);
    // The pair in the blade; none without a selection.
    std::optional<OffsettablePair> Selected() const;

    const std::shared_ptr<DataGrid>& List() const { return m_grid; }
    const std::shared_ptr<FilterStrip>& Filter() const { return m_filters; }
    const std::shared_ptr<Markup::MainViewFrame>& View() const { return m_frame; }
    const std::vector<OffsettablePair>& Rows() const { return m_rows; }
    const std::string& CountText() const { return m_countText; }
    const std::vector<Markup::BladeAction>& Actions() const { return m_actions; }
    const std::optional<std::string>& Refusal() const { return m_refusal; }

private:
    std::shared_ptr<ISettlementQueries> m_queries;
    std::vector<OffsettablePair> m_rows;
    std::vector<Markup::BladeAction> m_actions;
    std::optional<std::string> m_refusal;
    std::string m_countText = "0 organizations";
};

} // namespace Vantrel::Accounting::Presentation
