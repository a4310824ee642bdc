#pragma once

// The journal entries posted in one month, chosen from the month list. Nothing posted is edited here:
// the blade offers "Reverse", which the module carries out, and, for an entry another screen posted,
// "Open source". A month's rows are prepared off the frame thread with their texts worked out once,
// so that drawing a scrolled list never sums an entry's postings again.

#include "Accounting/Application/Dashboard/Dashboard.h"
#include "Accounting/Application/Hosting/Hosting.h"
#include "Accounting/Application/IJournalQueries.h"
#include "Accounting/Application/Ledger/Ledger.h"
#include "Accounting/Presentation/ApplicationNames.h"
#include "Markup/Entity/BladeListPage.h"
#include "Toolkit/Controls/InfoBar.h"

#include "vt/cancellation.h"
#include "vt/collections.h"
#include "vt/event.h"
#include "vt/task.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace Vantrel::Accounting::Presentation {

// One listed entry with the texts its cells show.
struct JournalRow {
    static constexpr std::string_view FullName = "Vantrel.Accounting.Ledger.JournalRow";
    JournalEntry Entry;
    std::string Date;
    std::string Source;
    std::string Amount;
};

class JournalPage final : public Markup::BladeListPage {
public:
    static constexpr const char* MorePages =
        "This month has more entries than one page. Narrow the window to see the rest.";

    JournalPage(std::shared_ptr<Markup::ControlRegistry> controls, std::shared_ptr<IJournalQueries> queries,
                std::shared_ptr<IAccountingHostServices> host);

    vt::Event<JournalEntry> ReverseRequested;
    vt::Event<AccountingDestination> NavigationRequested;

    void SetPermissions(std::shared_ptr<IAccountingPermissions> value) { m_permissions = std::move(value); }

    // The rows of a month's entries, each entry's texts worked out once; safe off the frame thread.
    static std::vector<JournalRow> Prepare(const vt::ReadOnlyList<JournalEntry>& entries);

    void SetMonths(const vt::ReadOnlyList<AccountingPeriod>& periods);
    // Reads the chosen month; none chosen reads nothing. Of requeries that overlap only the last
    // one started shows its entries.
    vt::Task<> RequeryAsync(vt::CancellationToken cancellation = {});
    void Show(const vt::ReadOnlyList<JournalEntry>& entries, bool morePages);
    void Show(std::vector<JournalRow> rows, bool morePages);
    void Invoke(const std::string& action);
    void OpenSource(const JournalEntry& entry);
    bool Select(const std::string& id);
    const JournalEntry* Selected() const;
    std::optional<std::string> Month() const;
    const std::shared_ptr<InfoBar>& Bar() const { return m_bar; }
    const std::vector<JournalRow>& Rows() const { return m_rows; }

private:
    void BindDetail();

    std::shared_ptr<IJournalQueries> m_queries;
    std::shared_ptr<IAccountingHostServices> m_host;
    std::shared_ptr<IAccountingPermissions> m_permissions;
    std::shared_ptr<InfoBar> m_bar;
    std::shared_ptr<Grid> m_content;
    std::vector<JournalRow> m_rows;
    bool m_fillingMonths = false;
};

} // namespace Vantrel::Accounting::Presentation
