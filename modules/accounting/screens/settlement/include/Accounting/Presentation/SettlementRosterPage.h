#pragma once

// The list of money that moved through the bank against open documents: receipts against invoices,
// payments against bills. Both pages are this one page with their own words; the blade shows the
// selected record's amounts and offers its reversal, which the module confirms and carries out.

#include "Accounting/Application/Hosting/Hosting.h"
#include "Accounting/Application/ISettlementQueries.h"
#include "Accounting/Application/Settlement/SettlementRecords.h"
#include "Accounting/Presentation/ApplicationNames.h"
#include "Markup/Entity/BladeListPage.h"

#include "vt/cancellation.h"
#include "vt/collections.h"
#include "vt/event.h"
#include "vt/task.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace Vantrel::Accounting::Presentation {

// The words one settlement list uses where the receipts and the payments lists differ.
struct SettlementRosterWords {
    const char* Placeholder;
    const char* IdHeader;
    const char* PartyHeader;
    const char* CountHeader;
    float CountWidth;
    const char* Title;
    const char* Subhead;
    const char* NewLabel;
    const char* Singular;
    const char* Plural;
    const char* EmptySentence;
    const char* FilteredSentence;
    const char* SumWord;
    const char* DateFact;
    const char* ReversedNotice;
    const char* EmptyTitle;
};

template <class Row> class SettlementRosterPage : public Markup::BladeListPage {
public:
    static constexpr const char* AlreadyReversed =
        "Already reversed \u2014 a reversal cannot itself be reversed.";

    // The queries may be none: the page then stays empty and a search reads nothing.
    SettlementRosterPage(std::shared_ptr<Markup::ControlRegistry> controls,
                         std::shared_ptr<ISettlementQueries> queries, const SettlementRosterWords& words);

    vt::Event<Row> ReverseRequested;
    // The header's primary action: a new record of the list's kind.
    vt::Event<> NewRequested;

    // Reads the roster for the search text. Of requeries that overlap, only the last one started
    // shows its rows: an older answer arriving late is dropped.
    vt::Task<> RequeryAsync(vt::CancellationToken cancellation = {});
    void Show(vt::ReadOnlyList<Row> rows);
    void BindDetail();
    // A blade action by name, for the selected record.
    void Invoke(const std::string& action);
    bool Select(const std::string& id);

    // The number of distinct documents the record settles.
    static int32_t DocumentCount(const Row& row);
    const std::vector<Row>& Rows() const { return m_rows; }

private:
    std::string Count(int64_t count) const;

    std::shared_ptr<ISettlementQueries> m_queries;
    const SettlementRosterWords& m_words;
    std::vector<Row> m_rows;
};

extern template class SettlementRosterPage<Application::Settlement::Receipt>;
extern template class SettlementRosterPage<Application::Settlement::Payment>;

} // namespace Vantrel::Accounting::Presentation
